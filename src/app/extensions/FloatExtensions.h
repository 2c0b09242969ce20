#pragma once

namespace Extensions {

class FloatExtensions {
public:
    // floor(value * baseValue).
    static int GetFloored(float value, float baseValue);
};

}  // namespace Extensions
