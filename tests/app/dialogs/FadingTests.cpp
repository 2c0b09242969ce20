/*
 * Checks the full-screen fades: the fader, its two interchangeable styles, and the small image
 * fades used on their own. A fader is created with one style, the fade manager finds it and swaps
 * the style on request, and the fader passes its fade calls on to whichever style is current. Time
 * moves through Frame(), so each test steps to chosen moments and reads alpha or position there,
 * which pins down delays and durations as well as end values. Halfway checks expect 0.5, which
 * holds for easings symmetric about their middle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FadeManager.h"
#include "app/fading/FadeDialogContext.h"
#include "app/fading/FadeImage.h"
#include "app/fading/FadeStyles.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using namespace Marvane::Contexts::FadingSettings;

namespace {

class Fading : public DialogFixture {
protected:
    // Counts the styles that will still be there after this frame. A replaced style remains a
    // child until its destruction is carried out, so without the pending check a swap would count
    // as 2.
    int StyleCount(FadeDialogContext* fader) {
        int n = 0;
        for (auto* child : fader->gameObject()->ChildObjects())
            if (!child->IsDestroyPending() && child->GetComponent<FadeSetting>()) ++n;
        return n;
    }
};

// Asking for the style already in place returns the same object, both for the one the fader came
// with and for one swapped in later. A different style replaces the old one, so the count stays at
// 1.
TEST_F(Fading, TheDeathFadeTemplateIsReturnedAsItIs) {
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::SimpleFade);
    FadeSetting* initial = fader->GetFadeSetting();
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(fades->FadeContext(), fader);
    EXPECT_EQ(fades->ChangeFadeSettings(FadeSettingsTypeId::SimpleFade), initial);
    EXPECT_EQ(StyleCount(fader), 1);
    auto* circle = fades->ChangeFadeSettings(FadeSettingsTypeId::CircleFade);
    ASSERT_NE(circle, nullptr);
    EXPECT_NE(circle, initial);
    EXPECT_EQ(circle->SettingsType(), FadeSettingsTypeId::CircleFade);
    EXPECT_EQ(StyleCount(fader), 1);  // the old style is on its way out
    EXPECT_EQ(fades->ChangeFadeSettings(FadeSettingsTypeId::CircleFade), circle);
    EXPECT_EQ(fader->GetFadeSetting(), circle);
}

// The style has to be judged by its real type. Taking any initial style for the death fade would
// return the circle here, and FadeInFadeOut() would then play on the wrong object.
TEST_F(Fading, ACircleTemplateIsNotMistakenForTheDeathFade) {
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::CircleFade);
    FadeSetting* initial = fader->GetFadeSetting();
    auto* death = fades->ChangeFadeSettings(FadeSettingsTypeId::SimpleFade);
    ASSERT_NE(death, nullptr);
    EXPECT_NE(death, initial);
    EXPECT_NE(dynamic_cast<SimpleFade*>(death), nullptr);
    fader->FadeInFadeOut(0, 1, 1);  // the death fade plays
    Frame(1);
    EXPECT_NEAR(dynamic_cast<SimpleFade*>(death)->_background->color.a, 1, 1e-4f);
}

// Without a fader both styles yield null, so callers must be ready for that.
TEST_F(Fading, WithoutAFaderNothingIsCreated) {
    EXPECT_EQ(fades->FadeContext(), nullptr);
    EXPECT_EQ(fades->ChangeFadeSettings(FadeSettingsTypeId::CircleFade), nullptr);
    EXPECT_EQ(fades->ChangeFadeSettings(FadeSettingsTypeId::SimpleFade), nullptr);
}

// After the 1 s fade-in the two parts leave separately. The title fades over 0.8 s, so it is at
// half after 0.4 s. The background waits 0.5 s and then takes 1 s: at 1.0 s after the fade-in it
// is half gone, at 1.5 s fully.
TEST_F(Fading, DeathFadeTimings) {
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::SimpleFade);
    auto* fade = dynamic_cast<SimpleFade*>(fader->GetFadeSetting());
    EXPECT_EQ(fade->_title->text, "Your vehicle was destroyed");
    fader->FadeInFadeOut(0, 1, 1);
    Frame(0.5f);
    EXPECT_NEAR(fade->_background->color.a, 0.5f, 1e-4f);  // sine in-out is symmetric
    Frame(0.5f);
    EXPECT_NEAR(fade->_background->color.a, 1, 1e-4f);
    EXPECT_NEAR(fade->_title->color.a, 1, 1e-4f);
    Frame(0.4f);
    EXPECT_NEAR(fade->_title->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(fade->_background->color.a, 1, 1e-4f);  // still waiting its 0.5 s
    Frame(0.4f);
    EXPECT_NEAR(fade->_title->color.a, 0, 1e-4f);  // 0.8 s after the fade-in ended
    Frame(0.2f);
    EXPECT_NEAR(fade->_background->color.a, 0.5f, 1e-4f);
    Frame(0.5f);
    EXPECT_NEAR(fade->_background->color.a, 0, 1e-4f);  // 1.5 s after the fade-in ended
}

TEST_F(Fading, DeathFadeWithDelayAndARestartInTheMiddle) {
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::SimpleFade);
    auto* fade = dynamic_cast<SimpleFade*>(fader->GetFadeSetting());
    fader->FadeInFadeOut(0.5f, 1, 1);
    Frame(0.5f);
    EXPECT_EQ(fade->_background->color.a, 0);
    Frame(0.5f);
    // The first request is halfway through its fade-in at this point: 0.5 s of delay and 0.5 s of
    // 1 s. Were its tweens left running, two sets would drive the same alpha.
    fader->FadeInFadeOut(0, 1, 1);  // the tweens of the first request stop
    Frame(1);
    EXPECT_NEAR(fade->_background->color.a, 1, 1e-4f);
    Frame(3);
    EXPECT_NEAR(fade->_background->color.a, 0, 1e-4f);
}

TEST_F(Fading, CircleWipeRunsItsCallbackBeforeTheCaption) {
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::CircleFade);
    auto* circle = dynamic_cast<CircleFade*>(fader->GetFadeSetting());
    auto* rect = circle->_circleImage->rectTransform();
    // The resting place is read before the wipe starts, as the image is moved to the centre and
    // back during the test.
    const Engine::Vector2 rest = circle->DefaultAnchorPos();
    EXPECT_EQ(circle->_loaderText->text, "Loading...");
    // Starts as true so that a callback that is not run fails the check below, just like one that
    // runs too late.
    bool loaderShownAtCallback = true;
    fader->FadeIn(1, [&] { loaderShownAtCallback = circle->_loaderGroup->activeSelf(); });
    EXPECT_TRUE(circle->gameObject()->activeSelf());
    Frame(1);
    EXPECT_FALSE(loaderShownAtCallback);
    EXPECT_TRUE(circle->_loaderGroup->activeSelf());
    EXPECT_EQ(rect->anchoredPosition, (Engine::Vector2{0, 0}));
    fader->FadeOut(1);
    EXPECT_FALSE(circle->_loaderGroup->activeSelf());
    Frame(0.5f);
    // The circle leaves on the side opposite to where it came from: halfway out it is at minus
    // half its resting offset. At the end it jumps back to the resting place, ready for the next
    // fade-in, and the style is switched off.
    EXPECT_EQ(rect->anchoredPosition, -rest * 0.5f);
    Frame(0.5f);
    EXPECT_FALSE(circle->gameObject()->activeSelf());
    EXPECT_EQ(rect->anchoredPosition, rest);
}

// Passing 1 selects the configured 2 s, so the alpha is 0.5 after one second. Any code that wants
// a true one-second fade-in has to set `fadeInDuration`.
TEST_F(Fading, ImageFadeTimes) {
    auto* go = Engine::GameObject::Create("Shade", nullptr, true);
    auto* image = go->AddComponent<Engine::UI::Image>();
    image->color.a = 0;
    auto* fade = go->AddComponent<FadeImage>();
    fade->fadeInDuration = 2;
    fade->FadeIn(1);  // exactly 1 means the configured duration
    Frame(1);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    Frame(1);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    image->color.a = 0;
    // Not the special value, so it is taken as seconds: the fade is complete after 0.99 s and not
    // after 2.
    fade->FadeIn(0.99f);
    Frame(0.99f);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    fade->FadeOut();
    Frame(0.5f);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);  // waits 0.5 s
    Frame(1);
    EXPECT_NEAR(image->color.a, 0, 1e-4f);
}

TEST_F(Fading, FlashOnEveryEnable) {
    auto* go = Engine::GameObject::Create("Flash", nullptr, true);
    // Inactive while the components are added, so the flash starts on the SetActive(true) below,
    // with the image already in place. It rises in 0.2 s, holds until 0.8 s and is gone at 1.0 s.
    go->SetActive(false);
    auto* image = go->AddComponent<Engine::UI::Image>();
    go->AddComponent<Marvane::UI::FadeOutImage>();
    go->SetActive(true);
    EXPECT_EQ(image->color.a, 0);
    Frame(0.2f);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    Frame(0.6f);
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    Frame(0.2f);
    EXPECT_NEAR(image->color.a, 0, 1e-4f);
    go->SetActive(true);
    go->SetActive(false);  // stops a fade-in
    go->SetActive(true);
    Frame(0.1f);
    go->SetActive(false);
    // Switching off halfway freezes the alpha where it is. The later half second must not change
    // it, which shows that the tween was stopped and not merely hidden.
    float seen = image->color.a;
    Frame(0.5f);
    EXPECT_EQ(image->color.a, seen);
}

TEST_F(Fading, ASecondFaderDestroysItself) {
    auto* first = FadeDialogContext::Create(FadeSettingsTypeId::SimpleFade);
    // Held through a Ref because the object is about to go: the Ref turns false once it is
    // destroyed, where a plain pointer would dangle. The destruction takes effect during the next
    // frame, hence the Frame() before the check.
    Engine::Ref<FadeDialogContext> second(FadeDialogContext::Create(FadeSettingsTypeId::CircleFade));
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(FadeDialogContext::Instance(), first);
    engine->Scenes().LoadScene(SceneName);
    EXPECT_EQ(FadeDialogContext::Instance(), first);  // it survives scene loads
}

// The command line has to be in place before the network manager is initialised and the fader
// created. The fader itself still exists on a match server; just its canvas is disabled.
TEST_F(Fading, MatchServerSwitchesTheFaderCanvasOff) {
    Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode", "-nographics"});
    Engine::GameObject::Create("NetworkManager")->AddComponent<Marvane::NetworkManager>()->Init();
    auto* fader = FadeDialogContext::Create(FadeSettingsTypeId::SimpleFade);
    EXPECT_FALSE(fader->GetComponent<Engine::UI::Canvas>()->enabled());
}

}  // namespace
