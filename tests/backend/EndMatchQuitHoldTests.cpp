/*
 * Checks that a match report on its way keeps the application from quitting, and what ends that
 * hold. Each test executes the command, asks for the quit, then answers the request or lets
 * simulated time pass and reads QuitRequested. The hold spans the waits between retries as well as
 * the calls themselves.
 */
#include <gtest/gtest.h>

#include "BackendTestFixture.h"
#include "backend/commands/EndMatchCommand.h"
#include "backend/model/User.h"
#include "platform/engine/Application.h"

namespace MarvaneTest {
namespace {

using Engine::Application;
using Model::Commands::EndMatchCommand;

// One reported player; the quit is asked while the report is on its way.
class EndMatchQuitHoldTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        player.backendPlayerId = "P-ONE";
    }

    EndMatchCommand::MatchResults Results() { return {{&player, Marvane::DTO::PlayerMatchEndData{}}}; }
    void FailLast() {
        http->ReplyEnvelope(http->sent.size() - 1, 500, {{"Error", 1123}, {"ErrorMessage", "Busy"}});
    }
    void SucceedLast() { http->ReplyEnvelope(http->sent.size() - 1, 200, nlohmann::json::object()); }

    Model::User player;
};

TEST_F(EndMatchQuitHoldTest, TheQuitWaitsForTheCallAndItsRetries) {
    {
        EndMatchCommand command(Results());
        command.Execute();
    }  // the command object may go; its pending call still holds the quit
    Application::Quit();
    // The quit is remembered and not lost: it goes through below without a second call to Quit().
    EXPECT_FALSE(Application::QuitRequested());
    FailLast();
    EXPECT_FALSE(Application::QuitRequested()) << "a retry waits";
    Simulate(2.1);
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_FALSE(Application::QuitRequested());
    SucceedLast();
    EXPECT_TRUE(Application::QuitRequested());
    // A granted quit alone would not show that the hold was given back, so the count is checked
    // too.
    EXPECT_EQ(Application::QuitHoldCount(), 0);
}

TEST_F(EndMatchQuitHoldTest, AReportDroppedAfterItsLastRetryLetsTheQuitGo) {
    EndMatchCommand command(Results());
    command.Execute();
    Application::Quit();
    for (int attempt = 1; attempt <= 5; ++attempt) {
        FailLast();
        Simulate(2.1);
        // In round 5 the sixth and last request has just gone out, so the quit is still held; the
        // failure after the loop releases it.
        EXPECT_FALSE(Application::QuitRequested());
    }
    ASSERT_EQ(http->sent.size(), 6u);
    FailLast();
    EXPECT_TRUE(logs->Contains("EndMatch report dropped after 6 attempts"));
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(EndMatchQuitHoldTest, AReportThatNeverAnswersHoldsTheQuitAtMostTheLimit) {
    EndMatchCommand command(Results());
    command.Execute();
    Application::Quit();
    // 59 s lies inside the limit and 60.1 s in total lies past it. The request stays unanswered,
    // so time alone lets the quit go.
    Simulate(59.0);
    EXPECT_FALSE(Application::QuitRequested());
    Simulate(1.1);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_TRUE(logs->Contains("Quit stopped waiting after 60 s; still pending: EndMatch report"));
}

}  // namespace
}  // namespace MarvaneTest
