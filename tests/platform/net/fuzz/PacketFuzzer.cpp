// libFuzzer entry for the match runtime's packet and handshake readers; built only by
// run-libfuzzer.sh beside this file (inside the test binary it compiles to nothing).
#ifdef MARVANE_LIBFUZZER

#include <cstddef>
#include <cstdint>

#include "../PacketFuzz.h"
#include "platform/engine/Log.h"
#include "support/FuzzRuns.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Debug::SetConsoleEnabled(false);
    MarvaneTest::WriteFuzzSeeds(MarvaneTest::PacketSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MarvaneTest::FuzzPackets(data, size);
    return 0;
}

#endif
