/*
 * Builds the popup's rows by matching the catalogue item's class to one of the row builders. The
 * builders draw on two sources: the item's bundle for amounts and contents, and the popup's state
 * or the static data for pictures and rarities. An empty result and an empty list differ: the
 * first means the class has no rows or a required bundle is missing, the second that the class is
 * known but there was nothing to show. Missing managers or data leave the affected fields at their
 * defaults.
 */
#include "menus/ViewDataCreator.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/extensions/KartIdExtensions.h"
#include "backend/ShopManager.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/Log.h"

namespace Marvane::Contexts {

using Enumerators::InfoPanelSpriteId;
using StaticDatas::Karts::KartSkinStaticData;
using StaticDatas::Karts::KartStaticData;

namespace {

// Distinct ids in the order each first occurs, with how often each occurs.
std::vector<std::pair<std::string, int>> CountDistinct(const std::vector<std::string>& ids) {
    // A vector with a linear search keeps the order of first occurrence, which a map would lose:
    // A, B, A gives (A, 2), (B, 1).
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& id : ids) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == id; });
        if (it == out.end())
            out.emplace_back(id, 1);
        else
            ++it->second;
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes both currency codes and bundled item ids, since LootboxRows looks up pictures for either.
// The match is exact, and other names give None.
InfoPanelSpriteId SpriteIdForName(const std::string& name) {
    if (name == "KartPartCommon") return InfoPanelSpriteId::CommonParts;
    if (name == "KartPartRare") return InfoPanelSpriteId::RareParts;
    if (name == "KartPartEpic") return InfoPanelSpriteId::EpicParts;
    if (name == "SC") return InfoPanelSpriteId::SoftBundle2;
    return InfoPanelSpriteId::None;
}

Enumerators::KartRarity RarityForName(const std::string& name) {
    if (name == "KartPartRare") return Enumerators::KartRarity::Rare;
    if (name == "KartPartEpic") return Enumerators::KartRarity::Epic;
    // Reached by "KartPartCommon" and by unknown ids alike, so an unknown id in a loot box is
    // labelled common.
    return Enumerators::KartRarity::Common;
}

std::shared_ptr<SimpleViewData> Simple() { return std::make_shared<SimpleViewData>(); }

}  // namespace

// The pointers are kept, not owned, so their objects must outlive this one. Null is accepted for
// each, as the methods check before use.
ViewDataCreator::ViewDataCreator(const Dialogs::InfoNotificationDialogState* state, DataManager* dataManager,
                                 LocalizationManager* localizationManager, Core::Managers::ShopManager* shopManager)
    : _state(state), _dataManager(dataManager), _localizationManager(localizationManager), _shopManager(shopManager) {}

std::string ViewDataCreator::Translate(const std::string& key) const {
    return _localizationManager ? _localizationManager->GetTranslation(key) : LocalizationManager::DEFAULT_STRING;
}

// Null when the data manager or its static data is missing, so callers test it before setting a
// sprite.
const ::Model::StaticDatas::InfoPanelContainer* ViewDataCreator::InfoPanel() const {
    ::Model::StaticDatas::StaticData* data = _dataManager ? _dataManager->StaticData() : nullptr;
    return data ? &data->InfoPanelData() : nullptr;
}

// The rarity colours belong to the kart-card asset of the garage; until it carries them the
// rows keep their white.
void ViewDataCreator::SetRarity(ViewDataBase& row, const std::string& rarityName) const {
    // The key is built from the enum's name in lower case: "Rare" asks for
    // "shop_parts_rarity_rare". A new rarity therefore needs a translation under its own name.
    row.rarityLableText = Translate("shop_parts_rarity_" + Lower(rarityName));
    row.isRarityImageNeeded = true;
}

void ViewDataCreator::SetCurrency(ViewDataBase& row, const std::string& code) const {
    const auto* panel = InfoPanel();
    // Codes other than "SC" are treated as keys. The title is set even without a panel; only the
    // icon then stays as it was.
    row.titleLabel = Translate(code == "SC" ? "shop_name_of_item_group_coins" : "shop_name_of_item_group_keys");
    if (panel) row.currencyIconSprite = code == "SC" ? panel->coinsCurrencySprite : panel->keysCurrencySprite;
}

std::optional<std::vector<ViewDataPtr>> ViewDataCreator::CreateData(const GameBackend::CatalogItem& item) const {
    const std::optional<InfoPanelCustomData> custom = StaticDatas::ReadCustomData<InfoPanelCustomData>(item.CustomData);
    const std::string& type = item.ItemClass;
    // For the Kart and KartSkin classes the picture and rarity come from the popup's state, not
    // from the item, so the state has to describe the same purchase.
    const KartStaticData* kart = _state ? _state->kartStaticData : nullptr;

    if (type == "CurrencyPack") return CurrencyRows(item, custom);
    if (type == "KartParts") return KartPartsRows(item);
    if (type == "Kart" || type == "KartSkin" || type == "DriverSuit") {
        ViewDataPtr row = type == "Kart"       ? KartRow(kart)
                          : type == "KartSkin" ? SkinRow(_state ? _state->kartSkinData : nullptr)
                                               : SuitRow(item);
        std::vector<ViewDataPtr> rows;
        // KartRow and SkinRow return null without a record. Dropping it here gives an empty list,
        // so the popup does not get a null row.
        if (row) rows.push_back(std::move(row));
        return rows;
    }
    if (type == "Lootbox") return LootboxRows(item);
    if (type == "FullKartBox" || type == "FullSkinBox" || type == "CharacterBox") return BoxRows(item);
    if (type == "SkinBox") {
        // The skin-box records (picture and rarity) come with the skin-box screens.
        auto row = Simple();
        row->titleLabel = Translate("purchase_item_type_skin");
        row->contentLabel = "1";
        if (const auto* panel = InfoPanel()) row->currencyIconSprite = panel->partsIconSprite;
        row->isRewardGroupNeeded = false;
        return std::vector<ViewDataPtr>{row};
    }
    // An item with an empty class ends here as well, since it matches none of the names above.
    return std::nullopt;
}

std::vector<ViewDataPtr> ViewDataCreator::CurrencyRows(const GameBackend::CatalogItem& item,
                                                       const std::optional<InfoPanelCustomData>& custom) const {
    // This row is returned in every case; without a bundled currency it has no amount, title or
    // currency icon from here.
    auto row = Simple();
    if (const auto* panel = InfoPanel(); panel && custom) row->mainSprite = panel->Get(custom->spriteId);
    const auto* first = item.Bundle && item.Bundle->BundledVirtualCurrencies ? item.Bundle->BundledVirtualCurrencies->First()
                                                                              : nullptr;
    if (first) {
        // A text given by the state wins over the amount: with 500 in the bundle, an empty
        // override shows "500" and an override of "x2" shows "x2".
        const std::string override = _state ? _state->ContentLabelOverride : std::string();
        row->contentLabel = !override.empty() ? override : std::to_string(first->second);
        SetCurrency(*row, first->first);
    }
    return {row};
}

std::optional<std::vector<ViewDataPtr>> ViewDataCreator::KartPartsRows(const GameBackend::CatalogItem& item) const {
    // The bundle is checked before the kart, so a missing bundle is logged and gives no result,
    // while a missing kart quietly gives an empty list.
    if (!item.Bundle || !item.Bundle->BundledItems) {
        Engine::Debug::LogError("CatalogItem bundle is null!!!");
        return std::nullopt;
    }
    const KartStaticData* kart = _state ? _state->kartStaticData : nullptr;
    if (!kart) return std::vector<ViewDataPtr>{};
    auto row = std::make_shared<KartPartsViewData>();
    const auto* panel = InfoPanel();
    for (const auto& [id, count] : CountDistinct(*item.Bundle->BundledItems)) {
        if (panel) row->mainSprite = panel->GetPartsContainerSprite(kart->rarity);
        row->contentLabel = std::to_string(count);
        // front() is undefined on an empty vector, hence the check. The first skin stands for the
        // kart, as in KartRow.
        row->kartSprite = kart->skins.empty() ? nullptr : kart->skins.front().sprite;
        row->titleLabel = Translate("shop_parts_text_parts");
        if (panel) row->currencyIconSprite = panel->partsIconSprite;
        SetRarity(*row, std::string(Enumerators::EnumName(kart->rarity)));
    }
    return std::vector<ViewDataPtr>{row};
}

// Shared by the single-kart item and the full kart box. A null kart gives a null row, which both
// callers drop.
ViewDataPtr ViewDataCreator::KartRow(const KartStaticData* kart) const {
    if (!kart) return nullptr;
    auto row = Simple();
    row->mainSprite = kart->skins.empty() ? nullptr : kart->skins.front().sprite;
    row->titleLabel = Translate("purchase_item_type_vehicle");
    SetRarity(*row, std::string(Enumerators::EnumName(kart->rarity)));
    return row;
}

// Uses the skin's own rarity, which can differ from that of its kart. Callers may pass a failed
// lookup straight in, as null gives a null row.
ViewDataPtr ViewDataCreator::SkinRow(const KartSkinStaticData* skin) const {
    if (!skin) return nullptr;
    auto row = Simple();
    row->mainSprite = skin->sprite;
    row->titleLabel = Translate("purchase_item_type_skin");
    SetRarity(*row, std::string(Enumerators::EnumName(skin->rarity)));
    return row;
}

ViewDataPtr ViewDataCreator::SuitRow(const GameBackend::CatalogItem& item) const {
    auto row = Simple();
    row->titleLabel = Translate("customization_button_customization_part_suit");
    row->isRewardGroupNeeded = false;
    ::Model::StaticDatas::StaticData* data = _dataManager ? _dataManager->StaticData() : nullptr;
    // The item id itself names the suit. If it does not parse, or there is no data or record for
    // it, the row keeps its default picture but is still returned, so callers need no null check.
    if (auto suit = Enumerators::ParseEnum<Enumerators::DriverSuit>(item.ItemId, true); suit && data)
        if (const auto* record = data->DriverData().Get(*suit)) row->mainSprite = record->icon;
    return row;
}

// The currency row comes first, then one row per distinct item. A bundle with 100 SC, two
// KartPartRare and one KartPartEpic gives three rows labelled "100", "2" and "1". Unlike BoxRows,
// a missing bundle is no error here and gives an empty list.
std::vector<ViewDataPtr> ViewDataCreator::LootboxRows(const GameBackend::CatalogItem& item) const {
    std::vector<ViewDataPtr> rows;
    const auto* panel = InfoPanel();
    const auto* first = item.Bundle && item.Bundle->BundledVirtualCurrencies ? item.Bundle->BundledVirtualCurrencies->First()
                                                                              : nullptr;
    if (first) {
        auto row = Simple();
        if (panel) row->mainSprite = panel->Get(SpriteIdForName(first->first));
        row->contentLabel = std::to_string(first->second);
        SetCurrency(*row, first->first);
        rows.push_back(row);
    }
    if (item.Bundle && item.Bundle->BundledItems) {
        for (const auto& [id, count] : CountDistinct(*item.Bundle->BundledItems)) {
            auto row = Simple();
            if (panel) row->mainSprite = panel->Get(SpriteIdForName(id));
            row->contentLabel = std::to_string(count);
            row->titleLabel = Translate("shop_parts_text_parts");
            if (panel) row->currencyIconSprite = panel->partsIconSprite;
            SetRarity(*row, std::string(Enumerators::EnumName(RarityForName(id))));
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<std::vector<ViewDataPtr>> ViewDataCreator::BoxRows(const GameBackend::CatalogItem& item) const {
    if (!item.Bundle || !item.Bundle->BundledItems) {
        Engine::Debug::LogError("CatalogItem bundle is null!!!");
        return std::nullopt;
    }
    ::Model::StaticDatas::StaticData* data = _dataManager ? _dataManager->StaticData() : nullptr;
    std::vector<ViewDataPtr> rows;
    // Only the distinct ids matter here: an id listed twice gives one row, and its count is not
    // shown.
    for (const auto& [id, count] : CountDistinct(*item.Bundle->BundledItems)) {
        const GameBackend::CatalogItem* bundled = _shopManager ? _shopManager->GetCatalogItem(id) : nullptr;
        // Ids the shop does not know are skipped, so without a shop manager the list is empty.
        if (!bundled) continue;
        // An entry makes a row only if its class fits the box; for example, a driver suit inside a
        // FullKartBox is passed over.
        if (item.ItemClass == "FullKartBox" && bundled->ItemClass == "Kart") {
            auto kartId = Extensions::KartIdExtensions::GetKartIdFromBackendItemId(bundled->ItemId);
            if (kartId && data)
                if (ViewDataPtr row = KartRow(data->KartsData().Get(*kartId))) rows.push_back(row);
        } else if (item.ItemClass == "FullSkinBox" && bundled->ItemClass == "KartSkin") {
            // Filled in by the call below as a second result beside the kart id. It is used only
            // once a kart was found.
            int skinIndex = -1;
            auto kartId = Extensions::KartIdExtensions::GetKartIdFromBackendSkinId(bundled->ItemId, skinIndex);
            const KartStaticData* kart = kartId && data ? data->KartsData().Get(*kartId) : nullptr;
            if (kart)
                if (ViewDataPtr row = SkinRow(kart->FindSkin(skinIndex))) rows.push_back(row);
        } else if (item.ItemClass == "CharacterBox" && bundled->ItemClass == "DriverSuit") {
            rows.push_back(SuitRow(*bundled));
        }
    }
    return rows;
}

}  // namespace Marvane::Contexts
