/*
 * Opens the settings dialog, works its switches and buttons, and reads where each change ends up:
 * in the player's data, in a device service or in a recorded backend write. The account options
 * change the data in memory at once but are written on closing, while the analytics consent is
 * written as soon as it is flipped. Other tests set a match or the tutorial before opening and
 * check which buttons open a screen and which answer with a notice.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SettingsScreensFixture.h"
#include "menus/SettingsDialogContext.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"

namespace SettingsTest {
namespace {

using Marvane::Contexts::SettingsDialogContext;

class SettingsScreenTest : public SettingsScreensFixture {
protected:
    SettingsDialogContext* Open() { return OpenScreen<SettingsDialogContext>(DialogTypeId::SettingsDialog); }
    // Leaves by the back button's handler, as the player would, since the account options are
    // stored on the way out. The frame lets the closing finish before the writes are counted.
    void Close(SettingsDialogContext* screen) {
        screen->OnBackClick();
        Frame();
    }
};

TEST_F(SettingsScreenTest, TheAccountOptionsAreStoredOnceOnClosingAndOnlyWhenTheyChanged) {
    struct Case {
        const char* name;
        std::function<void(SettingsDialogContext*)> touch;
        int writes;
        bool useKm, allNotifications;
    };
    // Flipping an option twice expects no write, so what counts is whether the values differ from
    // those at opening, not whether a switch was touched. Two changed options share one write.
    const std::vector<Case> cases = {
        {"untouched", [](SettingsDialogContext*) {}, 0, true, true},
        {"km flipped", [](SettingsDialogContext* s) { Flip(s->_useKmToggle); }, 1, false, true},
        {"notifications flipped", [](SettingsDialogContext* s) { Flip(s->_battleNotificationsToggle); }, 1, true, false},
        {"km flipped and back",
         [](SettingsDialogContext* s) {
             Flip(s->_useKmToggle);
             Flip(s->_useKmToggle);
         },
         0, true, true},
        {"both flipped",
         [](SettingsDialogContext* s) {
             Flip(s->_useKmToggle);
             Flip(s->_battleNotificationsToggle);
         },
         1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        User().SettingsDataContainer().AdditionalSettings.SetDefault();
        // Requests from earlier cases are dropped, so the number of writes belongs to this case
        // alone.
        http->sent.clear();
        auto* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->_useKmToggle->Toggle()->isOn());
        c.touch(screen);
        // Nothing is stored while the screen is open; the mirror follows at once.
        EXPECT_TRUE(Writes("settings_additional").empty());
        EXPECT_EQ(User().SettingsDataContainer().AdditionalSettings.useKm, c.useKm);
        Close(screen);
        auto writes = Writes("settings_additional");
        // Stops this test on a wrong count, because the first entry is read next.
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(c.writes));
        if (c.writes == 1)
            EXPECT_EQ(writes[0], (nlohmann::json{{"useKm", c.useKm}, {"showAllBattleNotifications", c.allNotifications}}));
    }
}

TEST_F(SettingsScreenTest, InAMatchTheWaysOutOfItAnswerNotAvailableWhileTheOthersStayReachable) {
    // Set before opening, as the colours of the buttons are checked straight after the screen
    // appears.
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGameplay());
    const std::string notAvailable = localization->GetTranslation("popup_not_available_in_gameplay");
    // A missing translation would yield the default string on both sides of the later comparisons,
    // and they would pass without proving anything.
    ASSERT_NE(notAvailable, Marvane::LocalizationManager::DEFAULT_STRING);
    // The buttons only look disabled: pressing them still works and is answered with a notice.
    for (auto* button : screen->_nonGameplayButtons) EXPECT_EQ(button->targetGraphic->color, screen->disabledColor);

    screen->OnProfileSettingButtonClicked();
    EXPECT_EQ(TopNotice(), notAvailable);
    // Closed before the next press, so that the following check cannot read this notice again.
    notifications->CloseLast();
    screen->ReplayTutorialButtonOnClick();
    EXPECT_EQ(TopNotice(), notAvailable);
    notifications->CloseLast();
    EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::SettingsDialog);
    EXPECT_TRUE(analytics->tutorialEvents.empty());

    // Controls stay reachable in a match, whereas the tutorial refuses them.
    screen->OnControlsButtonClick();
    EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::ControlsDialog);
}

TEST_F(SettingsScreenTest, InTheTutorialTheControlsAndTheReplayAnswerNotAvailableInTheTutorial) {
    tutorial->SetTutorial(true);
    auto* screen = Open();
    const std::string notAvailable = localization->GetTranslation("popup_not_available_in_tutorial");
    ASSERT_NE(notAvailable, Marvane::LocalizationManager::DEFAULT_STRING);
    // Both handlers have the same signature, so one loop can call them through a member pointer.
    for (auto press : {&SettingsDialogContext::OnControlsButtonClick, &SettingsDialogContext::ReplayTutorialButtonOnClick}) {
        (screen->*press)();
        EXPECT_EQ(TopNotice(), notAvailable);
        notifications->CloseLast();
        EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::SettingsDialog);
    }
    EXPECT_TRUE(analytics->tutorialEvents.empty());
}

TEST_F(SettingsScreenTest, TheReplayOutsideMatchAndTutorialReplaysTheGameplayLessonAndReportsIt) {
    auto* screen = Open();
    screen->ReplayTutorialButtonOnClick();
    EXPECT_EQ(TopNotice(), "");
    EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), Marvane::TutorialSectionType::Gameplay);
    // Guards the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(analytics->tutorialEvents.empty());
    EXPECT_EQ(analytics->tutorialEvents.back(), "Action Replayed");
}

TEST_F(SettingsScreenTest, TheDeviceSwitchesShowTheServicesStateAndChangeIt) {
    // The two switches always get opposite states, so a screen that mixed them up would fail in
    // both rounds.
    for (bool low : {true, false}) {
        quality->SetLowFramerate(low);
        vibration->SetVibrate(!low);
        auto* screen = Open();
        EXPECT_EQ(screen->_framerateToggle->Toggle()->isOn(), low);
        EXPECT_EQ(screen->_vibrationToggle->Toggle()->isOn(), !low);
        Flip(screen->_framerateToggle);
        // After the flip the framerate is the opposite of the starting one: low at first gives
        // HIGH_FRAMERATE.
        EXPECT_EQ(quality->Framerate(), low ? Marvane::QualityManager::HIGH_FRAMERATE : Marvane::QualityManager::LOW_FRAMERATE);
        Flip(screen->_vibrationToggle);
        // Vibration started as the negation of `low`, so one flip brings it to `low`.
        EXPECT_EQ(vibration->DoVibrate(), low);
        Close(screen);
    }
}

TEST_F(SettingsScreenTest, TheConsentSwitchSetsBothAnalyticsFlagsAndStoresThemAtOnce) {
    auto& flags = User().AnalyticsSettingsContainer();
    flags.IsActiveTelemetry = true;
    flags.IsActivePlayerEvents = true;
    auto* screen = Open();
    ASSERT_TRUE(screen->_analyticsToggle->Toggle()->isOn());
    Flip(screen->_analyticsToggle);
    EXPECT_FALSE(flags.IsActiveTelemetry);
    EXPECT_FALSE(flags.IsActivePlayerEvents);
    // Read while the screen is still open, which shows that the consent does not wait for closing.
    auto writes = Writes("analytics_settings");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (nlohmann::json{{"isActiveTelemetry", false}, {"isActivePlayerEvents", false}}));
    Close(screen);

    // One flag off reads as no consent; switching it on gives both.
    flags.IsActiveTelemetry = true;
    screen = Open();
    EXPECT_FALSE(screen->_analyticsToggle->Toggle()->isOn());
    Flip(screen->_analyticsToggle);
    EXPECT_TRUE(flags.IsActiveTelemetry && flags.IsActivePlayerEvents);
}

TEST_F(SettingsScreenTest, TheLanguageDropDownShowsTheCurrentLanguageAndSwitchesIt) {
    localization->SetLanguage(Marvane::Language::German, false);
    auto* screen = Open();
    ASSERT_EQ(screen->_languageDropdown->options().size(), 5u);
    // The dropdown index is the numeric value of the language, so the order of the options has to
    // match the enumeration.
    EXPECT_EQ(screen->_languageDropdown->value(), static_cast<int>(Marvane::Language::German));
    // Choosing an entry applies the language at once, without closing the screen.
    screen->_languageDropdown->SetValue(static_cast<int>(Marvane::Language::Spanish));
    EXPECT_EQ(localization->CurrentLanguage(), Marvane::Language::Spanish);
}

}  // namespace
}  // namespace SettingsTest
