/*
 * Turns a player's inventory into sets of names and numbers, then checks a claimed kart, skin,
 * suit and perks against them. Karts and suits are stored under their item ids, which match the
 * enum names, so Refusal converts the numbers it gets to names before looking them up.
 * FromInventory does all the filling; Refusal only reads.
 */
#include "netsession/PlayerLoadout.h"

#include "app/Enumerators.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/BackendEnumerators.h"
#include "backend/Constants.h"
#include "backend/dto/FunctionResults.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

namespace {

constexpr const char SKIN_INFIX[] = "_Skin";

}  // namespace

PlayerLoadout PlayerLoadout::FromInventory(const std::vector<GameBackend::ItemInstance>& inventory) {
    PlayerLoadout loadout;
    const std::string firstKart(Enumerators::EnumName(Enumerators::KartId::SportKart1));
    loadout._karts.insert(firstKart);
    loadout._suits.insert(std::string(Enumerators::EnumName(Enumerators::DriverSuit::Suit1)));
    for (const auto& item : inventory) {
        if (item.ItemClass == Constants::ITEM_CLASS_KART) {
            loadout._karts.insert(item.ItemId);
            if (!item.CustomData) continue;
            auto perks = item.CustomData->find(Constants::ITEMDATA_PERKS);
            if (perks == item.CustomData->end()) continue;
            DTO::UserKartPerksData record;
            std::string error;
            // A perks record that does not parse grants no perks, but the kart stays owned.
            if (!JsonRecords::ReadText(perks->second, record, error)) continue;
            for (Enumerators::Perk perk : record.purchasedPerks) loadout._kartPerks[item.ItemId].insert(static_cast<int>(perk));
        } else if (item.ItemClass == Constants::ITEM_CLASS_KART_SKIN) {
            // The last infix splits the id: "SportKart1_Skin2" is filed under "SportKart1", with
            // the number SkinIdToInt reads from the whole id.
            const auto at = item.ItemId.rfind(SKIN_INFIX);
            if (at == std::string::npos) continue;
            loadout._kartSkins[item.ItemId.substr(0, at)].insert(EnumeratorsUtils::SkinIdToInt(item.ItemId));
        } else if (item.ItemClass == Constants::ITEM_CLASS_DRIVER_SUIT) {
            loadout._suits.insert(item.ItemId);
        }
    }
    return loadout;
}

// The checks run in the order kart, skin, suit, perks, and the first that fails gives the reason.
std::optional<std::string> PlayerLoadout::Refusal(int kartId, int skinId, int suit, const std::vector<int>& perks) const {
    const auto kartNumber = static_cast<Enumerators::KartId>(kartId);
    // Checked before EnumName, since the caller's number may match no enumerator.
    if (!Enumerators::IsDefined(kartNumber)) return "the kart " + std::to_string(kartId) + ", which is not in the game";
    const std::string kart(Enumerators::EnumName(kartNumber));
    if (_karts.count(kart) == 0) return "the kart " + kart + " it does not own";
    // Every held kart comes with its first skin.
    auto skins = _kartSkins.find(kart);
    if (skinId != 0 && (skins == _kartSkins.end() || skins->second.count(skinId) == 0))
        return "the skin " + std::to_string(skinId) + " of " + kart + " it does not own";
    const auto suitNumber = static_cast<Enumerators::DriverSuit>(suit);
    if (!Enumerators::IsDefined(suitNumber)) return "the suit " + std::to_string(suit) + ", which is not in the game";
    const std::string suitName(Enumerators::EnumName(suitNumber));
    if (_suits.count(suitName) == 0) return "the suit " + suitName + " it does not own";
    auto bought = _kartPerks.find(kart);
    // Perks are matched per kart: one bought only for another kart is refused, and an empty list
    // passes.
    for (int perk : perks) {
        if (bought == _kartPerks.end() || bought->second.count(perk) == 0)
            return "the perk " + std::to_string(perk) + " it did not buy for " + kart;
    }
    return std::nullopt;
}

}  // namespace Marvane
