#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace Engine {
class GameObject;
}

namespace Marvane::Tools::UI {

// A hidden button: the fifth click opens the in-game console and the debug log view, only when
// the remote debug setting ShowDebugConsole is on. Spent after the fifth click either way.
class OpenConsoleButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    // The in-game console, when the scene has one.
    Engine::GameObject* console = nullptr;

    void RegisterClick();
    void OnPointerClick(Engine::UI::PointerEventData&) override { RegisterClick(); }

    int ClickCount() const { return _clickCount; }
    bool Triggered() const { return _triggered; }
    bool WantsUpdate() const override { return false; }

private:
    int _clickCount = 0;
    int _openConsoleClicksLimit = 5;
    bool _triggered = false;
};

}  // namespace Marvane::Tools::UI
