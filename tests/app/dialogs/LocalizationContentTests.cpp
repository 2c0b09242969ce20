/*
 * Checks the default localization table against the content and code that use it. The Add
 * functions gather keys into one KeyList from static data, enum names, catalogue and store files,
 * map markers and string literals in the sources. The first test loads the table, runs them in
 * turn and looks up an English text for each gathered key. The second walks the table itself and
 * rejects terms whose text is missing or a mere placeholder. Both read files from disk, so their
 * result changes with the content and not only with the code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "match/ObjectiveZone.h"
#include "platform/i18n/LanguageSource.h"
#include "platform/i18n/LocalizationSystem.h"

namespace fs = std::filesystem;
using namespace Marvane::Enumerators;

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// A file that cannot be opened gives an empty string, not an error. Callers that parse with
// exceptions off then see a discarded document.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every key the game asks the table for, each with where it was found, so a failure names both.
class KeyList {
public:
    void Add(const std::string& key, const std::string& from) {
        // Empty keys are dropped, and emplace keeps the first entry for a repeated key. A failure
        // therefore names the first place that asked for it, which depends on the order of the Add
        // calls.
        if (!key.empty()) _keys.emplace(key, from);
    }
    const std::map<std::string, std::string>& Keys() const { return _keys; }

private:
    std::map<std::string, std::string> _keys;
};

void AddStaticData(KeyList& keys) {
    Model::StaticDatas::StaticData data;
    std::string error;
    // A fatal assertion leaves only this function, which must return void for it to compile. The
    // calling test is marked as failed but goes on with the other sources.
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                  data, error))
        << error;
    for (const auto& kart : data.KartsData().KartsCollection()) {
        keys.Add(kart.localizationKey, "karts.json " + kart.name);
        // The kart's name is looked up as a key too, so it needs a term of its own besides
        // localizationKey.
        keys.Add(kart.name, "karts.json name");
        for (const auto& skin : kart.skins) keys.Add(skin.localizationKey, "karts.json skin of " + kart.name);
    }
    for (const auto& suit : data.DriverData().suits) keys.Add(suit.name, "drivers.json suit");
    for (const auto& move : data.DriverData().moves) keys.Add(move.name, "drivers.json move");
    for (const auto& achievement : data.AchievementsDescriptions().achievements) {
        keys.Add(achievement.title, "achievements.json title");
        keys.Add(achievement.description, "achievements.json description");
    }
}

// The keys the code builds from a prefix and a value name.
void AddBuiltKeys(KeyList& keys) {
    // Adding a perk to the enum means adding two terms, a label and a popup description. None is
    // the only value left out.
    for (const auto& perk : EnumValues<Perk>()) {
        if (perk.value == Perk::None) continue;
        keys.Add("perk_label_" + Lower(perk.name), "perk label");
        keys.Add("perk_popup_description_" + Lower(perk.name), "perk description");
    }
    for (const auto& type : EnumValues<StoreItemContentType>())
        keys.Add("match_rewards_item_" + Lower(type.name), "loot-box cell title");
    // Both rarity enums share one prefix, so a value name found in both leads to the same key. It
    // is kept once and reported as "kart rarity".
    for (const auto& rarity : EnumValues<KartRarity>()) keys.Add("shop_parts_rarity_" + Lower(rarity.name), "kart rarity");
    for (const auto& rarity : EnumValues<KartSkinRarity>())
        keys.Add("shop_parts_rarity_" + Lower(rarity.name), "skin rarity");
    // The season events whose match items raise a battle notification.
    for (CalendarEventType event : {CalendarEventType::Christmas, CalendarEventType::Easter})
        keys.Add("gameplay_" + Lower(EnumName(event)) + "_event_item_interaction", "event item toast");
}

void AddCatalogue(KeyList& keys) {
    for (const char* folder : {"catalogs", "stores"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(MARVANE_CONTENT_DIR) / "backend" / folder)) {
            // With exceptions off, a broken file comes back as a discarded document, and the
            // assertion can name it. Any file in these folders has to be valid JSON.
            nlohmann::json doc = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << entry.path();
            const std::string file = entry.path().filename().string();
            // A top-level DisplayName must be a string, as get throws for other types. Inside the
            // lists a name that is not a string, such as null, is passed over.
            if (doc.contains("DisplayName")) keys.Add(doc["DisplayName"].get<std::string>(), file);
            for (const char* list : {"Catalog", "Store"})
                if (doc.contains(list))
                    for (const auto& item : doc[list])
                        if (item.contains("DisplayName") && item["DisplayName"].is_string())
                            keys.Add(item["DisplayName"].get<std::string>(), file + " " + item.value("ItemId", ""));
        }
    }
}

void AddMapZones(KeyList& keys) {
    for (const auto& entry : fs::directory_iterator(fs::path(MARVANE_CONTENT_DIR) / "maps")) {
        nlohmann::json doc = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
        // Maps are treated more leniently than the catalogue: a file that does not parse or has no
        // markers is skipped without a failure.
        if (doc.is_discarded() || !doc.contains("markers")) continue;
        for (const auto& marker : doc["markers"])
            if (marker.value("kind", "") == "zone")
                keys.Add(Marvane::ObjectiveZone::KeyOf(marker.value("name", "")), entry.path().filename().string());
    }
}

// The code's literal terms: key-shaped literals handed to a translation, or starting with a word
// the table's terms start with. Picture names, and the few data names of that shape, are no terms.
void AddCodeLiterals(KeyList& keys, const I18n::LanguageSource& table, const std::set<std::string>& termWords) {
    static const std::set<std::string> notTerms = {
        "customization_settings", "leaderboard_data", "match_server", "pass_dot_current", "pass_dot_done",
        "pass_dot_undone", "perk_label", "settings_additional", "tutorial_perks",
    };
    // Matches whole literals of lower-case words joined by underscores, such as shop_button_buy. A
    // prefix like "perk_label_" ends in an underscore and does not match, which is why
    // AddBuiltKeys covers those keys.
    const std::regex literal(R"re("([a-z][a-z0-9]*(?:_[a-z0-9]+)+)")re");
    // Finds the first key-shaped literal inside a translation call, looking past one level of
    // nested parentheses but not past a semicolon. The second literal of a conditional argument is
    // left to the broader pass.
    const std::regex translated(
        R"re((?:GetTranslation|Translate|Translated)\s*\((?:[^;()]|\([^;()]*\))*?"([a-z][a-z0-9]*(?:_[a-z0-9]+)+)")re");
    const std::regex sprite(R"re(MakeSprite\(\s*"([^"]+)")re");
    const fs::path src = fs::path(MARVANE_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        // generic_string uses forward slashes on every platform, which the prefix tests on the
        // next line rely on.
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        if (!entry.is_regular_file() || rel.starts_with("platform/") || rel.starts_with("standin/")) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadText(entry.path());
        // Collected before the literal pass and for this file alone, so a picture name is exempt
        // only in a file that also makes the sprite.
        std::set<std::string> sprites;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sprite); it != std::sregex_iterator(); ++it)
            sprites.insert((*it)[1]);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), translated); it != std::sregex_iterator(); ++it)
            keys.Add((*it)[1], rel);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            const std::string word = (*it)[1].str().substr(0, (*it)[1].str().find('_'));
            // Terms already in the table are dropped, so this pass adds only likely misspellings.
            // If terms start with "shop", a literal shop_button_by is added and then fails for
            // lack of a text. Words that start no term are ignored as ordinary data.
            if (termWords.count(word) && !notTerms.count((*it)[1]) && !sprites.count((*it)[1]) && !table.HasTerm((*it)[1]))
                keys.Add((*it)[1], rel);
        }
    }
}

}  // namespace

TEST(LocalizationContent, EveryKeyTheGameAsksForHasAnEnglishText) {
    I18n::LanguageSource table;
    std::string error;
    ASSERT_TRUE(table.LoadFile(I18n::LocalizationSystem::DefaultSourcePath(), error)) << error;
    std::set<std::string> termWords;
    std::set<std::string> terms;
    {
        nlohmann::json doc = nlohmann::json::parse(ReadText(I18n::LocalizationSystem::DefaultSourcePath()));
        for (const auto& [term, texts] : doc["Terms"].items()) {
            // shop_button_buy gives "shop". A term without an underscore is inserted whole, since
            // find returns npos and substr then takes everything.
            termWords.insert(term.substr(0, term.find('_')));
            terms.insert(term);
        }
    }

    KeyList keys;
    AddStaticData(keys);
    AddBuiltKeys(keys);
    AddCatalogue(keys);
    AddMapZones(keys);
    AddCodeLiterals(keys, table, termWords);
    // Guards against an empty success: if a folder moved and the walks found little, the loop
    // below would pass with nothing to check.
    ASSERT_GT(keys.Keys().size(), 300u) << "the walk found the content";

    for (const auto& [key, from] : keys.Keys())
        EXPECT_FALSE(table.Get(key, "English").empty()) << "no English text for \"" << key << "\" (" << from << ")";
}

// A term can exist and still be useless, so its text must be neither empty nor the key itself.
// "Unknown" is rejected in any case because the localization manager returns that word for a
// missing text.
TEST(LocalizationContent, EveryTermIsAnEnglishTextOfItsOwn) {
    nlohmann::json doc = nlohmann::json::parse(ReadText(I18n::LocalizationSystem::DefaultSourcePath()));
    for (const auto& [term, texts] : doc["Terms"].items()) {
        ASSERT_TRUE(texts.contains("English")) << term;
        const std::string english = texts["English"].get<std::string>();
        EXPECT_FALSE(english.empty()) << term;
        EXPECT_NE(english, term) << "the text of " << term << " is its key";
        EXPECT_NE(Lower(english), "unknown") << term;
    }
}
