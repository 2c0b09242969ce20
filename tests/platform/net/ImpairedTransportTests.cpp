/*
 * Tests the text form of a network impairment and the line that carries it out. RunLine parses a
 * spec, pushes numbered datagrams at made-up times and drains the line, so no test waits on a real
 * clock. Randomness comes from the spec's seed, which makes a run repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/net/ImpairedTransport.h"

namespace {

using Net::NetworkImpairment;

NetworkImpairment Parsed(std::string_view text) {
    std::string error;
    auto parsed = NetworkImpairment::Parse(text, error);
    EXPECT_TRUE(parsed) << text << ": " << error;
    // A failed parse marks the test as failed but does not stop it; the caller goes on with a
    // default impairment.
    return parsed.value_or(NetworkImpairment{});
}

// The marks of what one line lets through, in the order it falls due, `count` datagrams pushed
// one every 10 ms.
struct LineRun {
    std::vector<int> marks;
    std::vector<double> delays;
    std::uint64_t dropped = 0;
    std::uint64_t duplicated = 0;
};

LineRun RunLine(std::string_view spec, int count) {
    NetworkImpairment impairment = Parsed(spec);
    std::mt19937_64 random(impairment.Seed);
    Net::ImpairmentLine line(impairment.Send, random);
    std::vector<double> pushedAt;
    for (int i = 0; i < count; ++i) {
        // The number goes in low byte first, so 300 is stored as 44 and 1, and line.PopDue's data
        // is put together the same way below.
        std::uint8_t bytes[] = {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)};
        pushedAt.push_back(i * 0.01);
        line.Push(i * 0.01, -1, Net::Endpoint::Loopback(1), bytes);
    }
    LineRun run;
    // The time asked for lies far beyond the last push, so the loop empties the line whatever
    // delays were drawn.
    while (auto held = line.PopDue(1e9)) {
        int mark = held->Data[0] | (held->Data[1] << 8);
        run.marks.push_back(mark);
        // The mark leads back to its own push time even when datagrams come out in another order
        // or twice.
        run.delays.push_back(held->DueAt - pushedAt[static_cast<std::size_t>(mark)]);
    }
    run.dropped = line.Dropped();
    run.duplicated = line.Duplicated();
    return run;
}

TEST(NetworkImpairmentTests, ReadsEachFigureForBothDirectionsOrOne) {
    NetworkImpairment both = Parsed("loss=20, delay=100-200,dup=10,seed=7");
    for (const auto* d : {&both.Send, &both.Receive}) {
        EXPECT_EQ(d->LossPercent, 20.0);
        EXPECT_EQ(d->DelayMinMs, 100.0);
        EXPECT_EQ(d->DelayMaxMs, 200.0);
        EXPECT_EQ(d->DuplicatePercent, 10.0);
    }
    EXPECT_EQ(both.Seed, 7u);

    NetworkImpairment one = Parsed("send.loss=30,receive.delay=250,receive.dup=0.5");
    EXPECT_EQ(one.Send.LossPercent, 30.0);
    EXPECT_EQ(one.Send.DelayMaxMs, 0.0);
    EXPECT_EQ(one.Receive.LossPercent, 0.0);
    EXPECT_EQ(one.Receive.DelayMinMs, 250.0);
    EXPECT_EQ(one.Receive.DelayMaxMs, 250.0);
    EXPECT_EQ(one.Receive.DuplicatePercent, 0.5);
    EXPECT_TRUE(one.Active());
}

TEST(NetworkImpairmentTests, NothingAskedIsNoImpairment) {
    EXPECT_FALSE(NetworkImpairment{}.Active());
    EXPECT_FALSE(Parsed("").Active());
    EXPECT_FALSE(Parsed("loss=0,delay=0,dup=0").Active());
}

TEST(NetworkImpairmentTests, RefusesWhatItCannotRead) {
    for (const char* text : {"loss", "loss=", "loss=101", "loss=-1", "loss=20%", "dup=abc", "delay=200-100",
                             "delay=10001", "delay=1-2-3", "jitter=5", "up.loss=5", "seed=-1", "seed=x",
                             "loss=20,,dup=1"}) {
        std::string error;
        EXPECT_FALSE(NetworkImpairment::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ImpairmentLineTests, DropsAndRepeatsAtTheAskedRatesTheSameWayForOneSeed) {
    LineRun run = RunLine("loss=20,dup=10,seed=3", 10000);
    EXPECT_NEAR(static_cast<double>(run.dropped), 2000.0, 200.0);
    EXPECT_NEAR(static_cast<double>(run.duplicated), 800.0, 150.0);  // 10 % of those kept
    // A push yields nothing if dropped, two marks if duplicated and otherwise one. With 2000
    // dropped and 800 duplicated, 10000 pushes would give 8800 marks.
    EXPECT_EQ(run.marks.size(), 10000 - run.dropped + run.duplicated);
    EXPECT_EQ(RunLine("loss=20,dup=10,seed=3", 10000).marks, run.marks);
    EXPECT_NE(RunLine("loss=20,dup=10,seed=4", 10000).marks, run.marks);
}

TEST(ImpairmentLineTests, HoldsEachDatagramForADelayInItsRangeSoLaterOnesMayOvertake) {
    LineRun run = RunLine("delay=100-200", 500);
    ASSERT_EQ(run.marks.size(), 500u);
    for (double delay : run.delays) {
        EXPECT_GE(delay, 0.1 - 1e-9);
        EXPECT_LE(delay, 0.2 + 1e-9);
    }
    // Pushes are 10 ms apart while delays differ by up to 100 ms, so among 500 datagrams some must
    // come out ahead of earlier ones.
    EXPECT_FALSE(std::is_sorted(run.marks.begin(), run.marks.end()));

    NetworkImpairment impairment = Parsed("delay=100");
    std::mt19937_64 random(1);
    Net::ImpairmentLine line(impairment.Send, random);
    std::uint8_t bytes[] = {1};
    line.Push(5.0, -1, {}, bytes);
    // Pushed at 5.0 with a fixed 100 ms, the datagram is still held at 5.0999 and comes out at 5.1
    // exactly.
    EXPECT_FALSE(line.PopDue(5.0999));
    EXPECT_TRUE(line.PopDue(5.1));
}

}  // namespace
