/*
 * Draws random bytes from libcrypto and shapes them into hexadecimal text or UUIDs. Both text
 * forms go through Fill, so a failed draw, real or simulated, comes back as nullopt and never as
 * partial text.
 */
#include "platform/crypto/SecureRandom.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include <openssl/rand.h>

#include "platform/crypto/LowerHex.h"

namespace Crypto {

namespace {

// Atomic, so a test can switch it while other threads draw.
std::atomic<bool> simulatedFailure{false};

}  // namespace

bool SecureRandom::Fill(std::span<std::uint8_t> out) {
    if (simulatedFailure.load()) return false;
    // RAND_bytes takes an int count; draw large requests in pieces.
    while (!out.empty()) {
        // A request of 3 GiB, for example, is drawn in two pieces.
        const std::size_t piece = std::min<std::size_t>(out.size(), std::numeric_limits<int>::max());
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1) return false;
        out = out.subspan(piece);
    }
    return true;
}

std::optional<std::string> SecureRandom::Hex(std::size_t byteCount) {
    std::vector<std::uint8_t> bytes(byteCount);
    if (!Fill(bytes)) return std::nullopt;
    return LowerHex(bytes);
}

std::optional<std::string> SecureRandom::UuidText() {
    std::uint8_t bytes[16];
    if (!Fill(bytes)) return std::nullopt;
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    const std::string hex = LowerHex(bytes);
    // The 32 digits split into 8-4-4-4-12, and four dashes make 36 characters.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}

void SecureRandom::SimulateFailureForTests(bool fail) { simulatedFailure.store(fail); }

}  // namespace Crypto
