/*
 * Turns the tile data of one shop section into tiles and a grid that places them. Data comes in
 * through Add and sizes through Init; CreateShopItemsCell then makes the tiles and passes the cell
 * height to the grid, so Init must have run before it. The daily deals section adds a loader that
 * listens to the shop manager until the personal store has items. The loot box section makes its
 * tile inside Init, so its data must be added first.
 */
#include "menus/ShopCategoryContext.h"

#include <algorithm>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "menus/ShopItemContext.h"
#include "menus/ShopItemsCell.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

namespace {

using Enumerators::ShopCategory;
using FormSize = Enumerators::ShopItemForm;

// The first currency amount of the tile's bundle; 0 without one.
std::uint32_t FirstBundledAmount(const Marvane::ShopItemData& data) {
    // Each link of the chain can be absent, so an item without a bundle or currencies counts as 0
    // and sorts to the front.
    if (!data.CatalogItem || !data.CatalogItem->Bundle || !data.CatalogItem->Bundle->BundledVirtualCurrencies) return 0;
    const auto* first = data.CatalogItem->Bundle->BundledVirtualCurrencies->First();
    return first ? first->second : 0;
}

}  // namespace

void ShopCategoryContext::DeclareProperties(Binding::PropertyTable& t) {
    t.Add("TitleLabel", this, &ShopCategoryContext::TitleLabel);
}

void ShopCategoryContext::SetTitleLabel(const std::string& v) {
    _titleLabel = v;
    OnPropertyChanged(this, &ShopCategoryContext::TitleLabel);
}

// Without the localization service the section still gets a title, the service's default string.
std::string ShopCategoryContext::SectionTitle(ShopCategory category) const {
    auto* localization = OptionalService<LocalizationManager>();
    return localization ? localization->GetTranslation(category) : std::string(LocalizationManager::DEFAULT_STRING);
}

// Spacing is counted above, between and below the rows, hence rows + 1. With height 850, spacing
// 50, 2 rows and inset 0 this gives (850 - 150 - 0) / 2 = 350. Zero or negative rows give 0 and
// avoid the division.
float ShopCategoryContext::CellHeightFor(float sectionHeight, int spacing, int rows, int topInset) {
    if (rows <= 0) return 0;
    return (sectionHeight - static_cast<float>(spacing * (rows + 1)) - static_cast<float>(topInset)) /
           static_cast<float>(rows);
}

float ShopCategoryContext::SetHeight(float height) {
    // The height is returned even when the transform is no RectTransform and nothing was resized,
    // so the cell height can still be computed from it.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) rect->sizeDelta.y = height;
    return height;
}

int ShopCategoryContext::TopInset() const {
    auto* layout = gameObject()->GetComponent<Engine::UI::HorizontalLayoutGroup>();
    return layout ? layout->padding.top : 0;
}

void ShopCategoryContext::Init(ShopCategory category, float catalogHeight) {
    _category = category;
    SetTitleLabel(SectionTitle(category));
    _cellHeight = CellHeightFor(SetHeight(catalogHeight), _spacing, _rows, TopInset());
}

void ShopCategoryContext::CreateShopItemsCell() {
    // Keys and coins run from the smallest amount to the largest; items with equal amounts keep
    // the order they were added in. The stored list itself is reordered, so ItemDatas shows the
    // new order too.
    if (_category == ShopCategory::Keys || _category == ShopCategory::Coins) {
        std::stable_sort(shopItemDatas.begin(), shopItemDatas.end(),
                         [](const auto& a, const auto& b) { return FirstBundledAmount(a) < FirstBundledAmount(b); });
    }
    std::vector<Contexts::ShopItemForm*> tiles;
    int slots = 0;
    for (const auto& data : shopItemDatas) {
        std::string itemClass = data.CatalogItem ? data.CatalogItem->ItemClass : std::string();
        std::string chosen;
        switch (data.Type()) {
            case FormSize::Big:
                chosen = bigItemTemplate;
                break;
            case FormSize::Medium:
                chosen = mediumItemTemplate;
                break;
            case FormSize::Small:
                // A small tile's template depends on the section. Daily deals mix kinds of goods,
                // so there the item class decides for each item.
                if (_category == ShopCategory::DailyDeals) {
                    if (itemClass == Constants::ITEM_CLASS_KART_PARTS) {
                        chosen = smallKartPartsItemTemplate;
                    } else if (itemClass == Constants::ITEM_CLASS_DAILY_BONUS) {
                        chosen = smallDailyBonusItemTemplate;
                    } else {
                        // The template name stays empty here, so the item is logged and then
                        // skipped below without stopping the others.
                        Engine::Debug::LogError("Wrong itemClass: " + itemClass + " in " + data.StoreItem.ItemId);
                    }
                } else if (_category == ShopCategory::KartParts) {
                    chosen = smallKartPartsItemTemplate;
                } else {
                    chosen = smallItemTemplate;
                }
                break;
        }
        if (chosen.empty()) continue;
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(chosen, transform());
        auto* form = go ? go->GetComponent<Contexts::ShopItemForm>() : nullptr;
        if (form == nullptr) {
            // The object was already created under the section, so it is destroyed rather than
            // left there as a child that no grid places.
            if (go) Engine::Object::Destroy(go);
            continue;
        }
        if (ShopItemContext* context = form->GetShopItemContext()) context->AddData(data);
        // Counts the grid cells the tiles cover: a 2 by 2 tile and a 1 by 2 tile give 4 + 2 = 6.
        // The sum is only tested against zero.
        slots += form->X() * form->Y();
        tiles.push_back(form);
    }
    // An empty section gets no grid and _grid keeps its value. The dialog relies on this when it
    // calls the method on a daily deals section whose data is still to come.
    if (slots == 0 || tiles.empty()) return;
    Engine::GameObject* gridObject = Engine::UI::ViewTemplates::Instantiate(gridTemplate, transform());
    ShopItemsCell* grid = gridObject ? gridObject->GetComponent<ShopItemsCell>() : nullptr;
    if (grid == nullptr) return;
    _grid = grid;
    grid->Init(tiles, static_cast<float>(_spacing), _cellHeight, _rows);
}

// ---- daily deals --------------------------------------------------------------------------------

void DailyDealsCategoryContext::DeclareProperties(Binding::PropertyTable& t) {
    ShopCategoryContext::DeclareProperties(t);
    t.Add("UpdateTimeLabel", this, &DailyDealsCategoryContext::UpdateTimeLabel);
}

void DailyDealsCategoryContext::Init(ShopCategory category, float catalogHeight) {
    ShopCategoryContext::Init(category, catalogHeight);
    _updateTimeLabel = Utilities::GetTimeToNextDay();
    OnPropertyChanged(this, &DailyDealsCategoryContext::UpdateTimeLabel);
    // Must be set before UpdateLoader, which reads the deals and subscribes through it.
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    UpdateLoader();
}

// Shows the loader while there is no personal store or it has no items. The old subscription is
// dropped first, so at most one is held; an event that still brings no items leads back here and
// subscribes again.
void DailyDealsCategoryContext::UpdateLoader() {
    const DTO::PersonalizedStore* deals = _shopManager ? _shopManager->DailyDeals() : nullptr;
    bool waiting = deals == nullptr || deals->ActualItems.empty();
    if (Engine::GameObject* go = loader.Get()) go->SetActive(waiting);
    StopListening();
    if (!waiting || _shopManager == nullptr) return;
    Engine::Ref<DailyDealsCategoryContext> self(this);
    _dealsToken = _shopManager->OnGetDailyDeals.Subscribe([self](const DTO::PersonalizedStore&) {
        if (DailyDealsCategoryContext* section = self.Get()) section->UpdateLoader();
    });
}

void DailyDealsCategoryContext::StopListening() {
    // The stored pointer is used only while the registry still returns the same manager. The token
    // is cleared in either case, so a second call does nothing.
    if (_dealsToken != 0 && _shopManager != nullptr && OptionalService<Core::Managers::ShopManager>() == _shopManager)
        _shopManager->OnGetDailyDeals.Unsubscribe(_dealsToken);
    _dealsToken = 0;
}

void DailyDealsCategoryContext::OnDestroy() {
    StopListening();
    ShopCategoryContext::OnDestroy();
}

// ---- loot box -----------------------------------------------------------------------------------

void LootBoxCategoryContext::Init(ShopCategory category, float catalogHeight) {
    _category = category;
    _catalogHeight = catalogHeight;
    // Uses this class's own rows and spacing, not _rows and _spacing of the base. With height 860,
    // spacing 20, 2 rows and no inset the cell height is (860 - 60) / 2 = 400.
    _cellHeight = CellHeightFor(SetHeight(catalogHeight), spacing, rows, TopInset());
    // Only the first stored item gets a tile. The grid is the one referenced by the section, not
    // one made from gridTemplate, and CreateShopItemsCell is not involved.
    if (!shopItemDatas.empty()) {
        if (ShopItemForm* tile = GetLootBoxItem(shopItemDatas.front())) {
            if (ShopItemsCell* grid = shopItemsCell.Get()) {
                _grid = grid;
                grid->Init({tile}, static_cast<float>(spacing), _cellHeight, rows);
            }
        }
    }
    SetTitleLabel(SectionTitle(category));
}

ShopItemForm* LootBoxCategoryContext::GetLootBoxItem(const Marvane::ShopItemData& data) {
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(lootBoxItemTemplate, transform());
    auto* form = go ? go->GetComponent<ShopItemForm>() : nullptr;
    if (form == nullptr) return nullptr;
    if (ShopItemContext* context = form->GetShopItemContext()) context->AddData(data);
    return form;
}

}  // namespace Marvane::Contexts
