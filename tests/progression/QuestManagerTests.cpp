#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/ServiceLocator.h"
#include "progression/QuestManager.h"

namespace MarvaneTest {
namespace {

using Marvane::QuestManager;
using nlohmann::json;
using Objective = Marvane::Enumerators::QuestObjective;

// The quest service with a signed-in player, its function calls answered by the fake HTTP client.
class QuestManagerTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        Marvane::BackendSession::SignIn("P1", "token-A");
        quests.Init();
        quests.OnQuestsFetched.Subscribe([this](const QuestManager::QuestMap& list) { fetchedSizes.push_back(list.size()); });
        quests.OnQuestCompleted.Subscribe([this](Objective objective) { completed.push_back(objective); });
    }
    void TearDown() override {
        quests.Dispose();
        BackendTestFixture::TearDown();
    }

    // Starts a fetch and counts its callbacks.
    void Fetch(bool force = false) {
        quests.GetClientActiveQuests([this] { ++successes; }, [this] { ++errors; }, force);
    }
    static json Quest(int progress, int maxProgress, bool claimed = false) {
        return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardSC", 100}}},
                {"Claimed", claimed}};
    }
    void Reply(const json& collection, const std::string& expires = "2026-01-02T00:00:00Z") {
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Collection", collection}, {"Expires", expires}});
    }
    void FailLast() {
        http->ReplyEnvelope(http->sent.size() - 1, 503,
                            {{"HttpCode", 503}, {"HttpStatus", "ServiceUnavailable"}, {"Error", 1123},
                             {"ErrorMessage", "Busy"}, {"ErrorDetails", {{"backend", {"down", "later"}}}}});
    }

    QuestManager quests;
    int successes = 0;
    int errors = 0;
    std::vector<std::size_t> fetchedSizes;
    std::vector<Objective> completed;
};

TEST_F(QuestManagerTest, AFetchFillsTheActiveListAndTheMirror) {
    ASSERT_EQ(quests.UserProgress().size(), Marvane::Enumerators::EnumValues<Objective>().size());
    EXPECT_FALSE(quests.TriedToLoadQuests());

    Fetch();
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url.substr(0, Last().request.url.find('?')), std::string(kBase) + "GetQuestsProgress");
    EXPECT_EQ(json::parse(Last().request.body), json::object());
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    EXPECT_FALSE(quests.QuestsFetched());

    Reply({{"MineKill", Quest(2, 5)}, {"Drive", Quest(10, 10, true)}});
    EXPECT_TRUE(quests.TriedToLoadQuests());
    EXPECT_TRUE(quests.QuestsFetched());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(quests.ActiveQuests().size(), 2u);
    EXPECT_EQ(quests.ActiveQuests().at(Objective::MineKill).Progress, 2);
    EXPECT_EQ(quests.UserProgress().at(Objective::MineKill).Configuration.MaxProgress, 5);
    EXPECT_TRUE(quests.UserProgress().at(Objective::Drive).Claimed);
    EXPECT_EQ(quests.UserProgress().at(Objective::RamKill).Configuration.MaxProgress, 0);
    Engine::WallTime expires{};
    ASSERT_TRUE(Marvane::JsonRecords::ParseUtc("2026-01-02T00:00:00Z", expires));
    EXPECT_EQ(quests.QuestsExpirationDate(), expires);
    EXPECT_EQ(fetchedSizes, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(logs->Contains("GetClientActiveQuests: "));
    EXPECT_TRUE(completed.empty()) << "the first list announces nothing";
}

TEST_F(QuestManagerTest, AFailedFetchStillCountsAsTriedAndEndsTheCooldown) {
    Fetch();
    FailLast();
    EXPECT_TRUE(quests.TriedToLoadQuests());
    EXPECT_FALSE(quests.QuestsFetched());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(fetchedSizes.empty());
    EXPECT_TRUE(logs->Contains("Busy, type: 1123, code: 503, status: ServiceUnavailable, details: backend => down, later"));

    Fetch();
    EXPECT_EQ(http->sent.size(), 2u) << "a failure does not hold back the next fetch";
}

TEST_F(QuestManagerTest, AnUnforcedFetchWithinTenSecondsIsIgnored) {
    Fetch();
    Reply({{"MineKill", Quest(2, 5)}});
    Simulate(9.0);
    Fetch();
    EXPECT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(successes + errors, 1) << "an ignored fetch calls back nothing";

    Fetch(true);
    ASSERT_EQ(http->sent.size(), 2u);
    Reply({{"MineKill", Quest(3, 5)}});
    Simulate(9.0);
    Fetch();
    EXPECT_EQ(http->sent.size(), 2u) << "the forced fetch started a cooldown of its own";
    Simulate(1.5);
    Fetch();
    EXPECT_EQ(http->sent.size(), 3u);
}

TEST_F(QuestManagerTest, NobodySignedInMarksTheQuestsFetchedAndCallsNothing) {
    Marvane::BackendSession::ForgetAllCredentials();
    Fetch();
    EXPECT_TRUE(http->sent.empty());
    EXPECT_TRUE(quests.QuestsFetched());
    EXPECT_FALSE(quests.TriedToLoadQuests());
    EXPECT_EQ(successes + errors, 0);
}

TEST_F(QuestManagerTest, AQuestIsAnnouncedOnceWhenALaterListShowsItComplete) {
    Fetch();
    Reply({{"MineKill", Quest(4, 5)}, {"Drive", Quest(10, 10)}});
    for (int progress : {5, 5, 6}) {
        Fetch(true);
        Reply({{"MineKill", Quest(progress, 5)}, {"Drive", Quest(10, 10)}});
    }
    EXPECT_EQ(completed, (std::vector<Objective>{Objective::MineKill}));
}

TEST_F(QuestManagerTest, ResetForgetsTheAttemptAndBlanksTheMirrorButKeepsTheActiveList) {
    Fetch();
    Reply({{"MineKill", Quest(4, 5)}});
    quests.Reset();
    EXPECT_FALSE(quests.TriedToLoadQuests());
    EXPECT_EQ(quests.UserProgress().size(), Marvane::Enumerators::EnumValues<Objective>().size());
    EXPECT_EQ(quests.UserProgress().at(Objective::MineKill).Progress, 0);
    EXPECT_EQ(quests.ActiveQuests().size(), 1u);

    Fetch();
    EXPECT_EQ(http->sent.size(), 2u) << "the cooldown went with the reset";
    Reply({{"MineKill", Quest(5, 5)}});
    EXPECT_TRUE(completed.empty()) << "the first list after a reset announces nothing";
    EXPECT_TRUE(quests.TriedToLoadQuests());
}

}  // namespace
}  // namespace MarvaneTest
