// libFuzzer entry for the match runtime's packet and handshake readers; built only by
// run-libfuzzer.sh beside this file (inside the test binary it compiles to nothing).
#ifdef MARVANE_LIBFUZZER

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../PacketFuzz.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Debug::SetConsoleEnabled(false);
    // The seeds of the seeded test go into the corpus folder the script names.
    if (const char* corpus = std::getenv("MARVANE_FUZZ_SEED_DIR")) {
        int n = 0;
        for (const auto& seed : MarvaneTest::PacketSeeds()) {
            std::ofstream out(std::filesystem::path(corpus) / ("seed-" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MarvaneTest::FuzzPackets(data, size);
    return 0;
}

#endif
