#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Enumerators {

// The size of a shop tile, in grid slots.
enum class ShopItemForm : int { Small = 0, Medium = 1, Big = 2 };
inline constexpr EnumEntry<ShopItemForm> ShopItemFormNames[] = {
    {ShopItemForm::Small, "Small"}, {ShopItemForm::Medium, "Medium"}, {ShopItemForm::Big, "Big"}};
constexpr std::span<const EnumEntry<ShopItemForm>> EnumTable(ShopItemForm) { return ShopItemFormNames; }

// Whether, and where, a tile shows its discount badge.
enum class DiscountType : int { None = 0, Corner = 1, Upper = 2 };
inline constexpr EnumEntry<DiscountType> DiscountTypeNames[] = {
    {DiscountType::None, "None"}, {DiscountType::Corner, "Corner"}, {DiscountType::Upper, "Upper"}};
constexpr std::span<const EnumEntry<DiscountType>> EnumTable(DiscountType) { return DiscountTypeNames; }

}  // namespace Marvane::Enumerators

namespace Marvane {

// A store item's custom data: how the shop shows it. Enumerations travel as numbers; a missing
// member keeps its default.
struct ShopAdditionalData {
    Enumerators::ShopCategory shopCategory = Enumerators::ShopCategory::None;
    Enumerators::ShopItemForm shopItemForm = Enumerators::ShopItemForm::Small;
    Enumerators::ShopSpriteId shopSpriteId = Enumerators::ShopSpriteId::None;
    Enumerators::KartRarity kartRarity = Enumerators::KartRarity::Common;
    Enumerators::KartId kartId = Enumerators::KartId::SportKart1;
    bool isHideItem = false;
    Enumerators::DiscountType discountType = Enumerators::DiscountType::None;
    std::optional<std::string> discountText;
    std::optional<std::string> discountAmount;

    // Reads the JSON text of a store item's custom data. False with `error` for a text that is
    // not a JSON object or a member of the wrong type. Numbers outside an enumeration are kept as
    // they are (the shop skips what it does not know).
    static bool TryParse(const std::string& text, ShopAdditionalData& out, std::string& error);
};

// What one shop tile shows: its custom data, the store item, the catalogue item (bundle) that
// describes it, which may be none, and its picture.
class ShopItemData {
public:
    ShopItemData() = default;
    ShopItemData(const ShopAdditionalData& data, GameBackend::StoreItem storeItem,
                 std::optional<GameBackend::CatalogItem> catalogItem, Engine::UI::SpriteRef sprite);
    // Custom data at its defaults; the category unless it is None.
    ShopItemData(GameBackend::StoreItem storeItem, std::optional<GameBackend::CatalogItem> catalogItem,
                 Engine::UI::SpriteRef sprite, Enumerators::ShopCategory category);

    GameBackend::StoreItem StoreItem;
    std::optional<GameBackend::CatalogItem> CatalogItem;
    Engine::UI::SpriteRef Sprite;

    Enumerators::ShopItemForm Type() const { return _shopAdditionalData.shopItemForm; }
    Enumerators::ShopCategory Category() const { return _shopAdditionalData.shopCategory; }
    Enumerators::DiscountType DiscountType() const { return _shopAdditionalData.discountType; }
    const std::optional<std::string>& DiscountLabel() const { return _shopAdditionalData.discountText; }
    const std::optional<std::string>& DiscountAmount() const { return _shopAdditionalData.discountAmount; }
    Enumerators::KartRarity KartRarity() const { return _shopAdditionalData.kartRarity; }
    Enumerators::KartId KartId() const { return _shopAdditionalData.kartId; }
    void SetKartId(Enumerators::KartId id) { _shopAdditionalData.kartId = id; }
    // Replaces the category unless `category` is None.
    void SetCategory(Enumerators::ShopCategory category);
    const ShopAdditionalData& AdditionalData() const { return _shopAdditionalData; }

private:
    ShopAdditionalData _shopAdditionalData;
};

}  // namespace Marvane
