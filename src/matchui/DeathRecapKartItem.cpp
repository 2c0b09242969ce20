/*
 * Fills one kart card from the kart's static record. Init looks the record up first and writes
 * nothing when it is missing; after that the texts, rarity bar, skin picture and perk pictures are
 * each set only where the view has the element. The kart's name and rarity go through Translate,
 * while the player's name is shown as given.
 */
#include "matchui/DeathRecapKartItem.h"

#include <algorithm>
#include <cctype>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

std::string Translate(const std::string& key) {
    // Without the service the key itself becomes the text, so the label still shows something.
    auto* localization = OptionalService<LocalizationManager>();
    return localization != nullptr ? localization->GetTranslation(key) : key;
}

}  // namespace

void DeathRecapKartItem::Init(Enumerators::KartId kartId, int skinId, const std::string& playerName,
                              const std::vector<int>& perks) {
    ::Model::StaticDatas::StaticData* data = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* record = data != nullptr ? data->KartsData().Get(kartId) : nullptr;
    if (record == nullptr) {
        Engine::Debug::LogError("Death recap: no kart " + std::to_string(static_cast<int>(kartId)) + " in the game");
        return;
    }
    if (_kartName != nullptr) _kartName->SetText(Translate(record->localizationKey));
    if (_playerName != nullptr) _playerName->SetText(playerName);

    const auto& cards = data->KartsData().KartCardSettings();
    if (const auto* rarity = cards.GetRaritySettings(record->rarity); rarity != nullptr && _rarityBar != nullptr)
        _rarityBar->sprite = rarity->rarityBarSprite;
    std::string rarityName(Enumerators::EnumName(record->rarity));
    // The key's ending is the enum name in lower case: a rarity named Rare gives
    // shop_parts_rarity_rare. The unsigned char matters, since std::tolower is undefined for
    // negative char values.
    std::transform(rarityName.begin(), rarityName.end(), rarityName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (_rarityText != nullptr) {
        _rarityText->SetText(Translate("shop_parts_rarity_" + rarityName));
        const bool light = record->rarity == Enumerators::KartRarity::Rare || record->rarity == Enumerators::KartRarity::Epic;
        _rarityText->color = light ? Engine::Color::White() : Engine::Color::Black();
    }

    // A skin the record does not list (a token from another build, a retired skin) falls back to
    // the kart's first one rather than leaving the last card's picture.
    const auto skin = std::find_if(record->skins.begin(), record->skins.end(),
                                   [skinId](const auto& candidate) { return candidate.id == skinId; });
    // A kart with no skins keeps the picture it has, as front() on an empty list is undefined.
    if (_kartIcon != nullptr) {
        if (skin != record->skins.end())
            _kartIcon->sprite = skin->sprite;
        else if (!record->skins.empty())
            _kartIcon->sprite = record->skins.front().sprite;
    }

    // Runs to the shorter of the two lists: three slots and two perks write slots 0 and 1 and
    // leave slot 2 alone.
    for (std::size_t i = 0; i < _perks.size() && i < perks.size(); ++i) {
        const auto* perk = data->PerksData().GetPerkData(static_cast<Enumerators::Perk>(perks[i]));
        if (perk != nullptr && _perks[i] != nullptr) _perks[i]->sprite = perk->sprite;
    }
}

}  // namespace Marvane
