#pragma once

#include <memory>
#include <string>

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class RectTransform;
namespace UI {
class Image;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace UI
}  // namespace Engine

namespace Marvane {

class WZStationSlot;

// One tile of the station dialog: a buy toggle over one slot of the station, its cooldown while
// the slot cools, and the size animation of its selection. It reports a purchase to the host.
class WZStationItem {
public:
    // Seconds of the selection's size animation, and the size it grows to.
    static constexpr float ANIMATION_TIME = 0.15f;
    static constexpr float SELECTED_SCALE = 1.05f;

    // Finds the children "Icon", "BGImage" (with "CheckmarkImage"), "TitleImage" and the toggle
    // on `tile`; the default size is the tile's width and `tileHeight`.
    WZStationItem(Engine::GameObject* tile, std::shared_ptr<WZStationSlot> slot, float tileHeight);
    virtual ~WZStationItem();
    WZStationItem(const WZStationItem&) = delete;
    WZStationItem& operator=(const WZStationItem&) = delete;

    // Raised by Buy, before the purchase is sent.
    Engine::Event<WZStationItem*> OnBought;
    // Raised when the tile is switched on.
    Engine::Event<> OnSelected;

    int SlotNumber() const { return _slotNumber; }
    WZStationSlot* Slot() const { return _slot.get(); }
    Engine::GameObject* SelfObject() const { return _selfObject.Get(); }
    Engine::UI::Toggle* BuyToggle() const { return _buyItemToggle.Get(); }
    // The slot's item when the tile was built.
    PowerupType Type = PowerupType::None;
    bool IsSelect = false;

    void SetToggleGroup(Engine::UI::ToggleGroup* group);
    void SetTitle(const std::string& name, bool addSpaces);
    // A missing sprite changes nothing.
    void SetIcon(const Engine::UI::SpriteRef& sprite);
    void SetBG(const Engine::UI::SpriteRef& sprite);
    // Odd tile positions move the checkmark to x = 5; even ones leave it.
    void SetCheckMarkPos(int index);
    // The slot cools: the toggle off and unusable, the slot's seconds shown until it is free.
    void SetCooldownOnItem();
    void SetInteractableToggle();
    virtual void OnPickHandler(bool on);
    // Restarts the size animation from where it stands: grown when on, back when off.
    void AnimToggle(bool on);
    // Raises OnBought, then sends the purchase of the slot's current item to the host.
    void Buy();
    // Stops listening to the end of the slot's cooldown.
    void UnSubscribe();
    void SetType(int itemId) { Type = static_cast<PowerupType>(itemId); }
    // A blank before every inner capital that does not follow a blank: "IceCannon" reads
    // "Ice Cannon"; blank text gives the empty text.
    static std::string AddSpacesToSentence(const std::string& text);

    Engine::Vector2 DefaultSize() const { return _defaultSize; }

private:
    int _slotNumber = 0;
    std::shared_ptr<WZStationSlot> _slot;
    Engine::Ref<Engine::GameObject> _selfObject;
    Engine::Ref<Engine::UI::Image> _icon;
    Engine::Ref<Engine::UI::Image> _background;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::UI::Toggle> _buyItemToggle;
    Engine::Ref<Engine::RectTransform> _rectTran;
    Engine::Ref<Engine::RectTransform> _checkmark;
    Tweening::TweenHandle _animSequence;
    Engine::Vector2 _defaultSize;
    Engine::EventToken _toggleToken = 0;
    Engine::EventToken _cooldownToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
