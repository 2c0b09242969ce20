#include "platform/render/DesktopView.h"

#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/mobile/PngEncoder.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/ui/Input.h"

namespace Render {

std::unique_ptr<DesktopView> DesktopView::Open(const Desktop::WindowSettings& settings, std::string& error) {
    std::unique_ptr<DesktopView> view(new DesktopView());
    view->_window = Desktop::Window::Open(settings, error);
    if (!view->_window) return nullptr;
    view->_renderer = std::make_unique<UiRenderer>();
    if (!view->_renderer->Init(error)) return nullptr;
    DesktopView* self = view.get();
    // Input hooks its frame turn on first use: made here, not from inside the first pump, where it
    // would miss that frame's keys.
    Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::None);
    // First, so what the window delivered counts in this frame: Input turns its queued keys into
    // this frame's presses in its own handler.
    view->_beforeFrame = Engine::Engine::BeforeFrame().SubscribeFirst([self] { self->_window->PumpEvents(); });
    view->_endOfFrame = Engine::Engine::EndOfFrame().Subscribe([self] { self->DrawAndPresent(); });
    Mobile::ScreenCapture::SetFrameSource([self](int width, int height, std::vector<std::uint8_t>& rgb) {
        self->_renderer->Draw(width, height);
        self->_renderer->ReadPixels(width, height, rgb);
    });
    return view;
}

DesktopView::~DesktopView() {
    if (_beforeFrame) Engine::Engine::BeforeFrame().Unsubscribe(_beforeFrame);
    if (_endOfFrame) Engine::Engine::EndOfFrame().Unsubscribe(_endOfFrame);
    if (_beforeFrame || _endOfFrame) Mobile::ScreenCapture::SetFrameSource(nullptr);
    _renderer.reset();
    _window.reset();
}

void DesktopView::DrawAndPresent() {
    _renderer->Draw(_window->DrawableWidth(), _window->DrawableHeight());
    _window->Present();
}

bool DesktopView::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    const int width = _window->DrawableWidth(), height = _window->DrawableHeight();
    _renderer->Draw(width, height);
    std::vector<std::uint8_t> rgb;
    _renderer->ReadPixels(width, height, rgb);
    const std::vector<std::uint8_t> png = Mobile::PngEncoder::EncodeRgb(width, height, rgb);
    if (png.empty()) {
        error = "the frame could not be encoded";
        return false;
    }
    return Engine::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace Render
