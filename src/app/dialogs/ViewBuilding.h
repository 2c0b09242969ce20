#pragma once

#include <string>

#include "app/dialogs/SelfToggleActivityBinding.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

// The small steps every view built in code repeats: a sized child, a label, a binding.
namespace Marvane::Views {

inline Engine::RectTransform* Rect(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

// A child of `parent` of `size`, at `position` from its anchor.
inline Engine::GameObject* Child(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                                 Engine::Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent.transform(), true);
    Rect(go)->sizeDelta = size;
    Rect(go)->anchoredPosition = position;
    return go;
}

// A child filling `parent`.
inline Engine::GameObject* Stretched(Engine::GameObject& parent, const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent.transform(), true);
    Rect(go)->Stretch();
    return go;
}

// A text that lets presses through to what lies below it.
inline Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                               Engine::Vector2 size, int fontSize) {
    auto* text = Child(parent, name, position, size)->AddComponent<Engine::UI::Text>();
    text->fontSize = fontSize;
    text->raycastTarget = false;
    return text;
}

// The view property `viewProperty` of `go` follows the view model's `property`.
inline void Bind(Engine::GameObject* go, const std::string& property, const std::string& viewProperty) {
    auto* binding = go->AddComponent<Binding::PropertyBinding>();
    binding->viewModelPropertyName = property;
    binding->viewPropertyName = viewProperty;
}

// An image that lets presses through; its sprite follows the view model's `spriteProperty` when
// one is named.
inline Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                                  Engine::Vector2 size, const std::string& spriteProperty = {}) {
    Engine::GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<Engine::UI::Image>();
    image->raycastTarget = false;
    if (!spriteProperty.empty()) Bind(go, spriteProperty, "sprite");
    return image;
}

// `go` is shown while the view model's boolean `property` holds.
inline void ShowWhen(Engine::GameObject* go, const std::string& property) {
    go->AddComponent<SelfToggleActivityBinding>()->viewModelPropertyName = property;
}

// A button with a background image and a "Label" child that calls `handler` on `context` while
// the context lives.
template <typename Context, typename Fn>
Engine::UI::Button* Button(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                           Engine::Vector2 size, Context* context, Fn handler) {
    Engine::GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    button->targetGraphic = image;
    Label(*go, "Label", {0, 0}, size, 36);
    Engine::Ref<Context> ref(context);
    button->onClick.Subscribe([ref, handler] {
        if (Context* c = ref.Get()) (c->*handler)();
    });
    return button;
}

// The "Label" child of a button made by Button.
inline Engine::UI::Text* ButtonLabel(Engine::UI::Button* button) {
    return button->transform()->Find("Label")->gameObject()->GetComponent<Engine::UI::Text>();
}

// `text` shows the translation of `term`, again after every language change.
inline void Translated(Engine::UI::Text* text, const std::string& term) {
    text->gameObject()->AddComponent<I18n::Localize>()->term = term;
}

}  // namespace Marvane::Views
