#pragma once

#include <string>

namespace Engine {
class SceneSystem;
}

namespace Marvane {

// The main menu scene and the three gameplay scenes (the tutorial and the two biomes). Every one
// holds its camera and its dialog layer; a gameplay scene also its map (content/maps, of the
// scene's name), the map's spawn points, the interface anchors, the players registry and the
// match event receiver.
class GameScenes {
public:
    static void Register(Engine::SceneSystem& scenes);
    static void BuildMainScene();
    // Without a map name the scene has no map and no spawn point.
    static void BuildGameplayScene(const std::string& map = "");
};

// Every scene of the program: boot, core, main, tutorial and the biomes.
class ProgramScenes {
public:
    static void Register(Engine::SceneSystem& scenes);
};

}  // namespace Marvane
