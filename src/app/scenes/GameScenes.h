#pragma once

namespace Engine {
class SceneSystem;
}

namespace Marvane {

// The main menu scene and the three gameplay scenes (the tutorial and the two biomes). What is
// here is what every one of them holds: its camera and its dialog layer; the menus and the maps
// add their own content.
class GameScenes {
public:
    static void Register(Engine::SceneSystem& scenes);
    static void BuildMainScene();
    static void BuildGameplayScene();
};

// Every scene of the program: boot, core, main, tutorial and the biomes.
class ProgramScenes {
public:
    static void Register(Engine::SceneSystem& scenes);
};

}  // namespace Marvane
