/*
 * Builds the skins screen's view tree and the showroom that displays the karts, storing the
 * created children in the fields of the components that drive them. The screen builder is
 * registered under its dialog type's name and runs when that template is built. The showroom
 * registers the podium templates first and then hands their names to the scene component, so both
 * sides share one name table.
 */
#include "garage/SkinViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "garage/GarageViews.h"
#include "garage/KartSkinsScene.h"
#include "garage/SkinDialogActionButtonContext.h"
#include "garage/SkinDialogContext.h"
#include "garage/UIKartRotator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Garage {

using Engine::GameObject;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Rect;

namespace {

using Contexts::SkinDialogActionButtonContext;
using Contexts::SkinDialogContext;

// The button with its label, and the price group with the currency icon and the amount.
void BuildActionButton(GameObject& root, SkinDialogContext& screen) {
    GameObject* go = Child(root, "ActionButton", {0, -400}, {420, 120});
    // Added before its children because the body button below needs this component as the receiver
    // of its press handler.
    auto* button = go->AddComponent<SkinDialogActionButtonContext>();
    button->buttonNotSelectedImage = Engine::UI::MakeSprite("button_green");
    button->buttonSelectedImage = Engine::UI::MakeSprite("button_selected");
    button->buttonCanBuyImage = Engine::UI::MakeSprite("button_blue");
    button->buttonCannotBuyImage = Engine::UI::MakeSprite("button_grey");
    button->buttonHardCurrencyIcon = Engine::UI::MakeSprite("icon_gems");
    button->buttonSoftCurrencyIcon = Engine::UI::MakeSprite("icon_coins");
    Engine::UI::Button* body =
        Marvane::Views::Button(*go, "Body", {0, 0}, {420, 120}, button, &SkinDialogActionButtonContext::OnButtonClicked);
    // Each pair links a context property to a property of the graphic. They are matched by string,
    // so the compiler does not notice when one side is renamed.
    Bind(body->gameObject(), "BackgroundImage", "sprite");
    Bind(body->gameObject(), "Interactable", "interactable");
    Engine::Transform* label = body->transform()->Find("Label");
    // The label is found by name among the body's children. If there is none, the text pointer is
    // left null instead of being dereferenced.
    button->_text = label ? label->gameObject()->GetComponent<Engine::UI::Text>() : nullptr;
    GameObject* price = Child(*body->gameObject(), "Price", {0, -90}, {260, 60});
    auto* icon = Child(*price, "Icon", {-90, 0}, {56, 56})->AddComponent<Engine::UI::Image>();
    // The icon is decoration, so it does not take part in pointer hits.
    icon->raycastTarget = false;
    button->_priceIcon = icon;
    button->_priceText = Marvane::Views::Label(*price, "Text", {40, 0}, {180, 60}, 32);
    button->_priceGroup = price;
    // The price group starts hidden and stays so until it is activated through _priceGroup.
    price->SetActive(false);
    screen.actionButtonContext = button;
}

void BuildSkinDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    // The screen component has to exist before the buttons, which take it as the receiver of their
    // clicks.
    auto* screen = root.AddComponent<SkinDialogContext>();
    screen->kartRotator = GarageViews::AddKartRotator(root, GarageViews::SkinsRenderTexture);
    screen->_skinNameText = Marvane::Views::Label(root, "SkinName", {0, 400}, {900, 100}, 46);
    // The field keeps the button's game object rather than the button component, so the whole
    // button can be shown or hidden.
    screen->buttonNext =
        Marvane::Views::Button(root, "NextButton", {820, 0}, {140, 140}, screen, &SkinDialogContext::OnNextClick)
            ->gameObject();
    screen->buttonPrevious =
        Marvane::Views::Button(root, "PreviousButton", {-820, 0}, {140, 140}, screen, &SkinDialogContext::OnPreviousClick)
            ->gameObject();
    screen->buttonInfo =
        Marvane::Views::Button(root, "InfoButton", {520, 400}, {90, 90}, screen, &SkinDialogContext::OnInfoClick)
            ->gameObject();
    BuildActionButton(root, *screen);
}

// A flat disc of the podium's size; the rarity shows in the art only.
void BuildPodium(GameObject& root) {
    GameObject* top = GameObject::Create("Top", root.transform());
    // The box gives the podium its extent: 4 by 4 across and 0.3 thick. No graphic is added here.
    auto* box = top->AddComponent<Engine::BoxCollider>();
    box->SetSize({4, 0.3f, 4});
}

}  // namespace

void SkinViews::RegisterTemplates() {
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogsTypes::DialogTypeId::SkinDialog),
                                        BuildSkinDialog);
}

void SkinViews::RegisterPodiums(Engine::SceneSystem& scenes) {
    // A name that already has a template is left alone, so repeated calls are harmless and a
    // podium registered earlier keeps its own builder.
    for (const char* name : PodiumTemplates)
        if (!scenes.HasTemplate(name)) scenes.RegisterTemplate(name, BuildPodium);
}

GameObject* SkinViews::BuildShowroom(GameObject& parent) {
    // Without a running engine the templates are not registered, but the showroom is still built
    // and given their names.
    if (Engine::Engine* engine = Engine::Engine::Current()) RegisterPodiums(engine->Scenes());
    GameObject* root = GameObject::Create("SkinsShowroom", parent.transform());
    root->transform()->SetLocalPosition({-100, 0, 0});
    auto* scene = root->AddComponent<Contexts::KartSkinsScene>();
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = GameObject::Create("Slot" + std::to_string(i), root->transform());
        // The factor 1 - i maps slots 0, 1 and 2 to +OFFSET_X, 0 and -OFFSET_X.
        slot->transform()->SetLocalPosition({Contexts::KartSkinsScene::OFFSET_X * static_cast<float>(1 - i), 0, 0});
        // Slots are appended in loop order, so an index in _slots equals the number in the slot's
        // name and the centre is index 1.
        scene->_slots.emplace_back(slot->transform());
    }
    // The scene's array sets the loop's length, so it must not be longer than the four names in
    // PodiumTemplates.
    for (std::size_t i = 0; i < scene->_podiums.size(); ++i) scene->_podiums[i] = PodiumTemplates[i];
    return root;
}

}  // namespace Marvane::Garage
