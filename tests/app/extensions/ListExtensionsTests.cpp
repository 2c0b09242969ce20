/*
 * Checks the list helpers: a shuffle driven by the shared WzRandom generator, splitting into
 * chunks, and the emptiness test. The shuffle tests look at the resulting order and also at the
 * next draw afterwards, because later users of the generator depend on how many draws were
 * consumed. They seed WzRandom first and use a separate Generator with the same seed as the
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/WzRandom.h"
#include "app/extensions/ListExtensions.h"

using Extensions::ListExtensions;
using Tools::WzRandom;

namespace {

// The draw that follows after seeding with `seed` and skipping `skipped` draws.
int DrawAfter(int seed, int skipped, int bound) {
    WzRandom::Generator generator(seed);
    // The skipped draws use a bound of 1000 whatever bounds the shuffle used, so the helper relies
    // on each draw advancing the generator equally.
    for (int i = 0; i < skipped; ++i) generator.Next(1000);
    return generator.Next(bound);
}

}  // namespace

TEST(ListExtensions, ShuffleOfZeroOrOneItemDrawsNothing) {
    for (std::size_t size : {0u, 1u}) {
        WzRandom::SetSeed(31);
        std::vector<int> list(size, 7);
        // Comparing addresses shows that the list is handed back by reference and not as a copy.
        EXPECT_EQ(&ListExtensions::Shuffle(list), &list);
        EXPECT_EQ(list, std::vector<int>(size, 7));
        // Had the shuffle drawn anything, this would be a later value of the sequence and not the
        // first.
        EXPECT_EQ(WzRandom::Next(1000), DrawAfter(31, 0, 1000)) << size << " items";
    }
}

// The swap order is part of the agreement between peers, so it is checked draw by draw.
TEST(ListExtensions, ShuffleSwapsFromTheEndWithTheSharedGenerator) {
    std::vector<std::string> list{"a", "b", "c", "d", "e", "f"};
    std::vector<std::string> expected = list;
    WzRandom::Generator oracle(2024);
    // For six items the bounds are 6, 5, 4, 3 and 2. The index is drawn before n is lowered, so k
    // may equal the last open slot and leave that item in place.
    for (int n = static_cast<int>(expected.size()); n > 1;) {
        int k = oracle.Next(n);
        --n;
        std::swap(expected[k], expected[n]);
    }

    WzRandom::SetSeed(2024);
    ListExtensions::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(WzRandom::Next(1000), DrawAfter(2024, 5, 1000)) << "n - 1 draws for n items";

    std::vector<std::string> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(ListExtensions, SameSeedShufflesAlike) {
    std::vector<int> first(20), second(20);
    for (int i = 0; i < 20; ++i) first[i] = second[i] = i;
    // Seeds of opposite sign are expected to give the same sequence.
    WzRandom::SetSeed(-99);
    ListExtensions::Shuffle(first);
    WzRandom::SetSeed(99);
    ListExtensions::Shuffle(second);
    EXPECT_EQ(first, second);
}

TEST(ListExtensions, ChunkBy) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
    // Seven items in chunks of 3 give sizes 3, 3 and 1: the last chunk stays short and is neither
    // padded nor dropped.
    EXPECT_EQ(ListExtensions::ChunkBy(list, 3), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    EXPECT_EQ(ListExtensions::ChunkBy(list, 7), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(ListExtensions::ChunkBy(list, 10), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(ListExtensions::ChunkBy(list, 1).size(), 7u);
    EXPECT_TRUE(ListExtensions::ChunkBy(std::vector<int>{}, 2).empty());
    EXPECT_THROW(ListExtensions::ChunkBy(list, 0), std::invalid_argument);
    EXPECT_THROW(ListExtensions::ChunkBy(list, -2), std::invalid_argument);
}

TEST(ListExtensions, IsNullOrEmpty) {
    const std::vector<int> empty, full{1};
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(none));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(empty));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(&full));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(full));
}
