/*
 * Checks the helpers that postpone an action by frames, by seconds or to the end of the frame, and
 * the ways to cancel them. The fixture boots the core scene first, then each test schedules
 * counters or strings and moves time forward by hand to see when they change.
 */
#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/CoreScene.h"
#include "app/Utilities.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using Marvane::Utilities;

namespace {

class DeferredTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Server mode keeps the login step out of these tests.
        Engine::Application::SetCommandLine({"marvane", "-server"});
        Marvane::CoreScene::Register(engine->Scenes());
        engine->Scenes().LoadScene(Marvane::CoreScene::Name);
        Frame();
    }
};

TEST_F(DeferredTest, NextFrameWithZeroRunsAtOnceAndWithOneInTheNextFrame) {
    int calls = 0;
    Utilities::DoActionNextFrame([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 1);
    Utilities::DoActionNextFrame([&] { ++calls; }, 1);
    EXPECT_EQ(calls, 1);
    Frame();
    EXPECT_EQ(calls, 2);
    // A count of 3 means the third frame from now: two frames leave the counter at 2 and the next
    // one raises it.
    Utilities::DoActionNextFrame([&] { ++calls; }, 3);
    Frames(2);
    EXPECT_EQ(calls, 2);
    Frame();
    EXPECT_EQ(calls, 3);
}

TEST_F(DeferredTest, DelayedActionFollowsTheTimeScaleUnlessUnscaled) {
    int scaled = 0, unscaled = 0;
    auto a = Utilities::DoActionDelayed([&] { ++scaled; }, 1.0f, false);
    auto b = Utilities::DoActionDelayed([&] { ++unscaled; }, 1.0f, true);
    // At scale 0 the scaled delay makes no progress during the two simulated seconds, while the
    // unscaled one passes its single second. Once the scale is 1 again, the scaled action still
    // needs its whole second.
    Engine::Time::SetTimeScale(0);
    Simulate(2.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_FALSE(b->IsActive()) << "a fired sequence reads as finished";
    Engine::Time::SetTimeScale(1);
    Simulate(1.0);
    EXPECT_EQ(scaled, 1);
}

TEST_F(DeferredTest, KillSequenceCancelsWithoutCompletingAndAlwaysReturnsNone) {
    int calls = 0;
    auto pending = Utilities::DoActionDelayed([&] { ++calls; }, 0.5f);
    // Assigning the null result back clears the caller's handle in the same step. Null and already
    // fired sequences are accepted too, and killing a fired one does not run its action again.
    pending = Utilities::KillSequence(pending);
    EXPECT_EQ(pending, nullptr);
    Simulate(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Utilities::KillSequence(nullptr), nullptr);
    auto fired = Utilities::DoActionDelayed([&] { ++calls; }, 0.1f);
    Simulate(0.5);
    EXPECT_EQ(Utilities::KillSequence(fired), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Utilities::DoActionDelayed(nullptr, 1.0f), nullptr);
}

TEST_F(DeferredTest, CallDelayedAndEndOfFrameAndKillCoroutine) {
    std::vector<std::string> order;
    auto delayed = Utilities::CallDelayed([&] { order.push_back("delayed"); }, 0.2f, false);
    Utilities::DoActionEndOfFrame([&] { order.push_back("end"); });
    EXPECT_TRUE(order.empty());
    // This frame covers 0.1 of the 0.2 seconds, so only the end-of-frame action has run.
    Frame(0.1f);
    EXPECT_EQ(order, std::vector<std::string>{"end"});
    auto killed = Utilities::CallDelayed([&] { order.push_back("killed"); }, 0.1f, true);
    EXPECT_FALSE(Utilities::KillCoroutine(killed).IsRunning());
    Simulate(0.5, 0.1f);
    // The extra parentheses stop the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(order, (std::vector<std::string>{"end", "delayed"}));
    EXPECT_FALSE(delayed.IsRunning());
}

TEST_F(DeferredTest, RoutinesOnTheRootOutliveSceneChanges) {
    int calls = 0;
    Utilities::CallDelayed([&] { ++calls; }, 0.5f, false);
    engine->Scenes().RegisterBuilder("Next", [](Engine::Scene&) {});
    engine->Scenes().LoadScene("Next");
    Simulate(1.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
