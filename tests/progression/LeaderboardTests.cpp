/*
 * Runs the leaderboard commands against a recorded HTTP layer and checks the board lookup and the
 * season arithmetic directly. A command's Execute puts its requests into http->sent; a test reads
 * them by index, answers with ReplyEnvelope and runs a Frame before it looks at what the callbacks
 * collected. The indices follow the order of execution across a whole test, so an added request
 * shifts those after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "backend/model/User.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "progression/GlobalLeaderboardState.h"
#include "progression/LeaderboardCommands.h"

namespace MarvaneTest {
namespace {

using namespace Model::Commands::UserCommands::LeaderboardCommands;
using Model::StaticDatas::LeaderboardContainerStaticData;
using Model::StaticDatas::Leaderboards::LeaderboardResetFrequencyTypeId;
using nlohmann::json;

class LeaderboardTest : public BackendTestFixture {
protected:
    // The address set here and the prefix in Path must stay the same text, because Path relies on
    // its length.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
    }
    json Body(std::size_t index) const { return json::parse(http->sent[index].request.body); }
    std::string Path(std::size_t index) const {
        const std::string& url = http->sent[index].request.url;
        // The prefix is cut off by length and not compared; a url shorter than it makes substr
        // throw std::out_of_range.
        return url.substr(std::string("https://backend.example/").size());
    }
    // Positions count from 0, and the reward rank test gets the position back unshifted: an entry
    // at position 1 gives rank 1.
    static json Entry(const std::string& player, int position, int value) {
        return {{"PlayerId", player}, {"Position", position}, {"StatValue", value}};
    }
};

TEST_F(LeaderboardTest, NineMonthlyBoardsAndAPlayerWithoutAContinentIsOnAfrica) {
    LeaderboardContainerStaticData boards;
    // An assertion that stops the test, since the lines below index up to Items()[8].
    ASSERT_EQ(boards.Items().size(), 9u);
    EXPECT_EQ(boards.Items()[0].Name(), "TotalPoints");
    EXPECT_EQ(boards.Items()[1].Name(), "TotalPoints_PROD");
    EXPECT_EQ(boards.Items()[2].Name(), "TotalPointsByContinent_PROD_AF");
    EXPECT_EQ(boards.Items()[8].Name(), "TotalPointsByContinent_PROD_SA");
    for (const auto& board : boards.Items()) EXPECT_EQ(board.ResetFrequencyTypeId(), LeaderboardResetFrequencyTypeId::Monthly);
    Model::User user;
    const auto* continent = boards.Get(user, LeaderboardTypeId::TotalPointsByContinent);
    ASSERT_NE(continent, nullptr);
    EXPECT_EQ(continent->Name(), "TotalPointsByContinent_PROD_AF");
    // The cast makes a type for which there is no board: the lookup answers null and logs the
    // number instead of throwing.
    EXPECT_EQ(boards.Get(user, static_cast<LeaderboardTypeId>(7)), nullptr);
    EXPECT_TRUE(logs->Contains("LeaderboardStaticData is null, leaderboardType: 7"));
}

// The match server names the player and the match; no ticket or token of the player travels.
TEST_F(LeaderboardTest, PointsGoThroughTheServerInterfaceForThePlayerOfTheMatch) {
    Model::User user;
    // The session is signed in as P1, so P7 in the body shows that the id comes from the user
    // passed in and not from the session.
    user.backendPlayerId = "P7";
    user.AuthenticationContext = Model::SessionContext{"P7", "secret-ticket", "secret-token"};
    // The order here must match names below, since index i ties a type to its request and its
    // board name.
    const LeaderboardTypeId types[] = {LeaderboardTypeId::TotalPointsGlobal, LeaderboardTypeId::TotalPointsGlobalNew,
                                       LeaderboardTypeId::TotalPointsByContinent};
    for (auto type : types) UpdateLeaderboardPoints(user, type, 12, "match-1").Execute();
    ASSERT_EQ(http->sent.size(), 3u);
    const char* names[] = {"TotalPoints", "TotalPoints_PROD", "TotalPointsByContinent_PROD_AF"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Path(i), "Server/UpdatePlayerStatistics");
        // The extra braces around the statistic make Statistics an array with one object; one pair
        // fewer would make it the object itself.
        EXPECT_EQ(Body(i), (json{{"PlayerId", "P7"}, {"Statistics", {{{"StatisticName", names[i]}, {"Value", 12}}}}}));
        EXPECT_EQ(http->sent[i].Header("X-MatchSessionId"), "match-1");
        EXPECT_EQ(http->sent[i].Header("X-ServerCredential"), "server-secret");
        EXPECT_EQ(http->sent[i].Header("X-EntityToken"), "");
        // Ticket, token and server credential all contain the word secret, so this one search
        // shows that none of them is in the body.
        EXPECT_EQ(http->sent[i].request.body.find("secret"), std::string::npos);
    }
}

TEST_F(LeaderboardTest, TheRewardRankReadsThePreviousSeasonAndIsMinusOneWithoutOne) {
    Marvane::Contexts::GlobalLeaderboard::GlobalLeaderboardState state(LeaderboardTypeId::TotalPointsByContinent, nullptr);
    std::vector<int> ranks;
    auto collect = [&](int rank) { ranks.push_back(rank); };
    GetLeaderboardRewardRankCommand("TotalPointsByContinent_PROD_EU", state, "P1", collect).Execute();
    // The answer is already there without a Frame, because no request had to be waited for.
    EXPECT_EQ(ranks, std::vector<int>{-1});
    EXPECT_TRUE(http->sent.empty()) << "version 0 has no earlier season";

    state.Version = 5;
    GetLeaderboardRewardRankCommand("TotalPointsByContinent_PROD_EU", state, "P1", collect).Execute();
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Path(0), "Client/GetLeaderboard");
    // The season before the current one is asked for: version 5 gives 4.
    EXPECT_EQ(Body(0)["Version"], 4);
    EXPECT_EQ(Body(0)["MaxResultsCount"], 50);
    http->ReplyEnvelope(0, 200, {{"Leaderboard", {Entry("P9", 0, 90), Entry("P1", 1, 50)}}, {"Version", 4}});
    Frame(0.01f);
    GetLeaderboardRewardRankCommand("TotalPointsByContinent_PROD_EU", state, "P1", collect).Execute();
    // A reply without the player gives -1. The explicit json::array matters for a single entry, as
    // braces alone can be taken for a copy of that entry.
    http->ReplyEnvelope(1, 200, {{"Leaderboard", json::array({Entry("P9", 0, 90)})}, {"Version", 4}});
    Frame(0.01f);
    GetLeaderboardRewardRankCommand("TotalPointsByContinent_PROD_EU", state, "P1", collect).Execute();
    // A failed request also ends in -1, so the callback runs in every case and its caller can't
    // tell an error from an unranked player.
    http->ReplyEnvelope(2, 400, {{"HttpCode", 400}, {"Error", 1000}, {"ErrorMessage", "broken"}});
    Frame(0.01f);
    // In order: no earlier season, found at position 1, not in the list, request failed.
    EXPECT_EQ(ranks, (std::vector<int>{-1, 1, -1, -1}));
}

TEST_F(LeaderboardTest, AFailedTopReadReachesItsErrorCallback) {
    LeaderboardContainerStaticData boards;
    int results = 0;
    // The callbacks hold these locals by reference, so the reply has to be delivered before the
    // test returns.
    std::vector<std::string> errors;
    GetLeaderboardPositionsDataCommand(boards.Items()[0], [&](const auto&) { ++results; },
                                       [&](const std::string& message) { errors.push_back(message); })
        .Execute();
    EXPECT_EQ(Body(0)["StartPosition"], 0);
    EXPECT_EQ(Body(0)["MaxResultsCount"], 50);
    http->ReplyEnvelope(0, 503, {{"HttpCode", 503}, {"Error", 1123}, {"ErrorMessage", "Busy"}});
    Frame(0.01f);
    EXPECT_EQ(results, 0);
    // The callback gets the ErrorMessage text of the envelope, not its numeric code.
    EXPECT_EQ(errors, std::vector<std::string>{"Busy"});
}

TEST_F(LeaderboardTest, TheContinentIsTheOneWithTheMostPointsAndNoLocationsAnswersAtOnce) {
    std::vector<std::optional<ContinentCode>> answers;
    auto collect = [&](std::optional<ContinentCode> continent) { answers.push_back(continent); };
    DefineLeaderboardContinentCommand({}, collect).Execute();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());

    DefineLeaderboardContinentCommand({{"EU", "DE"}, {"NA", "US"}, {"AS", "JP"}}, collect).Execute();
    // Exactly three requests, one for each location, also shows that the empty list above sent
    // none.
    ASSERT_EQ(http->sent.size(), 3u);
    EXPECT_EQ(Body(1)["StatisticName"], "TotalPointsByContinent_PROD_NA");
    http->ReplyEnvelope(0, 200, {{"Leaderboard", json::array({Entry("P1", 3, 40)})}, {"Version", 0}});
    http->ReplyEnvelope(1, 200, {{"Leaderboard", json::array({Entry("P1", 0, 90)})}, {"Version", 0}});
    // The failed AS request neither blocks the answer nor wins it: with EU at 40 and NA at 90 the
    // result is NA, given once after the last reply.
    http->ReplyEnvelope(2, 400, {{"HttpCode", 400}, {"Error", 1000}, {"ErrorMessage", "broken"}});
    Frame(0.01f);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], ContinentCode::NA);
}

TEST_F(LeaderboardTest, ASeasonEndsAFrequencyAfterItsStart) {
    using namespace std::chrono;
    auto at = [](int y, unsigned m, unsigned d, int h) {
        return time_point_cast<microseconds>(sys_days(year(y) / m / d) + hours(h));
    };
    // A month after January 31 would be February 31, so the day is cut to the last of the month,
    // the 28th in 2027, and the hour stays 6.
    EXPECT_EQ(GetLeaderboardScheduleDataCommand::SeasonEnd(at(2027, 1, 31, 6), LeaderboardResetFrequencyTypeId::Monthly),
              at(2027, 2, 28, 6));
    // A month is a calendar month and not a fixed number of days: March 1 to April 1 is 31 days.
    EXPECT_EQ(GetLeaderboardScheduleDataCommand::SeasonEnd(at(2027, 3, 1, 0), LeaderboardResetFrequencyTypeId::Monthly),
              at(2027, 4, 1, 0));
    EXPECT_EQ(GetLeaderboardScheduleDataCommand::SeasonEnd(at(2027, 3, 1, 0), LeaderboardResetFrequencyTypeId::Weekly),
              at(2027, 3, 8, 0));
    // A manual reset has no computable end, so the optional comes back empty.
    EXPECT_FALSE(GetLeaderboardScheduleDataCommand::SeasonEnd(at(2027, 3, 1, 0), LeaderboardResetFrequencyTypeId::Manually));
}

}  // namespace
}  // namespace MarvaneTest
