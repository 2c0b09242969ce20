#include "app/extensions/GameMath.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Marvane {

int GameMath::XPFromTrophies(std::int64_t score) { return XPFromTrophies(score, 0); }

int GameMath::XPFromTrophies(std::int64_t scaledScore, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces > 15) {
        throw std::out_of_range("GameMath::XPFromTrophies: decimalPlaces must be in 0..15");
    }
    // score / 50 / 5 is exact in decimal arithmetic, so it equals scaledScore / (250 * 10^places);
    // integer division then rounds that quotient without any binary fraction in between.
    std::int64_t divisor = 250;
    for (int i = 0; i < decimalPlaces; ++i) divisor *= 10;

    std::int64_t quotient = scaledScore / divisor;
    std::int64_t remainder = scaledScore % divisor;
    if (remainder < 0) {  // floor division, so the remainder lies in [0, divisor)
        quotient -= 1;
        remainder += divisor;
    }
    std::int64_t twice = remainder * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += 1;

    std::int64_t xp = quotient * 5;
    return static_cast<int>(std::clamp<std::int64_t>(xp, INT_MIN, INT_MAX));
}

}  // namespace Marvane
