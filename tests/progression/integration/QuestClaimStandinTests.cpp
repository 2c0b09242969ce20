#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

#include "support/CalendarDates.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Marvane::Enumerators::GameResourceId;
using Objective = Marvane::Enumerators::QuestObjective;
using Achievement = Marvane::Enumerators::AchievementObjective;


// The quest and achievement services of a signed-in player against a stand-in whose day clock
// is fixed at now, over a copy of the authored content the test may add title data to.
class QuestClaimStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        // Read once per test: the day clock, the next day and the season dates are all worked out
        // from this one value, so a run that crosses a real midnight still sees consistent days.
        now = NowUnix();
        fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
        // A recursive fs::copy creates the target directory but not its missing parents, so
        // Content() has to exist first.
        fs::create_directories(Content());
        for (const char* part : {"titledata", "backend", "staticdata"})
            fs::copy(authored / part, Content() / part, fs::copy_options::recursive);
        fs::copy_file(authored / "profanity.txt", Content() / "profanity.txt");
    }

    fs::path Content() const { return folder / "content"; }
    void Start(std::int64_t dayClock) {
        ASSERT_NO_FATAL_FAILURE(StartStandin({"--test-now", std::to_string(dayClock)}, Content()));
    }
    // Puts the four services in the locator before the first Init, so an Init that looks up
    // another service can find it. The account becomes the session before ResetUser runs.
    void SignIn() {
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<Marvane::QuestManager>(&quests);
        registry->Add<Marvane::AchievementManager>(&achievements);
        data->Init();
        quests.Init();
        achievements.Init();
        // The process id keeps accounts of test runs in different processes apart.
        account = standin->SignInTestAccount("quests-" + std::to_string(::getpid()));
        ASSERT_TRUE(account.SignedIn()) << account.error;
        account.UseAsSession();
        data->ResetUser();
    }
    // Sends the request as the signed-in player. Parsing has exceptions turned off, so a reply
    // that is not JSON comes back as a discarded value instead of throwing here.
    json Post(const std::string& path, const json& body) {
        Http::HttpResponse response = standin->Post(path, body.dump(), {{"X-EntityToken", account.entityToken}});
        return json::parse(response.body, nullptr, false);
    }
    // Both arguments map an objective's name to a count, as in {"Kill": 30}. The parameter quests
    // hides the member of the same name in this method.
    void EndMatch(const json& quests, const json& achievementCounts = json::object()) {
        // The nested braces make PlayerData an array holding one object, this player's.
        json body = {{"PlayerData",
                      {{{"BackendPlayerId", account.playerId},
                        {"QuestStatistics", quests},
                        {"AchievementStatistics", achievementCounts}}}},
                     {"CatalogVersion", "PROD1"}};
        // Only the server the hosting agent allocated reports, and only for players it checked in.
        std::string session = "match-" + std::to_string(::getpid()) + "-" + std::to_string(++matches);
        AgentAllocation allocation = AllocateByHand(*standin, session);
        ASSERT_TRUE(allocation.Allocated()) << allocation.error;
        ASSERT_EQ(CheckInPlayer(*standin, session, account.sessionTicket), "");
        // The session in the header has to be the one allocated and checked in above.
        Http::HttpResponse response = standin->Post(
            "api/EndMatch", body.dump(),
            {{"X-ServerCredential", standin->ServerCredential()}, {"X-MatchSessionId", session}});
        // One player was reported, so one must be granted; a missing count reads as 0 and fails.
        ASSERT_EQ(json::parse(response.body, nullptr, false)["data"].value("Granted", 0), 1) << response.body;
    }
    // A currency absent from the reply counts as 0.
    std::int64_t StoredWallet(const char* currency) {
        json info = Post("Client/GetPlayerCombinedInfo", {{"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}});
        return info["data"]["InfoResultPayload"]["UserVirtualCurrency"].value(currency, 0);
    }
    // A record's Value is itself JSON text inside the reply, so it is parsed a second time. The
    // result maps a record's key to its parsed content.
    json ReadOnly() {
        json reply = Post("Client/GetUserReadOnlyData", {{"Keys", nullptr}});
        json records = json::object();
        for (const auto& [key, record] : reply["data"]["Data"].items())
            records[key] = json::parse(record.value("Value", ""), nullptr, false);
        return records;
    }
    // Needs SignIn first, because data is null until then.
    int Local(GameResourceId currency) const { return data->CurrentUser()->GameResourceContainer().GetCount(currency); }
    // Claims and waits for the answer; the backend's message on a refusal, else "".
    std::string Claim(Objective objective) {
        std::string message;
        // A refusal with no text is turned into "<empty>", so it cannot pass for success, which
        // leaves the message empty.
        quests.ClaimQuestRewards(objective, [&](const std::string& m) { message = m.empty() ? "<empty>" : m; });
        // The callback writes to a local by reference, so the reply has to arrive before this
        // method returns.
        WaitForReplies(3);
        return message;
    }
    std::string Claim(Achievement objective) {
        std::string message;
        achievements.ClaimAchievementRewards(objective, [&](const std::string& m) { message = m.empty() ? "<empty>" : m; });
        WaitForReplies(3);
        return message;
    }
    // Today's first quest, once it is complete by a match report; its configuration.
    Marvane::DTO::QuestConfiguration CompleteFirstQuest(Objective& objective) {
        // The client must hold a list before a quest can be picked from it.
        quests.GetClientActiveQuests();
        WaitForReplies();
        EXPECT_EQ(quests.ActiveQuests().size(), 3u);
        objective = quests.ActiveQuests().begin()->first;
        // Taken by value, so callers can still compare rewards after a later fetch has changed the
        // active quests.
        Marvane::DTO::QuestConfiguration configuration = quests.ActiveQuests().begin()->second.Configuration;
        // Reports the whole MaxProgress in a single match. The client's list is not fetched again
        // here; a caller that needs the completed state fetches it.
        EndMatch({{std::string(Marvane::Enumerators::EnumName(objective)), configuration.MaxProgress}});
        return configuration;
    }

    std::int64_t now = 0;
    int matches = 0;
    TestAccount account;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    Marvane::QuestManager quests;
    Marvane::AchievementManager achievements;
};

TEST_F(QuestClaimStandinTest, AQuestCompletedByAMatchIsClaimedOnceAndOnlyOnItsDay) {
    ASSERT_NO_FATAL_FAILURE(Start(now));
    ASSERT_NO_FATAL_FAILURE(SignIn());
    std::vector<Objective> completed;
    // Subscribed before the first fetch, so an announcement made by that first list would be
    // caught too.
    quests.OnQuestCompleted.Subscribe([&](Objective objective) { completed.push_back(objective); });
    Objective quest{};
    auto configuration = CompleteFirstQuest(quest);
    // With a reward of 0 the wallet checks below would pass even if nothing were paid.
    ASSERT_GT(configuration.RewardSC, 0);
    EXPECT_TRUE(completed.empty()) << "the first list announces nothing";

    // The first of these two fetches brings the completion, the second repeats it, and only one
    // announcement may result.
    quests.GetClientActiveQuests({}, {}, true);
    WaitForReplies();
    quests.GetClientActiveQuests({}, {}, true);
    WaitForReplies();
    EXPECT_EQ(completed, (std::vector<Objective>{quest})) << "announced once";
    EXPECT_TRUE(quests.HasUnclaimedQuests());

    EXPECT_EQ(Claim(quest), "");
    EXPECT_EQ(Local(GameResourceId::SoftCurrency), configuration.RewardSC);
    EXPECT_TRUE(quests.ActiveQuests().at(quest).Claimed);
    EXPECT_FALSE(quests.HasUnclaimedQuests());

    // What the stand-in stored survives its restart.
    ASSERT_NO_FATAL_FAILURE(Start(now));
    EXPECT_EQ(StoredWallet("SC"), configuration.RewardSC);
    EXPECT_EQ(Claim(quest), "QuestAlreadyClaimed");
    EXPECT_EQ(Local(GameResourceId::SoftCurrency), configuration.RewardSC);
    EXPECT_EQ(StoredWallet("SC"), configuration.RewardSC);

    // The next day the quest is gone: the claim is refused and the list fetched once, forcedly.
    ASSERT_NO_FATAL_FAILURE(Start(now + 24 * 60 * 60));
    // Counting log lines before and after shows that the refused claim itself causes one fetch;
    // the test makes none here.
    int fetchesBefore = logs->Count("GetClientActiveQuests: ");
    EXPECT_EQ(Claim(quest), "QuestNotActive");
    EXPECT_EQ(logs->Count("GetClientActiveQuests: "), fetchesBefore + 1);
    EXPECT_EQ(quests.ActiveQuests().count(quest), 0u);
    EXPECT_EQ(StoredWallet("SC"), configuration.RewardSC);
}

TEST_F(QuestClaimStandinTest, WithABattlePassAndAnEasterSeasonAClaimRaisesBothCounts) {
    const std::int64_t day = 24 * 60 * 60;
    json calendar = json::array();
    // Writes one season for each type, such as "Marvane.DTO.EasterEvent". It runs from a day
    // before now to a day after, so now falls well inside it at any hour.
    for (const char* type : {"BattlePass", "Easter"})
        calendar.push_back({{"$type", std::string("Marvane.DTO.") + type + "Event"},
                            {"daysToClaimRewards", 3},
                            {"Dates", {{{"startDate", CalendarDate(now - day)}, {"endDate", CalendarDate(now + day)},
                                        {"seasonNumber", 5}}}}});
    std::ofstream(Content() / "titledata" / "CalendarEvents_PROD1.json") << calendar.dump();
    ASSERT_NO_FATAL_FAILURE(Start(now));
    ASSERT_NO_FATAL_FAILURE(SignIn());
    Objective quest{};
    auto configuration = CompleteFirstQuest(quest);
    quests.GetClientActiveQuests({}, {}, true);
    WaitForReplies();

    EXPECT_EQ(Claim(quest), "");
    json records = ReadOnly();
    // The default of -1 makes a missing Count fail even if the configured reward were 0.
    EXPECT_EQ(records["battlePass"].value("Count", -1), configuration.RewardBS);
    EXPECT_EQ(records["calendarEvents"]["Collection"]["Easter"].value("Count", -1), configuration.RewardEaster);
    EXPECT_EQ(StoredWallet("SC"), configuration.RewardSC);
}

TEST_F(QuestClaimStandinTest, AnAchievementLevelPaysItsOwnRewardAndTheLastClaimIsRefused) {
    // Kill: 25, 100 and 500 kills for 10, 20 and 40 HC.
    ASSERT_NO_FATAL_FAILURE(Start(now));
    ASSERT_NO_FATAL_FAILURE(SignIn());
    // 30 kills pass the first level at 25 but not the second at 100, so one level is open to
    // claim.
    ASSERT_NO_FATAL_FAILURE(EndMatch(json::object(), {{"Kill", 30}}));
    achievements.GetAchievements();
    WaitForReplies();
    ASSERT_EQ(achievements.UserProgress().count(Achievement::Kill), 1u);
    EXPECT_EQ(achievements.UserProgress().at(Achievement::Kill).progress.Configuration.RewardHC, 10);
    EXPECT_TRUE(achievements.HasUnclaimedAchievements());

    EXPECT_EQ(Claim(Achievement::Kill), "");
    EXPECT_EQ(Local(GameResourceId::HardCurrency), 10) << "the level just claimed, not the one the reply carries";
    EXPECT_EQ(StoredWallet("HC"), 10);
    Frame(11.0f);
    achievements.GetAchievements();
    WaitForReplies();
    const auto& kill = achievements.UserProgress().at(Achievement::Kill).progress;
    // With level 1 claimed, the configuration has moved on to the second level: 100 kills for 20
    // HC.
    EXPECT_EQ(kill.ClaimedLevel, 1);
    EXPECT_EQ(kill.Configuration.MaxProgress, 100);
    EXPECT_EQ(kill.Configuration.RewardHC, 20);

    // 1000 more kills exceed both remaining levels, 100 and 500. The next two claims pay 20 and
    // 40, which brings the balance to 10 + 20 + 40 = 70, and a third finds no level left.
    ASSERT_NO_FATAL_FAILURE(EndMatch(json::object(), {{"Kill", 1000}}));
    EXPECT_EQ(Claim(Achievement::Kill), "");
    EXPECT_EQ(Claim(Achievement::Kill), "");
    EXPECT_EQ(Local(GameResourceId::HardCurrency), 70);
    EXPECT_EQ(Claim(Achievement::Kill), "AllLevelsClaimed");
    EXPECT_EQ(Local(GameResourceId::HardCurrency), 70);
    EXPECT_EQ(StoredWallet("HC"), 70);
}

}  // namespace
}  // namespace MarvaneTest
