/*
 * Checks platform sign-in through GoogleLogin and the authentication manager, on a desktop without
 * game services and with a fake account that signs in. Each login call gets log, success and error
 * callbacks that write into an Outcome, so a test can count the answers as well as read them. The
 * answers are checked without running a frame, which means the calls must report back before they
 * return. Tests that replace the current game services or fill the service locator rely on
 * TearDown to undo it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/AuthenticationStatus.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "menus/GoogleLogin.h"
#include "platform/mobile/GameServices.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::AuthenticationStatus;
using Status = AuthenticationStatus::AuthenticationStatusEnum;
using UI::Contexts::AccountSettings::GoogleLogin;

// A platform account that signs in and hands out a server auth code, to check that the code
// goes nowhere near a log.
class SigningInServices : public Mobile::DesktopGameServices {
public:
    // A recognisable value that the tests search for in error texts and log lines.
    static constexpr const char* Code = "4/0AQSTgQ-secret-server-code";
    bool IsAvailable() const override { return true; }
    // Calls back with success before returning, so the login moves on to the server access request
    // within the same call.
    void Authenticate(Mobile::SignInInteractivity, std::function<void(Mobile::SignInStatus)> onResult) override {
        onResult(Mobile::SignInStatus::Success);
    }
    void RequestServerSideAccess(bool, std::function<void(const std::string&)> onCode) override { onCode(Code); }
};

class PlatformSignIn : public MarvaneTest::EngineFixture {
protected:
    // The current services, the locator and the stored credentials are shared across the process.
    // They are reset here, or the next test would start with what this one left behind.
    void TearDown() override {
        Mobile::GameServices::SetCurrent(nullptr);
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        Marvane::BackendSession::ForgetAllCredentials();
        EngineFixture::TearDown();
    }

    // Collects lists and a count rather than flags, so that a callback that runs twice or not at
    // all shows up.
    struct Outcome {
        int successes = 0;
        std::vector<AuthenticationStatus> errors;
        std::vector<std::string> logLines;
    };
    // The callbacks hold a reference to the Outcome, which therefore has to outlive any login that
    // may still call them.
    static GoogleLogin::LogCallback LogInto(Outcome& o) {
        return [&o](const std::string& line) { o.logLines.push_back(line); };
    }
    static GoogleLogin::SuccessCallback SuccessInto(Outcome& o) {
        return [&o](const GameBackend::LoginResult&) { ++o.successes; };
    }
    static GoogleLogin::ErrorCallback ErrorInto(Outcome& o) {
        return [&o](const AuthenticationStatus& s) { o.errors.push_back(s); };
    }
};

TEST_F(PlatformSignIn, DesktopSignInsAnswerNotAvailableAtOnce) {
    GoogleLogin login;
    Outcome interactive, quick;
    login.ExecuteLogIn(true, LogInto(interactive), SuccessInto(interactive), ErrorInto(interactive));
    login.ExecuteQuickLogIn(LogInto(quick), SuccessInto(quick), ErrorInto(quick));

    for (Outcome* o : {&interactive, &quick}) {
        EXPECT_EQ(o->successes, 0);
        // One error and no success: each login must be answered exactly once.
        ASSERT_EQ(o->errors.size(), 1u);
        EXPECT_EQ(o->errors[0].Status, Status::Error);
        EXPECT_EQ(o->errors[0].AuthInfo, "Game services authentication failed. Reason: NotAvailable");
    }
    EXPECT_EQ(interactive.logLines, (std::vector<std::string>{"Authentication failed: NotAvailable"}));
    // The blanks are part of the match: two before the first reason and one after the second.
    EXPECT_TRUE(logs->Contains("Authentication failed:  NotAvailable"));
    EXPECT_TRUE(logs->Contains("Quick login failed: NotAvailable "));
    EXPECT_FALSE(login.LoginResult().has_value());
}

TEST_F(PlatformSignIn, DesktopAccountOperationsAnswerThatNobodyIsSignedIn) {
    GoogleLogin login;
    std::vector<bool> signOuts;
    // The flag tells whether the player is still signed in, so the single false means the logout
    // went through even with nobody signed in.
    login.ExecuteLogOut([&](bool stillSignedIn) { signOuts.push_back(stillSignedIn); });
    EXPECT_EQ(signOuts, (std::vector<bool>{false}));
    EXPECT_FALSE(login.IsAuthenticated());
    EXPECT_FALSE(Mobile::GameServices::Current().IsAvailable());

    std::vector<std::string> lookupErrors, linkErrors;
    bool lookedUp = false, linked = false;
    // Lookup, link and unlink take null as their first callback and must still answer through the
    // others, each with one failure and no success.
    login.GetGoogleBackendId(nullptr, [&](const GoogleLogin::IdPairs&) { lookedUp = true; },
                             [&](const std::string& e) { lookupErrors.push_back(e); });
    login.Link(true, nullptr, [&] { linked = true; }, [&](const std::string& e) { linkErrors.push_back(e); });
    std::vector<bool> unlinks;
    login.UnLinkGoogle(nullptr, [&](bool ok) { unlinks.push_back(ok); });

    EXPECT_FALSE(lookedUp);
    EXPECT_FALSE(linked);
    ASSERT_EQ(lookupErrors.size(), 1u);
    EXPECT_NE(lookupErrors[0].find("no account signed in"), std::string::npos);
    ASSERT_EQ(linkErrors.size(), 1u);
    EXPECT_NE(linkErrors[0].find("NotAvailable"), std::string::npos);
    EXPECT_EQ(unlinks, (std::vector<bool>{false}));
}

TEST_F(PlatformSignIn, TheLayersDebugLoggingFollowsTheBuildKind) {
    GoogleLogin login;
    // Holds in each build kind, while the checks below apply only where NDEBUG is defined: there
    // logging is off and no tagged line may appear.
    EXPECT_EQ(Mobile::GameServices::Current().DebugLogging(), Mobile::GameServices::DebugLoggingAllowed());
#ifdef NDEBUG
    EXPECT_FALSE(Mobile::GameServices::Current().DebugLogging());
    EXPECT_EQ(logs->Count("[GameServices]"), 0);
#endif
}

TEST_F(PlatformSignIn, AServerAuthCodeNeverReachesALog) {
    Mobile::GameServices::SetCurrent(std::make_shared<SigningInServices>());
    GoogleLogin login;
    Outcome interactive, quick;
    // The platform succeeds here, so both logins get past the NotAvailable answer and end in one
    // ServiceError each. The error text, the callback's lines and the engine log are then searched
    // for the code.
    login.ExecuteLogIn(true, LogInto(interactive), SuccessInto(interactive), ErrorInto(interactive));
    login.ExecuteQuickLogIn(LogInto(quick), SuccessInto(quick), ErrorInto(quick));

    for (Outcome* o : {&interactive, &quick}) {
        ASSERT_EQ(o->errors.size(), 1u);
        EXPECT_EQ(o->errors[0].Status, Status::ServiceError);
        EXPECT_EQ(o->errors[0].AuthInfo.find(SigningInServices::Code), std::string::npos);
        for (const std::string& line : o->logLines) EXPECT_EQ(line.find(SigningInServices::Code), std::string::npos);
    }
    EXPECT_EQ(logs->Count(SigningInServices::Code), 0);
}

TEST_F(PlatformSignIn, LogoutSignsTheDesktopAccountOutAndLogsOutAtOnce) {
    auto* registry = Marvane::ServiceLocator::Instance();
    // The registry owns the manager and `auth` only borrows it, valid until TearDown disposes the
    // locator. GoogleLogin() is looked at after InitServices has run.
    auto* auth = registry->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
    registry->InitServices();
    ASSERT_NE(auth->GoogleLogin(), nullptr);
    Marvane::BackendSession::SignIn("player", "token");
    int logouts = 0;
    auth->OnLogout.Subscribe([&] {
        ++logouts;
        EXPECT_TRUE(Marvane::BackendSession::IsSignedIn());  // raised before the credentials go
    });

    // Nothing is waited for: the event has been raised once and the session is signed out by the
    // time Logout returns.
    auth->Logout();
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(Marvane::BackendSession::IsSignedIn());
    EXPECT_TRUE(logs->Contains("<color=green>playgames logout</color>"));
    EXPECT_FALSE(logs->Contains("Failed to log out from Google!"));
    EXPECT_TRUE(logs->Contains("CONDITIONS->TryLogin"));
}

}  // namespace
