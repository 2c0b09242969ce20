/*
 * Compares Crypto::Sha256Hex with known digests for inputs from short text to a million bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Sha256.h"

namespace {

TEST(Sha256, DigestsEqualTheStandardTestVectors) {
    struct Case {
        // A std::string rather than a C string, because one input contains a NUL byte and is built
        // with an explicit length of 2.
        std::string input;
        std::string digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string("\0\xff", 2), "06eb7d6a69ee19e5fbdf749018d3d2abfa04bcbd1365db312eb86dc7169389b8"},
    };
    // Only 40 characters are printed on failure, so the million-byte case can't flood the log.
    for (const Case& c : cases) EXPECT_EQ(Crypto::Sha256Hex(c.input), c.digest) << c.input.substr(0, 40);
}

}  // namespace
