/*
 * Drives a match queue by hand: QueueFixture holds the clock, the placement callback and the log,
 * so a test decides what time it is and whether a server is free. Creating or reading a ticket
 * hands the queue the fixture's `now`, and such a call is also the moment at which matches are
 * made and overdue tickets given up; no thread or timer takes part. Each match made reaches the
 * callback as a placement, which the tests count to see how many servers were asked for. The tests
 * cover who may reach a ticket, which tickets are taken, when a match is made and how its region
 * is picked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/StandinMatchQueue.h"

namespace {

using Standin::StandinMatchQueue;
using Queue = StandinMatchQueue;
using Refusal = Queue::Refusal;
using namespace std::chrono_literals;

constexpr const char kQueue[] = "PROD1_default";

// The queue's callbacks hold `this`, so a fixture has to stay where it was built and must not be
// copied or moved.
struct QueueFixture {
    // By default a match needs two players, a ticket alone is matched after 10 seconds, and a
    // server is free for each match.
    explicit QueueFixture(std::size_t size = 2, double wait = 10, bool serversFree = true)
        : serversFree(serversFree),
          queue({size, wait, {kQueue, "other_queue", "third_queue"}}, {"NorthEurope", "EastUs"},
                [this](const Queue::Placement& placement, std::string& whyNot) {
                    // `this->` matters: the bare name would mean the constructor's parameter,
                    // which the lambda does not capture. Reading the member lets a test free the
                    // servers later on.
                    if (!this->serversFree) {
                        whyNot = "no standby server in " + placement.region;
                        return false;
                    }
                    placements.push_back(placement);
                    return true;
                },
                [this](const std::string& line) { log.push_back(line); }) {}

    // Queues the player at the current `now` and returns the new ticket's id. A refusal fails the
    // test here, so tests that expect one call queue.Create themselves. `giveUp` is in seconds.
    std::string Ticket(const std::string& player, Queue::Path path = Queue::Path::Functions, int giveUp = 60) {
        std::string id;
        EXPECT_EQ(queue.Create(player, kQueue, {{"PlayerName", player}}, giveUp, path, now, id), Refusal::None);
        return id;
    }
    // Reading is not passive: after a test moves `now`, this call is what makes the queue act on
    // the new time.
    Queue::Ticket Read(const std::string& player, const std::string& id) {
        Queue::Ticket ticket;
        EXPECT_EQ(queue.Get(player, kQueue, id, now, ticket), Refusal::None);
        return ticket;
    }

    bool serversFree;
    std::vector<Queue::Placement> placements;
    std::vector<std::string> log;
    // Moves only when a test adds to it, so a wait of 75 seconds costs no real time and its last
    // second can be tested exactly.
    Queue::Clock::time_point now = Queue::Clock::time_point(1000s);
    // Declared last so that the list and log its callbacks write to are built before it and
    // destroyed after it.
    Queue queue;
};

TEST(StandinMatchQueueOwnership, AnotherPlayersTicketAndMatchCannotBeReachedAtAll) {
    // A size of three keeps alice's ticket waiting while the others try to reach it.
    QueueFixture f(3);
    std::string mine = f.Ticket("alice");
    Queue::Ticket ticket;
    EXPECT_EQ(f.queue.Get("mallory", kQueue, mine, f.now, ticket), Refusal::NotFound);
    // The right player with the wrong queue gets the same NotFound as a stranger, so the answer
    // does not tell that the ticket exists.
    EXPECT_EQ(f.queue.Get("alice", "other_queue", mine, f.now, ticket), Refusal::NotFound);
    EXPECT_EQ(f.queue.Cancel("mallory", kQueue, mine), Refusal::NotFound);
    f.queue.CancelAll("mallory", kQueue);
    EXPECT_EQ(f.Read("alice", mine).status, "WaitingForMatch");  // neither call touched it
    EXPECT_FALSE(f.queue.MatchOfPlayer("mallory", kQueue, f.now));

    // The third ticket fills the match, so the match's own access rule can be checked: a member
    // may read it, a stranger gets NotFound.
    f.Ticket("bob");
    f.Ticket("carol");
    Queue::Ticket matched = f.Read("alice", mine);
    ASSERT_EQ(matched.status, "Matched");
    Queue::Match match;
    EXPECT_EQ(f.queue.GetMatch("mallory", kQueue, *matched.matchId, match), Refusal::NotFound);
    EXPECT_EQ(f.queue.GetMatch("bob", kQueue, *matched.matchId, match), Refusal::None);
    EXPECT_EQ(match.members.size(), 3u);
}

TEST(StandinMatchQueueOwnership, OneLiveTicketPerPlayerAndQueue) {
    // Four to a match, so alice's tickets stay live throughout and are not matched away.
    QueueFixture f(4);
    std::string first = f.Ticket("alice");
    std::string id;
    EXPECT_EQ(f.queue.Create("alice", kQueue, {}, 60, Queue::Path::Functions, f.now, id), Refusal::AlreadyQueued);
    // The path makes no difference here: a live ticket on one path also blocks a new one on the
    // other.
    EXPECT_EQ(f.queue.Create("alice", kQueue, {}, 60, Queue::Path::MultiplayerService, f.now, id),
              Refusal::AlreadyQueued);
    EXPECT_EQ(f.queue.Create("alice", "other_queue", {}, 60, Queue::Path::Functions, f.now, id), Refusal::None);
    // Once the live one is gone a new one is taken.
    EXPECT_EQ(f.queue.Cancel("alice", kQueue, first), Refusal::None);
    // A canceled ticket can still be read, with its reason, though it no longer counts as live.
    EXPECT_EQ(f.Read("alice", first).status, "Canceled");
    EXPECT_EQ(*f.Read("alice", first).cancellationReason, "Requested");
    EXPECT_EQ(f.queue.Create("alice", kQueue, {}, 60, Queue::Path::Functions, f.now, id), Refusal::None);
    EXPECT_EQ(f.queue.Create("", kQueue, {}, 60, Queue::Path::Functions, f.now, id), Refusal::InvalidRequest);
}

// Tickets in made-up queues used to take a standby server each for a match of one, while a
// real pair waited; and a player's tickets over many queues held their attributes whole.
TEST(StandinMatchQueueBounds, OnlyServedQueuesBoundedAttributesAndAFewLiveTicketsPerPlayer) {
    // With a wait of 0 a single ticket is due for a match at once, so a made-up queue that was
    // taken would show up as a placement.
    QueueFixture f(2, 0);
    std::string id;
    // The second name differs from the served one only in the case of one letter: queue names are
    // compared exactly. An empty name is a malformed request, not an unknown queue.
    for (const char* invented : {"invented-1", "PROD1_Default", ""}) {
        const Refusal expected = std::string(invented).empty() ? Refusal::InvalidRequest : Refusal::UnknownQueue;
        EXPECT_EQ(f.queue.Create("mallory", invented, {}, 60, Queue::Path::Functions, f.now, id), expected) << invented;
    }
    EXPECT_TRUE(f.placements.empty()) << "no server taken for a queue that is not served";

    auto latencies = [](nlohmann::json list) { return nlohmann::json{{"latencies", std::move(list)}}; };
    nlohmann::json manyMembers = nlohmann::json::object();
    // Counting from 0 to 32 gives 33 members, and the list below gets 33 latencies in the same
    // way; both are refused.
    for (int i = 0; i <= 32; ++i) manyMembers["m" + std::to_string(i)] = i;
    nlohmann::json manyLatencies = nlohmann::json::array();
    for (int i = 0; i <= 32; ++i) manyLatencies.push_back({{"region", "NorthEurope"}, {"latency", 20}});
    struct Case {
        const char* what;
        nlohmann::json attributes;
        bool taken;
    };
    // The range's upper end is tested from both sides: a latency of 10000 is taken and 10001
    // refused. Absent attributes are taken too.
    const Case cases[] = {
        {"none", nullptr, true},
        {"a real ticket's", {{"PlayerName", "Ann"}, {"PlayerCount", 0}, {"latencies", {{{"region", "EastUs"}, {"latency", 400}}}}}, true},
        {"the largest latency", latencies({{{"region", "EastUs"}, {"latency", 10000}}}), true},
        {"a negative latency", latencies({{{"region", "EastUs"}, {"latency", -2147483648LL}}}), false},
        {"a latency past the range", latencies({{{"region", "EastUs"}, {"latency", 10001}}}), false},
        {"a latency that is no number", latencies({{{"region", "EastUs"}, {"latency", "5"}}}), false},
        {"latencies that are no list", latencies("fast"), false},
        {"too many latencies", latencies(manyLatencies), false},
        {"too many members", manyMembers, false},
        {"too long", {{"PlayerName", std::string(9000, 'x')}}, false},
        {"not an object", nlohmann::json::array({1, 2}), false},
    };
    int player = 0;
    for (const Case& c : cases) {
        // A fresh queue for each case, so no earlier ticket can affect the answer; twenty to a
        // match keeps the ticket from being matched.
        QueueFixture quiet(20);
        EXPECT_EQ(quiet.queue.Create("p" + std::to_string(++player), kQueue, c.attributes, 60, Queue::Path::Functions,
                                     quiet.now, id),
                  c.taken ? Refusal::None : Refusal::InvalidAttributes)
            << c.what;
    }

    // Two live tickets at once, over every queue; a third waits until one is gone.
    QueueFixture many(20);
    // Kept apart from `id`, which later calls overwrite, because this ticket is canceled below.
    std::string first;
    ASSERT_EQ(many.queue.Create("alice", kQueue, {}, 60, Queue::Path::Functions, many.now, first), Refusal::None);
    ASSERT_EQ(many.queue.Create("alice", "other_queue", {}, 60, Queue::Path::Functions, many.now, id), Refusal::None);
    EXPECT_EQ(many.queue.Create("alice", "third_queue", {}, 60, Queue::Path::Functions, many.now, id),
              Refusal::TooManyTickets);
    // The limit is counted per player: bob enters the very queue alice was just refused.
    EXPECT_EQ(many.queue.Create("bob", "third_queue", {}, 60, Queue::Path::Functions, many.now, id), Refusal::None);
    ASSERT_EQ(many.queue.Cancel("alice", kQueue, first), Refusal::None);
    EXPECT_EQ(many.queue.Create("alice", "third_queue", {}, 60, Queue::Path::Functions, many.now, id), Refusal::None);
}

TEST(StandinMatchQueueMatching, MatchIsMadeAtTheSizeOrAfterTheWait) {
    struct Case {
        const char* what;
        int players;
        std::chrono::seconds later;
        bool matched;
    };
    // The wait's end is inclusive: with a wait of 10, a ticket 9 seconds old still waits and one
    // 10 seconds old is matched alone.
    const Case cases[] = {
        {"size reached", 2, 0s, true},
        {"one alone before the wait", 1, 9s, false},
        {"one alone after the wait", 1, 10s, true},
    };
    for (const Case& c : cases) {
        QueueFixture f(2, 10);
        std::vector<std::string> ids;
        for (int i = 0; i < c.players; ++i) ids.push_back(f.Ticket("p" + std::to_string(i)));
        f.now += c.later;
        // Moving the clock does nothing by itself; this read is what lets the queue see that the
        // wait is over.
        Queue::Ticket ticket = f.Read("p0", ids[0]);
        EXPECT_EQ(ticket.status == "Matched", c.matched) << c.what;
        EXPECT_EQ(f.placements.size(), c.matched ? 1u : 0u) << c.what;
        if (c.matched) EXPECT_EQ(f.placements[0].players.size(), static_cast<std::size_t>(c.players)) << c.what;
    }
}

TEST(StandinMatchQueueMatching, SessionIdIsANewIdOnTheFunctionsPathAndTheMatchIdOnTheService) {
    QueueFixture f(2);
    std::string a = f.Ticket("a", Queue::Path::Functions);
    std::string x = f.Ticket("x", Queue::Path::MultiplayerService);
    EXPECT_TRUE(f.placements.empty());  // the two paths do not mix
    f.Ticket("b", Queue::Path::Functions);
    f.Ticket("y", Queue::Path::MultiplayerService);
    // Placements come in the order the pairs were completed: b's ticket filled the first, y's the
    // second, so index 0 below is the Functions match.
    ASSERT_EQ(f.placements.size(), 2u);
    std::optional<Queue::Match> functions = f.queue.MatchOfPlayer("a", kQueue, f.now);
    std::optional<Queue::Match> service = f.queue.MatchOfPlayer("x", kQueue, f.now);
    ASSERT_TRUE(functions && service);
    EXPECT_NE(functions->sessionId, functions->matchId);
    EXPECT_EQ(service->sessionId, service->matchId);
    EXPECT_EQ(f.placements[0].sessionId, functions->sessionId);
    EXPECT_EQ(f.placements[0].players, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*f.Read("a", a).matchId, functions->matchId);
    EXPECT_EQ(*f.Read("x", x).matchId, service->matchId);
}

TEST(StandinMatchQueueMatching, WithoutAServerTicketsWaitAndTheLogSaysWhyOnce) {
    // No server is free, so the full pair stays queued and the reads below find it still waiting,
    // with one log line for all the tries.
    QueueFixture f(2, 10, false);
    std::string a = f.Ticket("a");
    f.Ticket("b");
    f.Read("a", a);
    f.Read("a", a);
    EXPECT_EQ(f.Read("a", a).status, "WaitingForMatch");
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_NE(f.log[0].find("no standby server in NorthEurope"), std::string::npos) << f.log[0];
    // The tickets were kept, so the next read places them without anyone queueing again.
    f.serversFree = true;
    EXPECT_EQ(f.Read("a", a).status, "Matched");
}

TEST(StandinMatchQueueMatching, TicketGivesUpAfterItsTime) {
    // The wait of 100 seconds is longer than the 75 after which the ticket gives up, so it cannot
    // be matched alone first.
    QueueFixture f(2, 100);
    std::string a = f.Ticket("a", Queue::Path::MultiplayerService, 75);
    f.now += 74s;
    EXPECT_EQ(f.Read("a", a).status, "WaitingForMatch");
    // The 75th second itself already counts as too late.
    f.now += 1s;
    Queue::Ticket ticket = f.Read("a", a);
    EXPECT_EQ(ticket.status, "Canceled");
    EXPECT_EQ(*ticket.cancellationReason, "Timeout");
    f.Ticket("b");
    EXPECT_TRUE(f.placements.empty());  // a given-up ticket is no member
}

TEST(StandinMatchQueueRegion, BestRegionHasTheLowestWorstMemberLatency) {
    auto member = [](int north, int east) {
        return Queue::Member{"p", {{"latencies", {{{"region", "NorthEurope"}, {"latency", north}},
                                                  {{"region", "EastUs"}, {"latency", east}}}}}};
    };
    const std::vector<std::string> regions = {"NorthEurope", "EastUs"};
    // NorthEurope's worst is 150 and EastUs's is 100, so EastUs wins although the first member is
    // far nearer the other. With 80 in place of 150, NorthEurope's worst falls to 80 and it wins.
    EXPECT_EQ(Queue::BestRegion(regions, {member(20, 90), member(150, 100)}), "EastUs");
    EXPECT_EQ(Queue::BestRegion(regions, {member(20, 90), member(80, 100)}), "NorthEurope");
    EXPECT_EQ(Queue::BestRegion(regions, {member(50, 50)}), "NorthEurope");  // a tie keeps the first listed
    Queue::Member onlyEast{"q", {{"latencies", {{{"region", "EastUs"}, {"latency", 300}}}}}};
    // EastUs wins even with a worst of 300, since one member has no figure for NorthEurope.
    EXPECT_EQ(Queue::BestRegion(regions, {member(20, 90), onlyEast}), "EastUs");  // unmeasured is worst
    // Attributes that are no object count as no measurement at all, which leaves the regions level
    // and the first listed chosen.
    EXPECT_EQ(Queue::BestRegion(regions, {Queue::Member{"r", "not an object"}}), "NorthEurope");
}

}  // namespace
