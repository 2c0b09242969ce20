/*
 * Splices a number into a format text: the first "{0:" placeholder is located, its spec read as a
 * count of decimals, and the rounded digits put between the text on either side. The number is
 * first printed with a point, which is swapped for the language's mark last. A format that can't
 * be used comes back unchanged, so a caller gets no separate sign of failure.
 */
#include "platform/i18n/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/i18n/LocalizationSystem.h"

namespace I18n {

namespace {

// Decimals a placeholder's spec asks for; -1 when it is no number format.
int DecimalsOf(const std::string& spec) {
    if (spec.empty()) return -1;
    if (spec[0] == 'F' || spec[0] == 'f') {
        if (spec.size() == 1) return 2;
        for (std::size_t i = 1; i < spec.size(); ++i)
            if (spec[i] < '0' || spec[i] > '9') return -1;
        // The digits after the letter are the count, so "F1" gives 1.
        return std::atoi(spec.c_str() + 1);
    }
    std::size_t point = spec.find('.');
    std::string whole = spec.substr(0, point);
    // The whole part decides only whether the spec is valid: "0.00" and "#.00" both give 2, while
    // "0." fails on its empty fraction.
    if (whole.empty() || whole.find_first_not_of("0#") != std::string::npos) return -1;
    if (point == std::string::npos) return 0;
    std::string fraction = spec.substr(point + 1);
    if (fraction.empty() || fraction.find_first_not_of('0') != std::string::npos) return -1;
    return static_cast<int>(fraction.size());
}

}  // namespace

char DecimalSeparator(const std::string& language) {
    return language == "French" || language == "German" || language == "Italian" || language == "Spanish" ? ','
                                                                                                             : '.';
}

std::string FormatNumber(const std::string& format, double value, NumberCulture culture) {
    std::size_t open = format.find("{0:");
    std::size_t close = open == std::string::npos ? std::string::npos : format.find('}', open);
    if (close == std::string::npos) return format;
    int decimals = DecimalsOf(format.substr(open + 3, close - open - 3));
    if (decimals < 0 || decimals > 15) return format;
    double scale = std::pow(10.0, decimals);
    // Rounding here rather than in snprintf moves exact halves away from zero: 0.125 at two
    // decimals becomes 12.5, then 13, then 0.13.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string number = buffer;
    if (culture == NumberCulture::CurrentLanguage) {
        char mark = DecimalSeparator(LocalizationSystem::CurrentLanguage());
        if (std::size_t at = number.find('.'); at != std::string::npos) number[at] = mark;
    }
    return format.substr(0, open) + number + format.substr(close + 1);
}

}  // namespace I18n
