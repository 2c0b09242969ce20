#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/BackendError.h"
#include "backend/BackendSession.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using GameBackend::GameBackendClient;

// A client against a stand-in whose database lives in this fixture's own folder, so the
// stand-in can be stopped and started again on the same port over the same file.
class PlayerDataStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        // The location given here is what a new account's profile reports; the restart test passes
        // the same arguments again.
        ASSERT_NO_FATAL_FAILURE(StartStandin({"--default-continent", "NA", "--default-country", "CA"}));
    }

    // Creates the account on first use of an id and finds it again later. The id must therefore be
    // new for a test that expects an empty account.
    void SignIn(const std::string& customId) {
        GameBackend::LoginWithCustomIDRequest request;
        request.CustomId = customId;
        request.CreateAccount = true;
        bool done = false;
        GameBackendClient::LoginWithCustomID(
            request, [&](const GameBackend::LoginResult&) { done = true; },
            [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        // The callbacks hold references to locals of this method, so it must not return before the
        // replies have been handled.
        WaitForReplies();
        ASSERT_TRUE(done);
    }

    // Asks for every section the tests read. Sections are opt-in flags, and the tests check the
    // optional ones for presence before looking inside.
    static GameBackend::GetPlayerCombinedInfoRequest FullRequest() {
        GameBackend::GetPlayerCombinedInfoRequest request;
        auto& p = request.InfoRequestParameters;
        p.GetUserAccountInfo = p.GetUserData = p.GetUserReadOnlyData = p.GetUserInventory = true;
        p.GetUserVirtualCurrency = p.GetPlayerProfile = p.GetPlayerStatistics = true;
        p.ProfileConstraints = GameBackend::PlayerProfileViewConstraints{true, true, true, true, true};
        return request;
    }

    // Empty when the call failed, in which case the error callback has already recorded a test
    // failure; callers assert on the result before using it.
    std::optional<GameBackend::GetPlayerCombinedInfoResult> CombinedInfo() {
        std::optional<GameBackend::GetPlayerCombinedInfoResult> info;
        GameBackendClient::GetPlayerCombinedInfo(
            FullRequest(), [&](const auto& result) { info = result; },
            [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        WaitForReplies();
        return info;
    }

    // Returns the data version the reply names, or nothing after a failure, so a caller can check
    // both success and the version in one comparison.
    std::optional<std::uint32_t> Write(const GameBackend::UpdateUserDataRequest& request) {
        std::optional<std::uint32_t> version;
        GameBackendClient::UpdateUserData(
            request, [&](const auto& result) { version = result.DataVersion; },
            [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        WaitForReplies();
        return version;
    }

    // A raw POST to the stand-in, the way the match server's backend functions write.
    int ServerReadOnlyWrite(const std::string& playerId, const std::string& key, const std::string& text,
                            bool withCredential, const std::string& session = "data-match") {
        // The record's value is sent as text holding JSON, not as a nested object, which is the
        // shape client writes use too.
        nlohmann::json body{{"PlayerId", playerId}, {"Data", {{key, text}}}};
        // Each header is added only when asked for, so a test can leave out one at a time: no
        // credential is expected to give 401, and an empty session name 400.
        std::vector<std::pair<std::string, std::string>> headers;
        if (withCredential) headers.emplace_back("X-ServerCredential", standin->ServerCredential());
        if (!session.empty()) headers.emplace_back("X-MatchSessionId", session);
        auto reply = standin->Post("Server/UpdateUserReadOnlyData", body.dump(), headers);
        auto envelope = nlohmann::json::parse(reply.body, nullptr, false);
        // Prefers the code inside the reply's envelope and falls back to the HTTP status when the
        // body is not a JSON object. An object without a code gives 0, which matches none of the
        // expected results.
        return envelope.is_object() ? envelope.value("code", 0) : reply.statusCode;
    }

};

TEST_F(PlayerDataStandinTest, ANewAccountCarriesEmptyCollectionsTheDefaultLocationAndItsCreationDate) {
    SignIn("player-data-new-" + std::to_string(::getpid()));
    auto info = CombinedInfo();
    ASSERT_TRUE(info.has_value());
    const auto& payload = info->InfoResultPayload;
    EXPECT_EQ(info->PlayerId, Marvane::BackendSession::PlayerId());
    EXPECT_TRUE(payload.UserInventory.empty());
    EXPECT_TRUE(payload.UserVirtualCurrency.empty());
    // Present and empty are separate claims: the optional must be filled because the section was
    // asked for, and the map in it must have no entries.
    ASSERT_TRUE(payload.UserData.has_value());
    EXPECT_TRUE(payload.UserData->empty());
    ASSERT_TRUE(payload.UserReadOnlyData.has_value());
    // Zero is the starting point for the version counts in the tests below.
    EXPECT_EQ(payload.UserReadOnlyDataVersion, 0u);
    ASSERT_TRUE(payload.PlayerProfile.has_value());
    EXPECT_TRUE(payload.PlayerProfile->Created.has_value());
    ASSERT_TRUE(payload.PlayerProfile->Locations.has_value());
    // Fatal on purpose, since front() on an empty list is undefined.
    ASSERT_EQ(payload.PlayerProfile->Locations->size(), 1u);
    EXPECT_EQ(payload.PlayerProfile->Locations->front().ContinentCode, "NA");
    EXPECT_EQ(payload.PlayerProfile->Locations->front().CountryCode, "CA");
    ASSERT_TRUE(payload.PlayerProfile->ValuesToDate.has_value());
    EXPECT_TRUE(payload.PlayerProfile->ValuesToDate->empty());
    ASSERT_TRUE(payload.PlayerStatistics.has_value());
    EXPECT_TRUE(payload.PlayerStatistics->empty());
}

// Walks the conditions for a server write one by one, changing a single thing each time, then
// reads the result back as the client. Refused writes must leave both the record and its version
// alone.
TEST_F(PlayerDataStandinTest, TheReadOnlyVersionMovesOnWithEveryWriteAndOnlyTheServerMayWrite) {
    SignIn("player-data-version-" + std::to_string(::getpid()));
    std::string player = Marvane::BackendSession::PlayerId();
    // Only for a player checked in to a match the agent allocated.
    AgentAllocation allocation = AllocateByHand(*standin, "data-match");
    ASSERT_TRUE(allocation.Allocated()) << allocation.error;
    // The match is allocated and the credential is given, so the missing check-in is the one thing
    // left to refuse this write.
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":10})", true), 403) << "not checked in";
    ASSERT_EQ(CheckInPlayer(*standin, "data-match", Marvane::BackendSession::SessionTicket()), "");
    // This check-in succeeds although no such match was allocated. The 403 two lines on shows that
    // being checked in is not enough without an allocation.
    ASSERT_EQ(CheckInPlayer(*standin, "never-allocated", Marvane::BackendSession::SessionTicket()), "");
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":10})", true, ""), 400) << "no session named";
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":10})", true, "never-allocated"), 403);
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":10})", false), 401);
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":10})", true), 200);
    // A second key in the same match is accepted, so the once-per-match rule counts each record by
    // itself.
    EXPECT_EQ(ServerReadOnlyWrite(player, "battlePass", R"({"Count":2})", true), 200);
    // A record is written once per match; the next match moves it on.
    AgentAllocation next = AllocateByHand(*standin, "data-match-2");
    ASSERT_TRUE(next.Allocated()) << next.error;
    ASSERT_EQ(CheckInPlayer(*standin, "data-match-2", Marvane::BackendSession::SessionTicket()), "");
    // Needs its own allocation and check-in: those made for the first match do not carry over to
    // the session named here.
    EXPECT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":25})", true, "data-match-2"), 200);

    std::optional<GameBackend::GetUserDataResult> read;
    GameBackendClient::GetUserReadOnlyData(
        {}, [&](const auto& result) { read = result; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies();
    ASSERT_TRUE(read.has_value());
    // Three writes were accepted, XP 10, the battle pass and XP 25, so the version went 0, 1, 2,
    // 3. The four refused ones did not move it.
    EXPECT_EQ(read->DataVersion, 3u);
    ASSERT_EQ(read->Data.count("playerProgress"), 1u);
    // The later match replaced the whole text of the record; 25 stands alone and is not added to
    // the earlier 10.
    EXPECT_EQ(read->Data.at("playerProgress").Value, R"({"XP":25})");
}

TEST_F(PlayerDataStandinTest, StatisticsAndTheBoardAroundThePlayer) {
    SignIn("player-data-stats-" + std::to_string(::getpid()));
    GameBackend::UpdatePlayerStatisticsRequest update;
    // Two statistics in one update: the first is read back through the board, and both are counted
    // in the combined info at the end.
    update.Statistics = {{"WasAtFirstPlace", 40}, {"Podium", 2}};
    bool updated = false;
    GameBackendClient::UpdatePlayerStatistics(
        update, [&](const auto&) { updated = true; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies();
    ASSERT_TRUE(updated);

    std::optional<GameBackend::GetLeaderboardAroundPlayerResult> board;
    GameBackendClient::GetLeaderboardAroundPlayer(
        {"WasAtFirstPlace", 1}, [&](const auto& result) { board = result; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    std::optional<GameBackend::GetPlayerStatisticVersionsResult> versions;
    GameBackendClient::GetPlayerStatisticVersions(
        {"WasAtFirstPlace"}, [&](const auto& result) { versions = result; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    // One wait covers both requests above, which do not depend on each other's reply.
    WaitForReplies();
    ASSERT_TRUE(board.has_value());
    // The size is asserted before the first row is read. The database belongs to this fixture, and
    // this player is the one who has a value.
    ASSERT_EQ(board->Leaderboard.size(), 1u);
    EXPECT_EQ(board->Leaderboard[0].PlayerId, Marvane::BackendSession::PlayerId());
    EXPECT_EQ(board->Leaderboard[0].StatValue, 40);
    ASSERT_TRUE(versions.has_value());
    ASSERT_EQ(versions->StatisticVersions.size(), 1u);
    // Ties two separate calls together: the board must be for the same statistic version that the
    // version list names.
    EXPECT_EQ(versions->StatisticVersions[0].Version, board->Version);

    auto info = CombinedInfo();
    ASSERT_TRUE(info && info->InfoResultPayload.PlayerStatistics);
    EXPECT_EQ(info->InfoResultPayload.PlayerStatistics->size(), 2u);
}

TEST_F(PlayerDataStandinTest, NothingWrittenIsLostAcrossARestartOnTheSamePortAndFile) {
    std::string customId = "player-data-restart-" + std::to_string(::getpid());
    SignIn(customId);
    std::string player = Marvane::BackendSession::PlayerId();

    GameBackend::UpdateUserDataRequest several;
    several.Data = {{"terms", R"({"isAccepted":true})"},
                    {"analytics_settings", R"({"isActiveTelemetry":true,"isActivePlayerEvents":false})"}};
    // Two keys in one request count as one write, so the version goes from 0 to 1 and not to 2.
    EXPECT_EQ(Write(several), std::optional<std::uint32_t>(1u));
    std::optional<std::uint32_t> one;
    // The overload for a single key moves the same version on, from 1 to 2, and adds to the keys
    // stored before.
    GameBackendClient::UpdateUserData(
        "kart_3", R"({"id":3,"selected":true})", [&](const auto& result) { one = result.DataVersion; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies();
    EXPECT_EQ(one, std::optional<std::uint32_t>(2u));
    AgentAllocation allocation = AllocateByHand(*standin, "data-match");
    ASSERT_TRUE(allocation.Allocated()) << allocation.error;
    ASSERT_EQ(CheckInPlayer(*standin, "data-match", Marvane::BackendSession::SessionTicket()), "");
    ASSERT_EQ(ServerReadOnlyWrite(player, "playerProgress", R"({"XP":120})", true), 200);
    // Taken after the last write and before the restart; it is the reference for the comparisons
    // below.
    auto before = CombinedInfo();
    ASSERT_TRUE(before.has_value());

    int port = standin->Port();
    ASSERT_NO_FATAL_FAILURE(StartStandin({"--default-continent", "NA", "--default-country", "CA"}));
    // The client's session and settings were made for this port, so a different one would make the
    // rest of the test meaningless.
    ASSERT_EQ(standin->Port(), port);
    // The session survives too: the same entity token is still honoured.
    auto after = CombinedInfo();
    ASSERT_TRUE(after.has_value());
    const auto& a = after->InfoResultPayload;
    const auto& b = before->InfoResultPayload;
    EXPECT_EQ(after->PlayerId, player);
    ASSERT_TRUE(a.UserData && b.UserData);
    // Two keys from the first request and kart_3 from the second make three. The loop below looks
    // up each old key with at(), which throws if one is lost.
    ASSERT_EQ(a.UserData->size(), 3u);
    for (const auto& [key, record] : *b.UserData) EXPECT_EQ(a.UserData->at(key).Value, record.Value) << key;
    EXPECT_EQ(a.UserDataVersion, 2u);
    ASSERT_TRUE(a.UserReadOnlyData);
    EXPECT_EQ(a.UserReadOnlyData->at("playerProgress").Value, R"({"XP":120})");
    EXPECT_EQ(a.UserReadOnlyDataVersion, b.UserReadOnlyDataVersion);
    EXPECT_EQ(a.PlayerProfile->Locations->front().ContinentCode, "NA");
    // An equal creation date shows that the account was read back from the file and not made anew.
    EXPECT_EQ(a.PlayerProfile->Created, b.PlayerProfile->Created);

    // Signing in again by the same custom id finds the same account.
    SignIn(customId);
    EXPECT_EQ(Marvane::BackendSession::PlayerId(), player);
}

// Sends malformed bodies as raw POSTs, because the typed client request cannot express them, then
// checks that the account is still untouched.
TEST_F(PlayerDataStandinTest, WritesOfTheWrongShapeAreRefusedAndStoreNothing) {
    SignIn("player-data-shape-" + std::to_string(::getpid()));
    std::vector<std::pair<std::string, std::string>> headers = {
        {"X-EntityToken", Marvane::BackendSession::EntityToken()}};
    struct Case {
        const char* body;
        int status;
    };
    // There are two kinds of refusal. A value that is not text, or Data that is not an object,
    // fails with HTTP status 400. An empty key or no Data at all comes back as HTTP 200 with code
    // 400 in the envelope, hence the second check below.
    for (const Case& c : {Case{R"({"Data":{"terms":{"isAccepted":true}}})", 400}, Case{R"({"Data":[1]})", 400},
                          Case{R"({"Data":{"":"{}"}})", 200}, Case{R"({})", 200}}) {
        auto reply = standin->Post("Client/UpdateUserData", c.body, headers);
        EXPECT_EQ(reply.statusCode, c.status) << c.body;
        if (reply.statusCode == 200) {
            auto envelope = nlohmann::json::parse(reply.body, nullptr, false);
            EXPECT_EQ(envelope.value("code", 0), 400) << c.body;
        }
    }
    // The body is well formed this time, so the 401 can come only from the absent token.
    auto noToken = standin->Post("Client/UpdateUserData", R"({"Data":{"terms":"{}"}})");
    EXPECT_EQ(nlohmann::json::parse(noToken.body, nullptr, false).value("code", 0), 401);
    auto info = CombinedInfo();
    ASSERT_TRUE(info && info->InfoResultPayload.UserData);
    EXPECT_TRUE(info->InfoResultPayload.UserData->empty());
    // Version 0 rules out a write that was counted but left no entry behind.
    EXPECT_EQ(info->InfoResultPayload.UserDataVersion, 0u);
}

}  // namespace
}  // namespace MarvaneTest
