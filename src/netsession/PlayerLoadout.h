#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane {

// What a player owns to play a match with, as the backend's inventory of that player says: the
// karts, each kart's skins and bought perks, and the driver suits. Read by the match server once
// per player at connect; a connect token or kart token that claims more is refused.
class PlayerLoadout {
public:
    // The inventory's karts, skins ("<kart>_Skin<n>"), suits and the perks in each kart item's
    // "perks" record. Everybody has the first kart, every owned kart's first skin and the first
    // suit, as the player's own mirror of the inventory counts them.
    static PlayerLoadout FromInventory(const std::vector<GameBackend::ItemInstance>& inventory);

    // Why a kart (its number), skin, suit and perks the player does not own cannot be played
    // ("the kart LegendaryKart1 it does not own", ...); none when it owns all of them.
    std::optional<std::string> Refusal(int kartId, int skinId, int suit, const std::vector<int>& perks) const;

private:
    std::set<std::string> _karts;
    // Bought skins by kart, whether or not the kart itself is held.
    std::map<std::string, std::set<int>> _kartSkins;
    std::map<std::string, std::set<int>> _kartPerks;
    std::set<std::string> _suits;
};

}  // namespace Marvane
