/*
 * Checks the bar that shows parts just gained for a kart, from the numbers behind it to the fill,
 * pulse and glow. The player's record must hold the total after the gain before the bar is
 * prepared: with 18 parts and a gain of 6, the bar runs from 12 to 18. GainKartPartsData turns
 * that record into a count and a goal, which is assembly for an unbought kart and the next perk
 * for a bought one. Time moves in fixed small steps, so values can be checked in mid-animation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GarageFixture.h"
#include "garage/GainKartPartsAnimation.h"
#include "garage/GainKartPartsData.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace GarageTest {
namespace {

using Marvane::UI::GainKartPartsAnimation;
using Marvane::UI::GainKartPartsData;

class GainKartPartsTest : public GarageFixture {
protected:
    static constexpr float Dt = 0.05f;

    // The kart needs 30 parts to assemble, the goal behind every "/30" below. The view hangs under
    // a separate screen object, so tests can hide the bar through its parent.
    void SetUp() override {
        GarageFixture::SetUp();
        AddKart(KartId::SportKart2, 30);
        screen = MakeObject("RewardScreen");
        Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(GainKartPartsAnimation::TemplateName, screen->transform());
        bar = view->GetComponent<GainKartPartsAnimation>();
        // Zero slopes at both ends: slow, fast, slow, so a straight fill would read differently.
        bar->_curve = Engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
        Frame(Dt);
    }

    float Fill() const { return bar->_progressBar->fillAmount(); }
    Engine::Color Glow() const { return bar->_fillerBack->color; }
    float Scale() const { return bar->_progressBarParent->localScale().x; }

    // Runs frames for `seconds`, keeping the largest frame scale seen.
    float RunKeepingPeak(double seconds) {
        // Starts from the present scale, so a bar that never pulses gives back its resting scale.
        // 1.5 seconds take 30 frames.
        float peak = Scale();
        for (double t = 0; t < seconds; t += Dt) {
            Frame(Dt);
            peak = std::max(peak, Scale());
        }
        return peak;
    }

    Engine::GameObject* screen = nullptr;
    GainKartPartsAnimation* bar = nullptr;
};

TEST_F(GainKartPartsTest, NumbersCountAnUnboughtKartTowardsItsAssembly) {
    // The 18 already include the 6 just gained.
    Kart(KartId::SportKart2, 18);
    GainKartPartsData data(KartId::SportKart2, 6);
    EXPECT_EQ(data.currentPartsCount(), 18);
    EXPECT_EQ(data.rewardPartsCount(), 6);
    EXPECT_EQ(data.unlockPartsCount(), 30);
    EXPECT_FALSE(data.canBeUpgraded);
    EXPECT_FALSE(data.kartIsUnlocked);
    EXPECT_TRUE(logs->Contains("KART_PARTS->GainPartsData: curr: 18, reward: 6, unlock: 30"));
}

TEST_F(GainKartPartsTest, NumbersCountABoughtKartTowardsItsNextPerk) {
    Kart(KartId::SportKart2, 52, true);
    SetPerks(KartId::SportKart2, 1);
    GainKartPartsData data(KartId::SportKart2, 2);
    EXPECT_EQ(data.currentPartsCount(), 7);  // 52 - 30 - 1 x 15
    // The goal is now the 15 parts of one perk, and 7 of 15 is not yet enough for an upgrade.
    EXPECT_EQ(data.unlockPartsCount(), 15);
    EXPECT_FALSE(data.canBeUpgraded);
    EXPECT_TRUE(data.kartIsUnlocked);
}

TEST_F(GainKartPartsTest, FillsAlongTheCurveAndPulsesWithoutGlowBelowTheMilestone) {
    Kart(KartId::SportKart2, 18);
    const Engine::Color glowBefore = Glow();
    // Red is none of the fixture's bar colours, so the colour checked below must come from the
    // kart's state and not from this argument.
    bar->PrepareAndAnimate(KartId::SportKart2, 6, Engine::Color::Red(), false);
    EXPECT_FLOAT_EQ(Fill(), 12.0f / 30);
    EXPECT_FALSE(bar->FullParts());
    EXPECT_EQ(bar->RarityColor(), NotUnlockedFill);
    EXPECT_EQ(bar->BarTypeSprite()->name, "icon_unlock");

    Frames(10, Dt);  // half way: the curve's middle is 0.5
    EXPECT_NEAR(Fill(), 0.4f + 0.2f * 0.5f, 1e-4);
    // The number follows the same curve as the fill: 12 + 6 x 0.5 = 15.
    EXPECT_EQ(bar->ProgressText(), "15/30");
    // At 0.8 the curve gives 3 x 0.64 - 2 x 0.512 = 0.896, above the 0.85 asked for, where a
    // straight line would give 0.8.
    Frames(6, Dt);  // at 0.8 s the slow-fast-slow curve is well ahead of a straight line
    EXPECT_GT(Fill(), 0.4f + 0.2f * 0.85f);

    const float peak = RunKeepingPeak(1.5);
    EXPECT_NEAR(peak, 1.15f, 0.01f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Fill(), 18.0f / 30);
    EXPECT_EQ(bar->ProgressText(), "18/30");
    // Staying below the milestone, the bar must not touch the glow's colour.
    EXPECT_EQ(Glow(), glowBefore);
    EXPECT_FALSE(bar->IsAnimating());
}

// The gain carries the kart from 27 to 33 parts, past the 30 needed. The fill stops at 1 while the
// text goes on to 33/30, and the pulse is larger than below the milestone.
TEST_F(GainKartPartsTest, ReachingTheMilestoneFillsThenGlowsInTheBarColour) {
    Kart(KartId::SportKart2, 33);
    bar->PrepareAndAnimate(KartId::SportKart2, 6, Engine::Color::Red(), false);
    EXPECT_TRUE(bar->FullParts());
    EXPECT_EQ(bar->RarityColor(), CanUpgradeFill);
    EXPECT_EQ(bar->BarTypeSprite()->name, "icon_upgrade");
    EXPECT_EQ(Glow(), Engine::Color::White());
    EXPECT_FLOAT_EQ(Fill(), 27.0f / 30);

    const float peak = RunKeepingPeak(1.3);
    EXPECT_NEAR(peak, 1.5f, 0.01f);
    EXPECT_EQ(bar->ProgressText(), "33/30");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_NEAR(Glow().g, CanUpgradeFill.g, 1e-3);  // white has turned into the bar colour
    EXPECT_NEAR(Glow().r, CanUpgradeFill.r, 1e-3);

    Simulate(0.9, Dt);  // the alpha loop has faded down once
    EXPECT_NEAR(Glow().a, 0.3f, 0.02f);
    // A further second brings the alpha back up, so the fade repeats and does not rest at 0.3.
    Simulate(1.0, Dt);
    EXPECT_NEAR(Glow().a, 1.0f, 0.02f);
}

// Before the gain the kart had 33 of 30 parts, so there is nothing left to fill and the end state
// appears without an animation.
TEST_F(GainKartPartsTest, AnAlreadyFullBarShowsTheSummaryAtOnceWithTheGlowLoop) {
    Kart(KartId::SportKart2, 35);
    bar->PrepareAndAnimate(KartId::SportKart2, 2, Engine::Color::Red(), false);
    EXPECT_EQ(bar->ProgressText(), "35/30");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(Glow(), CanUpgradeFill);
    EXPECT_FALSE(bar->IsAnimating());
    const float peak = RunKeepingPeak(1.0);
    EXPECT_FLOAT_EQ(peak, 1.0f);  // no pulse
    EXPECT_NEAR(Glow().a, 0.3f, 0.02f);
}

TEST_F(GainKartPartsTest, ABoughtKartReadsItsProgressTowardsTheNextPerk) {
    Kart(KartId::SportKart2, 52, true);
    SetPerks(KartId::SportKart2, 1);
    bar->PrepareAndAnimate(KartId::SportKart2, 2, Engine::Color::Red(), false);
    // A bought kart short of its next perk gets the default colour, not the one for karts still to
    // be assembled.
    EXPECT_EQ(bar->RarityColor(), DefaultFill);
    Simulate(1.2, Dt);
    EXPECT_EQ(bar->ProgressText(), "7/15");
    EXPECT_FLOAT_EQ(Fill(), 7.0f / 15);
}

// Only 33 - 30 = 3 parts count towards the perk, fewer than the gain of 10. The count is raised to
// 10, so the bar starts at 10 - 10 = 0 and not at -7.
TEST_F(GainKartPartsTest, AGainLargerThanWhatCountsStartsTheBarAtZero) {
    Kart(KartId::SportKart2, 33, true);  // 3 parts beyond the assembly, 10 just gained
    bar->PrepareAndAnimate(KartId::SportKart2, 10, Engine::Color::Red(), false);
    EXPECT_EQ(bar->Data().currentPartsCount(), 10);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    Simulate(1.2, Dt);
    EXPECT_EQ(bar->ProgressText(), "10/15");
}

// The last argument asks for the animation to run on showing. While the parent is hidden, time
// passes without any progress.
TEST_F(GainKartPartsTest, AHiddenBarFillsWhenShownAndAgainAtEveryLaterShowing) {
    Kart(KartId::SportKart2, 18);
    screen->SetActive(false);
    bar->PrepareAndAnimate(KartId::SportKart2, 6, Engine::Color::Red(), true);
    Simulate(1.5, Dt);
    EXPECT_EQ(bar->ProgressText(), "");
    EXPECT_FALSE(bar->IsAnimating());

    // The second round proves that the request is kept: the bar starts again from 12/30 and not
    // from where it ended.
    for (int showing = 0; showing < 2; ++showing) {
        screen->SetActive(true);
        EXPECT_TRUE(bar->IsAnimating());
        EXPECT_FLOAT_EQ(Fill(), 12.0f / 30);
        Simulate(1.5, Dt);
        EXPECT_EQ(bar->ProgressText(), "18/30");
        screen->SetActive(false);
        EXPECT_EQ(bar->ProgressText(), "");  // hiding stops it
    }
}

TEST_F(GainKartPartsTest, AHiddenBarNotAskedToAnimateStaysStillWhenShown) {
    Kart(KartId::SportKart2, 18);
    screen->SetActive(false);
    bar->PrepareAndAnimate(KartId::SportKart2, 6, Engine::Color::Red(), false);
    screen->SetActive(true);
    EXPECT_FALSE(bar->IsAnimating());
}

// The first call starts the glow loop of a full bar. The second, with fewer parts, must stop it.
TEST_F(GainKartPartsTest, PreparingAgainCancelsTheRunningFillAndGlow) {
    Kart(KartId::SportKart2, 35);
    bar->PrepareAndAnimate(KartId::SportKart2, 2, Engine::Color::Red(), false);
    Kart(KartId::SportKart2, 18);
    bar->PrepareAndAnimate(KartId::SportKart2, 6, Engine::Color::Red(), false);
    Simulate(3.0, Dt);
    EXPECT_EQ(bar->ProgressText(), "18/30");
    // Two readings half a second apart are compared, because a loop still running would have moved
    // the alpha between them.
    const float alpha = Glow().a;
    Simulate(0.5, Dt);
    EXPECT_FLOAT_EQ(Glow().a, alpha);  // the old glow loop no longer runs
}

TEST_F(GainKartPartsTest, TheBoundTextAndColourReachTheView) {
    Kart(KartId::SportKart2, 35);
    bar->PrepareAndAnimate(KartId::SportKart2, 2, Engine::Color::Red(), false);
    // The text and colour are read from the view's own components, so a frame runs first to let
    // the bindings carry them over.
    Frame(Dt);
    auto* text = bar->gameObject()->transform()->Find("Frame/ProgressText")->gameObject()->GetComponent<Engine::UI::Text>();
    EXPECT_EQ(text->text, "35/30");
    auto* fill = bar->gameObject()->transform()->Find("Frame/Fill")->gameObject()->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(fill->color, CanUpgradeFill);
}

}  // namespace
}  // namespace GarageTest
