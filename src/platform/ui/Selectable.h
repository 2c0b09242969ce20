#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {

// Base of the widgets a player presses. Interactable only when its own flag and every canvas
// group above it allow it.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Graphic* targetGraphic = nullptr;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override { _pressed = false; }
    bool WantsUpdate() const override { return false; }

private:
    bool _interactable = true;
    bool _pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override { Press(); }
    // A click from code: raises onClick when the button is active and interactable.
    void Press();
};

class Toggle;

// At most one toggle of the group is on; with allowSwitchOff, none may be.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool WantsUpdate() const override { return false; }
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;
    Event<bool> onValueChanged;
    // Shown while on.
    Graphic* graphic = nullptr;

    bool isOn() const { return _isOn; }
    // Sets the value and, when it changed, raises onValueChanged.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return _group; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;

private:
    void Set(bool value, bool notify);
    bool _isOn = true;
    ToggleGroup* _group = nullptr;
};

}  // namespace Engine::UI
