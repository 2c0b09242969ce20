// The interface pass on a desktop: a lobby frame and a shop frame (the busiest screen) at
// 1280 x 720 in a window, on whatever OpenGL the display offers (under xvfb-run, Mesa's software
// renderer). The game runs in this process against a stand-in on a free port: a new guest accepts
// the terms and signs in with mouse clicks through the window's queue, as a person does; then 300
// frames of each screen are timed. The lobby is measured as a new guest first sees it, under the
// first lesson's message.
//
// Prints, per screen, the median and the 95th percentile of:
//  - the whole frame: the engine's frame (events, updates, the interface built and submitted,
//    the buffer swap, which waits for the rasteriser);
//  - the CPU time of building the quads and submitting them to OpenGL;
//  - where the rest of the whole frame goes: the game's updates (the frame but its drawing and
//    present), the drawing (both passes on the CPU, which includes the driver's own work), and
//    the present (the buffer swap: the software rasteriser finishing and the copy to the display);
// and the quads and draw calls of the frame. Targets: whole frame <= 8 ms, build and submit <= 2 ms.
// Vsync is off (the game's quality setting): the swap does not wait for a display refresh.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "app/AppConfig.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/render/DesktopView.h"
#include "support/StandinFixture.h"

namespace {

using Marvane::Dialogs::DialogsTypes::DialogTypeId;
constexpr int kWidth = 1280, kHeight = 720;
// What TopDialog answers when no screen is open.
constexpr DialogTypeId kNoDialog = static_cast<DialogTypeId>(-1);

DialogTypeId TopDialog() {
    auto* dialogs = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>() : nullptr;
    Marvane::Dialogs::IDialog* top = dialogs ? dialogs->GetLast() : nullptr;
    return top ? top->DialogType() : kNoDialog;
}

Engine::GameObject* FindActive(const std::string& name) {
    Engine::GameObject* found = nullptr;
    std::function<void(Engine::GameObject*)> visit = [&](Engine::GameObject* go) {
        if (found || !go->activeSelf()) return;
        if (go->name() == name) {
            found = go;
            return;
        }
        for (Engine::Transform* child : go->transform()->Children()) visit(child->gameObject());
    };
    for (Engine::Scene* scene : Engine::Engine::Current()->Scenes().LoadedScenes())
        for (Engine::GameObject* root : scene->GetRootGameObjects()) visit(root);
    return found;
}

struct World {
    Engine::Engine& engine;

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30.0) {
            if (done()) return true;
            engine.RunFrame(1.0f / 30.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Run(double seconds) { RunUntil([] { return false; }, seconds); }
    bool Click(const std::string& name) {
        Engine::GameObject* go = FindActive(name);
        if (!go) return false;
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
        const int x = static_cast<int>((c[0].x + c[2].x) / 2), y = kHeight - static_cast<int>((c[0].y + c[2].y) / 2);
        Desktop::Window::PushMouseButton(x, y, true);
        engine.RunFrame(1.0f / 30.0f);
        Desktop::Window::PushMouseButton(x, y, false);
        engine.RunFrame(1.0f / 30.0f);
        return true;
    }
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void Measure(const char* screen, Engine::Engine& engine, Render::DesktopView& view) {
    std::vector<double> whole, cpu, updates, drawing, present;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(1.0f / 60.0f);
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(view.renderer().LastBuildMilliseconds() + view.renderer().LastSubmitMilliseconds());
        drawing.push_back(view.LastDrawMilliseconds());
        present.push_back(view.LastPresentMilliseconds());
        updates.push_back(whole.back() - drawing.back() - present.back());
    }
    std::printf("%-6s whole frame      median %6.2f ms   p95 %6.2f ms\n", screen, Percentile(whole, 0.5), Percentile(whole, 0.95));
    std::printf("%-6s build + submit   median %6.2f ms   p95 %6.2f ms\n", screen, Percentile(cpu, 0.5), Percentile(cpu, 0.95));
    std::printf("%-6s updates          median %6.2f ms   p95 %6.2f ms\n", screen, Percentile(updates, 0.5), Percentile(updates, 0.95));
    std::printf("%-6s drawing          median %6.2f ms   p95 %6.2f ms\n", screen, Percentile(drawing, 0.5), Percentile(drawing, 0.95));
    std::printf("%-6s present          median %6.2f ms   p95 %6.2f ms\n", screen, Percentile(present, 0.5), Percentile(present, 0.95));
    std::printf("%-6s quads %d, draw calls %d\n", screen, view.renderer().LastQuads(), view.renderer().LastDrawCalls());
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "InterfaceFrameBench: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0')
        return Fail("no display: run it under xvfb-run");
    Engine::Debug::SetConsoleEnabled(false);
    const auto folder = std::filesystem::temp_directory_path() / ("marvane-interface-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Engine::Application::SetPersistentDataPath(folder);
    Engine::Application::SetTemporaryCachePath(folder / "cache");

    int code = 0;
    {
        MarvaneTest::StandinProcess standin;
        if (!standin.Running()) return Fail("no stand-in: " + standin.Error());
        Marvane::AppConfig::SetCurrent(standin.Config());
        Http::CurlHttpClient http;
        Http::HttpClient::Override(&http);
        Engine::EngineOptions options;
        options.manualClock = true;
        Engine::Engine engine(options);
        engine.Scenes().asyncLoadFrames = 1;
        Engine::Application::SetCommandLine({"marvane"});
        Desktop::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        auto view = Render::DesktopView::Open(settings, error);
        if (!view) return Fail("no window: " + error);
        Marvane::ProgramScenes::Register(engine.Scenes());
        engine.Scenes().LoadScene(Marvane::BootScene::Name);
        World world{engine};

        if (!world.RunUntil([] { return TopDialog() == DialogTypeId::TermsDialog; }, 30)) code = Fail("no terms");
        world.Run(1.0);
        if (!code && (!world.Click("AcceptButton") ||
                      !world.RunUntil([] { return TopDialog() == DialogTypeId::AuthorizationDialog; }, 30)))
            code = Fail("no sign-in screen");
        world.Run(0.5);
        if (!code && (!world.Click("GuestButton") ||
                      !world.RunUntil([] { return TopDialog() == DialogTypeId::LobbyDialog; }, 60)))
            code = Fail("no lobby");
        if (!code) {
            world.Run(2.0);
            Measure("lobby", engine, *view);
            // The new guest's first lesson holds the lobby's buttons but the profile's, so the shop
            // is opened through the screen stack, as its button would.
            if (auto* dialogs = Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>())
                dialogs->Open(DialogTypeId::ShopDialog);
            if (!world.RunUntil([] { return TopDialog() == DialogTypeId::ShopDialog; }, 30)) {
                code = Fail("no shop");
            } else {
                world.Run(2.0);
                Measure("shop", engine, *view);
            }
        }
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        engine.Shutdown();
        view.reset();
        Http::HttpClient::Override(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
