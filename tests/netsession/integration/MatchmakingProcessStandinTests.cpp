#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/model/User.h"
#include "netsession/matchmaking/LegacyMatchmakingProcess.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "platform/gamebackend/GameBackendMultiplayer.h"
#include "platform/gamebackend/PlayerSession.h"
#include "support/StandinClientFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::MatchmakingProcessBase;

// Both processes against a real stand-in whose queue never matches (no standby server), on the
// manual clock: the 6 s polls and the 60 s give-up cost nothing, the replies come in real time.
class MatchmakingProcessStandin : public StandinClientFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, as the engine used right below belongs to it.
        StandinClientFixture::SetUp();
        // Half-second frames count whole.
        engine->maximumDeltaTime = 100;
        auto* rootObject = Engine::GameObject::CreateInScene("AppModel", engine->Scenes().PersistentScene());
        rootObject->AddComponent<TestAppRoot>();
        StartStandin({"--qos-port", "0", "--match-size", "2", "--match-wait", "600"});
        playerId = SignInNewAccount("matchmaker");
        user.Name = "Matchmaker";
        // Built after the sign-in, because both the player id and the entity token are results of
        // it.
        user.AuthenticationContext = ::Model::SessionContext{playerId, "", GameBackend::PlayerSession::EntityToken()};
    }

    // Call it before Execute, or the first progress lines are missed. The lines and counters
    // belong to the fixture, so they add up over all processes watched in one test.
    void Watch(MatchmakingProcessBase& process) {
        process.OnLogAdded.Subscribe([this](const std::string& line) { progress.push_back(line); });
        process.OnTimeOut.Subscribe([this] { ++timeOuts; });
        process.OnError.Subscribe([this] { ++errors; });
        process.OnMembersGet.Subscribe([this](const std::vector<Marvane::MatchmakingMember>&) { ++members; });
    }
    // Compares whole lines; part of a line is not found.
    bool Said(const std::string& line) const {
        return std::find(progress.begin(), progress.end(), line) != progress.end();
    }
    // Real-time frames of a millisecond until `done` holds (10 s at most).
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // A turn adds 1 ms of game time and sleeps at least 1 ms of real time, so even a wait
            // that runs into the 10 s limit moves the game clock by no more than about 10 s.
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Game seconds in steps of half a second, each step's replies waited for.
    void Advance(double seconds) {
        // 5.5 makes 11 steps and 7.0 makes 14; a value between two halves is rounded up to the
        // next step. Half a second is exact in binary, so the sum does not drift.
        for (double passed = 0; passed < seconds; passed += 0.5) {
            Frame(0.5f);
            WaitForReplies(2);
        }
    }
    // The player may queue again: no ticket of it is left waiting.
    bool NoLiveTicket() {
        // Finds out by trying to create a ticket: success means none was waiting, and a refusal
        // has to carry error 2002. On success the test's own ticket is now in the queue, which a
        // caller must allow for. No answer in time counts as false.
        GameBackend::CreateMatchmakingTicketRequest request;
        request.QueueName = "PROD1_default";
        request.GiveUpAfterSeconds = 30;
        request.Creator.Entity.Id = playerId;
        request.Creator.Entity.Type = "title_player_account";
        request.Creator.Attributes.DataObject = JsonRecords::OrderedJson::object();
        // Empty until one of the two callbacks has run, which sets "no answer yet" apart from a
        // refusal.
        std::optional<bool> created;
        GameBackend::MultiplayerService::CreateMatchmakingTicket(
            request, [&](const GameBackend::CreateMatchmakingTicketResult&) { created = true; },
            [&](const GameBackend::BackendError& error) {
                created = false;
                EXPECT_EQ(error.Error, 2002) << error.ErrorMessage;
            });
        RunUntil([&] { return created.has_value(); });
        return created.value_or(false);
    }
    int Count(const std::string& served) const {
        const std::string log = standin->Log();
        int count = 0;
        for (std::size_t at = log.find(served); at != std::string::npos; at = log.find(served, at + 1)) ++count;
        return count;
    }

    std::string playerId;
    ::Model::User user;
    std::vector<std::string> progress;
    int timeOuts = 0;
    int errors = 0;
    // How often OnMembersGet fired, not how many members it brought.
    int members = 0;
};

TEST_F(MatchmakingProcessStandin, TheCurrentProcessPollsEverySixSecondsAndTimesOutAtTheLocalExpiry) {
    auto process = Marvane::MatchmakingProcess::Create(&user);
    Watch(*process);
    process->Execute();
    ASSERT_TRUE(RunUntil([&] { return process->TicketCreated(); }));
    EXPECT_TRUE(Said("Matchmaking process started..."));
    EXPECT_TRUE(Said("Cancelled all older tickets..."));
    EXPECT_TRUE(Said("Created matchmaking ticket..."));
    EXPECT_TRUE(logs->Contains("Ping response: "));
    // The refusal shows that the ticket is live at the backend and not just noted by the process.
    EXPECT_FALSE(NoLiveTicket());

    // The sums run from the ticket: 5.5 s is short of the first poll at 6 s, 6.5 s is past it,
    // 66.5 s is still before the expiry and 73.5 s is beyond 72 s.
    Advance(5.5);
    EXPECT_EQ(Count("POST /api/GetMatch"), 0);
    Advance(1.0);
    EXPECT_EQ(Count("POST /api/GetMatch"), 1);
    Advance(60.0);
    EXPECT_EQ(timeOuts, 0);
    Advance(7.0);  // 72 s after the ticket
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(members, 0);
    EXPECT_TRUE(logs->Contains("Ticket expired locally"));
    const int polls = Count("POST /api/GetMatch");
    // Twelve seconds would hold two more polls if the process were still polling.
    Advance(12.0);
    EXPECT_EQ(Count("POST /api/GetMatch"), polls) << "polling ended";
    EXPECT_EQ(timeOuts, 1);
}

TEST_F(MatchmakingProcessStandin, ACancelWithdrawsTheTicketAlsoWhenItsCreationAnswersLater) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "cancelled while the ticket was being made" : "cancelled while polling");
        // Without this the second turn would find the first turn's "Cancelled all older
        // tickets..." line and cancel too early.
        progress.clear();
        auto process = Marvane::MatchmakingProcess::Create(&user);
        Watch(*process);
        process->Execute();
        if (late) {
            // The creation request leaves in the same step as this line.
            ASSERT_TRUE(RunUntil([&] { return Said("Cancelled all older tickets..."); }));
            // The ticket's reply is still on its way here. It arrives during the wait below, sets
            // TicketCreated, and the process must then withdraw the ticket although it was already
            // cancelled.
            process->Cancel();
            EXPECT_FALSE(process->TicketCreated());
        } else {
            ASSERT_TRUE(RunUntil([&] { return process->TicketCreated(); }));
            process->Cancel();
        }
        WaitForReplies(5);
        EXPECT_TRUE(process->TicketCreated());
        EXPECT_TRUE(NoLiveTicket());
        // Seven seconds go past the first poll at 6 s, so a process that kept polling would show
        // up in the count.
        Advance(7.0);
        EXPECT_EQ(Count("POST /api/GetMatch"), 0);
        // The test's own ticket goes too.
        process = Marvane::MatchmakingProcess::Create(&user);
        Watch(*process);
        // Execute starts by cancelling the player's older tickets, which clears the one
        // NoLiveTicket has just made. This process's own ticket is cancelled below, so the next
        // turn starts with an empty queue.
        process->Execute();
        ASSERT_TRUE(RunUntil([&] { return process->TicketCreated(); }));
        process->Cancel();
        WaitForReplies(5);
    }
}

TEST_F(MatchmakingProcessStandin, ACancelDuringTheProbeSendsNothing) {
    auto process = Marvane::MatchmakingProcess::Create(&user);
    process->Execute();
    // No frame runs between Execute and Cancel, so the process is stopped before its first request
    // to the backend. The 4 s that follow give a probe still running time to end and show whether
    // anything is sent after it.
    process->Cancel();
    Advance(4.0);
    EXPECT_EQ(Count("POST /api/CancelAllMatchmakingTicketsForPlayer"), 0);
    EXPECT_EQ(Count("POST /api/CreateMatchmakingTicket"), 0);
}

TEST_F(MatchmakingProcessStandin, TheLegacyProcessAsksForAServerOfItsOwnAfterTheGiveUpTimeAndThenTimesOut) {
    auto process = Marvane::LegacyMatchmakingProcess::Create(&user);
    Watch(*process);
    process->Execute();
    ASSERT_TRUE(RunUntil([&] { return !process->TicketId().empty(); }));
    EXPECT_TRUE(logs->Contains("Ticket will cancel at "));

    // At 54 s the minute is not over, so no server has been asked for. The steps below reach 61.5
    // s for the first request, 67.5 s for the second and 73.5 s for the time-out.
    Advance(54.0);
    EXPECT_TRUE(Said("Ticket status updated. Status: WaitingForMatch"));
    EXPECT_EQ(Count("POST /api/RequestSingleplayerServer"), 0);
    EXPECT_FALSE(process->IsSinglePlayer());
    Advance(7.5);  // the first tick after the cancel instant, 60 s after the ticket
    EXPECT_EQ(Count("POST /api/RequestSingleplayerServer"), 1);
    EXPECT_TRUE(process->IsSinglePlayer());
    // With no server free the stand-in answers neither: the next tick asks again.
    EXPECT_TRUE(logs->Contains("Ticket received: False, server received: False"));
    Advance(6.0);
    EXPECT_EQ(Count("POST /api/RequestSingleplayerServer"), 2);
    EXPECT_EQ(timeOuts, 0);
    Advance(6.0);  // past 72 s
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(members, 0);
}

TEST_F(MatchmakingProcessStandin, TheLegacyProcessWithdrawsALateTicket) {
    auto process = Marvane::LegacyMatchmakingProcess::Create(&user);
    Watch(*process);
    process->Execute();
    ASSERT_TRUE(RunUntil([&] { return Said("Cancelled all older tickets..."); }));
    process->Cancel();
    WaitForReplies(5);
    // The id is filled in by a reply that came after the cancel; the next check shows that this
    // ticket was withdrawn all the same.
    EXPECT_FALSE(process->TicketId().empty());
    EXPECT_TRUE(NoLiveTicket());
    Advance(7.0);
    EXPECT_EQ(Count("POST /Match/GetMatchmakingTicket"), 0);
}

}  // namespace
}  // namespace MarvaneTest
