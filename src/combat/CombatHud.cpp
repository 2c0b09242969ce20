/*
 * Builds the combat HUD in code: a canvas, and under one root object the weapon button, the
 * booster button, the aim marker and the buff panel. The Make functions create each widget on an
 * inactive object, fill in its fields and bind child views to its properties by name. Build
 * activates the widgets once all of them are ready. After that Show and Hide switch the root,
 * while the canvas that carries this component stays as it is.
 */
#include "combat/CombatHud.h"

#include <string>

#include "backend/Constants.h"
#include "combat/BoosterButton.h"
#include "combat/BuffPanel.h"
#include "combat/WeaponAimUI.h"
#include "combat/WeaponButton.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "netsession/NetworkManager.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

// Sets how many slots MakeBuffPanel creates; the pool is filled here once and does not grow
// afterwards in this code.
constexpr int kBuffSlots = 4;

// Links a property of the widget to a property of a view on this object. Both are given as
// strings, so renaming a property on either side means changing the name here too. The view is
// passed just for the button's own binding, whose object carries an image as well as the button.
void Bind(Engine::GameObject* go, const std::string& property, const std::string& viewProperty,
          Engine::Component* view = nullptr) {
    auto* binding = go->AddComponent<Binding::PropertyBinding>();
    binding->viewModelPropertyName = property;
    binding->viewPropertyName = viewProperty;
    binding->view = view;
}

// A round button: its own image and button, the tinted icon, the fill behind it and the
// countdown, each bound to the button's properties. The button's object is left inactive so its
// fields are set before it wakes.
template <typename Button>
Button* MakeButton(const std::string& name, Engine::Transform* parent, const std::string& emptyIcon) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    go->SetActive(false);
    go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    Bind(go, "Interactable", "interactable", button);
    Engine::GameObject* background = Engine::GameObject::Create("Background", go->transform());
    auto* fill = background->AddComponent<Engine::UI::Image>();
    // The bound property drives fillAmount, which belongs to a filled image, so the type has to be
    // set along with the binding.
    fill->type = Engine::UI::Image::Type::Filled;
    Bind(background, "Fill", "fillAmount");
    Engine::GameObject* iconObject = Engine::GameObject::Create("Icon", go->transform());
    auto* icon = iconObject->AddComponent<Engine::UI::Image>();
    if (!emptyIcon.empty()) icon->sprite = Engine::UI::MakeSprite(emptyIcon);
    Bind(iconObject, "IconSprite", "sprite");
    Bind(iconObject, "IconTint", "color");
    Engine::GameObject* countdown = Engine::GameObject::Create("Countdown", go->transform());
    auto* text = countdown->AddComponent<Engine::UI::Text>();
    Bind(countdown, "CountdownText", "text");
    Bind(countdown, "CountdownVisible", "active");
    // Added after the child views exist, so they can be handed over at once. A type used for
    // Button must offer icon, background and _countdownText.
    auto* widget = go->AddComponent<Button>();
    widget->icon = icon;
    widget->background = fill;
    widget->_countdownText = text;
    return widget;
}

BuffPanel* MakeBuffPanel(Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::Create("BuffPanel", parent);
    // The panel stays inactive until Build switches it on, so its pool is complete when it wakes.
    // The slots created beneath it get their views in the same quiet period.
    go->SetActive(false);
    auto* panel = go->AddComponent<BuffPanel>();
    for (int i = 0; i < kBuffSlots; ++i) {
        Engine::GameObject* slot = Engine::GameObject::Create("BuffItem" + std::to_string(i), go->transform());
        auto* item = slot->AddComponent<BuffPanelItem>();
        Engine::GameObject* icon = Engine::GameObject::Create("Icon", slot->transform());
        item->icon = icon->AddComponent<Engine::UI::Image>();
        Bind(icon, "Icon", "sprite");
        Engine::GameObject* ring = Engine::GameObject::Create("Ring", slot->transform());
        item->fill = ring->AddComponent<Engine::UI::Image>();
        item->fill->type = Engine::UI::Image::Type::Filled;
        Bind(ring, "RingFill", "fillAmount");
        Engine::GameObject* seconds = Engine::GameObject::Create("Seconds", slot->transform());
        item->countdown = seconds->AddComponent<Engine::UI::Text>();
        Bind(seconds, "CountdownText", "text");
        // The slot's own flag is cleared, so it stays hidden when Build activates the panel above
        // it.
        slot->SetActive(false);
        // The pool keeps creation order, from BuffItem0 to BuffItem3.
        panel->pool.push_back(item);
    }
    return panel;
}

// The marker routine's object stays shown; the marker image under it is what hides.
WeaponAimUI* MakeWeaponAim(Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::Create("WeaponAim", parent, true);
    // Kept inactive so that _aimImage is set before the aim component wakes.
    go->SetActive(false);
    Engine::GameObject* marker = Engine::GameObject::Create("AimImage", go->transform(), true);
    auto* image = marker->AddComponent<Engine::UI::Image>();
    Bind(marker, "Sprite", "sprite");
    Bind(marker, "AnchoredPosition", "anchoredPosition");
    Bind(marker, "Scale", "localScale");
    Bind(marker, "Visible", "active");
    auto* aim = go->AddComponent<WeaponAimUI>();
    aim->_aimImage = image;
    return aim;
}

}  // namespace

// Returns the component on the new canvas, whose widgets are owned by the scene objects created
// here.
CombatHud* CombatHud::Build(Engine::Transform* parent) {
    Engine::GameObject* canvasObject = Engine::GameObject::Create("GameplayCanvas", parent);
    canvasObject->AddComponent<Engine::UI::Canvas>();
    auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
    scaler->referenceResolution = Constants::DefaultResolution;
    scaler->matchWidthOrHeight = 1;
    auto* hud = canvasObject->AddComponent<CombatHud>();
    hud->canvasScaler = scaler;
    // On the match server the canvas and its scaler exist but no root and no widgets are made, so
    // callers cannot count on the buttons being there. The search for graphics is not limited to
    // this canvas: it switches off those it finds elsewhere as well.
    if (NetworkManager::IsMatchmakingServer()) {
        // Nothing is drawn on the match server.
        for (auto* graphic : Engine::FindObjectsOfType<Engine::UI::Graphic>(true)) graphic->SetEnabled(false);
        return hud;
    }
    Engine::GameObject* root = Engine::GameObject::Create("CombatHUD", canvasObject->transform());
    // The widgets hang under a root of their own, so hiding them leaves the canvas and this
    // component active.
    hud->_root = root;
    hud->weaponButton = MakeButton<WeaponButton>("WeaponButton", root->transform(), "");
    hud->boosterButton = MakeButton<BoosterButton>("BoosterButton", root->transform(), "booster_empty_slot");
    // The match lesson lifts these two: the weapon at its shooting step (3), the booster at 7.
    Marvane::TutorialHighlightObject::Tag(hud->weaponButton->gameObject(), TutorialSectionType::Gameplay, 3);
    Marvane::TutorialHighlightObject::Tag(hud->boosterButton->gameObject(), TutorialSectionType::Gameplay, 7);
    hud->weaponAim = MakeWeaponAim(root->transform());
    hud->buffPanel = MakeBuffPanel(root->transform());
    // Activation waits until every widget has its fields and the buttons their tutorial tags, so
    // none of them wakes half built.
    for (Engine::Component* widget :
         std::initializer_list<Engine::Component*>{hud->weaponButton, hud->boosterButton, hud->weaponAim, hud->buffPanel})
        widget->gameObject()->SetActive(true);
    return hud;
}

// Without a root, as on the match server, this does nothing, and the same holds for Hide.
void CombatHud::Show() {
    if (_root != nullptr) _root->SetActive(true);
}

void CombatHud::Hide() {
    if (_root != nullptr) _root->SetActive(false);
}

// Reads the root's own flag, so it can be true while a parent of the canvas is inactive. Without a
// root the answer is false.
bool CombatHud::IsShown() const { return _root != nullptr && _root->activeSelf(); }

}  // namespace Marvane
