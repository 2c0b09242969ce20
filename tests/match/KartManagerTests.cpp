/*
 * Exercises the kart service twice over: alone on a bare engine, then inside whole matches. The
 * first tests drive a KartManager and its death controller by hand and check the kart list, the
 * events and the clean-up. The later ones start a single-player, tutorial or dedicated-host match,
 * advance it frame by frame and read back where the karts stand, who drives them and whether they
 * are frozen. Player ids tie these checks together, since an id is also the index of the spawn
 * point, and for bots it leads to the roster entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "match/DeathControllerImmortal.h"
#include "match/DeathControllerTutorial.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "app/ServiceLocator.h"
#include "netsession/MatchmakingHelper.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/net/NetworkEntity.h"
#include "support/EngineFixture.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartManagerTest : public EngineFixture {};

// The matchmaking helper exists only from Init on, so anything that needs the bot names or the
// expected roster has to come after it.
TEST_F(KartManagerTest, AFreshServiceHasNoKartsAndItsRosterGoesWithTheMatch) {
    Marvane::KartManager karts;
    EXPECT_EQ(karts.MyKart(), nullptr);
    EXPECT_TRUE(karts.Karts().empty());
    EXPECT_EQ(karts.MatchmakingHelper(), nullptr);
    karts.Init();
    ASSERT_NE(karts.MatchmakingHelper(), nullptr);
    EXPECT_FALSE(karts.MatchmakingHelper()->BotNames().empty()) << "the bot names come from the static data";

    // The listeners subscribe before AddKart and SetMyKart run. Comparing with a list of exactly
    // one kart catches a missing event as well as one raised twice.
    std::vector<Marvane::KartManager::Kart*> added, spawned;
    int disposed = 0;
    karts.OnKartAdded.Subscribe([&](Marvane::KartManager::Kart* kart) { added.push_back(kart); });
    karts.OnMyKartSpawned.Subscribe([&](Marvane::KartManager::Kart* kart) { spawned.push_back(kart); });
    karts.OnDispose.Subscribe([&](Marvane::KartManager&) { ++disposed; });
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    karts.AddKart(kart);
    karts.SetMyKart(kart);
    EXPECT_EQ(added, std::vector<Marvane::KartManager::Kart*>{kart});
    EXPECT_EQ(spawned, std::vector<Marvane::KartManager::Kart*>{kart});
    // A roster text is put in here so that the empty text after Dispose proves a reset and not a
    // value that was never set.
    karts.MatchmakingHelper()->ExpectedBots = "A_3_0_1";

    // Dispose clears the roster but keeps the helper itself, which is still read below.
    karts.Dispose();
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(karts.MyKart(), nullptr);
    EXPECT_TRUE(karts.Karts().empty());
    EXPECT_TRUE(karts.MatchmakingHelper()->ExpectedBots.empty());
}

// The kart service is never handed the gameplay service directly; the registry is what they share,
// so the gameplay service is registered before Init.
TEST_F(KartManagerTest, TheModeChoosesTheDeathControllerAndTheMatchEndDropsIt) {
    auto* registry = Marvane::ServiceLocator::Instance();
    Marvane::GameplayManager gameplay;
    registry->Add<Marvane::GameplayManager>(&gameplay);
    Marvane::KartManager karts;
    karts.Init();
    // Init alone makes no controller. The first one appears when a mode is set.
    EXPECT_EQ(karts.DeathController(), nullptr);

    using Mode = Marvane::Enumerators::GameplayMode;
    // Three flags per row, not one, also show that none of the three controllers passes for
    // another by inheritance. The last row casts a raw 7, a mode without a row of its own, and
    // expects the immortal controller as the fallback.
    const struct {
        Mode mode;
        bool immortal, classic, tutorial;
    } cases[] = {
        {Mode::Tutorial, false, false, true},
        {Mode::Classic, false, true, false},
        {Mode::Immortal, true, false, false},
        {static_cast<Mode>(7), true, false, false},
    };
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    for (const auto& c : cases) {
        Marvane::DeathController* before = karts.DeathController();
        // The outgoing controller gets the kart first; otherwise the check that the new one
        // watches nothing would prove little. On the first pass there is no controller yet. The
        // old pointer is not used again after SetMode, which replaces that controller.
        if (before) before->Register(kart);
        gameplay.SetMode(c.mode);
        auto* controller = karts.DeathController();
        ASSERT_NE(controller, nullptr) << static_cast<int>(c.mode);
        EXPECT_EQ(dynamic_cast<Marvane::DeathControllerImmortal*>(controller) != nullptr, c.immortal);
        EXPECT_EQ(dynamic_cast<Marvane::DeathControllerClassic*>(controller) != nullptr, c.classic);
        EXPECT_EQ(dynamic_cast<Marvane::DeathControllerTutorial*>(controller) != nullptr, c.tutorial);
        EXPECT_FALSE(controller->IsRegistered(kart)) << "a fresh controller watches no kart";
    }

    karts.Dispose();
    EXPECT_EQ(karts.DeathController(), nullptr);
    // The registry was given the address of a local object, so it is disposed while that object is
    // still alive.
    registry->Dispose();
}

// Registering a second time or with null changes nothing: four calls leave the list at a and b, in
// the order they were first registered.
TEST_F(KartManagerTest, TheDeathControllerWatchesEachKartOnceUntilLetGo) {
    Marvane::DeathControllerClassic controller;
    auto* a = MakeObject("A")->AddComponent<TarnwellKartPhysics::Kart>();
    auto* b = MakeObject("B")->AddComponent<TarnwellKartPhysics::Kart>();
    controller.Register(a);
    controller.Register(a);
    controller.Register(b);
    controller.Register(nullptr);
    EXPECT_EQ(controller.Karts(), (std::vector<Marvane::DeathController::Kart*>{a, b}));
    controller.UnRegister(a);
    EXPECT_FALSE(controller.IsRegistered(a));
    EXPECT_TRUE(controller.IsRegistered(b));

    int deaths = 0;
    controller.OnDeath.Subscribe([&](Marvane::DeathController::Kart*) { ++deaths; });
    // After a was let go, b is the last kart watched. Destroying it empties the list without a
    // call to UnRegister.
    Engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_TRUE(controller.Karts().empty()) << "a destroyed kart is not watched";
    controller.Dispose();
    // The event is raised by hand after Dispose. It can still be raised, but the count stays 0
    // because the subscription is gone.
    controller.OnDeath.Raise(nullptr);
    EXPECT_EQ(deaths, 0) << "the listeners go with the controller";
}

// A middle and the last entry are destroyed, so the survivors have to close up and keep their
// order: indices 0 and 2 of the four become 0 and 1.
TEST_F(KartManagerTest, RemoveNullsDropsOnlyTheDestroyedKarts) {
    Marvane::KartManager karts;
    std::vector<Marvane::KartManager::Kart*> made;
    for (const char* name : {"A", "B", "C", "D"}) {
        made.push_back(MakeObject(name)->AddComponent<TarnwellKartPhysics::Kart>());
        karts.AddKart(made.back());
    }
    Engine::Object::DestroyImmediate(made[1]->gameObject());
    Engine::Object::DestroyImmediate(made[3]->gameObject());
    karts.RemoveNulls();
    ASSERT_EQ(karts.Karts().size(), 2u);
    EXPECT_EQ(karts.Karts()[0].Get(), made[0]);
    EXPECT_EQ(karts.Karts()[1].Get(), made[2]);
}

}  // namespace
}  // namespace MarvaneTest

// ---- Matches ----------------------------------------------------------------------------------

namespace MarvaneTest {
namespace {

using TarnwellKartPhysics::Kart;
using Mode = Marvane::Enumerators::GameplayMode;

// Height is left out, so a kart above or below a point still counts as standing at it. A kart at
// (3, 9, 4) is 5 away from the origin.
float FlatDistance(Engine::Vector3 a, Engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// An unknown index, or a spawn point without a transform, gives the default vector instead of a
// failure. The single-player and tutorial placement tests therefore check the number of points
// before they measure distances.
Engine::Vector3 PointOf(const Marvane::KartManager& karts, int index) {
    const Marvane::VehicleSpawnPoint* point = karts.GetSpawnPoint(index);
    return point != nullptr && point->point ? point->point->position() : Engine::Vector3{};
}

// Both flags have to hold. A false result means that at least one of them is lifted, not
// necessarily both.
bool Frozen(const Kart& kart) { return kart.VehicleStatus.Invincible && !kart.VehicleStatus.CanMove; }

class SinglePlayerSpawnTest : public MatchFixture {};

// Ids, places and points line up here: bot n takes roster entry n and stands at point n for 0 to
// 18, and the own player gets 19, the last of the 20.
TEST_F(SinglePlayerSpawnTest, TheOwnKartTakesTheLastPlaceAndPointAndEveryOtherPlaceABot) {
    MatchPeer& solo = StartSinglePlayer(Mode::Immortal, Roster(19));
    Marvane::KartManager& karts = solo.karts;
    ASSERT_EQ(karts.SpawnPoints().size(), 20u);
    ASSERT_EQ(karts.Karts().size(), 20u);

    Kart* mine = karts.MyKart();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(solo.Registry().MyPlayer(), nullptr);
    EXPECT_EQ(solo.Registry().MyPlayer()->Data().PlayerId, 19);
    EXPECT_EQ(mine->Player, solo.Registry().MyPlayer());
    EXPECT_TRUE(mine->IsMyVehicle);
    EXPECT_FALSE(mine->IsBot);
    // Finding the prefix at position 0 means that the name starts with it; whatever follows is
    // left open.
    EXPECT_EQ(mine->gameObject()->name().rfind("MY_KART_", 0), 0u) << mine->gameObject()->name();
    EXPECT_LT(FlatDistance(mine->transform()->position(), PointOf(karts, 19)), 0.5f);

    // The expected kart ids and names come from the same roster text the match was started with,
    // read by the service's own parser.
    const auto roster = karts.MatchmakingHelper()->Parse(Roster(19));
    for (int id = 0; id < 19; ++id) {
        SCOPED_TRACE("player " + std::to_string(id));
        Kart* bot = solo.KartOf(id);
        ASSERT_NE(bot, nullptr);
        EXPECT_TRUE(bot->IsBot);
        EXPECT_FALSE(bot->IsMyVehicle);
        ASSERT_NE(bot->Player, nullptr);
        EXPECT_TRUE(bot->Player->IsBot);
        EXPECT_EQ(static_cast<int>(bot->KartId), roster[static_cast<std::size_t>(id)].kartId);
        EXPECT_EQ(bot->KartName(), roster[static_cast<std::size_t>(id)].name.text);
        EXPECT_LT(FlatDistance(bot->transform()->position(), PointOf(karts, id)), 0.5f);
        EXPECT_TRUE(karts.DeathController()->IsRegistered(bot));
    }
}

TEST_F(SinglePlayerSpawnTest, EveryKartOfAFreshRosterAndItsFallbackBotHasANameOfItsOwn) {
    // A drawn roster has 18 bots for the 19 places: the last bot spawns by the fallback draw.
    MatchPeer& solo = StartSinglePlayer();
    ASSERT_EQ(solo.karts.Karts().size(), 20u);
    // A multiset keeps repeated names, so the count of a name is the number of karts that bear it.
    // A plain set would hide the duplicates.
    std::multiset<std::string> names;
    for (const auto& kart : solo.karts.Karts()) names.insert(kart->KartName());
    for (const auto& name : names) EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(SinglePlayerSpawnTest, FreshKartsStandFrozenAndInvincibleFor4Point2Seconds) {
    MatchPeer& solo = StartSinglePlayer();
    ASSERT_EQ(solo.karts.Karts().size(), 20u);
    // The two later samples bracket the release: at 4.0 s the karts still stand frozen, at 4.4 s
    // they are free. A changed freeze time has to stay between them or the table must follow.
    const struct {
        float until;
        bool frozen;
    } steps[] = {{0.1f, true}, {4.0f, true}, {4.4f, false}};
    // The times in the table are absolute and the clock runs on from row to row, so the second row
    // only advances from about 0.1 to 4.0 s. A sample can be late by up to one step.
    float elapsed = 0;
    for (const auto& step : steps) {
        while (elapsed < step.until) {
            Frame(kStep);
            elapsed += kStep;
        }
        for (const auto& kart : solo.karts.Karts()) {
            ASSERT_TRUE(kart);
            EXPECT_EQ(Frozen(*kart), step.frozen) << kart->KartName() << " at " << step.until << " s";
        }
    }
}

// The roster names five bots, ids 0 to 4. The loop looks at 5 to 18, the fourteen the service has
// to draw itself.
TEST_F(SinglePlayerSpawnTest, AShortRosterIsFilledWithKartsAndSkinsOfTheGame) {
    MatchPeer& solo = StartSinglePlayer(Mode::Immortal, Roster(5));
    ASSERT_EQ(solo.karts.Karts().size(), 20u);
    const auto& data = *Model::StaticDatas::StaticDataLoader::Current();
    for (int id = 5; id < 19; ++id) {
        Kart* bot = solo.KartOf(id);
        ASSERT_NE(bot, nullptr) << id;
        const auto* record = data.KartsData().Get(bot->KartId);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_TRUE(record->availableInGame) << id;
        // The chosen skin is read from the token attached to the network entity, which comes back
        // as a base type and has to be cast.
        auto* token = dynamic_cast<Marvane::ClientProtocolToken*>(bot->NetworkEntity->AttachToken().get());
        ASSERT_NE(token, nullptr);
        // The skin is looked up in the record of this bot's own kart, so a skin that exists only
        // for another kart fails.
        EXPECT_NE(record->FindSkin(token->skinId), nullptr) << "bot " << id << " wears skin " << token->skinId;
        EXPECT_FALSE(bot->KartName().empty());
    }
}

// A switch makes a new kart object, while the player behaviour stays the same and moves over to
// it.
TEST_F(SinglePlayerSpawnTest, AKartSwitchKeepsPositionAndKillsInARow) {
    MatchPeer& solo = StartSinglePlayer();
    Marvane::KartManager& karts = solo.karts;
    std::vector<Kart*> switched;
    karts.OnMyKartSwitched.Subscribe([&](Kart* kart) { switched.push_back(kart); });

    const struct {
        const char* what;
        bool own;
    } cases[] = {{"own kart", true}, {"bot", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Kart* old = c.own ? karts.MyKart() : solo.KartOf(3);
        ASSERT_NE(old, nullptr);
        // The player is noted before the switch, because the old kart may be gone when the new one
        // is compared with it.
        Marvane::MatchPlayerBehaviour* player = old->Player;
        // The kart is moved about 8 units on the flat, far beyond the tolerance of 0.01. A
        // replacement put back at its spawn point would therefore be noticed.
        const Engine::Vector3 at = old->transform()->position() + Engine::Vector3{7, 0, -4};
        old->transform()->SetPosition(at);
        old->Statistics.SetKillsInARow(3);

        Use(solo);
        Kart* fresh = nullptr;
        if (c.own) {
            // The own switch is checked through MyKart and the event, the bot switch through its
            // return value. The listener sees just one kart, since the own case runs once.
            karts.SwitchMyKart(Marvane::Enumerators::KartId::BattleKart2, "Switched");
            fresh = karts.MyKart();
            EXPECT_EQ(switched, std::vector<Kart*>{fresh});
        } else {
            fresh = karts.SwitchBotKart(old);
        }
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        EXPECT_LT(FlatDistance(fresh->transform()->position(), at), 0.01f);
        EXPECT_EQ(fresh->Statistics.KillsInARow, 3);
        EXPECT_EQ(fresh->Player, player);
        EXPECT_EQ(fresh->IsMyVehicle, c.own);
        // One frame lets the old kart's removal go through before the list is swept. The count is
        // back at 20 because one kart came and one left. From here on the test uses the old
        // pointer only as a key and reads nothing through it.
        Frame(kStep);
        karts.RemoveNulls();
        EXPECT_EQ(karts.Karts().size(), 20u) << "the old kart leaves the list";
        EXPECT_FALSE(karts.DeathController()->IsRegistered(old));
        EXPECT_TRUE(karts.DeathController()->IsRegistered(fresh));
    }
}

// The limit is strict: 300 points give no leader, 301 do. At 350 each, id 4 wins over id 9, and a
// single point more turns that round. The own player, id 19, can lead as well.
TEST_F(SinglePlayerSpawnTest, TheTopPlaceGoesToTheOpponentAbove300VictoryPoints) {
    MatchPeer& solo = StartSinglePlayer();
    Marvane::KartManager& karts = solo.karts;
    const struct {
        std::map<int, int> points;  // player id -> victory points
        int leader;                 // -1: nobody
    } cases[] = {
        {{{4, 300}}, -1},
        {{{4, 301}}, 4},
        {{{4, 350}, {9, 350}}, 4},
        {{{4, 350}, {9, 351}}, 9},
        {{{19, 500}, {4, 320}}, 19},
    };
    for (const auto& c : cases) {
        // The cases share one match, so each pass writes the points of all 20 players and sets
        // those the case does not name to 0.
        for (int id = 0; id < 20; ++id) {
            auto* player = solo.Registry().Get(id);
            ASSERT_NE(player, nullptr);
            auto found = c.points.find(id);
            player->Data().PlayerStatistics.victoryPoints = found != c.points.end() ? found->second : 0;
        }
        karts.HighlightTopPlayer();
        Marvane::MatchPlayerBehaviour* leader = karts.TopPlayer();
        EXPECT_EQ(leader != nullptr ? leader->Data().PlayerId : -1, c.leader);
    }

    // The host's points reach the kart service through the player's state.
    Marvane::MatchPlayerBehaviour* six = solo.Registry().Get(6);
    // The last case left player 19 in the lead, so the top player really has to change.
    // HighlightTopPlayer is not called here; running the match must bring the new leader within a
    // second.
    for (int id = 0; id < 20; ++id) solo.Registry().Get(id)->Data().PlayerStatistics.victoryPoints = 0;
    six->Data().PlayerStatistics.victoryPoints = 420;
    ASSERT_TRUE(RunUntil([&] { return karts.TopPlayer() == six; }, 1.0, kStep));
}

// An unknown skin does not keep a kart out of the list, an unknown kart id does: such an entity is
// neither listed nor given its health.
TEST_F(SinglePlayerSpawnTest, AKartEntityIsSetUpFromItsTokenAndListedOnce) {
    MatchPeer& solo = StartSinglePlayer();
    Marvane::KartManager& karts = solo.karts;
    const struct {
        const char* what;
        int kartId, skinId;
        bool listed;
        int skinWorn;
    } cases[] = {
        {"a kart and its skin", static_cast<int>(Marvane::Enumerators::KartId::BattleKart1), 0, true, 0},
        {"an unknown skin", static_cast<int>(Marvane::Enumerators::KartId::BattleKart1), 77, true, 0},
        {"an unknown kart", 99, 0, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use(solo);
        Net::NetworkEntity* entity = solo->Instantiate(Marvane::SpawnableEntityIds::Kart_Container);
        ASSERT_NE(entity, nullptr);
        auto* kart = entity->gameObject()->GetComponent<Kart>();
        Marvane::ClientProtocolToken token;
        token.kartId = c.kartId;
        token.skinId = c.skinId;
        token.playerId = 2;
        token.name = "Remote";
        token.suit = 1;
        // The count is taken after the entity is made, so the expected growth comes from SetupKart
        // alone. It is relative because the karts of the earlier cases stay: from 20 the list goes
        // to 21, then 22, and the unknown kart leaves it there.
        const std::size_t before = karts.Karts().size();
        solo.network->SetupKart(kart, &token);
        solo.network->SetupKart(kart, &token);
        EXPECT_EQ(karts.Karts().size(), before + (c.listed ? 1 : 0)) << "listed once, also when it comes twice";
        EXPECT_EQ(kart->Health != nullptr, c.listed) << "set up";
        if (c.listed) {
            EXPECT_EQ(kart->KartName(), "Remote");
            EXPECT_EQ(static_cast<int>(kart->SelectedCustomization.suit), 1);
            EXPECT_TRUE(Frozen(*kart));
        }
    }
}

class TutorialSpawnTest : public MatchFixture {
protected:
    // The fixture takes the map from here; the mode is passed separately to StartSinglePlayer, and
    // the tutorial tests set both.
    std::string MapName() const override { return "Tutorial"; }
};

TEST_F(TutorialSpawnTest, TheOpponentIsLeftWith15HealthFrozenAndInvincibleASecondAfterItSpawns) {
    MatchPeer& solo = StartSinglePlayer(Mode::Tutorial);
    Marvane::KartManager& karts = solo.karts;
    // The own kart takes the last point and the opponent point 0, so at least two points are
    // needed to keep them apart.
    ASSERT_GE(karts.SpawnPoints().size(), 2u);
    ASSERT_EQ(karts.Karts().size(), 1u) << "no bots at the tutorial's round start";
    ASSERT_NE(karts.MyKart(), nullptr);
    EXPECT_LT(FlatDistance(karts.MyKart()->transform()->position(),
                           PointOf(karts, static_cast<int>(karts.SpawnPoints().size()) - 1)),
              0.5f);

    Use(solo);
    Kart* opponent = karts.SpawnTutorialBot();
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->KartName(), "Opponent");
    EXPECT_LT(FlatDistance(opponent->transform()->position(), PointOf(karts, 0)), 0.5f);
    ASSERT_NE(opponent->Player, nullptr);
    EXPECT_EQ(opponent->Player->Data().PlayerStatistics.maxDeathCount, 1);
    EXPECT_FALSE(Frozen(*opponent)) << "the opponent drives at once";
    const int full = opponent->Health->MaxValue();
    EXPECT_EQ(opponent->Health->CurrentValue(), full);

    // This samples just before the one-second mark, and the next loop carries the time to about
    // 1.1 s. The step therefore has to fall between the two samples.
    for (float t = 0; t < 0.9f; t += kStep) Frame(kStep);
    EXPECT_EQ(opponent->Health->CurrentValue(), full);
    for (float t = 0; t < 0.2f; t += kStep) Frame(kStep);
    EXPECT_EQ(opponent->Health->CurrentValue(), 15);
    EXPECT_TRUE(Frozen(*opponent));
    // Eight seconds outlast the 4.2 s that a fresh kart stays frozen, so an ordinary freeze would
    // have ended by now.
    for (float t = 0; t < 8.0f; t += kStep) Frame(kStep);
    EXPECT_TRUE(Frozen(*opponent)) << "no time limit";
    EXPECT_EQ(opponent->Health->CurrentValue(), 15);
}

TEST_F(TutorialSpawnTest, TheOpponentsStepDoesNotOutliveTheMatch) {
    MatchPeer& solo = StartSinglePlayer(Mode::Tutorial);
    Use(solo);
    Kart* opponent = solo.karts.SpawnTutorialBot();
    ASSERT_NE(opponent, nullptr);
    const int full = opponent->Health->MaxValue();
    // The match ends while the opponent's one-second step is still waiting. The 1.5 s that follow
    // would reveal a step that still ran, because the health would drop to 15.
    solo.karts.Dispose();
    for (float t = 0; t < 1.5f; t += kStep) Frame(kStep);
    EXPECT_EQ(opponent->Health->CurrentValue(), full);
}

// Without and with 5 % of the datagrams sent twice.
class MatchSpawnTest : public MatchFixture, public ::testing::WithParamInterface<double> {
protected:
    // Player ids of the clients' seats: connection 2 and 3.
    static constexpr int FirstBotPlace = 2;
};

TEST_P(MatchSpawnTest, TheHostSpawnsTheFirstRostersBotsAndEveryPeerItsOwnKart) {
    {
        // The link conditions are set before the host and the clients exist, so joining and
        // spawning already run under the delay and the duplicates.
        Net::LinkConditions link;
        link.Latency = 0.03;
        link.Duplicate = GetParam();
        network.SetConditions(link);

        MatchPeer& host = StartDedicatedHost({"p1", "p2"});
        MatchPeer& first = JoinClient("p1", Roster(18));
        // The second client brings a different roster. Bots that match Roster(18) below show that
        // the host kept the one from the client that joined first.
        MatchPeer& second = JoinClient("p2", Roster(18, 7));
        ASSERT_TRUE(RunUntilSpawned());

        EXPECT_EQ(host.karts.MyKart(), nullptr) << "the dedicated server drives no kart";
        const auto roster = host.karts.MatchmakingHelper()->Parse(Roster(18));
        // The two clients hold ids 0 and 1, so the bots are shifted by two: roster entry 0 becomes
        // player 2 and entry 17 becomes player 19.
        for (int i = 0; i < 18; ++i) {
            const int id = FirstBotPlace + i;
            Kart* bot = host.KartOf(id);
            ASSERT_NE(bot, nullptr) << id;
            EXPECT_TRUE(bot->IsBot) << id;
            EXPECT_EQ(static_cast<int>(bot->KartId), roster[static_cast<std::size_t>(i)].kartId) << id;
            EXPECT_EQ(bot->KartName(), roster[static_cast<std::size_t>(i)].name.text) << id;
            EXPECT_LT(FlatDistance(bot->transform()->position(), PointOf(host.karts, id)), 0.5f) << id;
        }
        for (MatchPeer* client : {&first, &second}) {
            SCOPED_TRACE(client->name);
            Kart* mine = client->karts.MyKart();
            ASSERT_NE(mine, nullptr);
            // Connection 2 gives seat 0 and connection 3 seat 1, which is also the index of the
            // spawn point.
            const int seat = client->karts.connectionId - 2;
            EXPECT_EQ(mine->PlayerData != nullptr ? mine->PlayerData->PlayerId : -1, seat);
            EXPECT_LT(FlatDistance(mine->transform()->position(), PointOf(client->karts, seat)), 0.5f);
            EXPECT_FALSE(mine->IsBot);
        }
        for (auto& peer : matchPeers) {
            SCOPED_TRACE(peer->name);
            std::set<Kart*> distinct;
            for (const auto& kart : peer->karts.Karts()) {
                ASSERT_TRUE(kart);
                distinct.insert(kart.Get());
                EXPECT_NE(kart->Health, nullptr) << kart->KartName() << " is set up";
                EXPECT_TRUE(Frozen(*kart)) << kart->KartName() << " is fresh";
                // Only the host marks bots as such. On a client, a bot's kart looks like any other
                // remote kart.
                if (peer->client && kart.Get() != peer->karts.MyKart()) EXPECT_FALSE(kart->IsBot) << kart->KartName();
            }
            EXPECT_EQ(distinct.size(), 20u);
            // A client receives the 20 karts minus its own, the host just the two the clients
            // spawned. A datagram that arrives twice must not raise these counts.
            EXPECT_EQ(peer->listener->kartsReceived, peer->client ? 19 : 2) << "each kart arrives once";
        }
        // Five seconds cover the 4.2 s freeze with room for the delay on the link.
        for (float t = 0; t < 5.0f; t += 1.0f / 30.0f) Frame(1.0f / 30.0f);
        for (auto& peer : matchPeers)
            for (const auto& kart : peer->karts.Karts())
                EXPECT_FALSE(Frozen(*kart)) << peer->name << ": " << kart->KartName() << " 5 s after its spawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Duplicates, MatchSpawnTest, ::testing::Values(0.0, 0.05));

}  // namespace
}  // namespace MarvaneTest
