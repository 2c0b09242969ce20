/*
 * Tests a set of feedback effects played as one: a floating number, a camera zoom, the set's total
 * length and stopping it early. Play reaches the effects on the set's child objects, and the
 * frames that follow bring them to their end. The set lasts as long as its longest effect, here
 * the number.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

// A set with a 1 s floating number under a parent and a 0.5 s camera zoom, as its children.
class FeedbackEffectsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::GameObject* root = MakeObject("Set");
        // The root stays inactive until the effects are configured, so whatever the components do
        // on activation finds their fields filled in.
        root->SetActive(false);
        set = root->AddComponent<Feedback::EffectSet>();
        parent = MakeObject("Numbers");
        number = MakeObject("Number", root->transform())->AddComponent<Feedback::FloatingNumberEffect>();
        number->duration = 1;
        number->parent = parent->transform();
        camera = MakeObject("Camera")->AddComponent<Engine::UI::Camera>();
        zoom = MakeObject("Zoom", root->transform())->AddComponent<Feedback::CameraZoomEffect>();
        zoom->duration = 0.5f;
        zoom->camera = camera;
        zoom->initialFieldOfView = 60;
        zoom->zoomFieldOfView = 40;
        root->SetActive(true);
    }

    Feedback::EffectSet* set = nullptr;
    Engine::GameObject* parent = nullptr;
    Feedback::FloatingNumberEffect* number = nullptr;
    Feedback::CameraZoomEffect* zoom = nullptr;
    Engine::UI::Camera* camera = nullptr;
};

TEST_F(FeedbackEffectsTest, APlayedSetShowsItsIntensityAsANumberForItsDurationAndRecordsThePlay) {
    set->Intensity = 17.4f;
    set->Play();
    ASSERT_EQ(set->effects.size(), 2u) << "its children's effects";
    EXPECT_TRUE(set->IsPlaying());
    // The effects run side by side, so 1 s and 0.5 s make 1 s, not 1.5 s.
    EXPECT_FLOAT_EQ(set->TotalDuration(), 1);
    EXPECT_EQ(set->PlayedIntensities(), std::vector<float>{17.4f});
    ASSERT_EQ(number->Shown().size(), 1u);
    // The intensity of 17.4 is shown as a whole number, while the recorded play keeps the
    // fraction.
    EXPECT_EQ(number->Shown().front()->text, "17");
    EXPECT_EQ(number->Shown().front()->transform()->parent(), parent->transform());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40) << "zoomed";
    Simulate(0.6);
    EXPECT_TRUE(set->IsPlaying());
    Simulate(0.5);
    EXPECT_FALSE(set->IsPlaying());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << "back at the end";
    // The set has already ended after 1.1 s; one more frame lets the number's removal take effect.
    Frame();
    EXPECT_TRUE(number->Shown().empty()) << "the number is gone after its second";
    EXPECT_EQ(number->SpawnCount(), 1);
}

TEST_F(FeedbackEffectsTest, TheDurationMultiplierStretchesTheSetAndStopEndsItAtOnce) {
    set->DurationMultiplier = 2;
    set->Play();
    EXPECT_FLOAT_EQ(set->TotalDuration(), 2);
    Simulate(1.5);
    // Without the multiplier the set would have ended at 1 s; doubled, it still has half a second
    // to go.
    EXPECT_TRUE(set->IsPlaying());
    EXPECT_EQ(number->Shown().size(), 1u);
    set->Stop();
    EXPECT_FALSE(set->IsPlaying());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    set->Play();
    set->Play();
    // Playing again during a play is not ignored: it counts for the set and reaches the effects as
    // well.
    EXPECT_EQ(set->PlayCount(), 3);
    EXPECT_EQ(zoom->PlayCount(), 3);
}

}  // namespace
}  // namespace MarvaneTest
