/*
 * Checks the server's session-ticket call: the address, headers and body that go out, and how
 * replies, refusals and failures come back. The fixture points the client at a test address, and
 * Check starts a call whose callbacks fill result or error. Requests wait in http->sent until a
 * test answers them by index. A call that cannot be sent reports its failure on the next
 * http->Poll, so such a test has to poll before it looks at error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BackendTestFixture.h"
#include "backend/BackendDirectAPI.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace MarvaneTest {
namespace {

using GameBackend::AuthenticateSessionTicketRequest;
using GameBackend::AuthenticateSessionTicketResult;
using GameBackend::GameBackendClient;
using Marvane::BackendError;

class ServerTicketCheckTest : public BackendTestFixture {
protected:
    // The base set-up runs first, so the changed address is laid over the configuration it
    // prepares.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
    }

    // The answer arrives after Check has returned. The callbacks may touch the fixture's members,
    // but not ticket or playerId, which are gone by then.
    void Check(const std::string& ticket, std::optional<std::string> playerId = std::nullopt) {
        GameBackendClient::AuthenticateSessionTicket(
            AuthenticateSessionTicketRequest{ticket, std::move(playerId)},
            [&](const AuthenticateSessionTicketResult& r) { result = r; }, [&](const BackendError& e) { error = e; });
    }

    // Check clears neither member, so a test that calls it again must reset them before judging
    // the second outcome.
    std::optional<AuthenticateSessionTicketResult> result;
    std::optional<BackendError> error;
};

TEST_F(ServerTicketCheckTest, CarriesTheServerCredentialAndNeverAPlayersToken) {
    // Signing in first gives the session a player token that could be attached by mistake; without
    // it, the empty X-EntityToken check below would prove little.
    Marvane::BackendSession::SignIn("P1", "player-token");
    Check("ticket-xyz", "P2");
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url, "https://backend.example/Server/AuthenticateSessionTicket");
    EXPECT_EQ(Last().Header("X-ServerCredential"), "server-secret");
    EXPECT_EQ(Last().Header("X-EntityToken"), "");
    // Both sides are compared as parsed JSON, so member order does not matter.
    EXPECT_EQ(nlohmann::json::parse(Last().request.body),
              (nlohmann::json{{"SessionTicket", "ticket-xyz"}, {"PlayerId", "P2"}}));

    http->ReplyEnvelope(0, 200, {{"PlayerId", "P2"}, {"Continent", "EU"}});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->PlayerId, "P2");
    EXPECT_EQ(result->ContinentNumber(), 3);
}

TEST_F(ServerTicketCheckTest, MatchSessionIdRidesWithTheCheckAndTheDisconnectReport) {
    // Nothing is answered in this test, so both callbacks can be null.
    GameBackendClient::AuthenticateSessionTicket({"ticket", "P3"}, "session-9", nullptr, nullptr);
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().Header("X-MatchSessionId"), "session-9");
    EXPECT_EQ(Last().Header("X-ServerCredential"), "server-secret");

    Check("ticket");
    // Comes after a call that did name a session, so it also shows that the id does not stick to
    // later requests.
    EXPECT_EQ(Last().Header("X-MatchSessionId"), "") << "none named, none sent";

    Marvane::BackendDirectAPI::PlayerDisconnected("P3", "session-9", nullptr, nullptr);
    EXPECT_EQ(Last().request.url, std::string(kBase) + "PlayerDisconnected");
    // The body is a bare JSON string, quotes included, not an object.
    EXPECT_EQ(Last().request.body, R"("P3")");
    EXPECT_EQ(Last().Header("X-MatchSessionId"), "session-9");
    EXPECT_EQ(Last().Header("X-ServerCredential"), "server-secret");
}

TEST_F(ServerTicketCheckTest, ARefusalOrABrokenReplyReachesTheErrorCallback) {
    Check("made-up");
    http->ReplyEnvelope(0, 401, {{"Error", 1075}, {"ErrorMessage", "InvalidSessionTicket"}});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Error, 1075);
    EXPECT_FALSE(result.has_value());

    // Without the reset, the 1075 from the first call would satisfy has_value again.
    error.reset();
    Check("t");
    // Index 1 is the second request. The connection fails, so there is no backend code to pass on
    // and the error carries 1123.
    http->Fail(1, "Couldn't connect");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Error, 1123);
}

TEST_F(ServerTicketCheckTest, WithoutACredentialNothingIsSentAndTheFailureArrivesFromTheNextPoll) {
    SetConfig([](Marvane::AppConfig& c) { c.ServerCredential.clear(); });
    Check("ticket");
    EXPECT_TRUE(http->sent.empty());
    // The failure is held back until the poll, so the caller's callback does not run inside its
    // own call.
    EXPECT_FALSE(error.has_value());
    http->Poll();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Error, 1123);
}

TEST(TicketCheckResult, ContinentCodesMapToTheirNumbers) {
    // The codes are case-sensitive: "EU" gives 3 while "eu" gives no number, and so does an empty
    // code.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"AF", 0}, {"AN", 1}, {"AS", 2}, {"EU", 3}, {"NA", 4}, {"OC", 5}, {"SA", 6}, {"", std::nullopt}, {"eu", std::nullopt},
    };
    for (const auto& [code, number] : cases) {
        AuthenticateSessionTicketResult r;
        r.Continent = code;
        EXPECT_EQ(r.ContinentNumber(), number) << code;
    }
}

// The client works from the settings value it was handed, not from the game's configuration: the
// credential travels in its header and nowhere else, and the title fills an empty sign-in's.
TEST_F(ServerTicketCheckTest, TheClientWorksFromTheSettingsItWasGiven) {
    GameBackend::GameBackendSettings settings;
    settings.GameBackendUri = "https://elsewhere.example/";
    settings.TitleId = "T9";
    settings.ServerCredential = "handed-credential";
    // Replaces what SetUp installed, so both the address and the credential in the next request
    // must come from this value.
    GameBackendClient::Configure(settings);

    Check("ticket-1");
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url, "https://elsewhere.example/Server/AuthenticateSessionTicket");
    EXPECT_EQ(Last().Header("X-ServerCredential"), "handed-credential");
    EXPECT_EQ(Last().request.body.find("handed-credential"), std::string::npos);

    GameBackend::LoginWithCustomIDRequest login;
    // TitleId is left empty on purpose: the "T9" found in the body then has to come from the
    // settings.
    login.CustomId = "device-1";
    GameBackendClient::LoginWithCustomID(login, nullptr, nullptr);
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(Last().request.url, "https://elsewhere.example/Client/LoginWithCustomID");
    // value() falls back to an empty string, so a missing TitleId shows as a failed comparison and
    // not as an exception.
    EXPECT_EQ(nlohmann::json::parse(Last().request.body).value("TitleId", ""), "T9");
    for (const std::string& line : logs->Lines()) EXPECT_EQ(line.find("handed-credential"), std::string::npos) << line;

    settings.ServerCredential.clear();
    GameBackendClient::Configure(settings);
    Check("ticket-2");
    EXPECT_EQ(http->sent.size(), 2u) << "without a credential nothing is sent";
    // The two earlier requests are left unanswered, so the error found after this poll belongs to
    // "ticket-2".
    http->Poll();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Error, 1123);
}

}  // namespace
}  // namespace MarvaneTest
