#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GarageScreensFixture.h"
#include "garage/UpgradeKartLobbyPopupContext.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::UpgradeKartLobbyPopupContext;
using Marvane::Dialogs::UpgradeKartLobbyPopupState;

// The lobby popup over a kart of 16 parts to unlock, opened at the end of a frame of 0.25 s so
// its bar counts in whole quarter seconds.
class UpgradeKartLobbyPopupTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        AddKart(KartId::SportKart2, 16);
    }
    UpgradeKartLobbyPopupContext* Open() {
        Frame(0.25f);
        return dynamic_cast<UpgradeKartLobbyPopupContext*>(notifications->Open(
            DialogTypeId::UpgradeKartLobbyPopup, std::make_shared<UpgradeKartLobbyPopupState>(KartId::SportKart2)));
    }
};

TEST_F(UpgradeKartLobbyPopupTest, TheCountFollowsTheCurveFromZeroToTheUnlockParts) {
    UpgradeKartLobbyPopupContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_progressText->text, "0/16");
    EXPECT_FLOAT_EQ(popup->_progressFiller->fillAmount(), 0);
    // A curve that rises fast, then slowly: the count is the curve's, not the time's share.
    popup->_animationCurve = Engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.9f, 0, 0}, {1, 1, 0, 0}});
    std::vector<std::string> shown;
    for (int frame = 1; frame < 8; ++frame) {
        Frame(0.25f);
        const float a = popup->_animationCurve.Evaluate(0.25f * static_cast<float>(frame) / 2);
        EXPECT_EQ(popup->_progressText->text, std::to_string(static_cast<int>(std::trunc(a * 16))) + "/16") << frame;
        EXPECT_FLOAT_EQ(popup->_progressFiller->fillAmount(), a) << frame;
        EXPECT_FALSE(popup->BarFinished());
        shown.push_back(popup->_progressText->text);
    }
    EXPECT_EQ(shown[3], "14/16");  // half way in time, 0.9 of the way in parts
    Frame(0.25f);
    EXPECT_TRUE(popup->BarFinished());
    EXPECT_EQ(popup->_progressText->text, "16/16");
    EXPECT_FLOAT_EQ(popup->_progressFiller->fillAmount(), 1);
}

TEST_F(UpgradeKartLobbyPopupTest, TheKartTurnsFromBlackToWhiteAndKeepsPulsing) {
    UpgradeKartLobbyPopupContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->_kartIcon->sprite, nullptr);
    EXPECT_EQ(popup->_kartIcon->sprite->name, "kart_" + std::to_string(static_cast<int>(KartId::SportKart2)) + "_skin_0");
    EXPECT_EQ(popup->_kartIcon->color, Engine::Color(0, 0, 0, 1));
    Frames(7, 0.25f);
    EXPECT_EQ(popup->_kartIcon->color, Engine::Color(0, 0, 0, 1));  // the fade waits for the bar
    Frames(4, 0.25f);
    EXPECT_EQ(popup->_kartIcon->color, Engine::Color::White());
    Frames(40, 0.25f);
    EXPECT_NE(popup->_kartIcon->transform()->localScale(), (Engine::Vector3{1, 1, 1}));
    // The bar's pop has played out.
    EXPECT_EQ(popup->_progressBar->localScale(), (Engine::Vector3{1, 1, 1}));
}

TEST_F(UpgradeKartLobbyPopupTest, ToTheGarageOpensTheCurrentKartScreenAndClosesThePopup) {
    UpgradeKartLobbyPopupContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->ToGarageClickHandler();
    Frame();
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    EXPECT_TRUE(Popups().empty());

    popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->CloseClickHandler();
    Frame();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
}

}  // namespace
}  // namespace GarageTest
