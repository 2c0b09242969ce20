#pragma once

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"
#include "standin/StandinServer.h"

namespace Standin {

// The backend function AssembleKart: builds a kart from its parts. The kart must be a catalogue
// kart the player does not own and that may be assembled; the price is "AssemblePriceSC" of
// "Perks_PROD1" in "SC" and the request must name it; the player's level (XP of the read-only
// "playerProgress" by the XP table) must reach the kart's unlock level; the player must hold at
// least the parts the garage shows ("RarityPartsCounts_PROD1" for the kart's rarity, else the
// static count); assembling keeps the parts, which go on counting towards the kart's perks. One
// transaction debits and grants the kart (listed first) with its default skin.
class StandinKartAssembly {
public:
    StandinKartAssembly(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules)
        : _database(database), _catalog(catalog), _rules(rules) {}

    Envelope AssembleKart(const FunctionCall& call);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
};

// The player's XP from the read-only "playerProgress" record (0 when absent or unreadable).
std::optional<std::int64_t> PlayerXp(StandinDatabase& database, const std::string& playerId, std::string& error);

}  // namespace Standin
