/*
 * Checks the hex, UUID and raw-byte output of SecureRandom for shape, spread and behaviour when
 * the random source fails. Results come as optional text or a bool, so the ordinary tests unwrap
 * them and the last one expects them to be absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/RandomSourceFailure.h"
#include "platform/crypto/SecureRandom.h"

using Crypto::SecureRandom;

namespace {

// True for text without characters too, which the zero-byte case needs.
bool IsLowerHex(const std::string& text) { return text.find_first_not_of("0123456789abcdef") == std::string::npos; }

TEST(SecureRandom, HexTextHasTwoLowerCaseDigitsPerByteAndNeverRepeats) {
    for (std::size_t bytes : {0u, 1u, 8u, 16u, 32u, 1000u}) {
        const auto hex = SecureRandom::Hex(bytes);
        ASSERT_TRUE(hex.has_value()) << bytes;
        EXPECT_EQ(hex->size(), bytes * 2);
        EXPECT_TRUE(IsLowerHex(*hex)) << *hex;
    }
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(SecureRandom::Hex(16).value());
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(SecureRandom, UuidTextIsVersionFourWithTheStandardVariant) {
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = SecureRandom::UuidText().value();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[dash], '-') << id;
        std::string digits = id;
        std::erase(digits, '-');
        EXPECT_EQ(digits.size(), 32u);
        EXPECT_TRUE(IsLowerHex(digits)) << id;
        // Index 14 is the version digit; index 19 carries the variant bits 10xx, hence only 8, 9,
        // a or b. With 2000 draws, missing one of the four is practically impossible.
        EXPECT_EQ(id[14], '4') << id;
        variants.insert(id[19]);
        seen.insert(id);
    }
    EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(SecureRandom, FillCoversTheWholeBuffer) {
    // A part left untouched would show as a long run of zero bytes.
    std::vector<std::uint8_t> bytes(65536, 0);
    ASSERT_TRUE(SecureRandom::Fill(bytes));
    std::size_t longestZeroRun = 0, run = 0;
    for (std::uint8_t b : bytes) {
        run = b == 0 ? run + 1 : 0;
        longestZeroRun = std::max(longestZeroRun, run);
    }
    // Eight zero bytes in a row at a given place have a chance of 2^-64, so about 2^-48 over 65536
    // positions.
    EXPECT_LT(longestZeroRun, 8u);
}

TEST(SecureRandom, AFailingSourceGivesNothingRatherThanAGuess) {
    {
        // Fails the source until the end of this block; the closing check must therefore stay
        // outside it.
        MarvaneTest::RandomSourceFailure failing;
        std::uint8_t bytes[16] = {};
        EXPECT_FALSE(SecureRandom::Fill(bytes));
        EXPECT_FALSE(SecureRandom::Hex(16).has_value());
        EXPECT_FALSE(SecureRandom::UuidText().has_value());
    }
    EXPECT_TRUE(SecureRandom::UuidText().has_value()) << "the source works again once the failure ends";
}

}  // namespace
