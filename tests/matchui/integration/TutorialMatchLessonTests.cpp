/*
 * Plays the match tutorial on a real fixture by driving the kart, pressing buttons and dismissing
 * messages, and checks the lesson's step index, texts, movement locks and backend requests on the
 * way. The fixture's helpers must run in lesson order, because each starts from the step index and
 * open message that the one before left behind. Helpers assert what they need to go on, and store
 * some observations in fields for the calling test to judge. The first test checks the whole route
 * in detail; the later ones skip, die, replay, or start from an edited scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "combat/ItemGiver.h"
#include "combat/LootboxGiver.h"
#include "karts/Kart.h"
#include "karts/KartAIControllerTutorial.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "matchui/SpeedIndicator.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/WZStationItem.h"
#include "matchui/tutorial/HintArrow.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialLootboxSpawner.h"
#include "platform/engine/Find.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialObjects.h"
#include "matchui/tutorial/TutorialSectionGameplay.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "support/TutorialLessonFixture.h"

namespace TutorialTest {
namespace {

using Marvane::ControlType;
using Marvane::TutorialSectionGameplay;
using Marvane::Dialogs::DialogTypeId;
using SectionType = Marvane::TutorialSectionType;
using State = Marvane::TutorialStageState;
using TarnwellKartPhysics::Kart;
using nlohmann::json;

// The parameter is unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The new guest plays the match lesson by hand, one helper per stretch of it.
class TutorialMatchLessonTest : public MarvaneTest::TutorialLessonFixture {
protected:
    // Null while there is no section or the section has no build. A revive replaces the build, so
    // ask again after one instead of keeping the pointer.
    const TutorialSectionGameplay::Build* Build() const { return Section() ? Section()->CurrentBuild() : nullptr; }
    std::string Text(const char* key) const {
        return Marvane::ServiceLocator::Get<Marvane::LocalizationManager>()->GetTranslation(key);
    }
    // False for a frozen kart and also when there is no kart, so a false result alone does not
    // prove a freeze.
    bool CanMove() const { return MyKart() != nullptr && MyKart()->VehicleStatus.CanMove; }
    Model::User& Player() const { return *data->CurrentUser(); }

    // From the lesson's start to the weapon step: the first message, the match, the control choice.
    void ReachWeaponStep(bool firstMessageDismissed = false) {
        // A test that has already dismissed the first message passes true; otherwise this would
        // take the next message for the first one and dismiss the wrong text.
        if (!firstMessageDismissed) {
            ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 20)) << "the first message";
            ASSERT_TRUE(Dismiss());
        }
        // Both conditions are needed: the message alone could be seen before the own kart has
        // spawned, and the later helpers drive that kart.
        ASSERT_TRUE(RunUntil([&] { return Message() != nullptr && MyKart() != nullptr; }, 10)) << "the control step";
        ASSERT_EQ(MessageText(), "Choose the control type!");
        ASSERT_TRUE(Dismiss());
        ASSERT_TRUE(ChooseControl(ControlType::Swipes));
        ASSERT_TRUE(RunUntil([&] { return StepIndex() >= 1; }, 2));
    }
    // Expects step index 1 and ends at 2 or above. The pickup's position is copied before the
    // drive, so the target lambda does not touch the giver while the kart collects it.
    void TakeWeapon() {
        ASSERT_NE(Build(), nullptr);
        Marvane::ItemGiver* giver = Build()->weaponGiver.Get();
        ASSERT_NE(giver, nullptr);
        const Engine::Vector3 at = giver->transform()->position();
        ASSERT_TRUE(DriveTo([&] { return at; }, [&] { return StepIndex() >= 2; }, 20)) << "the weapon pickup";
    }
    // The shooting step's message, then a shot once the kart faces the opponent.
    void ShootBot() {
        ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 5));
        ASSERT_EQ(MessageText(), Text("tutorial_text_message_5"));
        Kart* bot = Build()->bot.Get();
        ASSERT_NE(bot, nullptr);
        ASSERT_TRUE(Dismiss());
        // The drive stops on the angle, not on arrival. With fabs both sides count: -4.2 gives 4.2
        // and ends the drive, while -7 gives 7 and keeps it going.
        ASSERT_TRUE(DriveTo([&] { return bot->transform()->position(); },
                            [&] { return std::fabs(AngleTo(bot->transform()->position())) < 5; }, 10));
        ASSERT_TRUE(PressWeaponButton());
    }
    // A miss is followed by more shots at the fleeing opponent, as a player would.
    void WaitForBotDown() {
        // Held as a Ref, since the opponent can be gone between frames; Get() then gives null and
        // the aiming part is skipped.
        Engine::Ref<Kart> bot = Build()->bot;
        // Each round waits 1.5 s for the last shot to tell, aims for up to 5 s and shoots again.
        // Ten rounds therefore take at most about 65 s of lesson time before the final assertion
        // fails.
        for (int attempt = 0; attempt < 10 && StepIndex() < 4; ++attempt) {
            if (RunUntil([&] { return StepIndex() >= 4; }, 1.5)) break;
            if (Kart* target = bot.Get()) {
                // The last known position is the fallback target, for the case that the opponent
                // vanishes while the drive is still asking where to go.
                const Engine::Vector3 at = target->transform()->position();
                // The result is ignored on purpose of the loop: a drive that runs out of time
                // still leads to a shot, and the next round aims anew.
                DriveTo([&] { return bot.Get() ? bot->transform()->position() : at; },
                        [&] { return StepIndex() >= 4 || !bot.Get() || std::fabs(AngleTo(bot->transform()->position())) < 5; }, 5);
            }
            // Asked again because the step can complete during the drive, and a shot after that
            // would go off in the following step.
            if (StepIndex() < 4) PressWeaponButton();
        }
        ASSERT_GE(StepIndex(), 4) << "the opponent is down";
    }
    // The station: the way in, the enter button, the Nitro item and the back button.
    void VisitStation() {
        // The station message must already be open here, since nothing waits for it. The helper
        // starts at step index 4 and ends at 6.
        ASSERT_TRUE(Dismiss());  // "drive into the station"
        Marvane::WZStation* station = Build()->station.Get();
        ASSERT_NE(station, nullptr);
        const Engine::Vector3 entrance = station->entranceZone->transform()->position();
        ASSERT_TRUE(DriveTo([&] { return entrance; }, [&] { return Message() != nullptr; }, 20)) << "the station";
        ASSERT_TRUE(Dismiss());
        // Looked up after the message is dismissed, so that the station's dialog is the last one.
        // The cast gives null for another dialog type, which the next assertion catches.
        stationDialog = dynamic_cast<Marvane::WZStationDialogContext*>(dialogs->GetLast());
        ASSERT_NE(stationDialog, nullptr);
        ASSERT_TRUE(Lifted(stationDialog->EnterBtn()->gameObject())) << "the enter button (4)";
        // Read before the purchase, so the test compares the slots as the station first offered
        // them.
        slotsAtOpening = station->SlotItemIds();
        stationDialog->EnterBtn()->Press();
        ASSERT_TRUE(RunUntil([&] { return StepIndex() >= 5; }, 3));
        ASSERT_TRUE(Dismiss());
        Marvane::WZStationItem* nitro = nullptr;
        for (auto* item : stationDialog->BoosterItems())
            if (item->Type == Marvane::PowerupType::Nitro) nitro = item;
        ASSERT_NE(nitro, nullptr);
        // The highlight is sampled three times: on the item before the tap, then on the back
        // button and again on the item after the next message is dismissed. Together these show
        // that it moved on.
        nitroLifted = Lifted(nitro->SelfObject());
        Engine::UI::PointerEventData tap;
        nitro->BuyToggle()->OnPointerClick(tap);
        // One frame passes between the tap and the dismissal, so the lesson can react to the
        // purchase before the message is expected.
        Step();
        ASSERT_TRUE(Dismiss());
        backLifted = Lifted(stationDialog->_backButton->gameObject());
        nitroLiftedAfter = Lifted(nitro->SelfObject());
        stationDialog->_backButton->Press();
        ASSERT_TRUE(RunUntil([&] { return StepIndex() >= 6; }, 3)) << "1 s after leaving";
    }
    // The movement lock is read on both sides of the dismissal, with no frame run between, so
    // freeAfterNitro shows that the dismissal itself releases the kart.
    void UseNitro() {
        ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 3));
        ASSERT_EQ(MessageText(), Text("tutorial_text_message_9"));
        frozenAtNitro = !CanMove();
        ASSERT_TRUE(Dismiss());
        freeAfterNitro = CanMove();
        ASSERT_TRUE(PressBoosterButton());
        ASSERT_TRUE(RunUntil([&] { return StepIndex() >= 7; }, 3));
    }
    void ReachZone() {
        // The zone is known through the arrow target of the step at index 7, so the build needs at
        // least eight steps. A lesson cut short at the station has five and cannot use this
        // helper.
        const Engine::Transform* zone = Build()->steps[7]->arrowTarget.Get();
        ASSERT_NE(zone, nullptr);
        const Engine::Vector3 at = zone->position();
        ASSERT_TRUE(DriveTo([&] { return at; }, [&] { return StepIndex() >= 8; }, 20)) << "the zone";
    }
    // Leaves the closing message open at its end, so the caller can check its text and decide when
    // to dismiss it, which is what ends the match.
    void TakeLootbox() {
        ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 3));
        ASSERT_EQ(MessageText(), Text("tutorial_text_message_15"));
        frozenAtLootbox = !CanMove();
        ASSERT_TRUE(Dismiss());
        freeAfterLootbox = CanMove();
        Marvane::LootboxGiver* box = Objects()->tutorialLootboxSpawner->Lootbox();
        ASSERT_NE(box, nullptr);
        const Engine::Vector3 at = box->transform()->position();
        ASSERT_TRUE(DriveTo([&] { return at; }, [&] { return Message() != nullptr; }, 20)) << "the loot box";
    }
    // The whole lesson after the weapon step, for the variants that play it through.
    void PlayFromWeaponStep() {
        // A failed ASSERT inside a helper returns from that helper alone. The wrapper passes the
        // stop on, so later helpers do not run from a state that was never reached.
        ASSERT_NO_FATAL_FAILURE(TakeWeapon());
        ASSERT_NO_FATAL_FAILURE(ShootBot());
        ASSERT_NO_FATAL_FAILURE(WaitForBotDown());
        ASSERT_NO_FATAL_FAILURE(VisitStation());
        ASSERT_NO_FATAL_FAILURE(UseNitro());
        ASSERT_NO_FATAL_FAILURE(ReachZone());
        ASSERT_NO_FATAL_FAILURE(TakeLootbox());
    }
    // Parsing runs with exceptions off: a malformed body yields a discarded value, on which
    // contains() is false, so callers check for their keys before they index.
    json Post(const std::string& path, const json& body) const {
        Http::HttpResponse response = standin->Post(path, body.dump(), {{"X-EntityToken", account.entityToken}});
        return json::parse(response.body, nullptr, false);
    }
    int Served(const std::string& line) const {
        const std::string log = standin->Log();
        int count = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) ++count;
        return count;
    }

    Marvane::WZStationDialogContext* stationDialog = nullptr;
    std::vector<int> slotsAtOpening;
    // The starting values are the opposite of what the first test expects, so an observation that
    // was never made cannot pass as a good one.
    bool nitroLifted = false, nitroLiftedAfter = true, backLifted = false;
    bool frozenAtNitro = false, freeAfterNitro = false, frozenAtLootbox = false, freeAfterLootbox = false;
};

TEST_F(TutorialMatchLessonTest, ANewGuestPlaysTheMatchLessonToItsRewardAndTheMainScene) {
    // What the player sees every frame: the objective panel's texts and when each gate opened.
    std::vector<std::string> panel;
    // Maps a gate's index to the step index at the first frame it was seen inactive. Later frames
    // do not overwrite the entry, because count() finds it.
    std::map<int, int> gateOpenedAt;
    everyFrame = [&] {
        const std::string shown = ObjectiveText();
        // Records changes, not frames: a text shown for 200 frames in a row gives one entry, and
        // an empty panel gives none.
        if (!shown.empty() && (panel.empty() || panel.back() != shown)) panel.push_back(shown);
        if (Marvane::TutorialObjects* objects = Objects())
            for (std::size_t i = 0; i < objects->gates.size(); ++i)
                if (Engine::GameObject* gate = objects->gates[i].Get(); gate && !gate->activeSelf() && !gateOpenedAt.count(int(i)))
                    gateOpenedAt[int(i)] = StepIndex();
    };
    // The stage's step index as each step starts: every completion before it counted.
    std::vector<int> indexAtStart;
    // Subscribed before the lesson starts, so that the first step is recorded too. The callback
    // refers to a local of this test, hence the unsubscribing at the end.
    tutorial->StepsController()->OnStepStarted.Subscribe(
        [&](const Marvane::TutorialStepPtr&) { indexAtStart.push_back(StepIndex()); }, this);
    bool closingShownAtCompletion = false;
    // A completion without a step id stands for the stage as a whole; completions that carry one
    // are passed over. The text is read inside the callback, as later it could no longer prove the
    // order.
    tutorial->OnStageCompleted.Subscribe(
        [&](Marvane::TutorialManager*, std::optional<SectionType> section, std::optional<Marvane::TutorialStepId> step) {
            if (section == SectionType::Gameplay && !step) closingShownAtCompletion = MessageText() == Text("tutorial_text_message_11");
        },
        this);
    const int combinedBefore = Served("POST /Client/GetPlayerCombinedInfo");
    const int statisticsBefore = Served("POST /Client/UpdatePlayerStatistics");

    StartLesson();
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 20));
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_3"));
    EXPECT_EQ(MatchPlayers(), 0) << "the first message comes before the match's players";
    Run(1);
    EXPECT_EQ(MatchPlayers(), 0) << "they wait for the player";
    ASSERT_TRUE(Dismiss());
    EXPECT_EQ(MatchPlayers(), 20);
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep(true));
    ASSERT_NE(Build(), nullptr);
    // A copy of the list, so the descriptions can still be compared after the lesson has run
    // through its steps.
    const std::vector<Marvane::TutorialStepPtr> steps = Build()->steps;
    ASSERT_EQ(steps.size(), 9u);

    ASSERT_NO_FATAL_FAILURE(TakeWeapon());
    Kart* bot = Build()->bot.Get();
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 5));
    EXPECT_FALSE(CanMove()) << "frozen under the shooting message";
    EXPECT_FALSE(bot->VehicleStatus.CanMove);
    EXPECT_FALSE(bot->VehicleStatus.Invincible) << "the opponent can be hit";
    ASSERT_TRUE(Dismiss());
    EXPECT_TRUE(CanMove());
    Run(1);
    EXPECT_FALSE(bot->VehicleStatus.CanMove) << "it waits for the first shot";
    ASSERT_TRUE(DriveTo([&] { return bot->transform()->position(); },
                        [&] { return std::fabs(AngleTo(bot->transform()->position())) < 5; }, 10));
    Engine::Ref<Kart> opponent = bot;
    const Engine::Vector3 botStart = bot->transform()->position();
    ASSERT_TRUE(PressWeaponButton());
    EXPECT_TRUE(bot->VehicleStatus.CanMove) << "the shot frees it";
    auto* driver = bot->GetComponent<Marvane::AI::KartAIControllerTutorial>();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Stopped()) << "it drives off along its waypoints";
    int diedAt = -1, completedAt = -1, frame = 0;
    float driven = 0;
    // Keeps the first observer so the new one can call it and it can be put back afterwards.
    // Without this copy, the panel and gate records would have a gap during the chase.
    const auto lessonFrame = everyFrame;
    everyFrame = [&] {
        lessonFrame();
        ++frame;
        if (Kart* k = opponent.Get()) driven = std::max(driven, Engine::Vector3::Distance(k->transform()->position(), botStart));
        // A missing opponent counts as dead. If death is first seen in frame 40, a completion seen
        // in frame 40 or 41 passes, while 39 or 42 fails.
        if (diedAt < 0 && (!opponent.Get() || !opponent->Health->IsAlive())) diedAt = frame;
        if (completedAt < 0 && StepIndex() >= 4) completedAt = frame;
    };
    ASSERT_NO_FATAL_FAILURE(WaitForBotDown());
    everyFrame = lessonFrame;
    // The poll runs after the frame's physics step, where the hit lands: the step completes in
    // that frame's poll or the next one, never before.
    EXPECT_GE(completedAt, diedAt);
    EXPECT_LE(completedAt, diedAt + 1);
    EXPECT_GT(driven, 0.0f) << "it was driving when it was hit";
    // The two seconds after the shooting step.
    EXPECT_FALSE(CanMove());
    // Slightly longer than the two seconds, so that rounding in the frame steps does not decide
    // the result.
    Run(2.1);
    EXPECT_TRUE(CanMove());

    ASSERT_NO_FATAL_FAILURE(VisitStation());
    ASSERT_NE(Build()->stationSettings, nullptr);
    const Marvane::WZStationSettings& settings = *Build()->stationSettings;
    EXPECT_EQ(std::vector<int>({settings.stationStayDuration, settings.invincibilityDuration, settings.entranceCooldown,
                                settings.buyItemCooldown}),
              std::vector<int>({60, 3, 1, 1}));
    EXPECT_EQ(slotsAtOpening, std::vector<int>({int(Marvane::PowerupType::RepairKit), int(Marvane::PowerupType::Nitro),
                                                int(Marvane::PowerupType::RollerGrillArtillery)}));
    EXPECT_TRUE(nitroLifted) << "the Nitro item (5)";
    EXPECT_TRUE(backLifted) << "then the back button (6)";
    EXPECT_FALSE(nitroLiftedAfter);

    ASSERT_NO_FATAL_FAILURE(UseNitro());
    EXPECT_TRUE(frozenAtNitro);
    EXPECT_TRUE(freeAfterNitro);
    Marvane::LootboxGiver* box = Objects()->tutorialLootboxSpawner->Lootbox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->gameObject()->activeSelf()) << "hidden while the zone is to be reached";
    ASSERT_NO_FATAL_FAILURE(ReachZone());
    EXPECT_TRUE(box->gameObject()->activeSelf()) << "shown once it is reached";
    ASSERT_NO_FATAL_FAILURE(TakeLootbox());
    EXPECT_TRUE(frozenAtLootbox);
    EXPECT_TRUE(freeAfterLootbox);
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_11"));
    EXPECT_TRUE(closingShownAtCompletion) << "the closing message opens before the stage is completed";

    std::vector<std::string> expected;
    for (const auto& step : steps) expected.push_back(Upper(step->description));
    // Guards the range of nine entries taken below; texts that the panel shows after those are
    // allowed.
    ASSERT_GE(panel.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(panel.begin(), panel.begin() + 9), expected);
    EXPECT_EQ(expected.front(), "CHOOSE THE CONTROL TYPE!");
    EXPECT_EQ(indexAtStart, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(StepIndex(), 9);
    // Gate 0 opens at step index 2, once the weapon is taken. No gate belongs to index 6: gate 3
    // opens on entering the station at 5, gate 4 after the Nitro at 7.
    EXPECT_EQ(gateOpenedAt, (std::map<int, int>{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 7}, {5, 8}, {6, 9}}));

    // The closing message ends the match, which gives the tutorial's reward.
    EXPECT_TRUE(gameplay->RoundStarted());
    ASSERT_TRUE(Dismiss());
    EXPECT_FALSE(gameplay->RoundStarted());
    EXPECT_TRUE(tutorial->IsTutorialCompleted());
    WaitForReplies(5);
    EXPECT_EQ(Served("POST /Client/UpdatePlayerStatistics"), statisticsBefore + 1) << standin->Log();
    EXPECT_EQ(Served("POST /Client/GetPlayerCombinedInfo"), combinedBefore + 1);
    ASSERT_TRUE(RunUntil([&] { return scenes->CurrentScene() == Marvane::SceneType::Main; }, 10));
    WaitForReplies(5);
    EXPECT_TRUE(tutorial->IsTutorialCompleted()) << "the reloaded record keeps the local marker";
    int stored = 0;
    const json inventory = Post("Client/GetUserInventory", json::object());
    ASSERT_TRUE(inventory.contains("data") && inventory["data"].contains("Inventory")) << inventory.dump();
    // The comparison adds 1 for a matching item and 0 otherwise; an item without an id falls back
    // to the empty string and is not counted.
    for (const auto& item : inventory["data"]["Inventory"]) stored += item.value("ItemId", "") == "LootboxTutorial";
    EXPECT_EQ(stored, 0) << "the match asks the backend for no marker; the rewards lesson's claim does";
    EXPECT_EQ(Player().SettingsDataContainer().Controls().controlType, ControlType::Swipes) << "the chosen scheme stays";
    tutorial->StepsController()->OnStepStarted.UnsubscribeOwner(this);
    tutorial->OnStageCompleted.UnsubscribeOwner(this);
}

// ---- variants ---------------------------------------------------------------------------------------

TEST_F(TutorialMatchLessonTest, SkipAfterTheWeaponStepOpensNoFurtherMessageAndEndsTheMatchWithoutTheClosingOne) {
    StartLesson();
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep());
    ASSERT_NO_FATAL_FAILURE(TakeWeapon());
    int messages = 0;
    // Counting starts after the weapon is taken, so the messages dismissed on the way here do not
    // enter the sum.
    popups->OnOpened.Subscribe(
        [&](DialogTypeId type, Marvane::Dialogs::BaseDialogContext*) { messages += type == DialogTypeId::TutorialInfoDialog; },
        this);
    ASSERT_TRUE(PressSkipButton());
    EXPECT_FALSE(gameplay->RoundStarted()) << "the match ends at once";
    ASSERT_TRUE(RunUntil([&] { return scenes->CurrentScene() == Marvane::SceneType::Main; }, 10));
    EXPECT_EQ(messages, 0) << "neither the shooting message nor the closing one";
    EXPECT_TRUE(tutorial->IsTutorialCompleted());
    popups->OnOpened.UnsubscribeOwner(this);
}

TEST_F(TutorialMatchLessonTest, AReviveOfTheOwnKartRestartsTheLessonFromTheControlChoiceAndTheOldBuildsTimersStayQuiet) {
    StartLesson();
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep());
    ASSERT_NO_FATAL_FAILURE(TakeWeapon());
    ASSERT_NO_FATAL_FAILURE(ShootBot());
    ASSERT_NO_FATAL_FAILURE(WaitForBotDown());
    // Right after the chase: the old build's 2 s "let it drive" is pending.
    Tweening::SequenceHandle letDrive = Build()->letDriveCall;
    ASSERT_TRUE(letDrive && letDrive->IsActive());
    // The step index cannot prove a restart by itself, so a different first step is the sign that
    // a new build is in place.
    const Marvane::TutorialStepPtr oldFirst = Build()->steps.front();
    KillMyKart();
    ASSERT_TRUE(RunUntil([&] { return Build() != nullptr && Build()->steps.front() != oldFirst; }, 5)) << "rebuilt at the revive";
    EXPECT_EQ(StepIndex(), 0) << "the highlight tags count from the start again";
    EXPECT_EQ(tutorial->StepsController()->Current()->stepId, Marvane::TutorialStepId::UseJoystick);
    EXPECT_FALSE(letDrive->IsActive()) << "killed with its build";
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 3));
    EXPECT_EQ(MessageText(), "Choose the control type!");
    // The restarted lesson holds the kart; the old timer's moment passes without freeing it.
    Run(1.2);  // the revive's own hold ends
    // Applied after the revive's hold has ended, so that its release cannot undo this one. The 2.5
    // s that follow outlast the old two-second timer, which would have freed the kart if it still
    // ran.
    Section()->SetMyKartState(false, false, -1);
    Run(2.5);
    EXPECT_FALSE(CanMove());
}

TEST_F(TutorialMatchLessonTest, AReplayedLessonGivesNoRewardRestoresThePlayersControlsAndEndsInTheLobby) {
    Player().SettingsDataContainer().ChangeControls(ControlType::SteerButtons);
    WaitForReplies(3);
    // Counted after waiting for the replies to the control change, so that earlier traffic does
    // not blur the comparison at the end.
    const int statisticsBefore = Served("POST /Client/UpdatePlayerStatistics");
    StartLesson(State::Replayed);
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep());
    EXPECT_EQ(Player().SettingsDataContainer().Controls().controlType, ControlType::Swipes) << "the lesson's choice";
    ASSERT_NO_FATAL_FAILURE(PlayFromWeaponStep());
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_11"));
    // Checked before the closing message is dismissed: the player's scheme is back as soon as the
    // lesson's steps are done, not first in the lobby.
    EXPECT_EQ(Player().SettingsDataContainer().Controls().controlType, ControlType::SteerButtons) << "the player's own";
    ASSERT_TRUE(Dismiss());
    ASSERT_TRUE(RunUntil([&] { return scenes->CurrentScene() == Marvane::SceneType::Main; }, 10));
    Run(1);
    EXPECT_FALSE(tutorial->IsTutorial()) << "stopped";
    auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->DialogType(), DialogTypeId::LobbyDialog);
    WaitForReplies(3);
    EXPECT_FALSE(tutorial->IsTutorialCompleted()) << "no reward";
    EXPECT_EQ(Served("POST /Client/UpdatePlayerStatistics"), statisticsBefore);
}

TEST_F(TutorialMatchLessonTest, WithoutAStationTheLessonWaitsAtTheStationStepAndTheSkipButtonStillEndsTheMatch) {
    // Set before the lesson starts, because the steps are built from the scene's objects.
    editScene = [](Marvane::TutorialObjects& objects) { objects.wzStation = nullptr; };
    StartLesson();
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep());
    EXPECT_TRUE(logs->Contains("WZStation is null!!!"));
    // Five steps have the indexes 0 to 4, so the station step is the last one and index 4 is where
    // the lesson stays.
    EXPECT_EQ(tutorial->StepsController()->Steps().size(), 5u) << "no step after the station's";
    ASSERT_NO_FATAL_FAILURE(TakeWeapon());
    ASSERT_NO_FATAL_FAILURE(ShootBot());
    ASSERT_NO_FATAL_FAILURE(WaitForBotDown());
    ASSERT_TRUE(Dismiss());  // "drive into the station"
    Run(5);
    EXPECT_EQ(StepIndex(), 4) << "it never ends by itself";
    EXPECT_TRUE(gameplay->RoundStarted());
    ASSERT_TRUE(PressSkipButton());
    EXPECT_FALSE(gameplay->RoundStarted());
    ASSERT_TRUE(RunUntil([&] { return scenes->CurrentScene() == Marvane::SceneType::Main; }, 10));
}

// The gameplay scene's HUD holds the speed label and the speed bar; both take the own kart when
// it spawns, and the label shows its speed.
TEST_F(TutorialMatchLessonTest, TheHudsSpeedLabelAndSpeedBarFollowTheOwnKart) {
    StartLesson();
    ASSERT_TRUE(RunUntil([&] { return Message() != nullptr; }, 20));
    ASSERT_TRUE(Dismiss());
    ASSERT_TRUE(RunUntil([&] { return MyKart() != nullptr; }, 10));
    auto* label = Engine::FindObjectOfType<Marvane::SpeedIndicator>();
    auto* bar = Engine::FindObjectOfType<Marvane::SpeedIndicatorCells>();
    ASSERT_NE(label, nullptr) << "the HUD places the speed label";
    ASSERT_NE(bar, nullptr) << "the HUD places the speed bar";
    // The label can be empty for some frames after the kart appears, so the text is awaited before
    // it is compared.
    ASSERT_TRUE(RunUntil([&] { return !label->SpeedLabel().empty(); }, 5));
    EXPECT_EQ(label->ShownKart(), MyKart());
    EXPECT_EQ(bar->targetKart.Get(), MyKart());
    EXPECT_EQ(bar->speedCells.size(), 10u);
    EXPECT_NE(label->SpeedLabel().find(" km/h"), std::string::npos) << label->SpeedLabel();
    auto* text = label->transform()->Find("SpeedLabel")->gameObject()->GetComponent<Engine::UI::Text>();
    EXPECT_EQ(text->text, label->SpeedLabel()) << "bound to the label";
}

TEST_F(TutorialMatchLessonTest, GatesBeyondTheScenesListAreIgnored) {
    // The full lesson opens gates 0 to 6. With two left, the steps that would open 2 to 6 must
    // still complete, and the loop at the end checks the two that exist.
    editScene = [](Marvane::TutorialObjects& objects) { objects.gates.resize(2); };
    StartLesson();
    ASSERT_NO_FATAL_FAILURE(ReachWeaponStep());
    ASSERT_NO_FATAL_FAILURE(PlayFromWeaponStep());
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_11")) << "the lesson ran to its end";
    for (const auto& gate : Objects()->gates) EXPECT_FALSE(gate->activeSelf());
}

}  // namespace
}  // namespace TutorialTest
