#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "karts/KartAIController.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/Leaderboards.h"
#include "match/ObjectiveZonesSettings.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MultiplayerModeId.h"
#include "platform/engine/Application.h"
#include "platform/engine/Transform.h"
#include "support/AgentAllocation.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// (player id, rank, score) of a ranking, best first.
using Standing = std::tuple<int, int, std::string>;

constexpr const char* SentPrefix = "<color=green>LEAD: send server leaderbord: ";

// A whole match on a poor network: one dedicated match server and three clients in this process
// on the simulated network (10 % loss, up to 100 ms jitter, 5 % duplicates), with a
// marvane-standin behind them that checks the tickets and takes the end report. The host's bots
// and each client's own kart are driven by the bot brain, the clients' as with "-autoplay". The
// objectives are the default ones (3 zones, 60 s to reach, 30 s to stay): a run is about 290 s of
// the manual clock and half a minute of real time.
class MatchSoakTest : public MatchFixture {
protected:
    static constexpr int Clients = 3;
    static constexpr const char* Session = "match-1";

    bool UsesStandin() const override { return true; }

    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure()) return;
        // The clients' own karts go to the brain as in an "-autoplay" process.
        Engine::Application::SetCommandLine({"marvane", "-batchmode", "-nographics", "-autoplay"});
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Net::LinkConditions poor;
        poor.Latency = 0.02;
        poor.Jitter = 0.1;
        poor.Loss = 0.1;
        poor.Duplicate = 0.05;
        network.SetConditions(poor);
        logToken = Engine::Debug::MessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, Engine::LogType) {
                everyLine.push_back(message);
                lineTimes.push_back(Engine::Time::RealtimeSinceStartup());
            });
    }

    void TearDown() override {
        Engine::Debug::MessageReceived().Unsubscribe(logToken);
        if (HasFailure())
            for (std::size_t i = 0; i < everyLine.size(); ++i) {
                const std::string& line = everyLine[i];
                if (line.find("isconnect") != std::string::npos || line.find("EndMatch") != std::string::npos ||
                    line.find("Reward") != std::string::npos || line.find("LEAD") != std::string::npos ||
                    line.find("Bot kart") != std::string::npos || line.find("Objective") != std::string::npos)
                    std::cout << "[" << lineTimes[i] << "] " << line << "\n";
            }
        MatchFixture::TearDown();
        Engine::Application::SetCommandLine({"marvane"});
    }

    // The scene, dialog and text services a peer's finish needs, and its match controllers.
    void EnterGameplay(MatchPeer& peer) {
        Use(peer);
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::SceneManager>())->SetCurrentScene(Marvane::SceneType::Gameplay);
        registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        peer.gameplay.InitializeControllers();
        Net::NetworkRuntime* runtime = peer.runtime.get();
        peer.gameplay.Leaderboards()->RuntimeRunning = [runtime] { return runtime->IsRunning(); };
    }

    // Signs the three players in, has the stand-in's hosting agent allocate their session to a
    // server of this test (so it takes the host's end report), starts the host and joins the
    // clients; runs until every peer's round has started.
    void StartMatch() {
        std::vector<std::string> ids;
        for (int i = 0; i < Clients; ++i) ids.push_back(BackendIdOf(Name(i)));
        AgentAllocation allocation = AllocateByHand(*standin, Session, ids);
        ASSERT_TRUE(allocation.Allocated()) << allocation.error;

        LetBrainsThink();
        host = &StartDedicatedHost({Name(0), Name(1), Name(2)});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        ASSERT_NE(Marvane::ObjectiveZonesSettings::Instance(), nullptr) << "the map's zones";
        ASSERT_FALSE(Marvane::ObjectiveZonesSettings::Instance()->commonZones.empty());
        EnterGameplay(*host);
        // The application root hosts the rankings' delayed refreshes.
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        for (int i = 0; i < Clients; ++i) {
            clients.push_back(&JoinClient(Name(i), i == 0 ? Roster(20 - Clients) : Roster(20 - Clients, 5 * i)));
            ASSERT_FALSE(HasFailure()) << Name(i) << " did not join";
            EnterGameplay(*clients.back());
            tickets.push_back(accounts[Name(i)].sessionTicket);
        }
        ASSERT_TRUE(RunUntilSpawned(60.0)) << "every peer's 20 karts";
        ASSERT_TRUE(Pump(
            [&] {
                for (MatchPeer* client : clients)
                    if (!client->gameplay.RoundStarted()) return false;
                return true;
            },
            10.0))
            << "the round started on every client";
    }

    static std::string Name(int i) { return "soak-" + std::to_string(i + 1); }
    int SeatOf(const MatchPeer& client) const { return client.karts.connectionId - 2; }

    // Runs until every client still connected has its MatchEnded, then until the stand-in holds
    // `records` report records (or the bounds pass); the host's ranking as it sent it.
    std::vector<Standing> PlayToTheEnd(const std::vector<MatchPeer*>& connected, std::size_t records) {
        EXPECT_TRUE(Pump(
            [&] {
                for (MatchPeer* client : connected)
                    if (client->gameplay.RoundStarted()) return false;
                return true;
            },
            360.0))
            << "MatchEnded reached every client still connected";
        // The report goes out in real time; its answer comes back through the frames.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && Reports()["Records"].size() < records) Pump([] { return false; }, 0.2);

        std::vector<std::string> sent;
        for (const std::string& line : everyLine)
            if (line.rfind(SentPrefix, 0) == 0)
                sent.push_back(line.substr(std::string(SentPrefix).size(), line.size() - std::string(SentPrefix).size() - 8));
        EXPECT_EQ(sent.size(), 1u) << "one MatchEnded";
        std::vector<Standing> ranking;
        if (sent.empty()) return ranking;
        Marvane::LeaderboardsHelper::Parsed parsed = Marvane::LeaderboardsHelper().Parse(sent[0]);
        EXPECT_TRUE(parsed.ok) << sent[0];
        for (const auto& row : parsed.rows)
            ranking.emplace_back(row.playerData != nullptr ? row.playerData->PlayerId : -1, row.rank, row.score);
        return ranking;
    }

    static std::vector<Standing> MergedList(const MatchPeer& client) {
        std::vector<Standing> list;
        for (const auto& row : client.gameplay.LeaderboardsList())
            list.emplace_back(row.playerData != nullptr ? row.playerData->PlayerId : -1, row.rank, row.score);
        return list;
    }

    json Reports() {
        Http::HttpResponse response = standin->Post("agent/operator/MatchReports", json{{"SessionId", Session}}.dump());
        json envelope = json::parse(response.body, nullptr, false);
        return envelope.is_object() && envelope.contains("data") ? envelope["data"] : json::object();
    }

    // The backend ids the stand-in granted records to, one entry per record.
    std::vector<std::string> ReportedIds() {
        std::vector<std::string> ids;
        const json reports = Reports();
        for (const auto& record : reports.value("Records", json::array())) ids.push_back(record.value("BackendPlayerId", ""));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // How often the host's report lines (one per EndMatch call) name that backend id.
    int ReportLinesNaming(const std::string& playerId) const {
        int count = 0;
        for (const std::string& line : everyLine)
            if (line.find("EndMatchCommand: ") != std::string::npos && line.find("\"" + playerId + "\"") != std::string::npos)
                ++count;
        return count;
    }

    // The checks every run ends with: the network was as poor as asked; the host's ranking is
    // every connected client's merged list, 20 players once each; no session ticket in any log
    // line of this process or the stand-in's.
    void CheckRankingsAndLogs(const std::vector<Standing>& ranking, const std::vector<MatchPeer*>& connected) {
        EXPECT_GT(network.Statistics().Lost, 0u);
        EXPECT_GT(network.Statistics().Duplicated, 0u);
        ASSERT_EQ(ranking.size(), 20u);
        std::vector<int> seats;
        for (const auto& [id, rank, score] : ranking) seats.push_back(id);
        std::sort(seats.begin(), seats.end());
        for (int i = 0; i < 20; ++i) EXPECT_EQ(seats[static_cast<std::size_t>(i)], i) << "every player once";
        for (MatchPeer* client : connected) EXPECT_EQ(MergedList(*client), ranking) << client->name;
        // The host's checks of where karts are and whom they ram never hold an honest client.
        for (const std::string& line : everyLine)
            for (const char* held : {"Refused a ram of connection", "claimed a move farther", "claimed a position outside",
                                     "claimed a position under", "claimed a speed above"})
                EXPECT_EQ(line.find(held), std::string::npos) << "an honest client held: " << line;
        const std::string standinLog = standin->Log();
        for (const std::string& ticket : tickets) {
            ASSERT_FALSE(ticket.empty());
            for (const std::string& line : everyLine) EXPECT_EQ(line.find(ticket), std::string::npos) << "a ticket in: " << line;
            EXPECT_EQ(standinLog.find(ticket), std::string::npos) << "a ticket in the stand-in's log";
        }
    }

    MatchPeer* host = nullptr;
    std::vector<MatchPeer*> clients;
    std::vector<std::string> tickets;
    std::vector<std::string> everyLine;
    std::vector<double> lineTimes;
    Engine::EventToken logToken = 0;
};

TEST_F(MatchSoakTest, AWholeMatchEndsWithOneRankingEverywhereAndEachPlayerReportedOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Each client's own kart, a person's on the host, is driven off by its brain.
    std::map<MatchPeer*, Engine::Vector3> spawned;
    for (MatchPeer* client : clients) {
        TarnwellKartPhysics::Kart* mine = client->karts.MyKart();
        ASSERT_NE(mine, nullptr) << client->name;
        EXPECT_NE(mine->GetComponent<Marvane::AI::KartAIController>(), nullptr) << client->name;
        spawned[client] = mine->transform()->position();
        ASSERT_NE(host->Registry().Get(SeatOf(*client)), nullptr);
        EXPECT_FALSE(host->Registry().Get(SeatOf(*client))->IsBot) << client->name;
    }
    ASSERT_TRUE(Pump(
        [&] {
            for (MatchPeer* client : clients) {
                TarnwellKartPhysics::Kart* mine = client->karts.MyKart();
                if (mine == nullptr || Engine::Vector3::Distance(mine->transform()->position(), spawned[client]) < 10.0f)
                    return false;
            }
            return true;
        },
        15.0))
        << "every client's brain drove its kart 10 m";
    const std::vector<Standing> ranking = PlayToTheEnd(clients, Clients);
    CheckRankingsAndLogs(ranking, clients);

    std::vector<std::string> expected;
    for (int i = 0; i < Clients; ++i) expected.push_back(accounts[Name(i)].playerId);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReportedIds(), expected) << Reports().dump();
    EXPECT_EQ(Reports().value("RepeatedRecordsIgnored", -1), 0);
    // At its defeat or at the end, each in one call only.
    for (const std::string& id : expected) EXPECT_EQ(ReportLinesNaming(id), 1) << id;
}

TEST_F(MatchSoakTest, AClientDroppedAliveMidRoundIsNotReportedAndABotTakesItsPlace) {
    StartMatch();
    if (HasFatalFailure()) return;
    MatchPeer& gone = *clients.back();
    const int seat = SeatOf(gone);
    // In the round, past the spawn protection, at a moment its kart is alive on the host (the
    // host's bots fight it): early, as one death defeats a player with a single kart.
    Pump([] { return false; }, 12.0);
    ASSERT_TRUE(Pump(
        [&] {
            TarnwellKartPhysics::Kart* kart = host->KartOf(seat);
            return host->gameplay.RoundStarted() && kart != nullptr && kart->Health->IsAlive();
        },
        10.0))
        << "the dropped client's kart alive on the host mid-round";
    ASSERT_FALSE(host->Registry().Get(seat)->Data().PlayerStatistics.isDefeated) << "still in the match";
    gone->Shutdown();
    ASSERT_TRUE(Pump([&] { return host->session->ConnectionsCount() == Clients - 1; }, 15.0)) << "the host never lost it";
    ASSERT_TRUE(host->gameplay.RoundStarted()) << "dropped before the match ended";
    Pump([] { return false; }, 0.5);
    Marvane::MatchPlayerBehaviour* player = host->Registry().Get(seat);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsBot) << "a bot takes its place";
    EXPECT_TRUE(player->Data().PlayerStatistics.hasLeft);
    EXPECT_NE(player->CurrentKart(), nullptr);

    const std::vector<MatchPeer*> stayed(clients.begin(), clients.end() - 1);
    const std::vector<Standing> ranking = PlayToTheEnd(stayed, Clients - 1);
    CheckRankingsAndLogs(ranking, stayed);

    std::vector<std::string> expected;
    for (int i = 0; i < Clients - 1; ++i) expected.push_back(accounts[Name(i)].playerId);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReportedIds(), expected) << "the one that left alive is not reported: " << Reports().dump();
    EXPECT_EQ(Reports().value("RepeatedRecordsIgnored", -1), 0);
    for (const std::string& id : expected) EXPECT_EQ(ReportLinesNaming(id), 1) << id;
    EXPECT_EQ(ReportLinesNaming(accounts[Name(Clients - 1)].playerId), 0);
}

}  // namespace
}  // namespace MarvaneTest
