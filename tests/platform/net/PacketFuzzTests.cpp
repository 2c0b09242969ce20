#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PacketFuzz.h"
#include "platform/engine/Log.h"

using MarvaneTest::FuzzPackets;
using MarvaneTest::PacketSeeds;

namespace {

class QuietLog {
public:
    QuietLog() : _was(Engine::Debug::ConsoleEnabled()) { Engine::Debug::SetConsoleEnabled(false); }
    ~QuietLog() { Engine::Debug::SetConsoleEnabled(_was); }

private:
    bool _was;
};

}  // namespace

// The inputs libFuzzer starts from (tests/platform/net/fuzz), run under the normal build: random
// bytes, then each seed cut at every length and mutated.
TEST(PacketFuzz, SeededRandomBytesNeverCrashThePacketOrHandshakeReaders) {
    QuietLog quiet;
    std::mt19937 random(0x9A1Cu);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 1500);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        FuzzPackets(bytes.data(), bytes.size());
    }
}

TEST(PacketFuzz, TruncatedOversizedAndMutatedHandshakesNeverCrashTheReaders) {
    QuietLog quiet;
    std::mt19937 random(0xBEEFu);
    auto seeds = PacketSeeds();
    ASSERT_GE(seeds.size(), 8u);
    for (const auto& seed : seeds) {
        for (std::size_t length = 0; length <= seed.size(); length += 1 + seed.size() / 400) FuzzPackets(seed.data(), length);
        for (int round = 0; round < 100; ++round) {
            std::vector<std::uint8_t> bytes = seed;
            int mutations = 1 + static_cast<int>(random() % 4);
            for (int m = 0; m < mutations && !bytes.empty(); ++m) {
                std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
                case 1: bytes[at] = static_cast<std::uint8_t>(random()); break;
                default:
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                    break;
                }
            }
            FuzzPackets(bytes.data(), bytes.size());
        }
    }
}
