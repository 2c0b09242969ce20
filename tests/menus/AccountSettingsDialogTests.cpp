/*
 * Exercises the account settings screen: copying the account id, linking and leaving Google,
 * switching to another player, the support and deletion pages and the terms link. The fixture's
 * fake Google account holds a link request until the test accepts or refuses it, so the state in
 * between can be checked. Results are read from the screen, the saved login kind, the recorded
 * support calls and the log. The last test uses the real GoogleLogin instead of the fake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountScreensFixture.h"
#include "app/AppConfig.h"
#include "menus/AccountButtonContext.h"
#include "menus/AccountSettingsDialogContext.h"
#include "menus/CompareUsersDialogContext.h"

namespace AccountTest {
namespace {

using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::AccountLoginType;
using UI::Contexts::AccountSettings::AccountSettingsDialogContext;
using UI::Contexts::AccountSettings::CompareUsersDialogContext;

class AccountScreenTest : public AccountScreensFixture {
protected:
    // Null when the opened dialog is not the account screen. The frame lets the screen finish its
    // first update before it is inspected.
    AccountSettingsDialogContext* Open() {
        auto* screen = dynamic_cast<AccountSettingsDialogContext*>(dialogs->Open(DialogTypeId::AccountSettingsDialog));
        Frame();
        return screen;
    }
    // Expected texts come from the same localization the game uses, so rewording a translation
    // does not break these tests.
    std::string Translation(const char* key) const { return localization->GetTranslation(key); }
    // Null when something else is on top, so it also tells whether the switch is being offered.
    CompareUsersDialogContext* CompareDialog() const { return dynamic_cast<CompareUsersDialogContext*>(dialogs->GetLast()); }
};

// The copy count shows what the text alone could not. The test's own copy makes it 1, opening must
// leave it at 1, and the button makes it 2.
TEST_F(AccountScreenTest, OpeningLeavesTheClipboardAloneAndTheCopyButtonPutsTheAccountIdOnIt) {
    clipboard->CopyText("what the player copied before");
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    Frame();
    // The button copies the whole line as displayed, label included, and not just "P1".
    const std::string shown = Translation("settings_account_account_id") + ": P1";
    EXPECT_EQ(screen->CurrentAccountId(), shown);
    EXPECT_EQ(clipboard->Text(), "what the player copied before");
    EXPECT_EQ(clipboard->CopyCount(), 1);
    ASSERT_TRUE(Press("Panel/CopyAccountIdButton"));
    EXPECT_EQ(clipboard->Text(), shown);
    EXPECT_EQ(clipboard->CopyCount(), 2);
}

// Walks the link through its three states: not linked, waiting, linked. While it waits the screen
// is blocked and the saved kind is still None, so a link that never completes leaves no wrong
// login kind behind.
TEST_F(AccountScreenTest, AnAcceptedLinkSavesTheGoogleKindAndShowsTheLogOutLook) {
    auto* screen = Open();
    EXPECT_EQ(screen->googleBtn->StatusLabel(), Translation("settings_account_login"));
    EXPECT_EQ(screen->googleBtn->ButtonSprite()->name, "account_google_login");
    EXPECT_FALSE(screen->googleBtn->IsAuthenticated());
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    EXPECT_EQ(google->links, 1);
    EXPECT_TRUE(google->unlinkRequested);
    EXPECT_TRUE(screen->IsBlocked());
    EXPECT_EQ(SavedKind(), AccountLoginType::None);

    google->AcceptLink();
    EXPECT_FALSE(screen->IsBlocked());
    EXPECT_EQ(SavedKind(), AccountLoginType::Google);
    EXPECT_TRUE(screen->googleBtn->IsAuthenticated());
    EXPECT_EQ(screen->googleBtn->StatusLabel(), Translation("settings_account_logout"));
    EXPECT_EQ(screen->googleBtn->ButtonSprite()->name, "account_google_logout");
    // Linking adds Google to the current player, so the game must not log out on the way.
    EXPECT_EQ(logouts, 0);
}

TEST_F(AccountScreenTest, ALinkRefusedAsAlreadyLinkedOffersTheSwitchWhichSignsTheOtherPlayerIn) {
    auto* screen = Open();
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    // This text and the one in the decline test both contain "is already linked", and both bring
    // up the comparison dialog; the refusal without those words, tested further down, does not.
    google->RefuseLink("LinkGoogleAccount failed: this account is already linked to another player");
    EXPECT_FALSE(screen->IsBlocked());
    auto* compare = CompareDialog();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->TitleLabel(), Translation("main_menu_text_login_exist"));

    // Taken before confirming, so the later comparison counts only requests caused by the switch.
    const std::size_t requestsBefore = http->sent.size();
    compare->OnConfirm();
    // Exactly one sign-in, with createAccount false: the switch must reach the existing player and
    // not make a new one.
    EXPECT_EQ(google->signIns, (std::vector<bool>{false}));
    EXPECT_EQ(SavedKind(), AccountLoginType::Google);
    EXPECT_TRUE(screen->googleBtn->IsAuthenticated());
    // The sign-in service goes on to load the other player; the screen waits behind its blocker.
    EXPECT_GT(http->sent.size(), requestsBefore);
    EXPECT_TRUE(screen->IsBlocked());
    // Raises the service's event by hand in place of a finished load. It is this event that lifts
    // the blocker, not the Google sign-in itself, which has already succeeded by now.
    GameBackend::LoginResult result;
    result.PlayerId = "P-google";
    auth->OnPlayerDataUpdatedAfterLogin.Raise(result);
    EXPECT_FALSE(screen->IsBlocked());
}

// Declining signs out of Google only. The game's own logout count stays 0 and the player is still
// "P1".
TEST_F(AccountScreenTest, DecliningTheSwitchSignsOutOfGoogleAndKeepsThePlayer) {
    Open();
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    google->RefuseLink("is already linked");
    ASSERT_NE(CompareDialog(), nullptr);
    CompareDialog()->OnDecline();
    EXPECT_EQ(google->signOuts, 1);
    EXPECT_TRUE(google->signIns.empty());
    EXPECT_EQ(User()->backendPlayerId, "P1");
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::AccountSettingsDialog);
}

TEST_F(AccountScreenTest, AnyOtherRefusalIsOnlyLoggedAndTheScreenStaysAsItWas) {
    auto* screen = Open();
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    google->RefuseLink("Google link failed: the service is down");
    EXPECT_FALSE(screen->IsBlocked());
    EXPECT_EQ(dialogs->GetLast()->DialogType(), DialogTypeId::AccountSettingsDialog);
    // The player gets no dialog for this kind of refusal, so the log line is the one visible trace
    // of it.
    EXPECT_TRUE(logs->Contains("Google link failed: the service is down"));
    EXPECT_FALSE(screen->googleBtn->IsAuthenticated());
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
}

TEST_F(AccountScreenTest, WithGoogleLinkedTheButtonLogsOutToTheSignInRoadWithoutASavedKind) {
    // A linked player is set up in three places: the account data, the saved login kind and the
    // platform's sign-in state. All are set before Open, so the screen shows the logged-in look
    // from the start.
    GameBackend::UserGoogleInfo info;
    info.GoogleId = "g-1";
    User()->AccountsContainer().GoogleAcc = info;
    Marvane::LoginTypeSaver().SaveAccountLoginType(AccountLoginType::Google);
    google->signedIn = true;
    auto* screen = Open();
    EXPECT_TRUE(screen->googleBtn->IsAuthenticated());
    EXPECT_EQ(screen->googleBtn->StatusLabel(), Translation("settings_account_logout"));
    ASSERT_TRUE(Press("Panel/GoogleButton"));
    // The same button that links when logged out must log out here, so the link count has to stay
    // 0.
    EXPECT_EQ(google->links, 0);
    EXPECT_EQ(google->signOuts, 1);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(SavedKind(), AccountLoginType::None);
}

TEST_F(AccountScreenTest, SupportAndDeletionCarryThePlayersNameAndId) {
    Open();
    ASSERT_TRUE(Press("Panel/SupportButton"));
    auto conversations = Calls("ShowConversation");
    ASSERT_EQ(conversations.size(), 1u);
    // Compares the whole configuration, so an extra field would fail too. The deletion article
    // below is checked only for its target, tags and player id.
    EXPECT_EQ(conversations[0].config, (nlohmann::json{{"customMetadata", {{"Name", "Racer"}, {"ID", "P1"}}}}));
    ASSERT_TRUE(Press("Panel/DeleteAccountButton"));
    auto articles = Calls("ShowSingleFAQ");
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].target, "14");
    EXPECT_EQ(articles[0].config["tags"], nlohmann::json::array({"account-deletion"}));
    EXPECT_EQ(articles[0].config["customMetadata"]["ID"], "P1");
}

// Of the schemes tried, only https and http may reach the browser; a script or file address must
// open nothing.
TEST_F(AccountScreenTest, TheTermsButtonOpensOnlyAConfiguredWebAddress) {
    struct Case {
        const char* configured;
        bool opened;
    };
    for (const Case& c : {Case{"https://marvane.example/terms", true}, Case{"http://marvane.example/terms", true},
                          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}, Case{"", false}}) {
        SCOPED_TRACE(c.configured);
        // Clears the addresses opened so far, so the list checked below belongs to this case
        // alone.
        Engine::Application::ResetForTests();
        Marvane::AppConfig config;
        config.TermsUrl = c.configured;
        Marvane::AppConfig::SetCurrent(config);
        auto* screen = Open();
        screen->OnTermsClicked();
        // An accepted address must be opened once and unchanged; otherwise the list must be empty.
        EXPECT_EQ(Engine::Application::OpenedURLs(),
                  c.opened ? std::vector<std::string>{c.configured} : std::vector<std::string>{});
        // Closes the screen so that the next case opens a new one under its own configuration.
        screen->OnExitButtonClick();
        Frame();
    }
    // The configuration is shared by the whole process, so the last case must not carry over into
    // other tests.
    Marvane::AppConfig::Reset();
}

TEST_F(AccountScreenTest, UnlinkingTheDeviceIdNeverWritesTheIdToTheLog) {
    const std::string deviceId = "device-3f9c2a77b1";
    Engine::PlayerPrefs::SetString(Marvane::DeviceManager::LOGIN_DEVICE_ID_KEY, deviceId);
    GoogleLogin login;
    login.UnLinkDeviceID();
    // Without this check the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(logs->Lines().empty());
    for (const std::string& line : logs->Lines()) EXPECT_EQ(line.find(deviceId), std::string::npos) << line;
    // Removes the id from the shared preferences so that later tests do not find it.
    Engine::PlayerPrefs::DeleteKey(Marvane::DeviceManager::LOGIN_DEVICE_ID_KEY);
}

}  // namespace
}  // namespace AccountTest
