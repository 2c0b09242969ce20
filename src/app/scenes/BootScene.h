#pragma once

namespace Engine {
class SceneSystem;
}

namespace Marvane {

// The first scene of the program: the boot loader and its progress panel.
class BootScene {
public:
    static constexpr const char* Name = "BootScene";
    static void Register(Engine::SceneSystem& scenes);
    static void Build();
};

}  // namespace Marvane
