/*
 * Runs a host and its clients as complete runtimes on one simulated network and checks what their
 * listeners recorded. A typical test starts the host, joins clients, which are numbered from 2 in
 * joining order, acts, and then runs frames until the effect has crossed the network. Events are
 * posted through the current runtime, so MakeCurrent comes before a direct Post. Later tests
 * publish sessions to a shared in-process directory, or to one that holds back its answers to show
 * how a quit waits for them.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/net/support/SimNetFixture.h"
#include "support/RandomSourceFailure.h"

using namespace MarvaneTest;
using Marvane::EventTargets;

namespace {

class NetworkRuntimeTest : public SimNetFixture {};

// The calls without the session list updates a client with a directory gets while it waits.
std::vector<std::string> WithoutListUpdates(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; it also catches entries with a count behind the name, such as "SessionListUpdated
        // 1".
        if (c.rfind("SessionListUpdated", 0) != 0) out.push_back(c);
    }
    return out;
}

TEST_F(NetworkRuntimeTest, HostNumbersClientsFromTwoAndEachClientKnowsItsNumber) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(10, "A");
    TestPeer& b = JoinClient(11, "B");
    TestPeer& c = JoinClient(12, "C");

    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2, 3, 4}));
    EXPECT_EQ(a->ServerConnection()->Id().Number, 2u);
    EXPECT_EQ(b->ServerConnection()->Id().Number, 3u);
    EXPECT_EQ(c->ServerConnection()->Id().Number, 4u);
    // The host sees each client's connect token and endpoint.
    auto* third = host->FindConnection(Marvane::ConnectionId{4});
    ASSERT_NE(third, nullptr);
    // The cast succeeds only if the host rebuilt the token as its own class from what the client
    // sent, not merely as some token.
    auto* token = dynamic_cast<TestToken*>(third->ConnectToken().get());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->Code, 12);
    EXPECT_EQ(third->RemoteEndPointText(), c->Transport()->LocalEndpoint().ToString());
    EXPECT_EQ(host.Listener->CountCalls("Connected"), 3);
    EXPECT_EQ(host.Listener->CountCalls("ConnectRequest"), 3);
}

TEST_F(NetworkRuntimeTest, CallbacksComeInTheOrderTheirCausesHappened) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(1, "A");
    // The host is asked about the client before it reports the connection. Both sides then name
    // the connection 2, because the client's link to the host carries the client's own number.
    EXPECT_EQ(host.Listener->Calls, (std::vector<std::string>{"StartBegin", "StartDone", "ConnectRequest", "Connected 2"}));
    EXPECT_EQ(WithoutListUpdates(a.Listener->Calls),
              (std::vector<std::string>{"StartBegin", "StartDone", "ConnectAttempt", "Connected 2"}));
}

TEST_F(NetworkRuntimeTest, ClientThatLeavesFreesItsNumberForTheNext) {
    TestPeer& host = StartHost();
    JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");
    JoinClient(0, "C");

    b->ServerConnection()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("Disconnected 3") == 1; }, 3.0));
    // The side that asked for the disconnect gets the callback too, with the plain reason
    // Disconnected.
    EXPECT_EQ(b.Listener->CountCalls("Disconnected 3 Disconnected"), 1);
    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2, 4}));

    TestPeer& d = JoinClient(0, "D");
    EXPECT_EQ(d->ServerConnection()->Id().Number, 3u);
    // D takes the lowest free number, 3, but stands last because the list keeps the order of
    // joining. With 2, 3 and 4 taken again, E below gets 5.
    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2, 4, 3}));
    TestPeer& e = JoinClient(0, "E");
    EXPECT_EQ(e->ServerConnection()->Id().Number, 5u);
}

TEST_F(NetworkRuntimeTest, NumberIsNotReusedBeforeTheLossIsReported) {
    TestPeer& host = StartHost();
    JoinClient(0, "A");
    // By the time the callback runs, the host no longer finds the connection by its number, yet
    // the object passed in is still valid to read.
    host.Listener->OnDisconnectedHook = [&](Net::Connection& lost) {
        EXPECT_EQ(host->FindConnection(Marvane::ConnectionId{2}), nullptr);
        EXPECT_FALSE(lost.IsConnected());
    };
    // B knocks while the drop of number 2 is under way, so 2 is still taken.
    host->FindConnection(Marvane::ConnectionId{2})->Disconnect();
    TestPeer& b = JoinClient(0, "B");
    EXPECT_EQ(b->ServerConnection()->Id().Number, 3u);
    EXPECT_EQ(host.Listener->CountCalls("Disconnected 2"), 1);
    // The loss of 2 has been reported by now, so its number is free again and C gets it, although
    // B joined earlier and holds 3.
    TestPeer& c = JoinClient(0, "C");
    EXPECT_EQ(c->ServerConnection()->Id().Number, 2u);
}

struct KickCase {
    const char* name;
    // A share between 0 and 1: 0.3 loses about three datagrams in ten.
    double loss;
};

class KickTest : public NetworkRuntimeTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(KickTest, DisconnectTokenReachesTheDroppedClientWithItsReason) {
    // The conditions are set before anyone starts, so in the lossy case the joining has to get
    // through the same loss as the kick.
    network.SetConditions(Net::LinkConditions{0.03, 0.02, GetParam().loss, 0.0});
    TestPeer& host = StartHost();
    JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");

    host->FindConnection(Marvane::ConnectionId{3})->Disconnect(std::make_shared<TestToken>(2, "HighPing"));
    ASSERT_TRUE(RunUntil([&] { return b.Listener->CountCalls("Disconnected") == 1; }, 5.0));
    // The listener kept the lost connection, so its token and reason can be read after the runtime
    // has dropped it.
    auto& lost = *b.Listener->DisconnectedSeen.at(0);
    auto* token = dynamic_cast<TestToken*>(lost.DisconnectToken().get());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->Code, 2);
    EXPECT_EQ(token->Text, "HighPing");
    EXPECT_EQ(lost.LossReason(), Net::DisconnectReason::Disconnected);
    // The host reports the loss on its own schedule, possibly after the client has, so it gets a
    // wait of its own.
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("Disconnected 3 Disconnected") == 1; }, 3.0));
    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2}));
}

INSTANTIATE_TEST_SUITE_P(Links, KickTest, ::testing::Values(KickCase{"Clean", 0.0}, KickCase{"Lossy", 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkRuntimeTest, OthersEventFromAClientReachesTheHostAndIsRelayedToTheOtherClients) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");
    TestPeer& c = JoinClient(0, "C");

    ASSERT_TRUE(PostOwnHit(*a, 2, 17));
    RunUntil([&] { return c.Listener->Events.size() == 1 && b.Listener->Events.size() == 1; }, 2.0);

    auto atHost = host.Listener->EventsOf(HitEvent::TypeIdValue);
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(atHost[0].RaisedBy, 2u);
    EXPECT_EQ(atHost[0].Value, 17);
    // A relayed event comes from the client's connection to the host, which carries its own number.
    ASSERT_EQ(b.Listener->Events.size(), 1u);
    EXPECT_EQ(b.Listener->Events[0].RaisedBy, 3u);
    ASSERT_EQ(c.Listener->Events.size(), 1u);
    EXPECT_EQ(c.Listener->Events[0].RaisedBy, 4u);
    EXPECT_TRUE(a.Listener->Events.empty());
    // The counter goes up per receiver: one hit from A passed on to B and C makes 2.
    EXPECT_EQ(host->Stats().EventsRelayed, 2u);
}

TEST_F(NetworkRuntimeTest, EveryoneEventIsAlsoDeliveredToTheSenderWithNoSource) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");
    a->MakeCurrent();
    ASSERT_TRUE(HitEvent::Post(EventTargets::Everyone, Marvane::NetworkId::Make(2, 1), 1));
    RunUntil([&] { return b.Listener->Events.size() == 1; }, 2.0);
    ASSERT_EQ(a.Listener->Events.size(), 1u);
    // A copy delivered on the sending peer crossed no connection, so its source is 0, while the
    // host sees 2 and B sees its own number, 3.
    EXPECT_EQ(a.Listener->Events[0].RaisedBy, 0u);
    ASSERT_EQ(host.Listener->Events.size(), 1u);
    EXPECT_EQ(host.Listener->Events[0].RaisedBy, 2u);
    ASSERT_EQ(b.Listener->Events.size(), 1u);
    EXPECT_EQ(b.Listener->Events[0].RaisedBy, 3u);
}

TEST_F(NetworkRuntimeTest, ForbiddenEventFromAClientIsDroppedAndNotRelayed) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");

    SendForbiddenRound(*a);
    PostOwnHit(*a, 2, 5);  // a later, allowed event still passes
    RunUntil([&] { return b.Listener->Events.size() == 1; }, 2.0);
    // The wait ended on the allowed hit; the further frames give a wrongly relayed round event
    // time to show up before its absence is checked.
    Frames(10);

    EXPECT_TRUE(host.Listener->EventsOf(RoundEvent::TypeIdValue).empty());
    EXPECT_TRUE(b.Listener->EventsOf(RoundEvent::TypeIdValue).empty());
    EXPECT_EQ(b.Listener->EventsOf(HitEvent::TypeIdValue).size(), 1u);
    EXPECT_EQ(host->Policy().RejectionCount(Marvane::ConnectionId{2}, Marvane::RejectionKind::HostOnlyEvent), 1);
    EXPECT_EQ(host->Stats().EventsRejected, 1u);
    // Only the hit was relayed, and B is the one other client, hence 1.
    EXPECT_EQ(host->Stats().EventsRelayed, 1u);
}

TEST_F(NetworkRuntimeTest, ClientOnlyTargetsAreCheckedOnTheHost) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    JoinClient(0, "B");
    // A hit sent to every client (a target set no client event uses) goes nowhere.
    PostOwnHit(*a, 2, 5, EventTargets::AllClients);
    // Nothing is expected to arrive, so there is no condition to wait for, just enough frames for
    // the event to reach the host and be judged.
    Frames(20);
    EXPECT_EQ(host->Policy().RejectionCount(Marvane::ConnectionId{2}, Marvane::RejectionKind::TargetsNotAllowed), 1);
    EXPECT_EQ(host->Stats().EventsRelayed, 0u);
}

struct TargetCase {
    const char* name;
    EventTargets targets;
    bool toOne;  // to connection 3 instead of a set
    std::vector<int> receivers;  // 0 the host, 2 and 3 the clients
};

class HostTargetsTest : public NetworkRuntimeTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(HostTargetsTest, HostEventReachesItsTargetSet) {
    // The set of receivers is worked out from who recorded something. It is built in the order
    // host, A, B, so the expected lists must be sorted the same way.
    const TargetCase& tc = GetParam();
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");
    host->MakeCurrent();
    if (tc.toOne) {
        ASSERT_TRUE(RoundEvent::Post(Marvane::ConnectionId{3}, 7));
    } else {
        ASSERT_TRUE(RoundEvent::Post(tc.targets, 7));
    }
    Frames(15);
    std::vector<int> got;
    if (!host.Listener->Events.empty()) got.push_back(0);
    if (!a.Listener->Events.empty()) got.push_back(2);
    if (!b.Listener->Events.empty()) got.push_back(3);
    EXPECT_EQ(got, tc.receivers);
    // The list above shows only that something arrived; this check catches a peer that got the
    // event twice.
    for (auto* l : {host.Listener, a.Listener, b.Listener}) EXPECT_LE(l->Events.size(), 1u);
}

// Seen from the host, OnlyServer and OnlySelf both mean the host alone, and Others and AllClients
// both mean the two clients. In the last case toOne decides, so its target set is not used.
INSTANTIATE_TEST_SUITE_P(
    Targets, HostTargetsTest,
    ::testing::Values(TargetCase{"Everyone", EventTargets::Everyone, false, {0, 2, 3}},
                      TargetCase{"Others", EventTargets::Others, false, {2, 3}},
                      TargetCase{"OnlyServer", EventTargets::OnlyServer, false, {0}},
                      TargetCase{"AllClients", EventTargets::AllClients, false, {2, 3}},
                      TargetCase{"OnlySelf", EventTargets::OnlySelf, false, {0}},
                      TargetCase{"OneConnection", EventTargets::Everyone, true, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Events carry their number in the amount field (offset by sender); a receiver must see each
// sender's numbers once each, in the order sent.
void ExpectInOrder(const std::vector<SeenEvent>& events, int first, int count, const char* who) {
    // Senders are told apart by their range of numbers alone, so the ranges must not overlap.
    // Events from outside the range are skipped and do not count as disorder.
    std::vector<int> values;
    for (const auto& e : events) {
        if (e.Value >= first && e.Value < first + count) values.push_back(e.Value);
    }
    // The count comes first because the loop below indexes that many values. A repeated event
    // would also show here as one too many.
    ASSERT_EQ(static_cast<int>(values.size()), count) << who;
    for (int i = 0; i < count; ++i) ASSERT_EQ(values[static_cast<std::size_t>(i)], first + i) << who << " at " << i;
}

TEST_F(NetworkRuntimeTest, ReliableEventsArriveCompleteAndInOrderUnderLossJitterAndDuplicates) {
    network.SetConditions(Net::LinkConditions{0.04, 0.1, 0.1, 0.05});
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");

    // The host's numbers run from 0 to 399 and A's from 500 to 899, which lets ExpectInOrder pick
    // either stream out of B's events.
    constexpr int Count = 400;
    constexpr int FromA = 500;
    for (int i = 0; i < Count; ++i) {
        // The host has to be made current again on each pass, because the post for A in between is
        // made as another runtime.
        host->MakeCurrent();
        HitEvent::Post(EventTargets::Others, Marvane::NetworkId::Make(1, 1), i);
        PostOwnHit(*a, 2, FromA + i);
        // A frame runs after every eighth pass, so posts pile up in between and 400 passes take 50
        // frames.
        if (i % 8 == 7) Frame();
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            // B hears both senders and needs 800 events; the host gets A's 400 and A gets the
            // host's 400. Waiting for exact counts means a surplus event that overshoots them
            // fails the wait.
            return host.Listener->Events.size() == Count && b.Listener->Events.size() == 2 * Count &&
                   a.Listener->Events.size() == Count;
        },
        30.0));
    ExpectInOrder(host.Listener->Events, FromA, Count, "host, from A");
    ExpectInOrder(a.Listener->Events, 0, Count, "A, from the host");
    ExpectInOrder(b.Listener->Events, 0, Count, "B, from the host");
    ExpectInOrder(b.Listener->Events, FromA, Count, "B, relayed from A");
    // Without real losses and duplicates the run would prove nothing about resending or about
    // dropping repeats.
    EXPECT_GT(network.Statistics().Lost, 0u);
    EXPECT_GT(network.Statistics().Duplicated, 0u);
}

TEST_F(NetworkRuntimeTest, UnreliableEventsNeverArriveTwice) {
    network.SetConditions(Net::LinkConditions{0.02, 0.05, 0.1, 0.3});
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    host->MakeCurrent();
    for (int i = 0; i < 200; ++i) {
        HitEvent::Post(EventTargets::Others, Marvane::NetworkId::Make(1, 1), i, Marvane::EventReliability::Unreliable);
        if (i % 4 == 3) Frame();
    }
    Simulate(2.0);
    std::vector<int> seen(200, 0);
    // The posted amounts run from 0 to 199 and serve directly as indexes into the tally.
    for (const auto& e : a.Listener->Events) ++seen[static_cast<std::size_t>(e.Value)];
    int arrived = 0;
    for (int count : seen) {
        EXPECT_LE(count, 1);
        arrived += count;
    }
    // A loss of one in ten leaves about 180 of the 200. The lower bound leaves room for chance,
    // and the upper one shows that some events were lost and not sent again.
    EXPECT_GT(arrived, 150);
    EXPECT_LT(arrived, 200);
}

TEST_F(NetworkRuntimeTest, RoundTripTracksAChangedLatencyWithinASecond) {
    // Short frames keep the time spent waiting for a frame small beside the latency being
    // measured.
    constexpr float Dt = 0.005f;
    // Each hop also waits for the receiver's next frame: one frame per direction.
    auto expected = [&](double latency) { return static_cast<float>(2 * latency + 2 * Dt); };
    network.SetConditions(Net::LinkConditions{0.05, 0.0, 0.0, 0.0});
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    Simulate(2.0, Dt);
    Net::Connection* toHost = a->ServerConnection();
    Net::Connection* toClient = host->FindConnection(Marvane::ConnectionId{2});
    // With a latency of 0.05 s the expected figure is 0.1 s on the way plus two frames of 0.005 s,
    // 0.11 s in all. The later steps expect 0.31 s and 0.05 s.
    EXPECT_NEAR(toHost->RoundTripTime(), expected(0.05), 0.01f);
    EXPECT_NEAR(toClient->RoundTripTime(), expected(0.05), 0.01f);

    network.SetConditions(Net::LinkConditions{0.15, 0.0, 0.0, 0.0});
    Simulate(1.0, Dt);
    EXPECT_NEAR(toHost->RoundTripTime(), expected(0.15), 0.02f);
    EXPECT_NEAR(toClient->RoundTripTime(), expected(0.15), 0.02f);
    // A fresh sample time shows that the figure rests on recent replies and is not an old value
    // that happens to fit.
    EXPECT_GT(toHost->LastRoundTripSampleTime(), Engine::Time::RealtimeSinceStartup() - 0.1);

    // Falling takes longer: packets already on their way still come back late.
    network.SetConditions(Net::LinkConditions{0.02, 0.0, 0.0, 0.0});
    Simulate(1.5, Dt);
    EXPECT_NEAR(toHost->RoundTripTime(), expected(0.02), 0.01f);
}

TEST_F(NetworkRuntimeTest, RoundTripGrowsWhileThePeerIsSilent) {
    network.SetConditions(Net::LinkConditions{0.05, 0.0, 0.0, 0.0});
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    Simulate(1.0);
    Net::Connection* toHost = a->ServerConnection();
    float before = toHost->RoundTripTime();
    // Blocking the host's endpoint cuts the link without either side being told, so the client can
    // only notice that replies stop.
    network.SetBlocked(HostEndpoint(), true);
    double blockedAt = Engine::Time::RealtimeSinceStartup();
    Simulate(1.0);
    float after1 = toHost->RoundTripTime();
    Simulate(1.0);
    float after2 = toHost->RoundTripTime();
    // After one second without replies the figure has risen to near a second, and another second
    // adds about as much again: the silence itself counts as round trip time.
    EXPECT_GT(after1, 0.8f);
    EXPECT_GT(after2, after1 + 0.9f);
    // The sample time must not move with the growing estimate. The 0.2 s leave room for replies
    // that were already on their way when the block began.
    EXPECT_LT(toHost->LastRoundTripSampleTime(), blockedAt + 0.2);

    network.SetBlocked(HostEndpoint(), false);
    Simulate(1.0);
    EXPECT_NEAR(toHost->RoundTripTime(), before, 0.03f);
    // Two seconds of silence are not enough to lose the connection; the next test stays silent for
    // 11.
    EXPECT_EQ(host.Listener->CountCalls("Disconnected"), 0);
}

TEST_F(NetworkRuntimeTest, SilentPeerIsLostByTimeout) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    network.SetBlocked(a->Transport()->LocalEndpoint(), true);
    Simulate(11.0);
    EXPECT_EQ(host.Listener->CountCalls("Disconnected 2 Timeout"), 1);
    // The block stops traffic both ways, so the client times out by itself as well, again under
    // its own number.
    EXPECT_EQ(a.Listener->CountCalls("Disconnected 2 Timeout"), 1);
    EXPECT_TRUE(host->Connections().empty());
}

TEST_F(NetworkRuntimeTest, ConnectToNobodyFails) {
    TestPeer& a = StartClient("A");
    a->Connect(Net::Endpoint::Loopback(9999), std::make_shared<TestToken>(1, "x"));
    Simulate(0.5);
    // The attempt ends in ConnectFailed, with no Connected or Disconnected entry, since no
    // connection ever came about.
    EXPECT_EQ(WithoutListUpdates(a.Listener->Calls),
              (std::vector<std::string>{"StartBegin", "StartDone", "ConnectAttempt", "ConnectFailed"}));
    EXPECT_TRUE(a->Connections().empty());
}

TEST_F(NetworkRuntimeTest, SinglePlayerIsAHostWithoutNetwork) {
    TestPeer& solo = AddPeer("Solo");
    solo->StartSinglePlayer(Settings());
    Frame();
    EXPECT_TRUE(solo->IsServer());
    EXPECT_TRUE(solo->IsSinglePlayer());
    // There is no transport at all, so what this runtime posts can only be delivered locally.
    EXPECT_EQ(solo->Transport(), nullptr);
    solo->MakeCurrent();
    ASSERT_TRUE(RoundEvent::Post(EventTargets::Everyone, 3));
    ASSERT_TRUE(RoundEvent::Post(EventTargets::AllClients, 4));
    Frame();
    // The event for AllClients goes nowhere because there are no clients and the host is not one
    // of them; only the one with the value 3 arrives.
    ASSERT_EQ(solo.Listener->Events.size(), 1u);
    EXPECT_EQ(solo.Listener->Events[0].Value, 3);
    EXPECT_EQ(solo.Listener->Events[0].RaisedBy, 0u);
    solo->CreateSession("solo", {});
    Frame();
    EXPECT_EQ(solo.Listener->CountCalls("SessionCreatedOrUpdated solo"), 1);
    // The listener hears that the session was created, but nothing is put into the shared
    // directory, where other players could find it.
    EXPECT_EQ(directory->Count("eu"), 0u);
}

TEST_F(NetworkRuntimeTest, EventsRaisedOnThisPeerArriveAtTheNextPoll) {
    TestPeer& host = StartHost();
    host->MakeCurrent();
    RoundEvent::Post(EventTargets::OnlyServer, 1);
    // Post only queues the event, so a listener does not run in the middle of the code that posts.
    EXPECT_TRUE(host.Listener->Events.empty());
    Frame();
    EXPECT_EQ(host.Listener->Events.size(), 1u);
}

TEST_F(NetworkRuntimeTest, ShutdownRunsCompletionActionsAndReportsEveryConnection) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    std::vector<std::string> order;
    // The hook runs during the shutdown and adds an action to be run when it completes, ahead of
    // the one the caller passed in.
    host.Listener->OnShutdownHook = [&](Net::ShutdownCompletion& completion) {
        completion.Add([&] { order.push_back("listener action"); });
    };
    host->Shutdown(Net::DisconnectReason::Error, [&] { order.push_back("caller action"); });
    // No frame runs in between: the shutdown has finished, actions and callbacks included, when
    // the call returns.
    EXPECT_FALSE(host->IsRunning());
    EXPECT_EQ(order, (std::vector<std::string>{"listener action", "caller action"}));
    EXPECT_EQ(host.Listener->CountCalls("ShutdownBegin Error"), 1);
    EXPECT_EQ(host.Listener->CountCalls("Disconnected 2 Error"), 1);
    ASSERT_TRUE(RunUntil([&] { return a.Listener->CountCalls("Disconnected 2") == 1; }, 3.0));
    // The host that shut down must not remain the current runtime; the client still running has
    // taken that place.
    EXPECT_EQ(Marvane::CurrentNetworkRuntime(), a.Runtime.get());
}

TEST_F(NetworkRuntimeTest, ListenerThatDoesNotPersistHearsNothingAfterShutdownUntilEnabledAgain) {
    TestPeer& host = StartHost();
    // A second listener with its Persist setting left alone serves as the comparison: it still
    // hears the next start, while the host's own listener does not.
    auto* kept = MakeObject("Kept")->AddComponent<RecordingListener>();
    host->BindListener(*kept);
    host.Listener->Persist = false;
    host->Shutdown();
    host.Listener->Calls.clear();
    kept->Calls.clear();

    host->StartHost(Settings());
    Frame();
    EXPECT_TRUE(host.Listener->Calls.empty());
    EXPECT_EQ(kept->Calls, (std::vector<std::string>{"StartBegin", "StartDone"}));

    // Switching the listener off and on binds it again, so it hears this shutdown even though
    // Persist is still false.
    host.Listener->SetEnabled(false);
    host.Listener->SetEnabled(true);
    host->Shutdown();
    EXPECT_EQ(host.Listener->CountCalls("ShutdownBegin"), 1);
}

TEST_F(NetworkRuntimeTest, StartingTwiceIsRefusedAndAPortInUseFailsTheStart) {
    TestPeer& host = StartHost();
    host->StartHost(Settings());
    EXPECT_TRUE(logs->Contains("already running"));
    TestPeer& second = AddPeer("Second");
    second->StartHost(Settings());
    Frame();
    EXPECT_FALSE(second->IsRunning());
    // The port is found to be taken only after the start was announced, so the listener gets
    // StartBegin and then the failure, without a StartDone.
    EXPECT_EQ(second.Listener->Calls, (std::vector<std::string>{"StartBegin", "StartFailed TransportFailed"}));
}

// ---- Sessions -------------------------------------------------------------------------------

Net::SessionProperties GameProperties() {
    Net::SessionProperties p;
    p.AddText("type", "game01");
    p.AddEnum("map", 3, "BiomeDesert");
    p.AddInt("randomSeed", -123456);
    return p;
}

TEST_F(NetworkRuntimeTest, ClientFindsTheSessionByNameAndJoinsIt) {
    TestPeer& host = StartHost();
    host->CreateSession("session-42", GameProperties());
    Frame();
    EXPECT_EQ(host.Listener->CountCalls("SessionCreatedOrUpdated session-42"), 1);
    auto listed = directory->FindByName("eu", "session-42");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->HostEndpoint, HostEndpoint());
    EXPECT_EQ(listed->ConnectionsMax, 20);
    EXPECT_EQ(listed->Id.size(), 36u);

    TestPeer& a = StartClient("A");
    ASSERT_TRUE(RunUntil([&] { return a.Listener->CountCalls("SessionListUpdated 1") == 1; }, 3.0));
    const Net::SessionInfo& seen = a->SessionList().at(0);
    EXPECT_EQ(seen.Properties.GetInt("randomSeed"), -123456);
    EXPECT_EQ(seen.Properties.GetText("map"), "BiomeDesert");
    ASSERT_TRUE(a->JoinSession(std::string("session-42"), std::make_shared<TestToken>(5, "A")));
    ASSERT_TRUE(RunUntil([&] { return a.Listener->CountCalls("SessionConnected session-42") == 1; }, 3.0));
    EXPECT_EQ(a->CurrentSession()->Id, listed->Id);
    // The host publishes the new count after the client has joined, which takes a frame or two to
    // reach the directory.
    Frames(2);
    // The count covers connected clients and not the host itself, so one client makes 1.
    EXPECT_EQ(directory->FindByName("eu", "session-42")->ConnectionsCurrent, 1);
}

TEST_F(NetworkRuntimeTest, SessionsAreListedPerRegionAndTheForcedEndpointIsPublished) {
    auto settings = Settings();
    settings.ForcedExternalEndpoint = Net::Endpoint::Parse("203.0.113.7:30123");
    settings.Region = "us";
    TestPeer& host = StartHost(settings);
    host->CreateSession("far", GameProperties());
    Frame();
    EXPECT_EQ(directory->FindByName("us", "far")->HostEndpoint.ToString(), "203.0.113.7:30123");
    TestPeer& a = StartClient("A");
    Simulate(0.5);
    // The client looks in another region than "us", so it does not see this session. It is still
    // told once that its list, with 0 entries, has arrived.
    EXPECT_TRUE(a->SessionList().empty());
    EXPECT_EQ(a.Listener->CountCalls("SessionListUpdated 0"), 1);
}

// A directory whose unpublish answers only when the test says so, as one behind HTTP does.
class SlowUnpublishDirectory final : public Net::ISessionDirectory {
public:
    void Publish(const Net::SessionInfo& session, PublishDone done) override {
        ++publishes;
        inner.Publish(session, std::move(done));
    }
    void Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done) override {
        // The entry disappears at once and only the answer is held back, so a test can tell the
        // request from its completion.
        inner.Unpublish(region, sessionId);
        pending.push_back(std::move(done));
    }
    void List(const std::string& region, ListDone done) override { inner.List(region, std::move(done)); }
    void AnswerAll() {
        // The waiting answers are moved out first, because an answer may lead to another
        // Unpublish, which would then change the list being looped over.
        auto answers = std::move(pending);
        pending.clear();
        for (auto& answer : answers)
            if (answer) answer();
    }
    Net::InProcessSessionDirectory inner;
    std::vector<UnpublishDone> pending;
    int publishes = 0;
};

class UnpublishTest : public NetworkRuntimeTest {
protected:
    // A host on that directory with a session of that name published.
    TestPeer& HostPublishing(const std::shared_ptr<SlowUnpublishDirectory>& slow, const std::string& name) {
        auto settings = Settings();
        // The directory has to be in the settings before the start; the frame after CreateSession
        // lets the publish go through.
        settings.Directory = slow;
        TestPeer& host = StartHost(settings);
        host->CreateSession(name, GameProperties());
        Frame();
        return host;
    }
};

// The frame loop ends soon after a quit, before the runtime shuts down: the host takes its
// session out of the directory when the quit is asked and the quit waits for the answer. The
// session is not published again, and the shutdown does not ask a second time.
TEST_F(UnpublishTest, AQuitTakesTheHostsSessionOutOfTheDirectoryAndWaitsForTheAnswer) {
    auto slow = std::make_shared<SlowUnpublishDirectory>();
    TestPeer& host = HostPublishing(slow, "ending");
    ASSERT_TRUE(slow->inner.FindByName("eu", "ending").has_value());
    TestPeer& client = JoinClient(1, "A");
    // Taken after the client joined, since a join changes the published count and so publishes
    // again.
    const int publishes = slow->publishes;

    Engine::Application::Quit();
    ASSERT_EQ(slow->pending.size(), 1u) << "unpublished when the quit was asked";
    EXPECT_FALSE(slow->inner.FindByName("eu", "ending").has_value());
    EXPECT_FALSE(Engine::Application::QuitRequested()) << "the quit waits for the directory's answer";
    client->Shutdown();  // the client leaves: the host would publish its new count
    Simulate(0.5);
    EXPECT_EQ(slow->publishes, publishes);
    EXPECT_FALSE(Engine::Application::QuitRequested());
    slow->AnswerAll();
    // The last answer releases the quit right away, without another frame.
    EXPECT_TRUE(Engine::Application::QuitRequested());

    host->Shutdown();
    EXPECT_TRUE(slow->pending.empty()) << "unpublished once";
    // The quit state belongs to the whole process and would carry over into the next test.
    Engine::Application::ResetQuit();
}

// An answer that never comes holds the quit no longer than the hold limit; a runtime that hosts
// nothing holds nothing.
TEST_F(UnpublishTest, AnUnansweredUnpublishHoldsTheQuitOnlyToTheLimit) {
    auto slow = std::make_shared<SlowUnpublishDirectory>();
    TestPeer& host = HostPublishing(slow, "stuck");
    // The limit is shared by the whole process too, so the old value is kept and put back below.
    const double limit = Engine::Application::QuitHoldLimit();
    Engine::Application::SetQuitHoldLimit(2.0);
    Engine::Application::Quit();
    EXPECT_FALSE(Engine::Application::QuitRequested());
    // The hold ends after 2 seconds, within the 3 allowed here, although the directory has not
    // answered.
    EXPECT_TRUE(RunUntil([] { return Engine::Application::QuitRequested(); }, 3.0));
    Engine::Application::SetQuitHoldLimit(limit);
    Engine::Application::ResetQuit();
    host->Shutdown();
    // This answer comes after the limit has passed and the host is gone, and must do no harm.
    slow->AnswerAll();

    TestPeer& client = StartClient("Idle");
    Engine::Application::Quit();
    EXPECT_TRUE(Engine::Application::QuitRequested());
    EXPECT_TRUE(slow->pending.empty());
    Engine::Application::ResetQuit();
    client->Shutdown();
}

TEST_F(NetworkRuntimeTest, FullSessionRefusesTheJoinWithAReason) {
    TestPeer& host = StartHost();
    // The last argument caps the session at one connection, which A then takes.
    host->CreateSession("small", GameProperties(), 1);
    Frame();
    JoinClient(0, "A");
    TestPeer& b = StartClient("B");
    ASSERT_TRUE(RunUntil([&] { return !b->SessionList().empty(); }, 3.0));
    b->JoinSession(b->SessionList()[0], std::make_shared<TestToken>(0, "B"));
    ASSERT_TRUE(RunUntil([&] { return b.Listener->CountCalls("SessionConnectFailed") == 1; }, 3.0));
    // The refusal shows up twice on B: once for the connection, with the cause SessionFull, and
    // once for the session, as Refused.
    EXPECT_EQ(b.Listener->CountCalls("ConnectRefused SessionFull"), 1);
    EXPECT_EQ(b.Listener->CountCalls("SessionConnectFailed small Refused"), 1);
    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2}));
    // A refused client gets no number and no Connected callback on the host.
    EXPECT_EQ(host.Listener->CountCalls("Connected"), 1);
}

TEST_F(NetworkRuntimeTest, JoinRandomSessionSkipsFullAndClosedSessions) {
    TestPeer& host = StartHost();
    Net::SessionProperties closed = GameProperties();
    closed.IsOpen = false;
    // This session is put into the directory by hand, with no host behind it, so picking it could
    // not lead to a connection.
    Net::SessionInfo other;
    other.Id = "x";
    other.HostName = "closed";
    other.Region = "eu";
    other.ConnectionsMax = 4;
    other.Properties = closed;
    directory->Publish(other, nullptr);
    host->CreateSession("open", GameProperties());
    TestPeer& a = StartClient("A");
    // Both sessions must be listed before the choice is made; with only the open one known, the
    // test could not show that the closed one is passed over.
    ASSERT_TRUE(RunUntil([&] { return a->SessionList().size() == 2; }, 3.0));
    ASSERT_TRUE(a->JoinRandomSession());
    ASSERT_TRUE(RunUntil([&] { return a.Listener->CountCalls("SessionConnected open") == 1; }, 3.0));
}

TEST_F(NetworkRuntimeTest, FailedPublishReportsSessionCreationFailed) {
    TestPeer& host = StartHost();
    directory->FailNextPublish("directory unreachable");
    host->CreateSession("doomed", GameProperties());
    Frame();
    EXPECT_EQ(host.Listener->CountCalls("SessionCreationFailed doomed directory unreachable"), 1);
    EXPECT_FALSE(host->CurrentSession().has_value());
}

TEST_F(NetworkRuntimeTest, NoRandomBytesMeansNoSession) {
    TestPeer& host = StartHost();
    {
        // The random source fails only inside this block. It is over before the frame below, so
        // the session id must be drawn within CreateSession itself.
        MarvaneTest::RandomSourceFailure failing;
        host->CreateSession("unlucky", GameProperties());
    }
    Frame();
    EXPECT_EQ(host.Listener->CountCalls("SessionCreationFailed unlucky no session id: the system's secure random source failed"), 1);
    EXPECT_FALSE(host->CurrentSession().has_value());
    // The failure comes before anything is published, so no session without an id reaches the
    // directory.
    EXPECT_EQ(directory->Count("eu"), 0u);
}

TEST_F(NetworkRuntimeTest, ClientCannotCreateASession) {
    TestPeer& a = StartClient("A");
    a->CreateSession("nope", {});
    Frame();
    EXPECT_EQ(directory->Count("eu"), 0u);
    EXPECT_TRUE(logs->Contains("Only a running host creates a session"));
}

}  // namespace
