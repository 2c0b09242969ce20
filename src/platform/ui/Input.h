#pragma once

namespace Engine::UI {

enum class KeyCode { None, Escape, Return, Space, Backspace };

// Keys as the frame sees them. A press reported between frames (or by the platform's back key,
// which arrives as Escape) counts as down during the next frame only.
class Input {
public:
    static void PressKey(KeyCode key);
    // The key went down in the current frame.
    static bool GetKeyDown(KeyCode key);
    // The primary pointer (mouse button or first touch) went down: counts as down during the
    // next frame only, like a key.
    static void PressPointer();
    static bool GetPointerDown();
    static void ResetForTests();
};

}  // namespace Engine::UI
