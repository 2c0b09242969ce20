// libFuzzer entry for the schema decoders; built only by run-libfuzzer.sh beside this file (inside
// the test binary it compiles to nothing).
#ifdef MARVANE_LIBFUZZER

#include <cstddef>
#include <cstdint>

#include "../DecoderFuzz.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MarvaneTest::FuzzDecoders(data, size);
    return 0;
}

#endif
