#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "match/SpectatorModeController.h"
#include "matchui/DeathRecapViews.h"
#include "matchui/GameOverDialogContext.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Connection.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathControllerImmortal;
using Marvane::KartStateGuard;
using Marvane::Enumerators::KartId;
using TarnwellKartPhysics::Kart;

// A dedicated host and two clients, A (player 0) and B (player 1), in the lives mode with a full
// field of bots. A's user has a squad of three bought favourites, so A has three lives; the map
// has no station, so a revive happens where the kart died.
class LivesNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    void StartMatch() {
        TwoClientMatch match;
        StartTwoClientMatch(match, [&] {
            Use(*match.a);
            auto* data = Engine::GameObject::Create("A Data")->AddComponent<Marvane::DataManager>();
            Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
            data->Init();
            for (KartId id : {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1}) {
                auto kart = std::make_shared<Model::UserKartData>(id);
                kart->bought = kart->favourite = true;
                data->CurrentUser()->KartsDataContainer().Karts.push_back(kart);
            }
        });
        if (HasFatalFailure()) return;
        host = match.host;
        a = match.a;
        b = match.b;
        ASSERT_TRUE(Pump([&] { return a->KartOf(PlayerA) != nullptr && a->KartOf(PlayerA)->VehicleStatus.IsDefault(); },
                         8.0));
        aId = (*a)->ServerConnection()->Id();
    }

    // A's own kart is hit to death by B's, on A first, then on the others through the event.
    void KillA() {
        Use(*a);
        Kart* victim = a->KartOf(PlayerA);
        ASSERT_NE(victim, nullptr);
        Marvane::DamageParameters hit(5000, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
        hit.DamageDealer = a->KartOf(PlayerB);
        hit.ProjectyleType = Marvane::PowerupType::SodaLauncher;
        victim->Health->TakeDamage(hit);
        a->network->SendDamageEvent(victim, hit);
        ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && !host->KartOf(PlayerA)->Health->IsAlive(); }, 2.0));
    }
    Marvane::PlayerStatistics& StatsOf(MatchPeer& peer, int player) {
        return peer.Registry().Get(player)->Data().PlayerStatistics;
    }
    KartStateGuard& Guard() { return KartStateGuard::Of(*host->runtime); }
    int Refusals() {
        int total = 0;
        for (auto what : {KartStateGuard::Judged::Health, KartStateGuard::Judged::Invincible, KartStateGuard::Judged::CanMove})
            total += Guard().Refusals(aId, what);
        return total + Guard().Refusals(aId, KartStateGuard::KartRefusal::SecondKart);
    }

    // A's screens and popups, the game-over popup among them. A's own timers run with the host's
    // services in this process, so the test opens A's popups itself.
    void GiveAPopups() {
        Use(*a);
        Marvane::DeathRecapViews::RegisterAll();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::SceneManager>())->SetCurrentScene(Marvane::SceneType::Gameplay);
        registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        Marvane::NotificationsCanvas::Create();
        aPopups = registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
        aPopups->Init();
    }

    MatchPeer* host = nullptr;
    Marvane::NotificationManager* aPopups = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Marvane::ConnectionId aId;
};

TEST_F(LivesNetTest, AClientsDeathIsCountedOnItsPeerAndItsReviveAndKartSwitchTripNoneOfTheHostsChecks) {
    StartMatch();
    if (HasFatalFailure()) return;
    KillA();
    if (HasFatalFailure()) return;
    EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, 1);
    EXPECT_EQ(StatsOf(*a, PlayerA).maxDeathCount, 3);
    EXPECT_TRUE(Pump([&] { return Guard().DeathsSeen(aId) == 1; }, 1.0)) << "by the owner's word";
    ASSERT_TRUE(Pump([&] { return StatsOf(*b, PlayerA).deathCount == 1 && StatsOf(*host, PlayerA).deathCount == 1; }, 2.0))
        << "through the player state";
    EXPECT_EQ(StatsOf(*b, PlayerA).maxDeathCount, 3);

    // The recap's ten seconds, then its continue: the revive, and a new kart of the squad.
    Pump([] { return false; }, 9.5);
    Use(*a);
    auto* lives = dynamic_cast<DeathControllerImmortal*>(a->karts.DeathController());
    ASSERT_NE(lives, nullptr);
    lives->Revive(a->karts.MyKart());
    Pump([] { return false; }, 3.0);
    Use(*a);
    a->karts.SwitchMyKart(KartId::SportKart2, "Second");
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && host->KartOf(PlayerA)->KartId == KartId::SportKart2; },
                     3.0));
    Pump([] { return false; }, 6.0);
    EXPECT_EQ(Refusals(), 0);
    EXPECT_FALSE(StatsOf(*host, PlayerA).isDefeated);
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 1);
}

// Each death is one of a life: the host counts the second death of a respawned kart as it did
// the first, lets the respawn replace the wreck each time, and host and client agree.
TEST_F(LivesNetTest, AKartThatDiesRespawnsAndDiesAgainIsAcceptedEachTimeAndEveryDeathCountsOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    const KartId squad[] = {KartId::SportKart2, KartId::BattleKart1};
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        KillA();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Pump([&] { return StatsOf(*host, PlayerA).deathCount == death; }, 2.0));
        EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, death) << "counted once on its own peer";
        EXPECT_TRUE(Pump([&] { return Guard().DeathsSeen(aId) == death; }, 1.0));
        // A recap the player sits on far longer than the revive's windows, then the respawn.
        Pump([] { return false; }, 30.0);
        Use(*a);
        auto* lives = dynamic_cast<DeathControllerImmortal*>(a->karts.DeathController());
        ASSERT_NE(lives, nullptr);
        lives->Revive(a->karts.MyKart());
        Pump([] { return false; }, 1.0);
        Use(*a);
        a->karts.SwitchMyKart(squad[death - 1], "Next");
        ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && host->KartOf(PlayerA)->KartId == squad[death - 1]; },
                         3.0));
        // Past the new kart's spawn protection.
        Pump([] { return false; }, 6.0);
    }
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(logs->Count("deaths where the host saw"), 0);
    EXPECT_FALSE(StatsOf(*host, PlayerA).isDefeated);
    ASSERT_TRUE(Pump([&] { return StatsOf(*b, PlayerA).deathCount == 2; }, 2.0));
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 2);
    EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, 2);
}

// The host's copy can run ahead of its owner (a hit the owner never had): that is no death of the
// player, and the kart's real death later is counted and respawned as any other.
TEST_F(LivesNetTest, AHostCopyThatDiesOnItsOwnCountsNoDeathAndTheKartsRealDeathLaterRespawnsIt) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*host);
    Kart* copy = host->KartOf(PlayerA);
    ASSERT_NE(copy, nullptr);
    Marvane::DamageParameters ahead(5000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
    copy->Health->TakeDamage(ahead);
    Pump([] { return false; }, 5.0);
    EXPECT_EQ(Guard().DeathsSeen(aId), 0);
    EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, 0);
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 0);
    EXPECT_EQ(logs->Count("deaths where the host saw"), 0);

    KillA();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Pump([&] { return StatsOf(*host, PlayerA).deathCount == 1; }, 2.0));
    EXPECT_TRUE(Pump([&] { return Guard().DeathsSeen(aId) == 1; }, 1.0));
    Pump([] { return false; }, 20.0);
    Use(*a);
    auto* lives = dynamic_cast<DeathControllerImmortal*>(a->karts.DeathController());
    ASSERT_NE(lives, nullptr);
    lives->Revive(a->karts.MyKart());
    a->karts.SwitchMyKart(KartId::SportKart2, "Second");
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && host->KartOf(PlayerA)->KartId == KartId::SportKart2; },
                     3.0))
        << "the respawned kart is accepted";
    Pump([] { return false; }, 6.0);
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, 1);
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 1);
}

// The owner decides its kart's health: its own word of a death the host never ran is a death of
// the host's copy, with the wreck, the respawn windows and the count.
TEST_F(LivesNetTest, AClientsOwnWordOfItsKartsDeathIsADeathOfTheHostsCopy) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    Kart* mine = a->KartOf(PlayerA);
    ASSERT_NE(mine, nullptr);
    Marvane::DamageParameters fall(5000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
    mine->Health->TakeDamage(fall);
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && !host->KartOf(PlayerA)->Health->IsAlive(); }, 2.0));
    Kart* copy = host->KartOf(PlayerA);
    EXPECT_FALSE(copy->VehicleStatus.CanMove) << "the host's wreck";
    EXPECT_TRUE(copy->VehicleStatus.Invincible);
    EXPECT_EQ(Guard().DeathsSeen(aId), 1);
    EXPECT_TRUE(logs->Contains("died </color>by its own peer's word"));
    ASSERT_TRUE(Pump([&] { return StatsOf(*host, PlayerA).deathCount == 1; }, 2.0));
    Pump([] { return false; }, 12.0);
    Use(*a);
    auto* lives = dynamic_cast<DeathControllerImmortal*>(a->karts.DeathController());
    ASSERT_NE(lives, nullptr);
    lives->Revive(a->karts.MyKart());
    a->karts.SwitchMyKart(KartId::SportKart2, "Second");
    ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA) != nullptr && host->KartOf(PlayerA)->KartId == KartId::SportKart2; },
                     3.0));
    Pump([] { return false; }, 6.0);
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 1);
    EXPECT_EQ(logs->Count("deaths where the host saw"), 0);
}

TEST_F(LivesNetTest, AClientClaimingFewerDeathsIsRaisedAndOneOutOfLivesIsDefeatedOnTheHost) {
    StartMatch();
    if (HasFatalFailure()) return;
    // A never counts its own deaths.
    Use(*a);
    a->karts.DeathController()->UnRegister(a->KartOf(PlayerA));
    KillA();
    if (HasFatalFailure()) return;
    EXPECT_EQ(StatsOf(*a, PlayerA).deathCount, 0);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(StatsOf(*host, PlayerA).deathCount, 1) << "the host's count is the floor";
    EXPECT_EQ(logs->Count("deaths where the host saw 1"), 1) << "logged once";
    EXPECT_FALSE(StatsOf(*host, PlayerA).isDefeated);

    // A claims a single life and no defeat once the host has seen its death.
    StatsOf(*a, PlayerA).maxDeathCount = 1;
    StatsOf(*a, PlayerA).isDefeated = false;
    ASSERT_TRUE(Pump([&] { return StatsOf(*host, PlayerA).isDefeated; }, 1.0));
    ASSERT_TRUE(Pump([&] { return StatsOf(*b, PlayerA).isDefeated; }, 2.0)) << "the other peers follow the host";
}

TEST_F(LivesNetTest, ADefeatedClientSpectatesTheOthersAndLeavesThroughTheGameOverExitWhileTheMatchGoesOn) {
    StartMatch();
    if (HasFatalFailure()) return;
    GiveAPopups();
    StatsOf(*a, PlayerA).deathCount = 2;
    KillA();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(StatsOf(*a, PlayerA).isDefeated) << "the last of three lives";
    ASSERT_TRUE(Pump([&] { return StatsOf(*host, PlayerA).isDefeated && StatsOf(*b, PlayerA).isDefeated; }, 2.0));

    // The recap watches the killer; A's player is a spectator on every peer through its command.
    Use(*a);
    Marvane::SpectatorModeController* spectator = a->gameplay.SpectatorModeController();
    ASSERT_NE(spectator, nullptr);
    spectator->Spectate(a->KartOf(PlayerB));
    EXPECT_TRUE(spectator->IsSpectator);
    EXPECT_EQ(spectator->Target(), a->Registry().Get(PlayerB));
    ASSERT_TRUE(Pump([&] {
        return host->Registry().Get(PlayerA)->IsSpectator && b->Registry().Get(PlayerA)->IsSpectator;
    }, 2.0));

    // Every other player can be watched, in a ring.
    Use(*a);
    const std::vector<Marvane::MatchPlayerBehaviour*> players = spectator->GetPlayers();
    ASSERT_EQ(players.size(), 19u) << "B and the bots";
    std::vector<Kart*> watched;
    spectator->OnKartChanged.Subscribe([&](Kart* kart) { watched.push_back(kart); });
    spectator->Spectate(nullptr);
    spectator->Previous();
    EXPECT_EQ(spectator->Target(), players.back());
    for (std::size_t i = 0; i < players.size(); ++i) spectator->Next();
    EXPECT_EQ(spectator->Target(), players.back()) << "once round the ring";
    ASSERT_EQ(watched.size(), players.size() + 2);
    for (Kart* kart : watched) EXPECT_NE(kart, a->KartOf(PlayerA));

    // The game-over exit ends the match on A alone, even with the server's finish refused there.
    a->gameplay.IgnoreRoundFinishedServerEvent(true);
    ASSERT_NE(aPopups->Open(Marvane::Dialogs::DialogTypeId::GameOverDialog), nullptr);
    auto* over = dynamic_cast<Marvane::GameOverDialogContext*>(aPopups->GetLast());
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->IsCountingDown()) << "19 players are still in";
    over->OnExitClick();
    EXPECT_FALSE(a->gameplay.RoundStarted());
    EXPECT_TRUE(a->gameplay.RoundFinishedRecently());
    EXPECT_FALSE(a->gameplay.RoundFinishedByServer()) << "not a global finish";
    EXPECT_FALSE(a->gameplay.IgnoreServerRoundFinishEvent());
    EXPECT_FALSE(spectator->IsSpectator);
    EXPECT_TRUE(aPopups->GetDialoguesChain().empty());

    // A's runtime goes a few seconds later; the host and B play on, A's player out of lives.
    ASSERT_TRUE(Pump([&] { return host->runtime->FindConnection(aId) == nullptr; }, 8.0));
    Pump([] { return false; }, 1.0);
    EXPECT_TRUE(host->gameplay.RoundStarted());
    EXPECT_TRUE(b->gameplay.RoundStarted());
    EXPECT_FALSE(b->gameplay.RoundFinishedRecently());
    EXPECT_EQ(Refusals(), 0);
}

}  // namespace
}  // namespace MarvaneTest
