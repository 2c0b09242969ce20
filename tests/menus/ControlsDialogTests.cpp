/*
 * Covers two screens that edit the same stored controls. The newer one changes a working copy
 * through a carousel, toggles and a slider, and on closing replaces the user's data and writes it
 * only if something differs. The older one writes when its save button is pressed. The tests
 * compare the screen, the user's mirror from Controls() and the recorded writes, so they show both
 * what is stored and when. A plain test at the end of the newer screen's part checks the slider
 * formulas without a screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsScreensFixture.h"
#include "menus/ControlsDialogContext.h"
#include "menus/ControlsDialogOld.h"
#include "platform/ui/Slider.h"

namespace SettingsTest {
namespace {

using Marvane::Contexts::ControlsDialogOldContext;
using Marvane::Contexts::Controls::ControlsDialogContext;
using ControlsData = Model::StaticDatas::ControlsData;

class ControlsScreenTest : public SettingsScreensFixture {
protected:
    ControlsDialogContext* Open() { return OpenScreen<ControlsDialogContext>(DialogTypeId::ControlsDialog); }
    void Close(ControlsDialogContext* screen) {
        screen->OnExitButtonClick();
        Frame();
    }
    // Expected labels come from the same localization the screen uses, so the tests hold whatever
    // the translated text is.
    std::string Label(const char* key) const { return localization->GetTranslation(key); }
};

TEST_F(ControlsScreenTest, TheSliderGivesSteeringAndThresholdAtItsEndsAndItsMiddle) {
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The table below is only right for a slider that ends at 10.
    ASSERT_FLOAT_EQ(screen->_steerSlider->maxValue(), 10.0f);
    struct Case {
        float value;
        float steer, xThreshold;
        const char* shown;
    };
    // Steering grows by 0.125 a step from 0.5: slider 5 gives 0.5 + 4 * 0.125 = 1.0. The threshold
    // is not one straight line: from 2 to 10 it falls by 0.005 a step, as 0.12, 0.105 and 0.08
    // show, but from 1 to 2 it drops by 0.01. The entry for 2 guards that first step.
    for (const Case& c : {Case{1, 0.5f, 0.13f, "1"}, Case{10, 1.625f, 0.08f, "10"}, Case{5, 1.0f, 0.105f, "5"},
                          Case{2, 0.625f, 0.12f, "2"}}) {
        SCOPED_TRACE(c.value);
        screen->_steerSlider->SetValue(c.value);
        EXPECT_FLOAT_EQ(screen->WorkingCopy().steer, c.steer);
        EXPECT_NEAR(screen->WorkingCopy().xThreshold, c.xThreshold, 1e-6f);
        EXPECT_EQ(screen->SteerValue(), c.shown);
        // And back: the steering places the slider where it came from.
        EXPECT_FLOAT_EQ(ControlsDialogContext::SliderValueFor(c.steer, 10), c.value);
    }
}

TEST_F(ControlsScreenTest, TheDefaultSteeringPlacesTheSliderInTheMiddleAndClosingUntouchedStoresNothing) {
    int changes = 0;
    User().SettingsDataContainer().OnControlsDataChanged.Subscribe([&](const ControlsData&) { ++changes; });
    auto* screen = Open();
    // By the same steps, slider 5 stands for a steering of 1.0, which is the default.
    EXPECT_FLOAT_EQ(screen->_steerSlider->value(), 5.0f);
    EXPECT_EQ(screen->SteerValue(), "5");
    EXPECT_EQ(screen->ControlTypeLabel(), Label("settings_controls_joystick"));
    EXPECT_TRUE(screen->_autoAccelToggle->Toggle()->isOn());
    EXPECT_TRUE(screen->_fixedJoystickToggle->Toggle()->isOn());
    Close(screen);
    EXPECT_TRUE(Writes("settings_controls").empty());
    // Placing the slider and toggles while opening must not count as an edit, or each visit would
    // cause a write.
    EXPECT_EQ(changes, 0);
}

TEST_F(ControlsScreenTest, TheCarouselWrapsBothWaysAndTheDriftOptionFollowsThePreset) {
    auto* screen = Open();
    // The default Joystick is the first preset, so one step back has to wrap to the last,
    // SteerButtons.
    screen->OnPreviousContolTypeClick();
    EXPECT_EQ(screen->CurrentControlType(), ControlType::SteerButtons);
    EXPECT_EQ(screen->CurrentDriftOption(), DriftOption::ButtonDrifting);
    EXPECT_EQ(screen->ControlTypeLabel(), Label("settings_controls_steer"));
    screen->OnNextContolTypeClick();
    EXPECT_EQ(screen->CurrentControlType(), ControlType::Joystick);
    // The drift option comes from the preset: going back to Joystick also brings back its own
    // option.
    EXPECT_EQ(screen->CurrentDriftOption(), DriftOption::ClearOnBrakeDrifting);
    // Three steps forward pass through the whole list once and end where they began.
    const std::vector<ControlType> forward = {ControlType::Swipes, ControlType::SteerButtons, ControlType::Joystick};
    for (ControlType expected : forward) {
        screen->OnNextContolTypeClick();
        EXPECT_EQ(screen->CurrentControlType(), expected);
    }
}

TEST_F(ControlsScreenTest, ClosingAfterAChangeReplacesTheMirrorAndStoresItOnceWithNames) {
    int changes = 0;
    User().SettingsDataContainer().OnControlsDataChanged.Subscribe([&](const ControlsData&) { ++changes; });
    auto* screen = Open();
    screen->OnNextContolTypeClick();
    // Automatic acceleration is on by default, and its toggle is the inverse of the stored flag:
    // switching it off gives useSpeedSlider true.
    Flip(screen->_autoAccelToggle);
    screen->_steerSlider->SetValue(10);
    EXPECT_TRUE(Writes("settings_controls").empty());
    EXPECT_EQ(changes, 0);
    Close(screen);
    EXPECT_EQ(changes, 1);
    const ControlsData& stored = User().SettingsDataContainer().Controls();
    EXPECT_EQ(stored.controlType, ControlType::Swipes);
    // The test never sets a drift option; this one arrived with the Swipes preset.
    EXPECT_EQ(stored.driftOption, DriftOption::SwipeDrifting);
    EXPECT_TRUE(stored.useSpeedSlider);
    EXPECT_FLOAT_EQ(stored.steer, 1.625f);
    EXPECT_FLOAT_EQ(stored.xThreshold, 0.08f);
    auto writes = Writes("settings_controls");
    ASSERT_EQ(writes.size(), 1u);
    // The carousel screen writes enum values by name, while the older screen, tested further down,
    // writes them as numbers.
    EXPECT_EQ(writes[0]["controlType"], "Swipes");
    EXPECT_EQ(writes[0]["driftOption"], "SwipeDrifting");
    EXPECT_EQ(writes[0]["useSpeedSlider"], true);
}

TEST_F(ControlsScreenTest, AResetReachesTheMirrorOnlyAtClosingAndOnlyWhenItDiffers) {
    // These values differ from the defaults in scheme, drift, steering, threshold and joystick, so
    // the reset has something to change in each.
    ControlsData swipes;
    swipes.controlType = ControlType::Swipes;
    swipes.driftOption = DriftOption::SwipeDrifting;
    swipes.steer = 1.625f;
    swipes.xThreshold = 0.08f;
    swipes.fixedJoystick = false;
    User().SettingsDataContainer().ChangeControlsData(swipes);
    auto* screen = Open();
    EXPECT_FLOAT_EQ(screen->_steerSlider->value(), 10.0f);
    EXPECT_FALSE(screen->_fixedJoystickToggle->Toggle()->isOn());
    screen->ResetToDefaults();
    // The reset touches only the screen's copy; the user's data still holds the old values until
    // the screen closes.
    EXPECT_EQ(User().SettingsDataContainer().Controls(), swipes);
    Close(screen);
    EXPECT_EQ(User().SettingsDataContainer().Controls(), ControlsData{});
    ASSERT_EQ(Writes("settings_controls").size(), 1u);

    // The stored value is the default now: a reset and a close store nothing more.
    screen = Open();
    screen->ResetToDefaults();
    Close(screen);
    // The count runs over the whole test, so 1 means that the second round added no write.
    EXPECT_EQ(Writes("settings_controls").size(), 1u);
}

TEST_F(ControlsScreenTest, TheStoredSchemeIsReadByNameAndByNumber) {
    // Both texts describe the same scheme, once with names and once with the enum numbers 2 and 0,
    // and must lead to the same screen.
    for (const char* stored : {R"({"controlType":"Swipes","driftOption":"SwipeDrifting","steer":0.5})",
                               R"({"controlType":2,"driftOption":0,"steer":0.5})"}) {
        SCOPED_TRACE(stored);
        GameBackend::UserDataMap data;
        data["settings_controls"].Value = stored;
        User().SettingsDataContainer().Update(data);
        // Forgets earlier requests so that the check after closing sees only this round.
        http->sent.clear();
        auto* screen = Open();
        EXPECT_EQ(screen->CurrentControlType(), ControlType::Swipes);
        EXPECT_EQ(screen->CurrentDriftOption(), DriftOption::SwipeDrifting);
        EXPECT_EQ(screen->ControlTypeLabel(), Label("settings_controls_swipes"));
        EXPECT_FLOAT_EQ(screen->_steerSlider->value(), 1.0f);
        Close(screen);
        // A scheme that was stored in numbers is not rewritten with names just because the screen
        // was opened.
        EXPECT_TRUE(Writes("settings_controls").empty());
    }
}

TEST_F(ControlsScreenTest, ASchemeWithoutPresetShowsTheFirstAndOneWithoutLabelShowsItsNameEachLoggedOnce) {
    // Added at the end of the list before the screen opens, so one step back from the first preset
    // reaches it.
    staticData->controlsContainer.settings.push_back(Preset(ControlType::DynamicJoystick, DriftOption::JoystickDrifting));
    ControlsData gyroscope;
    gyroscope.controlType = ControlType::Gyroscope;
    User().SettingsDataContainer().ChangeControlsData(gyroscope);
    auto* screen = Open();
    // Gyroscope is valid data but not in the carousel, so the screen falls back to the first
    // preset.
    EXPECT_EQ(screen->CurrentControlType(), ControlType::Joystick);
    EXPECT_EQ(screen->ControlTypeLabel(), Label("settings_controls_joystick"));
    screen->OnPreviousContolTypeClick();
    EXPECT_EQ(screen->ControlTypeLabel(), "DynamicJoystick");
    // A language change translates the labels again without logging again.
    localization->SetLanguage(Marvane::Language::French, false);
    // Leaving the preset and coming back makes the screen ask for its label again, yet both counts
    // below must stay at one.
    screen->OnNextContolTypeClick();
    screen->OnPreviousContolTypeClick();
    EXPECT_EQ(logs->Count("Gyroscope has no preset"), 1);
    EXPECT_EQ(logs->Count("DynamicJoystick has no label"), 1);
}

TEST(ControlsFormulas, ASliderWithoutRangeGivesTheLowestSteeringInsteadOfNoNumber) {
    // With a maximum of 1 the slider's two ends coincide. Taking a share of that empty range would
    // be 0 / 0, which is NaN in floating point, so the lowest steering is returned; the way back
    // gives 1, the only position there is.
    EXPECT_FLOAT_EQ(ControlsDialogContext::SteerFor(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(ControlsDialogContext::SliderValueFor(1.0f, 1), 1.0f);
}

// Adds nothing to the base; it gives the older screen a suite name of its own.
class OldControlsScreenTest : public SettingsScreensFixture {};

TEST_F(OldControlsScreenTest, ItsSaveStoresTheChosenTogglesWithNumbersAndClosingUnchangedStoresNothing) {
    auto* screen = OpenScreen<ControlsDialogOldContext>(DialogTypeId::ControlsDialogOld);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->fixedJoystick->isOn());
    EXPECT_TRUE(screen->onlyDriftOnBrakeTog->isOn());
    screen->steerButtons->SetIsOn(true);
    screen->brakesDriftTog->SetIsOn(true);
    EXPECT_TRUE(logs->Contains("Controls type changed to: SteerButtons"));
    EXPECT_TRUE(logs->Contains("Drift option changed to: BrakesDrifting"));
    // The write happens here, while the screen is still open, and not at closing as on the newer
    // screen.
    screen->OnSaveButtonClick();
    auto writes = Writes("settings_controls");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["controlType"], static_cast<int>(ControlType::SteerButtons));
    EXPECT_EQ(writes[0]["driftOption"], static_cast<int>(DriftOption::BrakesDrifting));
    // fixedJoystick was on when the screen opened and the test never switches it off; choosing
    // steerButtons did.
    EXPECT_EQ(writes[0]["fixedJoystick"], false);
    EXPECT_EQ(User().SettingsDataContainer().Controls().controlType, ControlType::SteerButtons);
    screen->OnExitButtonClick();
    Frame();
    // The exit after a save finds nothing new, so the count stays at one.
    EXPECT_EQ(Writes("settings_controls").size(), 1u);
}

}  // namespace
}  // namespace SettingsTest
