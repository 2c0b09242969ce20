/*
 * Turns the mouse and keyboard events of one frame into calls on UI::Input and UI::EventSystem. A
 * frame runs BeginFrame, then the event handlers, then EndEvents. Three flags carry the touch
 * through this: _pressed while the button is down, _moved once this frame's events touched it,
 * _ended while a release still waits to be cleared. Typed text and the editing keys go to the
 * focused field found in the loaded scenes.
 */
#include "platform/window/WindowInput.h"

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputField.h"

namespace Desktop {

namespace UI = Engine::UI;

namespace {

// Walks the loaded scenes depth first and stops at the first enabled, focused field. An inactive
// object hides its whole subtree. Null without an engine or a focused field.
UI::InputField* FocusedInputField() {
    Engine::Engine* engine = Engine::Engine::Current();
    if (!engine) return nullptr;
    UI::InputField* found = nullptr;
    std::function<void(Engine::GameObject*)> visit = [&](Engine::GameObject* go) {
        if (found || !go->activeSelf()) return;
        if (auto* field = go->GetComponent<UI::InputField>(); field && field->enabled() && field->isFocused()) {
            found = field;
            return;
        }
        for (Engine::Transform* child : go->transform()->Children()) visit(child->gameObject());
    };
    for (Engine::Scene* scene : engine->Scenes().LoadedScenes())
        for (Engine::GameObject* root : scene->GetRootGameObjects()) visit(root);
    return found;
}

}  // namespace

void WindowInput::BeginFrame() {
    // A touch that ended was seen for one frame.
    if (_ended) {
        UI::Input::ClearTouches();
        _ended = false;
    }
    _moved = false;
}

void WindowInput::EndEvents() {
    // A held touch that did not move in this frame's events stands still.
    if (_pressed && !_moved && UI::Input::TouchCount() > 0) UI::Input::SetTouch(_position, UI::TouchPhase::Stationary);
}

void WindowInput::MouseDown(Engine::Vector2 position) {
    // A second press without a release first ends the held touch at its last position, so each
    // PointerDown is paired with a PointerUp.
    if (_pressed) MouseUp(_position);
    _pressed = true;
    _moved = true;
    // Without this, a release and a new press in one frame would let the next BeginFrame clear the
    // new touch.
    _ended = false;
    _position = position;
    UI::Input::SetTouch(position, UI::TouchPhase::Began);
    UI::Input::PressPointer();
    UI::EventSystem::PointerDown(0, position);
}

void WindowInput::MouseMove(Engine::Vector2 position) {
    if (!_pressed) return;
    _moved = true;
    _position = position;
    UI::Input::SetTouch(position, UI::TouchPhase::Moved);
    UI::EventSystem::PointerMove(0, position);
}

void WindowInput::MouseUp(Engine::Vector2 position) {
    if (!_pressed) return;
    _pressed = false;
    _ended = true;
    _position = position;
    UI::Input::SetTouch(position, UI::TouchPhase::Ended);
    UI::EventSystem::PointerUp(0, position);
}

void WindowInput::KeyDown(const std::string& key) {
    static const struct {
        const char* name;
        UI::KeyCode code;
    } kKeys[] = {
        {"Escape", UI::KeyCode::Escape}, {"Return", UI::KeyCode::Return}, {"Space", UI::KeyCode::Space},
        {"Backspace", UI::KeyCode::Backspace}, {"B", UI::KeyCode::B}, {"C", UI::KeyCode::C},
        {"J", UI::KeyCode::J}, {"K", UI::KeyCode::K}, {"L", UI::KeyCode::L}, {"M", UI::KeyCode::M},
        {"N", UI::KeyCode::N}, {"V", UI::KeyCode::V}, {"Keypad0", UI::KeyCode::Keypad0},
    };
    // A key outside the table presses nothing.
    for (const auto& entry : kKeys)
        if (key == entry.name) UI::Input::PressKey(entry.code);
    if (key == "Backspace" || key == "Return")
        if (UI::InputField* field = FocusedInputField()) {
            if (key == "Backspace")
                field->Backspace();
            else
                field->EndEdit();
        }
}

void WindowInput::Text(const std::string& utf8) {
    if (UI::InputField* field = FocusedInputField()) field->Type(utf8);
}

void WindowInput::SetHeld(const Held& held) {
    UI::Input::SetAxis("Accel", held.up ? 1.0f : 0.0f);
    UI::Input::SetAxis("Brake", held.down ? 1.0f : 0.0f);
    // Left and right held together cancel out: 1 - 1 = 0.
    UI::Input::SetAxis("Horizontal", (held.right ? 1.0f : 0.0f) - (held.left ? 1.0f : 0.0f));
    UI::Input::SetButton("Drift", held.drift);
    UI::Input::SetButton("Boost", held.boost);
    UI::Input::SetButton("Item", held.item);
    UI::Input::SetButton("Look Back", held.lookBack);
}

}  // namespace Desktop
