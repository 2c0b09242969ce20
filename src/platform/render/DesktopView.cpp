/*
 * Ties a window, a scene renderer and an interface renderer to the engine's frame events. Open
 * starts the three in turn, then has the window pumped before each frame and the picture drawn at
 * its end, and gives screen capture a way to draw and read back a frame. Screen, capture and
 * screenshot all go through DrawFrame, so they share one choice of camera and one pass order. The
 * handlers hold a bare pointer to the view, so the destructor unhooks them before it drops the
 * parts.
 */
#include "platform/render/DesktopView.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/mobile/PngEncoder.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"

namespace Render {

std::unique_ptr<DesktopView> DesktopView::Open(const Desktop::WindowSettings& settings, std::string& error) {
    std::unique_ptr<DesktopView> view(new DesktopView());
    view->_window = Desktop::Window::Open(settings, error);
    // On this and the later early returns the half-built view is destroyed with both event tokens
    // still 0, so its destructor leaves the events and the frame source alone.
    if (!view->_window) return nullptr;
    view->_renderer = std::make_unique<UiRenderer>();
    if (!view->_renderer->Init(error)) return nullptr;
    view->_scene = std::make_unique<SceneRenderer>();
    if (!view->_scene->Init(error)) return nullptr;
    DesktopView* self = view.get();
    // Input hooks its frame turn on first use: made here, not from inside the first pump, where it
    // would miss that frame's keys.
    Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::None);
    // First, so what the window delivered counts in this frame: Input turns its queued keys into
    // this frame's presses in its own handler.
    view->_beforeFrame = Engine::Engine::BeforeFrame().SubscribeFirst([self] { self->_window->PumpEvents(); });
    view->_endOfFrame = Engine::Engine::EndOfFrame().Subscribe([self] { self->DrawAndPresent(); });
    Mobile::ScreenCapture::SetFrameSource([self](int width, int height, std::vector<std::uint8_t>& rgb) {
        self->DrawFrame(width, height);
        self->_renderer->ReadPixels(width, height, rgb);
    });
    return view;
}

DesktopView::~DesktopView() {
    if (_beforeFrame) Engine::Engine::BeforeFrame().Unsubscribe(_beforeFrame);
    if (_endOfFrame) Engine::Engine::EndOfFrame().Unsubscribe(_endOfFrame);
    if (_beforeFrame || _endOfFrame) Mobile::ScreenCapture::SetFrameSource(nullptr);
    // The renderers go first, while the window they draw into still exists.
    _scene.reset();
    _renderer.reset();
    _window.reset();
}

void DesktopView::DrawAndPresent() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    DrawFrame(_window->DrawableWidth(), _window->DrawableHeight());
    const auto drawn = Clock::now();
    _window->Present();
    _drawMs = std::chrono::duration<double, std::milli>(drawn - start).count();
    _presentMs = std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
}

void DesktopView::DrawFrame(int width, int height) {
    Engine::UI::Camera* camera = Engine::UI::Camera::main();
    if (camera && !camera->targetTexture.empty()) camera = nullptr;
    if (!camera)
        for (Engine::UI::Camera* other : Engine::FindObjectsOfType<Engine::UI::Camera>())
            if (other->enabled() && other->targetTexture.empty()) {
                camera = other;
                break;
            }
    if (camera) _scene->Draw(*camera, width, height);
    // With no camera the scene pass is skipped, and the last argument tells the interface pass
    // that nothing was drawn beneath it.
    _renderer->Draw(width, height, camera == nullptr);
}

bool DesktopView::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    const int width = _window->DrawableWidth(), height = _window->DrawableHeight();
    DrawFrame(width, height);
    std::vector<std::uint8_t> rgb;
    // Read back straight after drawing, with no Present between: a buffer swap may leave the back
    // buffer's contents undefined.
    _renderer->ReadPixels(width, height, rgb);
    const std::vector<std::uint8_t> png = Mobile::PngEncoder::EncodeRgb(width, height, rgb);
    if (png.empty()) {
        error = "the frame could not be encoded";
        return false;
    }
    return Engine::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace Render
