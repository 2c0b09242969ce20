#pragma once

#include <functional>

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane {

class NetworkManager;

// The core scene: the application root and the four services that live as its components
// (assets, network, data, sound), the popup canvas, the fader, the build label, the render-preset
// switch and the debug log. There is no editor, so its content is built here.
class CoreScene {
public:
    static constexpr const char* Name = "CoreScene";
    // Adds the network service's component to its object; tests put a stand-in there.
    using NetworkFactory = std::function<NetworkManager*(Engine::GameObject& object)>;

    // Registers the scene's builder and the templates the root instantiates.
    static void Register(Engine::SceneSystem& scenes, NetworkFactory network = nullptr);
    // The scene's content, built into the scene being built.
    static void Build(const NetworkFactory& network = nullptr);
};

}  // namespace Marvane
