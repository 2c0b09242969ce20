/*
 * Checks when a particle system counts as emitting and when as playing, how Play and Stop spread
 * through the hierarchy, and what an Animator remembers. Emitting ends with Stop, while playing
 * can last until the particles already out have lived, so the tests step simulated time around
 * that point. The fixture supplies a parent system with one child system below it.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "support/EngineFixture.h"

namespace {

using Engine::ParticleSystem;

class ParticlePlayback : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        parent = MakeObject("Sparks")->AddComponent<ParticleSystem>();
        // Placed under the parent's transform, which is the link Play and Stop follow to reach it.
        child = MakeObject("Glow", parent->transform())->AddComponent<ParticleSystem>();
    }
    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
};

TEST_F(ParticlePlayback, AStoppedSystemStopsEmittingAtOnceButPlaysUntilItsLastParticleHasLived) {
    // Stop comes at 0.1 s, so the last particle lives until 0.6 s. The checks fall at 0.5 s, still
    // playing, and 0.7 s, finished.
    parent->main.startLifetime.constant = 0.5f;
    parent->Play(false);
    Frame(0.1f);
    parent->Stop(false);
    EXPECT_FALSE(parent->isEmitting());
    EXPECT_TRUE(parent->isPlaying());
    Simulate(0.4, 0.1f);
    EXPECT_TRUE(parent->isPlaying());
    Simulate(0.2, 0.1f);
    EXPECT_FALSE(parent->isPlaying());

    // A lifetime that is not a constant is not known headless: no fade-out.
    parent->main.startLifetime.mode = ParticleSystem::MinMaxCurve::Mode::TwoConstants;
    parent->Play(false);
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
}

TEST_F(ParticlePlayback, PlayAndStopReachTheChildrenUnlessToldOtherwise) {
    child->gameObject()->SetActive(false);
    parent->Play();
    EXPECT_TRUE(parent->isEmitting());
    EXPECT_TRUE(child->isEmitting()) << "inactive children are reached too";
    parent->Stop(false);
    EXPECT_TRUE(child->isEmitting());
    // The parent has already stopped, yet this call must still pass the stop on to the child.
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    child->Play();
    EXPECT_FALSE(parent->isEmitting()) << "a child's playback does not reach its parent";
}

// A restart is a play after a stop: it starts a new cycle even while the old particles fade.
TEST_F(ParticlePlayback, PlayingAStoppedSystemRestartsItsCycleAndPlayingAnEmittingOneDoesNot) {
    parent->main.startLifetime.constant = 1.0f;
    parent->Play(false);
    Frame(0.25f);
    // The system is still emitting, so this call is no restart and the count stays at 1.
    parent->Play(false);
    EXPECT_EQ(parent->PlayCount(), 1);
    parent->Stop(false);
    // The one-second lifetime keeps old particles alive here, so the next Play meets a system that
    // is playing but not emitting.
    ASSERT_TRUE(parent->isPlaying());
    parent->Play(false);
    EXPECT_EQ(parent->PlayCount(), 2);
    EXPECT_DOUBLE_EQ(parent->LastPlayTime(), Engine::Time::TimeSinceStart());
    EXPECT_TRUE(parent->isEmitting());
}

// Triggers pile up in the order fired, whereas setting a bool overwrites its earlier value.
TEST_F(ParticlePlayback, AnAnimatorKeepsItsTriggersInOrderAndItsBoolsLastValues) {
    Engine::Animator& animator = *MakeObject("Trail")->AddComponent<Engine::Animator>();
    animator.SetTrigger("End");
    animator.SetTrigger("Start");
    EXPECT_EQ(animator.FiredTriggers(), (std::vector<std::string>{"End", "Start"}));
    EXPECT_FALSE(animator.GetBool("Active")) << "a parameter never set reads false";
    animator.SetBool("Active", true);
    EXPECT_TRUE(animator.GetBool("Active"));
    animator.SetBool("Active", false);
    EXPECT_FALSE(animator.GetBool("Active"));
}

}  // namespace
