// libFuzzer entry for the JSON record reader over the records of backend replies, title data and
// stored player records; built only by run-libfuzzer.sh beside this file (inside the test binary
// it compiles to nothing).
#ifdef MARVANE_LIBFUZZER

#include <cstddef>
#include <cstdint>

#include "../RecordFuzz.h"
#include "platform/engine/Log.h"
#include "support/FuzzRuns.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Debug::SetConsoleEnabled(false);
    MarvaneTest::WriteFuzzSeeds(MarvaneTest::RecordSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MarvaneTest::FuzzRecords(data, size);
    return 0;
}

#endif
