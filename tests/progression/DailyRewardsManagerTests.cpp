/*
 * Checks the reward road: which containers a player can claim, what a claim credits, and whether
 * the road's content files agree. The thresholds come from a catalogue the tests supply, while the
 * player's count and claimed containers are written straight into the user model. Requests collect
 * in a fake HTTP layer; a test answers one by its index and then runs a frame so that the reply is
 * handled. The last test uses no services and compares the JSON files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "ProjectPaths.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "progression/DailyRewardsManager.h"

namespace MarvaneTest {
namespace {

using Marvane::DailyRewardsManager;
using nlohmann::json;

// CustomData is a string holding JSON, not a nested object, so it is put together as text: 20
// gives {"RequiredTrophies": 20}. The 100 SC in the bundle are the coins that the claim test
// expects in the wallet.
json RoadBox(const std::string& id, int required) {
    return {{"ItemId", id},
            {"ItemClass", "Lootbox"},
            {"CustomData", "{\"RequiredTrophies\": " + std::to_string(required) + "}"},
            {"Bundle", {{"BundledItems", json::array()}, {"BundledVirtualCurrencies", {{"SC", 100}}}}}};
}

// The road's service with the authored road (three containers), a catalogue the test answers,
// and a signed-in player whose daily record the test sets.
class DailyRewardsManagerTest : public BackendTestFixture {
protected:
    // The order matters: the address and the session come first, then every service is registered,
    // and only then are they initialised. The login notice is raised last, since a handler
    // attached during initialisation would miss an earlier one.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-A");
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->Add<DailyRewardsManager>(&rewards);
        registry->InitServices();
        authentication.OnLoginSucceded.Raise();
    }
    void TearDown() override {
        // The registry outlives the test but holds plain pointers to this fixture's members, so it
        // has to let go of them before they are destroyed.
        Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }
    // Answers the request just sent, which is the last in the list, and runs a frame so that the
    // catalogue is in place on return.
    void LoadCatalog(const json& catalog) {
        shop.GetCatalogItemsFromBackend({});
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Catalog", catalog}});
        Frame(0.01f);
    }
    void LoadRoad() {
        LoadCatalog(json::array({RoadBox("DailyRewardSmall", 20), RoadBox("DailyRewardMiddle", 60),
                                 RoadBox("DailyRewardLarge", 120)}));
    }
    Model::TrophiesRewards& Record() { return data->CurrentUser()->DailyRewards().UserDailyRewardsData; }
    // Clears the old claims so that one case doesn't leak into the next. Writing to the record
    // tells nobody, so the update notice is raised by hand.
    void SetRecord(int count, std::vector<std::string> claimed) {
        Record().Count = count;
        Record().ClaimedItems.clear();
        for (const auto& id : claimed) Record().ClaimedItems[id] = true;
        data->CurrentUser()->DailyRewards().OnDailyRewardsUpdated.Raise(Record());
    }

    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    DailyRewardsManager rewards;
    Marvane::DataManager* data = nullptr;
};

TEST_F(DailyRewardsManagerTest, ThresholdsComeFromTheCatalogueAndAContainerIsClaimableAtExactlyItsThreshold) {
    // Before the catalogue: nothing to claim, every threshold 0.
    SetRecord(500, {});
    EXPECT_FALSE(rewards.HasUnclaimedRewards());
    EXPECT_EQ(rewards.GetRequiredTrophies("DailyRewardSmall"), 0);

    // The last item has no custom data, and its threshold must read as 0 rather than fail. An
    // unknown item gives 0 as well.
    LoadCatalog(json::array({RoadBox("DailyRewardSmall", 20), RoadBox("DailyRewardMiddle", 60),
                             {{"ItemId", "DailyRewardLarge"}, {"ItemClass", "Lootbox"}}}));
    EXPECT_EQ(rewards.GetRequiredTrophies("DailyRewardSmall"), 20);
    EXPECT_EQ(rewards.GetFirstContainerTrophies(), 20);
    EXPECT_EQ(rewards.GetRequiredTrophies("DailyRewardLarge"), 0) << "no custom data";
    EXPECT_EQ(rewards.GetRequiredTrophies("NoSuchItem"), 0);

    LoadRoad();
    struct Case {
        int count;
        std::vector<std::string> claimed;
        bool unclaimed;
    };
    // 19 is one short of the first threshold and 20 meets it exactly. With the small box claimed,
    // 20 leaves nothing to take, while 60 reaches the middle one. At 500 everything is reached but
    // also claimed.
    const Case cases[] = {
        {19, {}, false},
        {20, {}, true},
        {20, {"DailyRewardSmall"}, false},
        {60, {"DailyRewardSmall"}, true},
        {500, {"DailyRewardSmall", "DailyRewardMiddle", "DailyRewardLarge"}, false},
    };
    for (const auto& c : cases) {
        SetRecord(c.count, c.claimed);
        EXPECT_EQ(rewards.HasUnclaimedRewards(), c.unclaimed) << c.count << " trophies, " << c.claimed.size() << " claimed";
        EXPECT_EQ(rewards.LoadScore(), c.count);
    }
    // The same record was claimable in the second case above, so only the lost session can make
    // the answer false.
    Marvane::BackendSession::ForgetAllCredentials();
    SetRecord(20, {});
    EXPECT_FALSE(rewards.HasUnclaimedRewards()) << "signed out";
}

// A stale key (a container no longer on the road) must not make the road look finished.
TEST_F(DailyRewardsManagerTest, AllClaimedCountsOnlyTheRoadsOwnContainers) {
    LoadRoad();
    // Three claimed keys for a road of three containers: comparing the counts would call the road
    // finished, though the large one is still open.
    SetRecord(200, {"DailyRewardSmall", "DailyRewardMiddle", "OldBox"});
    EXPECT_FALSE(rewards.IsAllRewardsClaimed());
    SetRecord(200, {"DailyRewardSmall", "DailyRewardMiddle", "DailyRewardLarge"});
    EXPECT_TRUE(rewards.IsAllRewardsClaimed());
    SetRecord(0, {});
    EXPECT_FALSE(rewards.IsAllRewardsClaimed());
}

TEST_F(DailyRewardsManagerTest, AClaimCreditsItsCurrenciesOnceAndHandsTheContentsOn) {
    // The catalogue has to be loaded first, because the claimed item and its bundled coins are
    // looked up there.
    LoadRoad();
    // Signing in again leaves one subscription of each handler.
    authentication.OnLoginSucceded.Raise();
    // A handler attached twice by the second login would show up as 2 here and as doubled currency
    // in the wallet.
    int raised = 0;
    rewards.OnClaimedReward.Subscribe([&](const GameBackend::CatalogItem* item, int threshold, const auto& contents) {
        ++raised;
        EXPECT_EQ(item ? item->ItemId : "", "DailyRewardSmall");
        EXPECT_EQ(threshold, 20);
        EXPECT_EQ(contents.size(), 2u);
    });
    std::vector<Marvane::RewardItemContent> handed;
    // Drops the catalogue request, so the claim is request 0 both in the size check and in the
    // reply.
    http->sent.clear();
    rewards.ClaimReward("DailyRewardSmall", 20, [&](const auto& contents) { handed = contents; });
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_NE(Last().request.url.find("GrantItemForTrophies"), std::string::npos);
    json body = json::parse(Last().request.body);
    EXPECT_EQ(body["ItemId"], "DailyRewardSmall");
    EXPECT_EQ(body["CatalogVersion"], "PROD1");
    // 100 coins from the bundle, 5 keys as a granted pack.
    http->ReplyEnvelope(0, 200,
                        {{"Items", json::array({{{"ItemId", "Keys5"}, {"ItemClass", "Keys"}, {"ItemInstanceId", "I1"},
                                                 {"UsesIncrementedBy", 5}}})}});
    Frame(0.01f);
    EXPECT_EQ(raised, 1);
    ASSERT_EQ(handed.size(), 2u);
    auto& wallet = data->CurrentUser()->GameResourceContainer();
    // The reply lists only the key pack, so the 100 coins can only come from the bundle in the
    // catalogue. The 5 keys are the pack's UsesIncrementedBy, credited as hard currency.
    EXPECT_EQ(wallet.GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 100);
    EXPECT_EQ(wallet.GetCount(Marvane::Enumerators::GameResourceId::HardCurrency), 5);
}

TEST_F(DailyRewardsManagerTest, ARefusedClaimChangesNothing) {
    LoadRoad();
    int raised = 0;
    rewards.OnClaimedReward.Subscribe([&](const auto*, int, const auto&) { ++raised; });
    bool handed = false;
    http->sent.clear();
    // The threshold passed in doesn't hold the claim back; the request goes out and the backend
    // decides.
    rewards.ClaimReward("DailyRewardMiddle", 0, [&](const auto&) { handed = true; });
    // After a refusal the message is logged, while the notice, the callback and the wallet stay
    // untouched.
    http->ReplyEnvelope(0, 400, {{"HttpCode", 400}, {"Error", 1100}, {"ErrorMessage", "NotEnoughTrophies"}});
    Frame(0.01f);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(handed);
    EXPECT_TRUE(logs->Contains("NotEnoughTrophies"));
    EXPECT_EQ(data->CurrentUser()->GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 0);
}

}  // namespace
}  // namespace MarvaneTest

namespace MarvaneTest {
namespace {

// The stand-in's road and the road's static data name the same containers, in the same order,
// each with a threshold in the catalogue.
TEST(TrophyRoadContent, TheBackendsRoadIsTheStaticDataRoad) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(MARVANE_SOURCE_DIR) / "content";
    // Parses with exceptions switched off, so a missing or malformed file gives a discarded value.
    // That isn't an object, and the ASSERT below stops the test.
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return json::parse(in, nullptr, false);
    };
    json road = read(content / "backend" / "trophyroad.json");
    json settings = read(content / "staticdata" / "dailyrewards.json");
    json catalog = read(content / "backend" / "catalogs" / "PROD1.json");
    ASSERT_TRUE(road.is_object() && settings.is_object() && catalog.is_object());
    std::vector<std::string> fromStatic;
    for (const auto& container : settings["dailyRewardContainers"]) fromStatic.push_back(container["storeItemName"]);
    // Comparing vectors checks the names and their order together.
    EXPECT_EQ(road["Containers"].get<std::vector<std::string>>(), fromStatic);
    // Starting from 0 means that even the first container needs a positive threshold.
    int previous = 0;
    for (const auto& id : fromStatic) {
        // The -1 stays when the catalogue lacks the item or the item has no threshold, and it
        // fails the comparison below. Equal neighbours fail too, because the rise must be strict.
        int required = -1;
        for (const auto& item : catalog["Catalog"])
            if (item["ItemId"] == id) required = json::parse(item.value("CustomData", "{}")).value("RequiredTrophies", -1);
        EXPECT_GT(required, previous) << id << ": thresholds rise along the road";
        previous = required;
    }
}

}  // namespace
}  // namespace MarvaneTest
