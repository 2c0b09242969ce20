/*
 * Checks the order in which the tutorial's step list starts, completes and finishes its steps,
 * frame by frame. Start() begins the first step, and each later frame tests the current step's
 * condition and moves on by at most one step. Listeners and the steps' own callbacks write to one
 * shared journal, so a single comparison covers both what happened and in which order. Tests often
 * clear the journal after the setup to look at one transition alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TutorialFixture.h"
#include "matchui/tutorial/TutorialStepsController.h"

namespace TutorialTest {
namespace {

using Marvane::TutorialStep;
using Marvane::TutorialStepId;
using Marvane::TutorialStepPtr;

// The manager's step list with a listener that writes what happens, in order.
class StepsTest : public TutorialFixture {
protected:
    void SetUp() override {
        // The base runs first because it provides the tutorial manager the list is taken from.
        TutorialFixture::SetUp();
        steps = tutorial->StepsController();
        steps->OnStepStarted.Subscribe([this](const TutorialStepPtr& s) { journal.push_back("started " + s->description); });
        steps->OnStepCompleted.Subscribe([this](const TutorialStepPtr& s) { journal.push_back("completed " + s->description); });
        steps->OnStepsCompleted.Subscribe([this] { journal.push_back("all done"); });
    }
    void TearDown() override {
        // Step conditions point at flags local to the test body, which are gone by now, so polling
        // has to end before anything can run another frame.
        steps->Stop();
        TutorialFixture::TearDown();
    }

    // A step whose test reads `*done`; its start is journaled.
    TutorialStepPtr Step(const std::string& name, const bool* done = nullptr, TutorialStepId id = TutorialStepId::None) {
        // The condition keeps the pointer, not the value, so a test can flip its flag later, but
        // the flag must outlive the polling. Without a flag the condition is empty.
        TutorialStep::Condition test = done ? TutorialStep::Condition([done] { return *done; }) : nullptr;
        return std::make_shared<TutorialStep>(name, test, [this, name] { journal.push_back("onStart " + name); }, nullptr, id);
    }

    Marvane::TutorialStepsController* steps = nullptr;
    std::vector<std::string> journal;
};

// An empty condition means waiting, not success: after 30 frames the step is still current and the
// list still polls.
TEST_F(StepsTest, AStepWithoutATestNeverCompletes) {
    steps->Add(Step("wait"));
    steps->Start();
    Frames(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"onStart wait", "started wait"}));
    EXPECT_EQ(steps->Current()->description, "wait");
    EXPECT_TRUE(steps->IsPolling());
}

// Both conditions hold from the beginning, yet the steps take a frame each: frame one completes
// "first" and starts "second", frame two completes "second" and empties the list.
TEST_F(StepsTest, ATestThatAlreadyHoldsCompletesOnTheNextFrameNotAtOnce) {
    const bool yes = true;
    steps->Add(Step("first", &yes));
    steps->Add(Step("second", &yes));
    steps->Start();
    EXPECT_EQ(journal.back(), "started first");
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"onStart first", "started first", "completed first", "onStart second",
                                                 "started second"}));
    Frame();
    EXPECT_EQ(journal.back(), "all done");
    EXPECT_FALSE(steps->IsPolling());
    EXPECT_TRUE(steps->Steps().empty());
}

// A step's own onComplete action runs after the next step has started, so it must not expect its
// own step to be current. After the last step it runs after "all done".
TEST_F(StepsTest, ListenersComeFirstThenTheNextStartThenTheStepsOwnLaterActions) {
    bool firstDone = false, lastDone = false;
    TutorialStepPtr first = steps->Add(Step("first", &firstDone));
    TutorialStepPtr last = steps->Add(Step("last", &lastDone));
    first->onComplete.Subscribe([this] { journal.push_back("own action of first"); });
    last->onComplete.Subscribe([this] { journal.push_back("own action of last"); });
    steps->Start();
    journal.clear();

    firstDone = true;
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"completed first", "onStart last", "started last", "own action of first"}));
    journal.clear();
    lastDone = true;
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"completed last", "all done", "own action of last"}));
    // Further frames must not report the finished list again.
    Frames(3);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(StepsTest, FinishingEarlySkipsTheRemainingSteps) {
    bool done = false;
    steps->Add(Step("current", &done));
    steps->Add(Step("skipped", &done));
    steps->Start();
    journal.clear();
    steps->FinishSteps();
    // The flag is set only after finishing, to show that the conditions are no longer read.
    // Neither step reports a completion.
    done = true;
    Frames(5);
    EXPECT_EQ(journal, std::vector<std::string>{"all done"});
    EXPECT_FALSE(steps->IsPolling());
    EXPECT_EQ(steps->Current()->description, "current") << "Current is left as it was";
}

TEST_F(StepsTest, StopThenStartOnARefilledListBeginsAtItsFirstStep) {
    bool done = false;
    steps->Add(Step("a1", &done));
    steps->Add(Step("a2", &done));
    steps->Start();
    // Moves the list to its second step, so that a position kept over Stop() would show up as a
    // start at b2 instead of b1.
    done = true;
    Frame();
    EXPECT_EQ(steps->Current()->description, "a2");
    steps->Stop();
    // Left true, the shared flag would complete b1 on the first frame.
    done = false;
    journal.clear();
    steps->Add(Step("b1", &done));
    steps->Add(Step("b2", &done));
    steps->Start();
    Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"onStart b1", "started b1"}));
}

TEST_F(StepsTest, StartingAnEmptyListFinishesAtOnceAndAReplacedTestCompletesOnTheNextFrame) {
    // With no step to wait for, "all done" comes from within Start(), before any frame.
    steps->Start();
    EXPECT_EQ(journal, std::vector<std::string>{"all done"});
    EXPECT_FALSE(steps->IsPolling());

    journal.clear();
    TutorialStepPtr callbackDriven = steps->Add(Step("tap"));
    steps->Start();
    // The condition is read from the step on each poll, so it can be replaced while the step runs.
    // The assignment itself completes nothing, as the next check shows.
    callbackDriven->condition = [] { return true; };
    EXPECT_EQ(journal.back(), "started tap");
    Frame();
    EXPECT_EQ(journal.back(), "all done");
}

TEST_F(StepsTest, EveryStepStartAndCompletionGoesToAnalyticsWithTheSectionAndTheStepId) {
    tutorial->ChangeTutorialSection(Marvane::TutorialSectionType::Gameplay, Marvane::TutorialStageState::Started);
    const bool yes = true;
    steps->Add(Step("pick up", &yes, TutorialStepId::PickUpWeapon));
    // Drops anything sent while the stage was set up, so the two events counted below belong to
    // the step.
    analytics->tutorialEvents.clear();
    steps->Start();
    Frame();
    ASSERT_EQ(analytics->tutorialEvents.size(), 2u);
    // Each kind ends in a space, so cutting off its length leaves only the JSON.
    for (const auto& [event, kind] : {std::pair{analytics->tutorialEvents[0], "Started "},
                                      std::pair{analytics->tutorialEvents[1], "Completed "}}) {
        ASSERT_EQ(event.rfind(kind, 0), 0u) << event;
        auto payload = nlohmann::json::parse(event.substr(std::string(kind).size()));
        EXPECT_EQ(payload["stageId"], "Gameplay");
        EXPECT_EQ(payload["stepId"], "PickUpWeapon");
    }
}

}  // namespace
}  // namespace TutorialTest
