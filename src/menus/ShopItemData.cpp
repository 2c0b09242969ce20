/*
 * Turns the JSON custom data of a store item into typed shop settings and joins them with the item
 * for a tile. TryParse reads most members through ReadEnum and ReadText, which share one contract:
 * an absent or null member keeps its default, and a wrong type fails with a message that names the
 * member. The ShopItemData constructors take either such settings or just a category.
 */
#include "menus/ShopItemData.h"

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

namespace Marvane {

namespace {

using nlohmann::json;

// Reads 64 bits before the range check, so 3000000000 is refused instead of being cut to another
// int. A float such as 2.0 is refused too. Numbers without an enumerator pass: a shopItemForm of 7
// stays 7.
template <typename E>
bool ReadEnum(const json& object, const char* name, E& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number_integer()) {
        error = std::string(name) + " is not a number";
        return false;
    }
    auto value = it->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
        error = std::string(name) + " is out of range";
        return false;
    }
    out = static_cast<E>(static_cast<int>(value));
    return true;
}

// A fraction works as well, 12.5 giving "12.5"; a bool, array or object fails.
bool ReadText(const json& object, const char* name, std::optional<std::string>& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (it->is_string()) {
        out = it->get<std::string>();
    } else if (it->is_number()) {
        out = it->dump();  // "discountAmount": 20 reads as "20"
    } else {
        error = std::string(name) + " is not a text";
        return false;
    }
    return true;
}

}  // namespace

bool ShopAdditionalData::TryParse(const std::string& text, ShopAdditionalData& out, std::string& error) {
    json parsed = BoundedJson::Parse(text);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "the custom data is not a JSON object";
        return false;
    }
    // Members go into a local first, so `out` stays untouched when one of them fails.
    ShopAdditionalData data;
    auto hide = parsed.find("isHideItem");
    if (hide != parsed.end() && !hide->is_null()) {
        if (!hide->is_boolean()) {
            error = "isHideItem is not a bool";
            return false;
        }
        data.isHideItem = hide->get<bool>();
    }
    // The chain stops at the first failing member, so `error` names that one and the rest are not
    // read.
    if (!ReadEnum(parsed, "shopCategory", data.shopCategory, error) ||
        !ReadEnum(parsed, "shopItemForm", data.shopItemForm, error) ||
        !ReadEnum(parsed, "shopSpriteId", data.shopSpriteId, error) ||
        !ReadEnum(parsed, "kartRarity", data.kartRarity, error) || !ReadEnum(parsed, "kartId", data.kartId, error) ||
        !ReadEnum(parsed, "discountType", data.discountType, error) ||
        !ReadText(parsed, "discountText", data.discountText, error) ||
        !ReadText(parsed, "discountAmount", data.discountAmount, error)) {
        return false;
    }
    out = std::move(data);
    return true;
}

ShopItemData::ShopItemData(const ShopAdditionalData& data, GameBackend::StoreItem storeItem,
                           std::optional<GameBackend::CatalogItem> catalogItem, Engine::UI::SpriteRef sprite)
    : StoreItem(std::move(storeItem)), CatalogItem(std::move(catalogItem)), _shopAdditionalData(data) {
    if (sprite) Sprite = std::move(sprite);
}

// The tile form stays Small and the discount type None, so SetDiscount returns early for such a
// tile.
ShopItemData::ShopItemData(GameBackend::StoreItem storeItem, std::optional<GameBackend::CatalogItem> catalogItem,
                           Engine::UI::SpriteRef sprite, Enumerators::ShopCategory category)
    : StoreItem(std::move(storeItem)), CatalogItem(std::move(catalogItem)) {
    if (sprite) Sprite = std::move(sprite);
    SetCategory(category);
}

void ShopItemData::SetCategory(Enumerators::ShopCategory category) {
    if (category != Enumerators::ShopCategory::None) _shopAdditionalData.shopCategory = category;
}

}  // namespace Marvane
