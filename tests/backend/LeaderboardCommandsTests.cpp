/*
 * Checks the commands that store a player's leaderboard continent and that compare a stored
 * version with the current board. Where the version must be looked up, a request goes out first
 * and its reply leads to the next step, so the tests answer it and run a frame before checking.
 * The commands are temporaries that are gone by then, so the work they start must not depend on
 * the command object.
 */
#include <gtest/gtest.h>

#include "BackendTestFixture.h"
#include "progression/LeaderboardCommands.h"

namespace MarvaneTest {
namespace {

using namespace Model::Leaderboards;

class LeaderboardCommandsTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
    }

    // The index is not checked, so callers first assert how many requests were sent.
    nlohmann::json Body(std::size_t index) const { return nlohmann::json::parse(http->sent[index].request.body); }
};

TEST_F(LeaderboardCommandsTest, StoresTheContinentWithTheGivenOrTheLookedUpVersion) {
    SendUserLeaderboardDataToServerCommand(ContinentCode::NA, false, 4).Execute();
    ASSERT_EQ(http->sent.size(), 1u);
    // The record is JSON text inside a string, so member order matters in the comparison. NA is
    // written as 4, and EU further down as 3.
    EXPECT_EQ(Body(0)["Data"]["leaderboard_data"].get<std::string>(), R"({"LeaderboardContinent":4,"Version":4})");

    SendUserLeaderboardDataToServerCommand(ContinentCode::EU, true, 0).Execute();
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_NE(http->sent[1].request.url.find("Client/GetLeaderboardAroundPlayer"), std::string::npos);
    EXPECT_EQ(Body(1)["StatisticName"], "TotalPointsByContinent_PROD_EU");
    http->ReplyEnvelope(1, 200, {{"Leaderboard", nlohmann::json::array()}, {"Version", 7}});
    Frame(0.01f);
    ASSERT_EQ(http->sent.size(), 3u);
    // The 7 from the reply is stored, not the 0 passed in.
    EXPECT_EQ(Body(2)["Data"]["leaderboard_data"].get<std::string>(), R"({"LeaderboardContinent":3,"Version":7})");

    // A failed look-up stores nothing.
    SendUserLeaderboardDataToServerCommand(ContinentCode::AS, true, 0).Execute();
    http->ReplyEnvelope(3, 400, {{"HttpCode", 400}, {"Error", 1000}, {"ErrorMessage", "broken"}});
    Frame(0.01f);
    EXPECT_EQ(http->sent.size(), 4u);
    EXPECT_TRUE(logs->Contains("Error on GetLeaderboardMinePos: broken"));
}

TEST_F(LeaderboardCommandsTest, TheCheckReportsWhetherTheBoardVersionMovedOn) {
    for (int boardVersion : {2, 3}) {
        // Cleared so that index 0 is this round's request.
        http->sent.clear();
        // Stays empty until the callback runs, which tells a missing answer from a false one.
        std::optional<bool> need;
        CheckUserLeaderboardContinentCommand({ContinentCode::OC, 2}, [&](bool n, const auto&) { need = n; }).Execute();
        ASSERT_EQ(http->sent.size(), 1u);
        EXPECT_EQ(Body(0)["StatisticName"], "TotalPointsByContinent_PROD_OC");
        http->ReplyEnvelope(0, 200, {{"Leaderboard", nlohmann::json::array()}, {"Version", boardVersion}});
        Frame(0.01f);
        ASSERT_TRUE(need.has_value());
        EXPECT_EQ(*need, boardVersion != 2);
    }
    // On a failed look-up the caller gets no callback at all, only a log line.
    bool called = false;
    http->sent.clear();
    CheckUserLeaderboardContinentCommand({ContinentCode::OC, 2}, [&](bool, const auto&) { called = true; }).Execute();
    http->ReplyEnvelope(0, 400, {{"HttpCode", 400}, {"Error", 1000}, {"ErrorMessage", "gone"}});
    Frame(0.01f);
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs->Contains("Error on GetLeaderboardMinePositionsDataCommand: gone"));
}

}  // namespace
}  // namespace MarvaneTest
