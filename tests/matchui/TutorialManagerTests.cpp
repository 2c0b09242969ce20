/*
 * Tests the tutorial service from its first start to its stop: which lesson begins, how one leads
 * to the next, how messages open and close, and how skipping and rewards work. The fixture records
 * stage and message events in lists, and a recording section writes its calls into the dialog
 * journal, so most tests compare a whole sequence and would notice an extra or misplaced event.
 * The lists keep growing through a test, so they are cleared before the step that matters. Fades
 * and delayed callbacks are reached by simulating time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "matchui/tutorial/TutorialDriverRenderer.h"
#include "matchui/tutorial/TutorialOverlay.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "matchui/tutorial/TutorialRewardsController.h"
#include "matchui/tutorial/TutorialSectionBase.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "netsession/MultiplayerModeId.h"
#include "platform/engine/Find.h"
#include "platform/ui/Camera.h"

namespace TutorialTest {
namespace {

using Marvane::TutorialSectionType;
using Marvane::TutorialStageState;
using Section = Marvane::TutorialSectionType;

// Writes its starts and disposals into the dialog journal.
class RecordingSection : public Marvane::TutorialSectionBase {
public:
    // The type is set in the inherited field, which Name reads, so a section for the shop writes
    // "Start Shop" and "Dispose Shop".
    explicit RecordingSection(Section type) { Type = type; }
    void Init() override {}
    void Start() override { DialogTest::Journal().push_back("Start " + Name()); }
    void Dispose() override { DialogTest::Journal().push_back("Dispose " + Name()); }
    std::string Name() const { return std::string(Marvane::Enumerators::EnumName(Type)); }
};

class TutorialManagerTest : public TutorialFixture {
protected:
    // The base class has to run first, since the tutorial service subscribed to here comes from
    // it.
    void SetUp() override {
        TutorialFixture::SetUp();
        tutorial->OnStageStarted.Subscribe([this](auto*, auto section, auto) { stages.push_back("Started " + Name(section)); });
        tutorial->OnStageCompleted.Subscribe([this](auto*, auto section, auto) { stages.push_back("Completed " + Name(section)); });
        tutorial->OnMessageStatusChanged.Subscribe([this](bool open) { messageStates.push_back(open); });
    }
    // The section in a stage event is optional; an event without one is recorded as "none".
    static std::string Name(std::optional<Section> section) {
        return section ? std::string(Marvane::Enumerators::EnumName(*section)) : "none";
    }

    std::vector<std::string> stages;
    std::vector<bool> messageStates;
};

TEST_F(TutorialManagerTest, TheFirstRunStartsTheNicknameLessonOnlyForAnUnfinishedPlayerOnAClient) {
    struct Case {
        const char* name;
        bool completed;
        bool enabled;
        Section current;
        bool server;
        bool starts;
    };
    // Each of the first four rows breaks exactly one condition and leaves the others met, so a
    // wrong start points to the check that failed. The last two show that a start is possible with
    // no current lesson and with one other than the match lesson.
    const Case cases[] = {
        {"holds the completion item", true, true, Section::None, false, false},
        {"start flag off", false, false, Section::None, false, false},
        {"gameplay lesson current", false, true, Section::Gameplay, false, false},
        {"match server", false, true, Section::None, true, false},
        {"a new player", false, true, Section::None, false, true},
        {"after another lesson", false, true, Section::Shop, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one tutorial service, so events and logs of the row before have to go
        // first.
        stages.clear();
        logs->Clear();
        GiveInventory(c.completed ? std::vector<std::string>{"SkinBox", "LootboxTutorial"} : std::vector<std::string>{"SkinBox"});
        Marvane::GameplaySettings settings;
        settings.enableTutorialOnStart = c.enabled;
        gameplay->SetSettings(settings);
        // Step 4 is set on purpose: the index of 0 expected after a start then proves that it was
        // reset, and was not simply untouched.
        tutorial->CurrentTutorialStage().Set(4, c.current, TutorialStageState::Waiting);
        network->SetModeId(c.server ? Marvane::MultiplayerModeId::BackendMatchmakingServer : Marvane::MultiplayerModeId::Unknown);

        tutorial->TryStartFirstTutorial();

        EXPECT_EQ(tutorial->IsTutorial(), c.starts);
        // The message is tied to the start flag alone. Rows refused for another reason must not
        // log it.
        EXPECT_EQ(logs->Contains("<color=orange>Tutorial on start disabled!</color>"), !c.enabled);
        if (c.starts) {
            EXPECT_EQ(stages, std::vector<std::string>{"Started SetNickname"});
            EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), Section::SetNickname);
            EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentState(), TutorialStageState::Started);
            EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentStepIndex(), 0);
            EXPECT_NE(tutorial->DriverRenderer(), nullptr);
            EXPECT_NE(tutorial->OverlayController()->OverlayInstance(), nullptr);
        } else {
            EXPECT_TRUE(stages.empty());
            EXPECT_EQ(tutorial->DriverRenderer(), nullptr);
        }
        // Run for every row, including those that started nothing. The frame after it lets the
        // overlay and the guide be destroyed, so the next row begins without them.
        tutorial->Stop();
        Frame();
    }
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
}

TEST_F(TutorialManagerTest, CompletingAStageStartsTheNextOneOrNothingAndKeepsTheTutorialRunning) {
    tutorial->Start();
    stages.clear();
    // The second argument names the lesson to go on with. The finished one is reported before the
    // next one starts.
    tutorial->CompleteStage(Section::SetNickname, Section::Gameplay);
    EXPECT_EQ(stages, (std::vector<std::string>{"Completed SetNickname", "Started Gameplay"}));
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), Section::Gameplay);
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentState(), TutorialStageState::Started);

    stages.clear();
    // The state is set by hand to something a start would overwrite, so the check at the end can
    // tell that completing with no next lesson leaves it alone.
    tutorial->CurrentTutorialStage().SetCurrentTutorialState(TutorialStageState::Finished);
    tutorial->CompleteStage(Section::Gameplay, Section::None);
    EXPECT_EQ(stages, std::vector<std::string>{"Completed Gameplay"});
    EXPECT_TRUE(tutorial->IsTutorial());
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentState(), TutorialStageState::Finished) << "the state is not touched";
}

// The order is more than looks, as stopping disposes the sections in the order of this table. Only
// the nickname lesson leads on to another; the rest end with None.
TEST_F(TutorialManagerTest, TheSectionTableHoldsTheEightLessonsInTheirOrder) {
    std::vector<Section> order;
    for (const auto& [type, section] : tutorial->Sections()) {
        order.push_back(type);
        EXPECT_EQ(section->Type, type);
        EXPECT_EQ(section->NextStage, type == Section::SetNickname ? Section::Gameplay : Section::None);
    }
    EXPECT_EQ(order, (std::vector<Section>{Section::SetNickname, Section::Gameplay, Section::Rewards, Section::Garage,
                                           Section::Shop, Section::Matchmaking, Section::Perks, Section::LevelProgress}));
}

TEST_F(TutorialManagerTest, StopDisposesEverySectionInOrderAndRemovesTheOverlayAndTheGuide) {
    for (const auto& entry : tutorial->Sections())
        tutorial->ReplaceSection(entry.first, std::make_unique<RecordingSection>(entry.first));
    int stops = 0;
    tutorial->OnStopped.Subscribe([&] { ++stops; });
    tutorial->Start();
    Marvane::TutorialOverlay* overlay = tutorial->OverlayController()->OverlayInstance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->transform()->parent(), notifications->Canvas());
    // These references turn false once their object is destroyed. A plain pointer would still hold
    // the old address and could not show that.
    Engine::Ref<Marvane::TutorialDriverRenderer> guide(tutorial->DriverRenderer());
    ASSERT_TRUE(guide);
    Engine::Ref<Marvane::TutorialOverlay> overlayRef(overlay);
    // Drops the start of the nickname lesson, so the journal holds nothing but what the stop
    // writes.
    DialogTest::Journal().clear();

    tutorial->Stop();
    Frame();
    EXPECT_FALSE(tutorial->IsTutorial());
    EXPECT_EQ(stops, 1);
    // All eight are disposed although only the first was ever started, so Dispose has to cope with
    // a section that never ran.
    EXPECT_EQ(DialogTest::Journal(),
              (std::vector<std::string>{"Dispose SetNickname", "Dispose Gameplay", "Dispose Rewards", "Dispose Garage",
                                        "Dispose Shop", "Dispose Matchmaking", "Dispose Perks", "Dispose LevelProgress"}));
    EXPECT_FALSE(overlayRef);
    EXPECT_FALSE(guide);
    EXPECT_EQ(tutorial->DriverRenderer(), nullptr);
    EXPECT_EQ(tutorial->OverlayController()->OverlayInstance(), nullptr);
    EXPECT_TRUE(logs->Contains("<color=orange>--- Tutorial stopped! ---</color>"));

    tutorial->Start();  // a disposed section starts again
    EXPECT_EQ(DialogTest::Journal().back(), "Start SetNickname");
}

TEST_F(TutorialManagerTest, ASectionMissingFromTheTableIsLoggedAndItsStageStillStarts) {
    // The entry is emptied to act as a lesson without code. The stage and the running flag do not
    // depend on the section: they change as usual and the gap is only logged.
    tutorial->ReplaceSection(Section::Shop, nullptr);
    tutorial->ChangeTutorialSection(Section::Shop, TutorialStageState::Started);
    EXPECT_TRUE(logs->Contains("Shop section of tutorial is not implemented!"));
    EXPECT_EQ(stages, std::vector<std::string>{"Started Shop"});
    EXPECT_TRUE(tutorial->IsTutorial());
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), Section::Shop);
}

TEST_F(TutorialManagerTest, AMessageShowsItsTextUnchangedAndRunsItsCallbackAfterThePopupFadedAndClosed) {
    // The tag and the {0} are there to show that the text is neither formatted nor stripped on its
    // way to the popup.
    const std::string message = "Drive to the <b>zone</b> {0}";
    int calls = 0;
    bool popupGoneAtCallback = false;
    tutorial->ShowMessage(message, [&] {
        ++calls;
        // Looked up inside the callback, because the order counts: the popup must already be off
        // the list when the callback runs, so that the callback can open another dialog.
        popupGoneAtCallback = notifications->GetLast() == nullptr;
    });
    Marvane::TutorialInfoDialogContext* popup = Message();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(messageStates, std::vector<bool>{true});
    EXPECT_EQ(Find<Engine::UI::Text>(popup, "TextGroup/Text")->text, message);
    EXPECT_EQ(Find<Engine::UI::Text>(popup, "OkButton/ButtonText")->text, "Tap to continue");
    Simulate(0.7);
    EXPECT_FLOAT_EQ(popup->textGroup->alpha, 1);

    Find<Engine::UI::Button>(popup, "OkButton")->Press();
    // The first press switches the group off at once, before the fade is over. That is what makes
    // the second press do nothing.
    EXPECT_FALSE(popup->selfGroup->interactable);
    Find<Engine::UI::Button>(popup, "OkButton")->Press();  // no longer pressable
    // After 0.3 s the popup is still partly visible and the callback has not run; by 0.5 s both
    // the fade and the closing are done.
    Simulate(0.3);
    EXPECT_GT(popup->selfGroup->alpha, 0);
    EXPECT_EQ(calls, 0);
    Simulate(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(popupGoneAtCallback);
    EXPECT_EQ(messageStates, (std::vector<bool>{true, false}));
    // A further second shows that the callback does not come twice.
    Simulate(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TutorialManagerTest, WhileSkipIsPressedNoMessageOpensAndItsCallbackNeverRuns) {
    int calls = 0;
    tutorial->SetSkipState(true);
    // The message is dropped and not put off: nothing opens, no status event is sent, and the
    // callback is lost. Nothing a lesson needs for going on may depend on it while a skip is in
    // progress.
    tutorial->ShowMessage("Skipped", [&] { ++calls; });
    Simulate(1);
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_TRUE(messageStates.empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(TutorialManagerTest, AMessageClosedByOtherMeansNeverRunsItsCallback) {
    int calls = 0;
    tutorial->ShowMessage("Closed from outside", [&] { ++calls; });
    ASSERT_NE(Message(), nullptr);
    // OK is pressed first, so the fade that leads to the callback is already running when the
    // dialog is closed from outside. The closing has to cancel it.
    Find<Engine::UI::Button>(Message(), "OkButton")->Press();
    notifications->CloseSpecificDialog(Marvane::Dialogs::DialogTypeId::TutorialInfoDialog);
    Simulate(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(TutorialManagerTest, TheGuideCameraRendersOnlyWhileAMessageIsOpen) {
    tutorial->SetUpTutorialDriver();
    ASSERT_NE(tutorial->DriverRenderer(), nullptr);
    Engine::UI::Camera* camera = tutorial->DriverRenderer()->_driverCam.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->enabled());
    // Another kind of dialog must not switch the camera on. It stays open underneath, so closing
    // the message later also shows that the camera goes by the message and not by whether some
    // dialog is open.
    Popup(Marvane::Dialogs::DialogTypeId::DebugDialog, "other");
    EXPECT_FALSE(camera->enabled());
    tutorial->ShowMessage("Hello", nullptr);
    EXPECT_TRUE(camera->enabled());
    Find<Engine::UI::Button>(Message(), "OkButton")->Press();
    // Long enough for the message to fade and close, as the camera is checked once it has gone.
    Simulate(0.5);
    EXPECT_FALSE(camera->enabled());
    notifications->CloseLast();
    EXPECT_FALSE(camera->enabled());

    tutorial->SetUpTutorialDriver();  // one guide only
    EXPECT_EQ(Engine::FindObjectsOfType<Marvane::TutorialDriverRenderer>().size(), 1u);
}

TEST_F(TutorialManagerTest, SkippingTheMatchLessonFinishesItsStepsAndCompletesIt) {
    tutorial->ChangeTutorialSection(Section::Gameplay, TutorialStageState::Started);
    // A step that nobody completes, so the steps can only end here because of the skip.
    auto step = std::make_shared<Marvane::TutorialStep>("Drive");
    tutorial->StepsController()->Add(step);
    tutorial->StepsController()->Start();
    int done = 0;
    tutorial->StepsController()->OnStepsCompleted.Subscribe([&] { ++done; });
    stages.clear();

    tutorial->SkipGameplayTutorial();
    EXPECT_TRUE(tutorial->SkipState());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tutorial->StepsController()->IsPolling());
    // The match lesson has no successor, so its completion is the only event and no new stage
    // starts. The tutorial as a whole keeps running.
    EXPECT_EQ(stages, std::vector<std::string>{"Completed Gameplay"});
    EXPECT_TRUE(tutorial->IsTutorial());

    // Raised by hand in place of a real scene load. Until it comes the skip stays on and, as seen
    // above, messages are swallowed.
    scenes->OnSceneChangeComplete.Raise();
    EXPECT_FALSE(tutorial->SkipState()) << "a finished scene load clears the skip";
}

TEST_F(TutorialManagerTest, NewStatisticsSetBothRewardFlagsFromTheCompletionItem) {
    auto* statistics = Marvane::ServiceLocator::Get<Marvane::DataManager>()->UserStatistics();
    // Both flags are set first although the player lacks the item, so the change of statistics has
    // to clear them. With the item in the inventory, the same event has to set them again.
    tutorial->SetRewardsAsClaimed();
    tutorial->SetRewardsAsReceived();
    statistics->OnChanged.Raise(User().Statistics());
    EXPECT_FALSE(tutorial->ClaimedDailyRewards());
    EXPECT_FALSE(tutorial->ReceivedDailyRewards());
    GiveInventory({"LootboxTutorial"});
    statistics->OnChanged.Raise(User().Statistics());
    EXPECT_TRUE(tutorial->ClaimedDailyRewards());
    EXPECT_TRUE(tutorial->ReceivedDailyRewards());
}

TEST_F(TutorialManagerTest, TheCompletionIsReadFromTheInventoryAndIsFalseBeforeItLoads) {
    EXPECT_FALSE(tutorial->IsTutorialCompleted());
    // Two near misses, one in other case and one with a character too many: the id has to match
    // exactly.
    GiveInventory({"lootboxtutorial", "LootboxTutorial2"});
    EXPECT_FALSE(tutorial->IsTutorialCompleted());
    GiveInventory({"SkinBox", "LootboxTutorial"});
    EXPECT_TRUE(tutorial->IsTutorialCompleted());
    // Brings back the state before loading, where the inventory is null. The check has to answer
    // false then and not read through the pointer.
    shop->Reset();
    EXPECT_EQ(shop->UserInventory(), nullptr);
    EXPECT_FALSE(tutorial->IsTutorialCompleted());
}

TEST_F(TutorialManagerTest, TheMatchRewardIsGivenOnceInASinglePlayerTutorialAndOnlyLocally) {
    Marvane::TutorialRewardsController& rewards = *tutorial->RewardsController();
    network->singlePlayer = true;
    // The reward needs a running tutorial and a single-player match. Each is left out once, and
    // neither refusal may mark the reward or send a request.
    EXPECT_FALSE(rewards.GiveSinglePlayerRewards()) << "no tutorial runs";
    tutorial->SetIsTutorial(true);
    network->singlePlayer = false;
    EXPECT_FALSE(rewards.GiveSinglePlayerRewards()) << "not single player";
    EXPECT_FALSE(tutorial->ReceivedDailyRewards());
    EXPECT_TRUE(http->sent.empty());

    network->singlePlayer = true;
    EXPECT_TRUE(rewards.GiveSinglePlayerRewards());
    EXPECT_TRUE(tutorial->ReceivedDailyRewards());
    EXPECT_TRUE(tutorial->IsTutorialCompleted());
    ASSERT_NE(shop->UserInventory(), nullptr);
    // The inventory was empty, so this one item is the reward, put there on the client. It is also
    // what makes the tutorial count as completed.
    EXPECT_EQ(shop->UserInventory()->size(), 1u);
    // The reward sends one update of the statistics and one request for the player's data, and the
    // item's id stands in neither body.
    EXPECT_EQ(SentTo("UpdatePlayerStatistics").size(), 1u);
    EXPECT_EQ(SentTo("GetPlayerCombinedInfo").size(), 1u);
    for (const auto& sent : http->sent)
        EXPECT_EQ(sent.request.body.find("LootboxTutorial"), std::string::npos) << "nothing asks the backend for it";

    // The second call is refused while both conditions still hold, so it is the reward already
    // received that stops it, and the inventory stays at one item.
    EXPECT_FALSE(rewards.GiveSinglePlayerRewards()) << "once";
    EXPECT_EQ(shop->UserInventory()->size(), 1u);
}

}  // namespace
}  // namespace TutorialTest
