#pragma once

#include "app/Enumerators.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Vehicle.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"

namespace Marvane {
class MatchPlayerBehaviour;
}

namespace TarnwellKartPhysics {

// The game's kart: the vehicle with what a match needs of one car. Only the part the vehicle
// code reads is here yet.
class Kart : public Vehicle {
public:
    // The speed shown to players and used by every kart speed threshold, "km/h".
    float SpeedKM() const { return velMag * 6.0f; }
    // The per-match record of the kart's player (victory points, perks); none without a player.
    Marvane::MatchPlayerData* PlayerData = nullptr;
    // The match player driving the kart; none without a player.
    Marvane::MatchPlayerBehaviour* Player = nullptr;
    // What this kart did in the match; its player's record lists it.
    Marvane::KartStatistics Statistics;
    Marvane::Enumerators::KartId KartId = Marvane::Enumerators::KartId::SportKart1;
    // The kart's weapon and booster slots; none until combat gives the kart its slots.
    Marvane::KartWeapon* Weapon = nullptr;
    Marvane::KartBooster* Booster = nullptr;
};

}  // namespace TarnwellKartPhysics
