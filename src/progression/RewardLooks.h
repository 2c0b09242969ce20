#pragma once

#include <string>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Marvane {
class LocalizationManager;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
}

// How the reward screens show a kart, a rarity and a count: the looks every reward screen shares.
namespace Marvane::Progression {

// The kart card settings' colour of a kart rarity; white when they have none for it.
Engine::Color RarityColor(Enumerators::KartRarity rarity);
// Common, Rare and Epic skins take the kart rarities' colours of those names; Default is white.
Engine::Color RarityColor(Enumerators::KartSkinRarity rarity);
// The translation of "shop_parts_rarity_" followed by the rarity's name in lower case.
std::string RarityText(const LocalizationManager* localization, Enumerators::KartRarity rarity);
std::string RarityText(const LocalizationManager* localization, Enumerators::KartSkinRarity rarity);
// The kart's picture: its first skin's. None, with an error logged, for a kart without skins.
Engine::UI::SpriteRef KartPicture(const StaticDatas::Karts::KartStaticData& kart);
// The shop's parts picture of a rarity; none while the shop settings hold none.
Engine::UI::SpriteRef ShopPartsPicture(Enumerators::KartRarity rarity);
// The translation of `key`; "Unknown" without a localisation service.
std::string Translate(const LocalizationManager* localization, const std::string& key);
// The whole number at the start of `text` ("12" of "12/20"); 0 when it starts with none.
int ParseCount(const std::string& text);

}  // namespace Marvane::Progression
