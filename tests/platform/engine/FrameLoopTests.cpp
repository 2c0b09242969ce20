/*
 * Checks which engine callbacks run in a frame, in what order and how often, and how Event treats
 * its handler list. Small components count or record their own calls while the fixture runs frames
 * with chosen time steps. The later frame tests change objects between frames or from inside a
 * running callback and compare the counts with a table. The Event tests need no engine and raise
 * events directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Counts its calls per phase and, when order is set, also records the phase names in sequence.
class Counter : public Component {
public:
    int fixed = 0, updates = 0, late = 0;
    // Not owned, and null when a test needs the counts alone. The vector must outlive the frames
    // that run while it is set.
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
        // The fixed step is 0.02 s, so the count is the total time divided by that: 30 frames of
        // 1/30 s make 1 s and 50 steps, and 3 frames of 0.1 s make 0.3 s and 15 steps.
        int expectedFixed;
    };
    // 50 Hz: a 30 fps frame runs one or two steps; a 100 fps frame every other frame one.
    for (Case k : {Case{0.02f, 10, 10}, Case{1.0f / 30.0f, 30, 50}, Case{0.01f, 10, 5}, Case{0.1f, 3, 15}}) {
        // One counter serves all cases, so each compares a difference. Each case's total time is a
        // whole number of fixed steps, which leaves no remainder to shift the next case.
        int before = c->fixed;
        Frames(k.frames, k.dt);
        EXPECT_EQ(c->fixed - before, k.expectedFixed) << "dt " << k.dt;
    }
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsFixedStepsAndScaledTimeButNotFrames) {
    auto* c = MakeObject()->AddComponent<Counter>();
    Frame(0.02f);
    Time::SetTimeScale(0);
    // Taken after the one normal frame, so the comparison below covers just the ten frames at
    // scale zero.
    double before = Time::TimeSinceStart();
    Frames(10, 0.02f);
    // The single fixed step comes from the first frame. Updates ran in all 11 frames, and unscaled
    // time adds up to 11 x 0.02 = 0.22 s.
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
    // These events are static while the handlers capture the local order by reference, so each
    // token is kept and unsubscribed before the test returns.
    auto t1 = Engine::Engine::BeforeFrame().Subscribe([&] { order.push_back("BeforeFrame"); });
    auto t2 = Engine::Engine::FixedStepPhysics().Subscribe([&] {
        order.push_back("Physics");
        EXPECT_TRUE(Time::InFixedStep());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    });
    auto t3 = Engine::Engine::AfterUpdate().Subscribe([&] { order.push_back("AfterUpdate"); });
    auto t4 = Engine::Engine::EndOfFrame().Subscribe([&] { order.push_back("EndOfFrame"); });
    // A frame of exactly one fixed step makes each phase appear once in the list.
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
    // The first argument is in seconds and the second is the frame step: 60 s from 23:59:00 lands
    // on midnight of the next day.
    Simulate(60, 0.5f);
    auto utc = Time::UtcNow();
    // Rounding down to whole days gives midnight, so the difference from it is the time of day.
    auto day = std::chrono::floor<std::chrono::days>(utc);
    std::chrono::hh_mm_ss hms{utc - day};
    EXPECT_EQ(hms.hours().count(), 0);
    EXPECT_EQ(hms.minutes().count(), 0);
    // Real time also counts the simulated minute: 60 + 299 = 359 s.
    AdvanceClock(299);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 359, 1e-6);
}

// Classes with work in one phase each, one of them through a base class, and one with work in
// none: the loop may skip a callback a class does not override, never one it does.
std::vector<std::string> g_phaseCalls;
class FixedOnly : public Component {
public:
    void FixedUpdate() override { g_phaseCalls.push_back("fixed"); }
};
class LateOnly : public Component {
public:
    void LateUpdate() override { g_phaseCalls.push_back("late"); }
};
class UpdateBase : public Component {
public:
    void Update() override { g_phaseCalls.push_back("update"); }
};
// Overrides nothing itself, so it shows that a callback inherited from a base class still counts
// as overridden.
class UpdateInherited : public UpdateBase {};
class NoWork : public Component {};

TEST_F(FrameLoopTest, EachCallbackReachesTheComponentsWhoseClassOverridesIt) {
    // The list is global, so entries from an earlier run in the same process must go first.
    g_phaseCalls.clear();
    GameObject* go = MakeObject();
    go->AddComponent<NoWork>();
    go->AddComponent<LateOnly>();
    go->AddComponent<UpdateInherited>();
    go->AddComponent<FixedOnly>();
    auto* counter = go->AddComponent<Counter>();
    Frame(0.02f);
    // LateOnly was added before the others that record, yet its entry comes last: the order
    // follows the phases and not the order in which components were added.
    EXPECT_EQ(g_phaseCalls, (std::vector<std::string>{"fixed", "update", "late"}));
    EXPECT_EQ(counter->fixed + counter->updates + counter->late, 3);

    // What the first frame learnt of the empty callbacks holds through a fresh gathering of the
    // list (another object comes), and the overridden ones keep running every frame.
    EXPECT_EQ(go->GetComponent<NoWork>()->idlePhases(), Component::kAllPhases);
    // A set bit marks a phase whose callback proved empty. LateOnly keeps just the late bit clear,
    // and Counter, which overrides all three, has no bit set.
    EXPECT_EQ(go->GetComponent<LateOnly>()->idlePhases(), Component::kFixedPhase | Component::kUpdatePhase);
    EXPECT_EQ(counter->idlePhases(), 0u);
    g_phaseCalls.clear();
    Frame(0.02f);
    // The new component makes the loop gather its list again. Counter then stands at 9, three
    // calls in each of three frames.
    MakeObject()->AddComponent<NoWork>();
    Frame(0.02f);
    EXPECT_EQ(g_phaseCalls, (std::vector<std::string>{"fixed", "update", "late", "fixed", "update", "late"}));
    EXPECT_EQ(counter->fixed + counter->updates + counter->late, 9);
}

// Destroys its own object, at once, from inside its update.
class SelfDestroying : public Component {
public:
    // The object is destroyed within this call, so nothing that uses the component may follow it.
    void Update() override { Object::DestroyImmediate(gameObject()); }
};

TEST_F(FrameLoopTest, AComponentThatDestroysItselfInItsCallbackLeavesTheWalkGoing) {
    GameObject* go = MakeObject();
    go->AddComponent<SelfDestroying>();
    // Made after the self-destroying object, so the walk has to carry on past the destroyed entry
    // to reach this counter in the first frame.
    auto* counter = MakeObject()->AddComponent<Counter>();
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(counter->updates, 2);
}

// Kept apart from the component so that the counts can still be read once the component has been
// destroyed.
struct Tally {
    int updates = 0, late = 0;
};

// Counts into a tally that outlives it.
class Tallied : public Component {
public:
    // Both callbacks use the pointer without a check, so it must be set before the component's
    // first tick; addCounter does so right after adding it.
    Tally* tally = nullptr;
    void Update() override { ++tally->updates; }
    void LateUpdate() override { ++tally->late; }
};

// Runs `action` in its first Update; its object comes before the counted one in the walk.
class Actor : public Component {
public:
    std::function<void()> action;
    void Update() override {
        // The action is taken out of the member before it is called, so later Updates find it
        // empty and the change happens once.
        if (action) std::exchange(action, nullptr)();
    }
};

// The loop keeps the components it ticks from one frame to the next; every change that lets a
// component tick or stops it must reach that list, made between frames or by another component
// in the middle of the walk.
TEST_F(FrameLoopTest, TickedComponentsFollowEveryChangeThatLetsThemTickOrStopsThem) {
    struct Counts {
        int updates, late;
    };
    struct Case {
        const char* name;
        // True when the counter is already ticking and the change should stop or keep it; false
        // when the change itself brings the counter in.
        bool startsWithCounter;
        Counts between, midWalk, nextFrame;  // the change's frame made between frames / mid-walk; the frame after
        std::function<void(GameObject& parent, GameObject& object, Tally& tally)> change;
    };
    auto addCounter = [](GameObject& o, Tally& t) { o.AddComponent<Tallied>()->tally = &t; };
    const std::vector<Case> cases = {
        {"object deactivated", true, {0, 0}, {0, 0}, {0, 0}, [](GameObject&, GameObject& o, Tally&) { o.SetActive(false); }},
        {"parent deactivated", true, {0, 0}, {0, 0}, {0, 0}, [](GameObject& p, GameObject&, Tally&) { p.SetActive(false); }},
        {"disabled", true, {0, 0}, {0, 0}, {0, 0},
         [](GameObject&, GameObject& o, Tally&) { o.GetComponent<Tallied>()->SetEnabled(false); }},
        // A deferred destroy lets the walk under way finish its call, and no later walk calls it.
        {"destroyed at the frame's end", true, {0, 0}, {1, 0}, {0, 0},
         [](GameObject&, GameObject& o, Tally&) { Object::Destroy(&o); }},
        {"destroyed now", true, {0, 0}, {0, 0}, {0, 0}, [](GameObject&, GameObject& o, Tally&) { Object::DestroyImmediate(&o); }},
        {"moved under an inactive object", true, {0, 0}, {0, 0}, {0, 0},
         [](GameObject&, GameObject& o, Tally&) {
             GameObject* off = GameObject::Create("Off");
             off->SetActive(false);
             // The object itself stays active; its new parent is what stops it from ticking.
             o.transform()->SetParent(off->transform());
         }},
        {"parent deactivated and reactivated", true, {1, 1}, {1, 1}, {1, 1},
         [](GameObject& p, GameObject&, Tally&) {
             // The actor hangs under the same parent, so in the mid-walk run this also switches
             // off and on the object whose callback is running. The counter must come out neither
             // skipped nor called twice.
             p.SetActive(false);
             p.SetActive(true);
         }},
        // Added mid-walk, it starts after the frame's walks have begun: it ticks from the next frame.
        {"component added", false, {1, 1}, {0, 0}, {1, 1},
         [addCounter](GameObject&, GameObject& o, Tally& t) { addCounter(o, t); }},
        {"inactive object with a counter activated", false, {1, 1}, {0, 0}, {1, 1},
         [addCounter](GameObject&, GameObject& o, Tally& t) {
             GameObject* child = GameObject::Create("Child", o.transform());
             // The child is inactive before it gets its counter, so the last line of the change is
             // what first lets the counter tick.
             child->SetActive(false);
             addCounter(*child, t);
             child->SetActive(true);
         }},
        {"disabled counter enabled", false, {1, 1}, {0, 0}, {1, 1},
         [addCounter](GameObject&, GameObject& o, Tally& t) {
             addCounter(o, t);
             // Disabled and enabled within one change, the counter must enter the list once: the
             // table expects one call in the next frame, not two.
             o.GetComponent<Tallied>()->SetEnabled(false);
             o.GetComponent<Tallied>()->SetEnabled(true);
         }},
    };
    for (const Case& k : cases)
        for (bool midWalk : {false, true}) {
            const std::string label = std::string(k.name) + (midWalk ? ", mid-walk" : ", between frames");
            // Declared inside the loop and ahead of the objects, since their components write to
            // it until the clean-up at the end of the pass.
            Tally tally;
            GameObject* parent = MakeObject("Parent");
            auto* actor = MakeObject("Actor", parent->transform())->AddComponent<Actor>();
            // Created after the actor, so a mid-walk change happens before this object's Update is
            // reached in the same walk.
            GameObject* object = MakeObject("Counted", parent->transform());
            if (k.startsWithCounter) addCounter(*object, tally);
            // Two frames bring an existing counter into steady ticking, with two updates counted
            // before the change.
            Frames(2);
            EXPECT_EQ(tally.updates, k.startsWithCounter ? 2 : 0) << label;
            // From here the tally holds just the calls of the frame in which the change takes
            // effect.
            tally = {};
            if (midWalk)
                actor->action = [&] { k.change(*parent, *object, tally); };
            else
                k.change(*parent, *object, tally);
            // In the mid-walk run the change happens inside this frame, when the actor's Update
            // calls the stored action. The action captures this pass's locals by reference, and
            // they are all still alive here.
            Frame();
            const Counts expected = midWalk ? k.midWalk : k.between;
            EXPECT_EQ(tally.updates, expected.updates) << label;
            EXPECT_EQ(tally.late, expected.late) << label;
            // Cleared again so that the following frame is judged alone; a late or doubled entry
            // in the list would show there.
            tally = {};
            Frame();
            EXPECT_EQ(tally.updates, k.nextFrame.updates) << label;
            EXPECT_EQ(tally.late, k.nextFrame.late) << label;
            // Whatever the case left over stops counting before the tally goes.
            for (GameObject* root : Engine::Engine::Current()->Scenes().GetActiveScene()->GetRootGameObjects())
                Object::DestroyImmediate(root);
        }
}

TEST(EventTest, RaiseUsesTheHandlerListAsItWasWhenTheRaiseBegan) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and reads the token that
    // is assigned further down.
    EventToken second = 0;
    EventToken first = e.Subscribe([&](int) {
        calls.push_back("first");
        e.Subscribe([&](int) { calls.push_back("added"); });
        e.Unsubscribe(second);
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    // During this raise "second" still runs although the first handler has just unsubscribed it,
    // and "added" has to wait for the next raise.
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Without this the first handler would run again and subscribe one more "added" handler.
    e.Unsubscribe(first);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(EventTest, AHandlerSubscribedFirstRunsBeforeEveryOtherWheneverTheySubscribed) {
    Event<> e;
    std::vector<std::string> calls;
    e.Subscribe([&] { calls.push_back("early"); });
    // Subscribed second but called first; the other two keep the order in which they subscribed.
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
    // The address serves as a tag that groups handlers, so one call can remove them all.
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { ++calls; }, &owner);
    e.Subscribe([&] { calls += 10; });
    e.UnsubscribeOwner(&owner);
    e.Raise();
    // The handler without an owner adds 10 and the owned ones add 1 each, so a survivor would show
    // as 11 or 12.
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(e.Count(), 1u);
    e.Unsubscribe(12345);  // unknown tokens are ignored
}

}  // namespace
