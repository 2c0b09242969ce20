/*
 * Draws a button whose background, label and price block depend on one state value. The
 * constructor looks up the parts of the view by child path, and every later use tolerates a part
 * that was not found. SetState only stores the value, so a derived class has to call UpdateView
 * afterwards for the change to show.
 */
#include "garage/DialogActionButton.h"

#include <utility>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "garage/GarageTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

namespace {

// Null when the root is null or nothing is found at the path, so callers can chain lookups without
// checks of their own.
Engine::GameObject* ChildObject(Engine::Transform* root, std::string_view path) {
    Engine::Transform* found = root ? root->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

template <typename T>
T* ChildComponent(Engine::Transform* root, std::string_view path) {
    Engine::GameObject* go = ChildObject(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

DialogActionButton::DialogActionButton(Engine::Transform* button, DialogActionButtonSprites sprites)
    : _sprites(std::move(sprites)), _localizationManager(OptionalService<LocalizationManager>()) {
    if (button) {
        _button = Engine::Ref<Engine::UI::Button>(button->gameObject()->GetComponent<Engine::UI::Button>());
        _background = Engine::Ref<Engine::UI::Image>(button->gameObject()->GetComponent<Engine::UI::Image>());
    }
    _label = Engine::Ref<Engine::UI::Text>(ChildComponent<Engine::UI::Text>(button, "Text"));
    _priceObject = Engine::Ref<Engine::GameObject>(ChildObject(button, "Price"));
    _priceText = Engine::Ref<Engine::UI::Text>(ChildComponent<Engine::UI::Text>(button, "Price/Text"));
    _priceIcon = Engine::Ref<Engine::UI::Image>(ChildComponent<Engine::UI::Image>(button, "Price/Icon"));
    // The lambda calls the virtual handler at click time, so a derived override is reached
    // although the subscription is made in the base constructor. It captures this, hence the owner
    // argument that lets the destructor remove it.
    if (auto* b = _button.Get()) b->onClick.Subscribe([this] { OnClickHandler(); }, this);
    _buttonTexts = {{DialogActionButtonState::Select, "customization_buttons_select"},
                    {DialogActionButtonState::Selected, "customization_buttons_selected"},
                    {DialogActionButtonState::CanBuy, "customization_buttons_buy"},
                    {DialogActionButtonState::CannotBuy, ""},
                    {DialogActionButtonState::Locked, ""}};
}

DialogActionButton::~DialogActionButton() {
    if (auto* b = _button.Get()) b->onClick.UnsubscribeOwner(this);
}

void DialogActionButton::SetInteractable(bool value) {
    if (auto* b = _button.Get()) b->SetInteractable(value);
}

void DialogActionButton::SetLabel(const std::string& text) {
    if (auto* label = _label.Get()) label->SetText(text);
}

void DialogActionButton::UpdateView(const Model::Prices::Price& price) {
    // Undoes the hiding done by CannotBuy on an earlier draw.
    if (auto* label = _label.Get()) label->SetEnabled(true);
    Engine::UI::SpriteRef background;
    bool withPrice = false;
    switch (_state) {
        case DialogActionButtonState::Select: background = _sprites.select; break;
        case DialogActionButtonState::Selected: background = _sprites.selected; break;
        case DialogActionButtonState::CanBuy:
            background = _sprites.canBuy;
            withPrice = true;
            break;
        case DialogActionButtonState::CannotBuy:
            if (auto* label = _label.Get()) label->SetEnabled(false);
            background = _sprites.cannotBuy;
            withPrice = true;
            break;
        case DialogActionButtonState::Locked: background = _sprites.cannotBuy; break;
        default:
            Engine::Debug::LogError("DialogActionButton state: " + std::to_string(static_cast<int>(_state)) +
                                    " is not implemented!");
            break;
    }
    // An empty sprite leaves the previous background in place; this also covers the default case,
    // where none is chosen.
    if (auto* image = _background.Get(); image && background) image->sprite = background;
    if (withPrice)
        ShowPrice(price);
    else if (auto* go = _priceObject.Get())
        go->SetActive(false);
    // Locked keeps whatever text the label already has, so a text put there through SetLabel
    // survives the redraw.
    if (_state == DialogActionButtonState::Locked) return;
    auto key = _buttonTexts.find(_state);
    // A state without an entry, or with an empty key, clears the label and skips the translation.
    const std::string text =
        key == _buttonTexts.end() || key->second.empty() ? std::string() : Garage::Translate(_localizationManager, key->second);
    SetLabel(text);
}

// Shows a single currency, the first that applies: hard currency, then parts, then soft currency.
// A price with hardCurrency 5 and softCurrency 300 therefore shows just "5" with the hard currency
// icon.
void DialogActionButton::ShowPrice(const Model::Prices::Price& price) {
    auto show = [this](const Engine::UI::SpriteRef& icon, const std::string& amount) {
        if (auto* go = _priceObject.Get()) go->SetActive(true);
        if (auto* image = _priceIcon.Get()) image->sprite = icon;
        if (auto* text = _priceText.Get()) text->SetText(amount);
    };
    if (price.hardCurrency > 0) {
        show(_sprites.hardCurrency, std::to_string(price.hardCurrency));
    } else if (price.parts && !price.parts->empty()) {
        // The text set here stands until SetPartsPrice replaces it; the base version does nothing,
        // so the override must run after show.
        show(_sprites.parts, "unset");
        SetPartsPrice(price);
    } else if (price.softCurrency > 0) {
        show(_sprites.softCurrency, std::to_string(price.softCurrency));
    } else if (auto* go = _priceObject.Get()) {
        // With no amount in any currency the price block is hidden, even in a state that asks for
        // a price.
        go->SetActive(false);
    }
}

}  // namespace Marvane::Contexts
