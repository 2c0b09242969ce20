/*
 * Drives the quest service through fetches and claims, with the server's replies supplied by the
 * tests through the fake HTTP client. A reply ends up in two views: the active list, holding just
 * the quests the server sent, and the mirror, holding an entry for every objective. Subscribers
 * and callbacks in the fixtures record what the service announces, so the tests can compare
 * contents and counts. The second fixture adds a registered data manager, whose user receives the
 * coins, and applies a first list before each claim test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stdexcept>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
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
        // Without a sign-in a fetch sends nothing, so this has to happen before a test fetches.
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
    // One quest as the server sends it, always worth 100 coins. Quest(4, 5) is unfinished and
    // Quest(5, 5) complete; whether it was claimed is a separate flag.
    static json Quest(int progress, int maxProgress, bool claimed = false) {
        return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardSC", 100}}},
                {"Claimed", claimed}};
    }
    // Answers the newest request, so one must have been sent, and it must be the fetch. Claims
    // have ReplyClaim, which looks its request up by name.
    void Reply(const json& collection, const std::string& expires = "2026-01-02T00:00:00Z") {
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Collection", collection}, {"Expires", expires}});
    }
    // Fails the newest request with every error field filled in, so that the log line built from
    // them can be checked whole.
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
    // The query part from '?' on is cut off, so the check covers just the address and the function
    // name.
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
    // RamKill was not in the reply: it keeps a blank entry in the mirror, with MaxProgress 0, so
    // at() works there even for objectives the server left out.
    EXPECT_EQ(quests.UserProgress().at(Objective::RamKill).Configuration.MaxProgress, 0);
    Engine::WallTime expires{};
    ASSERT_TRUE(JsonRecords::ParseUtc("2026-01-02T00:00:00Z", expires));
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

    // No time is simulated before this second fetch, so it goes out only because the failure
    // lifted the ten-second wait.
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
    // Eighteen seconds have passed since the first fetch but nine since the forced one, so the
    // wait is counted from the latter. Another 1.5 makes 10.5, past the ten seconds.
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
    // QuestsFetched turns true although no list arrived, while TriedToLoadQuests stays false. Code
    // that waits for quests must not take the first flag as proof of a list.
    EXPECT_TRUE(quests.QuestsFetched());
    EXPECT_FALSE(quests.TriedToLoadQuests());
    EXPECT_EQ(successes + errors, 0);
}

TEST_F(QuestManagerTest, AQuestIsAnnouncedOnceWhenALaterListShowsItComplete) {
    Fetch();
    Reply({{"MineKill", Quest(4, 5)}, {"Drive", Quest(10, 10)}});
    // MineKill goes from 4 of 5 to 5, then 5, then 6: just the first step crosses the limit and is
    // announced. Drive was complete in the first list already, so it never is. The fetches are
    // forced because no time passes between them.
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
    // The active list still held MineKill at 4 of 5, so this 5 of 5 would be a crossing if the
    // reset had not made it count as a first list.
    Reply({{"MineKill", Quest(5, 5)}});
    EXPECT_TRUE(completed.empty()) << "the first list after a reset announces nothing";
    EXPECT_TRUE(quests.TriedToLoadQuests());
}


// Claims, with a player mirror to credit and a first list already applied: MineKill complete,
// Drive unfinished.
class QuestClaimTest : public QuestManagerTest {
protected:
    void SetUp() override {
        QuestManagerTest::SetUp();
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
        data->Init();
        quests.OnQuestRewardsClaimed.Subscribe(
            [this](Objective objective, const Marvane::DTO::QuestProgress& progress, QuestManager* sender) {
                claims.push_back(objective);
                claimedCoins = progress.Configuration.RewardSC;
                EXPECT_EQ(sender, &quests);
            });
        EXPECT_FALSE(quests.HasUnclaimedQuests()) << "nothing is known before a list arrived";
        // This first list shows up in later checks: fetchedSizes starts with a 2, and one
        // GetQuestsProgress request is already counted.
        Fetch();
        Reply({{"MineKill", Quest(5, 5)}, {"Drive", Quest(1, 10)}});
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        QuestManagerTest::TearDown();
    }
    // Passes just an error callback. A successful claim shows through OnQuestRewardsClaimed and
    // the coins instead.
    void Claim(Objective objective) {
        quests.ClaimQuestRewards(objective, [this](const std::string& message) { errorMessages.push_back(message); });
    }
    int Coins() const { return data->CurrentUser()->GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency); }
    std::size_t Sent(const std::string& function) const {
        std::size_t n = 0;
        // rfind limited to position 0 tests for a prefix, and the '?' keeps a longer function name
        // with the same start from matching. Each match adds 1.
        for (const auto& sent : http->sent) n += sent.request.url.rfind(std::string(kBase) + function + "?", 0) == 0;
        return n;
    }
    // The index of the last request sent to `function`.
    std::size_t LastOf(const std::string& function) const {
        // The index is compared with 0 before it is lowered, so the body sees size - 1 down to 0
        // and the unsigned value never wraps inside it.
        for (std::size_t i = http->sent.size(); i-- > 0;)
            if (http->sent[i].request.url.rfind(std::string(kBase) + function + "?", 0) == 0) return i;
        // Nothing matched. This is one past the last valid index, so whoever uses the result to
        // pick a request must know that one was sent.
        return http->sent.size();
    }
    void ReplyClaim(const json& collection) {
        http->ReplyEnvelope(LastOf("ClaimQuest"), 200, {{"Collection", collection}, {"Expires", "2026-01-02T00:00:00Z"}});
    }
    void RefuseClaim(const std::string& message) {
        http->ReplyEnvelope(LastOf("ClaimQuest"), 400,
                            {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1100}, {"ErrorMessage", message}});
    }

    Marvane::DataManager* data = nullptr;
    std::vector<Objective> claims;
    int claimedCoins = 0;
    std::vector<std::string> errorMessages;
};

TEST_F(QuestClaimTest, AConfirmedClaimCreditsTheCoinsAndReplacesTheList) {
    EXPECT_TRUE(quests.HasUnclaimedQuests());
    Claim(Objective::MineKill);
    ASSERT_EQ(Sent("ClaimQuest"), 1u);
    EXPECT_EQ(json::parse(http->sent[LastOf("ClaimQuest")].request.body), (json{{"Objective", "MineKill"}}));
    EXPECT_EQ(quests.ClaimQuestInProgress(), Objective::MineKill);

    ReplyClaim({{"MineKill", Quest(5, 5, true)}, {"Drive", Quest(1, 10)}});
    EXPECT_FALSE(quests.ClaimQuestInProgress().has_value());
    EXPECT_EQ(claims, (std::vector<Objective>{Objective::MineKill}));
    EXPECT_EQ(claimedCoins, 100);
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(quests.ActiveQuests().at(Objective::MineKill).Claimed);
    EXPECT_FALSE(quests.HasUnclaimedQuests());
    // The first 2 comes from the list in SetUp, the second from the claim reply, which carries a
    // full list of its own.
    EXPECT_EQ(fetchedSizes, (std::vector<std::size_t>{2, 2}));
    EXPECT_TRUE(errorMessages.empty());
    EXPECT_TRUE(logs->Contains("ClaimQuestRewards: "));
}

TEST_F(QuestClaimTest, AReplyThatDoesNotShowTheQuestClaimedCreditsNothing) {
    Claim(Objective::MineKill);
    // Status 200 alone does not pay: the coins depend on the quest's Claimed flag in the returned
    // list.
    ReplyClaim({{"MineKill", Quest(5, 5, false)}, {"Drive", Quest(1, 10)}});
    EXPECT_TRUE(claims.empty());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(fetchedSizes.size(), 2u) << "the list is still announced";
    EXPECT_TRUE(quests.HasUnclaimedQuests());
}

TEST_F(QuestClaimTest, ARefusedClaimReportsTheMessageAndCreditsNothing) {
    Claim(Objective::Drive);
    RefuseClaim("QuestNotCompleted");
    EXPECT_EQ(errorMessages, (std::vector<std::string>{"QuestNotCompleted"}));
    EXPECT_FALSE(quests.ClaimQuestInProgress().has_value());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(claims.empty());
    EXPECT_EQ(fetchedSizes.size(), 2u);
    EXPECT_EQ(Sent("GetQuestsProgress"), 1u) << "only an inactive quest reloads the list";
    EXPECT_TRUE(logs->Contains("QuestNotCompleted, type: 1100, code: 400, status: BadRequest"));
}

TEST_F(QuestClaimTest, AQuestNoLongerActiveReloadsTheListOnceAndForcedly) {
    Claim(Objective::MineKill);
    // The message is reported and the service sends a fetch of its own before any further reply.
    // Nothing is paid in the end: the new list has LayMines alone, so it does not show MineKill as
    // claimed.
    RefuseClaim("QuestNotActive");
    EXPECT_EQ(errorMessages, (std::vector<std::string>{"QuestNotActive"}));
    ASSERT_EQ(Sent("GetQuestsProgress"), 2u) << "forced, although the cooldown still runs";
    EXPECT_EQ(fetchedSizes.size(), 1u);
    http->ReplyEnvelope(LastOf("GetQuestsProgress"), 200,
                        {{"Collection", {{"LayMines", Quest(0, 3)}}}, {"Expires", "2026-01-03T00:00:00Z"}});
    EXPECT_EQ(fetchedSizes, (std::vector<std::size_t>{2, 1, 1})) << "the fetch and the claim's success both announce it";
    EXPECT_EQ(Sent("GetQuestsProgress"), 2u);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(QuestClaimTest, AClaimWhileAnotherWaitsIsIgnored) {
    Claim(Objective::MineKill);
    Claim(Objective::MineKill);
    // A waiting claim blocks its own objective as well as others; both extra calls send nothing
    // and are logged, hence the count of 2 below.
    Claim(Objective::Drive);
    EXPECT_EQ(Sent("ClaimQuest"), 1u);
    EXPECT_EQ(quests.ClaimQuestInProgress(), Objective::MineKill);
    EXPECT_EQ(logs->Count("is still waiting"), 2);
    ReplyClaim({{"MineKill", Quest(5, 5, true)}, {"Drive", Quest(1, 10)}});
    EXPECT_EQ(Coins(), 100);
    Claim(Objective::Drive);
    EXPECT_EQ(Sent("ClaimQuest"), 2u) << "the next claim goes once the first is answered";
}

TEST_F(QuestClaimTest, AListThatFailsToApplyLeavesAnEmptyListAndABlankMirror) {
    // Drive is what sets this off: it goes from 1 of 10 to 10 of 10, while MineKill was already
    // complete. The throw comes while the list is being applied, and the service turns it into a
    // call of the fetch's error callback.
    Engine::EventToken thrower = quests.OnQuestCompleted.Subscribe([](Objective) { throw std::runtime_error("broken"); });
    Fetch(true);
    Reply({{"MineKill", Quest(5, 5)}, {"Drive", Quest(10, 10)}});
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(quests.QuestsFetched());
    EXPECT_TRUE(quests.ActiveQuests().empty());
    ASSERT_EQ(quests.UserProgress().size(), Marvane::Enumerators::EnumValues<Objective>().size());
    EXPECT_EQ(quests.UserProgress().at(Objective::MineKill).Configuration.MaxProgress, 0);
    EXPECT_FALSE(quests.HasUnclaimedQuests());
    // The doubled backslash makes the test look for a backslash followed by an n in the log, not
    // for a line break.
    EXPECT_TRUE(logs->Contains("Get Active Quests Error:</color>\\nbroken"));
    Fetch();
    EXPECT_EQ(Sent("GetQuestsProgress"), 3u) << "the failure ended the cooldown";

    // Unsubscribed before the pending reply is delivered, so this subscriber cannot disturb the
    // next list as well.
    quests.OnQuestCompleted.Unsubscribe(thrower);
    Reply({{"MineKill", Quest(5, 5)}});
    EXPECT_TRUE(quests.HasUnclaimedQuests());
    EXPECT_EQ(quests.UserProgress().size(), Marvane::Enumerators::EnumValues<Objective>().size());
}

TEST_F(QuestClaimTest, AClaimReplyThatFailsToApplyIsLoggedAndPaysNothing) {
    // Crediting the coins ahead of this event, without undoing it, would break the test: a
    // subscriber that throws has to leave the balance at 0. Unlike a list that fails to apply
    // during a fetch, this one does not blank the mirror.
    quests.OnQuestRewardsClaimed.Subscribe(
        [](Objective, const Marvane::DTO::QuestProgress&, QuestManager*) { throw std::runtime_error("no card"); });
    Claim(Objective::MineKill);
    ReplyClaim({{"MineKill", Quest(5, 5, true)}});
    EXPECT_FALSE(quests.ClaimQuestInProgress().has_value());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(logs->Contains("Get Active Quests Error:</color>\\nno card"));
    EXPECT_TRUE(quests.UserProgress().at(Objective::MineKill).Claimed) << "what was applied stays";
}

}  // namespace
}  // namespace MarvaneTest
