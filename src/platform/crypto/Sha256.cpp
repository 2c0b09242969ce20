/*
 * Hashes a byte string in one pass through libcrypto's EVP calls, which must run in the order
 * init, update, final.
 */
#include "platform/crypto/Sha256.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "platform/crypto/LowerHex.h"

namespace Crypto {

std::string Sha256Hex(std::string_view bytes) {
    // The smart pointer frees the context on the throwing path too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The chain stops at the first failure, so a null context never reaches the digest calls.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw std::runtime_error("SHA-256 digest failed in libcrypto");
    return LowerHex(std::span<const std::uint8_t>(digest, length));
}

}  // namespace Crypto
