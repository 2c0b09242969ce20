/*
 * Finds perk pictures by perk and level icons by number of perks bought, using linear scans where
 * the first match wins.
 */
#include "backend/staticdata/PerksSettings.h"

#include <string>

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

const PerkData* PerksSettings::GetPerkData(Marvane::Enumerators::Perk perk) const {
    for (const auto& data : perkDatas) {
        if (data.perkId == perk) return &data;
    }
    return nullptr;
}

PerkLevelIconsData PerksSettings::GetIconsData(int level) const {
    if (_perkLevelIcons.empty()) return {};
    if (level <= 0) {
        Engine::Debug::Log("No icons data for " + std::to_string(level) + " perk level. Retrieving first item");
        return _perkLevelIcons.front();
    }
    // With four entries, level 4 and above take the last one, while 1 to 3 are matched by their
    // Level value.
    if (static_cast<std::size_t>(level) >= _perkLevelIcons.size()) return _perkLevelIcons.back();
    for (const auto& icons : _perkLevelIcons) {
        if (icons.Level == level) return icons;
    }
    return {};
}

}  // namespace Model::StaticDatas
