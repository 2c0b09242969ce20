/*
 * Draws a player's daily set of deal slots, keeps it in the daily_offers table and grants what a
 * slot holds when it is bought. Load reads the slot lists and checks them against the catalogue,
 * so it has to come before the other methods. PersonalizedStore and BuyDeal both go through
 * TodayOffer, which returns the day's stored rows or, when there are none, draws and stores them.
 * The player asks for a slot id, while the item drawn for that slot is what gets granted. Rows are
 * found by player and expiry, so both callers have to use the same day clock.
 */
#include "standin/StandinDailyDeals.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Enumerators.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/json/JsonRecord.h"
#include "standin/StandinLedger.h"
#include "standin/StandinMatchReport.h"
#include "standin/StandinProgress.h"
#include "standin/StandinServer.h"

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr int kDailyDealsCategory = 5;

std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

// How many item ids a catalogue item's bundle lists (repeats counted).
int BundledCount(const ordered_json& item) {
    auto bundle = item.find("Bundle");
    if (bundle == item.end() || !bundle->is_object()) return 0;
    auto items = bundle->find("BundledItems");
    return items != bundle->end() && items->is_array() ? static_cast<int>(items->size()) : 0;
}

// Gives an empty text when there is no bundle or its first entry is not text; DrawOffer then
// leaves the slot out.
std::string FirstBundled(const ordered_json& item) {
    auto bundle = item.find("Bundle");
    if (bundle == item.end() || !bundle->is_object()) return {};
    auto items = bundle->find("BundledItems");
    if (items == bundle->end() || !items->is_array() || items->empty() || !items->front().is_string()) return {};
    return items->front().get<std::string>();
}

}  // namespace

bool StandinDailyDeals::Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog,
                             std::string& error) {
    // Only the address is kept, so the catalogue has to outlive this object. It must also be
    // loaded by now, as the ids below are looked up in it.
    _catalog = &catalog;
    std::filesystem::path path = contentDir / "backend" / "dailydeals.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    json file = json::parse(text.str(), nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        error = path.string() + " is not a JSON object";
        return false;
    }
    _catalogVersion = file.value("CatalogVersion", _catalogVersion);
    _storeId = file.value("StoreId", _storeId);
    if (!StandinProgress::TextList(file, "Fixed", _fixed) || !StandinProgress::TextList(file, "Rotating", _rotating) ||
        !StandinProgress::TextList(file, "BonusItems", _bonusItems)) {
        error = "dailydeals.json: \"Fixed\", \"Rotating\" and \"BonusItems\" must be lists of item ids";
        return false;
    }
    // A slot needs both entries: the store's gives the rarity DrawPart looks for, the catalogue's
    // gives the bundle BuyDeal counts.
    for (const auto* list : {&_fixed, &_rotating}) {
        for (const auto& id : *list) {
            if (catalog.StoreItem(_catalogVersion, _storeId, id) == nullptr ||
                catalog.CatalogItem(_catalogVersion, id) == nullptr) {
                error = "dailydeals.json names " + id + ", which store " + _storeId + " does not sell";
                return false;
            }
        }
    }
    // Bonus items are granted straight from the catalogue, so the store need not sell them.
    for (const auto& id : _bonusItems) {
        if (catalog.CatalogItem(_catalogVersion, id) == nullptr) {
            error = "dailydeals.json names the bonus item " + id + ", which the catalogue lacks";
            return false;
        }
    }
    auto perDay = file.find("RotatingPerDay");
    // Capped at the number of rotating slots: 10 with a list of 4 becomes 4. Zero, a negative or a
    // non-integer leaves the value as it was.
    if (perDay != file.end() && perDay->is_number_integer() && perDay->get<std::int64_t>() > 0) {
        _rotatingPerDay = std::min(static_cast<std::size_t>(perDay->get<std::int64_t>()), _rotating.size());
    }
    return true;
}

// True for any configured slot, even one not drawn for the player today; BuyDeal settles that
// against the stored offer.
bool StandinDailyDeals::IsDealSlot(const std::string& catalogVersion, const std::string& storeId,
                                   const std::string& itemId) const {
    if (catalogVersion != _catalogVersion || storeId != _storeId) return false;
    return std::find(_fixed.begin(), _fixed.end(), itemId) != _fixed.end() ||
           std::find(_rotating.begin(), _rotating.end(), itemId) != _rotating.end();
}

// Gathers the parts of the catalogue karts that have the slot's rarity, in catalogue order, and
// takes the one at the seed modulo their number: with 7 parts and a seed of 23, index 2. Adding or
// reordering karts can therefore change later draws, but not offers already stored.
std::string StandinDailyDeals::DrawPart(const std::string& slot, const std::string& seedText) const {
    const ordered_json* slotItem = _catalog->CatalogItem(_catalogVersion, slot);
    const ordered_json* storeItem = _catalog->StoreItem(_catalogVersion, _storeId, slot);
    // Stays "Common" when the store entry has no integer kartRarity or the number has no
    // enumerator name.
    std::string rarity = "Common";
    if (storeItem != nullptr) {
        auto custom = storeItem->find("CustomData");
        if (custom != storeItem->end() && custom->is_object()) {
            auto value = custom->find("kartRarity");
            if (value != custom->end() && value->is_number_integer()) {
                std::string_view name =
                    Marvane::Enumerators::EnumName(static_cast<Marvane::Enumerators::KartRarity>(value->get<int>()));
                if (!name.empty()) rarity = std::string(name);
            }
        }
    }
    std::vector<std::string> parts;
    if (const ordered_json* items = _catalog->Catalog(_catalogVersion)) {
        for (const auto& item : *items) {
            if (item.value("ItemClass", "") != "Kart") continue;
            json custom = CatalogCustomData(item);
            if (!custom.is_object() || custom.value("Rarity", "") != rarity) continue;
            std::string partId = item.value("ItemId", "") + "_Part";
            if (_catalog->CatalogItem(_catalogVersion, partId) != nullptr) parts.push_back(std::move(partId));
        }
    }
    // The modulo below needs at least one part, so an empty list falls back to the first item of
    // the slot's own bundle.
    if (parts.empty()) return slotItem != nullptr ? FirstBundled(*slotItem) : std::string();
    return parts[StandinProgress::Seed(seedText) % parts.size()];
}

StandinDailyDeals::Offer StandinDailyDeals::DrawOffer(const std::string& playerId, std::int64_t dayNumber) const {
    std::vector<std::string> slots = _fixed;
    for (std::size_t index :
         StandinProgress::DailyPick(playerId + ":deals", dayNumber, _rotating.size(), _rotatingPerDay)) {
        slots.push_back(_rotating[index]);
    }
    Offer offer;
    std::string day = std::to_string(dayNumber);
    for (const auto& slot : slots) {
        std::string actual;
        if (slot == BonusSlot) {
            if (_bonusItems.empty()) continue;
            // The seed sets where the player starts in the list and the day moves it on by one:
            // with 3 items and a start of 7, day 20000 gives 20007 % 3 = 0 and day 20001 gives 1.
            // A negative day counts as 0, since the cast would make it a huge number.
            std::uint64_t start = StandinProgress::Seed(playerId + ":bonus");
            actual = _bonusItems[(start + static_cast<std::uint64_t>(std::max<std::int64_t>(dayNumber, 0))) %
                                 _bonusItems.size()];
        } else {
            actual = DrawPart(slot, playerId + ":" + slot + ":" + day);
        }
        if (!actual.empty()) offer[slot] = Slot{actual, false};
    }
    return offer;
}

// Null means a statement failed; an empty offer is a valid result. Deleting and inserting takes
// several statements, so this belongs inside a transaction: PersonalizedStore opens one, while
// BuyDeal leaves that to its caller.
std::optional<StandinDailyDeals::Offer> StandinDailyDeals::TodayOffer(StandinDatabase& database,
                                                                      const std::string& playerId,
                                                                      std::int64_t nowUnix, std::string& error) const {
    std::int64_t expires = StandinMatchReport::NextUtcMidnight(nowUnix);
    auto rows = database.Query("SELECT slot, actual_item, claimed FROM daily_offers WHERE player_id = ?1 AND "
                               "expires_unix = ?2",
                               {playerId, expires}, error);
    if (!rows) return std::nullopt;
    Offer offer;
    // Stored rows win over a new draw, so the offer and its claims hold for the day even if the
    // content files change.
    if (!rows->empty()) {
        for (const auto& row : *rows) {
            bool claimed = std::holds_alternative<std::int64_t>(row[2]) && std::get<std::int64_t>(row[2]) != 0;
            offer[Text(row[0])] = Slot{Text(row[1]), claimed};
        }
        return offer;
    }
    if (_fixed.empty() && _rotating.empty()) return offer;
    // Earlier days are done with: only today's offer is kept.
    if (!database.Execute("DELETE FROM daily_offers WHERE player_id = ?1 AND expires_unix <> ?2", {playerId, expires},
                          error)) {
        return std::nullopt;
    }
    // The day number is whole days since the epoch: 1000000 / 86400 gives day 11.
    offer = DrawOffer(playerId, nowUnix / kDaySeconds);
    for (const auto& [slot, entry] : offer) {
        if (!database.Execute("INSERT INTO daily_offers (player_id, expires_unix, slot, actual_item, claimed) "
                              "VALUES (?1, ?2, ?3, ?4, 0)",
                              {playerId, expires, slot, entry.actualItem}, error)) {
            return std::nullopt;
        }
    }
    return offer;
}

Envelope StandinDailyDeals::PersonalizedStore(const FunctionCall& call, std::int64_t dayNowUnix) const {
    if (!call.body.is_string()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    std::optional<Offer> offer;
    std::string error;
    bool ok = call.database.Transaction(
        [&](std::string& err) {
            offer = TodayOffer(call.database, call.playerId, dayNowUnix, err);
            return offer.has_value();
        },
        error);
    if (!ok) return StorageFailure("GetPersonalizedStoreItems", error);
    ordered_json actual = ordered_json::object();
    ordered_json claimed = ordered_json::object();
    for (const auto& [slot, entry] : *offer) {
        actual[slot] = entry.actualItem;
        // Only claimed slots appear here; an unclaimed one is left out rather than sent as false.
        if (entry.claimed) claimed[slot] = true;
    }
    return Envelope::Ok(ordered_json{
        {"ShopCategory", kDailyDealsCategory},
        {"ActualItems", std::move(actual)},
        {"ClaimedItems", std::move(claimed)},
        {"Count", 0},
        {"Expires", JsonRecords::FormatUtc(
                        Engine::WallTime(std::chrono::seconds(StandinMatchReport::NextUtcMidnight(dayNowUnix))))}});
}

int StandinDailyDeals::DealPartsCount(int bundleCount, std::optional<double> crazyDealsMultiplier) {
    if (!crazyDealsMultiplier || !std::isfinite(*crazyDealsMultiplier)) return bundleCount;
    // The cap comes before the cast to int, which a huge double would overflow. A bundle of 10
    // gives 20 at 2.9, stays 10 at 0.5, and gives 10000 at 5000.
    double factor = std::trunc(std::min(*crazyDealsMultiplier, 1000.0));
    return factor >= 1 ? bundleCount * static_cast<int>(factor) : bundleCount;
}

// A deal that cannot be had is an answer, not a failure: it returns true with `refusal` set and
// nothing granted. False can also come after a grant was made, when the claim fails to store, so
// the caller's transaction has to undo it.
bool StandinDailyDeals::BuyDeal(StandinDatabase& database, const StandinRules& rules, const std::string& playerId,
                                const PurchaseRequest& request, std::int64_t dayNowUnix, std::int64_t seasonNowUnix,
                                ordered_json& listed, std::optional<std::string>& refusal, std::string& error) const {
    auto offer = TodayOffer(database, playerId, dayNowUnix, error);
    if (!offer) return false;
    auto slot = offer->find(request.itemId);
    if (slot == offer->end()) {
        refusal = DealNotOffered;
        return true;
    }
    if (slot->second.claimed) {
        refusal = DealAlreadyClaimed;
        return true;
    }
    const ordered_json* actual = _catalog->CatalogItem(_catalogVersion, slot->second.actualItem);
    // An offer stored earlier in the day can name an item that a since changed catalogue no longer
    // has.
    if (actual == nullptr) {
        error = "today's offer names " + slot->second.actualItem + ", which the catalogue lacks";
        return false;
    }
    StandinLedger ledger(database, *_catalog);
    std::int64_t now = EconomyNowUnix();
    if (request.itemId == BonusSlot) {
        if (!ledger.GrantWithBundle(playerId, _catalogVersion, *actual, request.virtualCurrency, request.price, now,
                                    listed, error)) {
            return false;
        }
    } else {
        const ordered_json* slotItem = _catalog->CatalogItem(_catalogVersion, request.itemId);
        // The number comes from the slot's own bundle, the item from the draw: a slot bundling 10
        // parts at a multiplier of 2 grants 20 of the drawn part.
        int count = DealPartsCount(slotItem != nullptr ? BundledCount(*slotItem) : 0,
                                   rules.CrazyDealsMultiplier(database, seasonNowUnix));
        if (count > 0 && !ledger.GrantItem(playerId, _catalogVersion, *actual, count, request.virtualCurrency,
                                           request.price, now, listed, error)) {
            return false;
        }
    }
    // Marked last, so that a failed grant returns before the slot is claimed. The same dayNowUnix
    // gives the expiry TodayOffer used for the row.
    return database.Execute("UPDATE daily_offers SET claimed = 1 WHERE player_id = ?1 AND expires_unix = ?2 AND "
                            "slot = ?3",
                            {playerId, StandinMatchReport::NextUtcMidnight(dayNowUnix), request.itemId}, error);
}

}  // namespace Standin
