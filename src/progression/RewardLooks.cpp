/*
 * Turns rarities, karts and count texts into the colours, translations, sprites and numbers that
 * reward screens display. Colours come from the loaded static data and texts from the localisation
 * service passed in; when either is missing, a plain fallback is returned. The functions keep no
 * state, so they can be called in any order.
 */
#include "progression/RewardLooks.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/Enumerators.h"
#include "app/LocalizationManager.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Marvane::Progression {

namespace {
template <typename E>
std::string LowerName(E value) {
    std::string name(Enumerators::EnumName(value));
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values. "Common" becomes "common", which makes the key "shop_parts_rarity_common".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
}  // namespace

Engine::Color RarityColor(Enumerators::KartRarity rarity) {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data ? data->KartsData().KartCardSettings().GetRarityColor(rarity) : Engine::Color::White();
}

Engine::Color RarityColor(Enumerators::KartSkinRarity rarity) {
    using Enumerators::KartSkinRarity;
    switch (rarity) {
        case KartSkinRarity::Common: return RarityColor(Enumerators::KartRarity::Common);
        case KartSkinRarity::Rare: return RarityColor(Enumerators::KartRarity::Rare);
        case KartSkinRarity::Epic: return RarityColor(Enumerators::KartRarity::Epic);
        // Covers the skin rarities that have no kart rarity to borrow a colour from.
        default: return Engine::Color::White();
    }
}

std::string Translate(const LocalizationManager* localization, const std::string& key) {
    return localization ? localization->GetTranslation(key) : LocalizationManager::DEFAULT_STRING;
}

std::string RarityText(const LocalizationManager* localization, Enumerators::KartRarity rarity) {
    return Translate(localization, "shop_parts_rarity_" + LowerName(rarity));
}

std::string RarityText(const LocalizationManager* localization, Enumerators::KartSkinRarity rarity) {
    return Translate(localization, "shop_parts_rarity_" + LowerName(rarity));
}

Engine::UI::SpriteRef KartPicture(const StaticDatas::Karts::KartStaticData& kart) {
    // front() on an empty list is undefined, so this check must stay ahead of it.
    if (kart.skins.empty()) {
        Engine::Debug::LogError("The kart " + std::string(Enumerators::EnumName(kart.id)) + " has no skin to show");
        return nullptr;
    }
    return kart.skins.front().sprite;
}

Engine::UI::SpriteRef ShopPartsPicture(Enumerators::KartRarity) { return nullptr; }

int ParseCount(const std::string& text) {
    int value = 0;
    auto begin = text.data();
    while (begin != text.data() + text.size() && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    // std::from_chars skips no spaces, hence the loop above, and stops at the first character that
    // does not fit: " 12/20" gives 12. It leaves value untouched when there is no number or the
    // number overflows an int, so both cases return 0. A leading minus is accepted, a leading plus
    // is not.
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

}  // namespace Marvane::Progression
