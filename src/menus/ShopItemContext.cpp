/*
 * Fills a shop tile from its data and runs the purchase that its press starts. Init stores the
 * data, looks up the services and passes price, title, picture and discount to setters that notify
 * the bindings. TryBuyItem checks the price against the wallet, then BuyItem hands PurchaseAction
 * to ConfirmThen, which asks in a popup or, in the tutorial, runs it directly. The shop service
 * answers through callbacks that reach the tile by a Ref, since it may be gone by then. Services
 * are looked up as optional, and a missing one leads to a fallback or ends the step quietly.
 */
#include "menus/ShopItemContext.h"

#include <algorithm>
#include <cctype>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

// Each getter pointer is the same one its setter passes to OnPropertyChanged, so a new bound
// property needs both an entry here and a notifying setter.
void ShopItemContext::DeclareProperties(Binding::PropertyTable& t) {
    t.Add("TitleLabel", this, &ShopItemContext::TitleLabel);
    t.Add("PriceLabel", this, &ShopItemContext::PriceLabel);
    t.Add("IsInteractible", this, &ShopItemContext::IsInteractible);
    t.Add("ContentLabel", this, &ShopItemContext::ContentLabel);
    t.Add("SpriteItem", this, &ShopItemContext::SpriteItem);
    t.Add("DiscountLabel", this, &ShopItemContext::DiscountLabel);
    t.Add("PriceOffset", this, &ShopItemContext::PriceOffset);
    t.Add("PriceSprite", this, &ShopItemContext::PriceSprite);
    t.Add("IsPriceImageNeeded", this, &ShopItemContext::IsPriceImageNeeded);
}

// The setters store first and notify second, so whoever reads the getter on the notification sees
// the new value. They do not compare with the old one: setting an equal value notifies again.
void ShopItemContext::SetTitleLabel(const std::string& v) {
    _titleLabel = v;
    OnPropertyChanged(this, &ShopItemContext::TitleLabel);
}
void ShopItemContext::SetPriceLabel(const std::string& v) {
    _priceLabel = v;
    OnPropertyChanged(this, &ShopItemContext::PriceLabel);
}
void ShopItemContext::SetIsInteractible(bool v) {
    _isInteractible = v;
    OnPropertyChanged(this, &ShopItemContext::IsInteractible);
}
void ShopItemContext::SetContentLabel(const std::string& v) {
    _contentLabel = v;
    OnPropertyChanged(this, &ShopItemContext::ContentLabel);
}
void ShopItemContext::SetSpriteItem(const Engine::UI::SpriteRef& v) {
    _spriteItem = v;
    OnPropertyChanged(this, &ShopItemContext::SpriteItem);
}
void ShopItemContext::SetDiscountLabel(const std::string& v) {
    _discountLabel = v;
    OnPropertyChanged(this, &ShopItemContext::DiscountLabel);
}
void ShopItemContext::SetPriceOffset(Engine::Vector2 v) {
    _priceOffset = v;
    OnPropertyChanged(this, &ShopItemContext::PriceOffset);
}
void ShopItemContext::SetPriceSprite(const Engine::UI::SpriteRef& v) {
    _priceSprite = v;
    OnPropertyChanged(this, &ShopItemContext::PriceSprite);
}
void ShopItemContext::SetIsPriceImageNeeded(bool v) {
    _isPriceImageNeeded = v;
    OnPropertyChanged(this, &ShopItemContext::IsPriceImageNeeded);
}

void ShopItemContext::AddData(Marvane::ShopItemData data) {
    _shopItemData = std::move(data);
    _hasData = true;
}

// Without the service the answer is DEFAULT_STRING, the same value SetDiscount takes to mean that
// there is no translation.
std::string ShopItemContext::Translate(const std::string& key) const {
    return _localizationManager ? _localizationManager->GetTranslation(key)
                                : std::string(LocalizationManager::DEFAULT_STRING);
}

// AddData comes first because the later steps read _shopItemData, and _localizationManager must be
// set before SetDiscount, whose Translate uses it. Without a shop service the tile is set up like
// one that has no price.
void ShopItemContext::Init(const Marvane::ShopItemData& data) {
    AddData(data);
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    SetupPriceContent(_shopManager ? _shopManager->GetPrice(_shopItemData.StoreItem) : std::nullopt);
    SetTitleLabel(_localizationManager ? _localizationManager->GetTranslation(_shopItemData.Category())
                                       : std::string(LocalizationManager::DEFAULT_STRING));
    SetSpriteItem(_shopItemData.Sprite);
    SetDiscount(_shopItemData);
    if (_shopItemData.CatalogItem) SetContentLabelFrom(_shopItemData.CatalogItem);
}

void ShopItemContext::Init() {
    if (!_hasData) return;
    // The copy keeps the argument apart from _shopItemData, which AddData overwrites while the
    // other Init still holds its reference.
    Marvane::ShopItemData data = _shopItemData;
    Init(data);
}

void ShopItemContext::SetContentLabelFrom(const std::optional<GameBackend::CatalogItem>& catalogItem) {
    if (!catalogItem || !catalogItem->Bundle || !catalogItem->Bundle->BundledVirtualCurrencies) return;
    std::string text;
    // The amounts are joined without a separator: a single currency of 500 shows "500", while 100
    // and 50 show "10050".
    for (const auto& [code, amount] : *catalogItem->Bundle->BundledVirtualCurrencies) text += std::to_string(amount);
    SetContentLabel(text);
}

void ShopItemContext::SetupPriceContent(const IPrice& price) {
    ShopItemPrice copy;
    copy.LocalizedPrice = price.GetLocalizedPrice();
    copy.Currency = price.GetCurrency();
    copy.StrValue = price.GetStrValue();
    copy.Value = price.GetValue();
    // The explicit optional selects the other overload, which keeps the price in _price for the
    // later balance check.
    SetupPriceContent(std::optional<ShopItemPrice>(std::move(copy)));
}

void ShopItemContext::SetupPriceContent(const std::optional<ShopItemPrice>& price) {
    _price = price;
    // A store item without a price shows none and cannot be bought.
    SetPriceLabel(price ? price->StrValue : std::string());
    // Starts from the editor's priceOffset, not from the offset on show, so repeated calls do not
    // add up: (10, 0) gives (55, 0) each time.
    SetPriceOffset(priceOffset + Engine::Vector2{PriceIconOffset, 0});
    SetPriceSprite(GetPriceSprite(price ? price->Currency : std::string()));
    SetIsPriceImageNeeded(true);
}

Engine::UI::SpriteRef ShopItemContext::GetPriceSprite(const std::string& currency) const {
    if (currency == "SC") return coinSprite;
    if (currency == "HC") return partsSprite;
    // Any other code has no icon, and neither has the empty string passed for a missing price.
    return nullptr;
}

// A discountText of "Super Sale" with the amount "20" looks up "shop_label_super_sale"; a
// translation "Save {0}%" then reads "Save 20%". Only the first {0} is replaced, by nothing when
// there is no amount.
void ShopItemContext::SetDiscount(const Marvane::ShopItemData& data) {
    if (data.DiscountType() == Enumerators::DiscountType::None) return;
    std::string label;
    if (data.DiscountLabel()) {
        std::string key = *data.DiscountLabel();
        // std::tolower is undefined for negative values other than EOF, so the lambda takes
        // unsigned char to keep non-ASCII bytes in range.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        std::replace(key.begin(), key.end(), ' ', '_');
        label = Translate("shop_label_" + key);
        std::string amount = data.DiscountAmount().value_or(std::string());
        if (auto at = label.find("{0}"); at != std::string::npos) label.replace(at, 3, amount);
    } else {
        label = Translate("shop_label_best_seller");
    }
    // An untranslated key falls back to the raw discountText, so "Super Sale" shows as written;
    // without a text the label is empty.
    if (label == LocalizationManager::DEFAULT_STRING) label = data.DiscountLabel().value_or(std::string());
    SetDiscountLabel(label);
    if (Engine::GameObject* badge = discountUpperImage.Get()) badge->SetActive(true);
}

bool ShopItemContext::CheckPurchasePossibility() const { return CanAfford(_shopItemData.StoreItem.ItemId, _price); }

// A missing price, data manager or user means not affordable and logs nothing here; only a foreign
// currency does. Holding exactly the price is enough: 100 pays for 100, 99 does not.
bool ShopItemContext::CanAfford(const std::string& itemId, const std::optional<ShopItemPrice>& price) {
    if (!price) return false;
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    if (user == nullptr) return false;
    if (price->Currency != "SC" && price->Currency != "HC") {
        // The wallet holds only these two: an item priced otherwise cannot be paid for.
        Engine::Debug::LogError("The store item " + itemId + " is priced in " + price->Currency +
                                ", which the wallet does not hold");
        return false;
    }
    return static_cast<float>(user->GameResourceContainer().GetCount(price->Currency)) >= price->Value;
}

void ShopItemContext::TryBuyItem() {
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::ButtonClickDefault);
    const auto& prices = _shopItemData.StoreItem.VirtualCurrencyPrices;
    // The press goes on only for an item priced in exactly one currency; otherwise it ends here,
    // after the click sound and without a popup.
    if (!_hasData || !prices || prices->size() != 1) return;
    if (CheckPurchasePossibility()) {
        BuyItem();
        return;
    }
    // The check also fails without a user or for a currency outside the wallet, so the same
    // message answers those cases.
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->Open(Dialogs::DialogTypeId::ErrorDialog,
                     std::make_shared<Dialogs::ErrorDialogState>(Translate("info_popup_not_enough_resources")));
    }
}

// The store item is captured by value, so the purchase uses the item as it was at the press even
// if the tile's data changes while the popup is open. The tile is captured as a Ref: if it is gone
// at the confirmation nothing is bought, and if it goes during the purchase its handlers are
// skipped.
std::function<void()> ShopItemContext::PurchaseAction() {
    Engine::Ref<ShopItemContext> self(this);
    GameBackend::StoreItem storeItem = _shopItemData.StoreItem;
    return [self, storeItem] {
        ShopItemContext* tile = self.Get();
        auto* shop = OptionalService<Core::Managers::ShopManager>();
        if (tile == nullptr || shop == nullptr) return;
        shop->MakePurchase(
            storeItem,
            [self](std::vector<RewardItemContent>& content) {
                if (ShopItemContext* t = self.Get()) t->OnMadePurchaseSuccessHandler(content);
            },
            [self] {
                if (ShopItemContext* t = self.Get()) t->OnEndPurchaseHandler();
            });
    };
}

void ShopItemContext::ConfirmThen(std::function<void()> confirm, std::optional<GameBackend::StoreItem> storeItem,
                                  const StaticDatas::Karts::KartStaticData* kart) {
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) {
        confirm();
        return;
    }
    auto* popups = OptionalService<NotificationManager>();
    // Without a popup service the action is dropped, so outside the tutorial it does not run
    // unconfirmed.
    if (popups == nullptr) return;
    auto state = std::make_shared<Dialogs::InfoNotificationDialogState>(
        std::move(confirm), _shopItemData.CatalogItem.value_or(GameBackend::CatalogItem{}), std::move(storeItem),
        Dialogs::InfoDialogType::ConfirmPurchase);
    state->kartStaticData = kart;
    popups->Open(Dialogs::DialogTypeId::InfoNotificationDialog, state);
}

void ShopItemContext::BuyItem() { ConfirmThen(PurchaseAction(), _shopItemData.StoreItem); }

void ShopItemContext::CloseInfoPopups() {
    if (auto* popups = OptionalService<NotificationManager>())
        popups->CloseSpecificDialog(Dialogs::DialogTypeId::InfoNotificationDialog);
}

void ShopItemContext::OnEndPurchaseHandler() { CloseInfoPopups(); }

void ShopItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>&) {
    CloseInfoPopups();
    Engine::Debug::Log("ITEM WAS BOUGHT!!!");
}

// Takes x and y of the transform's position as they are, with no camera projection, and drops z.
Engine::Vector2 ShopItemContext::ScreenPosition() const {
    Engine::Vector3 position = transform()->position();
    return {position.x, position.y};
}

void SimpleShopItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    // The base handler closes the popups before the fly-in starts. Without a panel only the
    // animation is left out.
    ShopItemContext::OnMadePurchaseSuccessHandler(content);
    auto* panels = OptionalService<ResourcePanelManager>();
    if (ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr) {
        panel->ActivateFlyingAnimation(ScreenPosition(), _shopItemData.StoreItem.ItemId,
                                       ResourcePanelContext::SenderType::None);
    }
}

}  // namespace Marvane::Contexts
