/*
 * Checks the two debug switches of the disconnect watchdog: one puts an overlay of lamps on the
 * screen, the other writes the watchdog's readings to the log. The watchdog under test answers its
 * readings from plain fields and has empty popup, lobby and shutdown actions, so a test sets a
 * field and then looks at the lamps or the log. A switch is set first and StartTracking called
 * after it. The lamps are read after a frame, the log after a direct Tick.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/DebugSettings.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "matchui/DisconnectManagerDebugView.h"
#include "netsession/DisconnectManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::DisconnectManagerDebugView;
using Marvane::SceneType;

// The watchdog with its debug switches and its two outside readings under the test's hand.
class SwitchedWatchdog : public Marvane::DisconnectManager {
public:
    // Settings() returns this object's address, so a switch written by a test is what the base
    // class reads next, with no copy to refresh.
    Marvane::DebugSettings settings;
    bool internet = true;
    bool runtimeRunning = true;
    bool HasInternet() const override { return internet; }
    bool IsRuntimeRunning() const override { return runtimeRunning; }

protected:
    const Marvane::DebugSettings* Settings() const override { return &settings; }
    bool LoadedGameplay() const override { return false; }
    int MatchSettingsStartLimit() const override { return 40; }
    void OpenDisconnectPopup(float) override {}
    void FinishMatch() override {}
    void ShutdownRuntime() override {}
    void ReleaseMatchLock() override {}
    void OpenLobby(bool) override {}
    bool LobbyIsOnTop() const override { return false; }
    void ShowRestartPopup() override {}
    void RefreshUserData() override {}
};

// The watchdog over a real scene service, with the overlay's template registered as the client's
// core scene registers it.
class DisconnectDebugView : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DisconnectManagerDebugView::RegisterTemplate();
        auto* registry = Marvane::ServiceLocator::Instance();
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        // The registry takes ownership on the next line, under the base type. This raw pointer is
        // for the tests and is good until TearDown disposes the registry.
        watchdog = new SwitchedWatchdog();
        registry->AddOwned(std::unique_ptr<Marvane::DisconnectManager>(watchdog));
        registry->InitServices();
        // The lobby loaded, the client heading for its match.
        scenes->SetCurrentScene(SceneType::Main);
        // Main is reported as loaded, while Gameplay below becomes the current scene without such
        // a report. That half-way state is what the overlay later prints as "Gameplay/Main".
        scenes->OnSceneLoadedInternal("MainScene");
        scenes->SetCurrentScene(SceneType::Gameplay);
    }
    void TearDown() override {
        // The overlay sits in the persistent scene, so it is removed by hand, and at once, before
        // the services and the engine fixture go down.
        if (DisconnectManagerDebugView* view = DisconnectManagerDebugView::Instance())
            Engine::Object::DestroyImmediate(view->gameObject());
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    bool Lit(DisconnectManagerDebugView::Lamp lamp) const {
        // Without an overlay this gives false for each lamp, so an "unlit" check means something
        // only after the test has made sure that the overlay exists.
        DisconnectManagerDebugView* view = DisconnectManagerDebugView::Instance();
        return view != nullptr && view->lamps[lamp]->color == view->activeColor;
    }

    Marvane::SceneManager* scenes = nullptr;
    SwitchedWatchdog* watchdog = nullptr;
};

TEST_F(DisconnectDebugView, TrackingWithTheSwitchShowsOneOverlayThatFollowsTheWatchdogsReadings) {
    watchdog->StartTracking();
    EXPECT_EQ(DisconnectManagerDebugView::Instance(), nullptr) << "the switch is off by default";

    watchdog->settings.ShowDisconnectDebugUI = true;
    watchdog->StartTracking();
    DisconnectManagerDebugView* view = DisconnectManagerDebugView::Instance();
    ASSERT_NE(view, nullptr);
    Frame();
    EXPECT_TRUE(Lit(DisconnectManagerDebugView::Internet));
    EXPECT_TRUE(Lit(DisconnectManagerDebugView::Runtime));
    EXPECT_FALSE(Lit(DisconnectManagerDebugView::SceneLoading));
    EXPECT_TRUE(Lit(DisconnectManagerDebugView::PlayerActive));
    EXPECT_TRUE(Lit(DisconnectManagerDebugView::ActivationAllowed));
    EXPECT_EQ(view->scenesText->text, "Gameplay/Main");

    // Two readings change but three lamps go out: the activation lamp is derived from the readings
    // and has no field of its own here.
    watchdog->internet = false;
    watchdog->runtimeRunning = false;
    Frame();
    EXPECT_FALSE(Lit(DisconnectManagerDebugView::Internet));
    EXPECT_FALSE(Lit(DisconnectManagerDebugView::Runtime));
    EXPECT_FALSE(Lit(DisconnectManagerDebugView::ActivationAllowed)) << "no internet, no activation";

    // Tracking again keeps the one overlay, which outlives a scene load.
    watchdog->StartTracking();
    EXPECT_TRUE(logs->Contains("DisconnectManagerDebugView instance already created!"));
    EXPECT_EQ(DisconnectManagerDebugView::Instance(), view);
    // The count includes inactive objects, so a hidden duplicate would be found as well.
    EXPECT_EQ(Engine::FindObjectsOfType<DisconnectManagerDebugView>(true).size(), 1u);
    EXPECT_EQ(view->gameObject()->scene(), engine->Scenes().PersistentScene());
}

TEST_F(DisconnectDebugView, TheDebugLogsNameTheReadingsEachFrameWhileTheGameplaySceneCannotActivate) {
    watchdog->settings.ShowDisconnectDebugLogs = true;
    watchdog->StartTracking();
    // With internet and runtime both good, activation is allowed and the tick stays silent. The
    // same tick logs once the internet is gone.
    watchdog->Tick(0.1f, 0.1f);
    EXPECT_FALSE(logs->Contains("internet = ")) << "activation allowed: nothing to say";
    watchdog->internet = false;
    watchdog->Tick(0.1f, 0.1f);
    EXPECT_TRUE(logs->Contains("runtime running = True, internet = False, disconnect started = False"));

    watchdog->settings.ShowDisconnectDebugLogs = false;
    watchdog->StartTracking();
    // Cleared after StartTracking, so what the log holds comes from the one tick below. The
    // internet is still off, which leaves the switch as the reason for the silence.
    logs->Clear();
    watchdog->Tick(0.1f, 0.1f);
    EXPECT_FALSE(logs->Contains("internet = "));
}

}  // namespace
