/*
 * Sells a player a kart in exchange for currency, provided enough of its parts are held. What
 * depends on the catalogue and rules alone is worked out first; what depends on the player is read
 * inside one transaction, together with the debit and the grants, so checks and changes see the
 * same state. A game refusal travels out of the transaction in `refused`, a storage failure in
 * `error`, and the two give different replies.
 */
#include "standin/StandinKartAssembly.h"

#include "backend/Constants.h"
#include "standin/StandinLedger.h"
#include "platform/json/BoundedJson.h"
#include "standin/StandinProgress.h"

namespace Standin {

namespace {

using Marvane::Constants;

}  // namespace

// nullopt means the query itself failed and error tells why; callers must keep that apart from 0,
// which stands for a player without usable progress.
std::optional<std::int64_t> PlayerXp(StandinDatabase& database, const std::string& playerId, std::string& error) {
    auto rows = database.Query("SELECT value FROM player_data WHERE player_id = ?1 AND read_only = 1 AND key = ?2",
                               {playerId, std::string(Constants::USERDATA_PLAYER_PROGRESS)}, error);
    if (!rows) return std::nullopt;
    if (rows->empty() || !std::holds_alternative<std::string>((*rows)[0][0])) return 0;
    nlohmann::json progress = BoundedJson::Parse(std::get<std::string>((*rows)[0][0]));
    return IntegerMember(progress, "XP").value_or(0);
}

Envelope StandinKartAssembly::AssembleKart(const FunctionCall& call) {
    std::string why;
    auto request = ReadPurchaseRequest(call.body, why);
    if (!request) return Refusal(EconomyError::InvalidParams, why);
    const nlohmann::ordered_json* kart = _catalog.CatalogItem(request->catalogVersion, request->itemId);
    const StandinRules::KartRecord* record = _rules.Kart(request->itemId);
    // The null test comes first because the next one reads through kart. An item missing from
    // either source gets the same refusal as one that is not a kart.
    if (kart == nullptr || kart->value("ItemClass", "") != Constants::ITEM_CLASS_KART || record == nullptr) {
        return Refusal(EconomyError::GameRule, Constants::ERROR_ITEM_IS_NOT_KART);
    }
    nlohmann::json custom = CatalogCustomData(*kart);
    // The catalogue wins when it holds a real boolean, even false; any other type falls back to
    // the record. The type is checked first because get<bool> throws on a mismatch.
    bool assemblable = custom.contains("Assemblable") && custom["Assemblable"].is_boolean()
                           ? custom["Assemblable"].get<bool>()
                           : record->availableToPurchase;
    std::int64_t unlockLevel = IntegerMember(custom, "UnlockLevel").value_or(0);
    // A catalogue level of 0 counts as not set, so the record's level applies.
    if (unlockLevel == 0) unlockLevel = record->unlockLevel;
    std::string rarity = custom.contains("Rarity") && custom["Rarity"].is_string() ? custom["Rarity"].get<std::string>()
                                                                                  : std::string();
    int partsNeeded = _rules.PartsToAssemble(_database, rarity, *record);
    std::int64_t price = _rules.AssemblePrice(_database);
    const std::string currency = Constants::CURRENCY_SOFT;
    // Related items are found by name: kart "X" has parts "X_Part" and default skin "X_Skin0". The
    // skin may be missing from the catalogue, and the kart is then granted without it.
    std::string partId = request->itemId + "_Part";
    const nlohmann::ordered_json* defaultSkin = _catalog.CatalogItem(request->catalogVersion, request->itemId + "_Skin0");

    StandinLedger ledger(_database, _catalog);
    std::optional<Envelope> refused;
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    std::string error;
    // Returning false lets a check record its reason and leave the transaction body in one
    // statement.
    auto refuse = [&](int code, const std::string& message) {
        refused = Refusal(code, message);
        return false;
    };
    bool ok = _database.Transaction(
        [&](std::string& err) {
            auto owned = ledger.Items(call.playerId, request->itemId, err);
            // False without a refusal marks a storage failure, here and in the checks below.
            if (!owned) return false;
            if (!owned->empty()) return refuse(EconomyError::GameRule, "ItemAlreadyOwned");
            if (!assemblable) return refuse(EconomyError::GameRule, "KartNotAssemblable");
            if (request->virtualCurrency != currency) {
                return refuse(EconomyError::WrongVirtualCurrency, "WrongVirtualCurrency");
            }
            // The price charged is the one from the rules; the request's figure must equal it, so
            // a client with an outdated price is turned away and not charged another sum.
            if (request->price != price) return refuse(EconomyError::WrongPrice, "WrongPrice");
            auto xp = PlayerXp(_database, call.playerId, err);
            if (!xp) return false;
            if (_rules.LevelOfXp(_database, *xp) < unlockLevel) {
                return refuse(EconomyError::GameRule, Constants::ERROR_LEVEL_REQUIREMENT_NOT_MET);
            }
            auto parts = ledger.Items(call.playerId, partId, err);
            if (!parts) return false;
            if (parts->empty()) return refuse(EconomyError::GameRule, Constants::ERROR_KART_PART_NOT_FOUND);
            std::int64_t held = 0;
            // Parts may lie in several stacks, and one without a use count adds 0. Stacks of 3 and
            // 4 make 7, which is refused if 8 are needed.
            for (const auto& part : *parts) held += part.remainingUses.value_or(0);
            if (held < partsNeeded) return refuse(EconomyError::GameRule, Constants::ERROR_INSUFFICIENT_PARTS);
            auto balance = ledger.Balance(call.playerId, currency, err);
            if (!balance) return false;
            // The last check before anything is written. A balance equal to the price is enough
            // and leaves 0.
            if (*balance < price) return refuse(EconomyError::InsufficientFunds, "InsufficientFunds");

            // The parts stay: the garage counts perks from the parts held beyond the assembly count.
            if (!ledger.AddCurrency(call.playerId, currency, -price, err) ||
                !ledger.GrantItem(call.playerId, request->catalogVersion, *kart, 1, currency, price, EconomyNowUnix(),
                                  listed, err)) {
                return false;
            }
            if (defaultSkin != nullptr) {
                auto skins = ledger.Items(call.playerId, request->itemId + "_Skin0", err);
                if (!skins) return false;
                // Granted free of charge, and just when the player has none, so a skin obtained
                // earlier is not doubled.
                if (skins->empty() && !ledger.GrantItem(call.playerId, request->catalogVersion, *defaultSkin, 1, "", 0,
                                                        EconomyNowUnix(), listed, err)) {
                    return false;
                }
            }
            // Assembling counts toward the crafting achievement of the kart's type.
            auto craft = StandinProgress::CraftAchievement(record->type);
            if (craft && !StandinProgress::AddAchievementProgress(_database, call.playerId, *craft, 1, err)) return false;
            return true;
        },
        error);
    // Tested before ok, since a refusal also makes the body return false and would otherwise be
    // reported as a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure("AssembleKart", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Items", std::move(listed)}});
}

}  // namespace Standin
