/*
 * Answers a kart upgrade call by checking the request against the game's rules and then rewriting
 * the perk record in the kart item's custom data. Checks that need only the request, the rules and
 * the catalogue come first; reading and changing the player's rows happens inside one transaction.
 * The perk set is declared outside the transaction's lambda, so the answer is built from the same
 * set that was stored. A false from the lambda means stop, and whether a refusal was recorded
 * tells a broken rule from a storage failure.
 */
#include "standin/StandinKartUpgrade.h"

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/Constants.h"
#include "standin/StandinLedger.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using Marvane::Constants;
using Marvane::Enumerators::KartId;
using Marvane::Enumerators::Perk;

// A perk of the request: absent or null gives none; `valid` is cleared for anything but a known
// perk number other than None.
std::optional<int> PerkMember(const nlohmann::json& body, const char* name, bool& valid) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) {
        valid = false;
        return std::nullopt;
    }
    int value = it->get<int>();
    if (value == static_cast<int>(Perk::None) || !Marvane::Enumerators::IsDefined(static_cast<Perk>(value))) {
        valid = false;
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Collecting into a set drops duplicates and sorts, so [5, 2, 5] gives {2, 5}. An element that is
// neither a whole number nor a known perk name is skipped, and the others still count.
std::set<int> StandinKartUpgrade::PerksOf(const nlohmann::ordered_json& customData) {
    std::set<int> perks;
    if (!customData.is_object()) return perks;
    auto entry = customData.find(Constants::ITEMDATA_PERKS);
    if (entry == customData.end() || !entry->is_string()) return perks;
    nlohmann::json record = BoundedJson::Parse(entry->get<std::string>());
    if (!record.is_object() || !record.contains("purchasedPerks") || !record["purchasedPerks"].is_array()) return perks;
    for (const auto& perk : record["purchasedPerks"]) {
        if (perk.is_number_integer()) {
            perks.insert(perk.get<int>());
        } else if (perk.is_string()) {
            if (auto value = Marvane::Enumerators::ParseEnum<Perk>(perk.get<std::string>())) {
                perks.insert(static_cast<int>(*value));
            }
        }
    }
    return perks;
}

Envelope StandinKartUpgrade::UpgradeKart(const FunctionCall& call) {
    const nlohmann::json& body = call.body;
    if (!body.is_object()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    auto kartNumber = IntegerMember(body, "Kart");
    // The range test comes before the cast, so only numbers from 0 to 1000 are narrowed to KartId;
    // IsDefined then rejects the gaps in between.
    if (!kartNumber || *kartNumber < 0 || *kartNumber > 1000 ||
        !Marvane::Enumerators::IsDefined(static_cast<KartId>(*kartNumber))) {
        return Refusal(EconomyError::GameRule, Constants::ERROR_ITEM_IS_NOT_KART);
    }
    std::string kartName(Marvane::Enumerators::EnumName(static_cast<KartId>(*kartNumber)));
    bool valid = true;
    // Both reads share `valid`, so one malformed perk refuses the whole request even when the
    // other is fine.
    auto add = PerkMember(body, "AddPerk", valid);
    auto remove = PerkMember(body, "RemovePerk", valid);
    if (!valid || (!add && !remove)) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    std::int64_t price = _rules.UpgradePrice(_database);
    const std::string currency = Constants::CURRENCY_SOFT;
    // A new perk slot opens with the parts held beyond the assembly count, as the garage shows it:
    // unlock parts for the kart, then another half of them for each perk already bought.
    int unlockParts = 0;
    if (const StandinRules::KartRecord* record = _rules.Kart(kartName)) {
        std::string version = body.contains("CatalogVersion") && body["CatalogVersion"].is_string()
                                  ? body["CatalogVersion"].get<std::string>()
                                  : std::string("PROD1");
        std::string rarity;
        if (const nlohmann::ordered_json* item = _catalog.CatalogItem(version, kartName)) {
            nlohmann::json custom = CatalogCustomData(*item);
            if (custom.contains("Rarity") && custom["Rarity"].is_string()) rarity = custom["Rarity"].get<std::string>();
        }
        unlockParts = _rules.PartsToAssemble(_database, rarity, *record);
    }
    // Whole-number division rounds down: 40 unlock parts give a step of 20, and 25 give 12.
    const std::int64_t step = unlockParts / 2;

    StandinLedger ledger(_database, _catalog);
    std::optional<Envelope> refused;
    std::set<int> perks;
    std::string error;
    // Returns false so that a rule check can record its answer and leave the transaction in one
    // statement.
    auto refuse = [&](int code, const std::string& message) {
        refused = Refusal(code, message);
        return false;
    };
    bool ok = _database.Transaction(
        [&](std::string& err) {
            // A plain false, with no refusal recorded, marks a storage failure whose text is in
            // `err`.
            auto karts = ledger.Items(call.playerId, kartName, err);
            if (!karts) return false;
            auto kart = std::find_if(karts->begin(), karts->end(),
                                     [](const InventoryItem& item) { return item.itemClass == Constants::ITEM_CLASS_KART; });
            if (kart == karts->end()) return refuse(EconomyError::GameRule, "KartNotOwned");
            perks = PerksOf(kart->customData);
            // Removing before the limit check lets a full kart swap perks: with a limit of 3 and 3
            // held, the removal leaves 2 and the addition passes.
            if (remove) {
                if (!perks.contains(*remove)) return refuse(EconomyError::GameRule, "PerkNotOwned");
                perks.erase(*remove);
            }
            if (add) {
                if (perks.contains(*add)) return refuse(EconomyError::GameRule, "PerkAlreadyOwned");
                if (static_cast<int>(perks.size()) >= _rules.BuyingPerksLimit()) {
                    return refuse(EconomyError::GameRule, "PerksLimitReached");
                }
                auto parts = ledger.Items(call.playerId, kartName + "_Part", err);
                if (!parts) return false;
                std::int64_t held = 0;
                for (const auto& part : *parts) held += part.remainingUses.value_or(0);
                const auto bought = static_cast<std::int64_t>(perks.size());
                // With 40 unlock parts, a step of 20 and one perk held, 60 parts are already
                // spoken for, so 80 must be held. Parts are only counted here, not used up; the
                // price is the only thing taken.
                if (held - (unlockParts + bought * step) < step) {
                    return refuse(EconomyError::GameRule, Constants::ERROR_INSUFFICIENT_PARTS);
                }
                auto balance = ledger.Balance(call.playerId, currency, err);
                if (!balance) return false;
                if (*balance < price) return refuse(EconomyError::InsufficientFunds, "InsufficientFunds");
                // AddCurrency does not look at the balance itself, so the comparison above has to
                // stay ahead of this debit.
                if (!ledger.AddCurrency(call.playerId, currency, -price, err)) return false;
                perks.insert(*add);
            }
            nlohmann::ordered_json record{{"purchasedPerks", nlohmann::ordered_json(std::vector<int>(perks.begin(), perks.end()))}};
            // SetCustomData replaces the whole column, so the change is made on a copy of the
            // existing data to keep its other entries. The record goes in as JSON text because
            // PerksOf accepts only a string there.
            nlohmann::ordered_json custom = kart->customData;
            custom[Constants::ITEMDATA_PERKS] = record.dump();
            return ledger.SetCustomData(kart->instanceId, custom, err);
        },
        error);
    // Tested before `ok`, since a refusal also makes the lambda return false and would otherwise
    // be answered as a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure("UpgradeKart", error);
    return Envelope::Ok(
        nlohmann::ordered_json{{"purchasedPerks", nlohmann::ordered_json(std::vector<int>(perks.begin(), perks.end()))}});
}

}  // namespace Standin
