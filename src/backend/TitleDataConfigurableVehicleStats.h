#pragma once

#include <map>
#include <string>

#include "app/Enumerators.h"
#include "platform/engine/Log.h"

namespace Core::Managers {

// Kart stats: "KartsVehicleStats_PROD1" maps a kart id name to a whole stats record.
class TitleDataConfigurableVehicleStats {
public:
    // Replaces `stats` by the map's record for the kart; logs when there is none.
    template <typename TStats>
    static void DeserializeStasFromTitleData(Marvane::Enumerators::KartId id, TStats& stats,
                                             const std::map<std::string, TStats>* map) {
        std::string name(Marvane::Enumerators::EnumName(id));
        if (map != nullptr) {
            auto found = map->find(name);
            if (found != map->end()) {
                stats = found->second;
                return;
            }
        }
        Engine::Debug::LogError("Unable to update kart " + name + " vehicle stats!!!");
    }
};

}  // namespace Core::Managers
