#pragma once

namespace Engine {
class SceneSystem;
}

namespace Marvane {

// The core scene: the application root and the four services that live as its components
// (assets, network, data, sound). There is no editor, so its content is built here.
class CoreScene {
public:
    static constexpr const char* Name = "CoreScene";
    // Registers the scene's builder and the templates the root instantiates.
    static void Register(Engine::SceneSystem& scenes);
};

}  // namespace Marvane
