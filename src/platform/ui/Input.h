#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Engine::UI {

// The letters and the keypad's 0 serve the developer tools' key triggers.
enum class KeyCode { None, Escape, Return, Space, Backspace, B, C, J, K, L, M, N, V, Keypad0 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

// Keys as the frame sees them. A press reported between frames (or by the platform's back key,
// which arrives as Escape) counts as down during the next frame only.
//
// Touches and the named axes and buttons are headless: the platform (or a test) sets them. A
// named button's went-down and went-up compare the frame's held state with the previous frame's,
// so a change set between two frames shows in the next frame only.
class Input {
public:
    static void PressKey(KeyCode key);
    // The key went down in the current frame.
    static bool GetKeyDown(KeyCode key);
    // The primary pointer (mouse button or first touch) went down: counts as down during the
    // next frame only, like a key.
    static void PressPointer();
    static bool GetPointerDown();

    // Only the first touch is tracked.
    static int TouchCount();
    // The first touch; a default touch when there is none.
    static Touch GetTouch(int index);
    static void SetTouch(Vector2 position, TouchPhase phase);
    static void ClearTouches();

    // Named axes ("Accel", "Brake", "Horizontal") and buttons ("Drift", "Boost", "Item",
    // "Look Back"); an unknown name reads 0 / not held.
    static float GetAxis(const std::string& name);
    static void SetAxis(const std::string& name, float value);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static void SetButton(const std::string& name, bool held);

    static void ResetForTests();
};

}  // namespace Engine::UI
