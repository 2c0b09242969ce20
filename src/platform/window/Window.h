#pragma once

#include <array>
#include <memory>
#include <string>

namespace Desktop {

struct WindowSettings {
    // Pixels; ignored in full screen, which takes the display's size.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Marvane";
};

// The desktop window with its OpenGL 3.3 core context (SDL2 inside). It exists only in a run
// that draws: opening it is what starts the display connection. While it is open the engine's
// screen size and safe area follow its drawable size.
class Window {
public:
    // None (with `error`) when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes every pending event: mouse and keys into the interface and Input, the close button
    // into a quit, size changes into the screen size.
    void PumpEvents();
    // Shows the frame drawn since the last call, after the quality settings' swap interval.
    void Present();

    // Puts a mouse or keyboard event into the window's queue, as the desktop would; the next
    // PumpEvents takes it. Positions in window pixels from the top-left. (Tests drive the game
    // through these.)
    static void PushMouseButton(int x, int y, bool down);
    static void PushMouseMotion(int x, int y, bool buttonHeld);
    static void PushText(const std::string& utf8);
    // `key` is one of "Escape", "Return", "Backspace", "Space", "Up", "Down", "Left", "Right" or a
    // letter "A" to "Z".
    static void PushKey(const std::string& key, bool down);

    int DrawableWidth() const { return _width; }
    int DrawableHeight() const { return _height; }

private:
    Window() = default;
    void ReadSize();

    void* _window = nullptr;
    void* _context = nullptr;
    int _width = 0, _height = 0;
    int _swapInterval = -1;
    // Per key scan code: held down since its last press event.
    std::array<bool, 512> _held{};
};

}  // namespace Desktop
