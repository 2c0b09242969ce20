/*
 * Checks what the host does with a player's seat when that player's program ends mid-round.
 * Depending on the state at that moment, the bot gets a copy of the kart, a revived kart or a new
 * one from the join token, while a defeated player gets no bot. Every test follows the same path:
 * StartMatch brings up the host and both clients, the test puts A into some state and, where that
 * state has to travel, waits until the host sees it, and LoseA ends A. The results are then read
 * mainly from the host's registry, since the host decides the takeover from its own view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/Connection.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

// A dedicated host and two clients, A (player 0) and B (player 1), in the lives mode, with the
// test catalogue's weapons; then A's program ends mid-round.
class BotTakeoverNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    // With `squad`, A's user has three bought favourites, so A has three lives.
    void StartMatch(bool squad = false) {
        catalogue = CreateTestCatalogue();
        host = &StartDedicatedHost({"p1", "p2"});
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        // The users are set up before the spawn, so that the players are already guests when they
        // appear in the match.
        if (guests) {
            // Guests who never chose a name: their users have a backend id and no name.
            GiveUser(*a, "A Data")->CurrentUser()->backendPlayerId = GuestA;
            GiveUser(*b, "B Data")->CurrentUser()->backendPlayerId = GuestB;
        }
        if (squad) {
            // The guest setup leaves B in use, so A has to be selected again before its
            // DataManager is looked up. That existing manager is taken in the guest case, so A
            // does not get a second one.
            Use(*a);
            Marvane::DataManager* data = guests ? Marvane::OptionalService<Marvane::DataManager>() : GiveUser(*a, "A Data");
            for (auto id : {Marvane::Enumerators::KartId::SportKart1, Marvane::Enumerators::KartId::SportKart2,
                            Marvane::Enumerators::KartId::BattleKart1}) {
                auto kart = std::make_shared<Model::UserKartData>(id);
                kart->bought = kart->favourite = true;
                data->CurrentUser()->KartsDataContainer().Karts.push_back(kart);
            }
        }
        // These ASSERTs leave only StartMatch, which is why each test asks HasFatalFailure right
        // after calling it.
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        // The start of the round is not enough: the tests change A's health, weapon and life, so
        // they wait until A's kart exists on A and its status is the default one.
        ASSERT_TRUE(Pump([&] { return a->KartOf(PlayerA) != nullptr && a->KartOf(PlayerA)->VehicleStatus.IsDefault(); },
                         8.0));
    }

    // Use comes first, so that the locator which receives the manager is the one of this peer.
    Marvane::DataManager* GiveUser(MatchPeer& peer, const std::string& name) {
        Use(peer);
        auto* data = Engine::GameObject::Create(name)->AddComponent<Marvane::DataManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
        data->Init();
        return data;
    }

    // A's program ends: its runtime says goodbye and the host's runtime reports the loss. (A
    // silent link would reach the ping watchdog first, whose drop goes through the network
    // service's own host session, which this fixture does not use.)
    void LoseA() {
        (*a)->Shutdown();
        // From two connections down to one: B stays in the match throughout.
        ASSERT_TRUE(Pump([&] { return host->session->ConnectionsCount() == 1; }, 15.0)) << "the host never lost A";
        // The runtime's removal of A's entities, and the frame after the takeover.
        Pump([] { return false; }, 0.5);
    }

    // Needs a seat that is in the host's registry. The seat outlives its player's connection, so
    // this also works after LoseA.
    Marvane::MatchPlayerBehaviour& HostPlayer(int id) { return *host->Registry().Get(id); }
    void TearDown() override {
        // Only a failed test prints the log, cut down to lines about the takeover. Leaving out the
        // first letter of "isconnect" matches it with a capital and a small d. This runs before
        // the base class takes the match down.
        if (HasFailure())
            for (const auto& line : logs->Lines())
                if (line.find("isconnect") != std::string::npos || line.find("bot") != std::string::npos ||
                    line.find("KartId") != std::string::npos || line.find("weapon") != std::string::npos ||
                    line.find("Kart") != std::string::npos)
                    std::cout << line << "\n";
        MatchFixture::TearDown();
    }

    // The default name is built from the start of the id, so the two ids differ there: A1b2c3d4e5
    // gives Player_A1b2c.
    static constexpr const char* GuestA = "A1b2c3d4e5";
    static constexpr const char* GuestB = "B9y8x7w6v5";
    // StartMatch reads this flag, so a test has to set it before the call.
    bool guests = false;
    TestCatalogue catalogue;
    // Set by StartMatch from references to the fixture's peers, and null until then.
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
};

TEST_F(BotTakeoverNetTest, ADrivingPlayersKartIsCopiedForABotWithItsHealthAndItsWeaponWithOneCharge) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    Kart* mine = a->KartOf(PlayerA);
    mine->Health->UpdateFromNetwork(37);
    // Three charges are given so that the single one expected later shows a rule of the takeover
    // and not a plain copy of the count.
    mine->Weapon->Give(PowerupType::SodaLauncher, 3, std::string());
    // The bot's kart can only be copied from what the host knows, so A must not be lost before
    // both values have arrived there.
    ASSERT_TRUE(Pump(
        [&] {
            Kart* seen = host->KartOf(PlayerA);
            return seen && seen->Health->CurrentValue() == 37 && seen->Weapon->Type == PowerupType::SodaLauncher;
        },
        3.0))
        << "the host sees A's health and weapon";
    // A's kart is gone after LoseA, so its id and pose are copied into values now. Afterwards the
    // pointer serves only for comparing addresses.
    Kart* before = host->KartOf(PlayerA);
    const auto kartId = before->KartId;
    const Engine::Vector3 where = before->transform()->position();
    const Engine::Quaternion heading = before->rotator->rotation();

    LoseA();
    if (HasFatalFailure()) return;
    Marvane::MatchPlayerBehaviour& player = HostPlayer(PlayerA);
    EXPECT_TRUE(player.IsBot);
    // The record says that the person has left, although the seat plays on as a bot.
    EXPECT_TRUE(player.Data().PlayerStatistics.hasLeft);
    Kart* bot = player.CurrentKart();
    ASSERT_NE(bot, nullptr);
    EXPECT_NE(bot, before);
    EXPECT_TRUE(bot->IsOwner) << "the host owns the bot's kart";
    EXPECT_EQ(bot->KartId, kartId);
    EXPECT_LT(Engine::Vector3::Distance(bot->transform()->position(), where), 1.0f) << "where A's kart stood";
    // The absolute value is needed because q and -q are the same rotation. A limit of 0.99 allows
    // about 16 degrees between the two headings.
    EXPECT_GT(std::abs(Engine::Quaternion::Dot(bot->rotator->rotation(), heading)), 0.99f) << "facing as A's did";
    EXPECT_EQ(bot->Health->CurrentValue(), 37);
    EXPECT_EQ(bot->Weapon->Type, PowerupType::SodaLauncher);
    EXPECT_EQ(bot->Weapon->Charges(), 1);
    EXPECT_EQ(bot->Booster->Type, PowerupType::None) << "A had no booster";
    // That line belongs to the other path, where the kart is built from the token because there is
    // none to copy.
    EXPECT_EQ(logs->Count("Spawning bot kart for "), 0) << "a copy, not a kart of the token";

    // B sees the same kart driven for player 0, and the place stays a bot's.
    ASSERT_TRUE(Pump([&] { return b->KartOf(PlayerA) != nullptr && b->KartOf(PlayerA)->Health->CurrentValue() == 37; }, 3.0));
    // A further 3 s show that the seat does not fall back to a person on either peer.
    Pump([] { return false; }, 3.0);
    EXPECT_TRUE(HostPlayer(PlayerA).IsBot);
    EXPECT_TRUE(b->Registry().Get(PlayerA)->IsBot);
}

TEST_F(BotTakeoverNetTest, AKilledPlayersKartIsRevivedAtOnceInTheLivesMode) {
    // The squad gives A three lives, so one is left for the revival after this death.
    StartMatch(true);
    if (HasFatalFailure()) return;
    Use(*a);
    Kart* victim = a->KartOf(PlayerA);
    Marvane::DamageParameters hit(5000, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    hit.DamageDealer = a->KartOf(PlayerB);
    hit.ProjectyleType = PowerupType::SodaLauncher;
    victim->Health->TakeDamage(hit);
    // The hit is applied to A's own kart and then sent on. The wait that follows matters because
    // the takeover must find a dead kart on the host.
    a->network->SendDamageEvent(victim, hit);
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && !host->KartOf(PlayerA)->Health->IsAlive(); }, 2.0));

    LoseA();
    if (HasFatalFailure()) return;
    Marvane::MatchPlayerBehaviour& player = HostPlayer(PlayerA);
    EXPECT_TRUE(player.IsBot);
    Kart* bot = player.CurrentKart();
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->Health->IsAlive()) << "revived by the lives mode";
    EXPECT_EQ(bot->Weapon->Type, PowerupType::None) << "a revived kart gets nothing back";
}

TEST_F(BotTakeoverNetTest, APlayerWithoutAKartComesBackAsABotInTheKartOfItsTokenAtTheFirstSpawnPoint) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    // With the kart gone on the host as well, there is nothing to copy, so the bot's kart and name
    // have to come from A's join token.
    Engine::Object::Destroy(a->KartOf(PlayerA)->gameObject());
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) == nullptr; }, 3.0));

    LoseA();
    if (HasFatalFailure()) return;
    Marvane::MatchPlayerBehaviour& player = HostPlayer(PlayerA);
    EXPECT_TRUE(player.IsBot);
    Kart* bot = player.CurrentKart();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(static_cast<int>(bot->KartId), a->token->kartId);
    EXPECT_EQ(bot->KartName(), a->token->name);
    EXPECT_EQ(logs->Count("Spawning bot kart for " + a->token->name), 1);
    const auto* first = host->karts.GetSpawnPoint(0);
    ASSERT_NE(first, nullptr);
    // Wider than the 1.0 allowed for a copied kart, which leaves room for movement in the half
    // second LoseA waits after the takeover.
    EXPECT_LT(Engine::Vector3::Distance(bot->transform()->position(), first->point->position()), 3.0f);
}

TEST_F(BotTakeoverNetTest, ADefeatedPlayerWhoLeavesKeepsItsResultAndGetsNoBot) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    a->Registry().Get(PlayerA)->Data().PlayerStatistics.isDefeated = true;
    // Had A been lost before the flag arrived, the host would still take it for an active player
    // and give the seat a bot.
    ASSERT_TRUE(Pump([&] { return HostPlayer(PlayerA).Data().PlayerStatistics.isDefeated; }, 2.0));
    Kart* before = host->KartOf(PlayerA);
    // The kart still stands when A leaves, so it is the defeat, and not a missing kart, that keeps
    // the bot away.
    ASSERT_NE(before, nullptr);

    LoseA();
    if (HasFatalFailure()) return;
    Marvane::MatchPlayerBehaviour& player = HostPlayer(PlayerA);
    EXPECT_FALSE(player.IsBot);
    EXPECT_FALSE(player.Data().PlayerStatistics.hasLeft) << "an out player's result stands";
    EXPECT_EQ(logs->Count("Spawning bot kart for "), 0);
    EXPECT_EQ(logs->Count("KartId: "), 0);
    EXPECT_EQ(player.CurrentKart(), nullptr) << "A's kart went with its client and nothing replaced it";
}

// Two guests who never chose a name: the host and each client list both by their default
// names, and the bot that takes A's seat drives under A's.
TEST_F(BotTakeoverNetTest, GuestsAreListedByTheirDefaultNamesOnEveryPeerAndTheBotInASeatKeepsIt) {
    guests = true;
    StartMatch();
    if (HasFatalFailure()) return;
    const std::string nameA = Marvane::PlayerNameValidation::DefaultName(GuestA);
    const std::string nameB = Marvane::PlayerNameValidation::DefaultName(GuestB);
    // A written-out name checks DefaultName itself. The later comparisons use its result on both
    // sides and would not notice a wrong rule.
    ASSERT_EQ(nameA, "Player_A1b2c");
    // The peers fill their registries at their own pace, so a seat not yet there gives a
    // placeholder text instead of a null access.
    auto named = [&](MatchPeer& peer, int id) {
        Marvane::MatchPlayerBehaviour* player = peer.Registry().Get(id);
        return player != nullptr ? player->Data().Name : std::string("(no player)");
    };
    // Waits for the two names that have to cross the network from one client to the other. The
    // loop then checks all six pairs of peer and player.
    ASSERT_TRUE(Pump([&] { return named(*b, PlayerA) == nameA && named(*a, PlayerB) == nameB; }, 3.0))
        << "A on B: " << named(*b, PlayerA) << ", B on A: " << named(*a, PlayerB);
    for (MatchPeer* peer : {host, a, b}) {
        EXPECT_EQ(named(*peer, PlayerA), nameA) << peer->name;
        EXPECT_EQ(named(*peer, PlayerB), nameB) << peer->name;
    }
    Use(*host);
    ASSERT_NE(host->KartOf(PlayerA), nullptr);
    EXPECT_EQ(host->KartOf(PlayerA)->KartName(), nameA) << "the host's kill lines name the kart";

    LoseA();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(HostPlayer(PlayerA).IsBot);
    // The name has to survive in three places: the host's player data, the bot's kart and B's
    // list.
    EXPECT_EQ(HostPlayer(PlayerA).Data().Name, nameA);
    ASSERT_NE(HostPlayer(PlayerA).CurrentKart(), nullptr);
    EXPECT_EQ(HostPlayer(PlayerA).CurrentKart()->KartName(), nameA);
    EXPECT_EQ(named(*b, PlayerA), nameA) << "B still lists the seat under A's name";
}

}  // namespace
}  // namespace MarvaneTest
