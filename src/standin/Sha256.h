#pragma once

#include <string>
#include <string_view>

namespace Standin {

// SHA-256 of the bytes (libcrypto's), as 64 lower-case hexadecimal digits. The stand-in keeps
// credentials (custom ids, entity tokens, session tickets) only as these digests.
std::string Sha256Hex(std::string_view bytes);

// `bytes` random bytes from the platform's secure random source, as lower-case hexadecimal
// digits; empty when the source fails.
std::string RandomHex(std::size_t bytes);

}  // namespace Standin
