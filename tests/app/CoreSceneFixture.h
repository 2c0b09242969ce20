#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/AssetsManager.h"
#include "app/CoreScene.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/scenes/GameScenes.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/QualitySettings.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/mobile/Haptics.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/mobile/ShareSheet.h"
#include "platform/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace SceneTest {

// The network service with the runtime the scene flow asks about under the test's control.
// Starts record their role and leave a runtime "running" in that role.
class TestNetworkManager : public Marvane::NetworkManager {
public:
    bool running = false;
    bool server = false;
    bool singlePlayer = false;
    int shutdowns = 0;
    std::vector<std::string> starts;

    bool IsRunning() const override { return running; }
    bool IsServer() const override { return server; }
    bool IsSinglePlayer() const override { return singlePlayer; }
    void Shutdown() override {
        if (running) ++shutdowns;
        running = false;
    }

protected:
    void StartRuntime(const char* role) override {
        starts.emplace_back(role);
        running = true;
        server = std::string(role) != "client";
        singlePlayer = std::string(role) == "single player";
    }
};

// The program's core scene, booted passively (no sign-in) with the scenes of the program
// registered, on a 1920 x 1080 screen. The network service is a TestNetworkManager.
class CoreSceneFixture : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(1920, 1080);
        Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1920, 1080));
        Engine::UI::EventSystem::Reset();
        I18n::LocalizationSystem::ResetForTests();
        Engine::AssetDelivery::ResetForTests();
        Engine::AudioListener::Reset();
        Engine::AudioMixer::Clear();
        Engine::QualitySettings::ResetForTests();
        Mobile::Haptics::ResetForTests();
        Mobile::ShareSheet::ResetForTests();
        Mobile::ScreenCapture::ResetForTests();
        Engine::Application::SetCommandLine(CommandLine());
        BeforeBoot();
        Marvane::CoreScene::Register(engine->Scenes(), [this](Engine::GameObject& object) -> Marvane::NetworkManager* {
            network = object.AddComponent<TestNetworkManager>();
            return network;
        });
        Marvane::GameScenes::Register(engine->Scenes());
        ASSERT_NE(engine->Scenes().LoadScene(Marvane::CoreScene::Name), nullptr);
        Frame();
        scenes = Marvane::ServiceLocator::Get<Marvane::SceneManager>();
        assets = Marvane::ServiceLocator::Get<Marvane::AssetsManager>();
    }

    void TearDown() override {
        engine.reset();  // the root disposes the registry
        Engine::AssetDelivery::ResetForTests();
        Mobile::ShareSheet::ResetForTests();
        Mobile::ScreenCapture::ResetForTests();
        Engine::QualitySettings::ResetForTests();
        I18n::LocalizationSystem::ResetForTests();
        Engine::UI::EventSystem::Reset();
        EngineFixture::TearDown();
    }

    // "-server" alone keeps the root passive (no sign-in) without the match-server mode.
    virtual std::vector<std::string> CommandLine() const { return {"marvane", "-server"}; }
    // Runs before the core scene is built: assets a test puts in place of the content.
    virtual void BeforeBoot() {}

    // Runs frames until `done` holds, at most `limit` frames; returns whether it held.
    template <typename Fn>
    bool FramesUntil(Fn done, int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Marvane::Model::AppModel* Root() const { return Marvane::Model::AppModel::InstanceIfAny(); }

    TestNetworkManager* network = nullptr;
    Marvane::SceneManager* scenes = nullptr;
    Marvane::AssetsManager* assets = nullptr;
};

}  // namespace SceneTest
