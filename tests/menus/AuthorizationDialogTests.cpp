/*
 * Signs players in through the authorization dialog over a recorded HTTP layer and checks what the
 * dialog reports, saves, logs and shows. Open() hands the dialog three callbacks that fill the
 * shared service record, SignInAsGuest() presses the guest button and answers its request, and
 * PlayerLoaded() raises the event that starts the post-login conditions. The order matters,
 * because the conditions depend on the login kind set by a button press and on the dialog still
 * being open. A parameterized suite walks the terms and compare dialogs; the tests after it cover
 * a failed look-up, a kind never chosen, a closed dialog and the linked-account handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "SignInTestFixture.h"
#include "menus/AccountExistHandler.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/CompareUsersDialogContext.h"
#include "menus/TermsDialogContext.h"

namespace {

using Marvane::AuthenticationStatus;
using Marvane::Dialogs::AuthorizationDialogContext;
using Marvane::Dialogs::AuthorizationDialogState;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::AccountLoginType;
using Status = AuthenticationStatus::AuthenticationStatusEnum;
using UI::Contexts::AccountSettings::AccountExistHandler;
using UI::Contexts::AccountSettings::CompareUsersDialogContext;

class SignInDialog : public SignInTest::SignInFixture {
protected:
    // What the sign-in service was told by the dialog.
    struct Service {
        std::vector<GameBackend::LoginResult> successes;
        std::vector<AuthenticationStatus> errors;
        int conditionsPassed = 0;
        // The saved kind at the moment OnConditionsPassed ran.
        AccountLoginType savedWhenPassed = AccountLoginType::None;
    };

    // The state takes its callbacks by position: success, conditions passed, error. They capture
    // this, so they write into the service record of the running test.
    AuthorizationDialogContext* Open() {
        auto state = std::make_shared<AuthorizationDialogState>(
            [this](const GameBackend::LoginResult& r) { service.successes.push_back(r); },
            [this] {
                ++service.conditionsPassed;
                // The saved kind is read inside the callback because the order counts: it shows
                // that the save came before the notice, which a look after the test's last step
                // could not tell.
                service.savedWhenPassed = SavedKind();
            },
            [this](const AuthenticationStatus& s) { service.errors.push_back(s); });
        // The cast gives null if the manager opened nothing or a dialog of another type, so tests
        // check the pointer before relying on it.
        auto* dialog = dynamic_cast<AuthorizationDialogContext*>(dialogs->Open(DialogTypeId::AuthorizationDialog, state));
        Frame();
        return dialog;
    }

    // Signs in as a guest through the dialog's button, answered by the backend.
    GameBackend::LoginResult SignInAsGuest(bool newlyCreated) {
        EXPECT_TRUE(Press("Panel/GuestButton"));
        // The reply below goes to request 0, so this helper needs a test that has sent nothing
        // before the press and has recorded no earlier success.
        EXPECT_EQ(http->sent.size(), 1u);
        http->ReplySignIn(0, "P-guest", newlyCreated);
        EXPECT_EQ(service.successes.size(), 1u);
        // An ASSERT cannot be used in a function that returns a value, so the checks above do not
        // stop the run. The empty result avoids calling back() on an empty vector, and the test
        // then fails by its expectations instead of crashing.
        return service.successes.empty() ? GameBackend::LoginResult{} : service.successes.back();
    }

    // The sign-in service's notice that the whole player has been loaded.
    void PlayerLoaded(const GameBackend::LoginResult& result) {
        auth->OnPlayerDataUpdatedAfterLogin.Raise(result);
        Frame();
    }

    // The front of the chain is the topmost dialog. DebugDialog stands for an empty chain: no test
    // expects it, so a comparison against a real dialog fails cleanly.
    DialogTypeId Top() const {
        auto chain = dialogs->GetDialoguesChain();
        return chain.empty() ? DialogTypeId::DebugDialog : chain.front();
    }

    // GoogleTest builds a new fixture object for each test, so the counters start at zero and the
    // lists start empty.
    Service service;
};

TEST_F(SignInDialog, OpensWithTheGoogleButtonAndLocalisedLabelsAndTheSavedKind) {
    // Saved before the dialog opens: no button is pressed in this test, so the Google kind read
    // below can only come from storage.
    Marvane::LoginTypeSaver().SaveAccountLoginType(AccountLoginType::Google);
    auto* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(logs->Contains("CONDITIONS->AuthorizationDialogContext opened"));
    EXPECT_TRUE(dialog->IsAndroid());
    EXPECT_FALSE(dialog->IsIOS());
    EXPECT_TRUE(dialog->IsInteractable());
    EXPECT_EQ(dialog->AndroidBtnLabel(), "Sign in Google");
    // The Apple label is filled on Android too; only the button's active flag, checked further
    // down, hides it.
    EXPECT_EQ(dialog->IOSBtnLabel(), "Sign in with Apple");
    EXPECT_EQ(dialog->AccountLoginType(), AccountLoginType::Google);
    // The view: Google shown with its label, Apple hidden.
    auto* google = dialog->transform()->Find("Panel/GoogleButton");
    ASSERT_NE(google, nullptr);
    EXPECT_TRUE(google->gameObject()->activeSelf());
    EXPECT_EQ(google->Find("Label")->gameObject()->GetComponent<Engine::UI::Text>()->text, "Sign in Google");
    EXPECT_FALSE(dialog->transform()->Find("Panel/AppleButton")->gameObject()->activeSelf());
    EXPECT_EQ(dialog->transform()->Find("Panel/GuestButton/Label")->gameObject()->GetComponent<Engine::UI::Text>()->text,
              "Play as guest");
}

TEST_F(SignInDialog, GuestButtonSignsInWithTheDeviceIdentifierAndHandsTheResultOn) {
    auto* dialog = Open();
    ASSERT_TRUE(Press("Panel/GuestButton"));
    // The kind is set by the press itself, before an answer arrives, and the two flags change with
    // it. The buttons in the view are checked only after a frame has passed.
    EXPECT_EQ(dialog->AccountLoginType(), AccountLoginType::DeviceId);
    EXPECT_TRUE(dialog->IsLogging());
    EXPECT_FALSE(dialog->IsInteractable());
    Frame();
    EXPECT_FALSE(TopButton("Panel/GuestButton")->interactable());
    EXPECT_FALSE(TopButton("Panel/GoogleButton")->interactable());

    ASSERT_EQ(http->sent.size(), 1u);
    const auto& request = http->sent[0].request;
    EXPECT_NE(request.url.find("Client/LoginWithCustomID"), std::string::npos);
    auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body["CustomId"], devices->UniqueIdentifier());
    // With CreateAccount set, one request serves both a first and a returning guest; the reply's
    // newly created flag is what tells the two apart later.
    EXPECT_EQ(body["CreateAccount"], true);
    EXPECT_TRUE(service.successes.empty());

    http->ReplySignIn(0, "P-1", true);
    ASSERT_EQ(service.successes.size(), 1u);
    EXPECT_EQ(service.successes[0].PlayerId, "P-1");
    EXPECT_TRUE(service.errors.empty());
    EXPECT_TRUE(logs->Contains("CONDITIONS->SuccesLogin!!!"));
    EXPECT_TRUE(logs->Contains("CONDITIONS->new created: True"));
    // The guest's credential never reaches the log.
    for (const std::string& line : logs->Lines()) EXPECT_EQ(line.find(devices->UniqueIdentifier()), std::string::npos) << line;
    // Busy until the conditions end the sign-in; nothing saved yet.
    EXPECT_FALSE(dialog->IsInteractable());
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
}

TEST_F(SignInDialog, AFailedSignInPassesTheStatusOnAndGivesTheButtonsBack) {
    auto* dialog = Open();
    ASSERT_TRUE(Press("Panel/GuestButton"));
    // The request fails in transport, so there is no backend reply to read; the transport's own
    // text must still reach the service inside AuthInfo.
    http->Fail(0, "Couldn't connect to server");
    ASSERT_EQ(service.errors.size(), 1u);
    EXPECT_EQ(service.errors[0].Status, Status::Error);
    EXPECT_NE(service.errors[0].AuthInfo.find("Couldn't connect to server"), std::string::npos);
    EXPECT_FALSE(dialog->IsLogging());
    EXPECT_TRUE(dialog->IsInteractable());
    Frame();
    EXPECT_TRUE(TopButton("Panel/GuestButton")->interactable());

    // The platform sign-in of this device fails inside the press: the buttons come back all the same.
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    // The second error is there without a reply or a frame, so the failure was reported before
    // Press returned. The dialog must not be left in its busy state by a result that arrives this
    // early.
    ASSERT_EQ(service.errors.size(), 2u);
    EXPECT_EQ(service.errors[1].AuthInfo, "Game services authentication failed. Reason: NotAvailable");
    // The dialog keeps the kind last tried even though it failed, while the saved kind stays None:
    // choosing and saving are separate steps.
    EXPECT_EQ(dialog->AccountLoginType(), AccountLoginType::Google);
    EXPECT_TRUE(dialog->IsInteractable());
    EXPECT_TRUE(service.successes.empty());
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
}

TEST_F(SignInDialog, AppleAndFacebookButtonsDoNothingAndExitQuits) {
    auto* dialog = Open();
    auto chain = dialogs->GetDialoguesChain();
    // The handlers are called directly because the Apple button is hidden on this platform. The
    // chain taken beforehand shows that neither call opens or closes a dialog.
    dialog->OnAppleLoginButtonClicked();
    dialog->OnFacebookLoginButtonClicked();
    EXPECT_TRUE(http->sent.empty());
    EXPECT_EQ(dialogs->GetDialoguesChain(), chain);
    EXPECT_EQ(dialog->AccountLoginType(), AccountLoginType::None);
    EXPECT_TRUE(dialog->IsInteractable());
    EXPECT_TRUE(service.successes.empty() && service.errors.empty());
    // Checked before the exit button is pressed, so that the true value afterwards is known to
    // come from that press.
    EXPECT_FALSE(Engine::Application::QuitRequested());

    ASSERT_TRUE(Press("Panel/ExitButton"));
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

// One road through the post-login conditions: the player's answers, pressed in order on the top
// dialog, and where the road ends.
struct ChainCase {
    const char* name;
    bool termsAccepted;
    bool newlyCreated;
    // Each pair names the dialog that must be on top and the path of the button to press on it. An
    // empty list means that the conditions pass without asking the player anything.
    std::vector<std::pair<DialogTypeId, std::string>> answers;
    bool passed;
    int logouts;
    const char* logLine;  // expected in the log, or none
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ChainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added to let
// TEST_P use the same helpers.
class SignInConditions : public SignInDialog, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(SignInConditions, RunInOrderAndSaveTheKindOnlyWhenAllPass) {
    const ChainCase& c = GetParam();
    // Accepting the terms up front takes the terms dialog off the road; otherwise it is the first
    // one the player meets.
    if (c.termsAccepted) User()->TermsDataContainer().AcceptTerms();
    auto* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const GameBackend::LoginResult result = SignInAsGuest(c.newlyCreated);
    PlayerLoaded(result);
    EXPECT_TRUE(logs->Contains("CONDITIONS-><color=green>OnPlayerDataUpdatedHandler</color>"));

    // For the case with terms and an existing account, the player load leaves TermsDialog on top,
    // Accept brings up CompareUsersDialog, and Confirm ends the chain. The checks in the loop run
    // before each press, so saved kind and pass count must still be untouched both times.
    for (const auto& [expectedTop, button] : c.answers) {
        ASSERT_EQ(Top(), expectedTop) << "before pressing " << button;
        // Nothing is saved while the chain waits for the player.
        EXPECT_EQ(SavedKind(), AccountLoginType::None);
        EXPECT_EQ(service.conditionsPassed, 0);
        if (expectedTop == DialogTypeId::CompareUsersDialog) {
            auto* compare = dynamic_cast<CompareUsersDialogContext*>(dialogs->GetLast());
            ASSERT_NE(compare, nullptr);
            EXPECT_EQ(compare->TitleLabel(), "This account is already linked to another player.");
        }
        ASSERT_TRUE(Press(button)) << button;
        // The next round looks at the top dialog again, so a frame passes between two answers.
        Frame();
    }

    EXPECT_EQ(service.conditionsPassed, c.passed ? 1 : 0);
    EXPECT_EQ(logouts, c.logouts);
    // This works in both directions: the line must be in the log when the case passes and absent
    // when it does not.
    EXPECT_EQ(logs->Contains("CONDITIONS->EndLogin"), c.passed);
    if (c.logLine) EXPECT_TRUE(logs->Contains(c.logLine)) << c.logLine;
    if (c.passed) {
        EXPECT_EQ(service.savedWhenPassed, AccountLoginType::DeviceId);
        EXPECT_EQ(SavedKind(), AccountLoginType::DeviceId);
        auto chain = dialogs->GetDialoguesChain();
        // The question dialogs have closed themselves, but the authorization dialog stays: passing
        // the conditions does not close it.
        EXPECT_EQ(chain, (std::vector<DialogTypeId>{DialogTypeId::AuthorizationDialog}));
        // The chain ran once: a later player load does not end the sign-in again.
        PlayerLoaded(result);
        EXPECT_EQ(service.conditionsPassed, 1);
    } else {
        EXPECT_EQ(SavedKind(), AccountLoginType::None);
    }
}

// The values follow the field order of ChainCase: name, terms accepted, newly created, answers,
// passed, logouts, log line. The declined-terms case uses a new account, so its single logout
// cannot come from the compare dialog. Names become part of the test names, so they must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chain, SignInConditions,
    ::testing::Values(
        ChainCase{"NewAccountPassesWithoutTheCompareDialog", true, true, {}, true, 0,
                  "CONDITIONS->CheckExistAccount for apple and deviceId! New acc: True"},
        ChainCase{"ExistingAccountConfirmed", true, false,
                  {{DialogTypeId::CompareUsersDialog, "Panel/ConfirmButton"}}, true, 0,
                  "CONDITIONS->CheckExistAccount for apple and deviceId! New acc: False"},
        ChainCase{"ExistingAccountDeclinedLogsOut", true, false,
                  {{DialogTypeId::CompareUsersDialog, "Panel/DeclineButton"}}, false, 1,
                  "<color=red>Decline login in existing account!!!</color>"},
        ChainCase{"TermsAcceptedThenNewAccount", false, true, {{DialogTypeId::TermsDialog, "Panel/AcceptButton"}},
                  true, 0, nullptr},
        ChainCase{"TermsAcceptedThenExistingAccountConfirmed", false, false,
                  {{DialogTypeId::TermsDialog, "Panel/AcceptButton"},
                   {DialogTypeId::CompareUsersDialog, "Panel/ConfirmButton"}},
                  true, 0, nullptr},
        ChainCase{"TermsDeclinedLogsOut", false, true, {{DialogTypeId::TermsDialog, "Panel/CloseButton"}}, false, 1,
                  "CONDITIONS-><color=red>Didn't accepted terms!!!</color>"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(SignInDialog, AFailedGoogleAccountLookUpGivesTheButtonsBackWithoutEndingTheSignIn) {
    User()->TermsDataContainer().AcceptTerms();
    // With these game services the press leaves the sign-in pending, as the check on IsLogging
    // shows; the default ones fail inside the press. They are set before the dialog opens.
    Mobile::GameServices::SetCurrent(std::make_shared<SignInTest::SilentGameServices>());
    auto* dialog = Open();
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    ASSERT_TRUE(dialog->IsLogging());

    // No sign-in reply comes in this test, so the loaded player is made by hand with just an id.
    GameBackend::LoginResult result;
    result.PlayerId = "P-google";
    PlayerLoaded(result);

    EXPECT_TRUE(logs->Contains("CONDITIONS-><color=green>ERROR: GetBackendIdsFromGoogleIds failed"));
    EXPECT_TRUE(dialog->IsInteractable());
    EXPECT_EQ(service.conditionsPassed, 0);
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::AuthorizationDialog}));
}

TEST_F(SignInDialog, ChainWithoutAKindOpensNothingAndEndsNothing) {
    User()->TermsDataContainer().AcceptTerms();
    Open();
    GameBackend::LoginResult result;
    // A new account with accepted terms passes at once for a guest, so the only thing that can
    // hold the chain here is that no button has set a login kind.
    result.NewlyCreated = true;
    PlayerLoaded(result);
    EXPECT_EQ(service.conditionsPassed, 0);
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::AuthorizationDialog}));
}

TEST_F(SignInDialog, ClosingTheDialogEndsItsInterestInThePlayerLoad) {
    User()->TermsDataContainer().AcceptTerms();
    Open();
    const GameBackend::LoginResult result = SignInAsGuest(true);
    dialogs->CloseAll();
    Frame();
    // Terms are accepted and the account is new, so this load would have ended the sign-in had the
    // dialog still listened. The log check below shows that its handler did not run at all.
    PlayerLoaded(result);
    EXPECT_EQ(service.conditionsPassed, 0);
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
    EXPECT_FALSE(logs->Contains("CONDITIONS-><color=green>OnPlayerDataUpdatedHandler</color>"));
}

TEST_F(SignInDialog, ExistingAccountHandlerAsksOnlyForAnAlreadyLinkedAccount) {
    int confirms = 0, declines = 0;
    // The handler is used on its own, with no authorization dialog underneath, which is why the
    // chain is empty again once the compare dialog closes.
    AccountExistHandler handler(dialogs, [&] { ++confirms; }, [&] { ++declines; }, true);
    handler.CheckError("Google link failed: account 12 is already linked to another player");
    ASSERT_EQ(Top(), DialogTypeId::CompareUsersDialog);
    ASSERT_TRUE(Press("Panel/DeclineButton"));
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(confirms, 0);

    // Other error texts are not a question for the player: no dialog opens and the message goes to
    // the log.
    handler.CheckError("Request timeout");
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_TRUE(logs->Contains("Request timeout"));
    EXPECT_FALSE(logs->Lines(Engine::LogType::Error).empty());
}

}  // namespace
