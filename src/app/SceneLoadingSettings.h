#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/Enumerators.h"

namespace Marvane {

// The kind of scene the program is in.
enum class SceneType : int { Boot = 0, Main = 1, Gameplay = 2 };
inline constexpr Enumerators::EnumEntry<SceneType> SceneTypeNames[] = {
    {SceneType::Boot, "Boot"},
    {SceneType::Main, "Main"},
    {SceneType::Gameplay, "Gameplay"},
};
constexpr std::span<const Enumerators::EnumEntry<SceneType>> EnumTable(SceneType) { return SceneTypeNames; }

// The scene assets. The value name is also the scene's builder name and the text by which the
// match host names the map to its clients.
enum class SceneName : int { BootScene = 0, MainScene = 1, Tutorial = 2, BiomeDesert = 3, BiomeCity = 4 };
inline constexpr Enumerators::EnumEntry<SceneName> SceneNameNames[] = {
    {SceneName::BootScene, "BootScene"},     {SceneName::MainScene, "MainScene"}, {SceneName::Tutorial, "Tutorial"},
    {SceneName::BiomeDesert, "BiomeDesert"}, {SceneName::BiomeCity, "BiomeCity"},
};
constexpr std::span<const Enumerators::EnumEntry<SceneName>> EnumTable(SceneName) { return SceneNameNames; }

inline std::string ToString(SceneName name) { return std::string(Enumerators::EnumName(name)); }

// One map the host may pick, with its chance in percent (0..100).
struct SceneSettings {
    SceneName sceneName = SceneName::BiomeDesert;
    int loadProbability = 0;
};

// The maps of the match settings. The entries are tried in order, each with its own chance, so
// the chances are not shares of a whole.
struct SceneLoadingSettings {
    SceneName defaultGameplayScene = SceneName::BiomeDesert;
    std::vector<SceneSettings> gameplayScenes;
};

}  // namespace Marvane
