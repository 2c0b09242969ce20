/*
 * Drives the achievement service through a fake HTTP client and checks its mirror, which pairs
 * each described objective with the player's progress. Fetch or Claim only sends a request; the
 * mirror, the events and the callbacks follow when the test answers it with Reply, FailLast or a
 * numbered envelope. Simulate moves the clock past the cooldown between fetches. The claim tests
 * extend the same fixture with a data manager, so that rewards can be counted as gems.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

namespace MarvaneTest {
namespace {

using Marvane::AchievementManager;
using nlohmann::json;
using Objective = Marvane::Enumerators::AchievementObjective;

// The achievement service in a registry with the sign-in service, over static data that describes
// three objectives (one of them twice), a signed-in player and the fake HTTP client.
class AchievementManagerTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        auto row = [](Objective type, const std::string& name, int levels) {
            Model::StaticDatas::AchievementDescription description;
            description.Name = name;
            description.type = type;
            description.title = "title_" + name;
            description.levels = levels;
            return description;
        };
        // Kill is listed twice with different level counts, 3 and 9, so a test can tell which of
        // the rows was used.
        staticData.achievementsDescriptions.achievements = {row(Objective::Kill, "Kill", 3),
                                                            row(Objective::RamKill, "RamKill", 5),
                                                            row(Objective::Kill, "KillAgain", 9),
                                                            row(Objective::BuySkins, "BuySkins", 2)};
        // Set before the services start, so the descriptions are there when the mirror is first
        // built.
        Model::StaticDatas::StaticDataLoader::SetCurrent(&staticData);
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->Add<AchievementManager>(&achievements);
        registry->InitServices();
        Marvane::BackendSession::SignIn("P1", "token-A");
        achievements.OnFetched.Subscribe([this](const AchievementManager::ProgressMap&) { ++fetchedEvents; });
        achievements.OnAchievementCompleted.Subscribe([this](Objective objective) { completed.push_back(objective); });
    }
    void TearDown() override {
        // A test may have disposed of the registry already, as the sign-in load test does.
        // Otherwise it is done here, while the services, which are members of this fixture, still
        // exist.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        // The loader was handed the address of a member, which must not be left behind once the
        // fixture is gone.
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        BackendTestFixture::TearDown();
    }

    // Counts the callbacks, so a test can also show that an ignored or dropped fetch called
    // neither.
    void Fetch() { achievements.GetAchievements([this] { ++successes; }, [this] { ++errors; }); }
    static json Progress(int progress, int maxProgress, int claimedLevel = 0) {
        return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardHC", 5}}},
                {"ClaimedLevel", claimedLevel}};
    }
    // Answers the latest request. One must have been sent, because size() - 1 wraps round on an
    // empty list.
    void Reply(const json& collection) { http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Collection", collection}}); }
    void FailLast() {
        http->ReplyEnvelope(http->sent.size() - 1, 500, {{"HttpCode", 500}, {"Error", 1123}, {"ErrorMessage", "Oops"}});
    }
    std::vector<Objective> MirrorKeys() const {
        std::vector<Objective> keys;
        for (const auto& [objective, entry] : achievements.UserProgress()) keys.push_back(objective);
        return keys;
    }

    // Members are destroyed in reverse order, so the achievement service goes before the sign-in
    // service whose OnLogout it follows, and before the descriptions.
    Model::StaticDatas::StaticData staticData;
    Marvane::UserAuthenticationManager authentication;
    AchievementManager achievements;
    int successes = 0;
    int errors = 0;
    int fetchedEvents = 0;
    std::vector<Objective> completed;
};

TEST_F(AchievementManagerTest, TheMirrorHoldsEveryDescribedObjectiveOnceAndAFetchJoinsTheProgress) {
    // The order is that of the mirror's own keys and not of the rows, and the repeated Kill
    // appears once.
    EXPECT_EQ(MirrorKeys(), (std::vector<Objective>{Objective::RamKill, Objective::Kill, Objective::BuySkins}));
    EXPECT_EQ(achievements.UserProgress().at(Objective::Kill).description.levels, 3);
    // Before a fetch an entry knows its level count but not yet its name; the rest of the
    // description is joined in when progress arrives.
    EXPECT_TRUE(achievements.UserProgress().at(Objective::Kill).description.Name.empty());

    Fetch();
    ASSERT_EQ(http->sent.size(), 1u);
    // Compares the address without its query. If there is none, find returns npos and substr keeps
    // the whole string.
    EXPECT_EQ(Last().request.url.substr(0, Last().request.url.find('?')), std::string(kBase) + "GetAchievementsProgress");
    EXPECT_EQ(json::parse(Last().request.body), json::object());
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    EXPECT_FALSE(achievements.Fetched());
    // CollectMine has no row in the static data, and BuySkins has a row but no progress here, so
    // the join is tested from both sides.
    Reply({{"Kill", Progress(7, 10, 1)}, {"CollectMine", Progress(3, 5)}});

    EXPECT_TRUE(achievements.TriedToLoad());
    EXPECT_TRUE(achievements.Fetched());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(fetchedEvents, 1);
    EXPECT_EQ(MirrorKeys(), (std::vector<Objective>{Objective::RamKill, Objective::Kill, Objective::BuySkins}))
        << "an objective the editor does not describe stays out";
    const auto& kill = achievements.UserProgress().at(Objective::Kill);
    EXPECT_EQ(kill.progress.Progress, 7);
    EXPECT_EQ(kill.progress.Configuration.MaxProgress, 10);
    EXPECT_EQ(kill.progress.ClaimedLevel, 1);
    EXPECT_EQ(kill.description.Name, "Kill") << "the first row of a repeated objective";
    EXPECT_EQ(kill.description.title, "title_Kill");
    // A described objective that the reply leaves out stays a blank entry.
    EXPECT_TRUE(achievements.UserProgress().at(Objective::BuySkins).description.Name.empty());
    EXPECT_TRUE(logs->Contains("--- GetAchievements: "));
}

TEST_F(AchievementManagerTest, AFailedFetchStillCountsAsTriedAndEndsTheCooldown) {
    Fetch();
    FailLast();
    EXPECT_TRUE(achievements.TriedToLoad());
    EXPECT_FALSE(achievements.Fetched());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(fetchedEvents, 0);
    // The failure envelope has no status or details, so those parts of the log line are empty.
    EXPECT_TRUE(logs->Contains("Oops, type: 1123, code: 500, status: , details: "));
    // No time has passed since the first fetch, so this one goes out only because the failure
    // lifted the cooldown.
    Fetch();
    EXPECT_EQ(http->sent.size(), 2u);
}

TEST_F(AchievementManagerTest, AFetchWithinTenSecondsOfTheLastIsIgnored) {
    Fetch();
    Reply({{"Kill", Progress(1, 10)}});
    Simulate(9.0);
    Fetch();
    EXPECT_EQ(http->sent.size(), 1u);
    // The ignored call runs neither callback; the one counted belongs to the first fetch.
    EXPECT_EQ(successes + errors, 1);
    // Brings the total to 10.5 seconds, just past the limit.
    Simulate(1.5);
    Fetch();
    EXPECT_EQ(http->sent.size(), 2u);
}

TEST_F(AchievementManagerTest, NobodySignedInFetchesNothingAndAReplyAfterSignOutIsDropped) {
    Marvane::BackendSession::ForgetAllCredentials();
    Fetch();
    EXPECT_TRUE(http->sent.empty());
    EXPECT_EQ(logs->Count("Client isn't logged in!!!"), 1);
    EXPECT_FALSE(achievements.TriedToLoad());

    // Long enough that the next fetch goes out whether or not the refused attempt started a
    // cooldown.
    Simulate(11.0);
    Marvane::BackendSession::SignIn("P1", "token-A");
    Fetch();
    Marvane::BackendSession::ForgetAllCredentials();
    // The request left while the player was signed in, so the sign-in has to be checked again when
    // the reply arrives.
    Reply({{"Kill", Progress(1, 10)}});
    EXPECT_TRUE(logs->Contains("Can't update achievements for clients who are not logged in!!!"));
    EXPECT_FALSE(achievements.TriedToLoad());
    EXPECT_EQ(achievements.UserProgress().at(Objective::Kill).progress.Progress, 0);
    // Neither the refused fetch nor the dropped reply tells its caller anything.
    EXPECT_EQ(successes + errors, 0);
}

TEST_F(AchievementManagerTest, ALevelReachedInALaterListIsAnnounced) {
    Fetch();
    // RamKill is complete from the start, with 2 of 2, while Kill is one short. Only a change
    // against an earlier fetched list can be announced.
    Reply({{"Kill", Progress(9, 10)}, {"RamKill", Progress(2, 2, 3)}});
    EXPECT_TRUE(completed.empty()) << "blank entries before the first list announce nothing";
    Simulate(11.0);
    Fetch();
    // Kill goes from 9 to 10 of 10 and is announced. RamKill is still complete with the same
    // claimed count of 3, so it is not reported again.
    Reply({{"Kill", Progress(10, 10)}, {"RamKill", Progress(2, 2, 3)}});
    EXPECT_EQ(completed, (std::vector<Objective>{Objective::Kill}))
        << "a level already complete at the same claimed count is held back";
}

TEST_F(AchievementManagerTest, ResetAndSignOutBlankTheMirrorAndForgetTheAttempt) {
    Fetch();
    Reply({{"Kill", Progress(7, 10)}});
    achievements.Reset();
    EXPECT_FALSE(achievements.TriedToLoad());
    EXPECT_TRUE(achievements.Fetched()) << "Reset alone keeps the fetched mark";
    EXPECT_EQ(achievements.UserProgress().at(Objective::Kill).progress.Progress, 0);
    EXPECT_TRUE(logs->Contains("Achievements reset"));

    Fetch();
    EXPECT_EQ(http->sent.size(), 2u) << "the cooldown went with the reset";
    Reply({{"Kill", Progress(7, 10)}});
    ASSERT_TRUE(achievements.TriedToLoad());
    // Only the event is raised; the session keeps its credentials, so the fetch further down can
    // still be sent. Unlike Reset, a sign-out clears the fetched mark as well.
    authentication.OnLogout.Raise();
    EXPECT_FALSE(achievements.TriedToLoad());
    EXPECT_FALSE(achievements.Fetched());
    EXPECT_EQ(achievements.UserProgress().at(Objective::Kill).progress.Progress, 0);
    // Blanking keeps one entry per described objective, so readers can still look up Kill with
    // at().
    EXPECT_EQ(MirrorKeys().size(), 3u);

    Fetch();
    Reply({{"Kill", Progress(7, 10)}});
    // Ends the subscription to OnLogout, so the sign-out raised next must leave the loaded state
    // alone.
    achievements.Dispose();
    authentication.OnLogout.Raise();
    EXPECT_TRUE(achievements.TriedToLoad()) << "a disposed service no longer follows sign-outs";
}

// The sign-in load asks for the deals, then the quests and the achievements, each once.
TEST_F(AchievementManagerTest, TheSignInLoadFetchesDealsQuestsAndAchievements) {
    // Lets go of the services from SetUp, so that the registry used below holds only the ones
    // added here and the achievements are asked for once.
    Marvane::ServiceLocator::Instance()->Dispose();
    Core::Managers::ShopManager shop;
    Marvane::QuestManager quests;
    AchievementManager fresh;
    auto* data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->Add<Marvane::UserAuthenticationManager>(&authentication);
    registry->Add<Marvane::DataManager>(data);
    registry->Add<Core::Managers::ShopManager>(&shop);
    registry->Add<Marvane::QuestManager>(&quests);
    registry->Add<AchievementManager>(&fresh);
    registry->InitServices();

    data->FetchUserQuestsAndShopDeals();
    std::vector<std::string> urls;
    for (const auto& sent : http->sent) urls.push_back(sent.request.url.substr(0, sent.request.url.find('?')));
    EXPECT_EQ(urls, (std::vector<std::string>{std::string(kBase) + "GetPersonalizedStoreItems",
                                              std::string(kBase) + "GetQuestsProgress",
                                              std::string(kBase) + "GetAchievementsProgress"}));
    // Index 1 is the quest request and index 2 the achievement request; the deals at 0 stay
    // unanswered. One fails and the other brings an empty list, and both still count as tried.
    http->ReplyEnvelope(1, 500, {{"Error", 1123}, {"ErrorMessage", "Oops"}});
    http->ReplyEnvelope(2, 200, {{"Collection", json::object()}});
    EXPECT_TRUE(quests.TriedToLoadQuests());
    EXPECT_TRUE(fresh.TriedToLoad());
    // The services are locals of this test, so the registry must drop them before they go out of
    // scope.
    Marvane::ServiceLocator::Instance()->Dispose();
}


// Like Progress, but the reward is free to choose, so a test can tell which level's reward was
// used or paid.
json Level(int progress, int maxProgress, int rewardHC, int claimedLevel) {
    return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardHC", rewardHC}}},
            {"ClaimedLevel", claimedLevel}};
}

TEST_F(AchievementManagerTest, TheLevelTableKeepsItsObjectivesAndGivesEachTheLevelAtItsClaimedCount) {
    // The table leaves out BuySkins, which is described, and names Sleep, which is not. After it
    // is applied, only Kill and RamKill may remain.
    const std::string table = R"({"Kill": [{"MaxProgress": 10, "RewardHC": 5}, {"MaxProgress": 50, "RewardHC": 10},
        {"MaxProgress": 100, "RewardHC": 20}], "RamKill": [{"MaxProgress": 2, "RewardHC": 1}], "Sleep": []})";
    Marvane::TitleDataMap titleData = {{"AchievementLevels_PROD1", table}};
    // The claimed count is an index into Kill's levels: 0 gives 10 for 5, 1 gives 50 for 10, 2
    // gives 100 for 20. Index 3 is past the end.
    struct Case {
        int claimedLevel;
        int maxProgress, rewardHC;
    };
    // All levels claimed: the configuration the mirror had stays.
    for (const Case& c : {Case{0, 10, 5}, Case{1, 50, 10}, Case{2, 100, 20}, Case{3, 777, 7}}) {
        SCOPED_TRACE(c.claimedLevel);
        // Ends the cooldown and brings back the objectives the last round removed, so each round
        // starts from the full mirror.
        achievements.Reset();
        Fetch();
        // 777 and 7 occur in no level of the table, so finding them afterwards proves that the
        // configuration was left alone.
        Reply({{"Kill", Level(3, 777, 7, c.claimedLevel)}});
        achievements.OnGetTitleData(&titleData);
        EXPECT_EQ(MirrorKeys(), (std::vector<Objective>{Objective::RamKill, Objective::Kill}))
            << "an objective the table does not name leaves the mirror";
        const auto& kill = achievements.UserProgress().at(Objective::Kill).progress;
        EXPECT_EQ(kill.Configuration.MaxProgress, c.maxProgress);
        EXPECT_EQ(kill.Configuration.RewardHC, c.rewardHC);
        EXPECT_EQ(kill.Progress, 3);
        // RamKill was not in the reply, yet it gets its first level, as an entry without progress
        // counts as nothing claimed.
        EXPECT_EQ(achievements.UserProgress().at(Objective::RamKill).progress.Configuration.MaxProgress, 2);
    }

    // The last round removed BuySkins; without this reset the check for three objectives below
    // could not hold.
    achievements.Reset();
    achievements.OnGetTitleData(nullptr);
    EXPECT_TRUE(logs->Contains("Title data is null"));
    Marvane::TitleDataMap other = {{"settings_PROD1", "{}"}};
    achievements.OnGetTitleData(&other);
    Marvane::TitleDataMap broken = {{"AchievementLevels_PROD1", "[1, 2]"}};
    // The key is right but the value is a list and not an object, so it must be turned down
    // without touching the mirror.
    achievements.OnGetTitleData(&broken);
    EXPECT_EQ(MirrorKeys().size(), 3u) << "without a readable table the mirror keeps every described objective";
}

TEST_F(AchievementManagerTest, TheUnclaimedCheckWantsACompleteLevelBelowTheDescribedCount) {
    // Nothing has been fetched yet, and a blank entry must not pass as a complete level.
    EXPECT_FALSE(achievements.HasUnclaimedAchievements());
    struct Case {
        const char* what;
        json kill;
        bool unclaimed;
    };
    // Kill is described with 3 levels, so a complete level counts at 2 claimed but not at 3. In
    // the last case 9 of 0 would pass a plain comparison of progress with target, so a missing
    // configuration has to be ruled out separately.
    for (const Case& c : {Case{"complete, a level left", Level(10, 10, 5, 2), true},
                          Case{"complete, every described level claimed", Level(10, 10, 5, 3), false},
                          Case{"in progress", Level(9, 10, 5, 0), false},
                          Case{"no configuration", Level(9, 0, 0, 0), false}}) {
        SCOPED_TRACE(c.what);
        achievements.Reset();
        Fetch();
        Reply({{"Kill", c.kill}});
        EXPECT_EQ(achievements.HasUnclaimedAchievements(), c.unclaimed);
    }
}

// Claims, with a player mirror to credit and a first list: Kill complete at level 1 of 3.
class AchievementClaimTest : public AchievementManagerTest {
protected:
    void SetUp() override {
        AchievementManagerTest::SetUp();
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
        // The base SetUp has already initialised the registry, so a service added afterwards is
        // initialised by hand.
        data->Init();
        achievements.OnRewardsClaimed.Subscribe([this](Objective objective, const Marvane::DTO::AchievementProgress& before) {
            claims.push_back(objective);
            // Keeps the target from the progress handed to the event, so a test can see whether it
            // dates from before or after the claim.
            claimedTarget = before.Configuration.MaxProgress;
        });
        Fetch();
        // This is request 0, so the first claim in each test is answered at index 1.
        Reply({{"Kill", Level(12, 10, 5, 0)}, {"RamKill", Level(1, 2, 1, 0)}});
        // Forgets the event of the first list, so the tests count only what their claims raise.
        fetchedEvents = 0;
    }
    void Claim(Objective objective) {
        // Only an error callback is passed; a successful claim shows through OnRewardsClaimed and
        // the gem count.
        achievements.ClaimAchievementRewards(objective, [this](const std::string& m) { errorMessages.push_back(m); });
    }
    int Gems() const {
        return data->CurrentUser()->GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::HardCurrency);
    }

    Marvane::DataManager* data = nullptr;
    std::vector<Objective> claims;
    int claimedTarget = 0;
    std::vector<std::string> errorMessages;
};

TEST_F(AchievementClaimTest, TheLevelJustClaimedPaysAlthoughTheReplyCarriesTheNext) {
    Claim(Objective::Kill);
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(json::parse(Last().request.body), (json{{"Objective", "Kill"}}));
    EXPECT_EQ(achievements.ClaimAchievementInProgress(), Objective::Kill);
    Claim(Objective::RamKill);
    EXPECT_EQ(http->sent.size(), 2u) << "a claim while another waits is ignored";

    // The claimed count going from 0 to 1 shows that the claim took effect. The configuration is
    // already that of the next level, 50 for 10, so the 5 gems below can only come from the level
    // held before the reply.
    http->ReplyEnvelope(1, 200, {{"Collection", {{"Kill", Level(12, 50, 10, 1)}, {"RamKill", Level(1, 2, 1, 0)}}}});
    EXPECT_FALSE(achievements.ClaimAchievementInProgress().has_value());
    EXPECT_EQ(claims, (std::vector<Objective>{Objective::Kill}));
    EXPECT_EQ(claimedTarget, 10) << "the progress as it was before the claim";
    EXPECT_EQ(Gems(), 5);
    EXPECT_EQ(achievements.UserProgress().at(Objective::Kill).progress.Configuration.MaxProgress, 50);
    // The reply to a claim is a full list and is applied like a fetched one, with the same event.
    EXPECT_EQ(fetchedEvents, 1);
    EXPECT_TRUE(logs->Contains("-- ClaimAchievementRewards: "));
    EXPECT_TRUE(errorMessages.empty());
}

TEST_F(AchievementClaimTest, ARefusedClaimOrOneTheReplyDoesNotShowPaysNothing) {
    Claim(Objective::Kill);
    http->ReplyEnvelope(1, 400, {{"HttpCode", 400}, {"Error", 1100}, {"ErrorMessage", "AllLevelsClaimed"}});
    EXPECT_EQ(errorMessages, (std::vector<std::string>{"AllLevelsClaimed"}));
    EXPECT_FALSE(achievements.ClaimAchievementInProgress().has_value());
    // A refused claim raises the fetched event too, though no new list came.
    EXPECT_EQ(fetchedEvents, 1);
    EXPECT_TRUE(logs->Contains("AllLevelsClaimed, type: 1100, code: 400"));

    // Possible only because the refusal released the claim in progress; otherwise this call would
    // be ignored and request 2 would not exist.
    Claim(Objective::Kill);
    // The request succeeds but the claimed count is still 0, so no level was claimed and nothing
    // may be credited.
    http->ReplyEnvelope(2, 200, {{"Collection", {{"Kill", Level(12, 10, 5, 0)}}}});
    EXPECT_TRUE(claims.empty());
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(fetchedEvents, 2);
}

TEST_F(AchievementClaimTest, AListThatFailsToApplyEndsTheCooldownAndCallsTheErrorCallback) {
    achievements.OnAchievementCompleted.Subscribe([](Objective) { throw std::runtime_error("broken"); });
    Simulate(11.0);
    Fetch();
    // Takes RamKill from 1 to 2 of 2 at the same claimed count, which announces it and so runs the
    // throwing subscriber while the list is being applied.
    Reply({{"RamKill", Level(2, 2, 1, 0)}});
    EXPECT_EQ(errors, 1);
    // The log holds a backslash and the letter n before the exception's text, not a line break.
    EXPECT_TRUE(logs->Contains("Get Achievements Error:</color>\\nbroken"));
    Fetch();
    // The requests are the one from SetUp, the one whose list failed, and this last one, sent with
    // no time passed in between.
    EXPECT_EQ(http->sent.size(), 3u);
}

}  // namespace
}  // namespace MarvaneTest
