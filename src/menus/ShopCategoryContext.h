#pragma once

#include <string>
#include <vector>

#include "menus/ShopItemData.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Core::Managers {
class ShopManager;
}

namespace Marvane::Contexts {

class ShopItemForm;
class ShopItemsCell;

// One section of the shop: a title over a grid of tiles, built from the tile data it was given.
class ShopCategoryContext : public MonoContext {
public:
    static constexpr const char* SmallItemTemplate = "ShopSmallItem";
    static constexpr const char* MediumItemTemplate = "ShopMiddleItem";
    static constexpr const char* BigItemTemplate = "ShopBigItem";
    static constexpr const char* SmallKartPartsItemTemplate = "ShopSmallKartPartsItem";
    static constexpr const char* SmallDailyBonusItemTemplate = "ShopSmallDailyBonusItem";
    static constexpr const char* GridTemplate = "ShopItemsCell";

    // Editor data.
    std::string smallItemTemplate = SmallItemTemplate;
    std::string mediumItemTemplate = MediumItemTemplate;
    std::string bigItemTemplate = BigItemTemplate;
    std::string smallKartPartsItemTemplate = SmallKartPartsItemTemplate;
    std::string smallDailyBonusItemTemplate = SmallDailyBonusItemTemplate;
    std::string gridTemplate = GridTemplate;
    int _rows = 2;
    int _spacing = 50;

    std::string TitleLabel() const { return _titleLabel; }
    void SetTitleLabel(const std::string& v);

    // Sets the title and the section's height (and with it the cell height).
    virtual void Init(Enumerators::ShopCategory category, float catalogHeight);
    void Add(Marvane::ShopItemData data) { shopItemDatas.push_back(std::move(data)); }
    void ClearItemData() { shopItemDatas.clear(); }
    // Makes the tiles and the grid that places them.
    void CreateShopItemsCell();

    Enumerators::ShopCategory Category() const { return _category; }
    float CellHeight() const { return _cellHeight; }
    const std::vector<Marvane::ShopItemData>& ItemDatas() const { return shopItemDatas; }
    ShopItemsCell* Grid() const { return _grid.Get(); }
    // (section height − spacing × (rows + 1) − top inset) / rows, the product in whole numbers.
    static float CellHeightFor(float sectionHeight, int spacing, int rows, int topInset);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;
    float SetHeight(float height);
    int TopInset() const;
    // The section's title of a category; "Unknown" for one without a key.
    std::string SectionTitle(Enumerators::ShopCategory category) const;

    std::vector<Marvane::ShopItemData> shopItemDatas;
    float _cellHeight = 0;
    Enumerators::ShopCategory _category = Enumerators::ShopCategory::None;
    Engine::Ref<ShopItemsCell> _grid;

private:
    std::string _titleLabel;
};

// The daily deals: the time left in the UTC day, and a loader until the personal store has items.
class DailyDealsCategoryContext : public ShopCategoryContext {
public:
    // Editor data.
    Engine::Ref<Engine::GameObject> loader;

    std::string UpdateTimeLabel() const { return _updateTimeLabel; }
    void Init(Enumerators::ShopCategory category, float catalogHeight) override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void UpdateLoader();
    void StopListening();

    std::string _updateTimeLabel;
    Core::Managers::ShopManager* _shopManager = nullptr;
    Engine::EventToken _dealsToken = 0;
};

// The section of one loot-box store item, with its single big tile in a grid of its own.
class LootBoxCategoryContext : public ShopCategoryContext {
public:
    static constexpr const char* LootBoxItemTemplate = "ShopBigLootBoxItem";

    // Editor data.
    Engine::Ref<ShopItemsCell> shopItemsCell;
    std::string lootBoxItemTemplate = LootBoxItemTemplate;
    int rows = 2;
    int spacing = 20;

    void Init(Enumerators::ShopCategory category, float catalogHeight) override;
    // Makes the big tile of the data under the section.
    ShopItemForm* GetLootBoxItem(const Marvane::ShopItemData& data);

private:
    float _catalogHeight = 0;
};

}  // namespace Marvane::Contexts
