#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Desktop {

// What the window's events mean to the game: the left mouse button is the first touch and the
// interface's pointer 0 (presses, clicks, drags), keys are Input's keys (Escape is the back key),
// the held keys make the keyboard scheme's axes and buttons, and typed text goes to the focused
// input field. Positions are screen pixels from the bottom-left, as the interface counts them.
class WindowInput {
public:
    // Before and after the events of one frame.
    void BeginFrame();
    void EndEvents();
    void MouseDown(Engine::Vector2 position);
    void MouseMove(Engine::Vector2 position);
    void MouseUp(Engine::Vector2 position);
    // `key` as Window::PushKey names it, or a letter.
    void KeyDown(const std::string& key);
    void Text(const std::string& utf8);
    // The keyboard scheme's axes and buttons from the keys held now.
    struct Held {
        bool up = false, down = false, left = false, right = false;
        bool drift = false, boost = false, item = false, lookBack = false;
    };
    void SetHeld(const Held& held);

private:
    bool _pressed = false;
    bool _moved = false;
    bool _ended = false;
    Engine::Vector2 _position;
};

}  // namespace Desktop
