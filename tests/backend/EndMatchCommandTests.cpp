/*
 * Drives EndMatchCommand through a fake HTTP client and checks the request it sends, its retries
 * after failures and what reaches the log. The fixture builds three players with a result for
 * each. A test executes the command, answers the newest request with FailLast or SucceedLast, then
 * moves simulated time on with Simulate. The answer has to come before the time step, because the
 * retry wait starts at the failed reply. The number of sent requests, the callback counter and the
 * captured log lines then show what the command did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "backend/commands/EndMatchCommand.h"
#include "backend/model/User.h"

namespace MarvaneTest {
namespace {

using Model::Commands::EndMatchCommand;
using nlohmann::json;
namespace Enumerators = Marvane::Enumerators;

// Three players of one match, each holding a sign-in the report must never reveal.
class EndMatchCommandTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // The empty middle id makes a player the report has to skip, so Results() holds three
        // entries while a full body lists two.
        const char* ids[] = {"P-ONE", "", "P-THREE"};
        for (int i = 0; i < 3; ++i) {
            players[i].backendPlayerId = ids[i];
            // The index keeps the three sign-ins distinct, and the word SECRET in each ticket and
            // token is what the log test searches for.
            players[i].AuthenticationContext =
                Model::SessionContext{ids[i], "TICKET-SECRET-" + std::to_string(i), "TOKEN-SECRET-" + std::to_string(i)};
        }
    }

    // The results point into the players array, so they can be used only while the fixture lives.
    // The first player has one counter in each of the three statistics maps, the third has none,
    // which lets a test tell a counted objective from one filled in with zero.
    EndMatchCommand::MatchResults Results() {
        Marvane::DTO::PlayerMatchEndData first;
        first.GrantTrophies = 12;
        first.GrantXP = 30;
        first.GrantSC = 150;
        first.QuestStatistics[Enumerators::QuestObjective::KillPerMatch] = 2;
        first.AchievementStatistics[Enumerators::AchievementObjective::Kill] = 2;
        first.CalendarEventStatistics[Enumerators::CalendarEventType::BattlePass] = 4;
        Marvane::DTO::PlayerMatchEndData second;
        second.GrantTrophies = 5;
        Marvane::DTO::PlayerMatchEndData third;
        third.GrantTrophies = 1;
        third.GrantXP = 3;
        third.GrantSC = 20;
        return {{&players[0], first}, {&players[1], second}, {&players[2], third}};
    }

    int EndMatchCalls() const {
        int count = 0;
        // The comparison gives a bool that adds 0 or 1, so the sum is the number of requests whose
        // url contains EndMatch.
        for (const auto& sent : http->sent) count += sent.request.url.find("EndMatch") != std::string::npos;
        return count;
    }
    // A request must have been sent before: on an empty list size() - 1 wraps to the largest index
    // and at() in the client throws.
    void FailLast() { http->ReplyEnvelope(http->sent.size() - 1, 500, {{"Error", 1123}, {"ErrorMessage", "Busy"}}); }
    void SucceedLast() { http->ReplyEnvelope(http->sent.size() - 1, 200, json::object()); }

    Model::User players[3];
};

TEST_F(EndMatchCommandTest, TheBodyHoldsTheReportedPlayersWithEveryObjective) {
    Marvane::BackendSession::SignIn("SOMEONE", "client-token");  // never sent with the report
    // The empty second argument stands where other tests pass their callback; the third comes back
    // below as the X-MatchSessionId header.
    EndMatchCommand command(Results(), {}, "session-42");
    command.Execute();
    ASSERT_EQ(http->sent.size(), 1u);
    const auto& sent = Last();
    EXPECT_EQ(sent.request.url, std::string(kBase) + "EndMatch");  // no access key
    EXPECT_EQ(sent.Header("X-ServerCredential"), "server-secret");
    EXPECT_EQ(sent.Header("X-MatchSessionId"), "session-42");
    // Header returns an empty string both for a missing header and for an empty one, so the count
    // is what proves that no token was sent.
    int tokens = 0;
    sent.Header("X-EntityToken", &tokens);
    EXPECT_EQ(tokens, 0);

    json body = json::parse(sent.request.body);
    ASSERT_EQ(body.size(), 2u);
    // A plain json object sorts its keys and would put CatalogVersion first; ordered_json keeps
    // the order of the text and shows which member was written first.
    EXPECT_EQ(nlohmann::ordered_json::parse(sent.request.body).begin().key(), "PlayerData");
    EXPECT_EQ(body["CatalogVersion"], "PROD1");
    ASSERT_EQ(body["PlayerData"].size(), 2u);  // the player without a backend id is left out
    const auto ordered = nlohmann::ordered_json::parse(sent.request.body)["PlayerData"][0];
    std::vector<std::string> members;
    for (const auto& [key, value] : ordered.items()) members.push_back(key);
    // The vectors are compared in order, so moving a member in the written record fails here even
    // when its value is unchanged.
    EXPECT_EQ(members, (std::vector<std::string>{"BackendPlayerId", "GrantTrophies", "GrantXP", "GrantSC",
                                                 "QuestStatistics", "AchievementStatistics",
                                                 "CalendarEventStatistics"}));
    EXPECT_EQ(ordered["BackendPlayerId"], "P-ONE");
    EXPECT_EQ(ordered["GrantTrophies"], 12);
    EXPECT_EQ(ordered["GrantXP"], 30);
    EXPECT_EQ(ordered["GrantSC"], 150);

    std::vector<std::string> questKeys;
    for (const auto& [key, value] : ordered["QuestStatistics"].items()) questKeys.push_back(key);
    // One quest objective was counted, yet 37 keys arrive: the rest are written too, with zero
    // where nothing was counted, as Drive shows below.
    ASSERT_EQ(questKeys.size(), 37u);
    EXPECT_EQ(questKeys.front(), "RamKill");
    // Together with front and back this pins the order of the list, so an objective inserted
    // before KillPerMatch would fail here.
    EXPECT_EQ(questKeys[8], "KillPerMatch");
    EXPECT_EQ(questKeys.back(), "KillWithBattleKart");
    EXPECT_EQ(ordered["QuestStatistics"]["KillPerMatch"], 2);
    EXPECT_EQ(ordered["QuestStatistics"]["Drive"], 0);
    std::vector<std::string> achievementKeys;
    for (const auto& [key, value] : ordered["AchievementStatistics"].items()) achievementKeys.push_back(key);
    ASSERT_EQ(achievementKeys.size(), 21u);
    EXPECT_EQ(achievementKeys.front(), "RamKill");
    EXPECT_EQ(achievementKeys.back(), "CollectBoosters");
    EXPECT_EQ(ordered["AchievementStatistics"]["Kill"], 2);
    // Calendar events differ from the two maps above: the object holds just the event that was
    // counted, and the third player's is empty.
    EXPECT_EQ(ordered["CalendarEventStatistics"], (json{{"BattlePass", 4}}));

    // Index 1 is the third player, since the skipped second one leaves no gap in the list.
    const auto third = body["PlayerData"][1];
    EXPECT_EQ(third["BackendPlayerId"], "P-THREE");
    EXPECT_EQ(third["QuestStatistics"].size(), 37u);  // nothing counted still sends every objective
    EXPECT_EQ(third["CalendarEventStatistics"], json::object());
}

TEST_F(EndMatchCommandTest, WithoutReportablePlayersTheBodyCarriesAnEmptyList) {
    // players[1] has the empty id, so nobody is left to report. The request still goes out, with
    // an empty array instead of a missing member.
    EndMatchCommand command(EndMatchCommand::MatchResults{{&players[1], {}}});
    command.Execute();
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(json::parse(Last().request.body), (json{{"PlayerData", json::array()}, {"CatalogVersion", "PROD1"}}));
}

TEST_F(EndMatchCommandTest, SixFailuresMakeFiveRetriesTwoSecondsApartThenLogEveryDroppedRecord) {
    int executed = 0;
    {
        EndMatchCommand command(Results(), [&] { ++executed; });
        command.Execute();
    }  // the retries outlive the command object
    ASSERT_EQ(EndMatchCalls(), 1);
    // In round n the failed request is number n: the count is still n after 1.9 s and n + 1 after
    // 2.1 s. Round 5 therefore sends the sixth request, the last one.
    for (int retry = 1; retry <= 5; ++retry) {
        FailLast();
        EXPECT_EQ(logs->Count("EndMatch function failed, but will try again in 2s (" + std::to_string(retry) + "/5)"), 1);
        Simulate(1.9);
        EXPECT_EQ(EndMatchCalls(), retry) << "not before 2 s";
        Simulate(0.2);
        EXPECT_EQ(EndMatchCalls(), retry + 1);
    }
    FailLast();
    // The sixth failure logs its error like the five before it, although no retry follows.
    EXPECT_EQ(logs->Count("Busy, details: null"), 6);
    // Ten seconds would fit several more waits of two seconds, so a seventh attempt would show in
    // the count.
    Simulate(10.0);
    EXPECT_EQ(EndMatchCalls(), 6);
    // The callback stands for success and does not run for a dropped report.
    EXPECT_EQ(executed, 0);

    std::vector<std::string> errors = logs->Lines(Engine::LogType::Error);
    std::vector<std::string> dropped;
    for (const auto& line : errors) {
        if (line.find("EndMatch report dropped") != std::string::npos) dropped.push_back(line);
    }
    ASSERT_EQ(dropped.size(), 2u);
    // The match is on text, so member order counts. The brace right after GrantSC shows that the
    // statistics are not part of the logged record.
    EXPECT_NE(dropped[0].find(R"({"BackendPlayerId":"P-ONE","GrantTrophies":12,"GrantXP":30,"GrantSC":150})"),
              std::string::npos);
    EXPECT_NE(dropped[1].find(R"({"BackendPlayerId":"P-THREE","GrantTrophies":1,"GrantXP":3,"GrantSC":20})"),
              std::string::npos);
}

TEST_F(EndMatchCommandTest, ASuccessOnTheThirdAttemptRunsTheCallbackOnce) {
    int executed = 0;
    EndMatchCommand command(Results(), [&] { ++executed; });
    command.Execute();
    FailLast();
    Simulate(2.1);
    FailLast();
    Simulate(2.1);
    ASSERT_EQ(EndMatchCalls(), 3);
    EXPECT_EQ(json::parse(Last().request.body)["PlayerData"].size(), 2u);  // every attempt sends the whole report
    SucceedLast();
    EXPECT_EQ(executed, 1);
    // FailCount counts failures and not attempts: three requests went out, two of them failed.
    EXPECT_EQ(command.FailCount(), 2);
    // A retry left over from the earlier failures would fire within this time and send a fourth
    // request or run the callback again.
    Simulate(10.0);
    EXPECT_EQ(EndMatchCalls(), 3);
    EXPECT_EQ(executed, 1);
}

TEST_F(EndMatchCommandTest, NothingLoggedNamesAPlayersTicketOrToken) {
    EndMatchCommand::MatchResults results = Results();
    std::string summary = EndMatchCommand::Describe(results);
    // Describe returns a JSON array as text. Comparing the whole first element also rules out any
    // member beyond the id and the three grants.
    EXPECT_EQ(json::parse(summary)[0], (json{{"BackendPlayerId", "P-ONE"}, {"GrantTrophies", 12}, {"GrantXP", 30},
                                             {"GrantSC", 150}}));
    EndMatchCommand::LogReport(results);
    EXPECT_TRUE(logs->Contains("<color=red>EndMatchCommand: " + summary + "</color>"));
    EndMatchCommand command(results);
    command.Execute();
    // Six failures take the command through its five retry messages and the final dropped records,
    // so the search below covers the log of a complete run.
    for (int attempt = 0; attempt < 6; ++attempt) {
        FailLast();
        Simulate(2.1);
    }
    EXPECT_EQ(EndMatchCalls(), 6);
    // Dumping the lines as one JSON array lets a single search cover the whole captured log; the
    // summary and the last body are searched the same way.
    for (const std::string& text : {summary, json(logs->Lines()).dump(), Last().request.body}) {
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace MarvaneTest
