/*
 * Checks how a number is put into a format string with a "{0:...}" placeholder, and which decimal
 * mark it gets. The first test holds the culture invariant and varies the format and the value;
 * the second holds the value and switches the current language. The fixture resets the static
 * localization state around each test, since the chosen language would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/i18n/LanguageSource.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/i18n/NumberFormat.h"
#include "support/EngineFixture.h"

using namespace I18n;

namespace {

class NumberFormats : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LocalizationSystem::ResetForTests();
        auto source = std::make_shared<LanguageSource>();
        // Names without any terms are enough, because only the current language matters to the
        // formatting.
        for (const char* language : {"English", "French", "German", "Italian", "Spanish"}) source->AddLanguage(language);
        LocalizationSystem::AddSource(source);
    }
    void TearDown() override {
        LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(NumberFormats, PlaceholdersRoundAwayFromZeroAndKeepTheirText) {
    // F without a digit count gives two decimals, so 1.125 becomes 1.13, while a pattern gives as
    // many as it has zeros after the point. The values 0.25, 1.125 and 2.5 are exact in binary and
    // so are true halves. An unknown specifier or an unclosed brace leaves the text as written.
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"{0:F1}", 2.5, "2.5"},
        {"{0:F1}", 2.46, "2.5"},
        {"{0:F1}", 0.25, "0.3"},  // a half goes up, not to even
        {"{0:F1}", 0.0, "0.0"},
        {"{0:F1}", -0.01, "0.0"},  // no negative zero
        {"{0:F1}", 12.0, "12.0"},
        {"{0:F}", 1.125, "1.13"},
        {"{0:F0}", 2.5, "3"},
        {"{0:0.0}s", 4.0, "4.0s"},
        {"{0:0.0}s", 3.96, "4.0s"},
        {"{0:0.00}", 1.234, "1.23"},
        {"left {0:F1} right", 1.5, "left 1.5 right"},
        {"no placeholder", 1.5, "no placeholder"},
        {"{0:X4}", 1.5, "{0:X4}"},
        {"{0:F1", 1.5, "{0:F1"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.format, c.value, NumberCulture::Invariant), c.expected) << c.format << " " << c.value;
}

TEST_F(NumberFormats, TheCurrentLanguageChoosesTheMarkUnlessInvariant) {
    struct Case {
        const char* language;
        const char* current;
    } cases[] = {{"English", "2.5"}, {"French", "2,5"}, {"German", "2,5"}, {"Italian", "2,5"}, {"Spanish", "2,5"}};
    for (const Case& c : cases) {
        LocalizationSystem::SetCurrentLanguage(c.language);
        EXPECT_EQ(FormatNumber("{0:F1}", 2.5), c.current) << c.language;
        // Called while each language is current, so the point here shows that the invariant
        // culture overrides it.
        EXPECT_EQ(FormatNumber("{0:0.0}s", 2.5, NumberCulture::Invariant), "2.5s") << c.language;
    }
}

}  // namespace
