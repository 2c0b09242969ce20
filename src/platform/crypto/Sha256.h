#pragma once

#include <string>
#include <string_view>

namespace Crypto {

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits. Throws std::runtime_error only when
// libcrypto cannot run the digest at all (out of memory): a digest is never made up.
std::string Sha256Hex(std::string_view bytes);

}  // namespace Crypto
