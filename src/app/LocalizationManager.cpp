/*
 * Keeps the current language in step with the localisation package and turns keys, shop
 * categories, powerups and kill events into display text. The constructor fills three lookup
 * tables, which the typed GetTranslation overloads read before handing the found key to the string
 * overload. Init must run first so that the stored language matches the package's.
 */
#include "app/LocalizationManager.h"

#include "platform/i18n/LocalizationSystem.h"

namespace Marvane {

using Enumerators::ShopCategory;

// Init compares these names with the package's language and SetLanguage passes them to it, so a
// changed spelling breaks both directions.
const char* LanguageName(Language language) {
    switch (language) {
        case Language::English: return "English";
        case Language::French: return "French";
        case Language::German: return "German";
        case Language::Italian: return "Italian";
        case Language::Spanish: return "Spanish";
    }
    // Reached only by a value cast from outside the enum.
    return "English";
}

LocalizationManager::LocalizationManager() {
    // The keys do not always follow the enumerator: DailyDeals uses the daily_rewards key and
    // LootBox the special one, so they cannot be built from the value name.
    _shopCategoriesLocales = {
        {ShopCategory::Keys, "shop_name_of_item_group_keys"},
        {ShopCategory::Coins, "shop_name_of_item_group_coins"},
        {ShopCategory::KartParts, ""},
        {ShopCategory::BattlePass, "shop_name_battle_pass"},
        {ShopCategory::DailyDeals, "shop_name_of_item_group_daily_rewards"},
        {ShopCategory::LootBox, "shop_name_of_item_group_special"},
    };
    _powerupLocales = {
        {PowerupType::SodaLauncher, "gameplay_weapons_name_soda_launcher"},
        {PowerupType::PizzaShield, "gameplay_weapons_name_pizza_shield"},
        {PowerupType::RollerGrillArtillery, "gameplay_weapons_name_roller_grill_artillery"},
        {PowerupType::DonutMinesDispenser, "gameplay_weapons_name_donut_mine"},
        {PowerupType::IceCannon, "gameplay_weapons_name_ice_cannon"},
        {PowerupType::MachineGum, "gameplay_weapons_name_machine_gum"},
        {PowerupType::PopcornShotgun, "gameplay_weapons_name_popcorn_shotgun"},
        {PowerupType::Nitro, "gameplay_boosters_name_nitro"},
        {PowerupType::RepairKit, "gameplay_boosters_name_repair_kit"},
        {PowerupType::Invincibility, "gameplay_boosters_name_invulnerability"},
        {PowerupType::MonsterWheels, "gameplay_boosters_name_monster_wheels"},
        {PowerupType::Bloodlust, "gameplay_boosters_name_bloodlust"},
    };
    _killEventLocales = {
        {KillEventTypeId::Kill, "gameplay_trophy_gain_has_slain"},
        {KillEventTypeId::RamKill, "gameplay_trophy_gain_rams"},
        {KillEventTypeId::FirstBlood, "gameplay_trophy_gain_first_blood"},
        {KillEventTypeId::DoubleKill, "gameplay_trophy_gain_double_kill"},
        {KillEventTypeId::KillingSpree, "gameplay_trophy_gain_killing_spree"},
        {KillEventTypeId::HeadHunting, "gameplay_trophy_gain_headhunting"},
        {KillEventTypeId::Shutdown, "gameplay_trophy_gain_shutdown"},
        {KillEventTypeId::LastVictim, "gameplay_ui_last_victim"},
    };
}

void LocalizationManager::Init() {
    const std::string current = I18n::LocalizationSystem::CurrentLanguage();
    for (Language l : {Language::English, Language::French, Language::German, Language::Italian, Language::Spanish})
        if (current == LanguageName(l)) {
            // The package already uses this language, so only the field is set and LanguageChanged
            // is not raised.
            _currentLanguage = l;
            return;
        }
    // The force is needed because _currentLanguage starts as English: without it SetLanguage would
    // return early and leave the package on its unsupported language.
    SetLanguage(Language::English, true);
}

void LocalizationManager::SetLanguage(Language language, bool force) {
    if (!force && language == _currentLanguage) return;
    _currentLanguage = language;
    // The package switches before the event, so a listener that calls GetTranslation from its
    // handler asks in the new language.
    I18n::LocalizationSystem::SetCurrentLanguage(LanguageName(language));
    LanguageChanged.Raise();
}

std::string LocalizationManager::GetTranslation(const std::string& key) const {
    std::string text = I18n::LocalizationSystem::GetTranslation(key, true, true, false);
    return text.empty() ? DEFAULT_STRING : text;
}

std::string LocalizationManager::GetTranslation(ShopCategory category) const {
    // find leaves the table untouched, and a category without an entry gives DEFAULT_STRING
    // without asking the package.
    auto it = _shopCategoriesLocales.find(category);
    return it == _shopCategoriesLocales.end() ? DEFAULT_STRING : GetTranslation(it->second);
}

std::string LocalizationManager::GetTranslation(PowerupType type) const {
    auto it = _powerupLocales.find(type);
    return it == _powerupLocales.end() ? DEFAULT_STRING : GetTranslation(it->second);
}

std::string LocalizationManager::GetTranslation(KillEventTypeId type) const {
    auto it = _killEventLocales.find(type);
    return it == _killEventLocales.end() ? DEFAULT_STRING : GetTranslation(it->second);
}

}  // namespace Marvane
