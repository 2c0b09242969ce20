/*
 * Checks what analytics sends and credits when a match ends or a quest is claimed. The payload
 * tests build leaderboard rows by hand and compare the resulting JSON with golden texts or single
 * fields. The fixture tests run a signed-in player against a fake HTTP client, then read the
 * recorded requests back through Writes, which tells telemetry writes from player events. Calendar
 * events are fed in as title data, and the clock set by SetUtc decides which of them run. Requests
 * pile up in http->sent, so a test with a second phase clears it first where it counts writes
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "ProjectPaths.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/dto/FunctionResults.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartStatistics.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "match/PlayerStatistics.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "progression/CalendarEventsManager.h"
#include "progression/QuestManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsMatchEnd.h"

namespace MarvaneTest {
namespace {

using Marvane::AnalyticsManager;
namespace AnalyticsMatchEnd = Marvane::AnalyticsMatchEnd;
using Marvane::AnalyticsMatchData;
using Marvane::LeaderboardsItemModel;
using Marvane::MatchPlayerData;
using nlohmann::json;
using nlohmann::ordered_json;
using Type = Marvane::Enumerators::CalendarEventType;
using Resource = Marvane::Enumerators::GameResourceId;

// Trailing newlines are stripped, so a golden file may end with a line break though the payload
// does not. A file that can't be opened gives an empty string, which then fails the comparison
// with a real payload.
std::string Golden(const std::string& name) {
    std::ifstream file(std::string(MARVANE_SOURCE_DIR) + "/tests/telemetry/golden/" + name);
    std::stringstream text;
    text << file.rdbuf();
    std::string value = text.str();
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

Engine::WallTime At(const std::string& text) {
    Engine::WallTime time;
    // A text that does not parse is recorded as a failure, with the text shown, but the test
    // carries on.
    EXPECT_TRUE(Marvane::DTO::CalendarEvent::ParseDate(text, time)) << text;
    return time;
}

// Leaderboard rows over records the test keeps.
class MatchRows {
public:
    // An empty backend id stands for a bot, named by its rank: rank 4 becomes "Bot4". The caller
    // gets a reference to the record and can go on changing it after the row is made.
    MatchPlayerData& Add(const std::string& backendId, int rank, const std::string& score, int kills) {
        auto& data = *_records.emplace_back(std::make_unique<MatchPlayerData>());
        data.BackendId = backendId;
        data.Name = backendId.empty() ? "Bot" + std::to_string(rank) : backendId;
        data.PlayerStatistics.totalKills = kills;
        LeaderboardsItemModel row;
        row.rank = rank;
        row.score = score;
        // The row points at the record instead of holding it. Records sit behind unique_ptr, so
        // this pointer and the returned reference survive growth of the vector, but not the end of
        // the MatchRows object.
        row.playerData = &data;
        rows.push_back(row);
        return data;
    }
    std::vector<LeaderboardsItemModel> rows;

private:
    std::vector<std::unique_ptr<MatchPlayerData>> _records;
};

// 10:00:00 to 10:03:00.5: 180.5 s, which rounds to an even 180.
AnalyticsMatchData Match() {
    return AnalyticsMatchData("match-7", At("2026-12-28 10:00"), At("2026-12-28 10:03") + std::chrono::milliseconds(500));
}

TEST(MatchFinishedPayloadTest, AWinAgainstTwoHumansOneLeftAndThreeBotsMatchesItsGoldenText) {
    MatchRows match;
    MatchPlayerData& me = match.Add("P1", 1, "14", 3);
    me.IsMyPlayer = true;
    match.Add("P2", 2, "9", 2);
    MatchPlayerData& left = match.Add("P3", 3, "4", 1);
    left.PlayerStatistics.hasLeft = true;
    // The text lies 90 s after the 10:00:00 start of the match.
    left.PlayerStatistics.DisconnectData = Marvane::DisconnectPlayerData("12/28/2026 10:01:30", 1, 0);
    MatchPlayerData& beaten = match.Add("", 4, "3", 0);
    beaten.PlayerStatistics.isDefeated = true;
    // Given as text, 45 s after the start; defeatTime is left alone on this record, unlike on the
    // next one.
    beaten.PlayerStatistics.defeatTimeStr = "12/28/2026 10:00:45";
    // Without a defeat text the defeat time itself counts: 62.5 s, an even 62.
    MatchPlayerData& stamped = match.Add("", 5, "1", 0);
    stamped.PlayerStatistics.isDefeated = true;
    stamped.PlayerStatistics.defeatTime = At("2026-12-28 10:01") + std::chrono::milliseconds(2500);
    match.Add("", 6, "0", 0);

    auto payload = AnalyticsMatchEnd::MatchFinishedPayload(Match(), match.rows, 10);
    ASSERT_TRUE(payload);
    // Parsing and dumping again evens out whitespace to an indent of four, while ordered_json
    // keeps the keys as they were sent. A change in key order therefore fails, a change in spacing
    // does not.
    EXPECT_EQ(ordered_json::parse(*payload).dump(4), Golden("match_finished.txt"));
}

// The local player is second on the leaderboard yet must be first in the payload. The defeat at
// 10:02:00 gives 120 s of play; the opponent has neither left nor been defeated, so the full match
// counts, 180.5 s rounded to 180.
TEST(MatchFinishedPayloadTest, ADefeatedPlayersOpponentStillInTheMatchHasNoStatusAndTheLocalRecordComesFirst) {
    MatchRows match;
    match.Add("P2", 1, "20", 4);
    MatchPlayerData& me = match.Add("P1", 2, "6", 1);
    me.IsMyPlayer = true;
    me.PlayerStatistics.isDefeated = true;
    me.PlayerStatistics.defeatTimeStr = "12/28/2026 10:02:00";
    auto payload = AnalyticsMatchEnd::MatchFinishedPayload(Match(), match.rows, 10);
    ASSERT_TRUE(payload);
    json sent = json::parse(*payload);
    EXPECT_FALSE(sent["matchFinished"]);
    EXPECT_EQ(sent["players"][0]["backendPlayerId"], "P1");
    EXPECT_EQ(sent["players"][0]["status"], "Defeated");
    EXPECT_EQ(sent["players"][0]["playTime"], 120);
    EXPECT_EQ(sent["players"][1]["status"], "None");
    EXPECT_EQ(sent["players"][1]["playTime"], 180);
}

// The analytics service with a loaded player whose writes the fake HTTP client answers.
class MatchEndAnalyticsTest : public BackendTestFixture {
protected:
    // The order matters: services are registered before InitServices, and only then is the login
    // raised, followed by the user update that completes the analytics sign-in. The player id, the
    // consent flags and the backend session are in place before those two events.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<Marvane::CalendarEventsManager>(&calendar);
        registry->Add<AnalyticsManager>(&analytics);
        registry->InitServices();
        user().backendPlayerId = "P1";
        // Both kinds of write start out allowed, so a test that expects silence has to switch its
        // kind off itself.
        user().AnalyticsSettingsContainer().IsActiveTelemetry = true;
        user().AnalyticsSettingsContainer().IsActivePlayerEvents = true;
        Marvane::BackendSession::SignIn("P1", "token-A");
        authentication.OnLoginSucceded.Raise();
        user().OnUpdated.Raise(user());
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }
    ::Model::User& user() { return *data->CurrentUser(); }
    // "T|P <event name>" of every analytics write, with the payload of the names asked for.
    std::vector<std::string> Writes(const std::string& withPayload = "") const {
        // Goes through all requests since the last clear in the order they were sent. Requests to
        // other addresses are passed over, so an empty result means no analytics write, not that
        // nothing was sent.
        std::vector<std::string> writes;
        for (const auto& sent : http->sent) {
            if (sent.request.url.ends_with("Client/WriteTelemetryEvents")) {
                const json body = json::parse(sent.request.body);
                // One telemetry request carries an array of events and may add several entries; a
                // player event request adds one.
                for (const auto& event : body["Events"]) {
                    const std::string name = event["Name"].get<std::string>();
                    // PayloadJSON is itself a string of JSON and is appended as it is, so its key
                    // order survives although the body is parsed with the sorting json type.
                    writes.push_back("T " + name + (name == withPayload ? " " + event["PayloadJSON"].get<std::string>() : ""));
                }
            } else if (sent.request.url.ends_with("Client/WritePlayerEvent")) {
                // Here the payload is a nested object that is dumped again. Plain json would sort
                // its keys and break comparisons with the text as sent, hence ordered_json.
                ordered_json body = ordered_json::parse(sent.request.body);
                const std::string name = body["EventName"].get<std::string>();
                writes.push_back("P " + name + (name == withPayload ? " " + body["Body"]["Payload"].dump() : ""));
            }
        }
        return writes;
    }
    // Matches by prefix, so a bare event name counts every entry of that event, whatever payload
    // follows it.
    std::size_t Count(const std::vector<std::string>& writes, const std::string& prefix) const {
        return std::count_if(writes.begin(), writes.end(), [&](const auto& w) { return w.starts_with(prefix); });
    }
    // Hands the events to the calendar directly, with no request made. The map is a local passed
    // by address and is gone once this returns.
    void Calendar(const std::string& events) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", events}};
        calendar.OnGetTitleData(&map);
    }

    Marvane::UserAuthenticationManager authentication;
    Marvane::CalendarEventsManager calendar;
    Marvane::DataManager* data = nullptr;
    AnalyticsManager analytics;
};

TEST_F(MatchEndAnalyticsTest, WithoutALocalRowMatchFinishedAndTheKartsAreSkippedWithAWarning) {
    // Read beforehand because the test checks that the counter does not change, not that it has a
    // certain value.
    const auto races = user().AnalyticalSingleEventsDataContainer().GetEventData(AnalyticsManager::RACES_KEY);
    MatchRows match;
    match.Add("P2", 1, "5", 0);
    match.Add("", 2, "2", 0);
    AnalyticsMatchEnd::MatchEndedPlayersData(analytics, Match(), match.rows);
    AnalyticsMatchEnd::KartsUsingInMatch(analytics, Match(), match.rows);
    // An empty leaderboard is a case of its own with its own warning, apart from rows in which no
    // player is marked as the local one.
    AnalyticsMatchEnd::MatchEndedPlayersData(analytics, Match(), {});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(logs->Contains("No local player in the leaderboard. Can't create match_ended event!!!"));
    EXPECT_TRUE(logs->Contains("LeaderBoard is empty.Can't create match_ended event!!!"));
    EXPECT_EQ(user().AnalyticalSingleEventsDataContainer().GetEventData(AnalyticsManager::RACES_KEY), races)
        << "no races counted";
}

TEST_F(MatchEndAnalyticsTest, MatchFinishedAndTheKartsGoAsPlayerEventsOnlyWithConsent) {
    MatchRows match;
    MatchPlayerData& me = match.Add("P1", 1, "5", 0);
    me.IsMyPlayer = true;
    // The same kart twice: destroyed the first time, alive the second; it is reported once, destroyed.
    auto* first = MakeObject("Kart1")->AddComponent<TarnwellKartPhysics::Kart>();
    first->KartId = Marvane::Enumerators::KartId::SportKart1;
    first->Health = std::make_unique<Marvane::KartHealth>(first, 0);
    auto* again = MakeObject("Kart2")->AddComponent<TarnwellKartPhysics::Kart>();
    again->KartId = Marvane::Enumerators::KartId::SportKart1;
    again->Health = std::make_unique<Marvane::KartHealth>(again, 100);
    first->Statistics.Init(first);
    again->Statistics.Init(again);
    me.AddKartStatistics(&first->Statistics);
    me.AddKartStatistics(&again->Statistics);

    AnalyticsMatchEnd::MatchEndedPlayersData(analytics, Match(), match.rows);
    AnalyticsMatchEnd::KartsUsingInMatch(analytics, Match(), match.rows);
    // Payloads are asked for one event name only, which is why MatchFinished shows up bare. The
    // list also fixes the order of the two writes and that neither goes out as telemetry.
    EXPECT_EQ(Writes("KartsUsingInMatch"),
              (std::vector<std::string>{"P MatchFinished",
                                        R"(P KartsUsingInMatch {"matchId":"match-7","karts":[{"kartId":"SportKart1","destroyed":true}]})"}));

    // Without the clear, the two writes made with consent would still be found below. The empty
    // list then shows that the events are dropped, not sent as telemetry instead.
    http->sent.clear();
    user().AnalyticsSettingsContainer().IsActivePlayerEvents = false;
    AnalyticsMatchEnd::MatchEndedPlayersData(analytics, Match(), match.rows);
    AnalyticsMatchEnd::KartsUsingInMatch(analytics, Match(), match.rows);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(MatchEndAnalyticsTest, TropheysGrantedSplitsThePointsByKindAndMatchesItsGoldenText) {
    MatchPlayerData me;
    // The total that the split is measured against: 30 - 9 from kills - 10 from game events leaves
    // the 11 without a source.
    me.PlayerStatistics.victoryPoints = 30;
    Marvane::KartStatistics first, second;
    using Kill = Marvane::KillEventTypeId;
    using Game = Marvane::GameEventTypeId;
    // A kill event is a list of kinds with their points. The same kind on both karts is summed, so
    // Kill comes to 5 + 5 = 10.
    first.KartKillEvents.emplace_back(std::vector<std::pair<Kill, int>>{{Kill::Kill, 5}, {Kill::FirstBlood, 2}});
    second.KartKillEvents.emplace_back(std::vector<std::pair<Kill, int>>{{Kill::Kill, 5}, {Kill::DoubleKill, 3}});
    first.GameEvents[Game::LootBoxReward] = 4;
    second.GameEvents[Game::TheftPoints] = 6;
    me.AddKartStatistics(&first);
    me.AddKartStatistics(&second);
    // Kill 10 - theft 6 = 4; kills 4 + 2 + 3 = 9, game events 4 + 6 = 10: 11 more from nowhere.
    auto payload = AnalyticsMatchEnd::TropheysGrantedPayload("match-7", &me);
    ASSERT_TRUE(payload);
    // Compared as raw text, so spacing and key order both count here, unlike the match_finished
    // comparison.
    EXPECT_EQ(*payload, Golden("tropheys_granted.txt"));
    EXPECT_FALSE(AnalyticsMatchEnd::TropheysGrantedPayload("match-7", nullptr));

    AnalyticsMatchEnd::TropheysGranted(analytics, "match-7", &me);
    // A null player builds no payload and sends nothing, so the list below holds the one write of
    // the call before.
    AnalyticsMatchEnd::TropheysGranted(analytics, "match-7", nullptr);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"T TropheysGranted"}));
}

// With 3 and 50 the product is 150 and the extra 100. Multipliers of 0 and -2 would give a
// negative extra and yield 0 instead. Halves go to the even number: 2.5 x 1 = 2.5 becomes 2, extra
// 1, while 2.5 x 3 = 7.5 becomes 8, extra 5. These products are exact in float, so they are true
// ties.
TEST(TripleCoinsExtraTest, TheExtraIsTheRoundedProductLessTheReward) {
    struct Case {
        float multiplier;
        int reward, extra;
    };
    for (const Case& c : {Case{3, 50, 100}, Case{0, 50, 0}, Case{-2, 50, 0}, Case{1, 50, 0}, Case{2.5f, 1, 1},
                          Case{2.5f, 3, 5}, Case{1.5f, 5, 3}}) {
        EXPECT_EQ(AnalyticsMatchEnd::TripleCoinsExtra(c.multiplier, c.reward), c.extra) << c.multiplier << " x " << c.reward;
    }
}

// Runs all through 2026 and beyond.
const char* kEvents = R"([
    {"$type": "Marvane.DTO.BattlePassEvent", "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2027-06-01 00:00", "seasonNumber": 1}]},
    {"$type": "Marvane.DTO.TripleCoinsEvent", "multiplier": 3, "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2027-06-01 00:00"}]},
    {"$type": "Marvane.DTO.ChristmasEvent", "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2027-06-01 00:00", "seasonNumber": 1}], "eventPassLevelPoints": [10, 20]},
    {"$type": "Marvane.DTO.EasterEvent", "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2027-06-01 00:00", "seasonNumber": 1}], "eventPassLevelPoints": [10, 20]},
    {"$type": "Marvane.DTO.FridayBrawlEvent", "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2027-06-01 00:00"}]}])";

TEST_F(MatchEndAnalyticsTest, AfterAMatchEachRunningEventCreditsItsCurrencyLocally) {
    // Lies between the start and end dates of the events in kEvents, so all of them are running.
    SetUtc(2026, 12, 28, 10, 0, 0);
    Calendar(kEvents);
    Marvane::MatchRewardsController rewards(nullptr);
    rewards.Settings().SoftCurrencyReward = 50;
    rewards.Settings().BattleStarsReward = 3;
    rewards.Settings().EasterEggsReward = 2;
    auto* mine = MakeObject("Me")->AddComponent<Marvane::MatchPlayerBehaviour>();
    // Gifts come from the player's own match statistics, whereas coins, stars and eggs come from
    // the reward settings above.
    mine->Data().PlayerStatistics.christmasGiftsCollected = 4;
    const int coins = user().GameResourceContainer().GetCount(Resource::SoftCurrency);

    AnalyticsMatchEnd::OnLocalRewardsReceivedHandler(analytics, calendar.Events(), mine, rewards);

    // Only the extra is added by this handler: 3 x 50 - 50 = 100. The basic reward of 50 is not
    // part of it, or the count would rise by 150.
    EXPECT_EQ(user().GameResourceContainer().GetCount(Resource::SoftCurrency), coins + 100);
    EXPECT_EQ(user().CalendarEventsProgress().GetTotalPoints(Type::Christmas), 4);
    EXPECT_EQ(user().CalendarEventsProgress().GetTotalPoints(Type::Easter), 2);
    const auto writes = Writes("SpecialEventProgress");
    EXPECT_EQ(Count(writes, "T SpecialEventProgress {\"type\":\"BattlePass\""), 1u);
    EXPECT_EQ(Count(writes, "T SpecialEventProgress {\"type\":\"Easter\""), 1u);
    // The total of two shows that the Christmas credit and the coins write no
    // SpecialEventProgress; it comes from the battle pass and Easter alone.
    EXPECT_EQ(Count(writes, "T SpecialEventProgress"), 2u);
    // Nothing goes to the backend's functions from here: only analytics writes were made.
    for (const auto& sent : http->sent)
        EXPECT_TRUE(sent.request.url.ends_with("Client/WriteTelemetryEvents") ||
                    sent.request.url.ends_with("Client/WritePlayerEvent"))
            << sent.request.url;

    // No gifts: no Christmas credit; a multiplier of 0 credits no coins.
    mine->Data().PlayerStatistics.christmasGiftsCollected = 0;
    // The new list has neither battle pass nor Easter, leaving the two cases under test. The
    // totals checked below must stay where the first call left them.
    Calendar(R"([{"$type": "Marvane.DTO.TripleCoinsEvent", "multiplier": 0, "Dates": []}, {"$type": "Marvane.DTO.ChristmasEvent", "Dates": []}])");
    AnalyticsMatchEnd::OnLocalRewardsReceivedHandler(analytics, calendar.Events(), mine, rewards);
    EXPECT_EQ(user().GameResourceContainer().GetCount(Resource::SoftCurrency), coins + 100);
    EXPECT_EQ(user().CalendarEventsProgress().GetTotalPoints(Type::Christmas), 4);
}

TEST_F(MatchEndAnalyticsTest, AQuestClaimCreditsBattleStarsAndEasterEggsWhileThoseEventsRun) {
    SetUtc(2026, 12, 28, 10, 0, 0);
    Calendar(kEvents);
    Marvane::QuestManager quests;
    quests.Init();
    // The claim confirmed by the backend reaches the handler through the quest service's notice.
    auto claim = [&] {
        // Claiming sends a request and credits nothing by itself; the rewards arrive with the
        // reply made further down.
        quests.ClaimQuestRewards(Marvane::Enumerators::QuestObjective::LayMines);
        // The size serves as "not found". The loop keeps the last match, so the reply goes to the
        // newest claim if there are several.
        std::size_t last = http->sent.size();
        for (std::size_t i = 0; i < http->sent.size(); ++i)
            if (http->sent[i].request.url.find("/ClaimQuest?") != std::string::npos) last = i;
        // A failed ASSERT leaves only this lambda, not the test, so the checks after claim() would
        // still run.
        ASSERT_LT(last, http->sent.size());
        // Progress equals MaxProgress, so the quest is complete. The amounts differ from each
        // other, which lets the checks below tell stars (7) from eggs (3).
        json quest = {{"Progress", 5},
                      {"Configuration", {{"MaxProgress", 5}, {"RewardSC", 20}, {"RewardBS", 7}, {"RewardEaster", 3}}},
                      {"Claimed", true}};
        http->ReplyEnvelope(last, 200, {{"Collection", {{"LayMines", quest}}}, {"Expires", "2027-01-02T00:00:00Z"}});
        Frame();
    };
    claim();
    EXPECT_EQ(user().CalendarEventsProgress().GetTotalPoints(Type::Easter), 3);
    const auto writes = Writes("SpecialEventProgress");
    EXPECT_EQ(Count(writes, "T SpecialEventProgress {\"type\":\"BattlePass\",\"stageLevel\":"), 1u) << ::testing::PrintToString(writes);
    EXPECT_EQ(Count(writes, "T SpecialEventProgress {\"type\":\"Easter\",\"stageLevel\":"), 1u);
    // Each event must report its own reward: 3 for Easter and 7 for the battle pass.
    for (const auto& w : writes)
        if (w.starts_with("T SpecialEventProgress"))
            EXPECT_TRUE(w.ends_with(w.find("Easter") != std::string::npos ? "\"reward\":3}" : "\"reward\":7}")) << w;

    // Once the events are over nothing more is credited.
    http->sent.clear();
    // A month after the last end date in kEvents. The calendar data stays the same; the clock
    // alone ends the events.
    SetUtc(2027, 7, 1, 10, 0, 0);
    claim();
    // The second reply carries the same 3 eggs, so a credit made after the end would show as 6.
    EXPECT_EQ(user().CalendarEventsProgress().GetTotalPoints(Type::Easter), 3);
    EXPECT_EQ(Count(Writes(), "T SpecialEventProgress"), 0u);
    // Pairs with Init and comes before the local quest manager goes out of scope, ahead of the
    // fixture's own teardown.
    quests.Dispose();
}

}  // namespace
}  // namespace MarvaneTest
