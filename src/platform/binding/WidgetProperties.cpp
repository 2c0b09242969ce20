/*
 * Maps property names to typed getters, setters and change hooks, so a binding can work on a
 * component knowing only a name. One table holds the entries: Register appends to it, and Find
 * walks it from the back, asking each matcher whether the component fits. The built-in accessors
 * cast with static_cast and rely on the matcher having accepted the component, so an accessor
 * belongs only with a component it was found for. Values cross as std::any holding exactly the
 * accessor's declared type.
 */
#include "platform/binding/WidgetProperties.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Binding {

namespace {

using Engine::Component;
namespace UI = Engine::UI;

// The matcher must accept only components for which the accessor's casts are right, because the
// accessor does not check again.
struct Registered {
    std::string name;
    WidgetProperties::Matcher matches;
    WidgetProperties::Accessor accessor;
};

template <typename W>
WidgetProperties::Matcher Is() {
    // dynamic_cast also accepts classes derived from W, so one entry serves a whole branch of
    // widgets; a null component does not match.
    return [](Component* c) { return dynamic_cast<W*>(c) != nullptr; };
}

// T is named by the caller while the two lambda types are deduced. The watch hook stays empty,
// which marks a property that does not report its changes, unless the caller fills it in.
template <typename W, typename T, typename Get, typename Set>
WidgetProperties::Accessor Make(Get get, Set set) {
    WidgetProperties::Accessor a;
    a.type = typeid(T);
    // The conversion to T fixes the type inside the std::any, so it agrees with a.type even if the
    // getter returns something merely convertible.
    a.get = [get](Component* c) { return std::any(T(get(static_cast<W*>(c)))); };
    a.set = [set](Component* c, const std::any& v) {
        // A value of another type is dropped without a message and nothing is converted here: an
        // int 1 given to a float property changes nothing. Callers convert to `type` first.
        if (const T* value = std::any_cast<T>(&v)) set(static_cast<W*>(c), *value);
    };
    return a;
}

// The unsubscribe step checks the widget first: it may have been destroyed before the binding.
template <typename W, typename Ev>
std::function<void()> Watch(W* widget, Ev W::*event, std::function<void()> changed) {
    // The generic lambda takes whatever arguments the event passes and discards them; a listener
    // reads the new value through the accessor's get.
    Engine::EventToken token = (widget->*event).Subscribe([changed](auto&&...) { changed(); });
    std::weak_ptr<Engine::ObjectLife> life = widget->Life();
    return [widget, event, token, life] {
        // The life record may be kept by other holders after the widget has been destroyed, so a
        // successful lock is not enough and the alive flag is tested too.
        if (auto l = life.lock(); l && l->alive) (widget->*event).Unsubscribe(token);
    };
}

std::vector<Registered>& Table() {
    // The lambda runs once, on the first call, so the built-in entries are in place before
    // anything Register appends. Being last, the appended ones take precedence in Find.
    static std::vector<Registered> table = [] {
        std::vector<Registered> t;
        // This switches the whole object the component sits on, whereas "enabled" below touches
        // the one component.
        t.push_back({"active", [](Component*) { return true; },
                     Make<Component, bool>([](Component* c) { return c->gameObject()->activeSelf(); },
                                           [](Component* c, bool v) { c->gameObject()->SetActive(v); })});
        t.push_back({"enabled", [](Component*) { return true; },
                     Make<Component, bool>([](Component* c) { return c->enabled(); },
                                           [](Component* c, bool v) { c->SetEnabled(v); })});
        t.push_back({"localScale", [](Component*) { return true; },
                     Make<Component, Engine::Vector3>([](Component* c) { return c->transform()->localScale(); },
                                                      [](Component* c, Engine::Vector3 v) { c->transform()->SetLocalScale(v); })});
        // The matcher tests the object's transform and not the component itself, so any component
        // on an object with a RectTransform qualifies. The static_casts in the getter and setter
        // depend on that test.
        t.push_back({"anchoredPosition",
                     [](Component* c) { return dynamic_cast<Engine::RectTransform*>(c->transform()) != nullptr; },
                     Make<Component, Engine::Vector2>(
                         [](Component* c) { return static_cast<Engine::RectTransform*>(c->transform())->anchoredPosition; },
                         [](Component* c, Engine::Vector2 v) {
                             auto* rect = static_cast<Engine::RectTransform*>(c->transform());
                             rect->anchoredPosition = v;
                             // The position is a plain field, so the layout is synced explicitly,
                             // and only after the new value is in place.
                             rect->SyncLayout();
                         })});
        t.push_back({"color", Is<UI::Graphic>(),
                     Make<UI::Graphic, Engine::Color>([](UI::Graphic* g) { return g->color; },
                                                      [](UI::Graphic* g, Engine::Color v) { g->color = v; })});
        t.push_back({"text", Is<UI::Text>(),
                     Make<UI::Text, std::string>([](UI::Text* w) { return w->text; },
                                                 [](UI::Text* w, const std::string& v) { w->text = v; })});
        // The value type is UI::SpriteRef itself; a sprite given as text would be ignored by the
        // setter.
        t.push_back({"sprite", Is<UI::Image>(),
                     Make<UI::Image, UI::SpriteRef>([](UI::Image* w) { return w->sprite; },
                                                    [](UI::Image* w, const UI::SpriteRef& v) { w->sprite = v; })});
        t.push_back({"fillAmount", Is<UI::Image>(),
                     Make<UI::Image, float>([](UI::Image* w) { return w->fillAmount(); },
                                            [](UI::Image* w, float v) { w->SetFillAmount(v); })});
        t.push_back({"texture", Is<UI::RawImage>(),
                     Make<UI::RawImage, std::string>([](UI::RawImage* w) { return w->texture; },
                                                     [](UI::RawImage* w, const std::string& v) { w->texture = v; })});
        t.push_back({"interactable", Is<UI::Selectable>(),
                     Make<UI::Selectable, bool>([](UI::Selectable* w) { return w->interactable(); },
                                                [](UI::Selectable* w, bool v) { w->SetInteractable(v); })});
        {
            auto a = Make<UI::Toggle, bool>([](UI::Toggle* w) { return w->isOn(); },
                                            [](UI::Toggle* w, bool v) { w->SetIsOn(v); });
            // The hook is set before the push, because push_back stores a copy and a later change
            // to `a` would not reach the table.
            a.watch = [](Component* c, std::function<void()> f) { return Watch(static_cast<UI::Toggle*>(c), &UI::Toggle::onValueChanged, f); };
            t.push_back({"isOn", Is<UI::Toggle>(), a});
        }
        {
            auto a = Make<UI::Slider, float>([](UI::Slider* w) { return w->value(); },
                                             [](UI::Slider* w, float v) { w->SetValue(v); });
            a.watch = [](Component* c, std::function<void()> f) { return Watch(static_cast<UI::Slider*>(c), &UI::Slider::onValueChanged, f); };
            t.push_back({"value", Is<UI::Slider>(), a});
        }
        {
            auto a = Make<UI::Scrollbar, float>([](UI::Scrollbar* w) { return w->value(); },
                                                [](UI::Scrollbar* w, float v) { w->SetValue(v); });
            a.watch = [](Component* c, std::function<void()> f) {
                return Watch(static_cast<UI::Scrollbar*>(c), &UI::Scrollbar::onValueChanged, f);
            };
            // Slider and Scrollbar share the name "value"; their matchers tell the entries apart.
            t.push_back({"value", Is<UI::Scrollbar>(), a});
        }
        {
            auto a = Make<UI::InputField, std::string>([](UI::InputField* w) { return w->text(); },
                                                       [](UI::InputField* w, const std::string& v) { w->SetText(v); });
            a.watch = [](Component* c, std::function<void()> f) {
                return Watch(static_cast<UI::InputField*>(c), &UI::InputField::onValueChanged, f);
            };
            // "text" is registered twice as well. The entry for InputField reports changes, while
            // the one for Text has no watch.
            t.push_back({"text", Is<UI::InputField>(), a});
        }
        t.push_back({"alpha", Is<UI::CanvasGroup>(),
                     Make<UI::CanvasGroup, float>([](UI::CanvasGroup* g) { return g->alpha; },
                                                  [](UI::CanvasGroup* g, float v) { g->alpha = v; })});
        // The same name exists for Selectable. Which entry applies depends on the component passed
        // to Find, not on what else its object carries.
        t.push_back({"interactable", Is<UI::CanvasGroup>(),
                     Make<UI::CanvasGroup, bool>([](UI::CanvasGroup* g) { return g->interactable; },
                                                 [](UI::CanvasGroup* g, bool v) { g->interactable = v; })});
        t.push_back({"blocksRaycasts", Is<UI::CanvasGroup>(),
                     Make<UI::CanvasGroup, bool>([](UI::CanvasGroup* g) { return g->blocksRaycasts; },
                                                 [](UI::CanvasGroup* g, bool v) { g->blocksRaycasts = v; })});
        return t;
    }();
    return table;
}

}  // namespace

void WidgetProperties::Register(const std::string& name, Matcher matches, Accessor accessor) {
    // Appending may move the entries in memory, so no pointer to an entry may be kept; Find hands
    // out a copy for that reason to hold.
    Table().push_back({name, std::move(matches), std::move(accessor)});
}

WidgetProperties::Accessor WidgetProperties::Find(Engine::Component* component, const std::string& name) {
    if (!component) return {};
    auto& table = Table();
    // Searching backwards lets a later entry override an earlier one of the same name. If the
    // later matcher refuses the component, the search goes on to the older entries.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (it->name == name && it->matches(component)) return it->accessor;
    return {};
}

}  // namespace Binding
