#include "platform/ui/Input.h"

#include <set>

#include "platform/engine/Engine.h"

namespace Engine::UI {

namespace {
struct KeyState {
    std::set<KeyCode> queued;
    std::set<KeyCode> down;
    bool pointerQueued = false;
    bool pointerDown = false;
};
KeyState& State() {
    static KeyState state;
    return state;
}
void Hook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::BeforeFrame().Subscribe([] {
        auto& s = State();
        s.down = std::move(s.queued);
        s.queued.clear();
        s.pointerDown = s.pointerQueued;
        s.pointerQueued = false;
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

void Input::ResetForTests() {
    State().queued.clear();
    State().down.clear();
    State().pointerQueued = false;
    State().pointerDown = false;
}

}  // namespace Engine::UI
