/*
 * Follows a camera preset from a picked item to the stored setting. SetUp publishes three presets
 * with Closer stored and records two events: raised holds what the screen announces, applied what
 * the player's settings report. The tests open the screen, pick an item, let simulated time finish
 * the animation and close. A pick takes effect only at closing, and only if its animation has
 * completed and the preset differs from the stored one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SettingsScreensFixture.h"
#include "app/dialogs/BackGroundContext.h"
#include "menus/CameraSettingsDialogContext.h"
#include "menus/CameraSettingsItemContext.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace SettingsTest {
namespace {

using Marvane::Contexts::CameraSettings::CameraSettingsDialogContext;
using Marvane::Contexts::CameraSettings::CameraSettingsItemContext;
using Marvane::Enumerators::CameraViewType;

Marvane::StaticDatas::CameraConfig CameraPreset(CameraViewType type) {
    Marvane::StaticDatas::CameraConfig config;
    config.cameraType = type;
    config.localizationKey = "settings_camera";
    return config;
}

// The settings world with the presets FarAway, Close and Closer, and Closer stored.
class CameraSettingsTest : public SettingsScreensFixture {
protected:
    // The base set-up runs first because it provides the static data and the user used here. The
    // subscriptions come last, so the change to Closer made by the set-up itself is not recorded.
    void SetUp() override {
        SettingsScreensFixture::SetUp();
        cameras.activeFrame = Engine::UI::MakeSprite("frame_on");
        cameras.noActiveFrame = Engine::UI::MakeSprite("frame_off");
        cameras.cameraVariations = {CameraPreset(CameraViewType::FarAway), CameraPreset(CameraViewType::Close),
                                    CameraPreset(CameraViewType::Closer)};
        staticData->SetCameraVariationsStaticData(cameras);
        User().SettingsDataContainer().ChangeCameraViewType(CameraViewType::Closer);
        viewToken = CameraSettingsDialogContext::OnCameraViewChanged.Subscribe([this](CameraViewType t) { raised.push_back(t); });
        presetToken = User().SettingsDataContainer().OnCameraViewTypeChanged.Subscribe(
            [this](const Marvane::StaticDatas::CameraConfig& c) { applied.push_back(c.cameraType); });
    }
    void TearDown() override {
        // This event belongs to the class and not to a screen, so it outlives the test. The
        // subscriber captures the fixture and has to be removed before the fixture is destroyed.
        CameraSettingsDialogContext::OnCameraViewChanged.Unsubscribe(viewToken);
        SettingsScreensFixture::TearDown();
    }
    CameraSettingsDialogContext* Open() { return OpenScreen<CameraSettingsDialogContext>(DialogTypeId::CameraSettingsDialog); }
    void Close(CameraSettingsDialogContext* screen) {
        screen->OnExitButtonClick();
        Frame();
    }
    // Hidden items are skipped so that a type left on one of them cannot match. The result is null
    // when no visible item shows the type, and Pick() uses it unchecked, so its type must be on
    // screen.
    static CameraSettingsItemContext* Item(CameraSettingsDialogContext* screen, CameraViewType type) {
        for (CameraSettingsItemContext* item : screen->settingItems)
            if (item->gameObject()->activeSelf() && item->ViewType() == type) return item;
        return nullptr;
    }
    static Engine::Vector2 Size(CameraSettingsItemContext* item) {
        return static_cast<Engine::RectTransform*>(item->transform())->sizeDelta;
    }
    void Pick(CameraSettingsDialogContext* screen, CameraViewType type) {
        Item(screen, type)->PickToggle();
        // 0.2 is long enough for the pick animation to complete, while the 0.1 used in a later
        // test is not.
        Simulate(0.2);
    }

    Marvane::StaticDatas::CameraVariationContainer cameras;
    std::vector<CameraViewType> raised, applied;
    Engine::EventToken viewToken = 0, presetToken = 0;
};

TEST_F(CameraSettingsTest, TheStoredPresetIsShownPickedAndEnlarged) {
    CameraSettingsDialogContext* screen = Open();
    ASSERT_NE(screen, nullptr);
    CameraSettingsItemContext* closer = Item(screen, CameraViewType::Closer);
    ASSERT_NE(closer, nullptr);
    // An item that is not picked serves as the measure, so the test does not depend on the
    // layout's real size: a plain width of 100 would need 120 on the picked item.
    const Engine::Vector2 plain = Size(Item(screen, CameraViewType::Close));
    Simulate(0.2);
    EXPECT_NEAR(Size(closer).x, plain.x * 1.2f, 1e-3f);
    EXPECT_EQ(closer->FrameSprite(), cameras.activeFrame);
    EXPECT_EQ(Item(screen, CameraViewType::FarAway)->FrameSprite(), cameras.noActiveFrame);
    Close(screen);
    // Opening and closing without a pick neither writes nor announces, even though the stored item
    // was animated.
    EXPECT_TRUE(Writes("settings_camera").empty());
    EXPECT_TRUE(raised.empty());
}

TEST_F(CameraSettingsTest, PickingFarAwayAndClosingAppliesStoresAndAnnouncesItOnce) {
    CameraSettingsDialogContext* screen = Open();
    Simulate(0.2);
    // Drops whatever was reported up to now, so that the list below holds only the effect of this
    // pick.
    applied.clear();
    Pick(screen, CameraViewType::FarAway);
    EXPECT_TRUE(applied.empty()) << "nothing is applied while the screen is open";
    Close(screen);
    EXPECT_EQ(applied, std::vector<CameraViewType>{CameraViewType::FarAway});
    EXPECT_EQ(User().SettingsDataContainer().CurrCameraConfig().cameraType, CameraViewType::FarAway);
    // The preset is stored by its name as a JSON string. Comparing whole lists also proves that
    // there was exactly one write and one announcement.
    EXPECT_EQ(Writes("settings_camera"), std::vector<nlohmann::json>{nlohmann::json("FarAway")});
    EXPECT_EQ(raised, std::vector<CameraViewType>{CameraViewType::FarAway});
}

TEST_F(CameraSettingsTest, APickCountsOnceItsAnimationHasCompletedAndPickingBackSavesNothing) {
    struct Case {
        const char* name;
        std::function<void(CameraSettingsDialogContext*)> touch;
    } cases[] = {
        {"another preset, then the stored one",
         [this](CameraSettingsDialogContext* s) {
             // Both picks complete, but the last one equals the stored preset, so closing finds no
             // difference.
             Pick(s, CameraViewType::Close);
             Pick(s, CameraViewType::Closer);
         }},
        {"closed before the animation completed",
         [this](CameraSettingsDialogContext* s) {
             Item(s, CameraViewType::Close)->PickToggle();
             Simulate(0.1);
         }},
    };
    // Both cases run on the same fixture, so the second relies on the first having left Closer
    // stored and nothing written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraSettingsDialogContext* screen = Open();
        Simulate(0.2);
        c.touch(screen);
        Close(screen);
        EXPECT_TRUE(Writes("settings_camera").empty());
        EXPECT_TRUE(raised.empty());
        EXPECT_EQ(User().SettingsDataContainer().CurrentCameraViewType(), CameraViewType::Closer);
    }
}

TEST_F(CameraSettingsTest, ClosingInAMatchPutsBackTheBackgroundColour) {
    std::vector<Engine::Color> colours;
    auto token = Marvane::BackGroundContext::onImageChanged.Subscribe(
        [&](Engine::Color colour, Engine::UI::SpriteRef) { colours.push_back(colour); });
    // First a round outside a match, to show that closing alone does not touch the background; the
    // scene is switched only after it.
    Close(Open());
    EXPECT_TRUE(colours.empty()) << "not in the menus";
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    CameraSettingsDialogContext* screen = Open();
    // Copied before closing, since the screen should not be read once it has been closed.
    const Engine::Color expected = screen->backGroundClr;
    Close(screen);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0], expected);
    Marvane::BackGroundContext::onImageChanged.Unsubscribe(token);
}

// Item i shows preset i: with two presets the third item has none and is hidden.
TEST_F(CameraSettingsTest, WithTwoPresetsTheThirdItemIsHidden) {
    // Three variations are given, but None is not offered to the player. That leaves two for three
    // items: item 0 gets FarAway, item 1 gets Closer, and item 2 has nothing to show. The mismatch
    // is logged and the screen still opens.
    cameras.cameraVariations = {CameraPreset(CameraViewType::None), CameraPreset(CameraViewType::FarAway), CameraPreset(CameraViewType::Closer)};
    staticData->SetCameraVariationsStaticData(cameras);
    CameraSettingsDialogContext* screen = Open();
    ASSERT_EQ(screen->settingItems.size(), 3u);
    EXPECT_TRUE(logs->Contains("useInGameCameraConfigs.Length!= settingItems.Length"));
    EXPECT_EQ(screen->settingItems[0]->ViewType(), CameraViewType::FarAway);
    EXPECT_EQ(screen->settingItems[1]->ViewType(), CameraViewType::Closer);
    EXPECT_FALSE(screen->settingItems[2]->gameObject()->activeSelf());
    Close(screen);
}

}  // namespace
}  // namespace SettingsTest
