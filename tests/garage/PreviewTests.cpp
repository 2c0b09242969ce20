/*
 * Checks the garage's 3D preview: the kart model shown for the selected kart and skin, the camera
 * that widens to fit it, the driver's suits and idle moves, and the rotator that turns the kart.
 * BuildStage creates the stage and runs one frame, after which tests change user data or call the
 * renderer and step time themselves. A new model appears at once, but its colliders reach the
 * camera fit a frame later, so the number of frames matters. The rotator tests add the kart screen
 * over the same stage and drive it with pointer events.
 */
#include <gtest/gtest.h>

// Before the engine class, whose name hides the engine namespace in this header.
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <string>
#include <vector>

#include "GarageScreensFixture.h"
#include "garage/CameraVirtualBox.h"
#include "garage/Driver3DRendererContext.h"
#include "garage/DriverAnimator.h"
#include "garage/DriverObjectSelector.h"
#include "garage/Kart3dRendererContext.h"
#include "garage/UIKartRotator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Camera.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::CameraVirtualBox;
using Marvane::Contexts::DriverAnimator;
using Marvane::Contexts::DriverObjectSelector;
using Marvane::Contexts::Kart3dRendererContext;
using Marvane::Contexts::UIKartRotator;
using Marvane::Enumerators::DriverMove;
using Marvane::Enumerators::DriverSuit;

// A model template whose body is a box of `width` across.
void RegisterBox(const std::string& name, float width) {
    // The width is captured by value because the template runs later, when this function has
    // returned. The collider sits on a child of the root, and its size is what the camera fit has
    // to bring into view.
    Engine::Engine::Current()->Scenes().RegisterTemplate(name, [width](Engine::GameObject& root) {
        auto* body = Engine::GameObject::Create("Body", root.transform());
        body->AddComponent<Engine::BoxCollider>()->SetSize({width, 1, 3});
    });
}

// Signed yaw in degrees, -180..180.
float Yaw(Engine::Transform* t) {
    // Turns the angle into a signed one so that small turns either way can be subtracted: 348
    // becomes -12. Exactly 180 stays 180, and -180 becomes 180.
    float yaw = t->localEulerAngles().y;
    while (yaw > 180) yaw -= 360;
    while (yaw <= -180) yaw += 360;
    return yaw;
}

// The preview stage of the main scene over the garage's mirror: two karts, the first selected.
class PreviewTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        AddKart(KartId::SportKart1, 10);
        AddKart(KartId::OffTrackKart1, 10);
        Owned(KartId::SportKart1, 0, true);
        Owned(KartId::OffTrackKart1, 1);
    }
    // The duration and the update counter are set before the first frame, so the first model is
    // already counted and fitted with them. A duration of 0 makes the camera jump to its new view,
    // and tests can then compare exact values.
    void BuildStage(float animationDuration = 0) {
        stage = Marvane::Garage::GarageViews::BuildPreviewStage();
        renderer = stage->GetComponentInChildren<Kart3dRendererContext>();
        fit = stage->GetComponentInChildren<CameraVirtualBox>();
        fit->animationDuration = animationDuration;
        renderer->OnUpdated.Subscribe([this] { ++updates; });
        Frame();
    }
    std::string ModelName() const { return renderer->Kart() ? renderer->Kart()->gameObject()->name() : "<none>"; }
    float Fov() const { return fit->Camera->fieldOfView; }
    void Select(KartId id) {
        auto& karts = User().KartsDataContainer();
        // The selection flags are switched before the event goes out, so a listener that reads
        // them finds the new kart.
        for (auto& kart : karts.Karts) kart->selected = kart->id == id;
        karts.OnSelectedChanged.Raise(karts.Get(id));
    }

    Engine::GameObject* stage = nullptr;
    Kart3dRendererContext* renderer = nullptr;
    CameraVirtualBox* fit = nullptr;
    int updates = 0;
};

TEST_F(PreviewTest, TheStageShowsTheSelectedKartInItsCurrentSkin) {
    BuildStage();
    EXPECT_EQ(Kart3dRendererContext::Instance(), renderer);
    EXPECT_EQ(ModelName(), "Kart_SportKart1_Skin0(Clone)");
    EXPECT_EQ(updates, 1);
}

// Goes through three models: the first kart, the second kart in its first skin, and that kart in a
// wide second skin. The plain models leave the view alone; the 9-wide box needs 1.3 times the
// initial field of view.
TEST_F(PreviewTest, AnotherKartOrSkinReplacesTheModelAndTheCameraRefitsAFrameLater) {
    staticData->kartStaticData.Get(KartId::OffTrackKart1)->skins[1].prefab = "WideModel";
    RegisterBox("WideModel", 9);
    BuildStage();
    const float initial = Fov();
    Select(KartId::OffTrackKart1);
    EXPECT_EQ(ModelName(), "Kart_OffTrackKart1_Skin0(Clone)");
    EXPECT_EQ(updates, 2);
    Frame();
    EXPECT_FLOAT_EQ(Fov(), initial);

    auto& skins = User().KartsDataContainer().Get(KartId::OffTrackKart1).skinData;
    // The old skin is deselected as well, so that one skin is marked as current when the event is
    // raised.
    skins.Get(0).selected = false;
    skins.Get(1).selected = true;
    skins.Get(1).bought = true;
    User().KartsDataContainer().OnDataChanged.Raise();
    EXPECT_EQ(ModelName(), "WideModel(Clone)");
    EXPECT_FLOAT_EQ(Fov(), initial);  // the new model's colliders count from the next frame
    Frame();
    EXPECT_FLOAT_EQ(Fov(), initial * 1.3f);

    // The same kart and skin again changes nothing.
    User().KartsDataContainer().OnDataChanged.Raise();
    EXPECT_EQ(updates, 3);
}

// A box 40 wide is still outside the view at the limit, so both side flags remain set and the
// widening stops at twice the start. Going back to the small kart returns to the initial view, so
// a fit does not build on the previous one.
TEST_F(PreviewTest, AModelThatNeverFitsEndsAtTwiceTheInitialView) {
    staticData->kartStaticData.Get(KartId::OffTrackKart1)->skins[0].prefab = "HugeModel";
    RegisterBox("HugeModel", 40);
    BuildStage();
    const float initial = Fov();
    renderer->UpdateBy(KartId::OffTrackKart1);
    Frames(2);
    EXPECT_FLOAT_EQ(Fov(), initial * 2);
    EXPECT_TRUE(fit->right && fit->left);
    renderer->UpdateBy(KartId::SportKart1);
    Frames(2);
    EXPECT_FLOAT_EQ(Fov(), initial);
}

// Two frames of 0.05 s leave the 0.3 s tween unfinished, so the view lies between start and target
// and the flag is still set. Another 0.5 s is more than the rest of the tween, which then ends on
// the target and clears the flag.
TEST_F(PreviewTest, TheTweenedRefitEasesToTheNewView) {
    staticData->kartStaticData.Get(KartId::OffTrackKart1)->skins[0].prefab = "HugeModel";
    RegisterBox("HugeModel", 40);
    BuildStage(0.3f);
    const float initial = Fov();
    renderer->UpdateBy(KartId::OffTrackKart1);
    Frames(2, 0.05f);
    EXPECT_TRUE(fit->startedRecalculating);
    EXPECT_GT(Fov(), initial);
    EXPECT_LT(Fov(), initial * 2);
    Simulate(0.5);
    EXPECT_FLOAT_EQ(Fov(), initial * 2);
    EXPECT_FALSE(fit->startedRecalculating);
}

// After an instant refit the physics step must still refit while something sticks out.
TEST_F(PreviewTest, PhysicsStepRefitsGoOnAfterAnInstantRefit) {
    BuildStage();
    fit->realtimeUpdate = true;
    Frame();
    const float initial = Fov();
    EXPECT_FALSE(fit->startedRecalculating);
    // The prop is added beside the model without going through the renderer, so no model update
    // triggers this refit. It is as wide as the wide model in the earlier test and leads to the
    // same 1.3.
    Engine::GameObject* prop = Engine::GameObject::Create("Prop", renderer->parent);
    prop->AddComponent<Engine::BoxCollider>()->SetSize({9, 1, 3});
    Simulate(0.1);
    EXPECT_FLOAT_EQ(Fov(), initial * 1.3f);
}

TEST_F(PreviewTest, ASkinTheKartLacksShowsTheFirstSkinAndIsLoggedOnce) {
    auto& skins = User().KartsDataContainer().Get(KartId::SportKart1).skinData;
    skins.skinData.clear();
    // The user's skin list is emptied first, so number 7 is the selected one. The kart's static
    // data has no such skin, and the preview falls back to the first.
    skins.Get(7).selected = true;
    BuildStage();
    EXPECT_EQ(ModelName(), "Kart_SportKart1_Skin0(Clone)");
    // Showing the same kart again repeats the fallback, but the log must still hold a single line
    // about it.
    renderer->UpdateBy(KartId::SportKart1);
    EXPECT_EQ(ModelName(), "Kart_SportKart1_Skin0(Clone)");
    int warnings = 0;
    for (const auto& line : logs->Lines(Engine::LogType::Warning)) warnings += line.find("no skin 7") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// The starting rotation is recorded, not assumed to be zero. It is compared by angle with a small
// tolerance, since rounding can change the components of a quaternion slightly.
TEST_F(PreviewTest, ResetPutsTheModelBackAsCreated) {
    BuildStage();
    Engine::Transform* kart = renderer->Kart();
    const Engine::Quaternion created = kart->localRotation();
    kart->SetLocalRotation(Engine::Quaternion::Euler({0, 77, 0}));
    kart->SetLocalScale({2, 2, 2});
    renderer->Reset();
    EXPECT_LT(Engine::Quaternion::Angle(kart->localRotation(), created), 1e-3f);
    EXPECT_EQ(kart->localScale(), Engine::Vector3::One());
}

// The first renderer keeps the shared instance. A later one is reported as an error and does not
// take over.
TEST_F(PreviewTest, ASecondHostStaysUnregistered) {
    BuildStage();
    Engine::GameObject* other = MakeObject("OtherRenderer");
    other->AddComponent<Kart3dRendererContext>();
    EXPECT_EQ(Kart3dRendererContext::Instance(), renderer);
    EXPECT_FALSE(logs->Lines(Engine::LogType::Error).empty());
}

// The driver's idle loop: four drawn moves, each followed by Idle, 2 s apart.
TEST_F(PreviewTest, TheDriversIdleLoopRepeatsItsFourDrawnMovesUntilHidden) {
    BuildStage();
    auto* selector = stage->GetComponentInChildren<DriverObjectSelector>();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->suits.size(), 4u);
    // A fixed seed makes the draw of moves the same on every run.
    Engine::Random::InitState(7);
    selector->Set(DriverSuit::Suit2, true);
    EXPECT_EQ(selector->Suit, DriverSuit::Suit2);
    for (const auto& suit : selector->suits) EXPECT_EQ((*suit.parts)[0]->activeSelf(), suit.type == DriverSuit::Suit2);
    DriverAnimator* animator = selector->suits[1].animator.Get();
    Frame();  // the suit shown now starts, which plays its move once
    auto* engineAnimator = animator->GetComponent<Engine::Animator>();
    // Clears what the suit fired while starting, so the list below holds triggers of the loop
    // alone.
    engineAnimator->ClearFiredTriggers();
    animator->StartLoopAnimations();
    // Read after the loop has started, since these are the moves the running loop uses.
    const auto drawn = animator->RandomAnimations();
    ASSERT_EQ(drawn.size(), 4u);
    for (DriverMove move : drawn) EXPECT_NE(move, DriverMove::Idle);
    // Triggers fall at 0, 2, 4 and so on up to 16 s, which makes nine. A round is eight triggers
    // long, so the ninth is the first move of the second round and shows that the same draw is
    // used again.
    Simulate(16.5, 0.05f);
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round)
        for (DriverMove move : drawn) {
            expected.emplace_back(Marvane::Enumerators::EnumName(move));
            expected.emplace_back("Idle");
        }
    expected.emplace_back(Marvane::Enumerators::EnumName(drawn[0]));
    std::vector<std::string> fired = engineAnimator->FiredTriggers();
    ASSERT_GE(fired.size(), 1u);
    // The expected list covers two full rounds and one move. It is cut to the number fired, so the
    // order is compared here and the count separately below.
    EXPECT_EQ(fired, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<long>(fired.size())));
    EXPECT_EQ(fired.size(), 9u);
    animator->gameObject()->SetActive(false);
    // Another 10 s would add five triggers if the loop were still running on the hidden driver.
    Simulate(10, 0.05f);
    EXPECT_EQ(engineAnimator->FiredTriggers().size(), 9u);
    EXPECT_FALSE(animator->IsLooping());
}

// The two overloads of Set differ in the second argument: true starts the idle loop, and a move
// plays once and ends it.
TEST_F(PreviewTest, AMoveEndsTheIdleLoop) {
    BuildStage();
    auto* selector = stage->GetComponentInChildren<DriverObjectSelector>();
    selector->Set(DriverSuit::Suit1, true);
    DriverAnimator* animator = selector->suits[0].animator.Get();
    EXPECT_TRUE(animator->IsLooping());
    selector->Set(DriverSuit::Suit1, DriverMove::Cheer);
    EXPECT_FALSE(animator->IsLooping());
    EXPECT_EQ(animator->GetComponent<Engine::Animator>()->FiredTriggers().back(), "Cheer");
}

TEST_F(PreviewTest, ASuitWithoutPartsIsSkippedWithAWarning) {
    BuildStage();
    auto* selector = stage->GetComponentInChildren<DriverObjectSelector>();
    // The requested suit is the one without parts, so nothing is shown in its place, yet Suit1
    // must still be off.
    selector->suits[2].parts.reset();
    selector->Set(DriverSuit::Suit3, DriverMove::Idle);
    EXPECT_FALSE((*selector->suits[0].parts)[0]->activeSelf());
    bool warned = false;
    for (const auto& line : logs->Lines(Engine::LogType::Warning))
        warned |= line.find("DRIVER_SELECTOR->Suit type Suit3 is null !") != std::string::npos;
    EXPECT_TRUE(warned);
}

// The first suit is chosen before the stage is built and read at the start. The second arrives
// through the customization event and is checked without a frame in between.
TEST_F(PreviewTest, TheDriverShowsThePlayersSuit) {
    User().Customization().SelectedSettings.suit = DriverSuit::Suit3;
    BuildStage();
    auto* selector = stage->GetComponentInChildren<DriverObjectSelector>();
    EXPECT_EQ(selector->Suit, DriverSuit::Suit3);
    User().Customization().SelectedSettings.suit = DriverSuit::PredatorSkin;
    User().Customization().DataChanged();
    EXPECT_EQ(selector->Suit, DriverSuit::PredatorSkin);
    EXPECT_TRUE((*selector->suits[3].parts)[0]->activeSelf());
}

// The rotator on the current-kart screen, driven by pointer drags over an empty spot.
class KartRotatorTest : public GarageScreensFixture {
protected:
    // Tests move from this point by offsets. It has to stay clear of buttons on the kart screen,
    // or the drag would land on them instead of the rotator.
    static constexpr Engine::Vector2 Spot{1300, 650};

    void SetUp() override {
        GarageScreensFixture::SetUp();
        AddKart(KartId::SportKart1, 10);
        Owned(KartId::SportKart1, 0, true);
        // The stage comes before the screen and gets a frame to create its model, so the rotator
        // has a kart to turn.
        Marvane::Garage::GarageViews::BuildPreviewStage();
        Frame();
        screen = OpenCurrentKart();
        rotator = Find(screen, "Rotator")->GetComponent<UIKartRotator>();
        background = rotator->_background.Get();
    }
    // Moves by each step in turn, then lets go where the last step ended.
    void Drag(const std::vector<float>& steps) {
        Engine::Vector2 at = Spot;
        Engine::UI::EventSystem::PointerDown(0, at);
        for (float step : steps) {
            at.x += step;
            Engine::UI::EventSystem::PointerMove(0, at);
        }
        Engine::UI::EventSystem::PointerUp(0, at);
    }

    CurrentKartDialogContext* screen = nullptr;
    UIKartRotator* rotator = nullptr;
    Engine::RectTransform* background = nullptr;
};

// The kart turns 0.3 degrees per unit against the drag, so 40 units give -12. The background
// shifts far less, by -3, and the long drag afterwards shows it stopping at -180.
TEST_F(KartRotatorTest, ADragTurnsTheKartAndShiftsTheBackground) {
    ASSERT_NE(rotator->Kart(), nullptr);
    EXPECT_FLOAT_EQ(background->sizeDelta.x, 1.3f * 1920);
    EXPECT_FLOAT_EQ(rotator->ClampX(1000), 180);
    EXPECT_FLOAT_EQ(rotator->ClampX(-1000), -180);
    const float start = Yaw(rotator->Kart());
    Engine::UI::EventSystem::PointerDown(0, Spot);
    for (float x : {10.0f, 20.0f, 30.0f, 40.0f}) Engine::UI::EventSystem::PointerMove(0, {Spot.x + x, Spot.y});
    EXPECT_NEAR(Yaw(rotator->Kart()) - start, -12, 1e-3);
    EXPECT_NEAR(background->anchoredPosition.x, -3, 1e-4);
    Engine::UI::EventSystem::PointerMove(0, {Spot.x + 3000, Spot.y});
    EXPECT_FLOAT_EQ(background->anchoredPosition.x, -180);
    Engine::UI::EventSystem::PointerUp(0, {Spot.x + 3000, Spot.y});
}

// The drag covers 35 units and turns the kart by 35 * 0.3 = 10.5 degrees. The last move of 5 then
// adds 40 more during the spin, which ends at -50.5.
TEST_F(KartRotatorTest, LettingGoSpinsOnByTheLastMoveOverTenSeconds) {
    const float start = Yaw(rotator->Kart());
    Drag({10, 10, 10, 5});
    EXPECT_NEAR(Yaw(rotator->Kart()) - start, -10.5f, 1e-3);
    Simulate(5);
    const float halfway = Yaw(rotator->Kart()) - start;
    EXPECT_LT(halfway, -10.5f);
    EXPECT_GT(halfway, -50.5f);
    // With the first 5 s this makes 10.5 s, a little past the end of the spin, so the final angle
    // is exact within the tolerance.
    Simulate(5.5);
    EXPECT_NEAR(Yaw(rotator->Kart()) - start, -50.5f, 1e-2);
}

TEST_F(KartRotatorTest, ANewDragStopsTheSpin) {
    const float start = Yaw(rotator->Kart());
    Drag({10, 10, 10, 5});
    Simulate(1);
    Engine::UI::EventSystem::PointerDown(0, Spot);
    Engine::UI::EventSystem::PointerMove(0, {Spot.x + 10, Spot.y});
    const float stopped = Yaw(rotator->Kart());
    // The pointer is still down during these two seconds, so the old spin has been stopped and no
    // new one has begun. The drag is ended at the bottom to leave the event system without a held
    // pointer.
    Simulate(2);
    EXPECT_FLOAT_EQ(Yaw(rotator->Kart()), stopped);
    EXPECT_LT(stopped - start, -10.5f);
    Engine::UI::EventSystem::PointerUp(0, {Spot.x + 10, Spot.y});
}

TEST_F(KartRotatorTest, DuringTheTutorialNothingTurns) {
    tutorial->SetTutorial(true);
    const Engine::Quaternion start = rotator->Kart()->localRotation();
    Drag({10, 10, 10, 10});
    // Waiting after the release covers the spin as well: neither the drag nor what would follow it
    // may turn the kart in the tutorial.
    Simulate(2);
    EXPECT_LT(Engine::Quaternion::Angle(rotator->Kart()->localRotation(), start), 1e-3f);
    EXPECT_FLOAT_EQ(background->anchoredPosition.x, 0);
}

}  // namespace
}  // namespace GarageTest
