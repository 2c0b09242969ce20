#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/LocalizationManager.h"

namespace MarvaneTest {

// The text the game's table gives `key`, for a test to compare a shown text with. A key without a
// text fails the test here: the service's answer would then be "Unknown", which the screen shows
// too, and the comparison alone would pass.
template <typename Key>
std::string KnownText(const Marvane::LocalizationManager& localization, const Key& key) {
    std::string text = localization.GetTranslation(key);
    EXPECT_NE(text, Marvane::LocalizationManager::DEFAULT_STRING) << "no text for a shown key";
    EXPECT_FALSE(text.empty()) << "an empty text for a shown key";
    return text;
}

// The same through a service that may be missing: a test of shown texts needs the game's table.
template <typename Key>
std::string KnownText(const Marvane::LocalizationManager* localization, const Key& key) {
    EXPECT_NE(localization, nullptr) << "no text table to show keys with";
    return localization != nullptr ? KnownText(*localization, key) : std::string();
}

}  // namespace MarvaneTest
