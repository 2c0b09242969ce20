/*
 * Multiplies and rounds toward negative infinity, so a product of -1.5 gives -2.
 */
#include "app/extensions/FloatExtensions.h"

#include <cmath>

namespace Extensions {

int FloatExtensions::GetFloored(float value, float baseValue) {
    return static_cast<int>(std::floor(value * baseValue));
}

}  // namespace Extensions
