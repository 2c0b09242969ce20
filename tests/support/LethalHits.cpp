/*
 * Makes a player's kart a pizza chef on each peer passed in, feeding the perk's worth to the
 * peer's perks as title data and adding the perk to its copy of the kart.
 */
#include "support/LethalHits.h"

#include <string>

#include "backend/BackendEnumerators.h"
#include "backend/TitleDataApi.h"
#include "karts/Kart.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {

void MakeLethalThrower(const std::vector<MatchPeer*>& peers, int playerId) { MakeChef(peers, playerId, LethalHitDamage); }

void MakeChef(const std::vector<MatchPeer*>& peers, int playerId, int damage) {
    // The number goes in as a decimal: damage 1000 becomes 1000.000000.
    const std::string perks = R"({"PerksSettings": [{"Perk": "PizzaChef", "Value": )" +
                              std::to_string(static_cast<float>(damage)) + "}]}";
    Marvane::TitleDataMap titleData = {{"Perks_PROD1", perks}};
    for (MatchPeer* peer : peers) {
        peer->perks.OnGetTitleData(&titleData);
        // A peer without the kart or its player data still gets the perk's worth.
        if (TarnwellKartPhysics::Kart* kart = peer->KartOf(playerId); kart != nullptr && kart->PlayerData != nullptr)
            kart->PlayerData->KartPerks.insert(Marvane::Enumerators::Perk::PizzaChef);
    }
}

}  // namespace MarvaneTest
