/*
 * Plays a match with three zones on a host peer and checks how the countdown, the objective panel,
 * the zone view and the direction arrow follow its objectives. StartMatch prepares the map,
 * settings and HUD before it starts the round, so the widgets exist when the objectives begin. The
 * tests then move time on with Simulate or Frame, and some raise the objectives controller's
 * events by hand to reach a state without driving a kart. The recurring 3.2 s wait steps just past
 * the 3 s before the first objective.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CoreSceneFixture.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "matchui/FeedbackController.h"
#include "matchui/MatchHud.h"
#include "matchui/ObjectiveArrow.h"
#include "matchui/ObjectiveCountdown.h"
#include "matchui/ObjectivePanel.h"
#include "matchui/ZoneInfoView.h"
#include "matchui/ZoneItemView.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/FakeNetworkRuntime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {

using Marvane::Objective;
using Marvane::Enumerators::ObjectiveType;

// The program's services, a gameplay scene of three zones with the HUD, and its round started
// on this (host) peer; the objectives start 3 s later.
class ObjectiveHudTest : public SceneTest::CoreSceneFixture {
protected:
    // Both timeframes are in seconds. The defaults leave an objective running long enough for a
    // test to examine it; short values let a test play through the whole sequence. The order of
    // the steps matters: markers before settings, settings before controllers, HUD before the
    // round.
    void StartMatch(int reach = 60, int stay = 30) {
        gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
        Engine::GameObject* map = MakeObject("Map");
        const char* names[] = {"City Square", "Harbor Gate", "Rail Yard"};
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* marker = MakeObject(names[i], map->transform());
            // The zones stand in a row on the ground at x = 0, 100 and 200.
            marker->transform()->SetPosition({100.0f * static_cast<float>(i), 0, 0});
            marker->AddComponent<TarnwellKartPhysics::MapMarker>()->kind = "zone";
        }
        settings = Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
        // The timeframes are written before the controllers are initialised and the round starts,
        // so that no objective runs with other values.
        settings->reachZoneTimeframe = reach;
        settings->stayInZoneTimeframe = stay;
        scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
        gameplay->InitializeControllers();
        hud = Marvane::MatchHud::Build();
        Frame();
        countdown = hud->GetComponentInChildren<Marvane::ObjectiveCountdown>();
        panel = hud->GetComponentInChildren<Marvane::ObjectivePanel>();
        zones = hud->GetComponentInChildren<Marvane::ZoneInfoView>();
        // The tests use these three pointers without checking them, so a HUD that lacks one of the
        // widgets is reported here.
        ASSERT_TRUE(countdown && panel && zones);
        gameplay->StartRound();
        // The controller is fetched after StartRound() because the round's start is what brings
        // the objectives into play.
        objectives = gameplay->ObjectivesController();
        ASSERT_NE(objectives, nullptr);
    }
    std::string Translate(const std::string& key) {
        return Marvane::ServiceLocator::Get<Marvane::LocalizationManager>()->GetTranslation(key);
    }
    // Compares red, green and blue to within 0.01 and ignores alpha, so a text that is partly
    // faded still matches its colour. 0.500 and 0.505 count as equal, 0.50 and 0.52 do not.
    static bool Near(Engine::Color a, Engine::Color b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    }

    // These pointers do not own what they point to and stay null until StartMatch() fills them.
    Marvane::GameplayManager* gameplay = nullptr;
    Marvane::ObjectiveZonesSettings* settings = nullptr;
    Engine::GameObject* hud = nullptr;
    Marvane::ObjectiveCountdown* countdown = nullptr;
    Marvane::ObjectivePanel* panel = nullptr;
    Marvane::ZoneInfoView* zones = nullptr;
    Marvane::ObjectivesController* objectives = nullptr;
};

TEST_F(ObjectiveHudTest, TheCountdownWarnsBelowFifteenSecondsOnAReachObjectiveNotYetReached) {
    StartMatch();
    EXPECT_EQ(objectives->ObjectiveCountdown(), countdown) << "registered at round start";
    // The scene's feedback hub with the two sets the warning plays.
    Engine::GameObject* hubObject = MakeObject("FeedbackController");
    // The hub stays inactive while its two effect sets are assigned, so that it becomes active
    // with both in place.
    hubObject->SetActive(false);
    auto* hub = hubObject->AddComponent<Marvane::FeedbackController>();
    hub->ZoneActivationFeedback = MakeObject("ZoneActivation", hubObject->transform())->AddComponent<Feedback::EffectSet>();
    hub->ObjectiveTimerFeedback = MakeObject("ObjectiveTimer", hubObject->transform())->AddComponent<Feedback::EffectSet>();
    hubObject->SetActive(true);
    // A hand-made objective, separate from the controller's own, lets each row choose type and
    // fulfilment freely.
    Objective objective;
    struct Case {
        const char* name;
        ObjectiveType type;
        bool fulfilled;
        float left;
        bool warns;
    };
    // The first row meets every condition for the warning, and each later row breaks one: the zone
    // is already reached, more than fifteen seconds are left, or the objective is to stay. The
    // last row uses 5 s so that the time left cannot be what keeps it quiet.
    const Case cases[] = {
        {"reach, outside, 14 s", ObjectiveType::ReachZone, false, 14, true},
        {"reach, reached, 14 s", ObjectiveType::ReachZone, true, 14, false},
        {"reach, outside, 16 s", ObjectiveType::ReachZone, false, 16, false},
        {"stay, outside, 5 s", ObjectiveType::StayInZone, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objective.type = c.type;
        objective.isFulfilled = c.fulfilled;
        // The same countdown serves all rows, so the second row also shows that the warning colour
        // of the first is taken back.
        countdown->StartCountdown(c.left);
        objectives->OnObjectiveStatusChanged.Raise(objective);
        Simulate(1.1);
        EXPECT_TRUE(Near(countdown->_countdownText->color, c.warns ? countdown->badClr : countdown->normalClr));
        EXPECT_EQ(countdown->IsTimeRunningOut(), c.warns);
        // Feedback may already have played in this row or an earlier one, so the count is taken
        // just before the event and only the difference is checked: one more play with a warning,
        // none without.
        const int plays = hub->ZoneActivationFeedback->PlayCount();
        objectives->OnObjectiveStatusChanged.Raise(objective);
        EXPECT_EQ(hub->ZoneActivationFeedback->PlayCount(), plays + (c.warns ? 1 : 0));
        // The two effect sets must have played equally often, which shows that they are started
        // together.
        EXPECT_EQ(hub->ObjectiveTimerFeedback->PlayCount(), hub->ZoneActivationFeedback->PlayCount());
    }
}

TEST_F(ObjectiveHudTest, TheObjectivesPauseFreezesTheCountdown) {
    StartMatch();
    Simulate(3.2);
    ASSERT_NE(objectives->CurrentObjective(), nullptr);
    // Of the 3.2 s, 3 s pass before the objective starts and 0.2 s count against its 60 s, which
    // leaves 59.8.
    EXPECT_NEAR(countdown->currentCountdown, 59.8f, 0.1f) << "restarted at the objective's duration";
    objectives->Pause();
    EXPECT_TRUE(countdown->IsPaused());
    const float left = countdown->currentCountdown;
    Simulate(2.0);
    EXPECT_FLOAT_EQ(countdown->currentCountdown, left);
    EXPECT_NEAR(objectives->GetRemainingDuration(), left, 0.1f) << "the objective's timer too";
    objectives->Resume();
    Simulate(1.0);
    // Measured from the value at the pause: if the 2 s of the pause had counted, the result would
    // be near left - 3.
    EXPECT_NEAR(countdown->currentCountdown, left - 1.0f, 0.1f);
}

TEST_F(ObjectiveHudTest, TheZoneCounterCountsTheReachObjectivesAndTheIconsFollowMaxCommonZones) {
    // Set before StartMatch() because the icons are created with the HUD. Five differs from the
    // three zones on the map, so the icon count must come from this setting.
    Marvane::ServiceLocator::Get<Core::Managers::GameConfigManager>()->MaxCommonZones = 5;
    StartMatch(2, 1);
    EXPECT_EQ(zones->Icons().size(), 5u);
    for (const auto& icon : zones->Icons()) EXPECT_TRUE(icon->IsEmpty());
    std::vector<std::string> counters;
    // Polls every 0.5 s, finer than the 2 s and 1 s timeframes, so no counter text is skipped. The
    // limit of 30 rounds, 15 s in all, ends the loop if the third text never appears.
    for (int i = 0; i < 30 && counters.size() < 3; ++i) {
        Simulate(0.5);
        const std::string shown = zones->zoneCounter->text;
        // Keeps a text only when it differs from the last one kept, so a "1" seen in several polls
        // is stored once. The empty() test must come before back(), which is not allowed on an
        // empty vector.
        if (!shown.empty() && (counters.empty() || counters.back() != shown)) counters.push_back(shown);
    }
    const std::string word = Translate("gameplay_ui_zone");
    // Comparing the whole list checks the order as well, and that the stay objectives in between
    // do not raise the number.
    EXPECT_EQ(counters, (std::vector<std::string>{word + " 1", word + " 2", word + " 3"}));

    objectives->OnObjectiveTimeRefreshed.Raise(12.7f);
    EXPECT_FLOAT_EQ(countdown->currentCountdown, 12.0f) << "the fraction dropped";
    // Gives the last short objectives time to run out, which ends the round.
    Simulate(5.0);
    EXPECT_FALSE(gameplay->RoundStarted()) << "the objectives ended the match";
    EXPECT_FALSE(zones->IsShown()) << "hidden when the objectives stop";
}

TEST_F(ObjectiveHudTest, ThePanelShowsTheObjectivePulsesItAndSaysWhenTheZoneIsReached) {
    StartMatch();
    Simulate(3.2);
    Objective* current = objectives->CurrentObjective();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(panel->background->enabled());
    EXPECT_EQ(panel->description->text, current->description);
    EXPECT_EQ(current->description.find("Unknown"), std::string::npos) << current->description;
    Engine::Transform* text = panel->description->transform();
    // After 0.4 s the text is caught in the middle of a swing; 3 s later the pulsing must be over
    // and the scale back at 1.
    Simulate(0.4);
    EXPECT_GT(text->localScale().x, 1.1f) << "pulsing";
    Simulate(3.0);
    EXPECT_NEAR(text->localScale().x, 1.0f, 0.01f) << "back after six swings";

    // The flag is set on the controller's own objective and the event raised by hand, which stands
    // in for a kart entering the zone.
    current->isFulfilled = true;
    objectives->OnObjectiveStatusChanged.Raise(*current);
    const std::string zoneName = Translate(current->zone->LocalizationKey);
    std::string reached = Translate("gameplay_ui_you_have_reached");
    // Swaps the three characters of the placeholder for the translated zone name. The template
    // must contain the placeholder: otherwise find returns npos and replace throws.
    reached.replace(reached.find("{0}"), 3, zoneName);
    EXPECT_EQ(panel->description->text, reached);
    EXPECT_TRUE(Near(panel->description->color, panel->_objectiveCompleteColor));
    EXPECT_EQ(panel->background->sprite, panel->_completedTexture);
}

TEST_F(ObjectiveHudTest, AClientRegainingFocusAsksTheHostForTheObjective) {
    StartMatch();
    // Created after StartMatch(), which needs the host role. From here on the peer acts as a
    // client, and what it sends is collected in Sent.
    MarvaneTest::FakeNetworkRuntime client(Marvane::PeerRole::Client);
    // Losing the focus must send nothing, so the single message counted below belongs to the focus
    // coming back.
    panel->OnApplicationFocus(false);
    EXPECT_TRUE(client.Sent.empty());
    panel->OnApplicationFocus(true);
    // The size is asserted first because the next line reads the first element.
    ASSERT_EQ(client.Sent.size(), 1u);
    EXPECT_NE(dynamic_cast<Marvane::ClientFocusRestored*>(client.Sent[0]), nullptr);
}

TEST_F(ObjectiveHudTest, TheArrowTurnsOnlyAboutTheVerticalTowardsTheZone) {
    StartMatch();
    Simulate(3.2);
    // Reuses a camera that already carries the tag, so that there is a single main camera for the
    // arrow to find.
    Engine::GameObject* camera = Engine::GameObject::FindGameObjectsWithTag("MainCamera").empty()
                                     ? MakeObject("Main Camera")
                                     : Engine::GameObject::FindGameObjectsWithTag("MainCamera").front();
    camera->SetTag("MainCamera");
    // Places the camera 30 above the ground and 80 behind the row of zones. Aiming from there
    // straight at the zone at x = 0 would take a pitch of about 20 degrees, so an arrow that
    // tilted would be noticed.
    camera->transform()->SetPosition({0, 30, -80});
    auto* arrow = MakeObject("ObjectiveArrow")->AddComponent<Marvane::ObjectiveArrow>();
    Frame();
    ASSERT_EQ(arrow->transform()->parent(), camera->transform());
    EXPECT_TRUE(arrow->IsTracking());
    ASSERT_NE(arrow->Target(), nullptr);
    EXPECT_EQ(arrow->Target(), objectives->CurrentObjective()->zone->transform());
    Frame();
    // The angle is local, that is, relative to the camera the arrow is attached to.
    EXPECT_NEAR(arrow->transform()->localEulerAngles().x, 0.0f, 0.01f) << "no pitch, though the zone lies below";
}

// The gameplay scene's main camera carries the match camera; the arrow rides on that camera.
TEST_F(ObjectiveHudTest, TheArrowRidesOnTheMatchCamera) {
    StartMatch();
    Simulate(3.2);
    Engine::GameObject* main = MakeObject("Main Camera");
    main->SetTag("MainCamera");
    // The tag and the camera component are in place before Build() receives the object, so the
    // match camera is set up on a complete main camera.
    main->AddComponent<Engine::UI::Camera>();
    TarnwellKartPhysics::KartCameraManager* cameras = TarnwellKartPhysics::KartCameraContent::Build(*main);
    ASSERT_NE(cameras, nullptr);
    Frame();
    ASSERT_NE(cameras->Camera(), nullptr);
    // The arrow is created after the match camera exists and gets one frame to attach itself to
    // it.
    auto* arrow = MakeObject("ObjectiveArrow")->AddComponent<Marvane::ObjectiveArrow>();
    Frame();
    // The parent must be the camera the manager reports, not merely some object with the right
    // tag.
    EXPECT_EQ(arrow->transform()->parent(), cameras->Camera()->transform());
    EXPECT_FALSE(logs->Contains("not available in this build"));
}

}  // namespace
