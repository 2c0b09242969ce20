/*
 * Turns a colour into a hex code one channel at a time: ToByte makes a byte of the float, and
 * ConvertToRGBString writes that byte as two digits.
 */
#include "app/extensions/ColorHexConverter.h"

namespace Marvane {

std::uint8_t ColorHexConverter::ToByte(float f) {
    if (!(f > 0.0f)) return 0;  // also NaN, whose conversion would be undefined
    return static_cast<std::uint8_t>(Engine::Mathf::Clamp01(f) * 255.0f);
}

std::string ColorHexConverter::ConvertToRGBString(Engine::Color color) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "#";
    for (float channel : {color.r, color.g, color.b}) {
        std::uint8_t byte = ToByte(channel);
        // High half first: 127 gives 127 >> 4 = 7 and 127 & 0xF = 15, so "7F".
        text += hex[byte >> 4];
        text += hex[byte & 0xF];
    }
    return text;
}

}  // namespace Marvane
