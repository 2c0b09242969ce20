/*
 * Drives one tile's view from a static data record, a price and the focused, selected and bought
 * flags. The constructor looks up the child parts by path, and the setters then push state into
 * whichever parts were found. Price and bought changes both end in UpdateAvailability, which
 * decides on badge, lock, icon material and visibility together. It reads the stored record and
 * grey material, so Init and InitGrayscale belong before SetPrice.
 */
#include "garage/DriverCustomizationItem.h"

#include <utility>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane::Contexts {

namespace {

// Gives an empty Ref when the root, the child or the component is absent. Users of these Refs test
// Get() first, so a view may lack a part and the tile still works.
template <typename T>
Engine::Ref<T> Part(Engine::GameObject* root, std::string_view path) {
    Engine::Transform* found = root ? root->transform()->Find(path) : nullptr;
    return Engine::Ref<T>(found ? found->gameObject()->GetComponent<T>() : nullptr);
}

Engine::Ref<Engine::GameObject> PartObject(Engine::GameObject* root, std::string_view path) {
    Engine::Transform* found = root ? root->transform()->Find(path) : nullptr;
    return Engine::Ref<Engine::GameObject>(found ? found->gameObject() : nullptr);
}

void Show(const Engine::Ref<Engine::GameObject>& go, bool value) {
    if (Engine::GameObject* object = go.Get()) object->SetActive(value);
}

}  // namespace

DriverCustomizationItem::DriverCustomizationItem(Engine::GameObject* tile, DriverCustomizationItemSettings settings)
    : _self(tile),
      _settings(std::move(settings)),
      _dataManager(OptionalService<DataManager>()),
      _calendar(OptionalService<CalendarEventsManager>()) {
    _checkmark = PartObject(tile, "Checkmark");
    _border = Part<Engine::UI::Image>(tile, "Border");
    _icon = Part<Engine::UI::Image>(tile, "Icon");
    _priceBadge = PartObject(tile, "Price");
    _badgeImage = Part<Engine::UI::Image>(tile, "Price");
    _currencyIcon = Part<Engine::UI::Image>(tile, "Price/Icon");
    _amount = Part<Engine::UI::Text>(tile, "Price/Text");
    _lock = PartObject(tile, "Lock");
    if (tile) {
        _background = Engine::Ref<Engine::UI::Image>(tile->GetComponent<Engine::UI::Image>());
        _button = Engine::Ref<Engine::UI::Button>(tile->GetComponent<Engine::UI::Button>());
    }
    if (auto* border = _border.Get()) border->sprite = _settings.sprites.frame;
    // The handler captures a raw `this`; passing `this` as owner as well is what lets the
    // destructor remove it before the pointer dangles.
    if (auto* button = _button.Get()) button->onClick.Subscribe([this] { ClickHandler(); }, this);
    // Not virtual yet: the base look of a fresh tile.
    DriverCustomizationItem::SetFocused(false);
    DriverCustomizationItem::SetSelected(false);
    // No price is stored yet, so this only records the flag; the lock and the badge stay as the
    // view has them until SetPrice.
    DriverCustomizationItem::SetBought(false);
}

DriverCustomizationItem::~DriverCustomizationItem() {
    if (auto* button = _button.Get()) button->onClick.UnsubscribeOwner(this);
}

void DriverCustomizationItem::SetFocused(bool value) {
    _isFocused = value;
    if (auto* background = _background.Get())
        background->sprite = value ? _settings.sprites.active : _settings.sprites.inactive;
}

// Focus follows selection both ways: SetSelected(false) also drops the focus, so a tile that
// should stay focused without being worn needs SetFocused(true) afterwards. The call is virtual,
// which is how a move tile gets its tint here too.
void DriverCustomizationItem::SetSelected(bool value) {
    SetFocused(value);
    _isSelected = value;
    Show(_checkmark, value);
}

void DriverCustomizationItem::SetBought(bool value) {
    _isBought = value;
    // Hides the badge directly because UpdateAvailability returns early while no price is set.
    if (value) Show(_priceBadge, false);
    UpdateAvailability();
}

void DriverCustomizationItem::SetPrice(const Model::Prices::Price& price) {
    _price = price;
    // Hard currency wins when both amounts are set: hard 5 and soft 200 shows "5" with the hard
    // icon. Without a hard amount the soft one is shown, even if it is 0.
    const bool hard = price.hardCurrency > 0;
    if (auto* amount = _amount.Get()) amount->SetText(std::to_string(hard ? price.hardCurrency : price.softCurrency));
    if (auto* icon = _currencyIcon.Get()) icon->sprite = hard ? _settings.price.hard : _settings.price.soft;
    UpdateAvailability();
}

void DriverCustomizationItem::UpdateAvailability() {
    if (!_price) return;
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // Without a signed-in user or a data manager the tile counts as unaffordable and gets the
    // cannotBuy badge.
    const bool affordable = user && _price->EnoughOn(*user);
    if (auto* badge = _badgeImage.Get()) badge->sprite = affordable ? _settings.price.canBuy : _settings.price.cannotBuy;
    const bool forSale = _baseData && _baseData->availableToPurchase;
    Show(_priceBadge, forSale && !_isBought);
    // Badge and lock exclude each other: unbought and for sale shows the badge, unbought and not
    // for sale shows the lock, bought shows neither. A tile without a record counts as not for
    // sale.
    _isLocked = !_isBought && !forSale;
    Show(_lock, _isLocked);
    _iconMaterial = _isLocked ? _grayscaleMaterial : std::string();

    bool visible = true;
    std::optional<DTO::CalendarEventDate> season;
    // The start moment itself already counts as visible. The clock is read only when this method
    // runs, so a hidden tile appears at the first refresh after its season starts.
    if (!_isBought && _baseData && _calendar && _calendar->IsSeasonReward(*_baseData, season) && season)
        visible = Engine::Time::UtcNow() >= season->startDate;
    if (Engine::GameObject* self = _self.Get()) self->SetActive(visible);
}

void DriverCustomizationItem::InitItem(const StaticDatas::Drivers::DriverItemStaticData& record,
                                       const Engine::UI::SpriteRef& icon) {
    // Only the address is kept, so the record must outlive the tile.
    _baseData = &record;
    if (Engine::UI::Image* image = _icon.Get(); image && icon) image->sprite = icon;
}

void DriverSuitItem::Init(const StaticDatas::Drivers::DriverSuitStaticData& record) {
    InitItem(record, record.helmetIcon);
    _data = &record;
    _type = record.suit;
}

void DriverMoveItem::Init(const StaticDatas::Drivers::DriverMoveStaticData& record) {
    InitItem(record, record.icon);
    _data = &record;
    _type = record.move;
}

void DriverMoveItem::SetFocused(bool value) {
    DriverCustomizationItem::SetFocused(value);
    if (Engine::UI::Image* icon = Icon()) icon->color = value ? FocusedColor : DefaultColor;
}

}  // namespace Marvane::Contexts
