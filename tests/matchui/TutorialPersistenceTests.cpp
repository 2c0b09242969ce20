/*
 * Runs the tutorial manager through sections, pauses and sign-ins and checks what each leaves
 * behind outside it: the replay count sent to the backend, the stage events sent to analytics and
 * the record of an abandoned lesson in PlayerPrefs. The tests act through the manager or through
 * application events raised on the engine, then read the results from the fixture's recorded
 * requests, events and logs. Starting or replaying a section changes the count, while leaving the
 * application or ending the match lesson writes it out. The order of calls is the subject of most
 * tests, so moving a step changes what is being checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TutorialFixture.h"
#include "matchui/tutorial/TutorialClosedController.h"
#include "matchui/tutorial/TutorialReplayCounter.h"

namespace TutorialTest {
namespace {

using Marvane::TutorialClosedController;
using Section = Marvane::TutorialSectionType;
using State = Marvane::TutorialStageState;

class PersistenceTest : public TutorialFixture {
protected:
    int Counter() const { return tutorial->ReplayCounter()->ReplaysCounter; }
    // The replay counts written as "tutorial_perks", in order.
    std::vector<int> SavedCounts() const {
        std::vector<int> counts;
        for (const std::string& body : SentTo("UpdateUserData")) {
            // With exceptions turned off, an unreadable body becomes a discarded value for which
            // contains() is false, so it is skipped like a request without perks.
            auto request = nlohmann::json::parse(body, nullptr, false);
            if (!request.contains("Data") || !request["Data"].contains("tutorial_perks")) continue;
            // The perks are a JSON text inside the JSON request, so they need a second parse.
            counts.push_back(nlohmann::json::parse(request["Data"]["tutorial_perks"].get<std::string>())["ReplaysCounter"]);
        }
        return counts;
    }
    // The stage event payloads the analytics service got, as JSON.
    std::vector<nlohmann::json> Payloads(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        // Events are stored as the kind, one space and the JSON, as in "Started {...}". The prefix
        // test includes the space, and substr drops both.
        for (const std::string& e : analytics->tutorialEvents)
            if (e.rfind(kind + " ", 0) == 0) out.push_back(nlohmann::json::parse(e.substr(kind.size() + 1)));
        return out;
    }
    void Pause(bool paused) { engine->SendApplicationPause(paused); }
    void Focus(bool focused) { engine->SendApplicationFocus(focused); }
    static std::string Stored() { return Engine::PlayerPrefs::GetString(TutorialClosedController::CLOSED_TUTORIAL_DATA_KEY); }
    // Tells a missing record from an empty one, which Stored() alone can't do.
    static bool HasStored() { return Engine::PlayerPrefs::HasKey(TutorialClosedController::CLOSED_TUTORIAL_DATA_KEY); }
    void SignInAgain() { User().AnalyticsSettingsContainer().OnUpdated.Raise(); }
};

// Follows the count through a run: -1 before anything starts, 0 after the first Start(), and still
// 0 after a second Start() and a change of section. Starting Gameplay does not raise it either.
// Only after Gameplay has been completed does a replay bring it to 1.
TEST_F(PersistenceTest, TheReplayCountRisesOncePerRunAndAgainOnlyAfterTheMatchLessonCompleted) {
    EXPECT_EQ(Counter(), -1);
    tutorial->Start();
    EXPECT_EQ(Counter(), 0);
    tutorial->Start();
    tutorial->CompleteStage(Section::SetNickname, Section::Gameplay);
    tutorial->ChangeTutorialSection(Section::Shop, State::Started);
    EXPECT_EQ(Counter(), 0);
    tutorial->ChangeTutorialSection(Section::Gameplay, State::Started);
    tutorial->CompleteStage(Section::Gameplay, Section::None);
    EXPECT_EQ(Counter(), 0);
    // A single entry also shows that completing SetNickname wrote nothing.
    EXPECT_EQ(SavedCounts(), std::vector<int>{0}) << "the match lesson's end saves the count";
    tutorial->ChangeTutorialSection(Section::Gameplay, State::Replayed);
    EXPECT_EQ(Counter(), 1);
    tutorial->Reset();  // a sign-out: a new counter
    EXPECT_EQ(Counter(), -1);
}

TEST_F(PersistenceTest, TheCountIsSavedWhenTheApplicationGoesToTheBackgroundOnlyWhenItChanged) {
    Pause(true);
    EXPECT_TRUE(SavedCounts().empty()) << "nothing counted, nothing listened to";
    tutorial->Start();
    // Gaining focus and resuming are returns to the foreground, so neither may write the changed
    // count.
    Focus(true);
    Pause(false);
    EXPECT_TRUE(SavedCounts().empty());
    Pause(true);
    EXPECT_EQ(SavedCounts(), std::vector<int>{0});
    Focus(false);
    EXPECT_EQ(SavedCounts(), std::vector<int>{0}) << "an unchanged count is not written again";
}

// The stored count has to arrive before Start(): it replaces the initial -1, and the run then adds
// one, giving 4 + 1 = 5.
TEST_F(PersistenceTest, AStoredCountIsTakenWhenThePlayersTutorialDataArrives) {
    GameBackend::UserDataMap data;
    data["tutorial_perks"].Value = R"({"TutorialPerksIsDone":false,"TutorialLevelProgressIsDone":true,"ReplaysCounter":4})";
    User().TutorialDataContainer().Update({}, data);
    EXPECT_EQ(Counter(), 4);
    tutorial->Start();
    EXPECT_EQ(Counter(), 5);
}

// The replay here follows an unfinished match lesson, so tutorReplayed becomes 1 while
// tutorCounter stays 0. Skipping completes the stage, and only that completion carries tutorSkip
// 1, as the start was sent before the skip.
TEST_F(PersistenceTest, StageEventsCarryTheSectionTheSkipTheReplayAndTheCount) {
    tutorial->Start();
    tutorial->CompleteStage(Section::SetNickname, Section::None);
    tutorial->ChangeTutorialSection(Section::Gameplay, State::Replayed);
    tutorial->SkipGameplayTutorial();
    auto started = Payloads("Started");
    auto completed = Payloads("Completed");
    // The sizes are asserted because the lines below index both lists.
    ASSERT_EQ(started.size(), 2u);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(started[0], nlohmann::json::parse(R"({"stageId":"SetNickname","stepId":"SetNickname","tutorSkip":0,
                                                   "tutorReplayed":0,"tutorCounter":0})"));
    EXPECT_EQ(completed[0]["stageId"], "SetNickname");
    EXPECT_EQ(started[1], nlohmann::json::parse(R"({"stageId":"Gameplay","stepId":"Gameplay","tutorSkip":0,
                                                   "tutorReplayed":1,"tutorCounter":0})"));
    EXPECT_EQ(completed[1], nlohmann::json::parse(R"({"stageId":"Gameplay","stepId":"Gameplay","tutorSkip":1,
                                                     "tutorReplayed":1,"tutorCounter":0})"));
    auto none = nlohmann::json::parse(Marvane::AnalyticsManager::TutorialStageData(*tutorial, std::nullopt, std::nullopt));
    EXPECT_TRUE(none["stageId"].is_null());
    EXPECT_TRUE(none["stepId"].is_null());
}

TEST_F(PersistenceTest, ALessonLeftInTheBackgroundIsRememberedUntilTheAppComesBack) {
    Pause(true);
    EXPECT_FALSE(HasStored()) << "no stage started yet";
    tutorial->Start();
    Pause(true);
    // Comparing parsed values keeps the check free of key order and spacing.
    EXPECT_EQ(nlohmann::json::parse(Stored()), nlohmann::json::parse(R"({"backendPlayerId":"P1"})"));
    Pause(false);
    EXPECT_FALSE(HasStored());
    // Losing focus must store the record just as a pause does, and regaining it must remove the
    // record again.
    Focus(false);
    EXPECT_TRUE(HasStored());
    Focus(true);
    EXPECT_FALSE(HasStored());
    tutorial->CompleteStage(Section::SetNickname, Section::None);
    Pause(true);
    EXPECT_FALSE(HasStored()) << "between stages nothing is listened to";
}

TEST_F(PersistenceTest, OnlyAReadableRecordOfThisPlayerIsReportedOnceAsClosed) {
    struct Case {
        const char* name;
        // An empty optional means the key is absent, which differs from a stored but unusable
        // text.
        std::optional<std::string> stored;
        bool reported;
    };
    // The "too long" record names the right player and is valid JSON of 633 characters, so its
    // length is the one thing that can get it refused.
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"not JSON", std::string("{backendPlayerId: P1"), false},
        {"another player", std::string(R"({"backendPlayerId":"P2"})"), false},
        {"no id", std::string(R"({"backendPlayerId":""})"), false},
        {"too long", std::string(R"({"backendPlayerId":"P1","pad":")") + std::string(600, 'x') + "\"}", false},
        {"this player", std::string(R"({"backendPlayerId":"P1"})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting makes the next update count as the first one again. It comes before the
        // clearing below, so nothing it emits is counted in the case.
        tutorial->Reset();
        analytics->tutorialEvents.clear();
        logs->Clear();
        Engine::PlayerPrefs::DeleteKey(TutorialClosedController::CLOSED_TUTORIAL_DATA_KEY);
        if (c.stored) Engine::PlayerPrefs::SetString(TutorialClosedController::CLOSED_TUTORIAL_DATA_KEY, *c.stored);
        SignInAgain();
        SignInAgain();  // only the first update after a sign-in counts
        EXPECT_EQ(analytics->tutorialEvents, c.reported ? std::vector<std::string>{"Action Closed"} : std::vector<std::string>{});
        // A reported record is removed, while a refused one stays stored.
        EXPECT_EQ(HasStored(), !c.reported && c.stored.has_value());
        // One log entry after two updates shows that the second did not look for the record again.
        EXPECT_EQ(logs->Count("Dont have data about canceled tutorial"), c.reported ? 0 : 1);
    }
}

}  // namespace
}  // namespace TutorialTest
