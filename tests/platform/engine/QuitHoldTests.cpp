/*
 * Checks how pending work delays an application quit. A QuitHold counts from its construction
 * until it is destroyed, and a quit asked for meanwhile becomes effective when the last hold goes
 * or the time limit runs out. Most tests step simulated time; the last one runs the real frame
 * loop to its exit code.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Application;

class QuitHoldTest : public MarvaneTest::EngineFixture {};

TEST_F(QuitHoldTest, AHeldQuitWaitsUntilTheLastHoldIsGone) {
    // Held in optionals so that the test can end each hold at a chosen moment with reset().
    std::optional<Application::QuitHold> report("EndMatch report");
    std::optional<Application::QuitHold> other("upload");
    EXPECT_EQ(Application::QuitHoldCount(), 2);
    Application::Quit(5);
    EXPECT_TRUE(Application::QuitAsked());
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(logs->Contains("Quit waits for 2 pending task(s) (EndMatch report, upload), at most 60 s"));

    report.reset();
    Simulate(1.0);
    EXPECT_FALSE(Application::QuitRequested());
    other.reset();
    // No frame runs in between: releasing the last hold lets the quit through at once.
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::ExitCode(), 5);
    EXPECT_EQ(logs->Count("Quit: nothing pending any more"), 1);

    // Once let go, a quit is not held again.
    Application::QuitHold late("late");
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(QuitHoldTest, AHeldQuitGoesAheadAfterTheLimitWithAWarning) {
    Application::QuitHold stuck("EndMatch report");
    Application::Quit();
    Simulate(59.9);
    EXPECT_FALSE(Application::QuitRequested());
    // Brings the wait to 60.1 s, just past the default limit of 60 s.
    Simulate(0.2);
    EXPECT_TRUE(Application::QuitRequested());
    // Asked twice on purpose, as the warning below must still be logged once.
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(logs->Count("Quit stopped waiting after 60 s; still pending: EndMatch report"), 1);

    // Clears the quit but not the hold, so stuck delays the next quit too, now against the 5 s
    // limit.
    Application::ResetQuit();
    Application::SetQuitHoldLimit(5);
    Application::Quit();
    Simulate(4.9);
    EXPECT_FALSE(Application::QuitRequested());
    Simulate(0.2);
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(QuitHoldTest, AMovedHoldIsReleasedOnceAndAResetForgetsEveryHold) {
    Application::QuitHold first("a");
    // The move hands over the one hold, so the count stays at 1 and the moved-from object releases
    // nothing later.
    Application::QuitHold moved(std::move(first));
    EXPECT_EQ(Application::QuitHoldCount(), 1);
    {
        Application::QuitHold gone(std::move(moved));
    }
    EXPECT_EQ(Application::QuitHoldCount(), 0);

    std::optional<Application::QuitHold> outlives("b");
    Application::ResetForTests();
    EXPECT_EQ(Application::QuitHoldCount(), 0);
    Application::QuitHold fresh("c");
    outlives.reset();  // a hold from before the reset releases nothing of today's
    EXPECT_EQ(Application::QuitHoldCount(), 1);
}

TEST_F(QuitHoldTest, TheFrameLoopRunsOnWhileAQuitIsHeld) {
    std::optional<Application::QuitHold> hold("report");
    int frames = 0;
    // The quit is asked for in frame 1 and held through frames 2 and 3. Releasing it in frame 4
    // ends the loop without a fifth call.
    auto token = Engine::Engine::BeforeFrame().Subscribe([&] {
        ++frames;
        if (frames == 1) Application::Quit(2);
        if (frames == 4) hold.reset();
    });
    Application::SetTargetFrameRate(-1);
    EXPECT_EQ(engine->RunRealTime(), 2);
    // The callback refers to local variables of this test, so it must be removed before they go
    // out of scope.
    Engine::Engine::BeforeFrame().Unsubscribe(token);
    EXPECT_EQ(frames, 4);
}

}  // namespace
