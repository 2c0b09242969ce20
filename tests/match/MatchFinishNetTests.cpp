#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/GameplayManager.h"
#include "match/Leaderboards.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/SpectatorModeController.h"
#include "netschema/ClientFocusRestored.h"
#include "matchui/RaceDialogStates.h"
#include "support/TestAppRoot.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/ui/ViewTemplates.h"
#include "support/LethalHits.h"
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
    // The players' kills come from real pizzas.
    bool UsesWeapons() const override { return true; }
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

    // Classic rules on every peer, the round started and the spawn protection over everywhere, and
    // every bot but the first `botsLeft` defeated on the match server: the two players (and those
    // bots) are the last ones standing.
    void StartClassicWithTwoPlayersLeft(MatchPeer& host, MatchPeer& first, MatchPeer& second, int botsLeft = 0) {
        for (MatchPeer* peer : {&host, &first, &second}) {
            Use(*peer);
            peer->gameplay.SetMode(Marvane::Enumerators::GameplayMode::Classic);
        }
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return first.gameplay.RoundStarted() && second.gameplay.RoundStarted(); }, 5.0));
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
            if (player && player->Data().PlayerId >= 2 + botsLeft) player->Data().PlayerStatistics.Defeat(false);
    }

    // The host kills the kart of `victim` with one hit from `dealer`'s, a bot of its own (a lethal
    // thrower), and tells the others; a client's kill is a real pizza (ThrowPizza).
    static void ShootDead(MatchPeer& shooter, int victim, int dealer) {
        TarnwellKartPhysics::Kart* kart = shooter.KartOf(victim);
        ASSERT_NE(kart, nullptr);
        Marvane::DamageParameters hit(MarvaneTest::LethalHitDamage,
                                      Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
        hit.DamageDealer = shooter.KartOf(dealer);
        hit.ProjectyleType = MarvaneTest::LethalHitType;
        kart->Health->TakeDamage(hit);
        shooter.network->SendDamageEvent(kart, hit);
    }

    // The rankings the host sent with its MatchEnded: each row's player id and defeat.
    struct SentRow {
        int player;
        bool defeated;
        bool operator==(const SentRow&) const = default;
    };
    std::vector<std::vector<SentRow>> SentRankings() {
        const std::string prefix = "<color=green>LEAD: send server leaderbord: ";
        std::vector<std::vector<SentRow>> sent;
        for (const std::string& line : logs->Lines()) {
            if (line.rfind(prefix, 0) != 0) continue;
            Marvane::LeaderboardsHelper::Parsed ranking =
                Marvane::LeaderboardsHelper().Parse(line.substr(prefix.size(), line.size() - prefix.size() - 8));
            std::vector<SentRow> rows;
            for (const auto& row : ranking.rows)
                rows.push_back(row.playerData ? SentRow{row.playerData->PlayerId, row.playerData->PlayerStatistics.isDefeated}
                                              : SentRow{-1, false});
            sent.push_back(rows);
        }
        return sent;
    }
    static std::vector<SentRow> Shown(const MatchPeer& peer) {
        std::vector<SentRow> rows;
        for (const auto& row : peer.gameplay.LeaderboardsList())
            rows.push_back({row.playerData->PlayerId, row.playerData->PlayerStatistics.isDefeated});
        return rows;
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

    // What one peer's objectives did.
    struct ObjectiveLog {
        struct Entry {
            int id, duration;
            bool isLast;
            double at;
        };
        std::vector<Entry> started;
        int finished = 0;
        std::vector<float> refreshed;
    };

    // A dedicated host and two clients in the gameplay scene, the zones' numbers from title data
    // and `maxZones` common zones, every peer's objectives watched; `beforeStart` changes the
    // scene before the round starts. Runs until the round has started on both clients.
    void StartObjectivesMatch(const nlohmann::json& zoneSettings, int maxZones,
                              const std::function<void()>& beforeStart = {}) {
        host = &StartDedicatedHost({"p1", "p2"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        ASSERT_NE(Marvane::ObjectiveZonesSettings::Instance(), nullptr) << "the map's zones";
        const nlohmann::json title{{"ObjectiveZonesSettings", zoneSettings}};
        Marvane::ObjectiveZonesSettings::Instance()->ApplyTitleSettings(&title);
        if (beforeStart) beforeStart();
        EnterGameplay(*host);
        first = &JoinClient("p1", Roster(18));
        EnterGameplay(*first);
        second = &JoinClient("p2", Roster(18, 7));
        EnterGameplay(*second);
        for (MatchPeer* peer : {host, first, second}) {
            peer->config.MaxCommonZones = maxZones;
            ObjectiveLog& log = objectiveLogs[peer];
            Marvane::ObjectivesController* objectives = peer->gameplay.ObjectivesController();
            ASSERT_NE(objectives, nullptr);
            objectives->OnObjectiveStarted.Subscribe([&log](Marvane::Objective& o) {
                log.started.push_back({o.id, o.duration, o.isLast, Engine::Time::RealtimeSinceStartup()});
            });
            objectives->OnObjectivesFinished.Subscribe([&log] { ++log.finished; });
            objectives->OnObjectiveTimeRefreshed.Subscribe([&log](float time) { log.refreshed.push_back(time); });
        }
        host->gameplay.OnRoundStarted.Subscribe([this] { roundStartedAt = Engine::Time::RealtimeSinceStartup(); });
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return first->gameplay.RoundStarted() && second->gameplay.RoundStarted(); }, 5.0));
    }

    bool BothClientsFinished(double seconds) {
        return Pump([&] { return !first->gameplay.RoundStarted() && !second->gameplay.RoundStarted(); }, seconds);
    }

    MatchPeer* host = nullptr;
    MatchPeer* first = nullptr;
    MatchPeer* second = nullptr;
    std::map<const MatchPeer*, ObjectiveLog> objectiveLogs;
    double roundStartedAt = 0;

    int Opened(MatchPeer& peer, DialogTypeId type) {
        const auto& opened = uis[&peer].opened;
        return static_cast<int>(std::count(opened.begin(), opened.end(), type));
    }

    std::map<const MatchPeer*, PeerUi> uis;
    Net::NetworkRuntime idle;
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
    StartClassicWithTwoPlayersLeft(host, first, second);
    if (HasFatalFailure()) return;

    // The first client's kart kills the second's with one pizza on its own peer and tells the others.
    MarvaneTest::MakeLethalThrower({&host, &first, &second}, 0);
    SendThroughIdleService(idle);
    ASSERT_TRUE(ThrowPizza(first, 0, 1));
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

// The last two players fall together: both kill animations end with nobody standing, on the
// host's peer whichever peer's services are current then, and the match ends once, with one
// MatchEnded.
TEST_F(MatchFinishNetTest, InClassicModeTheLastTwoPlayersFallingTogetherEndTheMatchOnce) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    StartClassicWithTwoPlayersLeft(host, first, second);
    if (HasFatalFailure()) return;

    // Each client's kart kills the other's with pizzas let fly in the same frame.
    MarvaneTest::MakeLethalThrower({&host, &first, &second}, 0);
    MarvaneTest::MakeLethalThrower({&host, &first, &second}, 1);
    SendThroughIdleService(idle);
    HeldPizza pizzas[2];
    ASSERT_TRUE(HoldPizza(first, 0, 1, pizzas[0]));
    ASSERT_TRUE(HoldPizza(second, 1, 0, pizzas[1]));
    for (HeldPizza& pizza : pizzas) LetFly(pizza);
    ASSERT_TRUE(Pump(
        [&] {
            return host.KartOf(0) != nullptr && !host.KartOf(0)->Health->IsAlive() && host.KartOf(1) != nullptr &&
                   !host.KartOf(1)->Health->IsAlive();
        },
        2.0));

    const std::string sent = "<color=green>LEAD: send server leaderbord: ";
    ASSERT_TRUE(Pump([&] { return logs->Count(sent) >= 1; }, 2.0));
    Pump([] { return false; }, 2.0);
    EXPECT_EQ(logs->Count(sent), 1) << "one MatchEnded";
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);
}

// Classic rules with one bot left beside the two players. The first player falls and watches
// the second; then the second and the bot fall together, so the watcher has nobody left. The
// round still ends there on the host's word: with its MatchEnded and its ranking, never with
// results the watcher made up first.
TEST_F(MatchFinishNetTest, ASpectatorWithNobodyLeftToWatchEndsTheRoundWithTheHostsMatchEnded) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    StartClassicWithTwoPlayersLeft(host, first, second, 1);
    if (HasFatalFailure()) return;
    constexpr int Bot = 2;
    MarvaneTest::MakeLethalThrower({&host, &first, &second}, 1);
    MarvaneTest::MakeLethalThrower({&host, &first, &second}, Bot);

    ASSERT_TRUE(ThrowPizza(second, 1, 0));
    ASSERT_TRUE(Pump([&] { return first.Registry().Get(0)->Data().PlayerStatistics.isDefeated; }, 2.0));
    Pump([] { return false; }, 1.5);
    ASSERT_TRUE(host.gameplay.RoundStarted()) << "the second player and the bot still stand";
    Use(first);
    Marvane::SpectatorModeController* spectator = first.gameplay.SpectatorModeController();
    ASSERT_NE(spectator, nullptr);
    spectator->Spectate(first.KartOf(1));
    ASSERT_TRUE(spectator->IsSpectator);

    // The second player's pizza hits the bot on its peer while the host's bot shoots the second
    // player. Once the watcher sees them both out its watch finds nobody left, before the host's
    // kill animation ends the match.
    HeldPizza pizza;
    ASSERT_TRUE(HoldPizza(second, 1, Bot, pizza));
    LetFly(pizza);
    Use(host);
    ShootDead(host, 1, Bot);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Pump(
        [&] {
            return first.Registry().Get(1)->Data().PlayerStatistics.isDefeated &&
                   first.Registry().Get(Bot)->Data().PlayerStatistics.isDefeated;
        },
        0.9));
    Use(first);
    ASSERT_TRUE(spectator->GetRealPlayers().empty());
    spectator->StopSpectating();
    EXPECT_TRUE(first.gameplay.RoundStarted()) << "no end of the watcher's own making";
    EXPECT_TRUE(spectator->IsSpectator);
    ASSERT_TRUE(Pump([&] { return !first.gameplay.RoundStarted(); }, 5.0));
    EXPECT_TRUE(first.gameplay.RoundFinishedByServer()) << "ended by the host's MatchEnded";
    const auto sent = SentRankings();
    ASSERT_EQ(sent.size(), 1u) << "one MatchEnded";
    EXPECT_EQ(Shown(first), sent[0]) << "the host's ranking";
    EXPECT_EQ(Opened(first, DialogTypeId::RaceEndDialog), 1);
}

// A player who left the round by an exit of their own has their results; the host's end that
// follows while the runtime still runs merges nothing into the round let go and ends nothing more.
TEST_F(MatchFinishNetTest, TheHostsEndAfterAClientsOwnExitLeavesThatClientsResultsAlone) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    EnterGameplay(host);
    MatchPeer& first = JoinClient("p1", Roster(18));
    EnterGameplay(first);
    MatchPeer& second = JoinClient("p2", Roster(18, 7));
    EnterGameplay(second);
    ASSERT_TRUE(RunUntilSpawned());
    ASSERT_TRUE(Pump([&] { return first.gameplay.RoundStarted() && second.gameplay.RoundStarted(); }, 5.0));

    Use(first);
    ASSERT_TRUE(first.gameplay.FinishAndShowResults(false, false, true, true, false, false)) << "the game-over exit";
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& row : first.gameplay.LeaderboardsList()) shown.emplace_back(row.playerData->PlayerId, row.score);
    ASSERT_EQ(shown.size(), 20u);

    Use(host);
    networkService->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    ASSERT_TRUE(host.gameplay.FinishAndShowResults(true, false, true, false, false, false));
    ASSERT_TRUE(Pump([&] { return !second.gameplay.RoundStarted(); }, 3.0));
    ASSERT_TRUE(first->IsRunning()) << "the host's end came within the race-end delay";
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);
    EXPECT_EQ(logs->Count("The host's match end came after this peer's own; its ranking is not merged"), 1);
    std::vector<std::pair<int, std::string>> after;
    for (const auto& row : first.gameplay.LeaderboardsList()) after.emplace_back(row.playerData->PlayerId, row.score);
    EXPECT_EQ(after, shown);
    EXPECT_FALSE(first.gameplay.RoundFinishedByServer());
    EXPECT_EQ(Opened(first, DialogTypeId::RaceEndDialog), 1);
}

// ---- The objectives end the match -------------------------------------------------------------------

// The lives mode's objectives end the match with most players standing: the host's ranking marks
// defeated the two bots that lost their last life and nobody else (not a bot that lost one life
// of three), and both clients show those marks.
TEST_F(MatchFinishNetTest, TheHostsFinalRankingMarksDefeatedOnlyThePlayersOutOfLives) {
    StartObjectivesMatch({{"reachZoneTimeframe", 20}, {"stayInZoneTimeframe", 5}}, 1);
    // The spawn protection is over everywhere.
    ASSERT_TRUE(Pump(
        [&] {
            for (MatchPeer* peer : {host, first, second})
                for (const auto& kart : peer->karts.Karts())
                    if (kart && !kart->VehicleStatus.IsDefault()) return false;
            return true;
        },
        8.0));
    constexpr int Thrower = 3;
    MarvaneTest::MakeLethalThrower({host, first, second}, Thrower);
    Use(*host);
    for (int victim : {5, 9, 12}) {
        Marvane::PlayerStatistics& statistics = host->Registry().Get(victim)->Data().PlayerStatistics;
        if (victim != 12) statistics.deathCount = Marvane::DeathControllerImmortal::MAX_RESPAWNS - 1;
        ShootDead(*host, victim, Thrower);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(BothClientsFinished(40.0));
    EXPECT_EQ(logs->Count("Died! Death count: 3/3"), 2);
    const auto sent = SentRankings();
    ASSERT_EQ(sent.size(), 1u);
    std::set<int> defeated;
    for (const SentRow& row : sent[0])
        if (row.defeated) defeated.insert(row.player);
    EXPECT_EQ(defeated, (std::set<int>{5, 9}));
    EXPECT_EQ(Shown(*first), sent[0]);
    EXPECT_EQ(Shown(*second), sent[0]);
}

TEST_F(MatchFinishNetTest, TheObjectivesPaceTheMatchOnEveryPeerAndTheirEndFinishesIt) {
    StartObjectivesMatch({{"reachZoneTimeframe", 20}, {"stayInZoneTimeframe", 10}}, 2);
    ASSERT_TRUE(BothClientsFinished(75.0)) << "MatchEnded reached both clients";
    const double endedAt = Engine::Time::RealtimeSinceStartup();

    const auto& hostStarts = objectiveLogs[host].started;
    ASSERT_EQ(hostStarts.size(), 4u);
    EXPECT_NEAR(hostStarts[0].at - roundStartedAt, 3.0, 0.1) << "after the start delay";
    const int a = hostStarts[0].id;
    const int b = hostStarts[2].id;
    EXPECT_NE(a, b);
    EXPECT_EQ(a % 2, 0);
    EXPECT_EQ(b % 2, 0);
    const std::vector<std::pair<int, int>> sequence{{a, 20}, {a + 1, 10}, {b, 20}, {b + 1, 10}};
    for (MatchPeer* peer : {host, first, second}) {
        SCOPED_TRACE(peer->name);
        const ObjectiveLog& log = objectiveLogs[peer];
        std::vector<std::pair<int, int>> seen;
        for (const auto& entry : log.started) seen.emplace_back(entry.id, entry.duration);
        EXPECT_EQ(seen, sequence);
        ASSERT_EQ(log.started.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(log.started[i].isLast, i == 3);
        EXPECT_EQ(log.finished, 1);
    }
    EXPECT_EQ(logs->Count("<color=magenta>SetCurrentObjective: -1, duration: 0, isLast: True</color>"), 2)
        << "one end of the objectives for each client";
    EXPECT_NEAR(endedAt - roundStartedAt, 63.0, 0.5);
    EXPECT_EQ(logs->Count("<color=green>LEAD: send server leaderbord: "), 1);
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);

    Pump([] { return false; }, 4.1);
    for (MatchPeer* client : {first, second}) {
        EXPECT_EQ(uis[client].scenes->CurrentScene(), SceneType::Main) << client->name;
        EXPECT_EQ(Opened(*client, DialogTypeId::RaceEndDialog), 1) << client->name;
    }
}

// Without zones, or without zone settings at all, the match still ends, and with a report.
TEST_F(MatchFinishNetTest, ASceneWithoutZonesEndsItsMatchWhenTheObjectivesStart) {
    StartObjectivesMatch({}, 3, [] { Marvane::ObjectiveZonesSettings::Instance()->commonZones.clear(); });
    ASSERT_TRUE(BothClientsFinished(10.0));
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup() - roundStartedAt, 3.0, 0.5);
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);
    EXPECT_TRUE(objectiveLogs[host].started.empty());
}

TEST_F(MatchFinishNetTest, ASceneWithoutZoneSettingsEndsItsMatchWhenTheObjectivesStart) {
    StartObjectivesMatch({}, 3, [this] {
        Engine::Object::Destroy(Marvane::ObjectiveZonesSettings::Instance()->gameObject());
        Frame(kStep);
    });
    ASSERT_EQ(Marvane::ObjectiveZonesSettings::Instance(), nullptr);
    ASSERT_TRUE(BothClientsFinished(10.0));
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup() - roundStartedAt, 3.0, 0.5);
    EXPECT_TRUE(logs->Contains("ObjectiveZonesSettings is NULL!"));
    EXPECT_EQ(logs->Count("<color=green>LEAD: get server leaderbord: "), 2);
}

// The two clients' karts stand at their spawn points, outside every zone: during the stay
// objective each peer's zone check takes the same toll from them; the Survivor perk's 2.7 takes
// 2 off every 10.
TEST_F(MatchFinishNetTest, AParkedKartOutsideTheZoneLosesTheSameHealthOnEveryPeerDuringTheStay) {
    StartObjectivesMatch({{"reachZoneTimeframe", 20}, {"stayInZoneTimeframe", 5}}, 2);
    const int plain = first->karts.connectionId - 2;
    const int survivor = second->karts.connectionId - 2;
    const Marvane::TitleDataMap perks{{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "Survivor", "Value": 2.7}]})"}};
    std::map<MatchPeer*, std::pair<int, int>> full;
    for (MatchPeer* peer : {host, first, second}) {
        peer->perks.OnGetTitleData(&perks);
        ASSERT_NE(peer->KartOf(plain), nullptr);
        ASSERT_NE(peer->KartOf(survivor), nullptr);
        peer->KartOf(survivor)->PlayerData->KartPerks.insert(Marvane::Enumerators::Perk::Survivor);
        full[peer] = {peer->KartOf(plain)->Health->CurrentValue(), peer->KartOf(survivor)->Health->CurrentValue()};
    }
    std::vector<int> tolls;
    host->KartOf(survivor)->Health->OnDamage.Subscribe([&tolls](TarnwellKartPhysics::Kart*, int amount) {
        // The owner's value arriving afterwards raises the difference too, 0 by then.
        if (amount != 0) tolls.push_back(amount);
    });
    const auto& hostStarts = objectiveLogs[host].started;
    ASSERT_TRUE(Pump([&] { return hostStarts.size() == 2; }, 30.0)) << "the stay objective";
    for (MatchPeer* peer : {host, first, second})
        EXPECT_EQ(peer->KartOf(plain)->Health->CurrentValue(), full[peer].first) << "no toll while reaching";
    ASSERT_TRUE(Pump([&] { return hostStarts.size() == 3; }, 10.0));
    Pump([] { return false; }, 1.0);

    const int plainLoss = full[host].first - host->KartOf(plain)->Health->CurrentValue();
    const int survivorLoss = full[host].second - host->KartOf(survivor)->Health->CurrentValue();
    EXPECT_GT(plainLoss, 0);
    EXPECT_EQ(plainLoss % 10, 0);
    EXPECT_EQ(survivorLoss, plainLoss / 10 * 8) << "as many checks, 8 each";
    EXPECT_EQ(tolls, std::vector<int>(static_cast<std::size_t>(plainLoss / 10), 8));
    for (MatchPeer* peer : {first, second}) {
        SCOPED_TRACE(peer->name);
        EXPECT_EQ(peer->KartOf(plain)->Health->CurrentValue(), host->KartOf(plain)->Health->CurrentValue());
        EXPECT_EQ(peer->KartOf(survivor)->Health->CurrentValue(), host->KartOf(survivor)->Health->CurrentValue());
    }
}

// A client that regains focus asks the host; the answer restarts another objective with the
// host's time left, or only refreshes the countdown of the same one.
TEST_F(MatchFinishNetTest, APeerRegainingFocusGetsTheHostsObjectiveAndTimeLeft) {
    StartObjectivesMatch({{"reachZoneTimeframe", 30}, {"stayInZoneTimeframe", 10}}, 2);
    ASSERT_TRUE(Pump([&] { return objectiveLogs[first].started.size() == 1 && objectiveLogs[second].started.size() == 1; },
                     5.0));
    Pump([] { return false; }, 5.0);
    const int current = objectiveLogs[host].started[0].id;
    Use(*second);
    Marvane::ObjectivesController* other = second->gameplay.ObjectivesController();
    const int elsewhere = current == 0 ? 2 : 0;
    other->SetCurrentObjective(elsewhere, 50, false);
    ASSERT_EQ(other->CurrentObjective()->id, elsewhere);

    Use(*host);
    const float hostLeft = host->gameplay.ObjectivesController()->GetRemainingDuration();
    for (MatchPeer* client : {first, second}) {
        Use(*client);
        ASSERT_TRUE(Marvane::ClientFocusRestored::Post(Marvane::EventTargets::OnlyServer));
    }
    ASSERT_TRUE(Pump([&] { return objectiveLogs[first].refreshed.size() == 1 && objectiveLogs[second].refreshed.size() == 1; },
                     2.0));
    for (MatchPeer* client : {first, second}) {
        SCOPED_TRACE(client->name);
        EXPECT_NEAR(objectiveLogs[client].refreshed[0], hostLeft, 0.3f);
        ASSERT_NE(client->gameplay.ObjectivesController()->CurrentObjective(), nullptr);
        EXPECT_EQ(client->gameplay.ObjectivesController()->CurrentObjective()->id, current);
    }
    EXPECT_EQ(objectiveLogs[first].started.size(), 1u) << "the same objective goes on";
    ASSERT_EQ(objectiveLogs[second].started.size(), 3u) << "another one restarts with the host's";
    EXPECT_EQ(objectiveLogs[second].started[2].id, current);
    EXPECT_NEAR(objectiveLogs[second].started[2].duration, hostLeft, 1.0f);
}

// The host answers a flood of focus refreshes only as often as the receive rules let the client
// ask: its burst, then two a second.
TEST_F(MatchFinishNetTest, AFocusRefreshFloodCostsTheHostNoMoreRepliesThanTheRateLimit) {
    StartObjectivesMatch({{"reachZoneTimeframe", 30}, {"stayInZoneTimeframe", 10}}, 2);
    ASSERT_TRUE(Pump([&] { return objectiveLogs[first].started.size() == 1; }, 5.0));
    Use(*first);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(Marvane::ClientFocusRestored::Post(Marvane::EventTargets::OnlyServer));
    Pump([] { return false; }, 1.0);
    const std::size_t afterFlood = objectiveLogs[first].refreshed.size();
    EXPECT_GE(afterFlood, 1u);
    EXPECT_LE(afterFlood, 7u) << "a burst of 5 and 2 a second";
    Pump([] { return false; }, 3.0);
    EXPECT_EQ(objectiveLogs[first].refreshed.size(), afterFlood) << "nothing is queued";
    int rejected = 0;
    Use(*host);
    for (const auto& connection : (*host)->Connections())
        rejected += (*host)->Policy().RejectionCount(connection->Id(), Marvane::RejectionKind::RateLimited);
    EXPECT_EQ(rejected, 200 - static_cast<int>(afterFlood));
    EXPECT_TRUE(objectiveLogs[second].refreshed.empty()) << "the answers go to the asker alone";
}

}  // namespace
}  // namespace MarvaneTest
