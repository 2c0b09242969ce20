#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/GameplayManager.h"
#include "match/Leaderboards.h"
#include "matchui/RaceDialogStates.h"
#include "support/TestAppRoot.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/ViewTemplates.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::SceneType;
using Marvane::Dialogs::DialogTypeId;

// The results dialogs keep the state they were opened with, by the dialog service that opened them.
std::map<const Marvane::Dialogs::DialogManager*, std::vector<Marvane::Dialogs::DialogStatePtr>>& ResultStates() {
    static std::map<const Marvane::Dialogs::DialogManager*, std::vector<Marvane::Dialogs::DialogStatePtr>> states;
    return states;
}
const Marvane::Dialogs::DialogManager* g_opening = nullptr;

class ResultsProbe : public Marvane::Dialogs::BaseDialogContext {
protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override { ResultStates()[g_opening].push_back(state); }
};

// A dedicated host and two clients of a full match. Each peer gets the scene and dialog services
// of its own that the finish needs, a gameplay scene to be in, and its ranking as at the scene's
// entry; each ranking counts its match as running while its peer's runtime runs.
class MatchFinishNetTest : public MatchFixture {
protected:
    struct PeerUi {
        Marvane::SceneManager* scenes = nullptr;
        Marvane::Dialogs::DialogManager* dialogs = nullptr;
        std::vector<DialogTypeId> opened;
    };

    void SetUp() override {
        MatchFixture::SetUp();
        ResultStates().clear();
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        for (DialogTypeId type :
             {DialogTypeId::RaceEndDialog, DialogTypeId::RaceResultsDialog, DialogTypeId::RaceResultsDefeatDialog})
            Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(type),
                                                [](Engine::GameObject& root) { root.AddComponent<ResultsProbe>(); });
    }

    void EnterGameplay(MatchPeer& peer) {
        Use(peer);
        PeerUi& ui = uis[&peer];
        auto* registry = Marvane::ServiceLocator::Instance();
        ui.scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        ui.dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        ui.scenes->SetCurrentScene(SceneType::Gameplay);
        Marvane::Dialogs::DialogManager* dialogs = ui.dialogs;
        ui.dialogs->OnOpened.Subscribe([&ui, dialogs](DialogTypeId type) { ui.opened.push_back(type); });
        peer.gameplay.InitializeControllers();
        Net::NetworkRuntime* runtime = peer.runtime.get();
        peer.gameplay.Leaderboards()->RuntimeRunning = [runtime] { return runtime->IsRunning(); };
    }

    int Opened(MatchPeer& peer, DialogTypeId type) {
        const auto& opened = uis[&peer].opened;
        return static_cast<int>(std::count(opened.begin(), opened.end(), type));
    }

    std::map<const MatchPeer*, PeerUi> uis;
};

TEST_F(MatchFinishNetTest, AForcedFinishOnTheHostEndsTheMatchOnEveryPeerWithTheHostsRanking) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    ASSERT_TRUE(RunUntilSpawned());
    ASSERT_TRUE(Pump([&] { return first.gameplay.RoundStarted() && second.gameplay.RoundStarted(); }, 5.0));
    std::vector<MatchPeer*> clients{&first, &second};

    // A client cannot end the match on its own.
    Use(first);
    logs->Clear();
    EXPECT_FALSE(first.gameplay.FinishAndShowResults(true, false, false, false, false, false));
    EXPECT_EQ(logs->Count("Client forbidden to finish the game"), 1);
    EXPECT_TRUE(first.gameplay.RoundStarted());

    Use(host);
    networkService->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    ASSERT_TRUE(host.gameplay.FinishAndShowResults(true, false, true, false, false, false));
    const std::string sentPrefix = "<color=green>LEAD: send server leaderbord: ";
    std::vector<std::string> sent;
    for (const std::string& line : logs->Lines())
        if (line.rfind(sentPrefix, 0) == 0) sent.push_back(line.substr(sentPrefix.size(), line.size() - sentPrefix.size() - 8));
    ASSERT_EQ(sent.size(), 1u) << "one MatchEnded";
    Marvane::LeaderboardsHelper::Parsed ranking = Marvane::LeaderboardsHelper().Parse(sent[0]);
    ASSERT_TRUE(ranking.ok);
    ASSERT_EQ(ranking.rows.size(), 20u);
    std::map<int, int> rankOf;
    std::vector<int> order;
    for (const auto& row : ranking.rows) {
        ASSERT_NE(row.playerData, nullptr);
        rankOf[row.playerData->PlayerId] = row.rank;
        order.push_back(row.playerData->PlayerId);
    }
    EXPECT_EQ(rankOf.size(), 20u) << "every player once";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ranking.rows[static_cast<std::size_t>(i)].rank, i + 1);

    ASSERT_TRUE(Pump([&] { return !first.gameplay.RoundStarted() && !second.gameplay.RoundStarted(); }, 3.0));
    for (MatchPeer* client : clients) {
        SCOPED_TRACE(client->name);
        const int seat = client->karts.connectionId - 2;
        std::vector<int> merged;
        for (const auto& row : client->gameplay.LeaderboardsList()) merged.push_back(row.playerData->PlayerId);
        EXPECT_EQ(merged, order) << "the host's ranking, merged";
        ASSERT_NE(client->gameplay.MyResults().playerData, nullptr);
        EXPECT_EQ(client->gameplay.MyResults().playerData->PlayerId, seat);
        EXPECT_EQ(client->gameplay.MyResults().rank, rankOf[seat]);
        EXPECT_EQ(Opened(*client, DialogTypeId::RaceEndDialog), 1);
        EXPECT_TRUE((*client)->IsRunning()) << "the runtime stays for the race-end delay";
    }

    Pump([] { return false; }, 4.1);
    for (MatchPeer* client : clients) {
        SCOPED_TRACE(client->name);
        EXPECT_FALSE((*client)->IsRunning()) << "shut down 4 s after the finish";
        PeerUi& ui = uis[client];
        EXPECT_EQ(ui.scenes->CurrentScene(), SceneType::Main) << "heading to the main scene";
        // The main scene arrives (its load is the scene service's, not this test's).
        Use(*client);
        g_opening = ui.dialogs;
        ui.scenes->OnSceneChangeComplete.Raise();
        g_opening = nullptr;
        EXPECT_EQ(Opened(*client, DialogTypeId::RaceResultsDialog) + Opened(*client, DialogTypeId::RaceResultsDefeatDialog), 1);
        ASSERT_EQ(ResultStates()[ui.dialogs].size(), 1u);
        auto* state = dynamic_cast<Marvane::Dialogs::RaceResultsDialogState*>(ResultStates()[ui.dialogs][0].get());
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->MyResults.playerData, nullptr);
        EXPECT_EQ(state->MyResults.playerData->PlayerId, client->karts.connectionId - 2) << "its own row";
        EXPECT_EQ(state->List.size(), 20u);
    }

    EXPECT_TRUE(uis[&host].opened.empty()) << "the host opens no dialog";
    EXPECT_EQ(uis[&host].scenes->CurrentScene(), SceneType::Gameplay) << "and loads no scene";
    EXPECT_TRUE(host->IsRunning());
    Use(host);
    EXPECT_FALSE(host.gameplay.FinishAndShowResults(true, false, false, false, false, false)) << "a second finish";
    EXPECT_EQ(logs->Count(sentPrefix), 1);
}

// A player's points, set on the host, reach every client, and each client's ranking then
// refreshes on its own.
TEST_F(MatchFinishNetTest, EachClientsRankingRefreshesOnItsOwnWhenAPlayersPointsArrive) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    // The application root hosts the rankings' delayed refreshes.
    Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
    ASSERT_TRUE(RunUntilSpawned());
    ASSERT_TRUE(Pump([&] { return first.gameplay.RoundStarted() && second.gameplay.RoundStarted(); }, 5.0));
    ASSERT_NE(first.gameplay.Leaderboards(), nullptr);
    ASSERT_NE(second.gameplay.Leaderboards(), nullptr);
    // The refreshes the seating of the bots asked for have run.
    ASSERT_TRUE(Pump(
        [&] {
            return !first.gameplay.Leaderboards()->IsUpdateScheduled() &&
                   !second.gameplay.Leaderboards()->IsUpdateScheduled();
        },
        2.0));

    struct Watch {
        MatchPeer* peer;
        int refreshesAsked = 0;
        bool pending = false;
    };
    Watch watches[] = {{&first}, {&second}};
    Use(host);
    host.Registry().Players()[3].Get()->Data().PlayerStatistics.victoryPoints = 50;
    auto pointsArrived = [](MatchPeer& peer) {
        return peer.Registry().Players()[3].Get()->Data().PlayerStatistics.victoryPoints == 50;
    };
    ASSERT_TRUE(Pump(
        [&] {
            bool done = true;
            for (Watch& w : watches) {
                bool pending = w.peer->gameplay.Leaderboards()->IsUpdateScheduled();
                if (pending && !w.pending) ++w.refreshesAsked;
                w.pending = pending;
                done = done && pointsArrived(*w.peer) && !pending && w.refreshesAsked > 0;
            }
            return done;
        },
        3.0))
        << "the points on both clients and their rankings refreshed";
    for (const Watch& w : watches) EXPECT_EQ(w.refreshesAsked, 1) << w.peer->name;
}

// Classic rules: with every bot out and the two players left, one player's death ends the match
// on the server one kill animation later, and its ranking reaches both clients.
TEST_F(MatchFinishNetTest, InClassicModeTheLastButOnePlayersDeathFinishesTheMatchOneKillAnimationLater) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    for (MatchPeer* peer : {&host, &first, &second}) {
        Use(*peer);
        peer->gameplay.SetMode(Marvane::Enumerators::GameplayMode::Classic);
    }
    Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
    ASSERT_TRUE(RunUntilSpawned());
    ASSERT_TRUE(Pump([&] { return first.gameplay.RoundStarted() && second.gameplay.RoundStarted(); }, 5.0));
    // The spawn protection ends on every peer.
    ASSERT_TRUE(Pump(
        [&] {
            for (MatchPeer* peer : {&host, &first, &second})
                for (const auto& kart : peer->karts.Karts())
                    if (kart && !kart->VehicleStatus.IsDefault()) return false;
            return true;
        },
        8.0));
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(host);
    for (const auto& player : host.Registry().Players())
        if (player && player->Data().PlayerId >= 2) player->Data().PlayerStatistics.Defeat(false);

    // The first client's kart kills the second's on its own peer and tells the others.
    Use(first);
    TarnwellKartPhysics::Kart* victim = first.KartOf(1);
    ASSERT_NE(victim, nullptr);
    Marvane::DamageParameters hit(1000, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    hit.DamageDealer = first.KartOf(0);
    hit.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    victim->Health->TakeDamage(hit);
    first.network->SendDamageEvent(victim, hit);
    ASSERT_TRUE(Pump([&] { return host.KartOf(1) != nullptr && !host.KartOf(1)->Health->IsAlive(); }, 2.0));
    Use(host);
    EXPECT_TRUE(host.Registry().Get(1)->Data().PlayerStatistics.isDefeated) << "defeated at the first death";

    const std::string sent = "<color=green>LEAD: send server leaderbord: ";
    Pump([] { return false; }, 0.9);
    EXPECT_EQ(logs->Count(sent), 0) << "the kill animation still runs";
    EXPECT_TRUE(host.gameplay.RoundStarted());
    ASSERT_TRUE(Pump([&] { return logs->Count(sent) == 1; }, 0.3));
    ASSERT_TRUE(Pump([&] { return !first.gameplay.RoundStarted() && !second.gameplay.RoundStarted(); }, 3.0))
        << "MatchEnded reached both clients";
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);
    EXPECT_EQ(Opened(first, DialogTypeId::RaceEndDialog), 1);
    EXPECT_EQ(Opened(second, DialogTypeId::RaceEndDialog), 1);
}

}  // namespace
}  // namespace MarvaneTest
