#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Crypto {

// The bytes as lower-case hexadecimal digits, two a byte.
inline std::string LowerHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

}  // namespace Crypto
