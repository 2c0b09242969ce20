/*
 * Opens the shared popups through the notification and dialog managers and checks what they show,
 * what they close and when their callbacks run. A test usually builds a state object, opens a
 * popup with it, then presses a button or advances simulated time and looks at the remaining
 * chain. Much of it concerns order: a popup closes before its action runs, and a popup closes
 * itself even when another lies above it. Other tests cover the back key, quitting, the scene-wide
 * message popup and the lost session, with the tutorial flag, resource panel and quit request as
 * shared state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/dialogs/BackButtonPressedChecker.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/ExitPopUpDialogContext.h"
#include "app/dialogs/GameUpdateDialogContext.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/dialogs/PopUpPanel.h"
#include "backend/BackendError.h"
#include "platform/engine/Application.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using namespace Marvane::Dialogs;

namespace {

class SharedPopups : public DialogFixture {
protected:
    // Opens an error popup from the given state parts. By default the popup below is disabled,
    // which several tests rely on. The cast gives null if the opened view has another type, so a
    // caller that needs a clear failure asserts on the result first.
    ErrorDialogContext* Error(const std::string& message, std::function<void()> ok = nullptr, std::string other = {},
                              std::function<void()> onOther = nullptr, std::string primary = {}, bool disablePrevious = true) {
        auto state = std::make_shared<ErrorDialogState>(message, std::move(ok), std::move(other), std::move(onOther),
                                                        std::move(primary));
        return dynamic_cast<ErrorDialogContext*>(notifications->Open(DialogTypeId::ErrorDialog, state, disablePrevious));
    }
    // Returns null both for a missing path and for an object without a Button. Callers press the
    // result directly, so the path must match the view.
    static Engine::UI::Button* ButtonNamed(Engine::Component* root, const std::string& path) {
        Engine::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
    }
    static std::string TextAt(Engine::Component* root, const std::string& path) {
        Engine::Transform* t = root->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<Engine::UI::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
};

TEST_F(SharedPopups, ErrorPopupShowsItsStateInTheView) {
    auto* popup = Error("Something failed");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup, "Panel/InfoText"), "Something failed");
    EXPECT_EQ(TextAt(popup, "Panel/PrimaryButton/Label"), "OK");
    EXPECT_FALSE(popup->transform()->Find("Panel/OtherButton")->gameObject()->activeSelf());
    // Giving a label for the other button is enough to show it, even with no callback for it. The
    // first popup had no label, so its button stayed hidden.
    auto* two = Error("Choose", nullptr, "Retry");
    EXPECT_TRUE(two->transform()->Find("Panel/OtherButton")->gameObject()->activeSelf());
    EXPECT_EQ(TextAt(two, "Panel/OtherButton/Label"), "Retry");
}

TEST_F(SharedPopups, OkClosesEveryErrorPopupThenRunsOnlyTheNewestCallback) {
    std::vector<std::string> calls;
    auto* older = Error("first", [&] { calls.push_back("first"); });
    auto* newer = Error("second", [&] {
        calls.push_back("second");
        // The check runs inside the callback, because after Press returns it could no longer tell
        // whether closing came first.
        EXPECT_EQ(notifications->GetLast(), nullptr);  // closed before the callback
    });
    // Opening the newer popup disabled the older one, yet the older one is still on the stack. One
    // press must remove both, and the callback of "first" is dropped without being run.
    EXPECT_FALSE(older->gameObject()->activeSelf());
    ButtonNamed(newer, "Panel/PrimaryButton")->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
}

TEST_F(SharedPopups, ErrorPopupsCloseAsAGroupAndReEnableThePopupBelow) {
    // The confirmation lies under the error and is hidden by it. Closing the error group must stop
    // at this popup, since it is of another type, and make it active again.
    auto* confirmation = dynamic_cast<ConfirmationDialogContext*>(notifications->Open(
        DialogTypeId::ConfirmationDialog,
        std::make_shared<ConfirmationDialogState>(nullptr, nullptr, ConfirmationDialogType::Exit)));
    bool other = false;
    auto* error = Error("e", nullptr, "Other", [&] { other = true; });
    EXPECT_FALSE(confirmation->gameObject()->activeSelf());
    // Calls the handler directly rather than through the button. It has to run the callback and
    // close the error popup as well.
    error->OtherButtonClickHandler();
    EXPECT_TRUE(other);
    EXPECT_TRUE(confirmation->gameObject()->activeSelf());
    EXPECT_EQ(notifications->GetLast(), confirmation);
}

TEST_F(SharedPopups, PrimaryLabelGivenByTheCallerSurvivesALanguageSwitch) {
    auto* custom = Error("m", nullptr, {}, nullptr, "Buy now");
    EXPECT_EQ(TextAt(custom, "Panel/PrimaryButton/Label"), "Buy now");
    localization->SetLanguage(Marvane::Language::French, false);
    EXPECT_EQ(TextAt(custom, "Panel/PrimaryButton/Label"), "Buy now");
    // Removes the custom popup so that the next one starts alone, with the default label.
    notifications->CloseSpecificDialog(DialogTypeId::ErrorDialog);
    auto* plain = Error("m");
    auto* label = plain->transform()->Find("Panel/PrimaryButton/Label")->gameObject()->GetComponent<Engine::UI::Text>();
    // The wrong text is planted on purpose. If the language switch did not rewrite the label,
    // "stale" would remain; a label that was already "OK" could not show the difference.
    label->text = "stale";
    localization->SetLanguage(Marvane::Language::English, false);
    EXPECT_EQ(label->text, "OK");  // follows the language
}

TEST_F(SharedPopups, ErrorPopupWithoutStateKeepsItsTemplateAndStillCloses) {
    // No state is passed, so the info text stays empty as in the view. The OK handler must cope
    // with having no callback and still close the popup.
    auto* popup = dynamic_cast<ErrorDialogContext*>(notifications->Open(DialogTypeId::ErrorDialog));
    EXPECT_EQ(TextAt(popup, "Panel/InfoText"), "");
    popup->OkClickHandler();
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

// Takes the manager as a parameter because it is a free function outside the fixture. The state is
// shared, so a test can keep its own pointer and change or reuse it.
ConfirmationDialogContext* OpenConfirmation(Marvane::NotificationManager* n, std::shared_ptr<ConfirmationDialogState> s,
                                            bool disablePrevious = true) {
    return dynamic_cast<ConfirmationDialogContext*>(n->Open(DialogTypeId::ConfirmationDialog, s, disablePrevious));
}

TEST_F(SharedPopups, ConfirmationClosesBeforeItsActionAndDeclineAlwaysCloses) {
    std::vector<std::string> calls;
    auto state = std::make_shared<ConfirmationDialogState>(
        [&] {
            // Records whether the stack was already empty when the action ran, so the expected
            // text below proves the order and not just the call.
            calls.push_back(notifications->GetLast() == nullptr ? "confirm after close" : "confirm while open");
        },
        [&] { calls.push_back("decline"); },
        ConfirmationDialogContentData{ConfirmationDialogType::Exit, "Spend 50 keys?", "Buy", "Yes", "No", nullptr});
    auto* popup = OpenConfirmation(notifications, state);
    EXPECT_EQ(popup->TitleText(), "Buy");
    EXPECT_EQ(TextAt(popup, "Panel/Content"), "Spend 50 keys?");
    EXPECT_FALSE(popup->IsActiveConfirmSprite());
    EXPECT_FALSE(popup->transform()->Find("Panel/Buttons/ConfirmContent/ConfirmButton/ConfirmSprite")->gameObject()->activeSelf());
    popup->OnConfirmClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm after close"}));

    auto keep = std::make_shared<ConfirmationDialogState>([&] { calls.push_back("working"); }, [&] { calls.push_back("decline"); },
                                                          ConfirmationDialogType::Exit);
    // With this flag off, confirming runs the action but leaves the popup open. The loader takes
    // the place of the confirm content while the work goes on. Declining ignores the flag and
    // closes the popup.
    keep->CloseLastDialog = false;
    auto* kept = OpenConfirmation(notifications, keep);
    kept->OnConfirmClick();
    EXPECT_EQ(notifications->GetLast(), kept);  // stays, showing its loader
    EXPECT_TRUE(kept->loader->activeSelf());
    EXPECT_FALSE(kept->confirmContent->activeSelf());
    kept->OnDeclineClick();
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_EQ(calls.back(), "decline");
}

TEST_F(SharedPopups, ConfirmationPresetsAreTranslatedAndPicturesShown) {
    // Only the type is given here, so title, content and both button labels come from the preset
    // in the current language. The second popup passes its own content data instead.
    auto* preset = OpenConfirmation(notifications, std::make_shared<ConfirmationDialogState>(nullptr, nullptr, ConfirmationDialogType::Exit));
    EXPECT_EQ(preset->TitleText(), "Exit");
    EXPECT_EQ(preset->ContentText(), "Do you really want to leave the game?");
    EXPECT_EQ(preset->CancelButtonText(), "Cancel");
    EXPECT_EQ(preset->ConfirmButtonText(), "Confirm");
    auto keys = Engine::UI::MakeSprite("icon_keys");
    auto* priced = OpenConfirmation(notifications, std::make_shared<ConfirmationDialogState>(
                                                       nullptr, nullptr,
                                                       ConfirmationDialogContentData{ConfirmationDialogType::Exit, "c", "t", "50", "No", keys}));
    EXPECT_TRUE(priced->IsActiveConfirmSprite());
    auto* sprite = priced->transform()->Find("Panel/Buttons/ConfirmContent/ConfirmButton/ConfirmSprite")->gameObject();
    EXPECT_TRUE(sprite->activeSelf());
    // Compares the sprite itself, so showing the object with some other picture would fail.
    EXPECT_EQ(sprite->GetComponent<Engine::UI::Image>()->sprite, keys);
}

TEST_F(SharedPopups, ConfirmationClosesItselfNotThePopupAboveIt) {
    std::vector<std::string> calls;
    auto state = std::make_shared<ConfirmationDialogState>([&] { calls.push_back("confirm"); }, [&] { calls.push_back("decline"); },
                                                           ConfirmationDialogType::Exit);
    auto* confirmation = OpenConfirmation(notifications, state);
    // The popup above is opened without disabling the one below, so both are active. Closing
    // whatever is on top would remove the wrong one; the confirmation has to find itself in the
    // chain.
    auto* above = Popup(DialogTypeId::DebugDialog, "above", false);
    confirmation->OnConfirmClick();
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::DebugDialog}));
    EXPECT_TRUE(above->Active());
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm"}));

    // The same state is used for a second popup, this time on top. Declining closes only that one
    // and brings "above" back to the top.
    auto* second = OpenConfirmation(notifications, state, false);
    second->OnDeclineClick();
    EXPECT_EQ(notifications->GetLast(), above);
}

// The content is fixed to "Saved!" so that tests differ only in the style and in whether the popup
// below is disabled.
PopUpNotificationDialogContext* OpenNotice(Marvane::NotificationManager* n, PopUpNotificationStyle style, bool disablePrevious = true) {
    return dynamic_cast<PopUpNotificationDialogContext*>(n->Open(
        DialogTypeId::PopUpNotificationDialog, std::make_shared<PopUpNotificationDialogState>("Saved!", style), disablePrevious));
}

TEST_F(SharedPopups, NoticeShowsItsStyleAndClosesItselfAfterTwoSeconds) {
    auto* notice = OpenNotice(notifications, PopUpNotificationStyle::AutoClose);
    EXPECT_EQ(notice->ContentLabel(), "Saved!");
    EXPECT_EQ(TextAt(notice, "Panel/Content"), "Saved!");
    EXPECT_TRUE(notice->transform()->Find("Panel/AutoCloseStyle")->gameObject()->activeSelf());
    EXPECT_FALSE(notice->transform()->Find("Panel/DefaultStyle")->gameObject()->activeSelf());
    // The two steps bracket the limit: at 1.9 seconds the notice is still there, and at 2.1
    // seconds it is gone.
    Simulate(1.9, 0.1f);
    EXPECT_EQ(notifications->GetLast(), notice);
    Simulate(0.2, 0.1f);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(SharedPopups, AutoCloseWaitsOnGameTime) {
    OpenNotice(notifications, PopUpNotificationStyle::AutoClose);
    // With a time scale of zero, five simulated seconds count for nothing. After the scale is back
    // at one, the notice still needs its whole two seconds, so 2.1 more close it. The scale is
    // global, so restoring it also matters beyond this test.
    Engine::Time::SetTimeScale(0);
    Simulate(5, 0.1f);
    EXPECT_NE(notifications->GetLast(), nullptr);
    Engine::Time::SetTimeScale(1);
    Simulate(2.1, 0.1f);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(SharedPopups, ClosingANoticeEarlyCancelsItsAutomaticClose) {
    auto* notice = OpenNotice(notifications, PopUpNotificationStyle::AutoClose);
    Simulate(0.5, 0.1f);
    notice->OnDeclineClick();
    EXPECT_FALSE(notice->HasPendingAutoClose());
    // The new popup takes the place of the closed notice. The clock then runs to 3.5 seconds, well
    // past the point where a leftover timer would have closed the top popup.
    auto* later = Popup(DialogTypeId::DebugDialog, "later");
    Simulate(3, 0.1f);
    EXPECT_EQ(notifications->GetLast(), later);  // nothing closed it 2 s after the notice opened
}

TEST_F(SharedPopups, AutoCloseClosesTheNoticeNotAPopupOpenedAboveItMeanwhile) {
    auto* below = Popup(DialogTypeId::TutorialDialog, "below");
    // Held by Ref rather than a raw pointer because the notice is destroyed while frames run; the
    // Ref then tests false instead of dangling.
    Engine::Ref<PopUpNotificationDialogContext> notice(OpenNotice(notifications, PopUpNotificationStyle::AutoClose));
    Simulate(1, 0.1f);
    auto* above = Popup(DialogTypeId::DebugDialog, "above", false);
    // Brings the notice to 2.2 seconds, past its limit, while "above" has been open for only 1.2.
    // The chain lists the top popup first, so the notice must vanish from between the other two.
    Simulate(1.2, 0.1f);
    EXPECT_FALSE(notice);
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::DebugDialog, DialogTypeId::TutorialDialog}));
    EXPECT_TRUE(above->Active());
    EXPECT_FALSE(below->Active());  // still hidden, as the notice left it
}

TEST_F(SharedPopups, NoticeClosedByOthersNeverFiresLater) {
    auto* notice = OpenNotice(notifications, PopUpNotificationStyle::AutoClose);
    // The manager closes the notice here, not the notice's own button. The pending close must be
    // dropped on this path too, and it is checked before another frame runs.
    notifications->CloseLast();
    EXPECT_FALSE(notice->HasPendingAutoClose());
    auto* next = Popup(DialogTypeId::DebugDialog, "next");
    Simulate(3, 0.1f);
    EXPECT_EQ(notifications->GetLast(), next);
}

TEST_F(SharedPopups, DefaultNoticeWaitsForItsButton) {
    auto* notice = OpenNotice(notifications, PopUpNotificationStyle::Default);
    EXPECT_TRUE(notice->transform()->Find("Panel/DefaultStyle")->gameObject()->activeSelf());
    Simulate(3, 0.1f);
    EXPECT_EQ(notifications->GetLast(), notice);
    // The confirm handler does not close a notice of the default style. Its OK button does, and
    // three seconds alone must not either.
    notice->OnConfirmClick();
    EXPECT_EQ(notifications->GetLast(), notice);
    ButtonNamed(notice, "Panel/DefaultStyle/Buttons/OkButton")->Press();
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(SharedPopups, UpdatePopupHidesTheCurrencyBarAndOpensTheStorePage) {
    auto* panelObject = Engine::GameObject::Create("ResourcePanel", nullptr, true);
    // Registers the panel with the service first, so that the popup has one to hide when it opens.
    panels->SetPanel(panelObject->AddComponent<Marvane::ResourcePanelContext>());
    auto* popup = dynamic_cast<GameUpdateDialogContext*>(notifications->Open(DialogTypeId::GameUpdateDialog));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(TextAt(popup, "Panel/Title"), "Update available");
    EXPECT_EQ(TextAt(popup, "Panel/UpdateButton/Label"), "Update");
}

TEST_F(SharedPopups, BackKeyOpensOneQuitPopupPerPressOutsideTutorialAndMatchmaking) {
    auto* checker = MakeObject("BackButton")->AddComponent<BackButtonPressedChecker>();
    // Lets the new checker run a frame before the first key press. Each press is then followed by
    // its own frame, so two presses give two quit popups even though one is already open.
    Frame();
    Engine::UI::Input::PressKey(Engine::UI::KeyCode::Escape);
    Frame();
    Engine::UI::Input::PressKey(Engine::UI::KeyCode::Escape);
    Frame();
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::ExitPopUpDialog, DialogTypeId::ExitPopUpDialog}));
    dialogs->CloseAll();
    tutorial->SetTutorial(true);
    // From here the handler is called directly, as the key path has been checked. In the tutorial
    // it must open nothing, and with the matchmaking dialog on top it must leave the chain as it
    // is.
    checker->OnBackButtonPressed();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    tutorial->SetTutorial(false);
    Engine::UI::ViewTemplates::Register("MatchmakingWaitDialog", [](Engine::GameObject& root) { root.AddComponent<TestDialogContext>(); });
    dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
    checker->OnBackButtonPressed();
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::MatchmakingWaitDialog}));
}

TEST_F(SharedPopups, QuitPopupStoresTheSessionThenQuits) {
    auto* panelObject = Engine::GameObject::Create("ResourcePanel", nullptr, true);
    panels->SetPanel(panelObject->AddComponent<Marvane::ResourcePanelContext>());
    auto* popup = dynamic_cast<ExitPopUpDialogContext*>(dialogs->Open(DialogTypeId::ExitPopUpDialog));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(TextAt(popup, "Panel/ExitButton/Label"), "Exit");
    popup->OnExitButtonClick();
    // Exactly one save is expected along with the quit request, so quitting neither skips storing
    // the session nor stores it twice.
    EXPECT_EQ(analytics->saves, 1);
    EXPECT_TRUE(Engine::Application::QuitRequested());
    // The quit request is global and nothing really exits here, so it is cleared before the test
    // goes on to the close button, which must show the panel again.
    Engine::Application::ResetQuit();
    popup->OnCloseButtonClick();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_TRUE(panelObject->activeSelf());
}

TEST_F(SharedPopups, MessagePopupIsMadeOncePerSceneAndShowsForItsTime) {
    // An empty message falls back to the default text checked below. The first call also creates
    // the popup under the dialogs canvas.
    popUps->ShowPopUp(nullptr, "");
    auto* context = popUps->Context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->transform()->parent(), dialogs->Canvas()->transform());
    EXPECT_TRUE(context->popUpPanel->IsShowing());
    EXPECT_EQ(TextAt(context, "PopUpPanel/Text"), "The feature is under construction");
    popUps->ShowPopUp(nullptr, "Soon");
    // The same pointer proves that the second call reuses the popup and only replaces its text.
    EXPECT_EQ(popUps->Context(), context);
    EXPECT_EQ(TextAt(context, "PopUpPanel/Text"), "Soon");
    Simulate(2.2, 0.1f);
    EXPECT_FALSE(context->popUpPanel->IsShowing());
    EXPECT_FALSE(context->popUpPanel->gameObject()->activeSelf());
    // Loading a scene takes the old popup away with its canvas, so the next call has to provide a
    // usable one again.
    engine->Scenes().LoadScene(SceneName);
    popUps->ShowPopUp(nullptr, "again");
    EXPECT_NE(popUps->Context(), nullptr);
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());  // never on a stack
}

TEST_F(SharedPopups, LostSessionIsRecognisedOnlyByItsExactMessage) {
    // An inactive root: its creation sequence (the whole registry) does not run.
    auto* rootObject = MakeObject("AppModel");
    // Deactivating has to come before AddComponent; on an active object the added component would
    // start its creation sequence at once.
    rootObject->SetActive(false);
    auto* root = rootObject->AddComponent<Marvane::Model::AppModel>();
    // Near misses in case, trailing space and inner space, plus an empty message. None may count
    // as a lost session or open a popup.
    for (const char* message : {"sessionlost", "SESSIONLOST", "SessionLost ", "Session Lost", ""}) {
        Marvane::BackendError error;
        error.ErrorMessage = message;
        EXPECT_FALSE(root->CheckLostSession(error)) << message;
    }
    EXPECT_EQ(notifications->GetLast(), nullptr);
    auto* below = Popup(DialogTypeId::DebugDialog, "below");
    Marvane::BackendError lost;
    lost.ErrorMessage = "SessionLost";
    EXPECT_TRUE(root->CheckLostSession(lost));
    auto* popup = dynamic_cast<ErrorDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup, "Panel/InfoText"), "Your session has ended. Please restart the game.");
    EXPECT_FALSE(below->Active());  // the previous popup is disabled
    // Showing the popup must not quit by itself; only pressing its button requests it.
    EXPECT_FALSE(Engine::Application::QuitRequested());
    ButtonNamed(popup, "Panel/PrimaryButton")->Press();
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

}  // namespace
