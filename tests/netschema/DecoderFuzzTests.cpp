#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DecoderFuzz.h"
#include "platform/engine/Log.h"

using MarvaneTest::DecoderSeeds;
using MarvaneTest::FuzzDecoders;

namespace {

class QuietLog {
public:
    QuietLog() : _was(Engine::Debug::ConsoleEnabled()) { Engine::Debug::SetConsoleEnabled(false); }
    ~QuietLog() { Engine::Debug::SetConsoleEnabled(_was); }

private:
    bool _was;
};

}  // namespace

// Random bytes of every length up to a large packet: most are rejected early.
TEST(DecoderFuzz, SeededRandomBytesNeverCrashADecoder) {
    QuietLog quiet;
    std::mt19937 random(0x5EEDu);
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> bytes(random() % 700);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        FuzzDecoders(bytes.data(), bytes.size());
    }
}

// Valid encodings cut short, with bits flipped, or with bytes spliced in: the inputs that get
// past the headers.
TEST(DecoderFuzz, MutatedValidEncodingsNeverCrashADecoder) {
    QuietLog quiet;
    std::mt19937 random(0xC0FFEEu);
    auto seeds = DecoderSeeds();
    ASSERT_GT(seeds.size(), 40u);
    for (const auto& seed : seeds) {
        for (std::size_t length = 0; length <= seed.size(); ++length) FuzzDecoders(seed.data(), length);
        for (int round = 0; round < 150; ++round) {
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
            FuzzDecoders(bytes.data(), bytes.size());
        }
    }
}
