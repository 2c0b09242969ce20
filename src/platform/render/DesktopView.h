#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/window/Window.h"

namespace Render {

// A run that draws: the window and the renderer, hooked to the engine's frame. Before each frame
// the window's events are taken; at the end of each frame, after the late updates, what the
// components hold is drawn and presented. Screen captures (ScreenCapture) read the real frame.
class DesktopView {
public:
    // None (with `error`) when the window or the renderer cannot start.
    static std::unique_ptr<DesktopView> Open(const Desktop::WindowSettings& settings, std::string& error);
    ~DesktopView();
    DesktopView(const DesktopView&) = delete;
    DesktopView& operator=(const DesktopView&) = delete;

    void DrawAndPresent();
    // Draws the current state into the window's framebuffer: the screen camera's view (the main
    // camera, or else the first camera that renders to the screen), then the interface over it.
    void DrawFrame(int width, int height);
    // Draws the current state and writes it to `file` as PNG; false (with `error`) on failure.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // Milliseconds of the last frame's drawing (both passes, CPU side) and of its present (the
    // buffer swap, which waits for the rasteriser and the display's copy).
    double LastDrawMilliseconds() const { return _drawMs; }
    double LastPresentMilliseconds() const { return _presentMs; }

    Desktop::Window& window() { return *_window; }
    UiRenderer& renderer() { return *_renderer; }
    SceneRenderer& scene() { return *_scene; }

private:
    DesktopView() = default;

    std::unique_ptr<Desktop::Window> _window;
    std::unique_ptr<UiRenderer> _renderer;
    std::unique_ptr<SceneRenderer> _scene;
    double _drawMs = 0, _presentMs = 0;
    Engine::EventToken _beforeFrame = 0;
    Engine::EventToken _endOfFrame = 0;
};

}  // namespace Render
