#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Enumerators.h"
#include "backend/staticdata/CustomizeDialogSettingsObject.h"
#include "backend/staticdata/DriverItemStaticData.h"
#include "backend/staticdata/Price.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Marvane {
class CalendarEventsManager;
class DataManager;
}  // namespace Marvane

namespace Marvane::Contexts {

using DriverCustomizationItemSprites = ::Model::StaticDatas::DriverCustomizationItemSprites;
using DriverCustomizationItemPrice = ::Model::StaticDatas::DriverCustomizationItemPrice;

// What one tile is drawn with: its sprite set and the price badge's pictures.
struct DriverCustomizationItemSettings {
    DriverCustomizationItemSprites sprites;
    DriverCustomizationItemPrice price;
};

// One tile of the driver screens over its view instance: focused (looked at), selected (worn:
// the check mark) and bought (no price badge). A tile neither bought nor for sale is locked: the
// lock and a grey icon. An unbought season reward shows only from its season's start.
//
// The instance's named children: "Checkmark", "Border", "Icon", "Price" (the badge) with "Icon"
// and "Text", and optionally "Lock"; the instance's own image and button.
class DriverCustomizationItem : public std::enable_shared_from_this<DriverCustomizationItem> {
public:
    DriverCustomizationItem(Engine::GameObject* tile, DriverCustomizationItemSettings settings);
    virtual ~DriverCustomizationItem();
    DriverCustomizationItem(const DriverCustomizationItem&) = delete;
    DriverCustomizationItem& operator=(const DriverCustomizationItem&) = delete;

    Engine::GameObject* SelfObject() const { return _self.Get(); }
    bool IsFocused() const { return _isFocused; }
    bool IsSelected() const { return _isSelected; }
    bool IsBought() const { return _isBought; }
    // None until SetPrice.
    const std::optional<Model::Prices::Price>& Price() const { return _price; }
    const StaticDatas::Drivers::DriverItemStaticData* BaseData() const { return _baseData; }
    // The icon's material: none in colour, the grey one while locked.
    const std::string& IconMaterial() const { return _iconMaterial; }
    bool IsLocked() const { return _isLocked; }

    virtual void ClickHandler() {}
    virtual void SetFocused(bool value);
    virtual void SetSelected(bool value);
    virtual void SetBought(bool value);
    void SetPrice(const Model::Prices::Price& price);
    void UpdateAvailability();
    void InitGrayscale(const std::string& material) { _grayscaleMaterial = material; }

protected:
    // Takes the record and shows `icon` when there is one.
    void InitItem(const StaticDatas::Drivers::DriverItemStaticData& record, const Engine::UI::SpriteRef& icon);
    Engine::UI::Image* Icon() const { return _icon.Get(); }

private:
    Engine::Ref<Engine::GameObject> _self;
    Engine::Ref<Engine::GameObject> _checkmark, _priceBadge, _lock;
    Engine::Ref<Engine::UI::Image> _border, _icon, _badgeImage, _currencyIcon, _background;
    Engine::Ref<Engine::UI::Text> _amount;
    Engine::Ref<Engine::UI::Button> _button;
    DriverCustomizationItemSettings _settings;
    std::string _grayscaleMaterial;
    std::string _iconMaterial;
    DataManager* _dataManager = nullptr;
    CalendarEventsManager* _calendar = nullptr;
    const StaticDatas::Drivers::DriverItemStaticData* _baseData = nullptr;
    std::optional<Model::Prices::Price> _price;
    bool _isFocused = false, _isSelected = false, _isBought = false, _isLocked = false;
};

// The tile of one driver suit; a tap asks its panel to focus it.
class DriverSuitItem : public DriverCustomizationItem {
public:
    using DriverCustomizationItem::DriverCustomizationItem;

    Engine::Event<DriverSuitItem*> OnFocus;

    Enumerators::DriverSuit Type() const { return _type; }
    const StaticDatas::Drivers::DriverSuitStaticData* Data() const { return _data; }

    void Init(const StaticDatas::Drivers::DriverSuitStaticData& record);
    void ClickHandler() override { OnFocus.Raise(this); }

private:
    Enumerators::DriverSuit _type = Enumerators::DriverSuit::Suit1;
    const StaticDatas::Drivers::DriverSuitStaticData* _data = nullptr;
};

// The tile of one driver emote; a focused one tints its icon grey.
class DriverMoveItem : public DriverCustomizationItem {
public:
    using DriverCustomizationItem::DriverCustomizationItem;

    static inline const Engine::Color DefaultColor = Engine::Color::White();
    static inline const Engine::Color FocusedColor{0.3882353f, 0.3882353f, 0.3882353f, 1};

    Engine::Event<DriverMoveItem*> OnFocus;

    Enumerators::DriverMove Type() const { return _type; }
    const StaticDatas::Drivers::DriverMoveStaticData* Data() const { return _data; }

    void Init(const StaticDatas::Drivers::DriverMoveStaticData& record);
    void ClickHandler() override { OnFocus.Raise(this); }
    void SetFocused(bool value) override;

private:
    Enumerators::DriverMove _type = Enumerators::DriverMove::Idle;
    const StaticDatas::Drivers::DriverMoveStaticData* _data = nullptr;
};

}  // namespace Marvane::Contexts
