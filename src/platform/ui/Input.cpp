/*
 * Holds back keys, pointer presses and button changes until the next frame, so they read the same
 * all through it. Setters write queued or requested values, and the BeforeFrame hook moves them
 * into the ones the getters read. Touches and axes skip that step and read back at once.
 */
#include "platform/ui/Input.h"

#include <map>
#include <set>

#include "platform/engine/Engine.h"

namespace Engine::UI {

namespace {
struct ButtonState {
    bool requested = false;  // as last set
    bool held = false;       // in the current frame
    bool heldBefore = false; // in the previous frame
};
struct KeyState {
    std::set<KeyCode> queued;
    std::set<KeyCode> down;
    bool pointerQueued = false;
    bool pointerDown = false;
    int touchCount = 0;
    Touch touch;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, ButtonState, std::less<>> buttons;
};
KeyState& State() {
    static KeyState state;
    return state;
}
// Setters call this before they store anything, so even the first press is picked up by the next
// BeforeFrame.
void Hook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::BeforeFrame().Subscribe([] {
        auto& s = State();
        s.down = std::move(s.queued);
        // A moved-from set has no promised content; a key left in it would count as pressed again
        // next frame.
        s.queued.clear();
        s.pointerDown = s.pointerQueued;
        s.pointerQueued = false;
        for (auto& [name, button] : s.buttons) {
            // The old state is saved first; in the other order both would be equal and no change
            // would ever show. A button set before frame 5 has held true and heldBefore false in
            // frame 5, and both true in frame 6.
            button.heldBefore = button.held;
            button.held = button.requested;
        }
    });
}
}  // namespace

void Input::PressKey(KeyCode key) {
    Hook();
    State().queued.insert(key);
}

bool Input::GetKeyDown(KeyCode key) {
    Hook();
    return State().down.count(key) > 0;
}

void Input::PressPointer() {
    Hook();
    State().pointerQueued = true;
}

bool Input::GetPointerDown() {
    Hook();
    return State().pointerDown;
}

int Input::TouchCount() { return State().touchCount; }

// An index other than 0 gives a default touch, even while a touch is set.
Touch Input::GetTouch(int index) { return index == 0 && State().touchCount > 0 ? State().touch : Touch{}; }

void Input::SetTouch(Vector2 position, TouchPhase phase) {
    State().touchCount = 1;
    State().touch = Touch{position, phase};
}

void Input::ClearTouches() {
    State().touchCount = 0;
    State().touch = Touch{};
}

float Input::GetAxis(const std::string& name) {
    auto it = State().axes.find(name);
    return it == State().axes.end() ? 0.0f : it->second;
}

void Input::SetAxis(const std::string& name, float value) { State().axes[name] = value; }

// Needs no Hook call: a button exists only after SetButton, which hooks first.
bool Input::GetButton(const std::string& name) {
    auto it = State().buttons.find(name);
    return it != State().buttons.end() && it->second.held;
}

bool Input::GetButtonDown(const std::string& name) {
    auto it = State().buttons.find(name);
    return it != State().buttons.end() && it->second.held && !it->second.heldBefore;
}

bool Input::GetButtonUp(const std::string& name) {
    auto it = State().buttons.find(name);
    return it != State().buttons.end() && !it->second.held && it->second.heldBefore;
}

// Only the last request before a frame counts, so a press and release between the same two frames
// does not show.
void Input::SetButton(const std::string& name, bool held) {
    Hook();
    State().buttons[name].requested = held;
}

// The frame hook stays subscribed. Held buttons vanish without a went-up.
void Input::ResetForTests() {
    auto& s = State();
    s.queued.clear();
    s.down.clear();
    s.pointerQueued = false;
    s.pointerDown = false;
    s.touchCount = 0;
    s.touch = Touch{};
    s.axes.clear();
    s.buttons.clear();
}

}  // namespace Engine::UI
