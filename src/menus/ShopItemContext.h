#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/RewardItemContent.h"
#include "backend/ShopItemPrice.h"
#include "menus/ShopItemData.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Core::Managers {
class ShopManager;
}
namespace Marvane {
class LocalizationManager;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
}

namespace Marvane::Contexts {

// A tile that can be bought once and then shows so (kart-parts deals, the daily bonus).
class IPurchasedState {
public:
    virtual ~IPurchasedState() = default;
    virtual bool IsPurchased() const = 0;
    virtual void SetIsPurchased(bool value) = 0;
    void SetPurchasedState(bool value) { SetIsPurchased(value); }
};

// The base of every shop tile. The grid hands it its data and initialises it; the player's press
// runs the purchase: balance check, the confirm popup (not in the tutorial), the purchase through
// the shop service, then the tile's success handler and its end handler.
class ShopItemContext : public MonoContext {
public:
    // How far the price label moves right to make room for the currency icon.
    static constexpr float PriceIconOffset = 45;

    // Editor data.
    Engine::UI::SpriteRef coinSprite;
    Engine::UI::SpriteRef partsSprite;
    Engine::Vector2 priceOffset;
    Engine::Ref<Engine::GameObject> discountUpperImage;

    std::string TitleLabel() const { return _titleLabel; }
    std::string PriceLabel() const { return _priceLabel; }
    bool IsInteractible() const { return _isInteractible; }
    std::string ContentLabel() const { return _contentLabel; }
    Engine::UI::SpriteRef SpriteItem() const { return _spriteItem; }
    std::string DiscountLabel() const { return _discountLabel; }
    Engine::Vector2 PriceOffset() const { return _priceOffset; }
    Engine::UI::SpriteRef PriceSprite() const { return _priceSprite; }
    bool IsPriceImageNeeded() const { return _isPriceImageNeeded; }
    void SetTitleLabel(const std::string& v);
    void SetPriceLabel(const std::string& v);
    void SetIsInteractible(bool v);
    void SetContentLabel(const std::string& v);
    void SetSpriteItem(const Engine::UI::SpriteRef& v);
    void SetDiscountLabel(const std::string& v);
    void SetPriceOffset(Engine::Vector2 v);
    void SetPriceSprite(const Engine::UI::SpriteRef& v);
    void SetIsPriceImageNeeded(bool v);

    const Marvane::ShopItemData& ShopItemData() const { return _shopItemData; }
    Marvane::ShopItemData& MutableShopItemData() { return _shopItemData; }
    bool HasData() const { return _hasData; }
    void AddData(Marvane::ShopItemData data);
    // The price on show; none for a store item without prices.
    const std::optional<ShopItemPrice>& Price() const { return _price; }

    virtual void Init(const Marvane::ShopItemData& data);
    // Initialises with the data it was handed, when it has some.
    virtual void Init();
    // The base shows the bundle's currency amounts, one after the other.
    virtual void SetContentLabelFrom(const std::optional<GameBackend::CatalogItem>& catalogItem);

    // The tile's press.
    void TryBuyItem();
    // The player holds at least the price in its currency. An unknown currency counts as none held.
    bool CheckPurchasePossibility() const;
    // The shop's balance rule: the wallet holds at least the price in its currency; an unknown
    // currency (or no price) counts as not affordable and is logged.
    static bool CanAfford(const std::string& itemId, const std::optional<ShopItemPrice>& price);
    // Shows the price (none: no price, and the tile cannot be bought).
    void SetupPriceContent(const std::optional<ShopItemPrice>& price);
    void SetupPriceContent(const IPrice& price);
    void SetDiscount(const Marvane::ShopItemData& data);
    Engine::UI::SpriteRef GetPriceSprite(const std::string& currency) const;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

    // Asks the popup (or, in the tutorial, nobody) and then buys.
    virtual void BuyItem();
    virtual void OnEndPurchaseHandler();
    virtual void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content);

    // Runs `confirm` at once in the tutorial; otherwise opens the item-info popup in confirm mode
    // with `storeItem` (none: the catalogue item's own prices) and the kart record when given.
    void ConfirmThen(std::function<void()> confirm, std::optional<GameBackend::StoreItem> storeItem,
                     const StaticDatas::Karts::KartStaticData* kart = nullptr);
    // The confirm action: buys the store item with this tile's handlers while it lives.
    std::function<void()> PurchaseAction();
    // Closes every item-info popup.
    static void CloseInfoPopups();
    std::string Translate(const std::string& key) const;
    // Where the tile stands on screen, for fly-ins.
    Engine::Vector2 ScreenPosition() const;

    Core::Managers::ShopManager* _shopManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    Marvane::ShopItemData _shopItemData;
    bool _hasData = false;
    std::optional<ShopItemPrice> _price;

private:
    std::string _titleLabel;
    std::string _priceLabel;
    bool _isInteractible = true;
    std::string _contentLabel;
    Engine::UI::SpriteRef _spriteItem;
    std::string _discountLabel;
    Engine::Vector2 _priceOffset;
    Engine::UI::SpriteRef _priceSprite;
    bool _isPriceImageNeeded = false;
};

// A currency pack: after the purchase its currencies fly to the currency bar.
class SimpleShopItemContext : public ShopItemContext {
public:
    using ShopItemContext::Init;
    void Init() override { ShopItemContext::Init(); }

protected:
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) override;
};

}  // namespace Marvane::Contexts
