#include "standin/Sha256.h"

#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Sha256.h"

namespace Standin {

std::string Sha256Hex(std::string_view bytes) { return Crypto::Sha256Hex(bytes); }

std::string RandomHex(std::size_t bytes) { return Crypto::SecureRandom::Hex(bytes).value_or(std::string()); }

}  // namespace Standin
