#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/ImmediateGui.h"

namespace Engine::UI {
class Canvas;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
class KartManager;

// Capture aids for trailers: hide the interface or the own kart. Its two buttons are drawn only
// while the developer dialog's trailer switch is on; while the interface is hidden they carry no
// label (invisible in a capture) but still answer at the same places.
class TrailerTools : public Engine::Component {
public:
    static constexpr const char* ObjectName = "[TRAILER TOOLS]";
    static constexpr const char* HideUIText = "Hide UI";
    static constexpr const char* HidePlayerText = "Hide Player";

    // Raised with the interface's new hidden state.
    static inline Engine::Event<bool> OnUIHidden;
    // Process-wide, never stored: false at process start.
    static inline bool isUIHidden = false;
    static inline bool isPlayerHidden = false;
    static inline bool toolsEnabled = false;

    TrailerTools();

    // Creates the "[TRAILER TOOLS]" object carrying the tools, once at load.
    static TrailerTools* Initialize();

    void ToggleUI();
    void TogglePlayer();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnGUI();
    // The own player's kart shows exactly when the player is not hidden.
    void ApplyPlayerVisibility(TarnwellKartPhysics::Kart* kart) const;
    TarnwellKartPhysics::Kart* OwnPlayersKart() const;

    Engine::UI::GuiStyle _emptyStyle;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    KartManager* _kartManager = nullptr;
    Engine::EventToken _spawnToken = 0, _guiToken = 0;
};

}  // namespace Marvane
