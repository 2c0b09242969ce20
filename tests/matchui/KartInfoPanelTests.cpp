/*
 * Checks the information panel of a kart: its scale and visibility by camera distance, its name
 * and helmet, its crown animation, and its hiding for a spectator. A test adds a kart, gets its
 * panel through PanelOf, which also gives the panel a camera, then moves that camera and runs a
 * frame, or calls the panel directly. The results are read from the objects the panel controls,
 * such as their active flags, scale and text. Time advances when a test runs a frame, which lets
 * the crown tests stop in the middle of an animation.
 */
#include <gtest/gtest.h>

#include "karts/Kart.h"
#include "match/SpectatorModeController.h"
#include "matchui/HealthBar.h"
#include "matchui/KartInfoPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/GameKartFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::KartInfoPanel;
using TarnwellKartPhysics::Kart;

// Game karts on testground with their info panels, watched by a camera the test places.
class KartInfoPanelTest : public GameKartFixture {
protected:
    // Makes the shared camera on first use and hands it to the panel. EXPECT is used because an
    // ASSERT can't return from a function with a result, so each caller asserts on the pointer
    // itself.
    KartInfoPanel* PanelOf(Kart* kart) {
        if (eye == nullptr) eye = Engine::GameObject::Create("Camera");
        KartInfoPanel* panel = KartInfoPanel::Of(kart);
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) panel->camera = eye->transform();
        return panel;
    }
    // One frame with the camera `distance` metres beside the panel, at its height.
    void LookFrom(KartInfoPanel& panel, float distance) {
        // The offset runs along x alone, so the distance between camera and panel equals the
        // number asked for.
        eye->transform()->SetPosition(panel.transform()->position() + Engine::Vector3{distance, 0, 0});
        Frame();
    }
    static bool HelmetShown(KartInfoPanel& panel) {
        return panel._objects._helmetIcon.Get()->gameObject()->activeSelf();
    }
    static bool CrownShown(KartInfoPanel& panel) {
        return panel._objects._topPlaceIcon.Get()->gameObject()->activeSelf();
    }
    static float CrownScale(KartInfoPanel& panel) {
        return panel._objects._topPlaceIcon.Get()->transform()->localScale().x;
    }

    Engine::GameObject* eye = nullptr;
};

TEST_F(KartInfoPanelTest, AnOpponentsPanelGrowsWithDistanceUpToHalfAgainAndIsHiddenFrom120Metres) {
    Kart* other = AddKart({.name = "Opponent"});
    KartInfoPanel* panel = PanelOf(other);
    ASSERT_NE(panel, nullptr);
    Frame();  // the panel's first frame
    // Factors are measured against this scale, so the test doesn't depend on the panel's own size.
    const Engine::Vector3 start = panel->StartScale();
    const struct {
        float distance;
        bool shown;
        float factor;
    } cases[] = {{10, true, 1.0f}, {22.5f, true, 1.25f}, {100, true, 1.5f}, {119, true, 1.5f},
                 {120, false, 0}, {300, false, 0}, {27, true, 1.5f}};
    // One panel goes through the cases in order; the last one, 27 m after 300 m, shows that a
    // hidden panel comes back. The factor of a hidden case isn't compared.
    for (const auto& c : cases) {
        LookFrom(*panel, c.distance);
        EXPECT_EQ(panel->_objects.IsActive, c.shown) << c.distance;
        EXPECT_EQ(HelmetShown(*panel), c.shown) << c.distance;
        if (c.shown) EXPECT_NEAR(panel->transform()->localScale().x, start.x * c.factor, start.x * 0.01f) << c.distance;
        EXPECT_FALSE(panel->_objects._healthBar.Get()->gameObject()->activeSelf()) << "the bar is never shown";
    }
    EXPECT_FALSE(panel->DisplayHealthBar());
    EXPECT_EQ(panel->_objects._nameLabel.Get()->text, "Opponent");
}

TEST_F(KartInfoPanelTest, TheScaleFactorIsTheDistanceOver18ClampedBetweenOneAndOneAndAHalf) {
    const struct {
        float distance, factor;
    } cases[] = {{0, 1}, {18, 1}, {22.5f, 1.25f}, {27, 1.5f}, {500, 1.5f}};
    // 22.5 / 18 gives 1.25, 27 / 18 reaches the upper bound of 1.5, and 0 is raised to 1.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(KartInfoPanel::ScaleFactor(c.distance), c.factor) << c.distance;
}

TEST_F(KartInfoPanelTest, TheOwnKartsPanelIsHiddenAtEveryDistanceAndNeverShowsItsName) {
    Kart* mine = AddKart({.myVehicle = true, .name = "Me"});
    KartInfoPanel* panel = PanelOf(mine);
    ASSERT_NE(panel, nullptr);
    // All three are below 120 m, where an opponent's panel would be shown.
    for (float distance : {5.0f, 20.0f, 60.0f}) {
        LookFrom(*panel, distance);
        EXPECT_FALSE(panel->_objects.IsActive) << distance;
        EXPECT_FALSE(HelmetShown(*panel)) << distance;
        EXPECT_FALSE(panel->_objects._nameLabel.Get()->gameObject()->activeSelf()) << distance;
    }
}

TEST_F(KartInfoPanelTest, ANameLongerThanTwelveCharactersIsCutAndTheOpponentGetsItsDriversHelmet) {
    Kart* other = AddKart({.name = "Fifteen Letters"});
    KartInfoPanel* panel = PanelOf(other);
    ASSERT_NE(panel, nullptr);
    // The space counts as a character: seven letters, the space and four more make twelve, and no
    // ellipsis is added.
    EXPECT_EQ(panel->_objects._nameLabel.Get()->text, "Fifteen Lett");
    ASSERT_TRUE(panel->_objects._helmetIcon.Get()->sprite);
    EXPECT_EQ(panel->_objects._helmetIcon.Get()->sprite->name, "helmet_suit1_outlined");
    // No frame runs between the rename and the check, so the label has to change within the call.
    other->SetKartName("Renamed");
    EXPECT_EQ(panel->_objects._nameLabel.Get()->text, "Renamed");
}

TEST_F(KartInfoPanelTest, ASecondShowCompletesTheRunningAnimationAndAHideFirstCompletesTheShow) {
    KartInfoPanel* panel = PanelOf(AddKart());
    ASSERT_NE(panel, nullptr);
    const float full = panel->_objects.InitialCrownScale();
    ASSERT_FALSE(CrownShown(*panel));

    panel->ShowTopPlaceIcon(true);
    EXPECT_TRUE(CrownShown(*panel));
    // One short frame leaves the animation part way, so the next call meets it still running.
    Frame(0.05f);
    ASSERT_TRUE(panel->_objects.CrownAnimating());
    panel->ShowTopPlaceIcon(true);
    EXPECT_FLOAT_EQ(CrownScale(*panel), full) << "completed at once";
    EXPECT_FALSE(panel->_objects.CrownAnimating()) << "and nothing new started";

    panel->ShowTopPlaceIcon(false);
    ASSERT_TRUE(panel->_objects.CrownAnimating());
    Frame(0.05f);
    panel->ShowTopPlaceIcon(true);
    EXPECT_TRUE(panel->_objects.CrownAnimating()) << "the hide completed, then the show started";
    EXPECT_TRUE(CrownShown(*panel));
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_FLOAT_EQ(CrownScale(*panel), full);

    panel->ShowTopPlaceIcon(false);
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_FALSE(CrownShown(*panel));
}

TEST_F(KartInfoPanelTest, WhileTheLocalPlayerSpectatesACrownIsNotShownButIsStillHidden) {
    gameplay.Init();  // its spectator
    KartInfoPanel* panel = PanelOf(AddKart());
    ASSERT_NE(panel, nullptr);
    panel->ShowTopPlaceIcon(true);
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    ASSERT_TRUE(CrownShown(*panel));
    Marvane::SpectatorModeController* spectator = gameplay.SpectatorModeController();
    ASSERT_NE(spectator, nullptr);
    // Set once the crown is up, so one panel shows both halves of the rule: a hide goes through, a
    // later show is dropped.
    spectator->IsSpectator = true;
    panel->ShowTopPlaceIcon(false);
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_FALSE(CrownShown(*panel));
    panel->ShowTopPlaceIcon(true);
    EXPECT_FALSE(CrownShown(*panel));
    EXPECT_FALSE(panel->_objects.CrownAnimating());
}

TEST_F(KartInfoPanelTest, TheWatchedKartsPanelIsInvisibleUntilTheSpectatorLeavesIt) {
    KartInfoPanel* panel = PanelOf(AddKart());
    ASSERT_NE(panel, nullptr);
    auto* group = panel->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    panel->SetAsSpectated(true);
    EXPECT_EQ(group->alpha, 0.0f);
    panel->SetAsSpectated(false);
    EXPECT_EQ(group->alpha, 1.0f);
}

}  // namespace
}  // namespace MarvaneTest
