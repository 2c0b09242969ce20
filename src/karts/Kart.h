#pragma once

#include "karts/Vehicle.h"
#include "match/MatchPlayerData.h"

namespace TarnwellKartPhysics {

// The game's kart: the vehicle with what a match needs of one car. Only the part the vehicle
// code reads is here yet.
class Kart : public Vehicle {
public:
    // The speed shown to players and used by every kart speed threshold, "km/h".
    float SpeedKM() const { return velMag * 6.0f; }
    // The per-match record of the kart's player (victory points, perks); none without a player.
    Marvane::MatchPlayerData* PlayerData = nullptr;
};

}  // namespace TarnwellKartPhysics
