#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>

#include "platform/engine/Component.h"

namespace Binding {

// The bindable properties of widgets, by component and name: what a binding writes to and, for
// two-way bindings, listens to. Built in:
//   any component: "active" (bool, its object's own active flag), "enabled" (bool);
//   any component: "localScale" (Vector3); on a RectTransform: "anchoredPosition" (Vector2);
//   Text / InputField: "text" (std::string); Graphic: "color"; Image: "sprite", "fillAmount";
//   RawImage: "texture"; Selectable: "interactable"; Toggle: "isOn"; Slider, Scrollbar: "value";
//   CanvasGroup: "alpha", "interactable", "blocksRaycasts".
// Toggle "isOn", Slider and Scrollbar "value" and InputField "text" report their changes.
class WidgetProperties {
public:
    struct Accessor {
        std::type_index type = typeid(void);
        std::function<std::any(Engine::Component*)> get;
        std::function<void(Engine::Component*, const std::any&)> set;
        // Calls `changed` on every change of the widget's value; returns the unsubscribe step.
        std::function<std::function<void()>(Engine::Component*, std::function<void()> changed)> watch;
    };
    using Matcher = std::function<bool(Engine::Component*)>;

    // Adds a property for the components `matches` accepts; later entries win.
    static void Register(const std::string& name, Matcher matches, Accessor accessor);
    // None (an accessor without `get`) when the component has no such property.
    static Accessor Find(Engine::Component* component, const std::string& name);
};

}  // namespace Binding
