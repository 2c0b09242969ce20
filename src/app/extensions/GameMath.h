#pragma once

#include <cstdint>

namespace Marvane {

class GameMath {
public:
    // XP earned for a match's score: 5 * round(score / 50 / 5), exact, halves to the even integer
    // (125 -> 0, 375 -> 10, 625 -> 10, -375 -> -10). Scores are whole victory points.
    static int XPFromTrophies(std::int64_t score);
    // The same for a decimal score written as scaledScore / 10^decimalPlaces (124.999 is
    // (124999, 3)); decimalPlaces in 0..15, otherwise std::out_of_range.
    static int XPFromTrophies(std::int64_t scaledScore, int decimalPlaces);
};

}  // namespace Marvane
