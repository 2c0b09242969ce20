#include <gtest/gtest.h>

#include "PacketFuzz.h"
#include "support/FuzzRuns.h"

using namespace MarvaneTest;

// The inputs libFuzzer starts from (tests/platform/net/fuzz), run under the normal build: random
// bytes up to a few datagrams, then each seed cut short and mutated.
TEST(PacketFuzz, SeededRandomBytesNeverCrashThePacketOrHandshakeReaders) {
    QuietLog quiet;
    FuzzRandomBytes(0x9A1Cu, 3000, 1500, FuzzPackets);
}

TEST(PacketFuzz, TruncatedOversizedAndMutatedHandshakesNeverCrashTheReaders) {
    QuietLog quiet;
    auto seeds = PacketSeeds();
    ASSERT_GE(seeds.size(), 8u);
    FuzzMutatedSeeds(seeds, 0xBEEFu, 100, 7, FuzzPackets);
}
