/*
 * Builds the currency bar's object tree in code and connects it to a ResourcePanelContext.
 * CreateResourcePanelCanvas first registers the flying-icon template, then creates the canvas, the
 * safe area and the bar, and fills the bar with two balance groups and two buttons. Data flows
 * from the context to the views through bindings that name its properties by string, while clicks
 * flow back through member-function pointers passed to MakeButton. The context also receives the
 * transforms of both currency icons, which serve as landing points for flying rewards.
 */
#include "app/dialogs/ResourcePanelViews.h"

#include <string>

#include "app/dialogs/ResourcePanelContext.h"
#include "app/dialogs/SelfToggleActivityBinding.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/FlyingResourceElementAnimator.h"
#include "app/widgets/SafeArea.h"
#include "backend/Constants.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

using Marvane::Views::Rect;
using Marvane::Views::Child;

Engine::UI::Button* MakeButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                       ResourcePanelContext* panel, void (ResourcePanelContext::*handler)()) {
    GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    // The image is the button's target graphic, so both sit on the same object and the image must
    // be added first.
    button->targetGraphic = image;
    // The click handler keeps a Ref to the panel, so a button that outlives its panel ignores
    // clicks instead of calling through a dangling pointer.
    Engine::Ref<ResourcePanelContext> ref(panel);
    button->onClick.Subscribe([ref, handler] {
        if (ResourcePanelContext* p = ref.Get()) (p->*handler)();
    });
    return button;
}

// A balance: its icon (the landing place of flying icons), the number and the shop button.
Engine::Transform* CurrencyGroup(GameObject& bar, const std::string& name, const std::string& property,
                                 const std::string& sprite, Vector2 position, ResourcePanelContext* panel,
                                 void (ResourcePanelContext::*onAdd)()) {
    GameObject* group = Child(bar, name, position, {360, 90});
    // Measured from the group's centre, with centred pivots, the icon spans -180 to -100, the
    // number -90 to 110 and the add button 115 to 185. Widening one of them means moving its
    // neighbours.
    GameObject* icon = Child(*group, "Icon", {-140, 0}, {80, 80});
    icon->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite(sprite, 64, 64);
    GameObject* amount = Child(*group, "Amount", {10, 0}, {200, 80});
    // The number takes no raycasts, so it cannot catch touches meant for something beneath it.
    amount->AddComponent<Engine::UI::Text>()->raycastTarget = false;
    auto* binding = amount->AddComponent<Binding::PropertyBinding>();
    binding->viewModelPropertyName = property;
    binding->viewPropertyName = "text";
    // The balance is an int while the view's property is text, hence the adapter between them.
    binding->viewAdapterTypeName = "IntToStringAdapter";
    MakeButton(*group, "AddButton", {150, 0}, {70, 70}, panel, onAdd);
    return icon->transform();
}

void BuildFlyingItem(GameObject& root) {
    Rect(&root)->sizeDelta = {64, 64};
    auto* image = root.AddComponent<Engine::UI::Image>();
    // A flying icon crosses other controls on its way and must not intercept touches there.
    image->raycastTarget = false;
    root.AddComponent<Widgets::ResourceFlyingItem>()->image = image;
}

}  // namespace

void ResourcePanelViews::RegisterTemplates() {
    // The flag lasts as long as the process, so building the canvas again, for instance after a
    // scene reload, does not register the template twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::UI::ViewTemplates::Register(Widgets::FlyingResourceElementAnimator::DefaultIconTemplate, BuildFlyingItem);
}

GameObject* ResourcePanelViews::CreateResourcePanelCanvas(Engine::Transform* parent) {
    RegisterTemplates();
    Engine::BuildScope scope;
    GameObject* canvasObject = GameObject::Create(ResourcePanelManager::CanvasName, parent, true);
    auto* canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = CanvasOrder;
    canvasObject->AddComponent<Engine::UI::CanvasScaler>()->referenceResolution = Constants::DefaultResolution;
    GameObject* safeArea = GameObject::Create("SafeArea", canvasObject->transform(), true);
    Rect(safeArea)->Stretch();
    safeArea->AddComponent<SafeArea>();

    GameObject* bar = GameObject::Create("ResourcePanel", safeArea->transform(), true);
    // The bar stretches across the full width at the top edge. With a centred pivot, the offset of
    // -60 and half the height of 120 put its upper edge exactly on the safe area's top: -60 + 60 =
    // 0.
    Rect(bar)->anchorMin = {0, 1};
    Rect(bar)->anchorMax = {1, 1};
    Rect(bar)->sizeDelta = {0, 120};
    Rect(bar)->anchoredPosition = {0, -60};
    auto* group = bar->AddComponent<Engine::UI::CanvasGroup>();
    auto* interactable = bar->AddComponent<Binding::PropertyBinding>();
    // The binding is given the CanvasGroup explicitly, so one property governs the whole bar
    // rather than each button separately.
    interactable->view = group;
    interactable->viewModelPropertyName = "IsInteractableButtons";
    interactable->viewPropertyName = "interactable";
    // Must sit on the same object as the panel and be added before it: the panel's Awake looks the
    // animator up once, and without it the flying calls return without effect.
    bar->AddComponent<Widgets::FlyingResourceElementAnimator>();
    auto* panel = bar->AddComponent<ResourcePanelContext>();

    panel->softCurrencyIcon = CurrencyGroup(*bar, "SoftCurrency", "SoftCurrency", "icon_coins", {200, 0}, panel,
                                            &ResourcePanelContext::OnSoftCurrencyAddClicked);
    panel->hardCurrencyIcon = CurrencyGroup(*bar, "HardCurrency", "HardCurrency", "icon_keys", {620, 0}, panel,
                                            &ResourcePanelContext::OnHardCurrencyAddClicked);
    Engine::UI::Button* settings = MakeButton(*bar, "SettingsButton", {880, 0}, {90, 90}, panel,
                                      &ResourcePanelContext::OnSettingsButtonClick);
    // The binding toggles the button's own object. With the context's initial values, the settings
    // button starts visible and the back button below starts hidden.
    settings->gameObject()->AddComponent<SelfToggleActivityBinding>()->viewModelPropertyName = "SettingsButtonEnable";
    Engine::UI::Button* back = MakeButton(*bar, "BackButton", {-880, 0}, {90, 90}, panel, &ResourcePanelContext::OnBackButtonClicked);
    back->gameObject()->AddComponent<SelfToggleActivityBinding>()->viewModelPropertyName = "BackButtonEnable";
    return canvasObject;
}

}  // namespace Marvane
