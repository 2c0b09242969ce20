/*
 * Tests the developer dialog's windows and switches, the trailer tools' on-screen buttons and the
 * hidden console button. DevDialog builds the dialog on the dialog canvas, finds controls by their
 * path under it and counts the background changes it causes. The switches are static members
 * shared by the whole process, so ResetSwitches puts them back between tests. ConsoleButton runs
 * on the core scene instead, because it needs the app model's settings and the debug logger.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/CoreSceneFixture.h"
#include "app/DebugLogger.h"
#include "app/DebugSettings.h"
#include "app/devtools/DevDialogContext.h"
#include "app/devtools/DevToolsAimSettings.h"
#include "app/devtools/DevToolsShaderSettings.h"
#include "app/devtools/OpenConsoleButton.h"
#include "app/devtools/ShadowsToggler.h"
#include "app/devtools/ShareLogsButton.h"
#include "app/devtools/TrailerTools.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogTestFixture.h"
#include "combat/WeaponAimUI.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Selectable.h"

namespace {

using Marvane::DevDialogContext;
using Marvane::DevSettingsWindowEnum;
using Marvane::TrailerTools;
using Engine::UI::ImmediateGui;

// The process-wide switches as a fresh process has them.
void ResetSwitches() {
    // Call it before and after any test that touches these statics. Shadows are the one switch
    // that starts on.
    DevDialogContext::FreeRideEnabled = false;
    TrailerTools::isUIHidden = false;
    TrailerTools::isPlayerHidden = false;
    TrailerTools::toolsEnabled = false;
    ShadowsToggler::ShadowsEnabled = true;
}

// The developer dialog on the dialog canvas, with the backgrounds it raises counted.
class DevDialog : public DialogTest::DialogFixture {
protected:
    // The subscription comes before Show, so a background raised while the dialog starts up would
    // be counted as well.
    void SetUp() override {
        DialogFixture::SetUp();
        ResetSwitches();
        backgroundToken = Marvane::BackGroundContext::onImageChanged.Subscribe(
            [this](Engine::Color color, Engine::UI::SpriteRef) { backgrounds.push_back(color); });
    }
    // The handler captures this fixture, so it is removed before anything else is torn down. The
    // immediate-mode interface is global too and is reset along with the switches.
    void TearDown() override {
        Marvane::BackGroundContext::onImageChanged.Unsubscribe(backgroundToken);
        ImmediateGui::Reset();
        ResetSwitches();
        DialogFixture::TearDown();
    }
    // Built under the dialog canvas, then activated. The helpers below read the stored pointer, so
    // Show has to come first.
    DevDialogContext* Show() {
        dialog = DevDialogContext::Build(dialogs->Canvas()->transform());
        dialog->gameObject()->SetActive(true);
        return dialog;
    }
    // Takes a child name or a slash-separated path such as Windows/AimSettings/ApplyButton. A
    // missing object or button gives false, so wrapping the call in ASSERT_TRUE also checks the
    // dialog's layout.
    bool Press(const std::string& name) {
        Engine::Transform* at = dialog->transform()->Find(name);
        auto* button = at != nullptr ? at->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
        if (button == nullptr) return false;
        button->Press();
        return true;
    }
    // Null when the path does not exist or the object there has no toggle.
    Engine::UI::Toggle* Toggle(const std::string& name) {
        Engine::Transform* at = dialog->transform()->Find(name);
        return at != nullptr ? at->gameObject()->GetComponent<Engine::UI::Toggle>() : nullptr;
    }
    // A dialog with no current window is reported as None, so tests can compare one value without
    // a null check.
    DevSettingsWindowEnum Open() const {
        const Marvane::DevSettingsWindow* window = dialog->CurrentWindow();
        return window != nullptr ? window->WindowType() : DevSettingsWindowEnum::None;
    }
    // The windows whose objects show.
    int Shown() const {
        // Counts each window's own active flag, which a deactivated parent does not change. A
        // result of 0 therefore means the windows themselves were switched off.
        int shown = 0;
        for (const auto& window : dialog->Windows())
            if (window && window->gameObject()->activeSelf()) ++shown;
        return shown;
    }

    DevDialogContext* dialog = nullptr;
    // One entry per background change, in order; the tests read both the count and the colours.
    std::vector<Engine::Color> backgrounds;
    Engine::EventToken backgroundToken = 0;
};

TEST_F(DevDialog, OpeningTheOpenWindowChangesNothingAndClosingAlwaysEndsOnTheMainWindow) {
    Show();
    ASSERT_EQ(dialog->Windows().size(), 4u);
    EXPECT_EQ(Open(), DevSettingsWindowEnum::MainSettings) << "the start window";
    EXPECT_EQ(Shown(), 1);

    // The shader window clears the background when it shows and restores it when it hides: a
    // second open that closed and reopened it would raise two more.
    ASSERT_TRUE(Press("ShaderButton"));
    EXPECT_EQ(Open(), DevSettingsWindowEnum::ShaderSettings);
    // Exactly one entry also shows that the main window raised no background when it opened or
    // closed.
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_FLOAT_EQ(backgrounds[0].a, 0.0f) << "a clear background";
    ASSERT_TRUE(Press("ShaderButton"));
    EXPECT_EQ(Open(), DevSettingsWindowEnum::ShaderSettings);
    EXPECT_EQ(backgrounds.size(), 1u) << "opening the open window changes nothing";
    EXPECT_EQ(Shown(), 1);

    ASSERT_TRUE(Press("CloseWindowButton"));
    EXPECT_EQ(Open(), DevSettingsWindowEnum::MainSettings);
    EXPECT_EQ(backgrounds.size(), 2u) << "the background is back";
    EXPECT_EQ(Shown(), 1);
    ASSERT_TRUE(Press("CloseWindowButton"));
    EXPECT_EQ(Open(), DevSettingsWindowEnum::MainSettings) << "closing the main window opens it again";
    EXPECT_EQ(Shown(), 1);

    // Hiding the dialog has to close its window as well: the current window is null and no window
    // is left with its own flag on.
    dialog->gameObject()->SetActive(false);
    EXPECT_EQ(dialog->CurrentWindow(), nullptr);
    EXPECT_EQ(Shown(), 0);
}

// Without an aim marker the aim window stays uninitialised and tries again at its next open.
TEST_F(DevDialog, TheAimWindowWaitsForAMarkerAndResetsToTheMarkersOwnValues) {
    Show();
    ASSERT_TRUE(Press("AimButton"));
    auto* aim = dynamic_cast<Marvane::DevToolsAimSettings*>(dialog->CurrentWindow());
    ASSERT_NE(aim, nullptr);
    EXPECT_FALSE(aim->IsInited());
    // Applying with no marker in the scene must be harmless, since the button can be pressed in
    // that state.
    aim->ApplyChanges();

    // The marker gets its values before the window opens again, because the values found at
    // initialisation are the ones Reset returns to.
    auto* marker = MakeObject("Aim")->AddComponent<Marvane::WeaponAimUI>();
    marker->SetLerpVal_Debug(0.3f);
    marker->SetMinDistance_Debug(4);
    // Closing comes first: pressing the button of a window that is already open does nothing, so
    // it would not look for the marker again.
    ASSERT_TRUE(Press("CloseWindowButton"));
    ASSERT_TRUE(Press("AimButton"));
    ASSERT_TRUE(aim->IsInited());
    EXPECT_FLOAT_EQ(aim->_aimSmoothnessSlider->value(), 0.3f);
    EXPECT_EQ(aim->_minDistanceText->text(), "4");

    aim->_aimSmoothnessSlider->SetValue(0.8f);
    // The two inputs are applied independently. The bad distance is ignored and 4 stays, while the
    // new smoothness of 0.8 still goes through.
    aim->_minDistanceText->SetText("not a number");
    ASSERT_TRUE(Press("Windows/AimSettings/ApplyButton"));
    EXPECT_FLOAT_EQ(marker->LerpVal_Debug(), 0.8f);
    EXPECT_FLOAT_EQ(marker->MinDistance_Debug(), 4) << "an input that is no number keeps the distance";
    aim->_minDistanceText->SetText("6.5");
    ASSERT_TRUE(Press("Windows/AimSettings/ApplyButton"));
    EXPECT_FLOAT_EQ(marker->MinDistance_Debug(), 6.5f);

    // By now the marker holds 0.8 and 6.5. Reset brings back 0.3 and 4, the values from
    // initialisation and not the last ones applied, and refreshes the inputs as well.
    ASSERT_TRUE(Press("Windows/AimSettings/ResetButton"));
    EXPECT_FLOAT_EQ(marker->LerpVal_Debug(), 0.3f);
    EXPECT_FLOAT_EQ(marker->MinDistance_Debug(), 4);
    EXPECT_FLOAT_EQ(aim->_aimSmoothnessSlider->value(), 0.3f);
    EXPECT_EQ(aim->_minDistanceText->text(), "4");
}

// The switches are process-wide: the dialog shows them as they stand, clears free ride when it
// wakes, and its toggles set them.
TEST_F(DevDialog, TheSwitchesSetTheProcessWideStateAndFreeRideClearsWhenTheDialogWakes) {
    // Each switch is set to the opposite of its fresh value, so a dialog that showed defaults
    // instead of the real state would fail.
    DevDialogContext::FreeRideEnabled = true;
    TrailerTools::toolsEnabled = true;
    ShadowsToggler::ShadowsEnabled = false;
    Show();
    EXPECT_FALSE(DevDialogContext::FreeRideEnabled);
    EXPECT_TRUE(Toggle("TrailerToolsToggle")->isOn());
    EXPECT_FALSE(Toggle("ShadowsToggle")->isOn());

    auto* light = MakeObject("Sun")->AddComponent<ShadowsToggler>();
    // Lets the new light start and pick up the switch, which is still off.
    Frame();
    EXPECT_EQ(light->shadows, LightShadows::None);
    EXPECT_FALSE(Toggle("FreeRideToggle")->isOn());
    Toggle("FreeRideToggle")->SetIsOn(true);
    Toggle("TrailerToolsToggle")->SetIsOn(false);
    Toggle("ShadowsToggle")->SetIsOn(true);
    EXPECT_TRUE(DevDialogContext::FreeRideEnabled);
    EXPECT_FALSE(TrailerTools::toolsEnabled);
    EXPECT_TRUE(ShadowsToggler::ShadowsEnabled);
    // No frame runs between the toggle and this check, so the change has to reach lights already
    // in the scene directly.
    EXPECT_EQ(light->shadows, LightShadows::Soft);
    EXPECT_TRUE(logs->Contains("<color=magenta>SHADOWS ENABLED: True</color>"));
}

TEST_F(DevDialog, TheTrailerButtonsShowOnlyWithTheSwitchWhileAHiddenInterfaceStaysHidden) {
    TrailerTools* tools = TrailerTools::Initialize();
    ASSERT_EQ(tools->gameObject()->name(), "[TRAILER TOOLS]");
    // Counts only the raises that report hiding; showing the interface again does not add to it.
    int hiddenRaised = 0;
    Engine::EventToken token = TrailerTools::OnUIHidden.Subscribe([&](bool hidden) { hiddenRaised += hidden ? 1 : 0; });
    // The labels of the buttons drawn by the latest pass, in drawing order. Run a pass before
    // reading them.
    auto texts = [] {
        std::vector<std::string> shown;
        for (const auto& control : ImmediateGui::Controls()) shown.push_back(control.text);
        return shown;
    };
    // The combined alpha is what the canvas is really drawn with: 0 is invisible, 1 is fully
    // shown.
    auto alpha = [&] { return Engine::UI::CanvasGroup::CombinedAlpha(dialogs->Canvas()->gameObject()); };

    ImmediateGui::RunPass();
    EXPECT_TRUE(texts().empty()) << "no buttons with the switch off";
    TrailerTools::toolsEnabled = true;
    ImmediateGui::RunPass();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Hide UI", "Hide Player"}));

    // Press only registers the click; the button answers in the pass that follows, so RunPass must
    // come before the state is checked.
    ASSERT_TRUE(ImmediateGui::Press("Hide UI"));
    ImmediateGui::RunPass();
    EXPECT_TRUE(TrailerTools::isUIHidden);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(hiddenRaised, 1);
    // Another pass, so that the labels are read from one that began with the interface already
    // hidden.
    ImmediateGui::RunPass();
    EXPECT_EQ(texts(), (std::vector<std::string>{"", ""})) << "unlabelled while the interface is hidden";

    // Turning the tools off removes the buttons but does not undo what they did, so the flag and
    // the alpha both keep their values.
    TrailerTools::toolsEnabled = false;
    ImmediateGui::RunPass();
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(TrailerTools::isUIHidden);
    EXPECT_FLOAT_EQ(alpha(), 0.0f) << "the hidden interface stays hidden";

    TrailerTools::toolsEnabled = true;
    ImmediateGui::RunPass();
    // Both buttons have an empty label now. The checks below show that this press reaches the one
    // for the interface.
    ASSERT_TRUE(ImmediateGui::Press(""));
    ImmediateGui::RunPass();
    EXPECT_FALSE(TrailerTools::isUIHidden) << "the unlabelled button still answers";
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    // The handler refers to a local counter, so it must be gone before the test returns.
    TrailerTools::OnUIHidden.Unsubscribe(token);
}

// Engine alone, without the dialog fixture, so there is no dialog canvas for the tools to hide.
class TrailerToolsAlone : public MarvaneTest::EngineFixture {};

TEST_F(TrailerToolsAlone, ToggleUIWithoutADialogCanvasLogsAndChangesNothing) {
    // This fixture has no reset of its own, so the test clears the switches at the start and the
    // immediate-mode state at the end.
    ResetSwitches();
    TrailerTools* tools = TrailerTools::Initialize();
    tools->ToggleUI();
    EXPECT_TRUE(logs->Contains("Canvas is null"));
    // The flag must not flip when there is no canvas, or it would disagree with what is on screen.
    EXPECT_FALSE(TrailerTools::isUIHidden);
    ImmediateGui::Reset();
}

// The console button on the core scene, with the root's debug settings and the scene's logger.
class ConsoleButton : public SceneTest::CoreSceneFixture {
protected:
    // The console starts inactive, so finding it active later proves that the button opened it.
    void SetUp() override {
        CoreSceneFixture::SetUp();
        console = MakeObject("Console");
        console->SetActive(false);
        button = MakeObject("OpenConsole")->AddComponent<Marvane::Tools::UI::OpenConsoleButton>();
        button->console = console;
    }
    // Reads the live settings of the app model that the core scene created, so a change here is
    // seen by the button's next check.
    Marvane::DebugSettings& Settings() { return *Marvane::Model::AppModel::Instance()->DebugSettings(); }
    void Click(int times) {
        for (int i = 0; i < times; ++i) button->RegisterClick();
    }

    Engine::GameObject* console = nullptr;
    Marvane::Tools::UI::OpenConsoleButton* button = nullptr;
};

// The button has a single use. The fifth click spends it whether or not the setting allows the
// console, so turning the setting on later does not help.
TEST_F(ConsoleButton, FiveClicksWithTheSettingOffLogOnceAndOpenNothingAndLaterClicksDoNothing) {
    ASSERT_NE(::DebugLogger::Instance(), nullptr);
    ASSERT_FALSE(Settings().ShowDebugConsole);
    Click(4);
    EXPECT_EQ(logs->Count("Try open console"), 0);
    Click(1);
    EXPECT_EQ(logs->Count("Try open console"), 1);
    EXPECT_TRUE(button->Triggered());
    EXPECT_FALSE(console->activeSelf());
    // The debug log's object stays hidden together with the console.
    EXPECT_FALSE(::DebugLogger::Instance()->gameObject()->activeSelf());

    Settings().ShowDebugConsole = true;
    Click(10);
    EXPECT_EQ(logs->Count("Try open console"), 1) << "spent after the fifth click";
    EXPECT_FALSE(console->activeSelf());
    // Fifteen clicks were made, but counting stopped at the fifth.
    EXPECT_EQ(button->ClickCount(), 5);
}

TEST_F(ConsoleButton, WithTheSettingOnTheFifthClickOpensTheConsoleAndTheDebugLog) {
    Settings().ShowDebugConsole = true;
    // Four clicks are one short, which pins the threshold from below.
    Click(4);
    EXPECT_FALSE(console->activeSelf());
    Click(1);
    EXPECT_TRUE(console->activeSelf());
    EXPECT_TRUE(::DebugLogger::Instance()->gameObject()->activeSelf());
}

TEST_F(ConsoleButton, TheShareButtonSharesTheDebugLogThroughTheLogger) {
    auto* share = MakeObject("ShareLogs")->AddComponent<ShareLogsButton>();
    // The share button is tested through the line the logger writes when it is asked to share.
    share->OnClick();
    EXPECT_TRUE(logs->Contains("=========== Want to share: "));
}

}  // namespace
