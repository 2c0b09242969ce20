#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Crypto {

// The one source of random identifiers, tokens and session names: the operating system's secure
// random source, drawn through libcrypto. Nothing here falls back to a clock or a process id; when
// no random bytes can be had, every call reports the failure and its caller must handle it.
// (The match's reproducible generators are seeded elsewhere and on purpose do not come from here.)
class SecureRandom {
public:
    // Fills `out` completely; false (and `out` unspecified) when the source fails.
    static bool Fill(std::span<std::uint8_t> out);

    // `byteCount` random bytes as 2 * byteCount lower-case hexadecimal digits.
    static std::optional<std::string> Hex(std::size_t byteCount);

    // A version-4 UUID as 36 characters: "xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx", lower case, with
    // Y one of 8, 9, a, b.
    static std::optional<std::string> UuidText();

    // Makes every draw fail until called with false, so callers' failure paths can be tested.
    static void SimulateFailureForTests(bool fail);
};

}  // namespace Crypto
