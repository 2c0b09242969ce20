/*
 * Checks a loading bar that waits for conditions. While one is false the bar climbs to 0.9 in
 * three seconds and stays there; once all hold, or the finish is forced, it fills within half a
 * second and then calls back once. Time is simulated in steps of 0.05 s.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/Preloader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "support/EngineFixture.h"

namespace {

class PreloaderTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* go = Engine::GameObject::Create("LoadingScreen", nullptr, true);
        Engine::BuildScope scope;  // the bar is set before Awake, as in the screen's template
        bar = Engine::GameObject::Create("Bar", go->transform(), true)->AddComponent<Engine::UI::Image>();
        // Differs from the 0 expected after the first frame, so the reset of the bar can be seen.
        bar->SetFillAmount(0.4f);
        preloader = go->AddComponent<Marvane::Preloader>();
        preloader->fill = bar;
    }
    float Fill() const { return bar->fillAmount(); }

    Engine::UI::Image* bar = nullptr;
    Marvane::Preloader* preloader = nullptr;
    int completions = 0;
    // Counts instead of setting a flag, so a second completion would be noticed.
    std::function<void()> Count() {
        return [this] { ++completions; };
    }
};

TEST_F(PreloaderTest, PendingConditionsHoldTheBarAt09AfterThreeSeconds) {
    Frame();
    EXPECT_FLOAT_EQ(Fill(), 0) << "empty when created";
    bool ready = false;
    preloader->AddCondition([&] { return ready; });
    preloader->Load(Count());
    // Half of the three seconds puts the bar near 0.45, between the two bounds. The next 1.6 s
    // bring the total to 3.1 s, just past the climb.
    Simulate(1.5, 0.05f);
    EXPECT_GT(Fill(), 0.3f);
    EXPECT_LT(Fill(), 0.6f);
    Simulate(1.6, 0.05f);
    EXPECT_NEAR(Fill(), 0.9f, 1e-4);
    Simulate(10, 0.05f);
    EXPECT_NEAR(Fill(), 0.9f, 1e-4) << "no time-out";
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(preloader->IsLoading());

    ready = true;
    // 0.45 s is still short of the half second the finish takes; the next 0.1 s passes it.
    Simulate(0.45, 0.05f);
    EXPECT_LT(Fill(), 1);
    EXPECT_EQ(completions, 0);
    Simulate(0.1, 0.05f);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(completions, 1);
    ready = false;  // false again after completion changes nothing
    Simulate(2, 0.05f);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(Fill(), 1);
}

TEST_F(PreloaderTest, ConditionsAlreadyTrueFinishWithinHalfASecondFromWhereverTheBarIs) {
    Frame();
    preloader->AddCondition(nullptr);  // skipped
    preloader->AddCondition([] { return true; });
    preloader->Load(Count());
    Simulate(0.55, 0.05f);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(preloader->IsLoading());
}

TEST_F(PreloaderTest, ConditionsAreReadInOrderUpToTheFirstFalseOne) {
    // The counters show which conditions were called. The second is false, so the third is never
    // evaluated; a condition must not rely on being called in every pass.
    int first = 0, third = 0;
    preloader->AddCondition([&] { return ++first > 0; });
    preloader->AddCondition([] { return false; });
    preloader->AddCondition([&] { return ++third > 0; });
    EXPECT_FALSE(preloader->AllConditionsHold());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 0);
    preloader->ClearConditions();
    EXPECT_TRUE(preloader->AllConditionsHold()) << "an empty list holds at once";
}

TEST_F(PreloaderTest, LoadToFinishEndsAtOnceWhateverTheConditions) {
    preloader->AddCondition([] { return false; });
    preloader->Load(Count());
    Simulate(1, 0.05f);
    // The condition is still false, so only the forced finish can bring the bar to 1.
    preloader->LoadToFinish();
    Simulate(0.55, 0.05f);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(PreloaderTest, AScreenDestroyedWhileFinishingNeverCallsBack) {
    preloader->Load(Count());
    Frame();
    // With no conditions one frame ends the waiting part, so the screen is destroyed during the
    // final fill, before the callback was due.
    EXPECT_FALSE(preloader->IsLoading());
    Engine::Object::Destroy(preloader->gameObject());
    Simulate(1, 0.05f);
    EXPECT_EQ(completions, 0);
}

}  // namespace
