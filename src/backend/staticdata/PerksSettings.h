#pragma once

#include <vector>

#include "backend/BackendEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// The perk-level icons for one number of perks bought.
struct PerkLevelIconsData {
    int Level = 0;
    Engine::UI::SpriteRef ActiveSprite;
    Engine::UI::SpriteRef InactiveSprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Level", &PerkLevelIconsData::Level),
                               Field("ActiveSprite", &PerkLevelIconsData::ActiveSprite),
                               Field("InactiveSprite", &PerkLevelIconsData::InactiveSprite));
    }
};

struct PerkData {
    Marvane::Enumerators::Perk perkId = Marvane::Enumerators::Perk::None;
    Engine::UI::SpriteRef sprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("perkId", &PerkData::perkId), Field("sprite", &PerkData::sprite));
    }
};

// The perks' editor record: pictures, icons by number of perks bought, the kart-card colours and
// the limit of perks per kart.
class PerksSettings {
public:
    int buyingPerksLimit = 3;
    std::vector<PerkLevelIconsData> _perkLevelIcons;
    std::vector<PerkData> perkDatas;
    Engine::Color defaultFillColor;
    Engine::Color canUpgradeFillColor;
    Engine::Color notUnlockedFillColor;
    Engine::UI::SpriteRef unlockSprite;
    Engine::UI::SpriteRef upgradeSprite;

    // Perks a kart can carry; a kart with that many has all its perks.
    int BuyingPerksLimit() const { return buyingPerksLimit; }
    // A fresh copy of the pictures list at each read.
    std::vector<PerkData> PerkDatas() const { return perkDatas; }
    // The first picture entry of that perk; none when there is none.
    const PerkData* GetPerkData(Marvane::Enumerators::Perk perk) const;
    // The icons for `level` perks bought: the first entry (with a log line) for 0 or less, the
    // last entry at or beyond the list's length, otherwise the entry of that Level (an empty
    // entry when none has it). An empty list gives an empty entry.
    PerkLevelIconsData GetIconsData(int level) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PerksSettings;
        return std::make_tuple(Field("buyingPerksLimit", &T::buyingPerksLimit),
                               Field("_perkLevelIcons", &T::_perkLevelIcons), Field("perkDatas", &T::perkDatas),
                               Field("defaultFillColor", &T::defaultFillColor),
                               Field("canUpgradeFillColor", &T::canUpgradeFillColor),
                               Field("notUnlockedFillColor", &T::notUnlockedFillColor),
                               Field("unlockSprite", &T::unlockSprite), Field("upgradeSprite", &T::upgradeSprite));
    }
};

}  // namespace Model::StaticDatas
