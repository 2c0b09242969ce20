#pragma once

#include "match/WZStationSettings.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"

namespace Marvane {
class DeathControllerImmortal;
class NotificationManager;
class WZStation;
class WZStationsController;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace MarvaneTest {

// A single-player match in the lives mode, in its gameplay scene, with the screen and popup
// stacks (the recap and game-over popups among their templates), one service station the test
// puts on the map, and a signed-in user whose squad is three bought favourites (the own kart
// among them), so the own player has three lives. The station's second slot holds the test
// catalogue's weapon. Every kart's spawn protection has ended.
class LivesMatchFixture : public MatchFixture {
protected:
    void StartSolo();

    Marvane::WZStationsController* stations();
    Marvane::DeathControllerImmortal* lives();
    // The first bot kart with a player, in the kart list's order.
    TarnwellKartPhysics::Kart* FirstBot();
    // Kills the kart with a soda-launcher hit from `dealer` (none: the zone's damage).
    static void Kill(TarnwellKartPhysics::Kart* kart, TarnwellKartPhysics::Kart* dealer = nullptr);
    // The distance from the kart to the nearest of the station's exit points.
    float DistanceToExit(const TarnwellKartPhysics::Kart* kart) const;

    TestCatalogue catalogue;
    MatchPeer* solo = nullptr;
    Marvane::WZStationSettings stationSettings;
    Marvane::WZStation* station = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
};

}  // namespace MarvaneTest
