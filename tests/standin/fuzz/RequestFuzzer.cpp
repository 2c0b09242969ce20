// libFuzzer entry for the stand-in's request readers, every route's body; built only by
// run-libfuzzer.sh beside this file (inside the test binary it compiles to nothing).
#ifdef MARVANE_LIBFUZZER

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../RequestFuzz.h"
#include "support/FuzzRuns.h"

namespace {
MarvaneTest::StandinRequestFuzz* g_fuzz = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One stand-in for the whole run; it lives until the process ends.
    g_fuzz = new MarvaneTest::StandinRequestFuzz();
    if (!g_fuzz->Error().empty()) {
        std::fprintf(stderr, "stand-in request fuzz: %s\n", g_fuzz->Error().c_str());
        std::exit(1);
    }
    MarvaneTest::WriteFuzzSeeds(MarvaneTest::StandinRequestFuzz::Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_fuzz->Fuzz(data, size);
    return 0;
}

#endif
