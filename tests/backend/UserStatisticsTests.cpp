/*
 * Exercises the controller that gathers a player's match statistics, sends them to the backend and
 * loads them again. Rounds, kart spawns, weapon pickups and booster uses reach it as events, while
 * kills and damage are added by direct calls. Both sending and reading take two steps: the plain
 * totals go first, and the per-id usage tables follow once the first request is answered. The
 * tests therefore answer a captured request by its index, run a frame, and then look at the next
 * request or at the numbers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/UserStatisticsController.h"
#include "backend/staticdata/StaticData.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/tutorial/TutorialManager.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using Model::ObjectUsageStatistics;
using KartId = Marvane::Enumerators::KartId;

// A signed-in player with the match, kart and tutorial services in the registry, so the
// statistics controller that the data service creates hears the match's notices.
class UserStatisticsTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::GameplayManager>(&gameplay);
        registry->Add<Marvane::KartManager>(&karts);
        registry->Add<Marvane::TutorialManager>(&tutorial);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        // Init comes after the match, kart and tutorial services are registered, because the
        // controller it leads to has to find them to subscribe to their events.
        data->Init();
    }

    void TearDown() override {
        // The registry holds plain pointers to members of this fixture, so it is disposed here,
        // before the fixture and those members are destroyed.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    // The controller is looked up on every call because ResetUser replaces it. A reference kept
    // across a reset would refer to the old one.
    Model::UserStatisticsController& Controller() { return *data->UserStatistics(); }
    Model::UserStatistics& Stats() { return data->CurrentUser()->Statistics(); }

    // The mine flag decides whether weapon and booster notices about this kart count for the
    // player.
    TarnwellKartPhysics::Kart* MakeKart(bool mine, KartId id = KartId::SportKart1) {
        auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
        kart->IsMyVehicle = mine;
        kart->KartId = id;
        return kart;
    }

    // Sends of one path, in order.
    std::vector<const FakeHttpClient::Sent*> SentTo(const std::string& path) const {
        // The results point into http->sent, so use them before another request is recorded:
        // growing the list can move its elements.
        std::vector<const FakeHttpClient::Sent*> found;
        for (const auto& sent : http->sent) {
            if (sent.request.url.find(path) != std::string::npos) found.push_back(&sent);
        }
        return found;
    }

    // Turns an element's address into its position, which is what ReplyEnvelope and Fail take. The
    // pointer must come from http->sent itself, as those from SentTo do.
    std::size_t IndexOf(const FakeHttpClient::Sent* sent) const { return static_cast<std::size_t>(sent - http->sent.data()); }

    // The player's row is passed both as the first argument and as the only row of the
    // leaderboard. It points to a local variable, so a handler must not keep it after Raise
    // returns.
    void FinishRound(int victoryPoints) {
        Marvane::MatchPlayerData player;
        player.PlayerStatistics.victoryPoints = victoryPoints;
        Marvane::LeaderboardsItemModel mine;
        mine.playerData = &player;
        gameplay.OnRoundFinished.Raise(mine, {mine});
    }

    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;
    Marvane::TutorialManager tutorial;
    Marvane::DataManager* data = nullptr;
};

TEST(ObjectUsageStatistics, FavouriteIsTheHighestCountAndTheFirstInsertedWinsATie) {
    struct Case {
        std::vector<std::pair<int, int>> adds;
        int favourite;
    };
    // An empty table gives -1. In the third row 5 reaches a count of 2 against 1 and wins although
    // it is not alone; in the fourth both reach 2 and 3 wins because it was added first.
    for (const Case& c : {Case{{}, -1}, Case{{{3, 2}, {5, 2}}, 3}, Case{{{5, 1}, {3, 1}, {5, 1}}, 5},
                          Case{{{3, 1}, {5, 1}, {5, 1}, {3, 1}}, 3}, Case{{{101, 4}, {100, 5}}, 100}}) {
        ObjectUsageStatistics usage;
        for (auto [key, value] : c.adds) usage.Add(key, value);
        EXPECT_EQ(usage.Favourite(), c.favourite) << ::testing::PrintToString(c.adds);
    }
    ObjectUsageStatistics usage;
    usage.Add(3, 1);
    usage.Add(5, 1);
    // Adding to a known id raises its count in place, 1 + 2 = 3, and keeps its position. That
    // position matters because it settles ties.
    usage.Add(3, 2);
    EXPECT_EQ(usage.items, (std::vector<Model::IntPair>{{3, 3}, {5, 1}}));
}

TEST_F(UserStatisticsTest, TheTotalsGoInTheirOrderThenTheUsageTablesOnlyAfterTheStatisticsWereTaken) {
    Model::UserStatistics& s = Stats();
    s.damageDealt = 140;
    s.maxPointsEarnedPerMatch = 33;
    s.objectsDestroyed = 7;
    s.ownedKarts = 2;
    s.ownedSkins = 4;
    s.vehiclesDestroyed = 5;
    s.TotalGamesPlayed = 9;
    // The first-place count is set but does not appear in the expected list, so placings are not
    // part of what is sent.
    s.firstPlace = 3;
    s.favouriteBooster.Add(100, 4);
    s.favouriteKart.Add(3, 2);
    Controller().SendDataToServer();
    EXPECT_TRUE(logs->Contains("<color=yellow>Sending Statistics...</color>"));

    auto updates = SentTo("Client/UpdatePlayerStatistics");
    ASSERT_EQ(updates.size(), 1u);
    // Nothing is written to the player data yet: the tables wait for the reply to the statistics
    // request.
    EXPECT_TRUE(SentTo("Client/UpdateUserData").empty());
    auto body = nlohmann::json::parse(updates[0]->request.body);
    // JSON arrays compare in order, so this fixes the sequence of the entries as well as their
    // values. FavouriteWeapon is -1 because no weapon was ever added.
    nlohmann::json expected = nlohmann::json::array();
    for (auto [name, value] : std::vector<std::pair<const char*, int>>{
             {"DamageDealt", 140}, {"FavouriteBooster", 100}, {"FavouriteKart", 3}, {"FavouriteWeapon", -1},
             {"MaxPointsPerMatch", 33}, {"ObjectsDestroyed", 7}, {"OwnedKarts", 2}, {"OwnedSkins", 4},
             {"VehiclesDestroyed", 5}, {"TotalGamesPlayed", 9}}) {
        expected.push_back({{"StatisticName", name}, {"Value", value}});
    }
    EXPECT_EQ(body["Statistics"], expected);

    // The tables are taken as they stand when the statistics have been stored.
    s.favouriteKart.Add(3, 1);
    // The kart count rises from 2 to 3 between the send and this reply, and the table written
    // afterwards holds 3. The tables are thus read when the reply is handled, not copied when the
    // send starts.
    http->ReplyEnvelope(IndexOf(updates[0]), 200, nlohmann::json::object());
    Frame(0.01f);
    auto writes = SentTo("Client/UpdateUserData");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(writes[0]->request.body)["Data"]["favourite_statistics"].get<std::string>(),
              R"({"boosters":[{"key":100,"value":4}],"karts":[{"key":3,"value":3}],"weapons":[]})");
}

TEST_F(UserStatisticsTest, AFailedStatisticsUpdateSkipsTheTablesAndSignedOutNothingIsSent) {
    Controller().SendDataToServer();
    ASSERT_EQ(http->sent.size(), 1u);
    // After a refused statistics request the count of sent requests stays at one, so the tables
    // are not stored without their totals.
    http->ReplyEnvelope(0, 400, {{"code", 400}, {"errorMessage", "Bad statistics"}, {"error", 1000}});
    Frame(0.01f);
    EXPECT_EQ(http->sent.size(), 1u);
    EXPECT_TRUE(logs->Contains("SendDataToServer error: "));

    // Without credentials both the send and the read return without a request, which keeps the
    // count at one.
    Marvane::BackendSession::ForgetAllCredentials();
    Controller().SendDataToServer();
    Controller().Update();
    EXPECT_EQ(http->sent.size(), 1u);
}

TEST_F(UserStatisticsTest, ALoadTakesTheStatisticsAndTheStoredTablesButNeverTheFavouritesThemselves) {
    Model::User::Payload info;
    // The FavouriteKart value 9 is there to be ignored: the favourite is worked out from the usage
    // tables, where kart 4 wins.
    info.PlayerStatistics = std::vector<GameBackend::StatisticValue>{
        {"DamageDealt", 500, 0}, {"WasAtSecondPlace", 2, 0}, {"FavouriteKart", 9, 0}, {"TotalGamesPlayed", 12, 0}};
    info.UserData.emplace();
    (*info.UserData)["favourite_statistics"].Value =
        R"({"boosters":[{"key":101,"value":1}],"karts":[{"key":4,"value":2},{"key":6,"value":1},{"key":4,"value":1}],"weapons":[{"key":2,"value":5}]})";
    // A leftover value, set so that the check for 0 proves a statistic missing from the list is
    // reset rather than kept.
    Stats().objectsDestroyed = 77;
    EXPECT_FALSE(Controller().Loaded());
    Controller().Apply(info);
    EXPECT_TRUE(Controller().Loaded());
    EXPECT_EQ(Stats().damageDealt, 500);
    EXPECT_EQ(Stats().secondPlace, 2);
    EXPECT_EQ(Stats().TotalGamesPlayed, 12);
    EXPECT_EQ(Stats().objectsDestroyed, 0);  // missing from the list
    // A stored id named twice is folded into one count.
    EXPECT_EQ(Stats().favouriteKart.items, (std::vector<Model::IntPair>{{4, 3}, {6, 1}}));
    EXPECT_EQ(Stats().favouriteKart.Favourite(), 4);
    EXPECT_EQ(Stats().favouriteWeapon.Favourite(), 2);
    EXPECT_EQ(Stats().favouriteBooster.Favourite(), 101);

    // Without a readable record the tables stay as they are; the rest of the load still happens.
    for (const char* stored : {static_cast<const char*>(nullptr), "{\"karts\":", R"({"karts":5})", "[]"}) {
        SCOPED_TRACE(stored ? stored : "no record");
        Model::User::Payload next;
        next.PlayerStatistics = std::vector<GameBackend::StatisticValue>{{"DamageDealt", 600, 0}};
        next.UserData.emplace();
        // The four passes cover no record, cut-off JSON, a table that is a number, and a top level
        // that is an array. Each one keeps the tables of the first load while damageDealt still
        // moves to 600.
        if (stored) (*next.UserData)["favourite_statistics"].Value = stored;
        Controller().Apply(next);
        EXPECT_EQ(Stats().damageDealt, 600);
        EXPECT_EQ(Stats().favouriteKart.Favourite(), 4);
        EXPECT_EQ(Stats().favouriteWeapon.items.size(), 1u);
    }
    EXPECT_TRUE(logs->Contains("favourite_statistics"));
    // Loading never writes the tables back, not even when the stored record is unreadable.
    EXPECT_TRUE(SentTo("Client/UpdateUserData").empty());
}

TEST_F(UserStatisticsTest, MatchNotices) {
    Stats().maxPointsEarnedPerMatch = 20;
    struct Round {
        Marvane::Enumerators::GameplayMode mode;
        bool tutorial;
        int points;
        int games, best;
        std::size_t sends;
    };
    using Mode = Marvane::Enumerators::GameplayMode;
    // The best score starts at 20. The Classic round with 50 points counts as a game but leaves
    // the best alone, Immortal with 15 is too low, and Immortal with 35 raises it. The tutorial
    // round changes nothing and sends nothing.
    for (const Round& r : {Round{Mode::Classic, false, 50, 1, 20, 1}, Round{Mode::Immortal, false, 15, 2, 20, 2},
                           Round{Mode::Immortal, false, 35, 3, 35, 3}, Round{Mode::Tutorial, true, 90, 3, 35, 3}}) {
        gameplay.SetMode(r.mode);
        // The flag stays set after the loop, so the calls that follow still run inside the
        // tutorial until Stop.
        if (r.tutorial) tutorial.SetIsTutorial(true);
        FinishRound(r.points);
        EXPECT_EQ(Stats().TotalGamesPlayed, r.games);
        EXPECT_EQ(Stats().maxPointsEarnedPerMatch, r.best);
        EXPECT_EQ(SentTo("Client/UpdatePlayerStatistics").size(), r.sends);
    }

    // In the tutorial, kills and damage are not counted but spawns, weapons and boosters are.
    Controller().AddDamageDealt(40);
    Controller().AddVehiclesDestroyed(1);
    Controller().AddObjectsDestroyed(2);
    auto* mine = MakeKart(true, KartId::BattleKart1);
    // This spawn is counted although the tutorial is running; together with the later one it makes
    // the 2 checked below.
    karts.SetMyKart(mine);
    tutorial.Stop();
    // The same three calls as before, now outside the tutorial. The totals of 40, 1 and 2 show
    // that only this second round of calls was added.
    Controller().AddDamageDealt(40);
    Controller().AddVehiclesDestroyed(1);
    Controller().AddObjectsDestroyed(2);
    EXPECT_EQ(Stats().damageDealt, 40);
    EXPECT_EQ(Stats().vehiclesDestroyed, 1);
    EXPECT_EQ(Stats().objectsDestroyed, 2);
    // The same kart spawns again and counts again: the table counts spawns, not distinct karts.
    karts.SetMyKart(mine);
    EXPECT_EQ(Stats().favouriteKart.items,
              (std::vector<Model::IntPair>{{static_cast<int>(KartId::BattleKart1), 2}}));

    Marvane::KartWeapon weapon;
    Marvane::KartBooster booster;
    weapon.Type = PowerupType::IceCannon;
    booster.Type = PowerupType::Nitro;
    auto* other = MakeKart(false);
    // Both karts share one weapon and one booster, so the ownership flag is the only difference
    // between their notices, and a later change of type applies to both.
    for (auto* kart : {mine, other}) {
        kart->Weapon = &weapon;
        kart->Booster = &booster;
    }
    Marvane::KartWeapon::WeaponEquipped.Raise(mine);
    Marvane::KartWeapon::WeaponEquipped.Raise(other);
    // The event may carry no kart at all; the handler has to ignore that rather than read through
    // the pointer.
    Marvane::KartWeapon::WeaponEquipped.Raise(nullptr);
    Marvane::KartBooster::BoosterUsed.Raise(mine);
    Marvane::KartBooster::BoosterUsed.Raise(other);
    // An equip notice whose weapon type is None is not counted, even on the player's own kart.
    weapon.Type = PowerupType::None;
    Marvane::KartWeapon::WeaponEquipped.Raise(mine);
    // Of four equip notices only the first counts, stored under the number of its powerup type.
    EXPECT_EQ(Stats().favouriteWeapon.items, (std::vector<Model::IntPair>{{5, 1}}));
    EXPECT_EQ(Stats().favouriteBooster.items, (std::vector<Model::IntPair>{{100, 1}}));
}

TEST_F(UserStatisticsTest, ALogoutLeavesTheOldControllerDeafAndTheNewOneCountsForTheNewPlayer) {
    data->UserStatistics()->Apply({});
    data->ResetUser();
    EXPECT_FALSE(data->UserStatistics()->Loaded());
    // One subscriber per event means the old controller has left and the new one has joined. With
    // two, a single round would be counted twice. The weapon and booster events are static and
    // outlive any controller, so a forgotten subscription there would persist.
    EXPECT_EQ(gameplay.OnRoundFinished.Count(), 1u);
    EXPECT_EQ(karts.OnMyKartSpawned.Count(), 1u);
    EXPECT_EQ(Marvane::KartWeapon::WeaponEquipped.Count(), 1u);
    EXPECT_EQ(Marvane::KartBooster::BoosterUsed.Count(), 1u);
    FinishRound(0);
    EXPECT_EQ(Stats().TotalGamesPlayed, 1);
    // A reply for the replaced controller finds it gone.
    data->UserStatistics()->Update();
    ASSERT_EQ(SentTo("Client/GetPlayerStatistics").size(), 1u);
    // The second reset replaces the controller while its read is still unanswered, so the reply
    // arrives for an object that no longer exists.
    data->ResetUser();
    http->ReplyEnvelope(IndexOf(SentTo("Client/GetPlayerStatistics")[0]), 200,
                        {{"Statistics", {{{"StatisticName", "DamageDealt"}, {"Value", 9}}}}});
    Frame(0.01f);
    // The 9 in the late reply must not reach the new player's numbers, and the follow-up read of
    // the tables is not started either.
    EXPECT_EQ(Stats().damageDealt, 0);
    EXPECT_TRUE(SentTo("Client/GetUserData").empty());
}

TEST_F(UserStatisticsTest, AProfileReadTakesTheStatisticsThenTheTablesAndRecountsTheTotals) {
    auto owned = std::make_unique<Model::StaticDatas::StaticData>();
    // Two karts with 3 and 1 skins give the expected totals of 2 karts and 4 skins.
    owned->kartStaticData.karts.resize(2);
    owned->kartStaticData.karts[0].skins.resize(3);
    owned->kartStaticData.karts[1].skins.resize(1);
    data->UseStaticData(std::move(owned));
    int changed = 0;
    Controller().OnChanged.Subscribe([&](Model::UserStatistics&) { ++changed; });
    Controller().Update();
    auto reads = SentTo("Client/GetPlayerStatistics");
    ASSERT_EQ(reads.size(), 1u);
    http->ReplyEnvelope(IndexOf(reads[0]), 200,
                        {{"Statistics", {{{"StatisticName", "VehiclesDestroyed"}, {"Value", 8}}}}});
    Frame(0.01f);
    // The change event is raised once when the statistics are taken, before the tables have been
    // read, and a second time when that second read ends.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Stats().vehiclesDestroyed, 8);
    EXPECT_EQ(Stats().totalKarts, 2);
    EXPECT_EQ(Stats().totalSkins, 4);
    EXPECT_TRUE(logs->Contains("<color=magenta>GetPlayerStatistics:</color> "));
    auto favourites = SentTo("Client/GetUserData");
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(favourites[0]->request.body)["Keys"], nlohmann::json::array({"favourite_statistics"}));
    // The tables read fails at the connection instead of getting an error reply. The change is
    // still raised, so listeners are not left waiting, and the failure is logged.
    http->Fail(IndexOf(favourites[0]), "connection reset");
    Frame(0.01f);
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(logs->Contains("UpdateFavourites error: "));
}

TEST_F(UserStatisticsTest, OwnershipIsRecountedFromTheKartRecordsAtEveryKartOrSkinChange) {
    auto& container = data->CurrentUser()->KartsDataContainer();
    // Builds one kart record; each flag in skins becomes a skin whose id is its position in the
    // list.
    auto kart = [](KartId id, bool bought, std::vector<bool> skins) {
        auto record = std::make_shared<Model::UserKartData>(id);
        record->bought = bought;
        for (std::size_t i = 0; i < skins.size(); ++i) {
            Model::UserKartSkinData skin;
            skin.id = static_cast<int>(i);
            skin.bought = skins[i];
            record->skinData.skinData.push_back(skin);
        }
        return record;
    };
    // Two of the three karts are bought. Their skins give 2 + 1 = 3; the bought skin of
    // BattleKart2 is left out because that kart is not owned.
    container.Karts = {kart(KartId::SportKart1, true, {true, false, true}), kart(KartId::BattleKart2, false, {true}),
                       kart(KartId::OffTrackKart1, true, {true})};
    container.OnDataChanged.Raise();
    EXPECT_EQ(Stats().ownedKarts, 2);
    EXPECT_EQ(Stats().ownedSkins, 3);
    // Changing the flag alone does nothing to the totals; the recount happens when OnSkinChanged
    // is raised, which moves the skins from 3 to 4.
    container.Karts[0]->skinData.skinData[1].bought = true;
    container.OnSkinChanged.Raise(*container.Karts[0], container.Karts[0]->skinData.skinData[1]);
    EXPECT_EQ(Stats().ownedSkins, 4);
    // The backend's owned counts give way to the local ones at once.
    Stats().ownedKarts = 9;
    // The recount also runs on the controller's own change event, so the 9 is replaced by the 2
    // counted from the kart records before Raise returns.
    Controller().OnChanged.Raise(Stats());
    EXPECT_EQ(Stats().ownedKarts, 2);
}

}  // namespace
}  // namespace MarvaneTest
