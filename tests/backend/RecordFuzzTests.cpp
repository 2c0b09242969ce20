#include <gtest/gtest.h>

#include "RecordFuzz.h"
#include "support/FuzzRuns.h"

using namespace MarvaneTest;

// The inputs libFuzzer starts from (tests/backend/fuzz), run under the normal build: random bytes,
// then every record type's written default and authored data cut short and mutated.
TEST(RecordFuzz, SeededRandomBytesNeverCrashTheRecordReader) {
    QuietLog quiet;
    FuzzRandomBytes(0x4EC0u, 3000, 300, FuzzRecords);
}

TEST(RecordFuzz, MutatedRepliesTitleDataAndStoredRecordsReadOrAreRefusedAndWhatReadsWritesBack) {
    QuietLog quiet;
    auto seeds = RecordSeeds();
    ASSERT_GE(seeds.size(), 40u);
    FuzzMutatedSeeds(seeds, 0x5EC0u, 120, 5, FuzzRecords);
}
