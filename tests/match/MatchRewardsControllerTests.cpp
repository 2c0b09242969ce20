/*
 * Checks what a match pays out by giving the controller three callbacks that write to vectors
 * instead of a backend, then reading those vectors. A reward run takes player entries and the
 * running events and sends one report for the eligible players, along with leaderboard writes and
 * place counters. The receivedRewards flag on the player data carries state from one run to the
 * next, so the order of calls inside a test matters. Coin rounding, place counters, settings
 * overrides, the client's prediction and the reward rows are tested directly, through return
 * values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "matchui/RaceDialogStates.h"
#include "progression/LeaderboardCommands.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using ::Model::StaticDatas::Leaderboards::LeaderboardTypeId;
using Enumerators::CalendarEventType;

namespace {

// One call of the report callback. The two vectors run in parallel: tickets[i] belongs to the user
// that was sent with records[i].
struct SentReport {
    std::vector<DTO::PlayerMatchEndData> records;
    std::vector<std::string> tickets;
};

// Filled by position in the leaderboard callback, so the order of the fields must stay backend id,
// board, points, continent.
struct LeaderboardWrite {
    std::string backendId;
    LeaderboardTypeId board;
    int points;
    int continent;
};

class MatchRewardsControllerTest : public MarvaneTest::EngineFixture {
protected:
    // The lambdas fill Backend by position: match report, leaderboard write, place counter. They
    // capture this, and the vectors they append to are declared before the controller, so those
    // exist before it is built and are destroyed after it.
    MatchRewardsControllerTest()
        : controller(nullptr, MatchRewardsController::Backend{
                                  [this](const MatchRewardsController::Records& records) {
                                      SentReport report;
                                      for (const auto& [user, record] : records) {
                                          report.records.push_back(record);
                                          // A user without an authentication context adds an empty
                                          // string instead of nothing, which keeps tickets and
                                          // records the same length.
                                          report.tickets.push_back(user->AuthenticationContext
                                                                       ? user->AuthenticationContext->SessionTicket
                                                                       : std::string());
                                      }
                                      reports.push_back(report);
                                  },
                                  [this](::Model::User& user, LeaderboardTypeId board, int points, int continent) {
                                      writes.push_back({user.backendPlayerId, board, points, continent});
                                  },
                                  [this](::Model::User& user, const std::string& statistic) {
                                      counters.push_back(user.backendPlayerId + ":" + statistic);
                                  }}) {}

    // The default ticket makes the player count as verified; passing an empty one makes the
    // controller leave the player out. The controller is handed raw pointers, so kept holds a
    // second owner until the fixture goes away.
    std::shared_ptr<MatchPlayerData> Player(const std::string& id, int victoryPoints, const std::string& ticket = "T") {
        auto data = std::make_shared<MatchPlayerData>();
        data->Name = "name-" + id;
        data->BackendId = id;
        data->BackendClientSessionTicket = ticket;
        data->PlayerStatistics.victoryPoints = victoryPoints;
        kept.push_back(data);
        return data;
    }

    static std::shared_ptr<DTO::CalendarEvent> TripleCoins(float multiplier) {
        auto event = std::make_shared<DTO::TripleCoinsEvent>();
        event->multiplier = multiplier;
        return event;
    }

    std::vector<SentReport> reports;
    std::vector<LeaderboardWrite> writes;
    std::vector<std::string> counters;
    std::vector<std::shared_ptr<MatchPlayerData>> kept;
    MatchRewardsController controller;
};

}  // namespace

TEST_F(MatchRewardsControllerTest, TheRecordCarriesThePlayersFiguresAndTheRunningEventsPoints) {
    auto player = Player("B1", 40, "ticket-1");
    player->ContinentCode = 3;
    player->PlayerStatistics.christmasGiftsCollected = 4;
    // A value-initialised key is enough here: the test only needs a non-empty map to see that the
    // progress reaches the record unchanged.
    player->QuestsProgress[Enumerators::QuestObjective{}] = 2;
    // Five kinds of event at once, to show which ones add calendar points and that the coin
    // multiplier is found among other events.
    MatchRewardsController::EventList events{std::make_shared<DTO::BattlePassEvent>(), TripleCoins(3),
                                             std::make_shared<DTO::ChristmasEvent>(),
                                             std::make_shared<DTO::EasterEvent>(),
                                             std::make_shared<DTO::ThanksgivingEvent>()};

    // The second member of an entry marks a bot, which gets no reward; false makes this a human
    // player.
    controller.RewardPlayers({{player.get(), false}}, events);

    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].records.size(), 1u);
    const auto& record = reports[0].records[0];
    EXPECT_EQ(record.BackendPlayerId, "B1");
    EXPECT_EQ(record.GrantTrophies, 40);
    EXPECT_EQ(record.GrantXP, player->PlayerStatistics.xp) << "the granted XP is also the player's shown XP";
    EXPECT_EQ(record.GrantXP, GameplayManager::XPFromTrophiesClamped(40, 0));
    // The default reward of 10 times the multiplier 3.
    EXPECT_EQ(record.GrantSC, 30) << "the triple-coins multiplier applies on the match server";
    EXPECT_EQ(record.QuestStatistics, player->QuestsProgress);
    EXPECT_EQ(record.AchievementStatistics, player->AchievementsProgress);
    // Battle pass and Easter points are the fixed settings rewards, 3 and 1, while the Christmas
    // figure is the 4 gifts the player collected. The triple-coins and Thanksgiving events add no
    // entry, so the whole map is compared.
    const std::map<CalendarEventType, int> calendar{
        {CalendarEventType::BattlePass, 3}, {CalendarEventType::Christmas, 4}, {CalendarEventType::Easter, 1}};
    EXPECT_EQ(record.CalendarEventStatistics, calendar);
    EXPECT_EQ(reports[0].tickets[0], "ticket-1") << "the record's user acts for that player";
    // This flag is what keeps a later run from paying the player again.
    EXPECT_TRUE(player->PlayerStatistics.receivedRewards);

    ASSERT_EQ(writes.size(), 3u);
    const LeaderboardTypeId order[] = {LeaderboardTypeId::TotalPointsGlobal, LeaderboardTypeId::TotalPointsGlobalNew,
                                       LeaderboardTypeId::TotalPointsByContinent};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(writes[i].board, order[i]);
        EXPECT_EQ(writes[i].points, 40);
        EXPECT_EQ(writes[i].backendId, "B1");
        EXPECT_EQ(writes[i].continent, 3);
    }
}

// Halves go to the even neighbour: 5 x 2.5 = 12.5 gives 12, 7 x 0.5 = 3.5 gives 4 and 3 x 0.5 =
// 1.5 gives 2. A multiplier of 0 or below is ignored, so 10 stays 10, and several multiply
// together: 10 x 2 x 1.5 = 30.
TEST_F(MatchRewardsControllerTest, CoinsFollowEachTripleCoinsMultiplierRoundedHalfToEven) {
    struct Case {
        int reward;
        std::vector<float> multipliers;
        int coins;
    } cases[] = {
        {10, {}, 10},       {10, {3}, 30},   {10, {2.5f}, 25}, {5, {2.5f}, 12},     {7, {0.5f}, 4},
        {3, {0.5f}, 2},     {10, {0}, 10},   {10, {-2}, 10},   {10, {2, 1.5f}, 30}, {0, {3}, 0},
    };
    for (const auto& c : cases) {
        MatchRewardsController::EventList events;
        for (float m : c.multipliers) events.push_back(TripleCoins(m));
        // An event without a multiplier ends each list, so the case with no multipliers also
        // proves that this event leaves the reward alone.
        events.push_back(std::make_shared<DTO::BattlePassEvent>());
        EXPECT_EQ(MatchRewardsController::CoinsFor(c.reward, events), c.coins) << c.reward;
    }
}

// Rank 0 and rank 4 are the neighbours just outside the counted range, and 20 is the rank given to
// a player missing from the ranking. Defeat wins over rank: a defeated player at rank 1 gets no
// counter.
TEST_F(MatchRewardsControllerTest, PlaceCountersOnlyForTheFirstThreeRanksOfAPlayerNotDefeated) {
    struct Case {
        int rank;
        bool defeated;
        const char* counter;
    } cases[] = {{1, false, "WasAtFirstPlace"}, {2, false, "WasAtSecondPlace"}, {3, false, "WasAtThirdPlace"},
                 {4, false, nullptr},           {0, false, nullptr},            {20, false, nullptr},
                 {1, true, nullptr},            {3, true, nullptr}};
    for (const auto& c : cases) {
        auto counter = MatchRewardsController::PlaceCounterFor(c.rank, c.defeated);
        EXPECT_EQ(counter.value_or("none"), c.counter != nullptr ? c.counter : "none") << c.rank << " " << c.defeated;
    }
}

TEST_F(MatchRewardsControllerTest, OneReportCarriesEveryEligiblePlayerAndSkipsTheOthers) {
    auto first = Player("A", 12);
    // Zero points still earn a record; only the leaderboard writes are dropped.
    auto zero = Player("Z", 0);
    auto bot = Player("BOT", 30);
    auto left = Player("L", 30);
    left->PlayerStatistics.hasLeft = true;
    auto rewarded = Player("R", 30);
    rewarded->PlayerStatistics.receivedRewards = true;
    auto unverified = Player("U", 30, "");
    unverified->PlayerId = 4;

    controller.RewardPlayers({{first.get(), false},
                              {bot.get(), true},
                              {left.get(), false},
                              {rewarded.get(), false},
                              {unverified.get(), false, 6},
                              {zero.get(), false}},
                             {});
    EXPECT_TRUE(logs->Contains("RewardAllUsers: no record for unverified player 4 (connection 6)"));

    ASSERT_EQ(reports.size(), 1u) << "one EndMatch for all";
    ASSERT_EQ(reports[0].records.size(), 2u);
    EXPECT_EQ(reports[0].records[0].BackendPlayerId, "A");
    EXPECT_EQ(reports[0].records[1].BackendPlayerId, "Z");
    EXPECT_EQ(reports[0].records[1].GrantTrophies, 0);
    EXPECT_EQ(reports[0].records[0].GrantSC, 10);
    // A skipped player must not be marked as paid, or a later run would leave out someone who
    // received nothing.
    EXPECT_FALSE(unverified->PlayerStatistics.receivedRewards);
    EXPECT_FALSE(bot->PlayerStatistics.receivedRewards);
    ASSERT_EQ(writes.size(), 3u) << "no leaderboard write for 0 points";
    for (const auto& write : writes) EXPECT_EQ(write.backendId, "A");
    EXPECT_TRUE(counters.empty()) << "a player missing from the ranking is reported as rank 20";

    // A was marked by the first run and U still has no ticket, so the list is empty and the report
    // callback must not run at all.
    controller.RewardPlayers({{first.get(), false}, {unverified.get(), false}}, {});
    EXPECT_EQ(reports.size(), 1u) << "nobody left to report: no call";
}

TEST_F(MatchRewardsControllerTest, ADefeatedPlayerIsReportedAloneAndNotAgainAtTheEnd) {
    auto defeated = Player("D", 8);
    defeated->PlayerStatistics.isDefeated = true;
    auto other = Player("O", 20);
    auto unverified = Player("U", 5, "");

    controller.RewardOne({defeated.get(), false}, {});
    controller.RewardOne({unverified.get(), false}, {});
    // The first call marked D, so this repeat adds nothing; U has no ticket and is passed over.
    // One report is left from three calls.
    controller.RewardOne({defeated.get(), false}, {});
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].records.size(), 1u);
    EXPECT_EQ(reports[0].records[0].BackendPlayerId, "D");

    // The final run shares the same flag, so it sends O alone even though D is listed again.
    controller.RewardPlayers({{defeated.get(), false}, {other.get(), false}}, {});
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_EQ(reports[1].records.size(), 1u);
    EXPECT_EQ(reports[1].records[0].BackendPlayerId, "O");
    EXPECT_TRUE(counters.empty());
}

TEST_F(MatchRewardsControllerTest, TitleDataOverridesTheSettingsItNamesAndTheRestKeepTheirDefaults) {
    MatchRewardsControllerSettings settings;
    EXPECT_EQ(settings.SoftCurrencyReward, 10);
    EXPECT_EQ(settings.SoftCurrencyMaxRewardPerDay, 200);
    EXPECT_EQ(settings.BattleStarsReward, 3);
    EXPECT_EQ(settings.EasterEggsReward, 1);
    const nlohmann::json titleData = {{"MatchRewardsControllerSettings",
                                       {{"SoftCurrencyReward", 15}, {"BattleStarsReward", 5}, {"EasterEggsReward", 2},
                                        {"SoftCurrencyMaxRewardPerDay", 300}}}};
    JsonOverrides::OverrideObjectByPath(settings, &titleData, "MatchRewardsControllerSettings");
    EXPECT_EQ(settings.SoftCurrencyReward, 15);
    EXPECT_EQ(settings.SoftCurrencyMaxRewardPerDay, 300);
    EXPECT_EQ(settings.BattleStarsReward, 5);
    EXPECT_EQ(settings.EasterEggsReward, 2);
    EXPECT_EQ(settings.XPReward, 5);
}

// The cap is a yes-or-no test on the coins earned before this match: at 199 of 200 the full 10 are
// still given, not trimmed to 1, and from 200 on none are.
TEST_F(MatchRewardsControllerTest, TheClientPredictsTheCoinsOnlyBelowTheDailyCapAndTheXpUnderTheLastBorder) {
    struct Case {
        int victoryPoints;
        int previousXp;
        int coinsToday;
        int coins;
    } cases[] = {{5000, 0, 0, 10}, {5000, 0, 199, 10}, {5000, 0, 200, 0}, {5000, 0, 260, 0}, {0, 0, 0, 10}};
    for (const auto& c : cases) {
        auto prediction = controller.Predict(c.victoryPoints, c.previousXp, 100000, c.coinsToday);
        EXPECT_EQ(prediction.coins, c.coins) << c.coinsToday;
        EXPECT_EQ(prediction.trophies, c.victoryPoints);
        EXPECT_EQ(prediction.xp, GameplayManager::XPFromTrophiesClamped(c.victoryPoints, c.previousXp, 100000));
    }
    // The prediction never carries the triple-coins multiplier, and stops at the last level's border.
    EXPECT_EQ(controller.Predict(5000, 0, 100000, 0).xp, 100);
    // Only 10 XP fit between 990 and the border 1000, so 100 is cut to 10; standing on the border
    // gives 0.
    EXPECT_EQ(controller.Predict(5000, 990, 1000, 0).xp, 10);
    EXPECT_EQ(controller.Predict(5000, 1000, 1000, 0).xp, 0);
    controller.Settings().SoftCurrencyMaxRewardPerDay = 300;
    EXPECT_EQ(controller.Predict(40, 0, 1000, 250).coins, 10);
}

TEST_F(MatchRewardsControllerTest, TheRewardRowsFollowTheResultsAndTheRunningEvents) {
    using Type = Enumerators::StoreItemContentType;
    auto mine = Player("M", 25);
    mine->PlayerStatistics.xp = 70;
    LeaderboardsItemModel row;
    row.playerData = mine.get();
    Dialogs::RaceResultsDialogState state(row, {row}, true, true);
    auto types = [](const std::vector<RewardItemContent>& rows) {
        std::vector<std::pair<Type, int>> out;
        for (const auto& r : rows) out.emplace_back(r.type, r.quantity);
        return out;
    };
    // The multiplier 2 is there to be ignored: the coin row below still shows 10.
    const MatchRewardsController::EventList passAndEaster{TripleCoins(2), std::make_shared<DTO::BattlePassEvent>(),
                                                          std::make_shared<DTO::EasterEvent>()};

    using Rows = std::vector<std::pair<Type, int>>;
    EXPECT_EQ(types(controller.MatchRewardRows(state, passAndEaster, {})),
              (Rows{{Type::XP, 70}, {Type::Coins, 10}, {Type::BattleStars, 3}, {Type::EasterEventPoints, 1},
                    {Type::Trophy, 25}}));
    // At the daily cap no coin row; passes at their last level give no row.
    EXPECT_EQ(types(controller.MatchRewardRows(state, passAndEaster, {200, true, true})),
              (Rows{{Type::XP, 70}, {Type::Trophy, 25}}));
    // Easter counts only as the first season event after the pass.
    const MatchRewardsController::EventList christmasFirst{std::make_shared<DTO::ChristmasEvent>(),
                                                           std::make_shared<DTO::EasterEvent>()};
    // The state reaches the player through the pointer in its row, so this change shows in the
    // next call: with 0 points the trophy row is gone. No battle pass runs either, hence no stars
    // row.
    mine->PlayerStatistics.victoryPoints = 0;
    EXPECT_EQ(types(controller.MatchRewardRows(state, christmasFirst, {})), (Rows{{Type::XP, 70}, {Type::Coins, 10}}));
}

TEST_F(MatchRewardsControllerTest, APlaceCounterIsWrittenBackOneAboveWhatWasRead) {
    using ::Model::Commands::UserCommands::LeaderboardCommands::RaisePlaceCounter;
    GameBackend::GetPlayerStatisticsResult read;
    EXPECT_EQ(RaisePlaceCounter::Raised(read, "WasAtSecondPlace"), 1) << "a missing counter counts as 0";
    read.Statistics = {{"WasAtFirstPlace", 7, 0}, {"WasAtSecondPlace", 3, 0}};
    EXPECT_EQ(RaisePlaceCounter::Raised(read, "WasAtSecondPlace"), 4);
    EXPECT_EQ(RaisePlaceCounter::Raised(read, "WasAtThirdPlace"), 1);
    // Adding 1 to INT32_MAX would overflow a signed int, which is undefined behaviour, so the
    // counter stays at the maximum.
    read.Statistics = {{"WasAtFirstPlace", INT32_MAX, 0}};
    EXPECT_EQ(RaisePlaceCounter::Raised(read, "WasAtFirstPlace"), INT32_MAX);
}
