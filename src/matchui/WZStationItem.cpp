/*
 * Binds an already built tile object to one station slot. The constructor looks up the tile's
 * parts and listens to the toggle and to the end of the slot's cooldown; the destructor removes
 * both listeners. A toggle change runs through OnPickHandler, which starts the size tween, stores
 * IsSelect and raises OnSelected. A cooling slot locks the toggle through SetCooldownOnItem, and
 * the slot's finish event unlocks it through SetInteractableToggle.
 */
#include "matchui/WZStationItem.h"

#include <cctype>

#include "match/WZStation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

template <typename T>
T* ChildComponent(Engine::GameObject* root, const char* name) {
    Engine::Transform* child = root != nullptr ? root->transform()->Find(name) : nullptr;
    return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

WZStationItem::WZStationItem(Engine::GameObject* tile, std::shared_ptr<WZStationSlot> slot, float tileHeight)
    : _slot(std::move(slot)), _selfObject(tile) {
    auto* rect = tile != nullptr ? dynamic_cast<Engine::RectTransform*>(tile->transform()) : nullptr;
    _rectTran = rect;
    // The width is read once here, so later resizing by the tween never shifts the size the tile
    // returns to.
    _defaultSize = {rect != nullptr ? rect->sizeDelta.x : 0.0f, tileHeight};
    _icon = ChildComponent<Engine::UI::Image>(tile, "Icon");
    _background = ChildComponent<Engine::UI::Image>(tile, "BGImage");
    if (Engine::Transform* titleImage = tile != nullptr ? tile->transform()->Find("TitleImage") : nullptr)
        _title = titleImage->gameObject()->GetComponentInChildren<Engine::UI::Text>(true);
    if (Engine::UI::Image* background = _background.Get())
        if (Engine::Transform* check = background->transform()->Find("CheckmarkImage"))
            _checkmark = dynamic_cast<Engine::RectTransform*>(check);
    if (auto* toggle = tile != nullptr ? tile->GetComponent<Engine::UI::Toggle>() : nullptr) {
        _buyItemToggle = toggle;
        // The callback holds a raw `this`; the weak pointer expires with the item, so a late event
        // does nothing.
        std::weak_ptr<int> alive = _alive;
        _toggleToken = toggle->onValueChanged.Subscribe([this, alive](bool on) {
            if (!alive.expired()) OnPickHandler(on);
        });
    }
    if (_slot) {
        std::weak_ptr<int> alive = _alive;
        _cooldownToken = _slot->OnFinishCooldown.Subscribe([this, alive] {
            if (!alive.expired()) SetInteractableToggle();
        });
        _slotNumber = _slot->SlotNumber();
        // Must follow the toggle lookup, since SetCooldownOnItem gives up without a toggle, and
        // the subscription above, which brings the unlocking. The virtual OnPickHandler it calls
        // resolves to this class's version during construction.
        if (_slot->CooldownTime() != 0) SetCooldownOnItem();
        Type = static_cast<PowerupType>(_slot->ItemId());
    }
}

WZStationItem::~WZStationItem() {
    UnSubscribe();
    if (Engine::UI::Toggle* toggle = _buyItemToggle.Get()) toggle->onValueChanged.Unsubscribe(_toggleToken);
    // Stops a running tween, which would otherwise go on resizing the tile after the item is gone.
    if (_animSequence) _animSequence->Kill();
}

void WZStationItem::SetToggleGroup(Engine::UI::ToggleGroup* group) {
    if (Engine::UI::Toggle* toggle = _buyItemToggle.Get()) toggle->SetGroup(group);
}

void WZStationItem::SetTitle(const std::string& name, bool addSpaces) {
    if (Engine::UI::Text* title = _title.Get()) title->SetText(addSpaces ? AddSpacesToSentence(name) : name);
}

void WZStationItem::SetIcon(const Engine::UI::SpriteRef& sprite) {
    if (!sprite) return;
    if (Engine::UI::Image* icon = _icon.Get()) icon->sprite = sprite;
}

void WZStationItem::SetBG(const Engine::UI::SpriteRef& sprite) {
    if (Engine::UI::Image* background = _background.Get()) background->sprite = sprite;
}

void WZStationItem::SetCheckMarkPos(int index) {
    // Negative odd indices move it too: -1 % 2 is -1, not 0. The checkmark's y is kept.
    if (index % 2 == 0) return;
    if (Engine::RectTransform* check = _checkmark.Get()) check->SetAnchoredPosition({5, check->anchoredPosition.y});
}

void WZStationItem::SetCooldownOnItem() {
    Engine::UI::Toggle* toggle = _buyItemToggle.Get();
    if (toggle == nullptr) return;
    toggle->SetInteractable(false);
    // Switched off silently, so the handler is called by hand below to shrink the tile and clear
    // IsSelect.
    toggle->SetIsOnWithoutNotify(false);
    OnPickHandler(false);
    Engine::GameObject* tile = _selfObject.Get();
    if (tile == nullptr || !_slot) return;
    for (Engine::UI::Text* text : tile->GetComponentsInChildren<Engine::UI::Text>(true)) {
        // A text on the tile object itself is passed over; the first one below it becomes the
        // slot's countdown text and the loop ends there.
        if (text->gameObject() == tile) continue;
        text->gameObject()->SetActive(true);
        _slot->countdownText = text;
        // The slot's routine wrote its last figure before the tile existed.
        _slot->WriteCountdown();
        break;
    }
}

// Only lifts the lock: the toggle stays off as SetCooldownOnItem left it, and the countdown text
// is not touched.
void WZStationItem::SetInteractableToggle() {
    if (Engine::UI::Toggle* toggle = _buyItemToggle.Get()) toggle->SetInteractable(true);
}

void WZStationItem::OnPickHandler(bool on) {
    // Compared before IsSelect changes, so a repeated "on" starts no new tween, though it still
    // raises OnSelected. Listeners of OnSelected already see the new IsSelect.
    if (on != IsSelect) AnimToggle(on);
    IsSelect = on;
    if (on) OnSelected.Raise();
}

void WZStationItem::AnimToggle(bool on) {
    // The old tween goes first, or two tweens would write the same size at once.
    if (_animSequence) _animSequence->Kill();
    _animSequence.reset();
    Engine::RectTransform* rect = _rectTran.Get();
    if (rect == nullptr) return;
    Engine::Ref<Engine::RectTransform> target(rect);
    auto tween = Tweening::To<Engine::Vector2>(
        [target] { return target.Get() != nullptr ? target.Get()->sizeDelta : Engine::Vector2{}; },
        [target](const Engine::Vector2& v) {
            if (Engine::RectTransform* r = target.Get()) r->SetSizeDelta(v);
        },
        on ? _defaultSize * SELECTED_SCALE : _defaultSize, ANIMATION_TIME);
    tween->SetLink(rect);
    _animSequence = tween;
}

void WZStationItem::Buy() {
    OnBought.Raise(this);
    // The item id is read after the OnBought listeners have run. Without a slot the event is still
    // raised but nothing is sent.
    if (_slot) _slot->SendSlotWasUsedEvent(_slot->ItemId());
}

void WZStationItem::UnSubscribe() {
    if (_slot && _cooldownToken != 0) _slot->OnFinishCooldown.Unsubscribe(_cooldownToken);
    // The zeroed token makes a second call harmless, as when the destructor follows an explicit
    // call.
    _cooldownToken = 0;
}

std::string WZStationItem::AddSpacesToSentence(const std::string& text) {
    bool blank = true;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    if (blank) return {};
    std::string result;
    result.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The cast keeps negative char values out of isupper, where they are undefined. Runs of
        // capitals are split too: "ABTest" gives "A B Test".
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) && text[i - 1] != ' ') result.push_back(' ');
        result.push_back(c);
    }
    return result;
}

}  // namespace Marvane
