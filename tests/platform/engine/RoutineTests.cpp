/*
 * Tests routines hosted by components: when each kind of wait resumes, how a parent waits for a
 * child, and what ends a routine early. StartCoroutine runs the body up to its first wait; after
 * that the fixture's frames move it forward, so the tests step time explicitly and read progress
 * from a log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class Host : public Component {};

// The coroutine holds the log by reference across its waits, so the caller's vector must outlive
// the routine.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
    co_await WaitFrames(2);
    log.push_back("third");
}

Routine Seconds(std::vector<std::string>& log, float s, bool realtime) {
    if (realtime)
        co_await WaitForSecondsRealtime(s);
    else
        co_await WaitForSeconds(s);
    log.push_back("done");
}

class RoutineTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host = MakeObject("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
    std::vector<std::string> log;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndFrameWaitsResumeInLaterFrames) {
    RoutineHandle h = host->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(h.IsRunning());
    // The first frame ends NextFrame and begins WaitFrames(2), which lets one frame pass and
    // resumes in the one after: log sizes 2, 2, 3.
    Frame();
    EXPECT_EQ(log.size(), 2u);
    Frame();
    EXPECT_EQ(log.size(), 2u);
    Frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ScaledWaitsHoldUnderTimeScaleZeroAndRealTimeWaitsDoNot) {
    host->StartCoroutine(Seconds(log, 0.5f, false));
    std::vector<std::string> realLog;
    host->StartCoroutine(Seconds(realLog, 0.5f, true));
    // Frames still run at scale zero but game time stands still, so two seconds finish the
    // real-time wait and leave the scaled one untouched.
    Time::SetTimeScale(0);
    Simulate(2.0, 0.02f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(realLog.size(), 1u);
    Time::SetTimeScale(1);
    Frames(24, 0.02f);
    EXPECT_TRUE(log.empty());
    Frame(0.02f);
    EXPECT_EQ(log.size(), 1u) << "0.5 s of game time is 25 frames of 0.02 s";
}

TEST_F(RoutineTest, RoutinesStopWithTheirHostDisabledOrDestroyed) {
    RoutineHandle a = host->StartCoroutine(Seconds(log, 1, false));
    host->SetEnabled(false);
    EXPECT_FALSE(a.IsRunning());
    // Enabling the host again does not revive the stopped routine, or the simulation at the end
    // would log "done".
    host->SetEnabled(true);
    RoutineHandle b = host->StartCoroutine(Seconds(log, 1, false));
    Object::Destroy(host->gameObject());
    Frame();
    // The handle must still answer although its host has been destroyed.
    EXPECT_FALSE(b.IsRunning());
    Simulate(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, StopOneOrAllOfAComponentsRoutines) {
    RoutineHandle a = host->StartCoroutine(Seconds(log, 1, false));
    RoutineHandle b = host->StartCoroutine(Seconds(log, 1, false));
    host->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    host->StopAllCoroutines();
    EXPECT_FALSE(b.IsRunning());
    Simulate(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, ConditionEndOfFrameFixedStepAndChildWaits) {
    bool flag = false;
    // These lambdas must outlive their routines: a coroutine lambda reaches its captures through
    // the closure object, which is not copied into the coroutine frame.
    auto until = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        log.push_back("until");
    };
    auto endOfFrame = [&]() -> Routine {
        co_await WaitForEndOfFrame();
        log.push_back("end");
    };
    auto fixed = [&]() -> Routine {
        co_await WaitForFixedUpdate();
        log.push_back(Time::InFixedStep() ? "fixed-inside" : "fixed-outside");
    };
    auto parent = [&]() -> Routine {
        co_await Seconds(log, 0.1f, false);
        log.push_back("parent");
    };
    host->StartCoroutine(until());
    host->StartCoroutine(endOfFrame());
    host->StartCoroutine(fixed());
    host->StartCoroutine(parent());
    Frame(0.02f);
    // The fixed step comes before the end of the frame, so the order differs from the order of
    // starting.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-inside", "end"}));
    flag = true;
    Simulate(0.2, 0.02f);
    // The flag frees "until" in the next frame, while the child needs 0.1 s; the parent goes on
    // right after it.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-inside", "end", "until", "done", "parent"}));
}

TEST_F(RoutineTest, AParentGoesOnInTheFrameItsChildFinishes) {
    std::int64_t childDone = -1, parentGoesOn = -1;
    auto child = [&]() -> Routine {
        co_await WaitFrames(2);
        childDone = Time::FrameCount();
    };
    auto parent = [&]() -> Routine {
        co_await child();
        parentGoesOn = Time::FrameCount();
    };
    host->StartCoroutine(parent());
    Frames(3);
    EXPECT_GE(childDone, 0);
    // Compared by frame number, since a parent resumed one frame late would add a delay for each
    // level of nesting.
    EXPECT_EQ(parentGoesOn, childDone);
}

TEST_F(RoutineTest, StartingOnAnInactiveHostIsRefused) {
    host->gameObject()->SetActive(false);
    RoutineHandle h = host->StartCoroutine(Steps(log));
    EXPECT_FALSE(h.IsRunning());
    // Even the part before the first wait must not run; the caller gets a handle that is not
    // running.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(logs->Contains("inactive"));
}

}  // namespace
