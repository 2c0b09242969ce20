/*
 * Checks what the support desk service tells the support client as players sign in, change and log
 * out. The tests drive it through the player's update event and the authentication service, then
 * read the operations the fixture's client recorded, in order. Identity is the common thread: when
 * it is sent, with which address, and when it is cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AccountScreensFixture.h"
#include "app/AppConfig.h"
#include "backend/model/User.h"

namespace AccountTest {
namespace {

class SupportDeskTest : public AccountScreensFixture {
protected:
    // The player's data as an update after a sign-in delivers it.
    void Updated(const std::string& name) {
        User()->Name = name;
        User()->OnUpdated.Raise(*User());
    }
    // Names in the order the calls were made, so tests can compare sequences and not just counts.
    std::vector<std::string> Operations() const {
        std::vector<std::string> operations;
        for (const auto& call : supportClient->Calls()) operations.push_back(call.operation);
        return operations;
    }
};

TEST_F(SupportDeskTest, TheClientIsInstalledWithTheConfiguredAccountAndLogsOnlyInDebugBuilds) {
    auto installs = Calls("Install");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].target, Marvane::AppConfig::Current().SupportPlatformId);
    EXPECT_EQ(supportClient->Domain(), Marvane::AppConfig::Current().SupportDomain);
    // The whole object is compared, so an extra key in the install settings fails the test too.
    EXPECT_EQ(installs[0].config, (nlohmann::json{{"enableLogging", Mobile::SupportService::LoggingAllowed()}}));
#ifdef NDEBUG
    // The check above only compares with what LoggingAllowed reports; this one pins the value
    // itself for builds with NDEBUG.
    EXPECT_EQ(installs[0].config["enableLogging"], false);
#endif
}

TEST_F(SupportDeskTest, EveryPlayerUpdateSendsTheIdentityWithThePlaceholderAndNothingOfItIsLogged) {
    Updated("Racer");
    auto logins = Calls("Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].config, (nlohmann::json{{"userId", "P1"},
                                                {"userEmail", Marvane::AppConfig::Current().SupportSignInEmail},
                                                {"userName", "Racer"}}));
    EXPECT_TRUE(support->IsAuthenticated());
    // The same name again is still sent: updates are not filtered for changes, hence two logins.
    Updated("Racer");
    EXPECT_EQ(Calls("Login").size(), 2u);
    for (const std::string& line : logs->Lines()) {
        EXPECT_EQ(line.find("Racer"), std::string::npos) << line;
        EXPECT_EQ(line.find("P1"), std::string::npos) << line;
    }
}

TEST_F(SupportDeskTest, TheDeletionArticleSendsAnIdentityFirstOnlyWhenNoNamedPlayerWasGiven) {
    struct Case {
        const char* name;
        std::function<void()> before;
        bool identityFirst;
    };
    // The cases share one service and run in this order, so each one sets up its own identity
    // state and does not rely on a fresh start.
    const std::vector<Case> cases = {
        {"named player", [this] { Updated("Racer"); }, false},
        {"player without a name", [this] { Updated(""); }, true},
        {"after logout",
         [this] {
             Updated("Racer");
             support->Logout();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Taken after the setup step, whose own logins and logouts must not count. If 4 calls
        // exist here and the article adds 2, the slice below holds indices 4 and 5.
        const std::size_t before = supportClient->Calls().size();
        support->OpenDeletionAccountFAQ("Racer", "P1");
        const std::vector<std::string> all = Operations();
        const std::vector<std::string> operations(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (c.identityFirst) {
            // Must stop the test on a mismatch, since the next line indexes the call at `before`,
            // which exists only if something was sent.
            ASSERT_EQ(operations, (std::vector<std::string>{"Login", "ShowSingleFAQ"}));
            EXPECT_EQ(supportClient->Calls()[before].config["userEmail"], Marvane::AppConfig::Current().SupportDeletionEmail);
        } else {
            EXPECT_EQ(operations, (std::vector<std::string>{"ShowSingleFAQ"}));
        }
        // A conversation never sends an identity of its own.
        const std::size_t atConversation = supportClient->Calls().size();
        support->OpenConversation("Racer", "P1");
        // Exactly one more call, even in the cases where the article had to send an identity
        // first.
        EXPECT_EQ(supportClient->Calls().size(), atConversation + 1);
        EXPECT_EQ(supportClient->Calls().back().operation, "ShowConversation");
    }
}

TEST_F(SupportDeskTest, ALogoutClearsTheIdentityAndTheNextPlayerIsFollowed) {
    Updated("Racer");
    auth->LogoutInternal();
    EXPECT_EQ(Operations().back(), "Logout");
    EXPECT_FALSE(support->IsAuthenticated());
    // The logout put a new player object in place; the next sign-in's success follows it.
    auth->OnLoginSucceded.Raise();
    // The id is set before the update is raised, because the login is built from the player as it
    // stands at that moment.
    User()->backendPlayerId = "P2";
    Updated("Second");
    auto logins = Calls("Login");
    // Guards the back() below, which is undefined on an empty vector. The last login is the one to
    // read, as the first player's is still in the list.
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.back().config["userId"], "P2");
}

}  // namespace
}  // namespace AccountTest
