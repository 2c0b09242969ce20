#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "standin/StandinMatchReport.h"
#include "standin/integration/StandinEconomyFixture.h"
#include "support/AgentAllocation.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// 2027-01-31 12:00 UTC: the last day of a month.
constexpr std::int64_t kLastDayNoon = 1801396800;
// This and the next value lie 90 minutes apart on either side of midnight UTC, so a restart from
// one to the other crosses both a day and a month boundary.
constexpr std::int64_t kLastDayLate = 1801436400;   // 2027-01-31 23:00
constexpr std::int64_t kFirstDayEarly = 1801441800;  // 2027-02-01 00:30
constexpr std::int64_t kFirstDayNoon = 1801483200;   // 2027-02-01 12:00
// 60 days after kFirstDayNoon, with two month starts in between, 1 March and 1 April.
constexpr std::int64_t kAprilSecond = 1806667200;    // 2027-04-02 12:00
constexpr const char kEuBoard[] = "TotalPointsByContinent_PROD_EU";

// Body of a match report with one player. The extra pair of braces makes PlayerData an array
// holding one object; without it the value would be the object itself.
json Trophies(const std::string& player, int trophies) {
    return {{"PlayerData", {{{"BackendPlayerId", player}, {"GrantTrophies", trophies}}}}, {"CatalogVersion", "PROD1"}};
}

// Body for GrantItemForTrophies. Price is 0 because the container is earned, not bought.
json Grant(const std::string& itemId) { return {{"ItemId", itemId}, {"CatalogVersion", "PROD1"}, {"Price", 0}}; }

// Builds the Statistics list in the order given. It starts as an explicit array, so empty input
// gives [] and not null.
json Statistics(const std::vector<std::pair<std::string, std::int64_t>>& values) {
    json list = json::array();
    for (const auto& [name, value] : values) list.push_back({{"StatisticName", name}, {"Value", value}});
    return list;
}

// The stand-in's trophy road, trophy boards, seasons and season rewards, its day clock fixed.
class StandinTrophiesTest : public StandinEconomyTest {
protected:
    void StartAt(std::int64_t now) {
        Stop();
        extraArgs = {"--test-now", std::to_string(now)};
        Start();
    }
    // The match server's write of `player`'s statistics for match `session`.
    json ServerWrite(const std::string& session, const std::string& player, const json& statistics,
                     bool withCredential = true) {
        // An empty `session` leaves the header out altogether instead of sending it blank, and
        // `withCredential` does the same for the credential. The refusal tests depend on that.
        std::vector<std::pair<std::string, std::string>> headers;
        if (!session.empty()) headers.emplace_back("X-MatchSessionId", session);
        if (withCredential) headers.emplace_back("X-ServerCredential", Standin().ServerCredential());
        Http::HttpResponse response = Standin().Post("Server/UpdatePlayerStatistics",
                                                     json{{"PlayerId", player}, {"Statistics", statistics}}.dump(),
                                                     headers);
        // A refused write also answers 200 and carries its error in the body, so callers must look
        // at the parsed answer. EXPECT is used because ASSERT would need a function returning
        // void.
        EXPECT_EQ(response.statusCode, 200) << response.body;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // throwing here.
        return json::parse(response.body, nullptr, false);
    }
    // Reads the first 50 places of a board. Without `version` the field is not sent, and the tests
    // expect the running season back.
    json Board(Account& reader, const std::string& name, std::optional<int> version = std::nullopt) {
        json body = {{"StatisticName", name}, {"StartPosition", 0}, {"MaxResultsCount", 50}};
        // Tests whether a version was passed, not its value, so version 0, the first season, is
        // sent and not mistaken for none.
        if (version) body["Version"] = *version;
        return Post("Client/GetLeaderboard", body, reader);
    }
    // Player ids in the order the board lists them, so comparing with a vector checks the ranking
    // too. Pass an answer that succeeded: the board is const, and [] on a const json must not be
    // given a missing key.
    std::vector<std::string> Players(const json& board) {
        std::vector<std::string> ids;
        for (const auto& entry : board["data"]["Leaderboard"]) ids.push_back(entry.value("PlayerId", ""));
        return ids;
    }
    // Today's trophies as the player's record holds them. The default of -1 tells a record without
    // Count from one that stands at 0.
    int Count(Account& player) { return ReadOnly(player)["trophiesRewards"].value("Count", -1); }
};

// Follows one player over two days: 20 trophies reach the first container but not the second,
// refused calls pay nothing, and the next day the same container can be earned again.
TEST_F(StandinTrophiesTest, TheRoadGivesEachContainerOnceADayWithinTodaysTrophies) {
    Account& player = AddAccount("roadster");
    StartAt(kLastDayNoon);
    OpenMatch("road-1", {&player});
    ASSERT_EQ(Refused(EndMatch(Trophies(player.playerId, 20), "road-1")), "");
    ASSERT_EQ(Count(player), 20);

    // Exactly at its threshold (20) the first container is given: the box and its bundle.
    json granted = Call("GrantItemForTrophies", Grant("DailyRewardSmall"), player);
    // Stops the test on a refusal, since the loop below needs the granted Items.
    ASSERT_EQ(Refused(granted), "") << granted.dump();
    bool box = false;
    int parts = 0;
    for (const auto& item : granted["data"]["Items"]) {
        if (item.value("ItemId", "") == "DailyRewardSmall") box = true;
        // UsesIncrementedBy is how many uses this grant added to a stack, so the sum counts the
        // parts given now: 2 * 10 = 20.
        if (item.value("ItemClass", "") == "KartPart") parts += item.value("UsesIncrementedBy", 0);
    }
    EXPECT_TRUE(box);
    EXPECT_EQ(parts, 2 * 10);
    EXPECT_EQ(Wallet(player).value("SC", 0), 150);
    EXPECT_TRUE(ReadOnly(player)["trophiesRewards"]["ClaimedItems"].contains("DailyRewardSmall"));

    // The claim is tested while Count is still 20, so the refusal comes from ClaimedItems and not
    // from a lack of trophies.
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("DailyRewardSmall"), player)), "RewardAlreadyClaimed");
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("DailyRewardMiddle"), player)), "NotEnoughTrophies");
    // Only the road's containers: not a shop box, not anything else of the catalogue.
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("LootboxLarge"), player)), "ItemNotFound");
    // LeaderboardsTop10 is a real item, as the season tests show, yet it is answered exactly like
    // the unknown NoSuchBox below.
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("LeaderboardsTop10"), player)), "ItemNotFound");
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("NoSuchBox"), player)), "ItemNotFound");
    // An ItemId of the wrong JSON type is told apart from an unknown name.
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", json{{"ItemId", 5}}, player)), "InvalidParams");
    // Still the 150 of the single grant: none of the six refusals paid anything.
    EXPECT_EQ(Wallet(player).value("SC", 0), 150);

    // The next day today's record has run out: nothing until a match brings trophies, then the
    // container is given again.
    StartAt(kLastDayNoon + 24 * 60 * 60);
    // The 20 trophies and the claim both belonged to yesterday. The answer is NotEnoughTrophies
    // and not RewardAlreadyClaimed, so the old claim no longer counts either.
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("DailyRewardSmall"), player)), "NotEnoughTrophies");
    OpenMatch("road-2", {&player});
    ASSERT_EQ(Refused(EndMatch(Trophies(player.playerId, 25), "road-2")), "");
    // 25 and not 45: the new day starts from zero instead of adding to yesterday's 20.
    EXPECT_EQ(Count(player), 25);
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("DailyRewardSmall"), player)), "");
    // The second day's grant pays another 150 on top of the first.
    EXPECT_EQ(Wallet(player).value("SC", 0), 300);
}

// The tutorial box needs no trophies and no match, and its claim does not run out with the day as
// the road's claims do.
TEST_F(StandinTrophiesTest, TheTutorialBoxIsGivenOnceOutsideTheRoad) {
    Account& player = AddAccount("newcomer");
    StartAt(kLastDayNoon);
    json granted = Call("GrantItemForTrophies", Grant("LootboxTutorial"), player);
    ASSERT_EQ(Refused(granted), "") << granted.dump();
    EXPECT_EQ(Items(player, "LootboxTutorial").size(), 1u);
    EXPECT_EQ(Wallet(player).value("SC", 0), 200);
    // The grant must not create a trophy record, or the box would be mixed up with the day's road.
    EXPECT_FALSE(ReadOnly(player).contains("trophiesRewards"));
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("LootboxTutorial"), player)), "RewardAlreadyClaimed");
    // Three days later a daily claim would have expired, so this refusal shows that the tutorial
    // claim is kept elsewhere and for longer.
    StartAt(kLastDayNoon + 3 * 24 * 60 * 60);
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("LootboxTutorial"), player)), "RewardAlreadyClaimed");
    EXPECT_EQ(Wallet(player).value("SC", 0), 200);
}

// Walks through who may write a trophy board, how often and by how much. The board values build on
// each other: 12 after the first match, 24 after the second, then 24 less one match's bound.
TEST_F(StandinTrophiesTest, OnlyTheMatchServerWritesTrophiesAndOnlyForAPlayerOfItsMatch) {
    Account& player = AddAccount("racer");
    Account& stranger = AddAccount("stranger");
    StartAt(kLastDayNoon);

    // A client's own write of a trophy board is refused whole; other statistics stay writable.
    for (const char* board : {"TotalPoints", "TotalPoints_PROD", kEuBoard, "TotalPointsByContinent_PROD_XX"}) {
        // The writable counter travels with the board in one call, so the refusal is of a mixed
        // write and not of a lone forbidden name.
        json refused = Post("Client/UpdatePlayerStatistics",
                            {{"Statistics", Statistics({{"WasAtFirstPlace", 1}, {board, 99999}})}}, player);
        EXPECT_EQ(refused["data"].value("Error", 0), 1137) << board;
        EXPECT_EQ(Refused(refused), "StatisticNotWritable") << board;
    }
    EXPECT_EQ(Refused(Post("Client/UpdatePlayerStatistics", {{"Statistics", Statistics({{"WasAtFirstPlace", 1}})}},
                           player)),
              "");
    // A null StatisticNames asks without a filter, so a trophy board that had slipped through
    // would show up here. The one entry is the counter just written.
    json mine = Post("Client/GetPlayerStatistics", {{"StatisticNames", nullptr}}, player);
    ASSERT_EQ(mine["data"]["Statistics"].size(), 1u) << mine.dump();
    EXPECT_EQ(mine["data"]["Statistics"][0].value("StatisticName", ""), "WasAtFirstPlace");

    OpenMatch("stats-1", {&player});
    const json gain = Statistics({{"TotalPoints", 12}, {"TotalPoints_PROD", 12}, {kEuBoard, 12}});
    // A missing credential is reported in ErrorMessage, unlike the refusals below, so it is read
    // directly and not through Refused.
    EXPECT_EQ(ServerWrite("stats-1", player.playerId, gain, false)["data"].value("ErrorMessage", ""), "NotAuthorized");
    EXPECT_EQ(Refused(ServerWrite("", player.playerId, gain)), "MissingMatchSession");
    EXPECT_EQ(Refused(ServerWrite("stats-1", stranger.playerId, gain)), "NotAPlayerOfTheSession");
    // stats-2 was never opened. The answer is the same as for a stranger in an open match.
    EXPECT_EQ(Refused(ServerWrite("stats-2", player.playerId, gain)), "NotAPlayerOfTheSession");
    ASSERT_EQ(Refused(ServerWrite("stats-1", player.playerId, gain)), "");
    // One match raises each board once: the same write again (a retry of one that landed) is left out.
    json again = ServerWrite("stats-1", player.playerId, gain);
    ASSERT_EQ(Refused(again), "");
    // A retry is answered as a success that lists what it left out, so a match server that lost
    // the first answer can repeat the write without harm.
    EXPECT_EQ(again["data"]["AlreadyWritten"], json({"TotalPoints", "TotalPoints_PROD", kEuBoard}));
    EXPECT_EQ(Board(player, "TotalPoints")["data"]["Leaderboard"][0].value("StatValue", 0), 12);
    OpenMatch("stats-3", {&player});
    // A new session may write again, and a board adds the value to its total: 12 + 12 = 24.
    ASSERT_EQ(Refused(ServerWrite("stats-3", player.playerId, gain)), "");
    for (const char* board : {"TotalPoints", "TotalPoints_PROD", kEuBoard}) {
        json read = Board(player, board);
        ASSERT_EQ(read["data"]["Leaderboard"].size(), 1u) << board;
        EXPECT_EQ(read["data"]["Leaderboard"][0].value("StatValue", 0), 24) << board;
    }
    // A write past what one match moves is refused whole: a board by more than one match's
    // trophies either way (it once took -2^31 and 2^40), a counter down or up by more than a match.
    OpenMatch("stats-4", {&player});
    std::ifstream boundsFile(std::filesystem::path(MARVANE_SOURCE_DIR) / "content" / "backend" / "matchbounds.json");
    // The bound comes from the content file instead of being repeated here, so the cases below
    // follow it when it changes. A missing key gives 0, which the next line stops.
    const std::int64_t most = json::parse(boundsFile, nullptr, false).value("MaxGrantTrophies", std::int64_t{0});
    ASSERT_GT(most, 0);
    // Two extreme values and the first value past the bound on either side. The bound itself is
    // allowed, as the write of -most further down shows.
    for (std::int64_t forged : {std::int64_t{INT_MIN}, std::int64_t{1} << 40, most + 1, -most - 1}) {
        json refused = ServerWrite("stats-4", player.playerId, Statistics({{"TotalPoints", 1}, {"TotalPoints_PROD", forged}}));
        EXPECT_EQ(Refused(refused), "StatisticOutOfBounds") << forged;
        // Just the offending board is named, not the TotalPoints of 1 sent beside it.
        EXPECT_EQ(refused["data"]["ErrorDetails"][player.playerId], json({"TotalPoints_PROD"})) << refused.dump();
    }
    // The counter stands at 1 from the player's own write above, so -1 would lower it and 2^40
    // would raise it far beyond one match.
    for (std::int64_t forged : {std::int64_t{-1}, std::int64_t{1} << 40}) {
        EXPECT_EQ(Refused(ServerWrite("stats-4", player.playerId, Statistics({{"WasAtFirstPlace", forged}}))),
                  "StatisticOutOfBounds")
            << forged;
    }
    EXPECT_EQ(Board(player, "TotalPoints")["data"]["Leaderboard"][0].value("StatValue", 0), 24) << "nothing written";
    // Passes in the same session as the refused writes, so a refusal does not use up the match's
    // one write. The total is then exactly 24 - most, even where that is below zero.
    ASSERT_EQ(Refused(ServerWrite("stats-4", player.playerId, Statistics({{"TotalPoints", -most}}))), "");
    EXPECT_EQ(Board(player, "TotalPoints")["data"]["Leaderboard"][0].value("StatValue", 0), 24 - most);

    // A session the agent never allocated writes nothing, its players checked in or not.
    ASSERT_EQ(CheckInPlayer(Standin(), "never-allocated", player.sessionTicket), "");
    EXPECT_EQ(Refused(ServerWrite("never-allocated", player.playerId, gain)), "NotTheSessionServer");
}

// The match server's read-only writes once set any record: a player who never played was written
// a day's worth of trophies and claimed the road's large container. A record may now move only as
// far as one match's report moves it, once per match.
TEST_F(StandinTrophiesTest, TheMatchServerWritesAReadOnlyRecordOnlyAsFarAsOneMatchMovesItOncePerMatch) {
    Account& player = AddAccount("writer");
    // The starting state against which the changes below are measured: 5 pass points and 100 XP.
    // Expires lies far beyond the fixed clock, so the pass is still running.
    SetReadOnly(player, "battlePass",
                R"({"ClaimedItems":{},"Count":5,"Expires":"2099-01-01T00:00:00.000Z","SeasonNumber":1,"starPassPurchased":false})");
    SetReadOnly(player, "playerProgress", R"({"XP":100,"LastRewardedLevel":1})");
    StartAt(kLastDayNoon);
    std::ifstream boundsFile(std::filesystem::path(MARVANE_SOURCE_DIR) / "content" / "backend" / "matchbounds.json");
    const json bounds = json::parse(boundsFile, nullptr, false);
    const std::int64_t trophies = bounds.value("MaxGrantTrophies", std::int64_t{0});
    const std::int64_t xp = bounds.value("MaxGrantXP", std::int64_t{0});
    const std::int64_t points = bounds.value("MaxCalendarEventPoints", std::int64_t{0});
    ASSERT_GT(trophies, 0);
    // Sends read-only records as the match server. `keysToRemove` is left out of the body when
    // null, so ordinary writes carry no removal at all.
    auto write = [&](const std::string& session, const json& data, const json& keysToRemove = nullptr) {
        json body = {{"PlayerId", player.playerId}, {"Data", json::object()}};
        // Each record travels as a string holding JSON text, so objects are dumped first. A value
        // that is already a string goes as it is, which lets a case send the text 5, valid JSON
        // but no object.
        for (const auto& [key, value] : data.items()) body["Data"][key] = value.is_string() ? value : json(value.dump());
        if (!keysToRemove.is_null()) body["KeysToRemove"] = keysToRemove;
        Http::HttpResponse response = Standin().Post(
            "Server/UpdateUserReadOnlyData", body.dump(),
            {{"X-ServerCredential", Standin().ServerCredential()}, {"X-MatchSessionId", session}});
        return json::parse(response.body, nullptr, false);
    };
    json today = json::parse(Standin::StandinMatchReport::FreshTrophiesRecord(kLastDayNoon).dump());
    auto road = [&](std::int64_t count) {
        json record = today;
        record["Count"] = count;
        return record;
    };
    OpenMatch("read-only-1", {&player});

    // One forbidden change: `what` labels it in a failure message, and a null keysToRemove means
    // the case removes nothing.
    struct Case {
        const char* what;
        json data;
        json keysToRemove = nullptr;
    };
    // Each row breaks one rule and keeps the other fields as seeded. Where a limit applies the
    // value is the first one past it: with 100 XP stored, 100 + xp + 1 is refused while 100 + xp
    // passes later.
    const Case refused[] = {
        {"a day's worth of trophies", {{"trophiesRewards", road(1000000)}}},
        {"one trophy past a match", {{"trophiesRewards", road(trophies + 1)}}},
        {"a claim of its own", {{"trophiesRewards", [&] { json r = road(10); r["ClaimedItems"]["DailyRewardLarge"] = true; return r; }()}}},
        {"XP past a match", {{"playerProgress", {{"XP", 100 + xp + 1}, {"LastRewardedLevel", 1}}}}},
        {"XP taken away", {{"playerProgress", {{"XP", 99}, {"LastRewardedLevel", 1}}}}},
        {"a level marked rewarded", {{"playerProgress", {{"XP", 100}, {"LastRewardedLevel", 9}}}}},
        {"the star pass", {{"battlePass", {{"ClaimedItems", json::object()}, {"Count", 5}, {"Expires", "2099-01-01T00:00:00.000Z"},
                                          {"SeasonNumber", 1}, {"starPassPurchased", true}}}}},
        {"pass points past a match", {{"battlePass", {{"ClaimedItems", json::object()}, {"Count", 5 + points + 1},
                                                      {"Expires", "2099-01-01T00:00:00.000Z"}, {"SeasonNumber", 1},
                                                      {"starPassPurchased", false}}}}},
        {"a record no match keeps", {{"inventoryGift", {{"Items", 5}}}}},
        {"a record that is no object", {{"playerProgress", "5"}}},
        {"a removal", json::object(), json::array({"playerProgress"})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Beside a change within bounds, so the whole call is shown refused.
        json data = c.data;
        // Rows that test trophiesRewards themselves keep their own value. The others get a Count
        // of 1, which would be accepted alone.
        if (!data.contains("trophiesRewards")) data["trophiesRewards"] = road(1);
        json answer = write("read-only-1", data, c.keysToRemove);
        EXPECT_EQ(Refused(answer), "ReadOnlyDataOutOfBounds") << answer.dump();
        // One entry means that the broken record is named and the acceptable trophiesRewards
        // beside it is not.
        EXPECT_EQ(answer["data"]["ErrorDetails"][player.playerId].size(), 1u) << answer.dump();
    }
    EXPECT_FALSE(ReadOnly(player).contains("trophiesRewards")) << "nothing of a refused call is written";
    EXPECT_EQ(ReadOnly(player)["playerProgress"].value("XP", 0), 100);
    EXPECT_EQ(Refused(Call("GrantItemForTrophies", Grant("DailyRewardLarge"), player)), "NotEnoughTrophies");

    // What one match makes of each record passes, once per match: a loop of writes adds nothing.
    json within = write("read-only-1", {{"trophiesRewards", road(trophies)},
                                        {"playerProgress", {{"XP", 100 + xp}, {"LastRewardedLevel", 1}}}});
    ASSERT_EQ(Refused(within), "") << within.dump();
    EXPECT_EQ(within["data"]["AlreadyWritten"], json::array());
    // Going from `trophies` to twice that is a step of one match and so within bounds. Just the
    // once-per-match rule leaves it out, and it does so without an error.
    json again = write("read-only-1", {{"trophiesRewards", road(2 * trophies)}});
    ASSERT_EQ(Refused(again), "") << again.dump();
    EXPECT_EQ(again["data"]["AlreadyWritten"], json({"trophiesRewards"}));
    // The defaults differ, 0 against -1, so two answers without a DataVersion do not pass as
    // equal.
    EXPECT_EQ(again["data"].value("DataVersion", 0), within["data"].value("DataVersion", -1)) << "nothing written";
    EXPECT_EQ(Count(player), trophies);
    EXPECT_EQ(ReadOnly(player)["playerProgress"].value("XP", 0), 100 + xp);
    // The next match moves it on from there.
    OpenMatch("read-only-2", {&player});
    // The step is measured from the stored value. With `trophies` stored, three times that is two
    // matches' worth and is refused, while one more trophy passes in the same session afterwards.
    EXPECT_EQ(Refused(write("read-only-2", {{"trophiesRewards", road(3 * trophies)}})), "ReadOnlyDataOutOfBounds");
    EXPECT_EQ(Refused(write("read-only-2", {{"trophiesRewards", road(trophies + 1)}})), "");
    EXPECT_EQ(Count(player), trophies + 1);
}

// The place counters as the match server raises them: it reads them for a player of its match
// and writes the one the rank raises back, once per match.
TEST_F(StandinTrophiesTest, TheMatchServerReadsAndRaisesAPlaceCounterOnceForAPlayerOfItsMatch) {
    Account& player = AddAccount("podium");
    Account& stranger = AddAccount("bystander");
    StartAt(kLastDayNoon);
    OpenMatch("podium-1", {&player});
    // The reading counterpart of ServerWrite, with the same two switches for leaving out a header.
    auto serverRead = [&](const std::string& session, const std::string& id, bool withCredential = true) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!session.empty()) headers.emplace_back("X-MatchSessionId", session);
        if (withCredential) headers.emplace_back("X-ServerCredential", Standin().ServerCredential());
        json body = {{"PlayerId", id},
                     {"StatisticNames", {"WasAtFirstPlace", "WasAtSecondPlace", "WasAtThirdPlace"}}};
        Http::HttpResponse response = Standin().Post("Server/GetPlayerStatistics", body.dump(), headers);
        EXPECT_EQ(response.statusCode, 200) << response.body;
        return json::parse(response.body, nullptr, false);
    };
    const json counter = Statistics({{"WasAtSecondPlace", 1}});

    // Refused without the credential, without the session, and for a player the session did not check in.
    EXPECT_EQ(serverRead("podium-1", player.playerId, false)["data"].value("ErrorMessage", ""), "NotAuthorized");
    EXPECT_EQ(Refused(serverRead("", player.playerId)), "MissingMatchSession");
    EXPECT_EQ(Refused(serverRead("podium-1", stranger.playerId)), "NotAPlayerOfTheSession");
    EXPECT_EQ(ServerWrite("podium-1", player.playerId, counter, false)["data"].value("ErrorMessage", ""),
              "NotAuthorized");
    EXPECT_EQ(Refused(ServerWrite("podium-1", stranger.playerId, counter)), "NotAPlayerOfTheSession");
    // The refused write must not have left a counter behind for the stranger.
    EXPECT_TRUE(Post("Client/GetPlayerStatistics", {{"StatisticNames", nullptr}}, stranger)["data"]["Statistics"].empty());

    json read = serverRead("podium-1", player.playerId);
    ASSERT_EQ(Refused(read), "") << read.dump();
    // Counters never written are absent from the answer, not listed with 0, so a reader has to
    // take a missing one as zero.
    EXPECT_TRUE(read["data"]["Statistics"].empty()) << "none written yet";
    ASSERT_EQ(Refused(ServerWrite("podium-1", player.playerId, counter)), "");
    // A different value in the same match is still left out: the rule goes by session and counter,
    // not by equal content. The read below still gives 1.
    EXPECT_EQ(ServerWrite("podium-1", player.playerId, Statistics({{"WasAtSecondPlace", 5}}))["data"]["AlreadyWritten"],
              json({"WasAtSecondPlace"}));
    read = serverRead("podium-1", player.playerId);
    ASSERT_EQ(read["data"]["Statistics"].size(), 1u) << read.dump();
    EXPECT_EQ(read["data"]["Statistics"][0].value("StatisticName", ""), "WasAtSecondPlace");
    EXPECT_EQ(read["data"]["Statistics"][0].value("Value", 0), 1);

    // The next match raises it again.
    OpenMatch("podium-2", {&player});
    // A counter takes the value written, unlike a board, which adds it. After 1, writing 2 reads
    // back as 2 and not 3, so the writer must read first and send the raised value.
    ASSERT_EQ(Refused(ServerWrite("podium-2", player.playerId, Statistics({{"WasAtSecondPlace", 2}}))), "");
    EXPECT_EQ(serverRead("podium-2", player.playerId)["data"]["Statistics"][0].value("Value", 0), 2);
}

// What a connecting player may drive: the match server reads the inventory of a player of its
// match, the same the player's own read answers, and of nobody else.
TEST_F(StandinTrophiesTest, TheMatchServerReadsTheInventoryOfAPlayerOfItsMatchOnly) {
    Account& player = AddAccount("garage");
    Account& stranger = AddAccount("onlooker");
    StartAt(kLastDayNoon);
    OpenMatch("garage-1", {&player});
    // Takes the whole body, so that a case below can send a PlayerId that is a number.
    auto serverRead = [&](const std::string& session, const json& body, bool withCredential = true) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!session.empty()) headers.emplace_back("X-MatchSessionId", session);
        if (withCredential) headers.emplace_back("X-ServerCredential", Standin().ServerCredential());
        Http::HttpResponse response = Standin().Post("Server/GetUserInventory", body.dump(), headers);
        EXPECT_EQ(response.statusCode, 200) << response.body;
        return json::parse(response.body, nullptr, false);
    };
    const json asked = {{"PlayerId", player.playerId}};
    EXPECT_EQ(serverRead("garage-1", asked, false)["data"].value("ErrorMessage", ""), "NotAuthorized");
    EXPECT_EQ(Refused(serverRead("", asked)), "MissingMatchSession");
    EXPECT_EQ(Refused(serverRead("garage-1", {{"PlayerId", stranger.playerId}})), "NotAPlayerOfTheSession");
    EXPECT_EQ(Refused(serverRead("garage-1", {{"PlayerId", 7}})), "InvalidParams");

    json read = serverRead("garage-1", asked);
    ASSERT_EQ(Refused(read), "") << read.dump();
    json own = Post("Client/GetUserInventory", json::object(), player);
    // Compared with the player's own read instead of a fixed list, so the test holds whatever
    // items a new account starts with.
    EXPECT_EQ(read["data"]["Inventory"], own["data"]["Inventory"]);
}

TEST_F(StandinTrophiesTest, TheTopOfABoardListsNamesInOrderWithTheNextReset) {
    Account& first = AddAccount("first");
    Account& second = AddAccount("second");
    Account& third = AddAccount("third");
    StartAt(kLastDayNoon);
    OpenMatch("order-1", {&first, &second, &third});
    // Written as 30, 50, 10, so neither the order of writing nor the order of account creation
    // gives the expected ranking by value.
    ServerWrite("order-1", second.playerId, Statistics({{"TotalPoints", 30}}));
    ServerWrite("order-1", first.playerId, Statistics({{"TotalPoints", 50}}));
    ServerWrite("order-1", third.playerId, Statistics({{"TotalPoints", 10}}));
    ASSERT_EQ(Refused(Post("api/ChangeNickname",
                           {{"ItemId", "ChangeNameCoupon"}, {"Price", 0}, {"VirtualCurrency", "HC"},
                            {"CatalogVersion", "PROD1"}, {"CustomTags", {{"name", "Speedy"}}}},
                           first)),
              "");

    json board = Board(third, "TotalPoints");
    EXPECT_EQ(Players(board), (std::vector<std::string>{first.playerId, second.playerId, third.playerId}));
    EXPECT_EQ(board["data"]["Leaderboard"][0].value("DisplayName", ""), "Speedy");
    // Only `first` took a nickname. A player without one is listed with a null name, which a
    // reader must be ready for.
    EXPECT_TRUE(board["data"]["Leaderboard"][1]["DisplayName"].is_null());
    // Positions count from 0, so the third of three is at 2.
    EXPECT_EQ(board["data"]["Leaderboard"][2].value("Position", -1), 2);
    EXPECT_TRUE(board["data"]["Leaderboard"][0]["Profile"].contains("AvatarUrl"));
    EXPECT_EQ(board["data"].value("Version", -1), 0);
    // From noon on 31 January the next reset is midnight UTC on the first of the next month,
    // twelve hours away.
    EXPECT_EQ(board["data"].value("NextReset", ""), "2027-02-01T00:00:00.000Z");

    json page = Post("Client/GetLeaderboard", {{"StatisticName", "TotalPoints"}, {"StartPosition", 1}, {"MaxResultsCount", 1}},
                     third);
    EXPECT_EQ(Players(page), (std::vector<std::string>{second.playerId}));
    // Position is the place on the whole board, not on the page: the single entry of a page
    // starting at 1 reports 1, not 0.
    EXPECT_EQ(page["data"]["Leaderboard"][0].value("Position", -1), 1);
    // The values just outside the accepted page size. The reads above pass with 1 and 50.
    for (int bad : {0, 101}) {
        EXPECT_EQ(Refused(Post("Client/GetLeaderboard", {{"StatisticName", "TotalPoints"}, {"MaxResultsCount", bad}},
                               third)),
                  "InvalidParams");
    }
}

TEST_F(StandinTrophiesTest, TheFirstOfTheMonthStartsANewSeasonAndRewardsTheContinentTop) {
    std::filesystem::create_directories(folder / "content" / "titledata");
    std::ofstream(folder / "content" / "titledata" / "Leaderboards_PROD1.json")
        << R"({"EU": {"Version": 0, "RewardedPositions": 2}})";
    Account& gold = AddAccount("gold");
    Account& silver = AddAccount("silver");
    Account& bronze = AddAccount("bronze");
    StartAt(kLastDayLate);
    OpenMatch("season-1", {&gold, &silver, &bronze});
    int points = 30;
    // Gives 30, 20 and 10 points. Both boards are written because the rewards follow the EU
    // standings, while the season checks below also read TotalPoints.
    for (Account* player : {&gold, &silver, &bronze}) {
        ASSERT_EQ(Refused(ServerWrite("season-1", player->playerId,
                                      Statistics({{"TotalPoints", points}, {kEuBoard, points}}))),
                  "");
        points -= 10;
    }
    // Being first is not enough while the season still runs.
    EXPECT_TRUE(Items(gold, "LeaderboardsTop10").empty());

    // Past midnight of the first: every board moves on one version, the ended one stays readable.
    StartAt(kFirstDayEarly);
    // Read without a version, so this is the new season: version 1, empty, with its reset a month
    // further on.
    json fresh = Board(bronze, "TotalPoints");
    EXPECT_EQ(fresh["data"].value("Version", -1), 1);
    EXPECT_TRUE(fresh["data"]["Leaderboard"].empty());
    EXPECT_EQ(fresh["data"].value("NextReset", ""), "2027-03-01T00:00:00.000Z");
    EXPECT_EQ(Board(bronze, kEuBoard)["data"].value("Version", -1), 1);
    // Version 0 names the ended season, whose ranking and points must survive the change.
    EXPECT_EQ(Players(Board(bronze, "TotalPoints", 0)),
              (std::vector<std::string>{gold.playerId, silver.playerId, bronze.playerId}));
    EXPECT_EQ(Board(bronze, "TotalPoints", 0)["data"]["Leaderboard"][0].value("StatValue", 0), 30);
    EXPECT_EQ(Items(gold, "LeaderboardsTop10").size(), 1u);
    EXPECT_EQ(Items(silver, "LeaderboardsTop10").size(), 1u);
    EXPECT_TRUE(Items(bronze, "LeaderboardsTop10").empty());

    // The same month again changes nothing; a stand-in off for two months catches up one step.
    StartAt(kFirstDayNoon);
    EXPECT_EQ(Board(bronze, "TotalPoints")["data"].value("Version", -1), 1);
    EXPECT_EQ(Items(gold, "LeaderboardsTop10").size(), 1u);
    StartAt(kAprilSecond);
    // Two month starts have passed since version 1, yet the version goes to 2 and not 3. Gold
    // still has one reward, since nobody scored in the season that ended.
    EXPECT_EQ(Board(bronze, "TotalPoints")["data"].value("Version", -1), 2);
    EXPECT_EQ(Items(gold, "LeaderboardsTop10").size(), 1u);
}

// Opening the sealed reward box pays its owner once. Each refused attempt is followed up through
// the wallets, which must end at 100 HC for the owner and 0 for the other player.
TEST_F(StandinTrophiesTest, ASeasonRewardIsUnlockedOnceByItsOwnerOnly) {
    Account& owner = AddAccount("owner");
    Account& thief = AddAccount("thief");
    AddItem(owner, "LeaderboardsTop10", "Lootbox");
    AddItem(owner, "LootboxMedium", "Lootbox");
    StartAt(kLastDayNoon);
    // The ids are copied out before anything is opened, because the box is gone from the inventory
    // afterwards and its id is needed for the second attempt.
    std::string instance = Items(owner, "LeaderboardsTop10").at(0).value("ItemInstanceId", "");
    std::string shopBox = Items(owner, "LootboxMedium").at(0).value("ItemInstanceId", "");
    auto unlock = [&](Account& who, const std::string& id) {
        return Post("Client/UnlockContainerInstance", {{"ContainerItemInstanceId", id}, {"CatalogVersion", "PROD1"}},
                    who);
    };

    // Tried while the box still exists, so the refusal comes from ownership. The answer is the
    // same as for a box that is gone, so it does not reveal that the id is real.
    EXPECT_EQ(Refused(unlock(thief, instance)), "ItemNotFound");
    // A box granted with its contents already is no sealed container.
    EXPECT_EQ(Refused(unlock(owner, shopBox)), "NotASealedContainer");
    json opened = unlock(owner, instance);
    ASSERT_EQ(Refused(opened), "") << opened.dump();
    EXPECT_EQ(opened["data"].value("UnlockedItemInstanceId", ""), instance);
    EXPECT_EQ(opened["data"]["VirtualCurrency"].value("HC", 0), 100);
    EXPECT_FALSE(opened["data"]["GrantedItems"].empty());
    EXPECT_EQ(Wallet(owner).value("HC", 0), 100);
    EXPECT_TRUE(Items(owner, "LeaderboardsTop10").empty());
    // Opening uses the box up, so a repeat finds nothing to open and the wallet stays at 100.
    EXPECT_EQ(Refused(unlock(owner, instance)), "ItemNotFound");
    EXPECT_EQ(Wallet(owner).value("HC", 0), 100);
    EXPECT_EQ(Wallet(thief).value("HC", 0), 0);
}

}  // namespace
}  // namespace MarvaneTest
