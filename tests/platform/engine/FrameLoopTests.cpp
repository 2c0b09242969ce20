#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class Counter : public Component {
public:
    int fixed = 0, updates = 0, late = 0;
    std::vector<std::string>* order = nullptr;
    void FixedUpdate() override {
        ++fixed;
        if (order) order->push_back("FixedUpdate");
    }
    void Update() override {
        ++updates;
        if (order) order->push_back("Update");
    }
    void LateUpdate() override {
        ++late;
        if (order) order->push_back("LateUpdate");
    }
};

using FrameLoopTest = MarvaneTest::EngineFixture;

TEST_F(FrameLoopTest, FixedStepsPerFrameFollowTheAccumulatedScaledTime) {
    auto* c = MakeObject()->AddComponent<Counter>();
    struct Case {
        float dt;
        int frames;
        int expectedFixed;
    };
    // 50 Hz: a 30 fps frame runs one or two steps; a 100 fps frame every other frame one.
    for (Case k : {Case{0.02f, 10, 10}, Case{1.0f / 30.0f, 30, 50}, Case{0.01f, 10, 5}, Case{0.1f, 3, 15}}) {
        int before = c->fixed;
        Frames(k.frames, k.dt);
        EXPECT_EQ(c->fixed - before, k.expectedFixed) << "dt " << k.dt;
    }
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsFixedStepsAndScaledTimeButNotFrames) {
    auto* c = MakeObject()->AddComponent<Counter>();
    Frame(0.02f);
    Time::SetTimeScale(0);
    double before = Time::TimeSinceStart();
    Frames(10, 0.02f);
    EXPECT_EQ(c->fixed, 1);
    EXPECT_EQ(c->updates, 11);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), before);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_NEAR(Time::UnscaledTime(), 0.22, 1e-5);
}

TEST_F(FrameLoopTest, PhasesRunInOrderWithThePhysicsHookInsideTheFixedStep) {
    std::vector<std::string> order;
    auto* c = MakeObject()->AddComponent<Counter>();
    c->order = &order;
    auto t1 = Engine::Engine::BeforeFrame().Subscribe([&] { order.push_back("BeforeFrame"); });
    auto t2 = Engine::Engine::FixedStepPhysics().Subscribe([&] {
        order.push_back("Physics");
        EXPECT_TRUE(Time::InFixedStep());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    });
    auto t3 = Engine::Engine::AfterUpdate().Subscribe([&] { order.push_back("AfterUpdate"); });
    auto t4 = Engine::Engine::EndOfFrame().Subscribe([&] { order.push_back("EndOfFrame"); });
    Frame(0.02f);
    Engine::Engine::BeforeFrame().Unsubscribe(t1);
    Engine::Engine::FixedStepPhysics().Unsubscribe(t2);
    Engine::Engine::AfterUpdate().Unsubscribe(t3);
    Engine::Engine::EndOfFrame().Unsubscribe(t4);
    EXPECT_EQ(order, (std::vector<std::string>{"BeforeFrame", "FixedUpdate", "Physics", "Update", "AfterUpdate",
                                               "LateUpdate", "EndOfFrame"}));
}

TEST_F(FrameLoopTest, ManualClockMovesWallClockAndRealTimeWithFrames) {
    SetUtc(2026, 3, 1, 23, 59, 0);
    Simulate(60, 0.5f);
    auto utc = Time::UtcNow();
    auto day = std::chrono::floor<std::chrono::days>(utc);
    std::chrono::hh_mm_ss hms{utc - day};
    EXPECT_EQ(hms.hours().count(), 0);
    EXPECT_EQ(hms.minutes().count(), 0);
    AdvanceClock(299);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 359, 1e-6);
}

TEST(EventTest, RaiseUsesTheHandlerListAsItWasWhenTheRaiseBegan) {
    Event<int> e;
    std::vector<std::string> calls;
    EventToken second = 0;
    EventToken first = e.Subscribe([&](int) {
        calls.push_back("first");
        e.Subscribe([&](int) { calls.push_back("added"); });
        e.Unsubscribe(second);
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Unsubscribe(first);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EventTest, AHandlerSubscribedFirstRunsBeforeEveryOtherWheneverTheySubscribed) {
    Event<> e;
    std::vector<std::string> calls;
    e.Subscribe([&] { calls.push_back("early"); });
    EventToken first = e.SubscribeFirst([&] { calls.push_back("first"); });
    e.Subscribe([&] { calls.push_back("late"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "early", "late"}));
    calls.clear();
    e.Unsubscribe(first);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));
}

TEST(EventTest, UnsubscribeByOwnerRemovesAllOfThatOwnersHandlers) {
    Event<> e;
    int owner = 0, calls = 0;
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { calls += 10; });
    e.UnsubscribeOwner(&owner);
    e.Raise();
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(e.Count(), 1u);
    e.Unsubscribe(12345);  // unknown tokens are ignored
}

}  // namespace
