/*
 * Checks the match HUD on a client that has joined a host: binding to a kart, health bar, speed
 * text, pause button, control buttons, connection flag, rear-view toggle and health feedback.
 * StartMatch joins the client and builds the HUD, then waits for the spawn that binds it to the
 * own kart. From there a test calls the HUD directly, or changes the kart, the link or the
 * internet state and runs frames until the HUD has followed. The match-server test builds its HUD
 * on the host instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/ControlWidgets.h"
#include "karts/InputManager.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "karts/MatchControls.h"
#include "match/KartHealth.h"
#include "match/SpectatorModeController.h"
#include "match/WZStationsController.h"
#include "matchui/ClickDragBtn.h"
#include "matchui/DoubleClickBtn.h"
#include "matchui/FeedbackController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/HealthBar.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/camera/CameraRig.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DriftOption;
using TarnwellKartPhysics::HUDDialogContext;
using TarnwellKartPhysics::Kart;

// A client's own kart on a dedicated host, with the touch controls and the match HUD built on
// the client before the karts spawn, the HUD around the controls' brake and drift buttons; the
// own kart's spawn binds it.
class HUDDialogContextTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    }
    void TearDown() override {
        // The reachability is global and one test turns it off. Setting it back here covers a test
        // that stops half-way too.
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        MatchFixture::TearDown();
    }

    void StartMatch(bool withBrake = true) {
        host = &StartDedicatedHost({"p1"});
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        // Built before the wait for the spawn, because the spawn is what binds the HUD; it has to
        // be listening by then.
        hud = Build(withBrake);
        ASSERT_TRUE(RunUntilSpawned());
        // The client is chosen again after the frames have run, before its registry is read.
        Use(*client);
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
    }
    HUDDialogContext* Build(bool withBrake = true) {
        // The controls are built once, so a second HUD in the same test gets the same buttons as
        // the first.
        if (controls.root == nullptr) controls = TarnwellKartPhysics::MatchControls::Build();
        // Null on request, for the test of a HUD that lacks a required widget.
        brake = withBrake ? controls.joystickScheme->brakeBtn.Get() : nullptr;
        drift = controls.driftButton;
        return HUDDialogContext::Build(brake, drift);
    }
    // The match camera following the own kart.
    TarnwellKartPhysics::KartCameraManager* MakeCamera() {
        Engine::GameObject* cameraObject = MakeObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        auto* camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
        // Needs the own kart, so StartMatch has to come first.
        camera->Initialize(own, true);
        return camera;
    }
    static ::Model::StaticDatas::ControlsData Drift(DriftOption option) {
        ::Model::StaticDatas::ControlsData controls;
        controls.driftOption = option;
        return controls;
    }
    // The condition is never met, so Pump runs for the whole time given.
    void Run(double seconds) { Pump([] { return false; }, seconds); }
    // The spawn protection ends; damage lands from then on.
    bool WaitUnprotected() {
        // Gives false when ten seconds pass without the kart becoming vulnerable, so callers
        // assert the result before they deal damage.
        const bool done = Pump([&] { return client->gameplay.RoundStarted() && own->VehicleStatus.IsDefault(); }, 10.0);
        Use(*client);
        return done;
    }
    void Hurt(int amount) {
        Marvane::DamageParameters parameters(amount, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
        // Goes straight to the health component, so no weapon or second kart is needed.
        own->Health->TakeDamage(parameters);
    }

    TarnwellKartPhysics::MatchControls controls;
    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    HUDDialogContext* hud = nullptr;
    Marvane::DoubleClickBtn* brake = nullptr;
    TarnwellKartPhysics::DriftBtn* drift = nullptr;
};

TEST_F(HUDDialogContextTest, TheOwnKartsSpawnBindsAndShowsTheHudWithItsHealthAtOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_EQ(HUDDialogContext::Instance(), hud);
    // The test has not called Initialize; the binding comes from the spawn alone.
    EXPECT_EQ(hud->TargetKart(), own);
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    EXPECT_EQ(hud->_HealthBar->number->text, std::to_string(own->Health->CurrentValue()));
    EXPECT_FLOAT_EQ(hud->_HealthBar->bar->Value(),
                    static_cast<float>(own->Health->CurrentValue()) / static_cast<float>(own->Health->MaxValue()));
    EXPECT_EQ(HUDDialogContext::ScreenSleepTimeOut(), -1) << "the screen never sleeps in a match";
}

TEST_F(HUDDialogContextTest, OnTheMatchServerTheHudSwitchesTheInterfaceOffAndListensToNothing) {
    host = &StartDedicatedHost({"p1"});
    // Set before the HUD is built, since the HUD has to know while it is being built that it must
    // not listen.
    host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(*host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    Engine::GameObject* label = MakeObject("SomeLabel");
    // A text outside the HUD, so the loop below has at least one graphic to look at and shows that
    // the whole interface goes off, not just the HUD's own part.
    label->AddComponent<Engine::UI::Text>();
    // The listener counts are taken before Build. Finding them unchanged afterwards shows that the
    // HUD subscribed to neither event.
    const std::size_t countdown = host->gameplay.OnRoundStartCountdownFinished.Count();
    const std::size_t camera = host->gameplay.OnKartCameraFound.Count();
    hud = Build();
    EXPECT_EQ(host->gameplay.OnRoundStartCountdownFinished.Count(), countdown);
    EXPECT_EQ(host->gameplay.OnKartCameraFound.Count(), camera);
    // Inactive objects are included; otherwise the search would skip exactly those that were
    // switched off.
    for (auto* graphic : Engine::FindObjectsOfType<Engine::UI::Graphic>(true))
        EXPECT_FALSE(graphic->gameObject()->activeSelf()) << graphic->gameObject()->name();
    Engine::GameObject* kartObject = MakeObject("Kart");
    hud->Initialize(kartObject->AddComponent<Kart>());
    EXPECT_EQ(hud->TargetKart(), nullptr) << "Initialize does nothing";

    // A second HUD in the scene goes at once.
    HUDDialogContext* second = Build();
    EXPECT_EQ(logs->Count("UI Control extra instance destroyed!"), 1);
    // The second HUD logs at once and is gone after this frame, while the first stays the shared
    // instance.
    Frame();
    EXPECT_EQ(HUDDialogContext::Instance(), hud);
    EXPECT_EQ(Engine::FindObjectsOfType<HUDDialogContext>(true).size(), 1u);
    (void)second;
}

TEST_F(HUDDialogContextTest, TheDriftOptionChoosesTheBrakeAndDriftButtons) {
    StartMatch();
    if (HasFatalFailure()) return;
    const auto& settings = Model::StaticDatas::StaticDataLoader::Current()->HUDSettingsData();
    const Engine::UI::SpriteRef brakeLook = settings.brakeButtonSprite, driftLook = settings.driftButtonSprite;
    ASSERT_NE(brakeLook, nullptr);
    ASSERT_NE(driftLook, nullptr);
    // With equal sprites the table below could not tell which of the two had been chosen.
    ASSERT_NE(brakeLook, driftLook);
    // A marker sprite that belongs to no option. It is put back before each row, so an untouched
    // sprite can be told from one left by the row before.
    const Engine::UI::SpriteRef before = Engine::UI::MakeSprite("before");
    // No sprite: the sprite stays as it was.
    const struct {
        DriftOption option;
        bool brakeShown, driftShown;
        Engine::UI::SpriteRef sprite;
    } rows[] = {
        {DriftOption::SwipeDrifting, false, false, nullptr},
        {DriftOption::BrakesDrifting, true, false, brakeLook},
        {DriftOption::ClearOnBrakeDrifting, true, false, driftLook},
        {DriftOption::JoystickDrifting, false, false, nullptr},
        {DriftOption::ButtonDrifting, true, true, brakeLook},
    };
    // A row without a sprite must still show the marker afterwards. The last row leaves both
    // buttons visible, which the bad-value check further down builds on.
    for (const auto& row : rows) {
        hud->SetBrakeBtnSprite(before);
        hud->ApplyControls(Drift(row.option));
        const int option = static_cast<int>(row.option);
        EXPECT_EQ(brake->gameObject()->activeSelf(), row.brakeShown) << option;
        EXPECT_EQ(drift->gameObject()->activeSelf(), row.driftShown) << option;
        EXPECT_EQ(hud->BrakeBtnSprite(), row.sprite != nullptr ? row.sprite : before) << option;
    }
    EXPECT_EQ(logs->Count("Wrong drift option"), 0) << "the HUD asks only for the options with a sprite";
    // Asked directly, an option without a sprite gives none and says so.
    EXPECT_EQ(settings.GetBrakeBtnSprite(DriftOption::SwipeDrifting), nullptr);
    // The settings log the option's number, here 0 for SwipeDrifting. The count was still zero
    // before this direct call.
    EXPECT_EQ(logs->Count("Wrong drift option 0"), 1);

    // A bad stored value changes nothing and is named once.
    hud->ApplyControls(Drift(static_cast<DriftOption>(7)));
    // Applied twice on purpose: the same bad value must give one log line, not one for each call.
    hud->ApplyControls(Drift(static_cast<DriftOption>(7)));
    EXPECT_TRUE(brake->gameObject()->activeSelf());
    EXPECT_TRUE(drift->gameObject()->activeSelf());
    EXPECT_EQ(logs->Count("Wrong drift option 7"), 1);

    // Spectating: the spectator-hidden objects stay hidden through a controls change.
    hud->ApplyControls(Drift(DriftOption::ButtonDrifting));
    // The flag is raised before the HUD enters its spectator state, and stays up during the
    // control changes that follow.
    client->gameplay.SpectatorModeController()->IsSpectator = true;
    hud->EnableSpectatorState();
    EXPECT_FALSE(hud->pauseDialogBtn->gameObject()->activeSelf());
    hud->ApplyControls(Drift(DriftOption::SwipeDrifting));
    EXPECT_FALSE(brake->gameObject()->activeSelf());
    EXPECT_FALSE(drift->gameObject()->activeSelf());
    EXPECT_FALSE(hud->pauseDialogBtn->gameObject()->activeSelf());
    // This option normally shows both buttons, so finding the brake hidden proves that the
    // spectator rule is applied after the option's own choice.
    hud->ApplyControls(Drift(DriftOption::ButtonDrifting));
    EXPECT_FALSE(brake->gameObject()->activeSelf()) << "hidden again after the change";
    client->gameplay.SpectatorModeController()->IsSpectator = false;
}

TEST_F(HUDDialogContextTest, ThePauseButtonWaitsForTheRoundStartCountThenFollowsTheKartsLife) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(hud->StartCounterFinished()) << "the count has not run yet";
    bool changed = false;
    bool everInteractable = false;
    Pump([&] {
        // Leaves before the button is sampled, so the frame in which the count ends, and the
        // button may be enabled, is not held against it.
        if (hud->StartCounterFinished()) return true;
        if (!changed && client->gameplay.RoundStarted()) {
            // Raises the change event without changing the health, once, between the round's start
            // and the end of the count. A handler that looked only at whether the kart lives would
            // enable the button too early.
            own->Health->OnChanged.Raise(own);
            changed = true;
        }
        // Collects over all sampled frames, so a button that was enabled for a single frame is
        // still caught.
        everInteractable |= hud->pauseDialogBtn->interactable();
        return false;
    }, 10.0);
    ASSERT_TRUE(hud->StartCounterFinished());
    EXPECT_TRUE(changed);
    EXPECT_FALSE(everInteractable) << "not during the count, a health change included";
    EXPECT_TRUE(hud->pauseDialogBtn->interactable());
    ASSERT_TRUE(WaitUnprotected());
    // Far more than the kart's health, so one hit kills.
    Hurt(100000);
    EXPECT_FALSE(hud->pauseDialogBtn->interactable()) << "the shown kart is dead";
}

TEST_F(HUDDialogContextTest, TheSpeedTextRoundsHalvesToEvenAndShowsAReversingKartsSpeedAsPositive) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Speeds in km/h that the speed unit (velMag x 6) gives exactly.
    const struct {
        float velMag;
        const char* text;
    } cases[] = {{1.75f, "10 km/h"}, {2.25f, "14 km/h"}, {0.75f, "4 km/h"}, {0.25f, "2 km/h"}, {-1.75f, "10 km/h"}, {0, "0 km/h"}};
    for (const auto& c : cases) {
        own->velMag = c.velMag;
        // Called directly, with no frame in between in which the kart could change the speed just
        // set.
        hud->Update();
        EXPECT_EQ(hud->carSpeedText->text, c.text) << c.velMag;
    }
}

TEST_F(HUDDialogContextTest, TheHealthBarClampsItsValueAndAnimatesHitsButSetsBindsAtOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    Marvane::HealthBar* bar = hud->_HealthBar;
    // With a maximum of 100, the value 150 is cut to 100 and -5 to 0. The second argument of
    // UpdateHealthBar sets the bar at once; false lets it move there.
    bar->Setup(100);
    bar->UpdateHealthBar(150, true);
    EXPECT_EQ(bar->number->text, "100");
    EXPECT_FLOAT_EQ(bar->bar->Value(), 1);
    bar->UpdateHealthBar(-5, true);
    EXPECT_EQ(bar->number->text, "0");
    EXPECT_FLOAT_EQ(bar->bar->Value(), 0);
    bar->UpdateHealthBar(42.9f, true);
    EXPECT_EQ(bar->number->text, "42") << "truncated";

    // A hit on the shown kart moves the bar; a bind sets it at once.
    ASSERT_TRUE(WaitUnprotected());
    // Binding again replaces the hand-set values with the kart's real health, so the hit below
    // starts from a known bar.
    hud->Initialize(own);
    const float full = bar->bar->Value();
    Use(*client);
    Hurt(30);
    const float target = static_cast<float>(own->Health->CurrentValue()) / static_cast<float>(own->Health->MaxValue());
    ASSERT_LT(target, full);
    EXPECT_FLOAT_EQ(bar->bar->Value(), full) << "the animation starts from where the bar was";
    // The number jumps to the new health at once; only the bar takes time.
    EXPECT_EQ(bar->number->text, std::to_string(own->Health->CurrentValue()));
    // After 0.1 s the bar must be strictly between the old and the new value, and a further second
    // is enough for it to arrive.
    Frame(0.1f);
    EXPECT_LT(bar->bar->Value(), full);
    EXPECT_GT(bar->bar->Value(), target);
    Run(1.0);
    EXPECT_FLOAT_EQ(bar->bar->Value(), target);
    // Starts a new movement towards 100 so that the bind has something to stop.
    bar->UpdateHealthBar(100, false);
    hud->Initialize(own);
    EXPECT_FLOAT_EQ(bar->bar->Value(), target) << "the bind stopped the animation and set the bar at once";
}

TEST_F(HUDDialogContextTest, TheBadConnectionFlagShowsForAPoorPingEvenWithTheInternetReachable) {
    StartMatch();
    if (HasFatalFailure()) return;
    Marvane::MatchPlayerBehaviour* me = client->Registry().MyPlayer();
    ASSERT_NE(me, nullptr);
    // Lets the link run for a while, so that the connection is judged good on a working match.
    Run(1.0);
    ASSERT_FALSE(me->IsPoorConnection());
    Engine::GameObject* flag = hud->badConnectionImage->gameObject();
    EXPECT_FALSE(flag->activeSelf()) << "both good";
    // Each of the two causes is tried alone: here the ping stays good, further down the internet
    // stays reachable.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    Frame();
    EXPECT_TRUE(flag->activeSelf()) << "no internet";
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    Frame();
    EXPECT_FALSE(flag->activeSelf());
    // A round trip of 0.25 s, the internet reachable.
    network.SetConditions(Net::LinkConditions{0.125, 0, 0, 0});
    // The ping takes time to follow the new delay, so the test waits for the player's own verdict
    // and then gives the HUD one frame to show it.
    ASSERT_TRUE(Pump([&] { return me->IsPoorConnection(); }, 5.0));
    Frame();
    EXPECT_TRUE(flag->activeSelf()) << "a poor ping";
    network.SetConditions(Net::LinkConditions{});
    ASSERT_TRUE(Pump([&] { return !me->IsPoorConnection(); }, 5.0));
    Frame();
    EXPECT_FALSE(flag->activeSelf());
}

TEST_F(HUDDialogContextTest, ATapOnTheRearViewToggleIsLookBackAndADragOrbitsTheCamera) {
    StartMatch();
    if (HasFatalFailure()) return;
    TarnwellKartPhysics::KartCameraManager* camera = MakeCamera();
    auto* orbit = camera->GetComponentInChildren<Engine::OrbitalFollowStage>(true);
    ASSERT_NE(orbit, nullptr);
    std::vector<bool> changes;
    // The event is static and the handler writes to a local vector, so the subscription carries
    // this fixture as its owner and is removed at the end of the test.
    TarnwellKartPhysics::InputManager::OnLookBackChanged.Subscribe([&](bool on) { changes.push_back(on); }, this);
    Marvane::ClickDragBtn* toggle = hud->rearViewTog;
    Engine::UI::PointerEventData data;

    // A press and release with no movement between them is a tap and flips the toggle.
    toggle->OnPointerDown(data);
    toggle->OnPointerUp(data);
    EXPECT_TRUE(toggle->Toggle());
    EXPECT_TRUE(TarnwellKartPhysics::InputManager::lookBackButton);
    EXPECT_EQ(changes, std::vector<bool>{true});

    // A drag: the toggle stays, the camera turns by the movement, its end recentres.
    const float angle = orbit->orbitAngle;
    toggle->OnPointerDown(data);
    // The horizontal movements 12 and -4 add up to 8, which is the factor in the angle check
    // below.
    data.delta = {12, 5};
    toggle->OnDrag(data);
    data.delta = {-4, 0};
    toggle->OnDrag(data);
    toggle->OnPointerUp(data);
    // Lifting the finger is not enough to recentre the camera; the end of the drag, sent next, is
    // what starts it.
    EXPECT_FALSE(orbit->headingRecentering);
    toggle->OnEndDrag(data);
    EXPECT_TRUE(toggle->Toggle()) << "a drag's release does not toggle";
    EXPECT_FLOAT_EQ(orbit->orbitAngle, angle + 8 * camera->xAxisMultiplier);
    EXPECT_TRUE(orbit->headingRecentering);
    EXPECT_EQ(changes.size(), 1u);

    // Leaving a station with look-back on turns it off, once; with it off, nothing.
    Marvane::WZStationsController* stations = client->gameplay.WZStationsController();
    ASSERT_NE(stations, nullptr);
    stations->OnLeaveWZStation.Raise(3.0f);
    EXPECT_FALSE(toggle->Toggle());
    EXPECT_FALSE(TarnwellKartPhysics::InputManager::lookBackButton);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Look-back is off already, so leaving again must not report another change; the list stays at
    // two.
    stations->OnLeaveWZStation.Raise(3.0f);
    EXPECT_EQ(changes.size(), 2u);

    // A kart switch at a station turns it off as well.
    toggle->OnPointerUp(data);
    ASSERT_TRUE(TarnwellKartPhysics::InputManager::lookBackButton);
    client->karts.OnMyKartSwitched.Raise(own);
    EXPECT_FALSE(TarnwellKartPhysics::InputManager::lookBackButton);
    TarnwellKartPhysics::InputManager::OnLookBackChanged.UnsubscribeOwner(this);
}

TEST_F(HUDDialogContextTest, TheShownKartsDamageAndHealingPlayTheHealthFeedbackAndOtherKartsDoNot) {
    StartMatch();
    if (HasFatalFailure()) return;
    Engine::GameObject* go = MakeObject("Feedback");
    // Inactive until the sets are assigned, so the hub wakes with them in place. Only the sets
    // these amounts can reach are filled in.
    go->SetActive(false);
    auto* hub = go->AddComponent<Marvane::FeedbackController>();
    hub->_decreaseHPLowFeedback = MakeObject("Low")->AddComponent<Feedback::EffectSet>();
    hub->_decreaseHPMediumFeedback = MakeObject("Medium")->AddComponent<Feedback::EffectSet>();
    hub->_increaseHPFeedback = MakeObject("Heal")->AddComponent<Feedback::EffectSet>();
    go->SetActive(true);
    ASSERT_TRUE(WaitUnprotected());
    // A loss of 15 is in the medium band, so the medium set plays and the low one stays at zero.
    Hurt(15);
    EXPECT_EQ(hub->_decreaseHPMediumFeedback->PlayCount(), 1);
    EXPECT_EQ(hub->_decreaseHPLowFeedback->PlayCount(), 0);
    // Comes after the loss of 15, so there is room for all 5 points to count as healing.
    own->Health->Heal(5);
    EXPECT_EQ(hub->_increaseHPFeedback->PlayCount(), 1);
    // Watching another kart, the own kart's damage plays nothing.
    Kart* other = nullptr;
    // Empty references are skipped, and the last kart that is not the own one is taken.
    for (const auto& ref : client->karts.Karts())
        if (ref && ref.Get() != own) other = ref.Get();
    ASSERT_NE(other, nullptr);
    hud->Initialize(other);
    const int health = own->Health->CurrentValue();
    Hurt(15);
    // Makes sure that the second hit landed; otherwise the unchanged play count below would prove
    // nothing.
    ASSERT_LT(own->Health->CurrentValue(), health);
    EXPECT_EQ(hub->_decreaseHPMediumFeedback->PlayCount(), 1) << "not the shown kart";
}

TEST_F(HUDDialogContextTest, AHudWithoutARequiredWidgetNamesItOnceAndStaysInert) {
    // The match itself starts as usual; only the HUD is left without its brake button.
    StartMatch(false);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(hud->IsInert());
    EXPECT_EQ(logs->Count("has no brakeBtn"), 1);
    // An explicit bind must be ignored as well, not just the one from the spawn.
    hud->Initialize(own);
    EXPECT_EQ(hud->TargetKart(), nullptr);
    Run(0.5);
    // Half a second of frames later the message has still been logged once: an inert HUD does not
    // complain on each update.
    EXPECT_EQ(logs->Count("has no brakeBtn"), 1);
}

}  // namespace
}  // namespace MarvaneTest
