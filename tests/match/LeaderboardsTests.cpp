/*
 * Checks how a match ranks its players, shows them and exchanges the ranking as text, and tests
 * two small controllers of the same round. Seat fills the records and healths, Ranking builds the
 * board of a mode over them, and Rows and Panel turn the result into short texts that compare in
 * one go. The board reads the fixture through callbacks, so a test can change a health and see it
 * at the next refresh. Players have to be seated before Ranking is called, because Init already
 * ranks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "match/PauseController.h"
#include "match/TrophiesGainController.h"
#include "support/TestAppRoot.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::Leaderboards;
using Marvane::LeaderboardsItemModel;
using Marvane::LeaderboardsStanding;
using Marvane::MatchPlayerData;

// A few match players with the figures a case gives, the gameplay service for the round state,
// and an application root for the scheduled refresh.
class LeaderboardsTest : public MarvaneTest::EngineFixture {
protected:
    // The tests fill this by position, so the field order matters: {1, 0, 300, 0, true, false,
    // false} is player 1 without health, with 300 points and no kills, defeated.
    struct Player {
        int id;
        int health;
        int points;
        int kills;
        bool defeated;
        bool left;
        bool mine;
    };

    // The root object carries the component that hosts delayed refreshes. The gameplay service is
    // registered before the services are initialised, and the round counts as started because
    // Classic shows scores differently once it is over.
    void SetUp() override {
        EngineFixture::SetUp();
        root = MakeObject("Root");
        root->AddComponent<MarvaneTest::TestAppRoot>();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::GameplayManager>(&gameplay);
        registry->InitServices();
        gameplay.SetRoundStarted(true);
    }
    // The registry goes first, while the gameplay member it points to and the engine are still
    // there.
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    // Kept so that a test can destroy the root and see what a refresh does without a host.
    Engine::GameObject* root = nullptr;

    // Replaces the earlier players. Both lists are filled in step, so index i means the same
    // player in each.
    void Seat(const std::vector<Player>& players) {
        records.clear();
        healths.clear();
        for (const Player& p : players) {
            auto record = std::make_shared<MatchPlayerData>();
            record->PlayerId = p.id;
            record->Name = "P" + std::to_string(p.id);
            record->IsMyPlayer = p.mine;
            record->PlayerStatistics.victoryPoints = p.points;
            record->PlayerStatistics.totalKills = p.kills;
            record->PlayerStatistics.isDefeated = p.defeated;
            record->PlayerStatistics.hasLeft = p.left;
            records.push_back(record);
            healths.push_back(p.health);
        }
    }
    // The ranking of that mode over the seated players, initialised at the round's start.
    std::unique_ptr<Leaderboards> Ranking(Marvane::Enumerators::GameplayMode mode) {
        auto ranking = Marvane::MakeLeaderboards(mode);
        // Both callbacks are set before Init, which makes the first ranking with them. They
        // capture the fixture and not a copy, so later changes to the flag, the records or the
        // healths count.
        ranking->RuntimeRunning = [this] { return running; };
        ranking->PlayersSource = [this] {
            std::vector<LeaderboardsStanding> standings;
            // The standings carry plain pointers into the records, so the records must stay alive
            // as long as a ranking works with them.
            for (std::size_t i = 0; i < records.size(); ++i) standings.push_back({records[i].get(), healths[i]});
            return standings;
        };
        ranking->Init({});
        return ranking;
    }
    // A row reads rank, name, score: "2:P0:80hp" is player 0 in second place with 80 health. A row
    // without a player shows "-" as its name.
    static std::vector<std::string> Rows(const std::vector<LeaderboardsItemModel>& list) {
        std::vector<std::string> rows;
        for (const auto& row : list)
            rows.push_back(std::to_string(row.rank) + ":" + (row.playerData ? row.playerData->Name : "-") + ":" + row.score);
        return rows;
    }
    // The panel's shown children in their order: "me", an opponent's name, or "sep".
    static std::vector<std::string> Panel(const Leaderboards& ranking) {
        // The own row, the opponents and the separator are gathered from three places. Sorting the
        // pairs by sibling index restores the order on the panel.
        std::vector<std::pair<int, std::string>> shown;
        if (ranking.MyRanking()->visible) shown.emplace_back(ranking.MyRanking()->siblingIndex, "me");
        for (const auto& item : ranking.Items())
            if (item.visible)
                shown.emplace_back(item.siblingIndex, item.model.playerData ? item.model.playerData->Name : "?");
        if (ranking.Delimeter()->visible) shown.emplace_back(ranking.Delimeter()->siblingIndex, "sep");
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> names;
        for (auto& [index, name] : shown) names.push_back(name);
        return names;
    }

    Marvane::GameplayManager gameplay;
    std::vector<std::shared_ptr<MatchPlayerData>> records;
    // Health is not part of the player record here; it reaches the ranking beside it in the
    // standing.
    std::vector<int> healths;
    bool running = true;
};

// Players 2 and 0 are still in and rank by health, 100 before 80. Players 3 and 1 are out and rank
// by points, 500 before 300, though both show 0hp while the round runs.
TEST_F(LeaderboardsTest, ClassicRanksSurvivorsByHealthThenTheOutByPointsWithPlayTimesAfterTheRound) {
    Seat({{0, 80, 900, 0, false, false, true},
          {1, 0, 300, 0, true, false, false},
          {2, 100, 0, 0, false, false, false},
          {3, 0, 500, 0, false, true, false}});  // left, not defeated: out all the same
    // Ninety seconds after the match start becomes a play time of 90 and the text "1m 30s" once
    // the round is over. Player 3 has no defeat time set and keeps 0hp.
    records[1]->PlayerStatistics.defeatTime = gameplay.MatchStartTime + std::chrono::seconds(90);
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Classic);
    EXPECT_EQ(Rows(ranking->List), (std::vector<std::string>{"1:P2:100hp", "2:P0:80hp", "3:P3:0hp", "4:P1:0hp"}));

    gameplay.SetRoundStarted(false);
    ranking->UpdateList();
    EXPECT_EQ(Rows(ranking->List), (std::vector<std::string>{"1:P2:100hp", "2:P0:80hp", "3:P3:0hp", "4:P1:1m 30s"}));
    EXPECT_FLOAT_EQ(ranking->List[3].playTime, 90.0f);
}

// Three players tie at 50 points. Player 1 leads them with 3 kills; 2 and 4 have one kill each, so
// the lower id goes first. Player 0 comes last despite 900 points, being defeated.
TEST_F(LeaderboardsTest, LivesModeRanksByPointsThenKillsThenIdWithTheDefeatedLast) {
    Seat({{4, 0, 50, 1, false, false, false},
          {1, 0, 50, 3, false, false, false},
          {2, 0, 50, 1, false, false, true},
          {0, 0, 900, 9, true, false, false},
          {3, 0, 20, 0, false, true, false}});  // left but not defeated: a bot plays on
    for (auto mode : {Marvane::Enumerators::GameplayMode::Immortal, Marvane::Enumerators::GameplayMode::Tutorial}) {
        auto ranking = Ranking(mode);
        EXPECT_EQ(Rows(ranking->List),
                  (std::vector<std::string>{"1:P1:50", "2:P2:50", "3:P4:50", "4:P3:20", "5:P0:900"}))
            << static_cast<int>(mode);
    }
}

TEST_F(LeaderboardsTest, ThePanelShowsTheTopThreeAndTheOwnRowBelowASeparator) {
    struct Case {
        int myPoints;
        std::vector<std::string> panel;
    };
    for (const Case& c : {Case{100, {"me", "P1", "P2"}}, Case{1, {"P1", "P2", "P3", "sep", "me"}}}) {
        std::vector<Player> players;
        players.push_back({0, 0, c.myPoints, 0, false, false, true});
        // The opponents get 19 down to 11 points. With 100 the own player leads and sits among the
        // top three; with 1 the own player is tenth, and the row moves below the separator.
        for (int id = 1; id < 10; ++id) players.push_back({id, 0, 20 - id, 0, false, false, false});
        Seat(players);
        auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Immortal);
        EXPECT_EQ(Panel(*ranking), c.panel) << c.myPoints;
    }

    // The players of the last case are still seated, so the own player has 1 point against 19 for
    // P1. The tutorial puts the own row first with rank 1 all the same.
    auto tutorial = Ranking(Marvane::Enumerators::GameplayMode::Tutorial);
    EXPECT_EQ(Panel(*tutorial), (std::vector<std::string>{"me", "P1"})) << "the player first, one opponent";
    EXPECT_EQ(tutorial->MyRanking()->model.rank, 1);
    EXPECT_EQ(tutorial->Items()[0].model.rank, 2);
}

TEST_F(LeaderboardsTest, NothingIsRankedWhileNoMatchRuns) {
    Seat({{0, 50, 0, 0, false, false, true}});
    // The flag has to drop before the ranking is made, since Init would otherwise rank the seated
    // player.
    running = false;
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Immortal);
    EXPECT_TRUE(ranking->List.empty());
}

TEST_F(LeaderboardsTest, ABurstOfChangesCostsOneRefreshAfterTheDelay) {
    Seat({{0, 50, 0, 0, false, false, true}, {1, 90, 0, 0, false, false, false}});
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Classic);
    // The health changes after the first ranking, so the old order with P1 at 90 tells whether a
    // refresh has run yet.
    healths[0] = 100;
    for (int i = 0; i < 5; ++i) ranking->ScheduleUpdate(0.2f);
    EXPECT_TRUE(ranking->IsUpdateScheduled());
    ranking->UpdateList();  // a pending refresh will do the work
    EXPECT_EQ(Rows(ranking->List)[0], "1:P1:90hp");
    Simulate(0.25);
    EXPECT_FALSE(ranking->IsUpdateScheduled());
    EXPECT_EQ(Rows(ranking->List)[0], "1:P0:100hp");

    // Player 1 would lead with 120 if the stopped refresh still ran, so the unchanged first row
    // proves that it did not.
    ranking->ScheduleUpdate(0.2f);
    ranking->StopScheduleUpdate();
    healths[1] = 120;
    Simulate(0.5);
    EXPECT_EQ(Rows(ranking->List)[0], "1:P0:100hp") << "a stopped refresh never runs";
    ranking->ScheduleUpdate(0.2f);
    // The ranking is destroyed with a refresh pending. No expectation follows; the test passes if
    // time can run past the delay without touching it.
    ranking.reset();
    Simulate(0.5);  // nothing runs for a ranking that is gone
}

TEST_F(LeaderboardsTest, WithoutAnApplicationRootNoRequestIsLeftPendingForEver) {
    Seat({{0, 50, 0, 0, false, false, true}, {1, 90, 0, 0, false, false, false}});
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Classic);
    // A request that stayed marked as pending would block the board: later requests would fold
    // into it, and UpdateList would keep leaving the work to it.
    Engine::Object::DestroyImmediate(root);
    ranking->ScheduleUpdate(0.2f);
    EXPECT_FALSE(ranking->IsUpdateScheduled()) << "nothing could host the wait";
    // A root again: the next request is not folded into the one that never came.
    MakeObject("Root")->AddComponent<MarvaneTest::TestAppRoot>();
    healths[0] = 100;
    ranking->ScheduleUpdate(0.2f);
    Simulate(0.25);
    EXPECT_EQ(Rows(ranking->List)[0], "1:P0:100hp");
}

// An entry holds id, rank, score and the defeated flag, joined by underscores: "12_2_180_False" is
// player 12 in second place with 180 points. Converting the parsed rows must give the same text
// again.
TEST_F(LeaderboardsTest, TheWireTextRoundTripsAndMalformedEntriesStayEmpty) {
    Seat({{3, 0, 250, 0, false, false, true}, {12, 0, 180, 0, false, false, false}, {7, 0, 40, 0, true, false, false}});
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Immortal);
    std::string text = ranking->Helper.Convert(ranking->List);
    EXPECT_EQ(text, R"(["3_1_250_False","12_2_180_False","7_3_40_True"])");
    auto parsed = ranking->Helper.Parse(text);
    ASSERT_EQ(parsed.rows.size(), 3u);
    EXPECT_EQ(ranking->Helper.Convert(parsed.rows), text);

    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> rows;  // "<id>:<rank>:<score>:<defeated>", "-" for an empty row
        const char* warning;
    };
    // The damage decides how much is lost. Extra parts are ignored and the flag is read in any
    // case; a bad rank becomes 0; too few parts or a bad id empty that row only. A text that is no
    // list, or a list with a number in it, fails as a whole and yields no rows.
    for (const Case& c : {Case{R"(["5_2_130_True"])", true, {"5:2:130:1"}, nullptr},
                          Case{R"(["5_2_130_TRUE_extra"])", true, {"5:2:130:1"}, nullptr},
                          Case{R"(["5_2"])", true, {"-"}, "strData length = 2, but expected 4"},
                          Case{R"(["x_2_130_False"])", true, {"-"}, "names no player"},
                          Case{R"(["5_y_130_false"])", true, {"5:0:130:0"}, nullptr},
                          Case{R"({"rows": 1})", false, {}, "not a list of texts"},
                          Case{R"(["1_1_9_False", 4])", false, {}, "not a list of texts"}}) {
        // The log is cleared for each case, so a warning from an earlier one cannot satisfy the
        // check. A null warning means that the log is not looked at.
        logs->Clear();
        auto result = ranking->Helper.Parse(c.text);
        std::vector<std::string> rows;
        for (const auto& row : result.rows)
            rows.push_back(row.playerData ? std::to_string(row.playerData->PlayerId) + ":" + std::to_string(row.rank) + ":" +
                                                row.score + ":" +
                                                std::to_string(row.playerData->PlayerStatistics.isDefeated)
                                          : "-");
        EXPECT_EQ(result.ok, c.ok) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
        if (c.warning) {
            EXPECT_TRUE(logs->Contains(c.warning)) << c.text;
        }
    }
}

// The local ranks start as 1, 2, 3 for players 0, 1, 2. The host moves player 2 to rank 1 and
// player 0 to rank 2; player 1 is not sent and keeps rank 2, so that rank appears twice. Id 9 has
// no local row and is only logged.
TEST_F(LeaderboardsTest, TheHostsRankingIsMergedIntoTheLocalRows) {
    Seat({{0, 0, 30, 0, false, false, true}, {1, 0, 20, 0, false, false, false}, {2, 0, 10, 0, false, false, false}});
    auto ranking = Ranking(Marvane::Enumerators::GameplayMode::Immortal);
    auto server = ranking->Helper.Parse(R"(["2_1_70_False","0_2_50_True","9_3_10_False"])");
    ranking->UpdateListFromServer(server.rows);
    EXPECT_EQ(Rows(ranking->List), (std::vector<std::string>{"1:P2:70", "2:P0:50", "2:P1:20"}))
        << "the local record stays in the row; a row the host did not send keeps its rank";
    // The merge also writes the host's defeated flag into the local player record, not just into
    // the row.
    EXPECT_TRUE(records[0]->PlayerStatistics.isDefeated);
    EXPECT_TRUE(logs->Contains("LocalItem 9 is null: True"));

    running = false;  // nothing local: the host's rows are taken as they are
    auto empty = Ranking(Marvane::Enumerators::GameplayMode::Immortal);
    empty->UpdateListFromServer(server.rows);
    EXPECT_EQ(empty->List.size(), 3u);
    EXPECT_TRUE(logs->Contains("LocalList is null!!!"));
}

// The pause flag and the automatic victory points, the two small controllers of a round.
TEST_F(LeaderboardsTest, ThePauseFlagAnnouncesEveryAssignmentAndTheRoundsEndClearsIt) {
    Marvane::PauseController pause(&gameplay);
    pause.Init();
    std::vector<bool> seen;
    pause.IsOnPauseChanged.Subscribe([&](bool value) { seen.push_back(value); });
    pause.SetIsOnPause(false);
    pause.SetIsOnPause(true);
    gameplay.OnRoundFinished.Raise(LeaderboardsItemModel{}, {});
    EXPECT_FALSE(pause.IsOnPause());
    // Two entries come from the assignments by hand and the third from the end of the round, which
    // clears the flag through the same announcement.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    pause.Dispose();
    pause.SetIsOnPause(true);
    gameplay.OnRoundFinished.Raise(LeaderboardsItemModel{}, {});
    EXPECT_TRUE(pause.IsOnPause()) << "a disposed controller no longer follows the round";
}

// Awards of 10 fall at about 0, 5 and 10 s, so eleven seconds bring 30. Player 2 is defeated and
// gets nothing; player 3 has left without being defeated and still earns. The tutorial and a peer
// that is not the host award nothing.
TEST_F(LeaderboardsTest, TheHostAwardsEveryPlayerStillInTheMatchEveryFiveSeconds) {
    Seat({{0, 0, 0, 0, false, false, true}, {1, 0, 0, 0, false, false, false}, {2, 0, 0, 0, true, false, false},
          {3, 0, 0, 0, false, true, false}});
    struct Case {
        Marvane::Enumerators::GameplayMode mode;
        bool host;
        std::vector<int> afterEleven;
    };
    using Mode = Marvane::Enumerators::GameplayMode;
    for (const Case& c : {Case{Mode::Immortal, true, {30, 30, 0, 30}}, Case{Mode::Tutorial, true, {0, 0, 0, 0}},
                          Case{Mode::Immortal, false, {0, 0, 0, 0}}}) {
        // The cases share the records, so the points start again from 0.
        for (auto& record : records) record->PlayerStatistics.victoryPoints = 0;
        gameplay.SetMode(c.mode);
        gameplay.SetRoundStarted(true);
        Marvane::TrophiesGainController gain;
        gain.IsHost = [&] { return c.host; };
        gain.PlayersSource = [&] {
            std::vector<MatchPlayerData*> players;
            for (auto& record : records) players.push_back(record.get());
            return players;
        };
        gain.Init();
        Simulate(6.0);
        // Player 1 drops out after about 6 s, with two awards received and the third to come. That
        // is why 20 replaces the table's 30 for this player below.
        records[1]->PlayerStatistics.isDefeated = c.mode == Mode::Immortal && c.host;  // defeated between two awards
        Simulate(5.0);
        std::vector<int> points;
        for (auto& record : records) points.push_back(record->PlayerStatistics.victoryPoints);
        std::vector<int> expected = c.afterEleven;
        if (c.mode == Mode::Immortal && c.host) expected[1] = 20;
        EXPECT_EQ(points, expected) << static_cast<int>(c.mode) << " host " << c.host;

        gameplay.SetRoundStarted(false);  // the next wake-up ends the awards
        // Six seconds are longer than the interval of five, so a wake-up is sure to fall into them
        // and notice the ended round.
        Simulate(6.0);
        EXPECT_FALSE(gain.IsAwarding());
        records[1]->PlayerStatistics.isDefeated = false;
    }
}

}  // namespace
