/*
 * Checks the hub that plays effect sets for health changes, landings and hits, and that fits the
 * hit zoom to the camera's field of view. The fixture gives the hub its sets and wakes it, then
 * the tests call its handlers directly and read how often each set has played. One hub at a time
 * holds the shared instance; a later one logs the clash and removes itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backend/staticdata/CameraVariationContainer.h"
#include "matchui/FeedbackController.h"
#include "platform/engine/GameObject.h"
#include "platform/feedback/FeedbackEffects.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::FeedbackController;

// The feedback hub with each of its own sets, a zoom set with a camera-zoom effect, and the
// follow camera's zoom component.
class FeedbackControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::GameObject* go = MakeObject("Feedback");
        // Kept inactive while the component is added and its fields are filled, so the hub wakes
        // at SetActive(true) with its sets in place.
        go->SetActive(false);
        hub = go->AddComponent<FeedbackController>();
        hub->_decreaseHPLowFeedback = Set("Low");
        hub->_decreaseHPMediumFeedback = Set("Medium");
        hub->_decreaseHPHighFeedback = Set("High");
        hub->_increaseHPFeedback = Set("Heal");
        hub->_feedbackCameraShakeFallenDown = Set("Shake");
        hub->_zoomCameraFeedbacks = Set("Zoom");
        zoomEffect = MakeObject("ZoomEffect", hub->_zoomCameraFeedbacks->transform())->AddComponent<Feedback::CameraZoomEffect>();
        // The effect is entered in the set's list by hand; the camera test reads its field of view
        // to see what the hub wrote.
        hub->_zoomCameraFeedbacks->effects.push_back(zoomEffect);
        hub->cameraZoom = MakeObject("CameraZoom")->AddComponent<Feedback::CameraZoomEffect>();
        go->SetActive(true);
    }
    static Feedback::EffectSet* Set(const std::string& name) {
        return Engine::GameObject::Create(name)->AddComponent<Feedback::EffectSet>();
    }
    // Which of the health sets played since the last call, as "Low", "Medium", "High" or "".
    std::string HealthSetPlayed() {
        std::string played;
        for (auto [set, name] : {std::pair{hub->_decreaseHPLowFeedback, "Low"}, std::pair{hub->_decreaseHPMediumFeedback, "Medium"},
                                 std::pair{hub->_decreaseHPHighFeedback, "High"}}) {
            // Compares with the count from the previous call; a name not seen before starts at 0.
            // Names are joined, so two sets playing for one loss would give "LowMedium" and fail
            // the comparison.
            if (set->PlayCount() > seen[name]) played += name;
            seen[name] = set->PlayCount();
        }
        return played;
    }

    FeedbackController* hub = nullptr;
    Feedback::CameraZoomEffect* zoomEffect = nullptr;
    std::map<std::string, int> seen;
};

TEST_F(FeedbackControllerTest, EachHealthLossPlaysTheSetOfItsBandAndNothingBelowOne) {
    // The amounts sit on both sides of each border: 1 to 10 is low, 11 to 20 medium, 21 and more
    // high. Zero and negative amounts play nothing.
    const struct {
        int amount;
        const char* set;
    } cases[] = {{0, ""}, {-3, ""}, {1, "Low"}, {10, "Low"}, {11, "Medium"}, {20, "Medium"}, {21, "High"}, {500, "High"}};
    for (const auto& c : cases) {
        hub->OnDecreaseHealthPoints(c.amount);
        EXPECT_EQ(HealthSetPlayed(), c.set) << c.amount;
    }
    hub->OnIncreaseHealthPoints(0);
    EXPECT_EQ(hub->_increaseHPFeedback->PlayCount(), 0);
    hub->OnIncreaseHealthPoints(1);
    EXPECT_EQ(hub->_increaseHPFeedback->PlayCount(), 1);
}

TEST_F(FeedbackControllerTest, ALandingShakesOnlyAboveTheAirTimeLimitAndAHitZooms) {
    // The limit itself does not count: 0.3 s stays quiet and 0.31 s shakes. The later 0.29 s shows
    // that one shake does not make the next landing easier.
    hub->FallenDownShake(0.3f);
    EXPECT_EQ(hub->_feedbackCameraShakeFallenDown->PlayCount(), 0) << "exactly the limit";
    hub->FallenDownShake(0.31f);
    EXPECT_EQ(hub->_feedbackCameraShakeFallenDown->PlayCount(), 1);
    hub->FallenDownShake(0.29f);
    EXPECT_EQ(hub->_feedbackCameraShakeFallenDown->PlayCount(), 1);
    hub->ZoomOnHit();
    EXPECT_EQ(hub->_zoomCameraFeedbacks->PlayCount(), 1);
}

TEST_F(FeedbackControllerTest, ACameraChangeSetsTheZoomToItsNewFieldOfViewTimesTheFactor) {
    Marvane::StaticDatas::CameraConfig config;
    config.fieldOfView = 60;
    hub->OnCameraConfigChanged(config);
    EXPECT_FLOAT_EQ(hub->cameraZoom->initialFieldOfView, 60);
    // 60 gives 42.6.
    EXPECT_FLOAT_EQ(zoomEffect->zoomFieldOfView, 60 * 0.71f);
    config.fieldOfView = 75;
    hub->OnCameraConfigChanged(config);
    // Worked out from the new base of 75, which gives 53.25, and not from the earlier result, so
    // repeated camera changes do not add up.
    EXPECT_FLOAT_EQ(zoomEffect->zoomFieldOfView, 75 * 0.71f);

    // Without the zoom component: logged, the zoom left as it was.
    hub->cameraZoom = nullptr;
    config.fieldOfView = 90;
    hub->OnCameraConfigChanged(config);
    // Still 53.25; a field of view of 90 would have given 63.9.
    EXPECT_FLOAT_EQ(zoomEffect->zoomFieldOfView, 75 * 0.71f);
    EXPECT_EQ(logs->Count("camera zoom component is missing"), 1);
}

TEST_F(FeedbackControllerTest, ASecondHubLogsAndDestroysItself) {
    ASSERT_EQ(FeedbackController::Instance(), hub);
    Engine::GameObject* other = MakeObject("OtherFeedback");
    other->AddComponent<FeedbackController>();
    EXPECT_EQ(logs->Count("FeedbackController Instance already exists!"), 1);
    // The message comes at once, but the object is gone only after a frame.
    Frame();
    EXPECT_EQ(FeedbackController::Instance(), hub);
    EXPECT_EQ(Engine::GameObject::Find("OtherFeedback"), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
