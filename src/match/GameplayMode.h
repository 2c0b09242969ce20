/*
 * Gives the match modes their text names; EnumTable picks this table by its argument's type alone,
 * so a new mode needs a row here to be found.
 */
#pragma once

#include <span>

#include "app/Enumerators.h"

namespace Marvane::Enumerators {

// The rules of the current match.
enum class GameplayMode : int { Classic = 0, Immortal = 1, Tutorial = 2 };
inline constexpr EnumEntry<GameplayMode> GameplayModeNames[] = {
    {GameplayMode::Classic, "Classic"},
    {GameplayMode::Immortal, "Immortal"},
    {GameplayMode::Tutorial, "Tutorial"},
};
constexpr std::span<const EnumEntry<GameplayMode>> EnumTable(GameplayMode) { return GameplayModeNames; }

}  // namespace Marvane::Enumerators
