/*
 * Resolves kart-card looks from the settings record. Podium and colour lookups by kart rarity go
 * through one row search and supply their own fallback when it finds nothing, while skin rarities
 * are first translated to kart rarities. Type symbols come from separate members instead of rows.
 */
#include "backend/staticdata/KartCardSettingObject.h"

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

using Marvane::Enumerators::KartRarity;
using Marvane::Enumerators::KartSkinRarity;
using Marvane::Enumerators::KartTypeId;

// The returned pointer refers into kartRaritySettings, so it must not be kept across a change to
// that vector.
const KartRarityItem* KartCardSettingObject::GetRaritySettings(KartRarity rarity) const {
    for (const KartRarityItem& row : kartRaritySettings)
        if (row.rarity == rarity) return &row;
    return nullptr;
}

Engine::UI::SpriteRef KartCardSettingObject::GetRarityPodiumSprite(KartRarity rarity) const {
    const KartRarityItem* row = GetRaritySettings(rarity);
    return row ? row->podiumSprite : nullptr;
}

Engine::Color KartCardSettingObject::GetRarityColor(KartRarity rarity) const {
    const KartRarityItem* row = GetRaritySettings(rarity);
    return row ? row->color : Engine::Color::White();
}

// Maps by name, not by casting the number, so the two enums may be numbered differently.
Engine::Color KartCardSettingObject::GetRarityColor(KartSkinRarity rarity) const {
    switch (rarity) {
        case KartSkinRarity::Common: return GetRarityColor(KartRarity::Common);
        case KartSkinRarity::Rare: return GetRarityColor(KartRarity::Rare);
        case KartSkinRarity::Epic: return GetRarityColor(KartRarity::Epic);
        default: return Engine::Color::White();
    }
}

Engine::UI::SpriteRef KartCardSettingObject::GetKartTypeSprite(KartTypeId type) const {
    switch (type) {
        case KartTypeId::Sport: return sportTypeImage;
        case KartTypeId::Offroad: return offroadTypeImage;
        case KartTypeId::Battle: return battleTypeImage;
    }
    Engine::Debug::LogError("Wrong type:" + std::to_string(static_cast<int>(type)));
    return nullptr;
}

}  // namespace Model::StaticDatas
