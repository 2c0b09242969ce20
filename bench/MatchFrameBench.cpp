// A match frame on a desktop: a training match (the in-app host with the bots that fill its 20
// seats) at 1280 x 720 in a window, on whatever OpenGL the display offers (under xvfb-run, Mesa's
// software renderer). The game runs in this process against a stand-in on a free port whose new
// accounts start past the tutorial: a guest signs in by mouse clicks, opens the training's wait
// screen through the screen stack (the lobby keeps its training button hidden), and the match is
// let run 20 s past its countdown so the bots are fighting; then 300 frames are timed.
//
// Prints the median and the 95th percentile of:
//  - the whole frame: the engine's frame (events, the match's updates and physics, both passes
//    built and submitted, the buffer swap, which waits for the rasteriser);
//  - the game's CPU time of building and submitting the frame: the 3D pass (walking the mesh
//    renderers into instances, handing them to OpenGL) plus the interface pass;
//  - where the whole frame goes: updates, drawing and the present;
// and the karts, the drawn instances and the draw calls of the two passes. Targets: whole frame
// <= 16 ms, build and submit <= 3 ms. Vsync is off (the game's quality setting).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/AppConfig.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/render/DesktopView.h"
#include "support/StandinFixture.h"

namespace {

using Marvane::Dialogs::DialogsTypes::DialogTypeId;
constexpr int kWidth = 1280, kHeight = 720;

DialogTypeId TopDialog() {
    auto* dialogs = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>() : nullptr;
    Marvane::Dialogs::IDialog* top = dialogs ? dialogs->GetLast() : nullptr;
    return top ? top->DialogType() : static_cast<DialogTypeId>(-1);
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
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

void Print(const char* what, const std::vector<double>& values) {
    std::printf("match  %-16s median %6.2f ms   p95 %6.2f ms\n", what, Percentile(values, 0.5), Percentile(values, 0.95));
}

void Measure(Engine::Engine& engine, Render::DesktopView& view) {
    std::vector<double> whole, cpu, scene, ui, updates, drawing, present;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(1.0f / 60.0f);
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        scene.push_back(view.scene().LastBuildMilliseconds() + view.scene().LastSubmitMilliseconds());
        ui.push_back(view.renderer().LastBuildMilliseconds() + view.renderer().LastSubmitMilliseconds());
        cpu.push_back(scene.back() + ui.back());
        drawing.push_back(view.LastDrawMilliseconds());
        present.push_back(view.LastPresentMilliseconds());
        updates.push_back(whole.back() - drawing.back() - present.back());
    }
    Print("whole frame", whole);
    Print("build + submit", cpu);
    Print("  3D pass", scene);
    Print("  interface", ui);
    Print("updates", updates);
    Print("drawing", drawing);
    Print("present", present);
    const auto karts = Engine::FindObjectsOfType<TarnwellKartPhysics::Kart>();
    std::printf("match  karts %zu, instances %d, draw calls %d (3D) + %d (interface), quads %d\n", karts.size(),
                view.scene().LastInstances(), view.scene().LastDrawCalls(), view.renderer().LastDrawCalls(),
                view.renderer().LastQuads());
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "MatchFrameBench: %s\n", why.c_str());
    return 1;
}

bool RoundRunning() {
    auto* gameplay = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>() : nullptr;
    auto* karts = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::KartManager>() : nullptr;
    return gameplay && karts && gameplay->RoundStarted() && !gameplay->IsRoundTimerRunning() && karts->MyKart();
}

}  // namespace

int main() {
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0')
        return Fail("no display: run it under xvfb-run");
    Engine::Debug::SetConsoleEnabled(false);
    const auto folder = std::filesystem::temp_directory_path() / ("marvane-match-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Engine::Application::SetPersistentDataPath(folder / "data");
    Engine::Application::SetTemporaryCachePath(folder / "cache");

    int code = 0;
    {
        MarvaneTest::StandinProcess::Options options;
        options.contentDir = MarvaneTest::ContentWithTutorialDone(folder);
        MarvaneTest::StandinProcess standin(options);
        if (!standin.Running()) return Fail("no stand-in: " + standin.Error());
        Marvane::AppConfig::SetCurrent(standin.Config());
        Http::CurlHttpClient http;
        Http::HttpClient::Override(&http);
        Engine::EngineOptions engineOptions;
        engineOptions.manualClock = true;
        Engine::Engine engine(engineOptions);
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
            world.Run(1.0);
            Engine::Random::InitState(81);
            if (auto* dialogs = Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>())
                dialogs->Open(DialogTypeId::MatchmakingWaitDialog,
                              std::make_shared<Marvane::MatchmakingWaitDialogState>(true, false));
            if (!world.RunUntil(RoundRunning, 120)) {
                code = Fail("the training match's round never started");
            } else {
                world.Run(20.0);
                Measure(engine, *view);
            }
        }
        engine.Shutdown();
        view.reset();
        Http::HttpClient::Override(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
