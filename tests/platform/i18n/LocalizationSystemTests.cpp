/*
 * Drives the static localization state with a small in-memory table and checks lookup, English
 * fallback, the remembered language and the component that writes translations into a text. The
 * fixture parses the table and registers it between two resets, so every test starts from the same
 * three terms. Malformed tables go to separate sources that are never registered. The last test
 * drops the small table and loads the default source in its place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/i18n/LanguageSource.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace I18n;

namespace {

class Localization : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The state is static and outlives the fixture object, so it is cleared after the base
        // set-up here and before the base tear-down below.
        LocalizationSystem::ResetForTests();
        auto source = std::make_shared<LanguageSource>();
        // A failed parse leaves SetUp at the assertion, which prints this text, so a broken table
        // is not registered.
        std::string error;
        ASSERT_TRUE(source->LoadJson(R"({"Languages": ["English", "French"],
            "Terms": {"greeting": {"English": "Hello", "French": "Bonjour"},
                      "only_english": {"English": "Only", "French": ""},
                      "blank": {"English": ""}}})",
                                     error))
            << error;
        LocalizationSystem::AddSource(source);
    }
    void TearDown() override {
        LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(Localization, TranslatesWithEnglishFallback) {
    // Nothing has chosen a language yet, so this pins the default.
    EXPECT_EQ(LocalizationSystem::CurrentLanguage(), "English");
    EXPECT_EQ(LocalizationSystem::GetTranslation("greeting"), "Hello");
    LocalizationSystem::SetCurrentLanguage("French");
    EXPECT_EQ(LocalizationSystem::GetTranslation("greeting"), "Bonjour");
    // The French text of this term is empty, and an empty text counts as missing, so the English
    // one is given. A term blank in English, an unknown term and an empty term name all end in an
    // empty string, so a caller cannot tell them apart by the result.
    EXPECT_EQ(LocalizationSystem::GetTranslation("only_english"), "Only");
    EXPECT_EQ(LocalizationSystem::GetTranslation("blank"), "");
    EXPECT_EQ(LocalizationSystem::GetTranslation("missing"), "");
    EXPECT_EQ(LocalizationSystem::GetTranslation(""), "");
    LocalizationSystem::SetCurrentLanguage("German");  // not in the table: English throughout
    EXPECT_EQ(LocalizationSystem::GetTranslation("greeting"), "Hello");
}

TEST_F(Localization, RemembersTheLanguage) {
    LocalizationSystem::SetCurrentLanguage("French");
    // The choice must still stand once the preferences have been reloaded.
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(LocalizationSystem::CurrentLanguage(), "French");
}

TEST_F(Localization, MalformedTablesAreRefused) {
    // In order: no text, a root that is not an object, languages that are not a list, no terms at
    // all, a term that is not an object, and a translation that is a number.
    const char* bad[] = {"", "[]", R"({"Languages": "English", "Terms": {}})", R"({"Languages": ["English"]})",
                         R"({"Languages": ["English"], "Terms": {"a": "text"}})",
                         R"({"Languages": ["English"], "Terms": {"a": {"English": 5}}})"};
    for (const char* text : bad) {
        LanguageSource source;
        std::string error;
        EXPECT_FALSE(source.LoadJson(text, error)) << text;
        EXPECT_FALSE(error.empty());
        // The last two tables fail only inside a term, so a count of zero shows that a refused
        // load leaves nothing half read.
        EXPECT_EQ(source.TermCount(), 0u);
    }
}

TEST_F(Localization, TranslatorFollowsTheLanguageUntilSwitchedOff) {
    auto* go = Engine::GameObject::Create("Label", nullptr, true);
    auto* text = go->AddComponent<Engine::UI::Text>();
    auto* translator = go->AddComponent<Localize>();
    // The text changes within this call; no frame has to run first.
    translator->SetTerm("greeting");
    EXPECT_EQ(text->text, "Hello");
    int raised = 0;
    // Subscribed after the term is set, so the single event counted below belongs to the switch to
    // French.
    LocalizationSystem::OnLocalizeEvent().Subscribe([&] { ++raised; });
    LocalizationSystem::SetCurrentLanguage("French");
    EXPECT_EQ(text->text, "Bonjour");
    EXPECT_EQ(raised, 1);
    translator->SetEnabled(false);
    // A translator that still listened would overwrite this with "Hello" at the next language
    // change.
    text->text = "Custom";
    LocalizationSystem::SetCurrentLanguage("English");
    EXPECT_EQ(text->text, "Custom");
    // The term changes while the component is off, so switching it on is the moment at which an
    // empty translation could wipe the text.
    translator->SetTerm("missing");
    translator->SetEnabled(true);
    EXPECT_EQ(text->text, "Custom");  // nothing to show: the text stays
}

TEST_F(Localization, GameTableHasTheFiveLanguagesAndEnglishEverywhere) {
    // Without this reset the fixture's table would still be registered, and front() could return
    // it in place of the game's.
    LocalizationSystem::ResetForTests();
    ASSERT_TRUE(LocalizationSystem::LoadDefaultSource());
    const auto& source = *LocalizationSystem::Sources().front();
    EXPECT_EQ(source.Languages(), (std::vector<std::string>{"English", "French", "German", "Italian", "Spanish"}));
    EXPECT_GT(source.TermCount(), 150u);
    for (const char* key : {"info_popup_session_lost", "gameplay_ui_destroyed_vehicle", "tips_text_loading",
                            "settings_controls_on", "settings_controls_off", "shop_name_battle_pass"})
        EXPECT_FALSE(source.Get(key, "English").empty()) << key;
}

}  // namespace
