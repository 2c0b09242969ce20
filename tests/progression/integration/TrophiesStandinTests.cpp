#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/BackendError.h"
#include "backend/model/User.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "progression/GlobalLeaderboardState.h"
#include "progression/LeaderboardCommands.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

namespace Commands = Model::Commands::UserCommands::LeaderboardCommands;
using Commands::LeaderboardTypeId;
using nlohmann::json;

// The two instants lie 5400 seconds apart, an hour and a half, with the month's end between them.
constexpr std::int64_t kLastDayLate = 1801436400;   // 2027-01-31 23:00 UTC
constexpr std::int64_t kFirstDayEarly = 1801441800;  // 2027-02-01 00:30 UTC

// The game's leaderboard commands against a stand-in whose day clock stands on the last day of a
// month, then just past midnight of the first.
class TrophiesStandinTest : public StandinClientFixture {
protected:
    void Start(std::int64_t dayClock) {
        ASSERT_NO_FATAL_FAILURE(StartStandin({"--test-now", std::to_string(dayClock)}));
    }
    // The process id is the same for the whole test, so asking for "gold" after the restart uses
    // the same account name as before. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    TestAccount Account(const std::string& name) {
        TestAccount account = standin->SignInTestAccount(name + "-" + std::to_string(::getpid()));
        EXPECT_TRUE(account.SignedIn()) << account.error;
        return account;
    }
    // Finds the board's definition by name. An unknown name sends no request and also gives an
    // empty list, so an empty result means something only for a name known to exist.
    std::vector<GameBackend::PlayerLeaderboardEntry> Top(const std::string& board) {
        std::vector<GameBackend::PlayerLeaderboardEntry> rows;
        Model::StaticDatas::LeaderboardContainerStaticData boards;
        for (const auto& definition : boards.Items()) {
            if (definition.Name() != board) continue;
            Commands::GetLeaderboardPositionsDataCommand(
                definition, [&](const GameBackend::GetLeaderboardResult& read) { rows = read.Leaderboard; })
                .Execute();
        }
        // The callback fills rows by reference, so the reply has to be in before rows is returned.
        WaitForReplies();
        return rows;
    }
};

TEST_F(TrophiesStandinTest, TheMatchServersPointsRankTheBoardsAndTheSeasonRewardsTheContinentTop) {
    Start(kLastDayLate);
    TestAccount gold = Account("gold"), silver = Account("silver"), bronze = Account("bronze");
    // The same session name has to be allocated, checked in to and passed with the point updates
    // below.
    const std::string session = "trophy-match-" + std::to_string(::getpid());
    ASSERT_TRUE(AllocateByHand(*standin, session).Allocated());
    for (const TestAccount* player : {&gold, &silver, &bronze})
        ASSERT_EQ(CheckInPlayer(*standin, session, player->sessionTicket), "");
    // The client calls that follow are made as gold.
    gold.UseAsSession();

    // A player's own write of a trophy board is refused.
    std::string refused;
    // The success callback is null, so an accepted write would leave refused empty and fail the
    // check.
    GameBackend::UpdatePlayerStatisticsRequest cheat;
    cheat.Statistics.push_back({"TotalPoints", 100000});
    GameBackend::GameBackendClient::UpdatePlayerStatistics(
        cheat, nullptr, [&](const Marvane::BackendError& error) { refused = error.ErrorMessage; });
    WaitForReplies();
    EXPECT_EQ(refused, "StatisticNotWritable");

    // The match server writes each player's gain to the three boards.
    int points = 30;
    for (const TestAccount* player : {&gold, &silver, &bronze}) {
        Model::User user;
        user.backendPlayerId = player->playerId;
        for (auto type : {LeaderboardTypeId::TotalPointsGlobal, LeaderboardTypeId::TotalPointsGlobalNew,
                          LeaderboardTypeId::TotalPointsByContinent})
            Commands::UpdateLeaderboardPoints(user, type, points, session).Execute();
        // Waits for this player's three updates before the next player's begin.
        WaitForReplies();
        points -= 10;
    }
    for (const char* board : {"TotalPoints", "TotalPoints_PROD", "TotalPointsByContinent_PROD_AF"}) {
        auto rows = Top(board);
        ASSERT_EQ(rows.size(), 3u) << board;
        EXPECT_EQ(rows[0].PlayerId, gold.playerId) << board;
        EXPECT_EQ(rows[1].PlayerId, silver.playerId) << board;
        // Bronze's 10 shows that its gain was counted once on this board.
        EXPECT_EQ(rows[2].StatValue, 10) << board;
    }

    // Past midnight of the first: a new season, and the last one's top holds the reward.
    StopStandin();
    Start(kFirstDayEarly);
    gold = Account("gold");
    gold.UseAsSession();
    // This board had three rows before the restart, so its name is known and empty really means no
    // scores in the new season.
    EXPECT_TRUE(Top("TotalPoints").empty());
    Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardState state(LeaderboardTypeId::TotalPointsByContinent, nullptr);
    state.Version = 1;
    // Ranks count from 0, so first place is 0. The optional keeps that apart from a reply that
    // never came.
    std::optional<int> rank;
    Commands::GetLeaderboardRewardRankCommand("TotalPointsByContinent_PROD_AF", state, gold.playerId,
                                              [&](int r) { rank = r; })
        .Execute();
    WaitForReplies();
    EXPECT_EQ(rank, 0);

    // Copied out of the result, because the item is needed after the callback has ended.
    std::optional<GameBackend::ItemInstance> reward;
    GameBackend::GameBackendClient::GetUserInventory({}, [&](const GameBackend::GetUserInventoryResult& result) {
        for (const auto& item : result.Inventory)
            if (item.ItemId == "LeaderboardsTop10") reward = item;
    }, nullptr);
    WaitForReplies();
    ASSERT_TRUE(reward.has_value());
    std::optional<GameBackend::UnlockContainerItemResult> opened;
    // The container is opened by its instance id, the one this player holds, and not by its item
    // id.
    GameBackend::GameBackendClient::UnlockContainerInstance(
        {reward->ItemInstanceId, reward->CatalogVersion},
        [&](const GameBackend::UnlockContainerItemResult& result) { opened = result; }, nullptr);
    WaitForReplies();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->VirtualCurrency["HC"], 100);
    // Asks for the stored balance as well, since the unlock's answer only tells what was granted.
    // Exactly 100 also means that gold held no HC before.
    GameBackend::GetPlayerCombinedInfoRequest wallet;
    wallet.InfoRequestParameters.GetUserVirtualCurrency = true;
    std::optional<std::uint32_t> hardCurrency;
    GameBackend::GameBackendClient::GetPlayerCombinedInfo(wallet, [&](const GameBackend::GetPlayerCombinedInfoResult& info) {
        for (const auto& [code, amount] : info.InfoResultPayload.UserVirtualCurrency)
            if (code == "HC") hardCurrency = amount;
    }, nullptr);
    WaitForReplies();
    EXPECT_EQ(hardCurrency, 100u);
}

}  // namespace
}  // namespace MarvaneTest
