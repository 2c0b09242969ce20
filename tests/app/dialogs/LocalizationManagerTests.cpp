/*
 * Checks the localization manager on top of the shared I18n system: lookups by enum value and by
 * key, language switches, and the language picked up by Init. The fixture loads the default table
 * and adds a small source with an English and a French greeting. It subscribes to LanguageChanged
 * before a test calls Init, so changes also counts a switch made during Init. Tests about the
 * stored language write the preference first and call Init afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/LocalizationManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/i18n/LocalizationSystem.h"
#include "support/EngineFixture.h"

using Marvane::Language;
using Marvane::LocalizationManager;
using Marvane::Enumerators::ShopCategory;

namespace {

class LocalizationService : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The I18n system is static and outlives a test, so sources and language are reset both
        // here and in TearDown.
        I18n::LocalizationSystem::ResetForTests();
        auto source = std::make_shared<I18n::LanguageSource>();
        std::string error;
        ASSERT_TRUE(I18n::LocalizationSystem::LoadDefaultSource());
        source->Set("greeting", "English", "Hello");
        source->Set("greeting", "French", "Bonjour");
        I18n::LocalizationSystem::AddSource(source);
        manager.LanguageChanged.Subscribe([this] { ++changes; });
    }
    void TearDown() override {
        I18n::LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }
    LocalizationManager manager;
    int changes = 0;
};

TEST_F(LocalizationService, TablesGiveTheirKeysOrUnknown) {
    manager.Init();
    EXPECT_EQ(manager.GetTranslation(ShopCategory::Coins), "Coins");
    EXPECT_EQ(manager.GetTranslation(ShopCategory::KartParts), "Unknown");  // its key is empty
    EXPECT_EQ(manager.GetTranslation(ShopCategory::Kart), "Unknown");       // no entry
    EXPECT_EQ(manager.GetTranslation(ShopCategory::None), "Unknown");
    EXPECT_EQ(manager.GetTranslation(Marvane::PowerupType::MachineGum), "Machine Gum");
    // The text need not follow the enumerator's name: Invincibility is shown as "Invulnerability".
    EXPECT_EQ(manager.GetTranslation(Marvane::PowerupType::Invincibility), "Invulnerability");
    EXPECT_EQ(manager.GetTranslation(Marvane::PowerupType::StatModifier), "Unknown");
    EXPECT_EQ(manager.GetTranslation(Marvane::PowerupType::Random), "Unknown");
    EXPECT_EQ(manager.GetTranslation(Marvane::KillEventTypeId::LastVictim), "Last victim");
    EXPECT_EQ(manager.GetTranslation(Marvane::KillEventTypeId::Eliminated), "Unknown");
}

TEST_F(LocalizationService, MissingAndEmptyKeysGiveUnknownAndEnglishFillsGaps) {
    manager.Init();
    EXPECT_EQ(manager.GetTranslation(""), "Unknown");
    EXPECT_EQ(manager.GetTranslation("no_such_key"), "Unknown");
    // French has a greeting but no loading tip, so the first lookup gives the French text and the
    // second falls back to English instead of "Unknown".
    manager.SetLanguage(Language::French, false);
    EXPECT_EQ(manager.GetTranslation("greeting"), "Bonjour");
    EXPECT_EQ(manager.GetTranslation("tips_text_loading"), "Loading");  // English only so far
}

TEST_F(LocalizationService, LanguageChangesAreRaisedOnlyWhenAccepted) {
    manager.Init();
    EXPECT_EQ(changes, 0);
    manager.SetLanguage(Language::French, false);
    manager.SetLanguage(Language::French, false);
    EXPECT_EQ(changes, 1);
    // Passing true raises the event even though French is already set. The repeated call with
    // false above left the count at 1.
    manager.SetLanguage(Language::French, true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(manager.CurrentLanguage(), Language::French);
    EXPECT_EQ(I18n::LocalizationSystem::CurrentLanguage(), "French");
}

TEST_F(LocalizationService, InitTakesThePackagesLanguage) {
    Engine::PlayerPrefs::SetString("Localization.Language", "Italian");
    manager.Init();
    EXPECT_EQ(manager.CurrentLanguage(), Language::Italian);
    // The stored language is adopted as it is, so no change is raised.
    EXPECT_EQ(changes, 0);
}

// A stored language the manager does not support counts as a real switch: both the manager and the
// I18n system end on English, and the event is raised once.
TEST_F(LocalizationService, UnknownPackageLanguageSwitchesToEnglish) {
    Engine::PlayerPrefs::SetString("Localization.Language", "Klingon");
    manager.Init();
    EXPECT_EQ(manager.CurrentLanguage(), Language::English);
    EXPECT_EQ(I18n::LocalizationSystem::CurrentLanguage(), "English");
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationService, WithoutATableEverythingIsUnknown) {
    // Drops the sources that SetUp loaded, so even enum values with a valid key end in "Unknown".
    I18n::LocalizationSystem::ResetForTests();
    manager.Init();
    EXPECT_EQ(manager.GetTranslation("tips_text_loading"), "Unknown");
    EXPECT_EQ(manager.GetTranslation(ShopCategory::Coins), "Unknown");
}

}  // namespace
