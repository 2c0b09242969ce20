/*
 * Small interface animations and movers are stepped through chosen moments, and scale, rotation or
 * position is compared with values worked out by hand. Most objects are created inactive, wired
 * through their component's fields and then activated, because enabling is what resets or starts
 * several of these animations. Large single frames jump straight to the moment of interest, and
 * further frames show whether an animation loops, ends in place or leaves something running.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/widgets/InterfaceAnimations.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "support/EngineFixture.h"

using namespace Marvane::UI::Animation;
using Engine::GameObject;
using Engine::Vector3;

namespace {

class Animations : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Raises the limit on a frame's time step, so Frame(10) really advances ten seconds in one
        // go.
        engine->maximumDeltaTime = 100;
        // Sets the size before each test, since the finger test changes it and the rise of the
        // hint depends on the screen height.
        Engine::Screen::SetSize(1920, 1080);
    }
    // Inactive at first, so fields can be set before the component is enabled.
    GameObject* Inactive(const char* name) {
        auto* go = GameObject::Create(name, nullptr, true);
        go->SetActive(false);
        return go;
    }
};

TEST_F(Animations, PulseStartsFromTheScaleItFindsAndStopsWhereItIs) {
    auto* go = Inactive("Button");
    auto* pulse = go->AddComponent<RectScaleAnimation>();
    pulse->_rect = static_cast<Engine::RectTransform*>(go->transform());
    pulse->_onEnable = true;
    // Linear easing makes the values simple to work out: halfway through the one-second rise from
    // 1 to 1.1 the scale is 1.05.
    pulse->textEase = Tweening::Ease::Linear;
    go->SetActive(true);
    Frame(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.05f, 1e-4f);
    Frame(1);  // yoyo: on its way back
    EXPECT_NEAR(go->transform()->localScale().x, 1.05f, 1e-4f);
    Frame(0.25f);
    // At 1.75 s the pulse is three quarters back, at 1.025, and stays there. The next pulse takes
    // this as its base and peaks at 1.025 * 1.1 = 1.1275.
    go->SetActive(false);
    float stopped = go->transform()->localScale().x;
    go->SetActive(true);  // pulses from the larger scale: it is not reset
    Frame(1);
    EXPECT_NEAR(go->transform()->localScale().x, stopped * 1.1f, 1e-4f);
}

TEST_F(Animations, ScaleEndRestartsAtEveryEnable) {
    auto* go = Inactive("Badge");
    auto* anim = go->AddComponent<RectScaleEndAnimation>();
    anim->_rect = static_cast<Engine::RectTransform*>(go->transform());
    int completes = 0;
    anim->OnCompleteAnim.Subscribe([&] { ++completes; });
    go->SetActive(true);
    // Enabling sets the scale to zero even when the animation doesn't start by itself.
    EXPECT_EQ(go->transform()->localScale(), (Vector3{0, 0, 0}));
    Frame(2);
    EXPECT_EQ(completes, 0);  // not animated by itself
    anim->Animate();
    Frame(1);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(completes, 1);
    // With this flag set, enabling starts the animation, so the second completion comes without a
    // call to Animate.
    anim->_onEnable = true;
    go->SetActive(false);
    go->SetActive(true);
    Frame(1);
    EXPECT_EQ(completes, 2);
}

TEST_F(Animations, ShakingRunsOneRoutineAndStandsUprightWhenStopped) {
    auto* go = Inactive("Icon");
    auto* shake = go->AddComponent<RectShakingAnimation>();
    // The peak at 0.5 is reached after Frame(1), so a whole run takes two seconds.
    shake->_rotationCurve = Engine::AnimationCurve{{0, 0}, {0.5f, 0.05f}, {1, 0}};
    go->SetActive(true);
    shake->Stop();  // nothing runs: unchanged
    EXPECT_EQ(go->transform()->localRotation(), Engine::Quaternion::Identity());
    shake->Animate();
    // A second start must not leave two routines behind, as Stop would then end one while the
    // other kept turning the icon.
    shake->Animate();
    Frame(1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 18, 0.5f);  // 0.05 of a turn at half time
    shake->Stop();
    EXPECT_EQ(go->transform()->localRotation(), Engine::Quaternion::Identity());
    Frame(0.5f);  // nothing runs any more, not even a second routine
    EXPECT_EQ(go->transform()->localRotation(), Engine::Quaternion::Identity());
}

TEST_F(Animations, RotationTurnsClockwiseOnceInTenSeconds) {
    auto* go = Inactive("Spinner");
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* rotate = go->AddComponent<RotateAnimation>();
    rotate->rotateImage = image;
    rotate->_onEnable = true;
    go->SetActive(true);
    Frame(2.5f);
    // Clockwise is negative around z: 2.5 s at 36 degrees per second is -90, read back as 270. Ten
    // more seconds add one full turn and give the same angle.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 270, 0.01f);
    Frame(10);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 270, 0.01f);
    go->SetActive(false);
    // Zero tweens killed means that disabling had already ended the rotation.
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(go->transform()), 0);
}

TEST_F(Animations, FingerRiseIsCappedAndTheHintStopsOnOpen) {
    // The rise scales with screen height relative to 1080: 35 * 720 / 1080 is about 23.3. A height
    // of 2160 would give 70 but is capped at 35.
    for (auto [height, rise] : {std::pair{720, 35.0f * 720 / 1080}, std::pair{2160, 35.0f}}) {
        Engine::Screen::SetSize(1920, height);
        auto* go = Inactive("Hint");
        auto* finger = go->AddComponent<Engine::UI::Image>();
        auto* anim = go->AddComponent<FingerAnimation>();
        anim->fingerImage = finger;
        Engine::Event<Marvane::Dialogs::DialogsTypes::DialogTypeId> opened;
        anim->dialogDragOnOpen = &opened;
        go->SetActive(true);
        EXPECT_NEAR(anim->RiseMultiplier(), rise, 1e-3f);
        EXPECT_EQ(go->transform()->localScale(), Vector3::Zero());
        Frame(1.5f);  // the first start after half the interval
        EXPECT_TRUE(anim->IsPlaying());
        Frame(0.5f);
        EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-3f);
        opened.Raise(Marvane::Dialogs::DialogsTypes::DialogTypeId::GarageDialog);
        EXPECT_FALSE(anim->IsPlaying());
        EXPECT_EQ(go->transform()->localScale(), Vector3::Zero());
        // The component holds a pointer to the local event, so the hint is destroyed and a frame
        // run while that event still exists.
        Engine::Object::Destroy(go);
        Frame();
    }
}

TEST_F(Animations, FingerSequenceLoopsForever) {
    auto* go = Inactive("Hint");
    auto* anim = go->AddComponent<FingerAnimation>();
    anim->fingerImage = go->AddComponent<Engine::UI::Image>();
    anim->animInterval = 1;
    go->SetActive(true);
    Frame(0.5f);
    auto start = go->transform()->position();
    // One cycle: 0.5 + 0.5 + 1 + 0.5 + 0.5 + 1 = 4 s.
    Frame(1.9f);
    EXPECT_GT(go->transform()->position().y, start.y);
    // Completes the 4 s cycle (1.9 + 2.1). The half second after it scales the hint up again, as
    // at the start of the first round.
    Frame(2.1f);
    Frame(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-3f);  // playing its second round
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(Animations, ShakeOnceEndsInPlace) {
    auto* go = GameObject::Create("Coin");
    go->transform()->SetLocalPosition({5, 5, 0});
    ElementShaker shaker;
    shaker.Shake(go->transform());
    Frame(0.25f);
    EXPECT_NE(go->transform()->localPosition(), (Vector3{5, 5, 0}));
    // 0.55 s in total is past the end of the shake, and the position must match the start exactly,
    // with no drift left over.
    Frame(0.3f);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{5, 5, 0}));
}

TEST_F(Animations, HighlightAddsOrReusesACanvasAndRemovesIt) {
    auto* card = GameObject::Create("Card", nullptr, true);
    Marvane::UIHighlightObject highlight;
    highlight.Hightlight(true, nullptr);  // nothing
    highlight.Hightlight(true, card);
    auto* canvas = card->GetComponent<Engine::UI::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    // 102 is the sorting order used when the caller passes none.
    EXPECT_EQ(canvas->sortingOrder, 102);
    using Engine::UI::AdditionalCanvasShaderChannels;
    for (auto c : {AdditionalCanvasShaderChannels::TexCoord1, AdditionalCanvasShaderChannels::TexCoord2,
                   AdditionalCanvasShaderChannels::TexCoord3, AdditionalCanvasShaderChannels::Normal,
                   AdditionalCanvasShaderChannels::Tangent})
        EXPECT_TRUE(Engine::UI::HasChannel(canvas->additionalShaderChannels, c));
    // Highlighting the same object again must change the existing canvas and not add a second one.
    highlight.Hightlight(true, card, 150);
    EXPECT_EQ(card->GetComponents<Engine::UI::Canvas>().size(), 1u);
    EXPECT_EQ(canvas->sortingOrder, 150);
    highlight.Hightlight(false, card);
    // The canvas is gone once a frame has passed after the highlight is switched off.
    Frame();
    EXPECT_EQ(card->GetComponent<Engine::UI::Canvas>(), nullptr);
}

TEST_F(Animations, WorldMovers) {
    auto* target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 0, 10});
    auto* looker = GameObject::Create("Turret");
    auto* look = looker->AddComponent<LookAtObject>();
    // Without a target it reports false and turns nothing.
    EXPECT_FALSE(look->LookAtTarget());
    look->targetObject = target->transform();
    EXPECT_TRUE(look->LookAtTarget());
    EXPECT_EQ(looker->transform()->forward(), (Vector3{0, 0, 1}));
    // The speed is random, so 200 seeds are tried to check that it stays between 20 and 44.
    for (int seed = 0; seed < 200; ++seed) {
        Engine::Random::InitState(seed);
        auto* fan = GameObject::Create("Fan")->AddComponent<FanRotator>();
        fan->Start();
        EXPECT_GE(fan->_speed, 20);
        EXPECT_LE(fan->_speed, 44);
    }
}

}  // namespace
