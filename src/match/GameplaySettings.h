#pragma once

#include <memory>
#include <string>

#include "app/SceneLoadingSettings.h"

namespace Marvane {

// The match settings, authored in content ("gameplay/GameplaySettings"). This much is what the
// scene flow reads: the maps the host may choose.
struct GameplaySettings {
    static constexpr const char* Address = "gameplay/GameplaySettings";

    SceneLoadingSettings sceneLoadingSettings;

    // {"sceneLoadingSettings": {"defaultGameplayScene": "BiomeDesert",
    //   "gameplayScenes": [{"sceneName": "BiomeCity", "loadProbability": 50}, ...]}}
    // None (with `error`) for malformed text; an unknown scene name or a chance outside 0..100
    // is malformed too.
    static std::shared_ptr<GameplaySettings> FromJson(const std::string& text, std::string& error);
};

}  // namespace Marvane
