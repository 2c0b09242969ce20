/*
 * Checks the traffic and time figures a dedicated host keeps for its connections, and the log
 * lines made from them. Each test starts a match with two clients, then reads the figures through
 * the host's session or has them logged. One client is shut down partway to compare an entry that
 * has stopped counting with one that goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netsession/MatchServerFigures.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using Figures = Marvane::MatchServerFigures;

// A dedicated host and two clients, A and B, of one match; A's program may end mid-round.
class MatchServerFiguresTest : public MatchFixture {
protected:
    void StartMatch() {
        host = &StartDedicatedHost({"p1", "p2"});
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        ASSERT_TRUE(RunUntilSpawned());
        // The condition is never true, so this always runs the full two seconds, which the check
        // on connected time relies on.
        Pump([] { return false; }, 2.0);
    }
    std::vector<Figures::ConnectionFigures> Now() {
        return Figures::Of(*host->session).Connections(*host->session);
    }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
};

TEST_F(MatchServerFiguresTest, EachConnectionCountsItsBytesAndSecondsAndOneThatLeftKeepsWhatItHadWhenItWent) {
    StartMatch();
    // A failed ASSERT inside StartMatch returns from that helper only, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    std::vector<Figures::ConnectionFigures> live = Now();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].backendId, "p1");
    EXPECT_EQ(live[1].backendId, "p2");
    for (const auto& figures : live) {
        EXPECT_GT(figures.bytesSent, 0u);
        EXPECT_GT(figures.bytesReceived, 0u);
        // Every peer's match has 20 karts: the host sends far more than a client's own kart.
        EXPECT_GT(figures.bytesSent, figures.bytesReceived);
        EXPECT_GT(figures.secondsConnected, 2.0);
    }

    (*a)->Shutdown();
    ASSERT_TRUE(Pump([&] { return host->session->ConnectionsCount() == 1; }, 15.0)) << "the host never lost A";
    // Taken as soon as the host has lost A, so it is the reference for both the stopped entry and
    // the running one.
    const std::vector<Figures::ConnectionFigures> atLoss = Now();
    Pump([] { return false; }, 3.0);
    const std::vector<Figures::ConnectionFigures> later = Now();

    // A's entry stays, first, as it was when A went; B's keeps counting.
    ASSERT_EQ(later.size(), 2u);
    // The entry of a closed connection is neither removed nor moved, so index 0 is still A in
    // every snapshot.
    EXPECT_EQ(later[0].backendId, "p1");
    EXPECT_EQ(later[0].connectionId, live[0].connectionId);
    EXPECT_EQ(later[0].bytesSent, atLoss[0].bytesSent);
    EXPECT_EQ(later[0].bytesReceived, atLoss[0].bytesReceived);
    // Compared exactly, because nothing may be added after the loss, even though three more
    // seconds have passed.
    EXPECT_EQ(later[0].secondsConnected, atLoss[0].secondsConnected);
    EXPECT_GE(later[0].bytesSent, live[0].bytesSent);
    EXPECT_EQ(later[1].backendId, "p2");
    EXPECT_GT(later[1].bytesSent, atLoss[1].bytesSent);
    EXPECT_GT(later[1].bytesReceived, atLoss[1].bytesReceived);
    EXPECT_NEAR(later[1].secondsConnected - atLoss[1].secondsConnected, 3.0, 0.1);
}

TEST_F(MatchServerFiguresTest, TheLogNamesPlayersByBackendIdAndNeverCarriesATicket) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Passing false writes the lines marked as round end. The round start line checked below was
    // logged earlier, when the match began.
    Figures::Of(*host->session).Log(*host->session, false);
    EXPECT_EQ(logs->Count("MATCH-FIGURES round end connection 2 player p1: sent "), 1);
    EXPECT_EQ(logs->Count("MATCH-FIGURES round end connection 3 player p2: sent "), 1);
    EXPECT_EQ(logs->Count("MATCH-FIGURES round end server: cpu "), 1);
    EXPECT_EQ(logs->Count("MATCH-FIGURES round start server: cpu "), 1) << "logged once as the round started";
    for (MatchPeer* client : {a, b}) {
        // A search for an empty text matches every line, so the check below means something only
        // if there is a ticket to look for.
        ASSERT_FALSE(client->token->backendClientSessionTicket.empty());
        for (const auto& line : logs->Lines())
            if (line.find("MATCH-FIGURES") != std::string::npos)
                EXPECT_EQ(line.find(client->token->backendClientSessionTicket), std::string::npos) << line;
    }
    // Both depend on the machine and the run, so all that can be asked is that something was
    // measured.
    EXPECT_GT(Figures::ProcessCpuSeconds(), 0.0);
    EXPECT_GT(Figures::PeakResidentKb(), 0);
}

}  // namespace
}  // namespace MarvaneTest
