#pragma once

#include <set>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"
#include "standin/StandinServer.h"

namespace Standin {

// The backend function UpgradeKart: adds and/or removes one perk of an owned kart. Removing comes
// first and is free; the perk to add must not be held and the kart must then hold fewer than
// `PerksSettings.buyingPerksLimit`, the kart's parts must open the next slot (parts - (unlock +
// p * step) >= step, with unlock the kart's assembly count, step = unlock / 2 and p the perks
// held after the removal), and adding costs "UpgradePriceSC" of "Perks_PROD1" in "SC". The
// kart's perk set is kept in its inventory item's custom data "perks" as {"purchasedPerks": [...]},
// so the next inventory read agrees, and is also the answer.
class StandinKartUpgrade {
public:
    StandinKartUpgrade(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules)
        : _database(database), _catalog(catalog), _rules(rules) {}

    Envelope UpgradeKart(const FunctionCall& call);

    // The perk numbers of a kart item's "perks" entry (numbers or names); empty when unreadable.
    static std::set<int> PerksOf(const nlohmann::ordered_json& customData);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
};

}  // namespace Standin
