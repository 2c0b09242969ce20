#pragma once

#include <vector>

#include "netschema/WireEnums.h"

namespace MarvaneTest {

struct MatchPeer;

// The host holds a client's weapon hit to what that weapon can deal. The one weapon hit that
// may carry 1000 is a pizza thrown by a chef whose perk is worth 1000: tests that kill a kart
// with one shot name this type and make the dealer such a chef on the host.
inline constexpr Marvane::PowerupType LethalHitType = Marvane::PowerupType::PizzaShield;
inline constexpr int LethalHitDamage = 1000;

// On every peer, as title data and perks are the same everywhere, the perk is worth
// LethalHitDamage and the player's kart holds it.
void MakeLethalThrower(const std::vector<MatchPeer*>& peers, int playerId);
// The same with the perk worth `damage`: each pizza the player throws deals exactly that.
void MakeChef(const std::vector<MatchPeer*>& peers, int playerId, int damage);

}  // namespace MarvaneTest
