#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ProjectPaths.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "draw/DrawFixture.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/mobile/Haptics.h"
#include "platform/mobile/PngEncoder.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/StandinClientFixture.h"
#include "support/StandinFixture.h"

namespace DrawTest {

using Marvane::Dialogs::DialogsTypes::DialogTypeId;
namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;
// What TopDialog answers when no screen is open.
constexpr DialogTypeId kNoDialog = static_cast<DialogTypeId>(-1);

// The game in this process as a person starts it on a desktop: a 1280 x 720 window, the boot
// scene, and a stand-in on a free port behind the backend addresses. Frames run on the manual
// clock, each drawn and presented; the player uses the mouse and the keyboard through the
// window's event queue.
class DesktopGame : public MarvaneTest::StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        if (std::string reason = DrawTest::NoDisplayReason(); !reason.empty()) GTEST_SKIP() << reason;
        ASSERT_NO_FATAL_FAILURE(StartStandin({}, ContentDir()));
        Engine::UI::EventSystem::Reset();
        Engine::UI::Input::ResetForTests();
        I18n::LocalizationSystem::ResetForTests();
        Engine::AssetDelivery::ResetForTests();
        Engine::AudioListener::Reset();
        Engine::AudioMixer::Clear();
        Engine::QualitySettings::ResetForTests();
        Mobile::Haptics::ResetForTests();
        Engine::Application::SetCommandLine({"marvane"});
        Desktop::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        view = Render::DesktopView::Open(settings, error);
        ASSERT_NE(view, nullptr) << error;
        Marvane::ProgramScenes::Register(engine->Scenes());
        ASSERT_NE(engine->Scenes().LoadScene(Marvane::BootScene::Name), nullptr);
    }
    // What the stand-in serves; empty: the game's own content.
    virtual fs::path ContentDir() { return {}; }

    void TearDown() override {
        // As the program ends: the registry goes with the engine's scenes.
        if (view) engine->Shutdown();
        view.reset();
        Engine::UI::EventSystem::Reset();
        StandinClientFixture::TearDown();
    }

    // Frames of the manual clock until `done` holds (at most `seconds` of it); real time passes
    // a little each frame, for the stand-in's replies.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30.0) {
            if (done()) return true;
            Frame(1.0f / 30.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    DialogTypeId TopDialog() const {
        auto* dialogs = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>() : nullptr;
        if (!dialogs) return kNoDialog;
        Marvane::Dialogs::IDialog* top = dialogs->GetLast();
        return top ? top->DialogType() : kNoDialog;
    }
    bool WaitForDialog(DialogTypeId type, double seconds = 30) {
        return RunUntil([&] { return TopDialog() == type; }, seconds);
    }

    // The active object named `name` under the loaded scenes; none when there is none.
    static Engine::GameObject* FindActive(const std::string& name, const std::string& under = {}) {
        Engine::GameObject* found = nullptr;
        std::function<void(Engine::GameObject*, bool)> visit = [&](Engine::GameObject* go, bool inside) {
            if (found || !go->activeSelf()) return;
            inside = inside || under.empty() || go->name() == under;
            if (inside && go->name() == name) {
                found = go;
                return;
            }
            for (Engine::Transform* child : go->transform()->Children()) visit(child->gameObject(), inside);
        };
        for (Engine::Scene* scene : Engine::Engine::Current()->Scenes().LoadedScenes())
            for (Engine::GameObject* root : scene->GetRootGameObjects()) visit(root, false);
        return found;
    }
    // The object's rectangle in window pixels from the top-left: x0, y0, x1, y1.
    static std::array<int, 4> WindowRect(Engine::GameObject* go) {
        Engine::Vector3 corners[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
        return {static_cast<int>(corners[0].x), kHeight - static_cast<int>(corners[1].y), static_cast<int>(corners[2].x),
                kHeight - static_cast<int>(corners[0].y)};
    }
    // A press and release of the left button at the centre of the object, as a person clicks.
    void ClickOn(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        const auto r = WindowRect(go);
        const int x = (r[0] + r[2]) / 2, y = (r[1] + r[3]) / 2;
        Desktop::Window::PushMouseMotion(x, y, false);
        Desktop::Window::PushMouseButton(x, y, true);
        Frame(1.0f / 30.0f);
        Desktop::Window::PushMouseButton(x, y, false);
        Frame(1.0f / 30.0f);
    }

    // Taps away the tutorial message on the screen, if one shows.
    void DismissMessage() {
        if (Engine::GameObject* ok = FindActive("OkButton")) {
            ClickOn(ok);
            Run(1.0);
        }
    }

    // The frame against the kept picture of the screen: few pixels may differ (glyph edges,
    // texts that change from run to run such as the guest's name). MARVANE_WRITE_REFERENCES=1
    // keeps the frame as the new picture instead.
    void ExpectLooksLikeReference(const DrawTest::Picture& frame, const std::string& name) {
        const fs::path reference = fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "draw" / (name + ".png");
        const fs::path seen = fs::path(MARVANE_BINARY_DIR) / ("draw-" + name + ".png");
        const std::vector<std::uint8_t> png = Mobile::PngEncoder::EncodeRgb(frame.width, frame.height, frame.rgb);
        std::string error;
        Engine::WriteFileAtomically(seen, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
        if (const char* write = std::getenv("MARVANE_WRITE_REFERENCES"); write && std::string(write) == "1") {
            fs::create_directories(reference.parent_path());
            fs::copy_file(seen, reference, fs::copy_options::overwrite_existing);
            return;
        }
        DrawTest::Picture kept;
        ASSERT_TRUE(DrawTest::ReadPng(reference, kept)) << "no kept picture " << reference;
        EXPECT_LT(DrawTest::DifferingShare(frame, kept), 0.03) << "the frame is in " << seen;
    }

    // Inside the object's rectangle: how many pixels show its panel's colour, and how many are
    // bright text pixels.
    static int PanelPixels(const DrawTest::Picture& frame, Engine::GameObject* go, Engine::Color color) {
        const auto r = WindowRect(go);
        return frame.Count(r[0] + 16, kHeight - r[3] + 16, r[2] - 16, kHeight - r[1] - 16,
                           [&](Engine::Color c) { return DrawTest::Near(c, color, 3.0f / 255.0f); });
    }
    static int TextPixels(const DrawTest::Picture& frame, Engine::GameObject* go) {
        const auto r = WindowRect(go);
        return frame.Count(std::max(0, r[0]), std::max(0, kHeight - r[3]), std::min(kWidth, r[2]),
                           std::min(kHeight, kHeight - r[1]),
                           [](Engine::Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; });
    }
    static int Area(Engine::GameObject* go) {
        const auto r = WindowRect(go);
        return (r[2] - r[0]) * (r[3] - r[1]);
    }

    // Accepts the terms and plays as a guest, by mouse, until the lobby shows.
    void SignInAsGuest() {
        ASSERT_TRUE(WaitForDialog(DialogTypeId::TermsDialog));
        Run(1.0);
        ClickOn(FindActive("AcceptButton"));
        ASSERT_TRUE(WaitForDialog(DialogTypeId::AuthorizationDialog));
        Run(0.5);
        ClickOn(FindActive("GuestButton"));
        ASSERT_TRUE(WaitForDialog(DialogTypeId::LobbyDialog, 60));
        Run(1.0);
    }

    std::unique_ptr<Render::DesktopView> view;
};

// The same, for a guest whose account starts past the tutorial: its lessons hide no button.
class DesktopGameAfterTheTutorial : public DesktopGame {
protected:
    fs::path ContentDir() override {
        folder = MarvaneTest::FreshDataFolder();
        return MarvaneTest::ContentWithTutorialDone(folder);
    }
    void TearDown() override {
        DesktopGame::TearDown();
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

}  // namespace DrawTest
