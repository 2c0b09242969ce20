/*
 * Steps simulated time by hand and compares animated values with points worked out from the easing
 * curves. The curves are tested first as plain functions of t. The tween tests then share one
 * pattern: create a tween, advance it with Frame or Simulate, and read the value its setter last
 * wrote. Completion, kill and loop callbacks write to locals so that their count and order can be
 * checked. Later tests put the same machinery behind sequences, transforms, shakes, punches and an
 * audio volume, where KillByTarget also shows whether a tween is still running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/tween/ValueTween.h"
#include "support/EngineFixture.h"

using namespace Tweening;
using Engine::Vector2;
using Engine::Vector3;

namespace {

struct EaseCase {
    // One sample: the curve, the progress fed to it and the eased progress it should return.
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KnownPoints) {
    // Sine and cosine of 45 degrees are both sqrt(0.5), the point a sine ease reaches at half its
    // time.
    const float s = std::sqrt(0.5f);
    // OutBounce at 0.5 falls in the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 +
    // 0.75. OutBack passes 1 on its way, so an expected value above 1 is correct here.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - s},
        {Ease::OutSine, 0.5f, s},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.5f * (1 - s)},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutBack, 0.5f, 0.5f},
        // s = 1.70158 * 1.525; at t = 0.25: 0.5 * (0.5^2 * ((s + 1) * 0.5 - s))
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::Unset, 0.5f, 0.75f},  // the default is out-quad
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, EveryEaseRunsFromZeroToOne) {
    // Walks the enum by number, so it relies on the eases being consecutive from Unset to
    // InOutBounce. An ease added after InOutBounce is covered only if this bound moves with it.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-5f) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-5f) << e;
    }
}

// Gives the tests one float to animate. The tweens reach it through the fixture, so locals are
// needed only where several values move at once.
class ValueTweens : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->maximumDeltaTime = 100;  // frames of whole seconds count in full
    }
    float value = 0;
    // Both lambdas capture this, so tweens made here write the same member, and two running
    // together would overwrite each other. The end is absolute; the start is whatever the getter
    // returns when the tween begins.
    ValueTweenHandle<float> FloatTo(float end, float duration) {
        return To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
};

TEST_F(ValueTweens, FollowsItsEaseFromTheValueFoundAtTheStart) {
    value = 2;
    // Handing the tween a start of 2 at creation and changing it before the delay ends tells a
    // late read from an early one.
    FloatTo(4, 1)->SetDelay(0.5f).SetEase(Ease::Linear);
    value = 10;  // read when the tween starts, after its delay
    Frame(0.25f);
    EXPECT_EQ(value, 10);
    // The delay is now used up exactly, so the tween stands at progress 0 and the value has not
    // moved yet.
    Frame(0.25f);
    EXPECT_NEAR(value, 10, 1e-5f);
    // Halfway from 10 to 4: 10 + (4 - 10) * 0.5 = 7. Starting from the 2 seen at creation would
    // give 3.
    Frame(0.5f);
    EXPECT_NEAR(value, 7, 1e-4f);
    Frame(0.5f);
    EXPECT_NEAR(value, 4, 1e-5f);
}

TEST_F(ValueTweens, DefaultEaseIsOutQuad) {
    auto t = FloatTo(1, 1);
    Frame(0.25f);
    Frame(0.25f);
    // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear tween would show 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
    // The tween still reports Unset, so the fallback curve is chosen without being stored as the
    // tween's ease.
    EXPECT_EQ(t->GetEase(), Ease::Unset);
}

TEST_F(ValueTweens, NonPositiveDurationCompletesInItsFirstUpdate) {
    for (float duration : {0.0f, -1.0f}) {
        // The previous round left the shared value at 5, which would let the next round pass
        // without the tween writing anything.
        value = 0;
        int completed = 0;
        auto t = FloatTo(5, duration);
        t->OnComplete([&] { ++completed; });
        Frame(0);  // no time needs to pass
        EXPECT_EQ(value, 5) << duration;
        EXPECT_EQ(completed, 1) << duration;
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(ValueTweens, LoopKinds) {
    struct Case {
        LoopType type;
        // Three loops fill six samples; the seventh lies past the end and checks that the final
        // value holds. Yoyo ends at 1 because its third loop runs forward again. Incremental
        // starts each loop where the last one ended: 0 to 1, 1 to 2, 2 to 3.
        std::vector<float> expected;  // after each 0.5 s, a 1 s tween 0 -> 1, linear, 3 loops
    };
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f}},
        {LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
        {LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}},
    };
    for (const auto& c : cases) {
        // The start is read from this member, so it must be back at 0 before the next kind of loop
        // runs.
        value = 0;
        int steps = 0, completes = 0;
        auto t = FloatTo(1, 1);
        t->SetLoops(3, c.type).SetEase(Ease::Linear).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            Frame(0.5f);
            // At a loop's end the value shows the end of that loop before the next begins.
            EXPECT_NEAR(value, c.expected[i], 1e-4f) << static_cast<int>(c.type) << " step " << i;
        }
        // The last loop counts as a step too, so three loops give three step notices beside the
        // single completion.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(ValueTweens, InfiniteYoyoNeverCompletes) {
    bool completed = false;
    auto t = FloatTo(1, 1);
    // A count of -1 asks for endless loops, so there is no last loop that could raise the
    // completion.
    t->SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Simulate(10.25, 0.25f);
    EXPECT_TRUE(t->IsActive());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(value, 0.25f, 1e-3f);  // 10 s = five whole round trips
}

TEST_F(ValueTweens, KillByTargetWithAndWithoutCompleting) {
    int target = 0;
    int completes = 0;
    float other = 0;
    auto a = FloatTo(1, 1);
    // The address serves as a key that groups the two tweens; the int itself is not what they
    // animate.
    a->SetTarget(&target).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    auto b = To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 1);
    b->SetTarget(&target).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frame(0.5f);
    // The result is the number of tweens stopped, here a and b together.
    EXPECT_EQ(TweenManager::KillByTarget(&target), 2);
    EXPECT_NEAR(value, 0.5f, 1e-4f);  // stopped where it was
    EXPECT_EQ(completes, 0);
    // A further frame shows that the killed tweens no longer write.
    Frame(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);

    auto c = FloatTo(2, 1);
    c->SetTarget(&target).OnComplete([&] { ++completes; });
    Frame(0.1f);
    // Asking for completion jumps the value to its end and raises OnComplete. The count is 1
    // because a and b, killed earlier under the same target, are no longer found.
    EXPECT_EQ(TweenManager::KillByTarget(&target, true), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(c->IsActive());
}

TEST_F(ValueTweens, UnscaledTweenRunsUnderTimeScaleZero) {
    Engine::Time::SetTimeScale(0);
    float scaled = 0;
    auto s = To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1, 1);
    s->SetEase(Ease::Linear);
    // SetUpdate(true) makes this tween follow unscaled time, while s gets no time at all under a
    // scale of 0.
    FloatTo(1, 1)->SetUpdate(true).SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_EQ(scaled, 0);
    Frame(0.5f);
    EXPECT_NEAR(value, 1, 1e-4f);
    EXPECT_TRUE(s->IsActive());
    // The scale is set through a static call rather than on the fixture, so it is put back to 1
    // here.
    Engine::Time::SetTimeScale(1);
}

TEST_F(ValueTweens, SequenceOfValueTweens) {
    std::vector<std::string> order;
    float a = 0, b = 0, c = 0;
    auto seq = TweenManager::NewSequence();
    auto ta = To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1, 1);
    ta->SetEase(Ease::Linear);
    auto tb = To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1, 1);
    tb->SetEase(Ease::Linear);
    auto tc = To<float>([&] { return c; }, [&](const float& v) { c = v; }, 1, 0.5f);
    tc->SetEase(Ease::Linear);
    seq->Append(ta);
    seq->Join(tb);            // alongside ta
    seq->AppendInterval(0.5f);  // 1.0 .. 1.5
    seq->AppendCallback([&] { order.push_back("callback"); });
    seq->Append(tc);          // 1.5 .. 2.0
    // Placed by absolute time, not after the items appended so far: it is added near the end yet
    // runs first.
    seq->InsertCallback(0.25f, [&] { order.push_back("early"); });
    seq->OnComplete([&] { order.push_back("done"); });
    // 1 s for ta and tb, 0.5 s of interval and 0.5 s for tc. The joined tb adds nothing because it
    // is as long as ta.
    EXPECT_FLOAT_EQ(seq->Duration(), 2.0f);

    Frame(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0);
    Frame(0.75f);  // 1.25
    EXPECT_NEAR(a, 1, 1e-4f);
    EXPECT_EQ(c, 0);
    // This frame crosses 1.5, so the callback fires and tc then runs for 0.25 of its 0.5 s, half
    // its way.
    Frame(0.5f);  // 1.75
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    // Time reaches 2.25, past the end; the surplus must not push c beyond 1.
    Frame(0.5f);
    EXPECT_NEAR(c, 1, 1e-4f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "callback", "done"}));
    // The sequence has ended and its child tweens are not left playing on their own.
    EXPECT_EQ(TweenManager::PlayingCount(), 0);
}

TEST_F(ValueTweens, LoopingSequencePlaysItsTweensAgain) {
    auto seq = TweenManager::NewSequence();
    auto up = FloatTo(1, 1);
    up->SetEase(Ease::Linear);
    int ups = 0;
    // Belongs to the child tween, so it fires once per pass of the sequence, although the sequence
    // itself never completes.
    up->OnComplete([&] { ++ups; });
    seq->Append(up);
    seq->AppendInterval(1);
    seq->SetLoops(-1);
    Frame(1);
    EXPECT_NEAR(value, 1, 1e-4f);
    // One loop lasts 2 s, the tween and then the interval, so this frame ends the first loop.
    Frame(1);
    value = 0;  // the second loop starts from the start value it captured first
    Frame(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    Frame(0.5f);
    EXPECT_EQ(ups, 2);
    EXPECT_TRUE(seq->IsActive());
}

TEST_F(ValueTweens, DiesWithItsLinkedObjectWithoutCompleting) {
    auto* go = MakeObject("Target");
    bool completed = false, killed = false;
    auto t = FloatTo(1, 1);
    t->SetLink(go).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Frame(0.5f);
    Engine::Object::Destroy(go);
    Frame(0.1f);  // destroyed at the end of this frame
    // Recorded only after the frame that removes the object, since the tween may still move during
    // that frame.
    float seen = value;
    Frame(0.5f);
    EXPECT_EQ(value, seen);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(ValueTweens, TransformTweens) {
    auto* go = Engine::GameObject::Create("Rect", nullptr, true);
    // The cast is unchecked, so it depends on Create having given this object a RectTransform.
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    DOScale(rect, 2.0f, 1)->SetEase(Ease::Linear);
    DOAnchorPos(rect, {100, -50}, 1)->SetEase(Ease::Linear);
    Frame(0.5f);
    // One number drives the three axes: 1 + (2 - 1) * 0.5 = 1.5.
    EXPECT_EQ(rect->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(rect->anchoredPosition, (Vector2{50, -25}));
    Frame(0.5f);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -50}));
    // The test never calls SetTarget; a finished tween is simply no longer counted for rect.
    EXPECT_EQ(TweenManager::KillByTarget(rect), 0);  // both finished
}

TEST_F(ValueTweens, IncrementalRotationByAWholeTurnKeepsTurning) {
    auto* go = MakeObject("Spinner");
    auto* t = go->transform();
    // LocalAxisAdd adds the angle to the current rotation. As an orientation to reach, -360 would
    // equal the start and nothing would turn.
    auto spin = DOLocalRotate(t, {0, 0, -360}, 10, RotateMode::LocalAxisAdd);
    spin->SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    Frame(0.25f);
    Frame(2.25f);  // 2.5 s: a quarter turn clockwise
    // A quarter of -360 is -90, which reads back as 270.
    EXPECT_NEAR(t->localEulerAngles().z, 270, 1e-2f);
    // Crosses the loop end at 10 s. In total 12.5 s give -450 degrees, again 270, so the loop
    // joins without a jump.
    Simulate(10, 0.25f);  // one more whole turn
    EXPECT_NEAR(t->localEulerAngles().z, 270, 1e-2f);
    EXPECT_EQ(TweenManager::KillByTarget(t), 1);
}

TEST_F(ValueTweens, FastRotationTakesTheShortWay) {
    auto* t = MakeObject("Dial")->transform();
    t->SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 is 20 degrees through 0, so halfway lies at 0. Interpolating the raw numbers
    // would pass through 180.
    DOLocalRotate(t, {0, 0, 10}, 1)->SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(t->localEulerAngles().z, 0, 1e-2f);
}

TEST_F(ValueTweens, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    auto* t = MakeObject("Shaken")->transform();
    t->SetLocalPosition({3, 4, 5});
    bool done = false;
    auto shake = DOShakePosition(t, 0.5f, 2, 10, 90, false, true);
    shake->OnComplete([&] { done = true; });
    bool moved = false;
    for (int i = 0; i < 15; ++i) {
        Frame(1.0f / 30);
        float offset = Vector3::Distance(t->localPosition(), {3, 4, 5});
        // The strength of 2 bounds the length of the whole offset, not each axis separately.
        EXPECT_LE(offset, 2.0f + 1e-4f);
        // Without this flag a shake that never moved would also satisfy the bound.
        moved = moved || offset > 0.01f;
    }
    // Fifteen frames of 1/30 s only just add up to 0.5 s; the extra frame carries the shake past
    // its end whatever the rounding.
    Frame(0.1f);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(done);
    EXPECT_EQ(t->localPosition(), (Vector3{3, 4, 5}));
}

}  // namespace

namespace {

TEST_F(ValueTweens, SourceVolumeFadesByTarget) {
    auto* go = MakeObject("Music");
    auto* source = go->AddComponent<Engine::AudioSource>();
    source->volume = 1;
    Tweening::DOFade(source, 0.0f, 1)->SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_NEAR(source->volume, 0.75f, 1e-4f);
    // Only 0.25 of 1 s has run, so the fade is still alive, and it is found under the source as
    // its target.
    EXPECT_EQ(TweenManager::KillByTarget(source), 1);
}

}  // namespace

namespace {

// The scale shake under an ease: within its strength of the start scale on every frame, the
// position untouched, and back at the start scale when it completes.
TEST_F(ValueTweens, ScaleShakeStaysWithinItsStrengthLeavesThePositionAndEndsAtTheStartScale) {
    auto* t = MakeObject("Shaken")->transform();
    t->SetLocalPosition({3, 4, 5});
    t->SetLocalScale({2, 2, 2});
    bool done = false;
    auto shake = DOShakeScale(t, 0.5f, 1, 10, 90, true);
    shake->SetEase(Ease::InOutBounce);
    shake->OnComplete([&] { done = true; });
    bool changed = false;
    for (int i = 0; i < 15; ++i) {
        Frame(1.0f / 30);
        const float offset = Vector3::Distance(t->localScale(), {2, 2, 2});
        EXPECT_LE(offset, 1.0f + 1e-4f);
        changed = changed || offset > 0.01f;
        // Position and scale live on the same transform, so this catches a scale shake that writes
        // the wrong one.
        EXPECT_EQ(t->localPosition(), (Vector3{3, 4, 5}));
    }
    Frame(0.1f);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(done);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(ValueTweens, PunchSwingsBothWaysAroundTheStartAndEndsThere) {
    auto* t = MakeObject("Punched")->transform();
    t->SetLocalScale({2, 2, 2});
    bool done = false;
    // Elasticity 1: the swings back reach as far below the start as the punch goes above it.
    auto punch = DOPunchScale(t, {0.1f, 0.1f, 0.1f}, 0.6f, 8, 1);
    punch->SetEase(Ease::Linear);
    punch->OnComplete([&] { done = true; });
    // Both begin at the start scale, so they part only if the punch really moves that way.
    float highest = 2, lowest = 2;
    for (int i = 0; i < 60; ++i) {
        Frame(0.01f);
        highest = std::max(highest, t->localScale().x);
        lowest = std::min(lowest, t->localScale().x);
        // The punch of 0.1 limits the swing on both sides: 1.9 to 2.1.
        EXPECT_LE(std::abs(t->localScale().x - 2), 0.1f + 1e-4f);
        EXPECT_FLOAT_EQ(t->localScale().x, t->localScale().z);
    }
    Frame(0.05f);
    EXPECT_GT(highest, 2.09f);
    EXPECT_LT(lowest, 1.93f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));

    // Without elasticity it never goes below where it started.
    lowest = 2;
    // The first punch must have restored 2 exactly, since this one swings around the scale it
    // finds.
    DOPunchScale(t, {0.1f, 0.1f, 0.1f}, 0.6f, 8, 0)->SetEase(Ease::Linear);
    // 0.7 s in total, longer than the 0.6 s punch, so the last check sees the finished state.
    for (int i = 0; i < 70; ++i) {
        Frame(0.01f);
        lowest = std::min(lowest, t->localScale().x);
    }
    EXPECT_GE(lowest, 2.0f - 1e-5f);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

}  // namespace
