/*
 * Captures the screen as a PNG in the temporary cache folder and hands the file to the share
 * sheet. TakeAndShareScreenshot only starts the CaptureAndShare routine, which spreads the work
 * over frames, so the caller is never blocked by it.
 */
#include "app/ScreenshotMaker.h"

#include <string>

#include "app/Utilities.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Routine.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/mobile/ShareSheet.h"

namespace Marvane {

namespace {

Engine::Routine CaptureAndShare(std::function<void()> callback) {
    co_await Engine::NextFrame();
    co_await Engine::WaitForEndOfFrame();
    // The size is read after the waits, so it matches the frame that ReadPixels copies.
    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    Mobile::Texture2D picture(width, height);
    picture.ReadPixels(Engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    picture.Apply();
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    const auto path = Engine::Application::TemporaryCachePath() / ScreenshotMaker::FileName;
    std::string error;
    // An empty encoding is tested first, so nothing is written for it; error then stays empty and
    // the log uses the fallback text. Either failure ends the routine before the sheet opens, so
    // callback does not run.
    if (png.empty() ||
        !Engine::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error)) {
        Engine::Debug::LogError("Screenshot not saved: " + (error.empty() ? std::string("nothing was captured") : error));
        co_return;
    }
    Mobile::ShareSheet::ShareFile(path, [callback](Mobile::ShareResult, const std::string&) {
        if (callback) callback();
    });
}

}  // namespace

void ScreenshotMaker::TakeAndShareScreenshot(std::function<void()> callback) {
    // Hosted on the application root, which outlives the screen that asked.
    Utilities::StartCoroutine(CaptureAndShare(std::move(callback)));
}

}  // namespace Marvane
