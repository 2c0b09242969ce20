/*
 * Drives one kart card on top of an existing card object. The constructor finds the card's parts,
 * hooks the button and ends in the Reset state; Init then sets the kart, its picture and its perk
 * level, and UpdateBorder the rarity look. SetDisabled relies on the perk level, so Init has to
 * come before it. A press only raises OnSelected with the card; the checkmark follows SetSelected
 * alone.
 */
#include "matchui/WZStationKart.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartCardSettingObject.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

namespace {

Engine::GameObject* ChildObject(Engine::GameObject* root, const char* name) {
    Engine::Transform* child = root != nullptr ? root->transform()->Find(name) : nullptr;
    return child != nullptr ? child->gameObject() : nullptr;
}

Engine::UI::Image* ChildImage(Engine::GameObject* root, const char* name) {
    Engine::GameObject* child = ChildObject(root, name);
    return child != nullptr ? child->GetComponent<Engine::UI::Image>() : nullptr;
}

// Null when the data service or its static data is absent. The pointer is borrowed and fetched
// anew on each use instead of being stored.
const ::Model::StaticDatas::PerksSettings* Perks() {
    auto* data = OptionalService<DataManager>();
    return data != nullptr && data->StaticData() != nullptr ? &data->StaticData()->PerksData() : nullptr;
}

}  // namespace

WZStationKart::WZStationKart(Engine::GameObject* card, std::string disabledMaterial)
    : _selfObject(card), _disabledMaterial(std::move(disabledMaterial)) {
    _icon = ChildImage(card, "Icon");
    _border = ChildImage(card, "Border");
    _platform = ChildImage(card, "Platform");
    _disabled = ChildImage(card, "Disabled");
    upgradeIcon = ChildImage(card, "UpgradeIcon");
    _checkmark = ChildObject(card, "Checkmark");
    if (card != nullptr) {
        _fill = card->GetComponent<Engine::UI::Image>();
        if (auto* button = card->GetComponent<Engine::UI::Button>()) {
            _selfBtn = button;
            // Expires with the card, so a press that arrives later never reaches the raw `this`.
            std::weak_ptr<int> alive = _alive;
            _clickToken = button->onClick.Subscribe([this, alive] {
                if (!alive.expired()) OnClickHandler();
            });
        }
    }
    // Comes last because it works on the parts found above. Being virtual, it runs this class's
    // version here, not an override.
    Reset();
}

WZStationKart::~WZStationKart() {
    if (Engine::UI::Button* button = _selfBtn.Get()) button->onClick.Unsubscribe(_clickToken);
}

void WZStationKart::Init(Enumerators::KartId id, const Engine::UI::SpriteRef& icon) {
    Id = id;
    if (icon)
        if (Engine::UI::Image* image = _icon.Get()) image->sprite = icon;
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user != nullptr) {
        auto found = user->PerksDataContainer().userPerkDatas.find(id);
        // The level is simply the number of perks bought for this kart: three entries give level
        // 3. A new card whose kart has no entry stays at 0.
        if (found != user->PerksDataContainer().userPerkDatas.end())
            _kartPerksLevel = static_cast<int>(found->second.purchasedPerks.size());
    }
    Engine::UI::Image* badge = upgradeIcon.Get();
    // The level is already stored at this point, so KartPerksLevel answers correctly even for a
    // card with no badge.
    if (badge == nullptr) return;
    const auto* perks = Perks();
    // Level 0 has no badge, and neither has a card whose perk settings can't be reached; both hide
    // it.
    if (_kartPerksLevel > 0 && perks != nullptr) {
        badge->sprite = perks->GetIconsData(_kartPerksLevel).ActiveSprite;
        badge->gameObject()->SetActive(true);
    } else {
        badge->gameObject()->SetActive(false);
    }
}

void WZStationKart::UpdateBorder(const Engine::UI::SpriteRef& border, const Engine::UI::SpriteRef& fill,
                                 const ::Model::StaticDatas::KartRarityItem* rarity) {
    if (Engine::UI::Image* image = _fill.Get()) image->sprite = fill;
    // The overlay takes the same sprite as the card's fill, so it matches whatever background the
    // card has.
    if (Engine::UI::Image* image = _disabled.Get()) image->sprite = fill;
    // Without a rarity only the fill and overlay change; the platform and border keep their looks.
    if (rarity == nullptr) return;
    if (Engine::UI::Image* image = _platform.Get()) image->sprite = rarity->podiumSprite;
    if (Engine::UI::Image* image = _border.Get()) {
        image->sprite = border;
        image->color = rarity->color;
    }
}

void WZStationKart::SetDisabled(bool value) {
    IsDisabled = value;
    if (Engine::UI::Image* overlay = _disabled.Get()) overlay->gameObject()->SetActive(value);
    if (Engine::UI::Button* button = _selfBtn.Get()) button->SetInteractable(!value);
    // Only the material's name is stored here; the icon image itself is not changed, and
    // IconMaterial hands the name out.
    _iconMaterial = value ? _disabledMaterial : std::string();
    // Disables the image component, not its object, so the platform's object stays active.
    if (Engine::UI::Image* platform = _platform.Get()) platform->SetEnabled(!value);
    // At level 0 Init has hidden the badge, so there is no sprite to swap.
    if (_kartPerksLevel > 0)
        if (Engine::UI::Image* badge = upgradeIcon.Get())
            if (const auto* perks = Perks()) badge->sprite = perks->GetIconsData(_kartPerksLevel).InactiveSprite;
}

// Raises no event, so a listener of OnSelected can call it without starting a loop.
void WZStationKart::SetSelected(bool value) {
    IsSelected = value;
    if (Engine::GameObject* check = _checkmark.Get()) check->SetActive(value);
}

void WZStationKart::OnClickHandler() {
    // IsSelected and the checkmark are left alone here; listeners get the card and may call
    // SetSelected on it.
    OnSelected.Raise(this);
    Engine::Debug::Log("OnClickHandler: " + std::string(Enumerators::EnumName(Id)));
}

// Clears the selection, the overlay, the button lock and the icon material; the kart id and perk
// level stay.
void WZStationKart::Reset() {
    SetSelected(false);
    IsDisabled = false;
    if (Engine::UI::Image* overlay = _disabled.Get()) overlay->gameObject()->SetActive(false);
    if (Engine::UI::Button* button = _selfBtn.Get()) button->SetInteractable(true);
    _iconMaterial.clear();
}

}  // namespace Marvane
