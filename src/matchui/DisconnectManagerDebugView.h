#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// The disconnect watchdog's optional overlay (the remote debug switch ShowDisconnectDebugUI):
// five lamps for what the watchdog reads (internet reachable, runtime running, a scene loading,
// the player active, scene activation allowed) and "<current>/<loaded>" scene types. One at a
// time; it survives scene loads.
class DisconnectManagerDebugView : public Engine::Component {
public:
    enum Lamp { Internet, Runtime, SceneLoading, PlayerActive, ActivationAllowed, LampCount };

    std::array<Engine::UI::Image*, LampCount> lamps{};
    Engine::UI::Text* scenesText = nullptr;
    Engine::Color activeColor{0.2f, 0.85f, 0.2f, 1};
    Engine::Color inactiveColor{0.9f, 0.2f, 0.2f, 1};

    // The overlay shown now; none before the first or after it was destroyed.
    static DisconnectManagerDebugView* Instance() { return _instance; }
    // The view template the watchdog instantiates by name. Once per process; again changes nothing.
    static void RegisterTemplate();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline DisconnectManagerDebugView* _instance = nullptr;
};

}  // namespace Marvane
