#pragma once

#include <cstddef>

namespace Marvane {

// Byte caps of the game's texts: names and ids, and the JSON or list payloads.
inline constexpr std::size_t ShortTextMaxBytes = 64;
inline constexpr std::size_t PayloadTextMaxBytes = 4096;

}  // namespace Marvane
