#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Math.h"

namespace Marvane {

// Colours as rich-text hex codes.
class ColorHexConverter {
public:
    // f clamped to [0, 1], times 255, truncated (0.5 -> 127).
    static std::uint8_t ToByte(float f);
    // "#RRGGBB" in upper-case hex, alpha dropped: (1, 0.5, 0) -> "#FF7F00".
    static std::string ConvertToRGBString(Engine::Color color);
};

}  // namespace Marvane
