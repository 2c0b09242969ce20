#include <gtest/gtest.h>

#include "DecoderFuzz.h"
#include "support/FuzzRuns.h"

using namespace MarvaneTest;

// Random bytes of every length up to a large packet: most are rejected early.
TEST(DecoderFuzz, SeededRandomBytesNeverCrashADecoder) {
    QuietLog quiet;
    FuzzRandomBytes(0x5EEDu, 4000, 700, FuzzDecoders);
}

// Valid encodings cut short, with bits flipped, or with bytes spliced in: the inputs that get
// past the headers.
TEST(DecoderFuzz, MutatedValidEncodingsNeverCrashADecoder) {
    QuietLog quiet;
    auto seeds = DecoderSeeds();
    ASSERT_GT(seeds.size(), 40u);
    FuzzMutatedSeeds(seeds, 0xC0FFEEu, 150, 1, FuzzDecoders);
}
