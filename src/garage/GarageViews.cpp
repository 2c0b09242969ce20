#include "garage/GarageViews.h"

#include "app/dialogs/ViewBuilding.h"
#include "garage/BaseCardItemContext.h"
#include "garage/GainKartPartsAnimation.h"
#include "garage/KartCardDataBinder.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCartItemContext.h"
#include "platform/binding/MemberBinding.h"
#include "platform/ui/Selectable.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Garage {

using Engine::GameObject;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;

namespace {

// Frame with the glow behind a horizontally filled bar, the symbol and the "held/needed" text.
void BuildGainBar(GameObject& root) {
    Rect(&root)->sizeDelta = {360, 60};
    auto* bar = root.AddComponent<UI::GainKartPartsAnimation>();
    GameObject* frame = Child(root, "Frame", {0, 0}, {360, 60});
    GameObject* glowObject = Child(*frame, "Glow", {0, 0}, {380, 80});
    auto* glow = glowObject->AddComponent<Engine::UI::Image>();
    glow->raycastTarget = false;
    ShowWhen(glowObject, "FullParts");
    GameObject* fillObject = Child(*frame, "Fill", {0, 0}, {340, 40});
    auto* fill = fillObject->AddComponent<Engine::UI::Image>();
    fill->type = Engine::UI::Image::Type::Filled;
    fill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    Bind(fillObject, "RarityColor", "color");
    GameObject* icon = Child(*frame, "TypeIcon", {-200, 0}, {60, 60});
    icon->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    Bind(icon, "BarTypeSprite", "sprite");
    GameObject* text = Marvane::Views::Label(*frame, "ProgressText", {0, 0}, {300, 50}, 30)->gameObject();
    Bind(text, "ProgressText", "text");
    bar->_progressBarParent = frame->transform();
    bar->_fillerBack = glow;
    bar->_progressBar = fill;
}

// The item a template instance shows; its context is attached after the builder ran, so it is
// looked up when needed.
template <typename Item>
Item* ItemOf(const Engine::Ref<GameObject>& root) {
    GameObject* go = root.Get();
    auto* context = go ? go->GetComponent<Binding::TemplateContext>() : nullptr;
    return context ? dynamic_cast<Item*>(context->GetViewModel()) : nullptr;
}

template <typename Item>
void OnPress(GameObject& root, GameObject* target, void (Item::*handler)()) {
    auto* image = target->GetComponent<Engine::UI::Image>();
    if (!image) image = target->AddComponent<Engine::UI::Image>();
    auto* button = target->AddComponent<Engine::UI::Button>();
    button->targetGraphic = image;
    Engine::Ref<GameObject> ref(&root);
    button->onClick.Subscribe([ref, handler] {
        if (Item* item = ItemOf<Item>(ref)) (item->*handler)();
    });
}

Engine::UI::Image* Picture(GameObject& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                           const std::string& spriteProperty) {
    GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<Engine::UI::Image>();
    image->raycastTarget = false;
    if (!spriteProperty.empty()) Bind(go, spriteProperty, "sprite");
    return image;
}

// The perk-progress bar riding on a card; its bindings find the upgrader before the card.
void BuildUpgrader(GameObject& card) {
    GameObject* root = Child(card, "Upgrader", {0, -150}, {300, 40});
    root->AddComponent<Contexts::KartCardUpgraderContext>();
    GameObject* bar = Child(*root, "Bar", {0, 0}, {300, 40});
    ShowWhen(bar, "IsShowFillBar");
    GameObject* glow = Picture(*bar, "Glow", {0, 0}, {320, 56}, "")->gameObject();
    ShowWhen(glow, "IsShowGlow");
    auto* fill = Picture(*bar, "Fill", {0, 0}, {300, 40}, "");
    fill->type = Engine::UI::Image::Type::Filled;
    fill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    Bind(fill->gameObject(), "FilledPercent", "fillAmount");
    Bind(fill->gameObject(), "FillColor", "color");
    Bind(Marvane::Views::Label(*bar, "BarLabel", {0, 0}, {280, 36}, 24)->gameObject(), "BarLabel", "text");
    GameObject* indicator = Picture(*root, "UpgradeIndicator", {170, 0}, {40, 40}, "UpgradeIndicator")->gameObject();
    ShowWhen(indicator, "IsActiveUpgradedIndicator");
}

void BuildKartCard(GameObject& root) {
    Rect(&root)->sizeDelta = {320, 400};
    root.AddComponent<UI::KartCardDataBinder>();
    ShowWhen(&root, "IsActive");
    GameObject* background = Picture(root, "Background", {0, 0}, {320, 400}, "BackgroundImage")->gameObject();
    OnPress(root, background, &Contexts::BaseCardItemContext::OnClicked);
    GameObject* frame = Picture(root, "Frame", {0, 0}, {320, 400}, "FrameImage")->gameObject();
    Bind(frame, "FrameColor", "color");
    Picture(root, "Platform", {0, -40}, {260, 80}, "PlatformImage");
    Picture(root, "KartImage", {0, 20}, {280, 200}, "KartImage");
    GameObject* star = Picture(root, "Star", {-130, 170}, {48, 48}, "IsSelectedImage")->gameObject();
    ShowWhen(star, "IsSelected");
    ShowWhen(Picture(root, "Lock", {0, 20}, {80, 80}, "")->gameObject(), "IsLocked");
    GameObject* price = Picture(root, "Price", {0, -110}, {280, 60}, "PriceBackgroundImage")->gameObject();
    Picture(*price, "PriceIcon", {-110, 0}, {48, 48}, "PriceImage");
    Bind(Marvane::Views::Label(*price, "PriceLabel", {20, 0}, {200, 50}, 28)->gameObject(), "PriceLabel", "text");
    GameObject* partsBar = Child(root, "PartsBar", {0, -150}, {300, 24});
    ShowWhen(partsBar, "IsShowFillBar");
    auto* partsFill = partsBar->AddComponent<Engine::UI::Image>();
    partsFill->type = Engine::UI::Image::Type::Filled;
    partsFill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    partsFill->raycastTarget = false;
    Bind(partsBar, "FilledPercent", "fillAmount");
    ShowWhen(Picture(root, "LevelBar", {0, -150}, {300, 24}, "")->gameObject(), "IsShowLevelBar");
    GameObject* squad = Picture(root, "SquadButton", {0, -150}, {240, 60}, "SquadBackgroundImage")->gameObject();
    squad->GetComponent<Engine::UI::Image>()->raycastTarget = true;
    ShowWhen(squad, "IsShowSquadButton");
    OnPress(root, squad, &Contexts::KartCartItemContext::OnSquadButtonClicked);
    Bind(Marvane::Views::Label(*squad, "SquadLabel", {0, 0}, {220, 50}, 26)->gameObject(), "SquadLabel", "text");
    BuildUpgrader(root);
}

void BuildSquadSlot(GameObject& root) {
    Rect(&root)->sizeDelta = {320, 400};
    ShowWhen(&root, "IsActive");
    GameObject* background = Picture(root, "Background", {0, 0}, {320, 400}, "BackgroundImage")->gameObject();
    OnPress(root, background, &Contexts::BaseCardItemContext::OnClicked);
    Child(root, "Active", {0, 0}, {120, 120})->AddComponent<Engine::UI::Image>()->raycastTarget = false;
}

}  // namespace

Binding::CollectionBinding* GarageViews::AddCardList(GameObject& container) {
    RegisterTemplates();
    auto* list = container.AddComponent<Binding::CollectionBinding>();
    list->viewModelPropertyName = "BaseItems";
    list->templates = {{"KartCartItemContext", KartCardTemplate}, {"SquadCardItemContext", SquadSlotTemplate}};
    return list;
}

void GarageViews::RegisterTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::UI::ViewTemplates::Register(UI::GainKartPartsAnimation::TemplateName, BuildGainBar);
    Engine::UI::ViewTemplates::Register(KartCardTemplate, BuildKartCard);
    Engine::UI::ViewTemplates::Register(SquadSlotTemplate, BuildSquadSlot);
}

}  // namespace Marvane::Garage
