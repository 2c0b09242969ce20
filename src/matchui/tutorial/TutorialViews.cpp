/*
 * Builds the object trees of four tutorial views in code: the info dialog, the control choice, the
 * dimming overlay with its arrow, and the driver camera rig. RegisterAll files each builder under
 * a template name. A builder receives the root object, adds the component that runs the view,
 * creates the children and stores pointers to the parts that component needs in its fields. Clicks
 * go from a button to a method of the dialog's context.
 */
#include "matchui/tutorial/TutorialViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/tutorial/TutorialControlSelectionDialogContext.h"
#include "matchui/tutorial/TutorialControlToggleAnimation.h"
#include "matchui/tutorial/TutorialDriverRenderer.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialOverlay.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Views::Child;
using Views::Label;
using Views::Rect;
using Views::Stretched;

namespace {

// A template, so that each dialog context can pass its own member function as the click handler.
template <typename Context>
UI::Button* ClickButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, Context* context,
                        void (Context::*handler)()) {
    GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<UI::Button>();
    button->targetGraphic = image;
    // The click handler outlives this call, so it holds the context through a Ref and looks it up
    // on each click; once the context is gone, a click does nothing.
    Engine::Ref<Context> ref(context);
    button->onClick.Subscribe([ref, handler] {
        if (Context* c = ref.Get()) (c->*handler)();
    });
    return button;
}

// The whole screen is the continue button; the guide stands on the left, the text beside it.
void BuildInfoDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<TutorialInfoDialogContext>();
    context->selfGroup = root.AddComponent<UI::CanvasGroup>();
    GameObject* fade = Stretched(root, "FadeImage");
    context->fadeImage = fade->AddComponent<UI::Image>();
    // Neither this picture nor the text panel takes raycasts, so they can't intercept presses
    // meant for the full-screen button.
    context->fadeImage->raycastTarget = false;
    GameObject* group = Child(root, "TextGroup", {260, -300}, {1200, 320});
    context->textGroup = group->AddComponent<UI::CanvasGroup>();
    group->AddComponent<UI::Image>()->raycastTarget = false;
    context->infoText = Label(*group, "Text", {0, 30}, {1120, 240}, 44);
    UI::Button* ok = ClickButton(root, "OkButton", {0, 0}, {1920, 1080}, context, &TutorialInfoDialogContext::OkClickHandler);
    // Stretching makes the click area follow the root's size instead of staying at 1920 by 1080.
    Rect(ok->gameObject())->Stretch();
    // Zero alpha hides the button's image, so the click area doesn't cover the picture and text.
    ok->targetGraphic->color = Engine::Color(0, 0, 0, 0);
    context->buttonText = Label(*ok->gameObject(), "ButtonText", {260, -500}, {600, 60}, 32);
}

// The border is the toggle's target graphic and the checkmark is the graphic tied to its on state;
// the animation gets the fill and the border.
UI::Toggle* ControlToggle(GameObject& parent, const std::string& name, const std::string& term, Vector2 position,
                          UI::ToggleGroup* group, bool on) {
    GameObject* go = Child(parent, name, position, {420, 520});
    auto* border = go->AddComponent<UI::Image>();
    auto* toggle = go->AddComponent<UI::Toggle>();
    toggle->targetGraphic = border;
    GameObject* fill = Child(*go, "Fill", {0, 30}, {380, 400});
    auto* fillImage = fill->AddComponent<UI::Image>();
    fillImage->raycastTarget = false;
    GameObject* check = Child(*go, "Checkmark", {150, 200}, {64, 64});
    toggle->graphic = check->AddComponent<UI::Image>();
    toggle->graphic->raycastTarget = false;
    // Set before joining the group and without notifying, so this step sets off no change
    // listeners.
    toggle->SetIsOnWithoutNotify(on);
    toggle->SetGroup(group);
    auto* animation = go->AddComponent<TutorialControlToggleAnimation>();
    animation->_fill = fillImage;
    animation->_border = border;
    // The label gets a translation term through Localize rather than fixed text.
    Label(*go, "Label", {0, -210}, {400, 60}, 32)->gameObject()->AddComponent<I18n::Localize>()->term = term;
    return toggle;
}

void BuildControlSelectionDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<TutorialControlSelectionDialogContext>();
    root.AddComponent<UI::CanvasGroup>();
    auto* dim = root.AddComponent<UI::Image>();
    dim->color = Engine::Color(0, 0, 0, 0.8f);
    GameObject* toggles = Child(root, "Toggles", {0, 60}, {1500, 560});
    auto* group = toggles->AddComponent<UI::ToggleGroup>();
    // Just one of the three starts on, so the group has a selection from the outset. Positions 500
    // apart and cards 420 wide leave gaps of 80.
    context->joystick = ControlToggle(*toggles, "Joystick", "settings_controls_joystick", {-500, 0}, group, true);
    context->arrows = ControlToggle(*toggles, "Arrows", "settings_controls_steer", {0, 0}, group, false);
    context->swipes = ControlToggle(*toggles, "Swipes", "settings_controls_swipes", {500, 0}, group, false);
    UI::Button* confirm = ClickButton(root, "ConfirmButton", {0, -400}, {420, 120}, context,
                                      &TutorialControlSelectionDialogContext::OnConfirmClick);
    Label(*confirm->gameObject(), "Label", {0, 0}, {400, 100}, 40)->gameObject()->AddComponent<I18n::Localize>()->term =
        "main_menu_button_confirm";
}

void BuildOverlay(GameObject& root) {
    Rect(&root)->Stretch();
    auto* overlay = root.AddComponent<TutorialOverlay>();
    GameObject* layer = Stretched(root, "Overlay");
    auto* dim = layer->AddComponent<UI::Image>();
    // The image itself is opaque black; the alpha of the CanvasGroup stored below scales how dark
    // the layer looks.
    dim->color = Engine::Color(0, 0, 0, 1);
    overlay->overlay = layer->AddComponent<UI::CanvasGroup>();
    GameObject* arrow = Child(root, "Arrow", {0, 0}, {120, 120});
    arrow->AddComponent<UI::Image>()->raycastTarget = false;
    // Starts inactive, so the arrow stays hidden until it is activated.
    arrow->SetActive(false);
    overlay->arrow = Rect(arrow);
}

void BuildDriverRenderer(GameObject& root) {
    auto* renderer = root.AddComponent<TutorialDriverRenderer>();
    GameObject* cameraObject = GameObject::Create("DriverCamera", root.transform());
    auto* camera = cameraObject->AddComponent<UI::Camera>();
    camera->targetTexture = "TutorialDriver";
    // Disabled at first, so the camera draws nothing to its texture until it is enabled.
    camera->SetEnabled(false);
    renderer->_driverCam = camera;
    GameObject::Create("Driver", root.transform());
}

}  // namespace

void TutorialViews::RegisterAll() {
    // The flag lasts for the whole process, so a repeated call returns without registering the
    // templates again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::ToString;
    UI::ViewTemplates::Register(ToString(Dialogs::DialogTypeId::TutorialInfoDialog), BuildInfoDialog);
    UI::ViewTemplates::Register(ToString(Dialogs::DialogTypeId::TutorialControlSelectionDialog),
                                BuildControlSelectionDialog);
    UI::ViewTemplates::Register(TutorialOverlayController::OverlayTemplate, BuildOverlay);
    UI::ViewTemplates::Register(TutorialManager::DRIVER_RENDERER_PATH, BuildDriverRenderer);
}

}  // namespace Marvane
