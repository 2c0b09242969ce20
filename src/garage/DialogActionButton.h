#pragma once

#include <map>
#include <string>

#include "backend/staticdata/Price.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Contexts {

// The backgrounds of a buy/select button and the icons of its price.
struct DialogActionButtonSprites {
    Engine::UI::SpriteRef select, selected, canBuy, cannotBuy;
    Engine::UI::SpriteRef softCurrency, hardCurrency, parts;
};

enum class DialogActionButtonState : int { Select = 0, Selected = 1, CanBuy = 2, CannotBuy = 3, Locked = 4 };

// A buy/select button over its view: a background and label per state and, when the state shows
// one, the price with its currency icon. The view's named children: "Text" (the label) and
// "Price" with "Text" and "Icon"; the button and its background image sit on the view itself.
class DialogActionButton {
public:
    DialogActionButton(Engine::Transform* button, DialogActionButtonSprites sprites);
    virtual ~DialogActionButton();
    DialogActionButton(const DialogActionButton&) = delete;
    DialogActionButton& operator=(const DialogActionButton&) = delete;

    DialogActionButtonState State() const { return _state; }
    Engine::UI::Button* Button() const { return _button.Get(); }
    Engine::UI::Text* Label() const { return _label.Get(); }
    Engine::GameObject* PriceObject() const { return _priceObject.Get(); }
    Engine::UI::Text* PriceText() const { return _priceText.Get(); }
    Engine::UI::Image* PriceIcon() const { return _priceIcon.Get(); }
    Engine::UI::Image* Background() const { return _background.Get(); }

    // Draws the current state with `price` where the state shows one.
    void UpdateView(const Model::Prices::Price& price);
    virtual void OnClickHandler() {}
    virtual void SetPartsPrice(const Model::Prices::Price& price) {}

protected:
    void SetState(DialogActionButtonState state) { _state = state; }
    void SetInteractable(bool value);
    void SetLabel(const std::string& text);

    DialogActionButtonState _state = DialogActionButtonState::Select;
    DialogActionButtonSprites _sprites;
    // The label key per state; an empty key leaves the label empty.
    std::map<DialogActionButtonState, std::string> _buttonTexts;
    LocalizationManager* _localizationManager = nullptr;

private:
    void ShowPrice(const Model::Prices::Price& price);

    Engine::Ref<Engine::UI::Button> _button;
    Engine::Ref<Engine::UI::Image> _background;
    Engine::Ref<Engine::UI::Text> _label;
    Engine::Ref<Engine::GameObject> _priceObject;
    Engine::Ref<Engine::UI::Text> _priceText;
    Engine::Ref<Engine::UI::Image> _priceIcon;
};

}  // namespace Marvane::Contexts
