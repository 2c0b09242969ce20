#pragma once

#include <string>

namespace I18n {

// Which decimal mark a number is written with: the current language's own, or the point,
// whatever the language.
enum class NumberCulture { CurrentLanguage, Invariant };

// Writes `value` into the "{0:F<n>}" (n decimals; F alone is two) or "{0:0.0}" (as many decimals
// as zeros after the point) placeholder of `format`, keeping the text around it; halves round
// away from zero. A format without such a placeholder is returned as it is.
std::string FormatNumber(const std::string& format, double value, NumberCulture culture = NumberCulture::CurrentLanguage);

// The decimal mark of a language: a comma for the game's continental languages, else a point.
char DecimalSeparator(const std::string& language);

}  // namespace I18n
