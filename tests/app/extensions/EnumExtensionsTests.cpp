/*
 * Checks that a combined enum value is split into the declared values whose bits it contains. Two
 * small enums with their own name tables cover overlapping flags and negative values, and a shared
 * enum checks the same call on a real table.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "app/extensions/EnumExtensions.h"

using Extensions::EnumExtensions;

namespace EnumExtensionsTest {

// Solid is 5, the bits of Ground and Walls together, so it is a declared value that overlaps
// others.
enum class Layers : unsigned { None = 0, Ground = 1, Karts = 2, Walls = 4, Solid = 5, Sky = 8 };
inline constexpr Marvane::Enumerators::EnumEntry<Layers> LayersNames[] = {
    {Layers::None, "None"}, {Layers::Ground, "Ground"}, {Layers::Karts, "Karts"},
    {Layers::Walls, "Walls"}, {Layers::Solid, "Solid"}, {Layers::Sky, "Sky"},
};
// The unnamed parameter only selects the overload by enum type; its value is not used.
constexpr std::span<const Marvane::Enumerators::EnumEntry<Layers>> EnumTable(Layers) { return LayersNames; }

// Declared out of value order, with a negative value that orders last by unsigned magnitude.
enum class Signed : int { All = -1, B = 2, A = 1, Zero = 0 };
inline constexpr Marvane::Enumerators::EnumEntry<Signed> SignedNames[] = {
    {Signed::All, "All"}, {Signed::B, "B"}, {Signed::A, "A"}, {Signed::Zero, "Zero"},
};
constexpr std::span<const Marvane::Enumerators::EnumEntry<Signed>> EnumTable(Signed) { return SignedNames; }

}  // namespace EnumExtensionsTest

using EnumExtensionsTest::Layers;
using EnumExtensionsTest::Signed;

TEST(EnumExtensions, GetFlagsListsContainedValuesInValueOrder) {
    // 5 is 1 + 4, so Ground, Walls and Solid fit, while Karts (2) and Sky (8) do not. None is
    // listed too, because zero has no bit that could be missing.
    EXPECT_EQ(EnumExtensions::GetFlags(static_cast<Layers>(5)),
              (std::vector<Layers>{Layers::None, Layers::Ground, Layers::Walls, Layers::Solid}));
    EXPECT_EQ(EnumExtensions::GetFlags(Layers::None), (std::vector<Layers>{Layers::None}));
    // 16 shares no bit with a declared value, so only None is left.
    EXPECT_EQ(EnumExtensions::GetFlags(static_cast<Layers>(16)), (std::vector<Layers>{Layers::None}));
    // -1 has all bits set and so contains each declared value.
    EXPECT_EQ(EnumExtensions::GetFlags(Signed::All),
              (std::vector<Signed>{Signed::Zero, Signed::A, Signed::B, Signed::All}));
    EXPECT_EQ(EnumExtensions::GetFlags(Signed::B), (std::vector<Signed>{Signed::Zero, Signed::B}));
}

TEST(EnumExtensions, WorksForTheSharedEnumerations) {
    using Marvane::Enumerators::DriverSuit;
    EXPECT_EQ(EnumExtensions::GetFlags(DriverSuit::PredatorSkin),
              (std::vector<DriverSuit>{DriverSuit::Suit1, DriverSuit::Suit2, DriverSuit::Suit3, DriverSuit::PredatorSkin}));
}
