#pragma once

#include <cctype>
#include <string>

#include "app/LocalizationManager.h"

// The small text steps the garage's views repeat.
namespace Marvane::Garage {

// The translation of `key`; the key itself without a localisation service.
inline std::string Translate(const LocalizationManager* localization, const std::string& key) {
    return localization ? localization->GetTranslation(key) : key;
}

inline std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// `pattern` with its first "{0}" replaced by `value`.
inline std::string FormatFirst(std::string pattern, const std::string& value) {
    const auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

}  // namespace Marvane::Garage
