#pragma once

// The seeded runs of a fuzz target under the normal build: the inputs its libFuzzer target starts
// from, and random ones, each fed to the target's one-input function.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace MarvaneTest {

using FuzzOne = std::function<void(const std::uint8_t*, std::size_t)>;

// Keeps the console quiet for the length of a run: the targets log every input they refuse.
class QuietLog {
public:
    QuietLog() : _was(Engine::Debug::ConsoleEnabled()) { Engine::Debug::SetConsoleEnabled(false); }
    ~QuietLog() { Engine::Debug::SetConsoleEnabled(_was); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool _was;
};

// `rounds` strings of random bytes, each shorter than `longest`.
inline void FuzzRandomBytes(std::uint32_t seed, int rounds, std::size_t longest, const FuzzOne& fuzz) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::uint8_t> bytes(random() % longest);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        fuzz(bytes.data(), bytes.size());
    }
}

// Each seed cut short (at every `lengthStep`-th length), then `rounds` copies of it with one to
// four bits flipped, bytes replaced or bytes spliced in: the inputs that get past the headers.
inline void FuzzMutatedSeeds(const std::vector<std::vector<std::uint8_t>>& seeds, std::uint32_t seed, int rounds,
                             std::size_t lengthStep, const FuzzOne& fuzz) {
    std::mt19937 random(seed);
    for (const auto& input : seeds) {
        for (std::size_t length = 0; length <= input.size(); length += lengthStep) fuzz(input.data(), length);
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::uint8_t> bytes = input;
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
            fuzz(bytes.data(), bytes.size());
        }
    }
}

// Writes `seeds` as files of the folder the libFuzzer script names in MARVANE_FUZZ_SEED_DIR, so a
// run's corpus starts from the inputs of the seeded test; nothing when it names none.
inline void WriteFuzzSeeds(const std::vector<std::vector<std::uint8_t>>& seeds) {
    const char* corpus = std::getenv("MARVANE_FUZZ_SEED_DIR");
    if (corpus == nullptr) return;
    int n = 0;
    for (const auto& seed : seeds) {
        std::ofstream out(std::filesystem::path(corpus) / ("seed-" + std::to_string(n++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
}

}  // namespace MarvaneTest
