/*
 * Checks when a failed backend call is sent again, using real seconds on the manually advanced
 * engine clock. The handler keeps a failed call as an entry in Errors(), counts its wait down on
 * each tick and then sends the request again; another failure leads to the next wait of its
 * schedule. The tests advance a frame, raise the tick and compare the requests in http->sent. A
 * success or a logout removes the entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BackendTestFixture.h"
#include "backend/BackendErrorsHandler.h"

namespace MarvaneTest {
namespace {

using Marvane::BackendDirectAPI;
using Marvane::BackendErrorsHandler;

class BackendErrorsHandlerTest : public BackendTestFixture {
protected:
    // The base set-up comes first, so the engine, settings and HTTP client are in place before the
    // handler is attached.
    void SetUp() override {
        BackendTestFixture::SetUp();
        handler.UseUpdateEvent(&tick);
        handler.Init();
    }

    // Real seconds since the test began, as the frames count them.
    double Now() const { return Engine::Time::RealtimeSinceStartup() - start; }

    // Runs frames of 0.25 s, each followed by the root's per-frame tick, failing every request
    // that goes out; returns the times at which requests went out.
    std::vector<double> RunFailing(double seconds) {
        std::vector<double> sends;
        double until = Now() + seconds;
        // The tolerance absorbs rounding in the clock difference, which could otherwise add one
        // more frame.
        while (Now() + 1e-9 < until) {
            Frame(0.25f);
            // Requests sent by the tick are those from this index on; each is failed at once, so
            // its next wait starts at the recorded time.
            std::size_t before = http->sent.size();
            tick.Raise();
            for (std::size_t i = before; i < http->sent.size(); ++i) {
                sends.push_back(Now());
                http->Fail(i, "Couldn't connect to server");
            }
        }
        return sends;
    }

    // Advances time like RunFailing but leaves new requests unanswered, so that a test can reply
    // to them itself.
    void Run(double seconds) {
        double until = Now() + seconds;
        while (Now() + 1e-9 < until) {
            Frame(0.25f);
            tick.Raise();
        }
    }

    Engine::Event<> tick;
    // Declared after tick and therefore destroyed before it, so the event outlives the handler
    // that was given its address.
    BackendErrorsHandler handler;
    // First taken while the fixture is constructed, before SetUp; the tests that compare times
    // take it again in their body.
    double start = Engine::Time::RealtimeSinceStartup();
};

TEST_F(BackendErrorsHandlerTest, ShortScheduleStepsThenThe29SecondWaitThenStartsAgain) {
    start = Engine::Time::RealtimeSinceStartup();
    BackendDirectAPI::FocusReport(true, {}, {});
    http->Fail(0, "Couldn't connect to server");
    std::vector<double> sends = RunFailing(2 + 5 + 10 + 29 + 2 + 0.5);
    // Running sums of the waits: 2, 2+5=7, 7+10=17, 17+29=46, then the schedule begins again with
    // 46+2=48.
    std::vector<double> expected = {2, 7, 17, 46, 48};
    ASSERT_EQ(sends.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(sends[i], expected[i], 1e-6) << i;
    // The failure at 48 s queued the call once more, and the run ends at 48.5 s, before that wait
    // is over.
    EXPECT_EQ(handler.Errors().size(), 1u);
    EXPECT_TRUE(logs->Contains("FocusReport will be invoked again in: 2.00s"));
    EXPECT_TRUE(logs->Contains("FocusReport will be invoked again in: 29.00s"));
    EXPECT_TRUE(logs->Contains("<color=yellow>FocusReport function failed! Error: Couldn't connect to server</color>"));
}

TEST_F(BackendErrorsHandlerTest, MediumScheduleEndsWithTheFirstSuccess) {
    start = Engine::Time::RealtimeSinceStartup();
    BackendDirectAPI::GetQuestsProgress({}, {});
    http->Fail(0, "Request timeout");
    EXPECT_TRUE(logs->Contains("GetQuestsProgress will be invoked again in: 4.00s"));
    // The extra 0.1 s makes 17 frames, ending at 4.25 s: the repeat at 4 s is included, and 0.25 s
    // of the next wait has already passed.
    std::vector<double> sends = RunFailing(4 + 0.1);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_NEAR(sends[0], 4, 1e-6);
    EXPECT_TRUE(logs->Contains("GetQuestsProgress will be invoked again in: 12.00s"));
    // Runs from 4.25 s to 16.25 s, just past the repeat due at 4+12=16 s. That third request stays
    // open for the reply below.
    Run(12);
    ASSERT_EQ(http->sent.size(), 3u);
    http->ReplyEnvelope(2, 200, {{"Collection", nlohmann::json::object()}});
    EXPECT_TRUE(handler.Errors().empty());
    EXPECT_FALSE(handler.IsTicking());
    Run(60);
    EXPECT_EQ(http->sent.size(), 3u);
}

TEST_F(BackendErrorsHandlerTest, OnePendingRepeatPerFunctionAndAnySuccessCancelsIt) {
    BackendDirectAPI::GetQuestsProgress({}, {});
    http->Fail(0, "a");
    Run(1);
    BackendDirectAPI::GetQuestsProgress({}, {});
    http->Fail(1, "b");
    ASSERT_EQ(handler.Errors().size(), 1u);
    // The second failure neither adds an entry nor restarts the wait: 4 s less the 1 s already run
    // leaves 3 s, still on the first step.
    EXPECT_FLOAT_EQ(handler.Errors()[0].timeout, 3.0f);
    EXPECT_EQ(handler.Errors()[0].timeoutIndex, 0);

    // This is a fresh call, not the repeat, yet its success removes the pending entry for the same
    // function.
    BackendDirectAPI::GetQuestsProgress({}, {});
    http->ReplyEnvelope(2, 200, nlohmann::json::object());
    EXPECT_TRUE(handler.Errors().empty());
    // Far longer than the 3 s that were left, so the count stays at the three calls made by the
    // test itself.
    Run(30);
    EXPECT_EQ(http->sent.size(), 3u);
}

TEST_F(BackendErrorsHandlerTest, RepeatsRunOnRealTimeWhileTheGameIsPaused) {
    Engine::Time::SetTimeScale(0);
    BackendDirectAPI::NewPlayerCreated("PROD1", {}, {});
    http->Fail(0, "x");
    // The repeat is due after 2 real seconds even though scaled game time stands still.
    Run(2);
    EXPECT_EQ(http->sent.size(), 2u);
    // The repeat carries the original argument, serialised as a JSON string with its quotes.
    EXPECT_EQ(http->sent[1].request.body, "\"PROD1\"");
}

TEST_F(BackendErrorsHandlerTest, FunctionsOutsideTheRepeatListAreOnlyLogged) {
    for (const char* name : {"PurchaseItem", "ClaimQuest", "ClaimAchievement", "StartMatch"}) {
        BackendDirectAPI::ExecuteClientFunction<Marvane::EmptyResult>(name, true, {}, {});
        http->Fail(http->sent.size() - 1, "refused");
        EXPECT_TRUE(logs->Contains(std::string("<color=yellow>") + name + " function failed! Error: refused</color>"));
    }
    EXPECT_TRUE(handler.Errors().empty());
    EXPECT_FALSE(handler.IsTicking());
    Run(60);
    // One request for each name in the loop, and no repeats.
    EXPECT_EQ(http->sent.size(), 4u);
}

// Even the yellow failure line is absent, unlike for functions that are logged but not repeated.
TEST_F(BackendErrorsHandlerTest, EndMatchFailuresNeverReachTheHandler) {
    BackendDirectAPI::EndMatch(Marvane::DTO::EndMatchRequest{}, {}, {});
    http->Fail(0, "x");
    EXPECT_FALSE(logs->Contains("EndMatch function failed"));
    EXPECT_TRUE(handler.Errors().empty());
}

TEST_F(BackendErrorsHandlerTest, LogoutDropsEveryPendingRepeat) {
    Marvane::BackendSession::SignIn("p1", "token-A");
    BackendDirectAPI::FocusReport(true, {}, {});
    BackendDirectAPI::GetAchievementsProgress({}, {});
    http->Fail(0, "x");
    http->Fail(1, "x");
    Run(4);  // FocusReport's repeat is in flight now
    // The two originals plus one repeat of each; no reply has come for either repeat.
    ASSERT_EQ(http->sent.size(), 4u);

    BackendDirectAPI::OnLogoutHandler();
    // Another player signs in, so a repeat that survived the logout would go out under the wrong
    // session.
    Marvane::BackendSession::SignIn("p2", "token-B");
    Run(60);
    EXPECT_EQ(http->sent.size(), 4u);
    EXPECT_TRUE(handler.Errors().empty());
    EXPECT_FALSE(handler.IsTicking());
}

}  // namespace
}  // namespace MarvaneTest
