/*
 * Resolves catalogue item ids to kart, skin and suit records by comparing them with the enum names
 * of the records' ids. The kart lookup tries the whole id first and only then splits it into a
 * kart name and a skin number. The bundle lookup reuses the single-id suit lookup for each bundled
 * id until one matches.
 */
#include "backend/CatalogItemContentExtractor.h"

#include "app/extensions/StringExtensions.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"

namespace Marvane {

namespace {

const ::Model::StaticDatas::StaticData& DataOr(const ::Model::StaticDatas::StaticData* data) {
    return data != nullptr ? *data : *::Model::StaticDatas::StaticDataLoader::Current();
}

const StaticDatas::Karts::KartStaticData* KartNamed(const ::Model::StaticDatas::StaticData& data,
                                                    std::string_view name) {
    for (const auto& kart : data.KartsData().KartsCollection()) {
        if (Enumerators::EnumName(kart.id) == name) return &kart;
    }
    return nullptr;
}

}  // namespace

const StaticDatas::Karts::KartStaticData* CatalogItemContentExtractor::CheckIfKart(
    const std::string& itemId, const StaticDatas::Karts::KartSkinStaticData*& skin,
    const ::Model::StaticDatas::StaticData* data) {
    // Cleared before any return, so a caller reusing the variable never sees the skin of an
    // earlier lookup.
    skin = nullptr;
    const auto& staticData = DataOr(data);
    if (const auto* whole = KartNamed(staticData, itemId)) return whole;

    std::size_t separator = itemId.find('_');
    // Exactly one underscore is accepted: "A_B_Skin1" has two and gives none, even if a kart is
    // named "A_B".
    if (separator == std::string::npos || itemId.find('_', separator + 1) != std::string::npos) return nullptr;
    std::string second = itemId.substr(separator + 1);
    // The word may stand anywhere in the second part, so "2Skin" passes here and leads to the
    // number 2 just as "Skin2" does.
    std::size_t skinWord = second.find("Skin");
    if (skinWord == std::string::npos) return nullptr;

    const auto* kart = KartNamed(staticData, std::string_view(itemId).substr(0, separator));
    if (kart == nullptr) return nullptr;
    std::string number;
    // Drops each "Skin" and keeps the other characters: for "Skin12" the first step skips four
    // characters, the next two append '1' and '2', and number ends as "12".
    for (std::size_t at = 0; at < second.size();) {
        if (second.compare(at, 4, "Skin") == 0) {
            at += 4;
        } else {
            number += second[at++];
        }
    }
    int skinId = 0;
    if (!Extensions::StringExtensions::TryParseInt(number, skinId)) return kart;
    // Skins are identified by their id, not by their place in the list.
    skin = kart->FindSkin(skinId);
    return kart;
}

const StaticDatas::Drivers::DriverSuitStaticData* CatalogItemContentExtractor::CheckIfDriverSuit(
    const std::string& itemId, const ::Model::StaticDatas::StaticData* data) {
    for (const auto& suit : DataOr(data).DriverData().suits) {
        if (Enumerators::EnumName(suit.suit) == itemId) return &suit;
    }
    return nullptr;
}

const StaticDatas::Drivers::DriverSuitStaticData* CatalogItemContentExtractor::CheckIfDriverSuit(
    const GameBackend::CatalogItem& item, const ::Model::StaticDatas::StaticData* data) {
    // The item's own id is not looked at, so a suit item that is not a bundle gives none here,
    // even when its id names a suit.
    if (!item.Bundle || !item.Bundle->BundledItems) return nullptr;
    for (const auto& id : *item.Bundle->BundledItems) {
        if (const auto* suit = CheckIfDriverSuit(id, data)) return suit;
    }
    return nullptr;
}

}  // namespace Marvane
