/*
 * Builds the shared popups, the two fades and the safe-area strip as object trees in code and
 * registers each builder under a template name. A popup builder puts the context on the root,
 * hangs panel, labels and buttons below it, and hands the context the widgets it will fill or
 * toggle later. Text arrives through property bindings, through lists of widget and key that the
 * context translates, through labels translated on their own, or by direct writes from the
 * context. Clicks travel back to the context's methods through OnClick.
 */
#include "app/dialogs/DialogViews.h"

#include <string>

#include "app/BuildVersion.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/ExitPopUpDialogContext.h"
#include "app/dialogs/GameMaintenanceDialogContext.h"
#include "app/dialogs/GameUpdateDialogContext.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/PopUpManager.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/dialogs/PopUpPanel.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/dialogs/SelfToggleActivityBinding.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/fading/FadeStyles.h"
#include "app/widgets/InterfaceWidgets.h"
#include "app/widgets/SafeArea.h"
#include "backend/Constants.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Dialogs {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

using Marvane::Views::Rect;
using Marvane::Views::Child;
using Marvane::Views::Stretched;
using Marvane::Views::Label;
using Marvane::Views::ButtonLabel;
using Marvane::Views::ShowWhen;
using Marvane::Views::Translated;

// A text whose `text` follows a view-model property.
UI::Text* BoundLabel(GameObject& parent, const std::string& name, const std::string& property, Vector2 position,
                     Vector2 size, int fontSize) {
    // Both binding names are plain strings the compiler can't check: the first must match a
    // property the popup's context declares, the second names the widget's side. Renaming a
    // context property means renaming it in the builder too.
    UI::Text* text = Label(parent, name, position, size, fontSize);
    auto* binding = text->gameObject()->AddComponent<Binding::PropertyBinding>();
    binding->viewModelPropertyName = property;
    binding->viewPropertyName = "text";
    return text;
}

// A button with a background image and a "Label" child; returns the button.
UI::Button* MakeButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    // The image sits on the button's own object and serves as its target graphic. The label is
    // created without text: a caller either fills it through ButtonLabel or hides it and adds a
    // bound text instead.
    GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<UI::Button>();
    button->targetGraphic = image;
    Label(*go, "Label", {0, 0}, size, 36);
    return button;
}


// A dimmed full-screen backdrop and a centred panel; returns the panel.
GameObject* PopupFrame(GameObject& root, Vector2 panelSize) {
    // The dim image goes on the root itself and the panel becomes its child, so black at 0.6
    // opacity lies behind the panel. Its raycast target keeps the default, whereas the fades
    // switch theirs off.
    Rect(&root)->Stretch();
    auto* dim = root.AddComponent<UI::Image>();
    dim->color = Engine::Color(0, 0, 0, 0.6f);
    GameObject* panel = Child(root, "Panel", {0, 0}, panelSize);
    panel->AddComponent<UI::Image>();
    return panel;
}

// Subscribes a context method to a button. The subscription captures an Engine::Ref instead of the
// raw pointer and resolves it on each press, so a press that arrives after the context is gone
// does nothing.
template <typename Context, typename Fn>
void OnClick(UI::Button* button, Context* context, Fn handler) {
    Engine::Ref<Context> ref(context);
    button->onClick.Subscribe([ref, handler] {
        if (Context* c = ref.Get()) (c->*handler)();
    });
}

// Leaves the message empty for ErrorDialogContext::InitImpl to write. The primary label starts as
// a translated OK and keeps following the language unless the state brings its own text.
void BuildErrorDialog(GameObject& root) {
    auto* context = root.AddComponent<ErrorDialogContext>();
    GameObject* panel = PopupFrame(root, {900, 520});
    context->infoText = Label(*panel, "InfoText", {0, 80}, {800, 240}, 40);
    UI::Button* primary = MakeButton(*panel, "PrimaryButton", {-200, -170}, {320, 110});
    context->primaryButtonText = ButtonLabel(primary);
    Translated(context->primaryButtonText, "popup_button_ok");
    OnClick(primary, context, &ErrorDialogContext::OkClickHandler);
    UI::Button* other = MakeButton(*panel, "OtherButton", {200, -170}, {320, 110});
    context->otherButtonText = ButtonLabel(other);
    // Hidden until InitImpl finds a label for it. InitImpl reaches this button as the parent of
    // otherButtonText, so the label has to stay a direct child of the button.
    other->gameObject()->SetActive(false);
    OnClick(other, context, &ErrorDialogContext::OtherButtonClickHandler);
}

// The seeded entry gives the Exit type its translation keys: content, title, confirm and cancel
// texts are looked up from this data and not written into the widgets here, which show the
// context's bound properties.
void BuildConfirmationDialog(GameObject& root) {
    auto* context = root.AddComponent<ConfirmationDialogContext>();
    context->_contentData.push_back(ConfirmationDialogContentData{ConfirmationDialogType::Exit, "popup_exit_text",
                                                                  "gameplay_menu_exit", "main_menu_button_confirm",
                                                                  "gameplay_menu_cancel", nullptr});
    GameObject* panel = PopupFrame(root, {1000, 600});
    BoundLabel(*panel, "Title", "TitleText", {0, 220}, {900, 80}, 48);
    BoundLabel(*panel, "Content", "ContentText", {0, 60}, {900, 220}, 36);
    GameObject* buttons = Child(*panel, "Buttons", {0, -200}, {900, 120});
    ShowWhen(buttons, "IsActiveConfirmButtons");
    GameObject* confirmContent = Child(*buttons, "ConfirmContent", {220, 0}, {360, 110});
    UI::Button* confirm = MakeButton(*confirmContent, "ConfirmButton", {0, 0}, {360, 110});
    BoundLabel(*confirm->gameObject(), "Text", "ConfirmButtonText", {0, 0}, {300, 100}, 36);
    // The bound "Text" child shows the caption, so the label MakeButton added is switched off; the
    // cancel button below does the same.
    ButtonLabel(confirm)->gameObject()->SetActive(false);
    GameObject* sprite = Child(*confirm->gameObject(), "ConfirmSprite", {140, 0}, {64, 64});
    sprite->AddComponent<UI::Image>()->raycastTarget = false;
    auto* spriteBinding = sprite->AddComponent<Binding::PropertyBinding>();
    spriteBinding->viewModelPropertyName = "ConfirmSprite";
    spriteBinding->viewPropertyName = "sprite";
    ShowWhen(sprite, "IsActiveConfirmSprite");
    OnClick(confirm, context, &ConfirmationDialogContext::OnConfirmClick);
    // The loader has the same place and size as ConfirmContent, so the context can swap one for
    // the other without moving anything. Both are children of Buttons and vanish together with
    // that group.
    GameObject* loader = Child(*buttons, "Loader", {220, 0}, {360, 110});
    Label(*loader, "Dots", {0, 0}, {200, 100}, 48)->gameObject()->AddComponent<Marvane::UI::LoadingDotsAnimation>();
    loader->SetActive(false);
    context->loader = loader;
    context->confirmContent = confirmContent;
    UI::Button* cancel = MakeButton(*buttons, "CancelButton", {-220, 0}, {360, 110});
    BoundLabel(*cancel->gameObject(), "Text", "CancelButtonText", {0, 0}, {300, 100}, 36);
    ButtonLabel(cancel)->gameObject()->SetActive(false);
    OnClick(cancel, context, &ConfirmationDialogContext::OnDeclineClick);
}

// Title and content hang on the panel, outside both style objects, so they show in either style.
// The OK button belongs to DefaultStyle and also sits in a group tied to IsActiveConfirmButtons,
// so both must be active for it to appear. AutoCloseStyle starts hidden and holds no button.
void BuildPopUpNotificationDialog(GameObject& root) {
    auto* context = root.AddComponent<PopUpNotificationDialogContext>();
    GameObject* panel = PopupFrame(root, {900, 460});
    BoundLabel(*panel, "Title", "TitleLabel", {0, 160}, {800, 80}, 44);
    BoundLabel(*panel, "Content", "ContentLabel", {0, 20}, {800, 200}, 36);
    GameObject* defaultStyle = Stretched(*panel, "DefaultStyle");
    GameObject* buttons = Child(*defaultStyle, "Buttons", {0, -150}, {800, 110});
    ShowWhen(buttons, "IsActiveConfirmButtons");
    UI::Button* ok = MakeButton(*buttons, "OkButton", {0, 0}, {320, 110});
    Translated(ButtonLabel(ok), "popup_button_ok");
    OnClick(ok, context, &PopUpNotificationDialogContext::OnDeclineClick);
    GameObject* autoCloseStyle = Stretched(*panel, "AutoCloseStyle");
    autoCloseStyle->SetActive(false);
    context->styles = {{PopUpNotificationStyle::Default, defaultStyle}, {PopUpNotificationStyle::AutoClose, autoCloseStyle}};
}

// Each text is stored with its key so that UpdateLocalization can write it again after a language
// change. The update button is the one control here, so the popup offers no way to dismiss it.
void BuildGameUpdateDialog(GameObject& root) {
    auto* context = root.AddComponent<GameUpdateDialogContext>();
    GameObject* panel = PopupFrame(root, {1000, 560});
    context->localizedTexts.push_back({Label(*panel, "Title", {0, 200}, {900, 80}, 48), "popup_game_update_title"});
    context->localizedTexts.push_back({Label(*panel, "Content", {0, 40}, {900, 220}, 36), "popup_game_update_text"});
    UI::Button* update = MakeButton(*panel, "UpdateButton", {0, -190}, {360, 110});
    context->localizedTexts.push_back({ButtonLabel(update), "popup_game_update_button"});
    OnClick(update, context, &GameUpdateDialogContext::OnUpdateClick);
}

void BuildGameMaintenanceDialog(GameObject& root) {
    // The leading :: is needed because UI in this namespace is an alias of Engine::UI; without it
    // the name would be looked up there and not in the global UI::Contexts.
    auto* context = root.AddComponent<::UI::Contexts::GameMaintenanceDialogContext>();
    GameObject* panel = PopupFrame(root, {1000, 620});
    context->localizedTexts.push_back({Label(*panel, "Title", {0, 230}, {900, 80}, 48), "popup_maintenance_title"});
    context->localizedTexts.push_back({Label(*panel, "Content", {0, 90}, {900, 180}, 36), "popup_maintenance_text"});
    // Kept out of localizedTexts because it shows a web domain and not a translation; InitImpl
    // fills it or hides it.
    context->websiteText = Label(*panel, "WebsiteText", {0, -40}, {900, 60}, 36);
    UI::Button* link = MakeButton(*panel, "LinkButton", {-220, -200}, {360, 110});
    context->localizedTexts.push_back({ButtonLabel(link), "popup_maintenance_button_website"});
    OnClick(link, context, &::UI::Contexts::GameMaintenanceDialogContext::OnLinkClick);
    UI::Button* exit = MakeButton(*panel, "ExitButton", {220, -200}, {360, 110});
    context->localizedTexts.push_back({ButtonLabel(exit), "gameplay_menu_exit"});
    OnClick(exit, context, &::UI::Contexts::GameMaintenanceDialogContext::OnExitClick);
}

void BuildExitPopUpDialog(GameObject& root) {
    auto* context = root.AddComponent<ExitPopUpDialogContext>();
    GameObject* panel = PopupFrame(root, {1000, 520});
    context->localizedTexts.push_back({Label(*panel, "Title", {0, 180}, {900, 80}, 48), "gameplay_menu_exit"});
    context->localizedTexts.push_back({Label(*panel, "Content", {0, 30}, {900, 200}, 36), "popup_exit_text"});
    UI::Button* close = MakeButton(*panel, "CloseButton", {-220, -170}, {360, 110});
    context->localizedTexts.push_back({ButtonLabel(close), "gameplay_menu_cancel"});
    OnClick(close, context, &ExitPopUpDialogContext::OnCloseButtonClick);
    UI::Button* exit = MakeButton(*panel, "ExitButton", {220, -170}, {360, 110});
    context->localizedTexts.push_back({ButtonLabel(exit), "gameplay_menu_exit"});
    OnClick(exit, context, &ExitPopUpDialogContext::OnExitButtonClick);
}

// Has no dimming image, just a strip 200 high placed 300 below the centre. The panel starts
// hidden, and its close button gets no handler here: it is handed to PopUpPanel through closeBtn.
void BuildPopUpDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<PopUpDialogContext>();
    GameObject* panelObject = Child(root, "PopUpPanel", {0, -300}, {1000, 200});
    panelObject->AddComponent<UI::Image>();
    auto* panel = panelObject->AddComponent<PopUpPanel>();
    panel->popUpTxt = Label(*panelObject, "Text", {0, 0}, {900, 180}, 36);
    panel->closeBtn = MakeButton(*panelObject, "CloseButton", {460, 70}, {60, 60});
    panelObject->SetActive(false);
    context->popUpPanel = panel;
}

// Background and title both start at zero alpha, so nothing is visible until SimpleFade changes
// the colours through the two pointers it receives.
void BuildSimpleFade(GameObject& root) {
    Rect(&root)->Stretch();
    auto* fade = root.AddComponent<Contexts::FadingSettings::SimpleFade>();
    GameObject* background = Stretched(root, "Background");
    auto* image = background->AddComponent<UI::Image>();
    image->color = Engine::Color(0, 0, 0, 0);
    image->raycastTarget = false;
    auto* title = Label(root, "Title", {0, 0}, {1400, 160}, 72);
    title->color.a = 0;
    fade->_background = image;
    fade->_title = title;
}

void BuildCircleFade(GameObject& root) {
    Rect(&root)->Stretch();
    auto* fade = root.AddComponent<Contexts::FadingSettings::CircleFade>();
    // Starts out of sight: centred at x -4000 with a width of 4400, its right edge is at -1800,
    // while a 1920 wide layout begins at -960. Moved to the centre it reaches 2200 each way,
    // beyond the roughly 1101 from the centre to a corner of 1920 x 1080.
    GameObject* circle = Child(root, "Circle", {-4000, 0}, {4400, 4400});
    auto* image = circle->AddComponent<UI::Image>();
    image->color = Engine::Color::Black();
    image->raycastTarget = false;
    GameObject* loader = Child(root, "LoaderGroup", {700, -440}, {400, 80});
    auto* text = Label(*loader, "LoaderText", {0, 0}, {400, 80}, 40);
    loader->SetActive(false);
    fade->_circleImage = image;
    fade->_loaderGroup = loader;
    fade->_loaderText = text;
}

void BuildSafeAreaCutout(GameObject& root) {
    Rect(&root)->Stretch();
    auto* image = root.AddComponent<UI::Image>();
    image->color = Engine::Color::Black();
    image->raycastTarget = false;
}

}  // namespace

// The static flag lasts as long as the process, so services created a second time return at once.
// Names come from DialogsTypes::ToString, which ties a dialog type to its template: a new type
// built in code needs its line here.
void DialogViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::ErrorDialog), BuildErrorDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::ConfirmationDialog), BuildConfirmationDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::PopUpNotificationDialog), BuildPopUpNotificationDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::GameUpdateDialog), BuildGameUpdateDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::GameMaintenanceDialog), BuildGameMaintenanceDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::ExitPopUpDialog), BuildExitPopUpDialog);
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::PopUpDialog), BuildPopUpDialog);
    // These types keep their builders next to their own code and have no other call here, so they
    // are registered along with the rest.
    InfoNotificationDialogContext::RegisterTemplates();
    ResourcePanelViews::RegisterTemplates();
    UI::ViewTemplates::Register("SimpleFade", BuildSimpleFade);
    UI::ViewTemplates::Register("CircleFade", BuildCircleFade);
    UI::ViewTemplates::Register(BackGroundContext::CutoutTemplate, BuildSafeAreaCutout);
    BuildVersion::RegisterTemplate();
}

GameObject* DialogViews::CreateDialogsCanvas(Engine::Transform* parent) {
    // A named local on purpose: the scope stays open until the function returns and so covers the
    // whole build, the safe-area child included.
    Engine::BuildScope scope;
    GameObject* go = GameObject::Create(DialogManager::DialogsCanvasName, parent, true);
    auto* canvas = go->AddComponent<UI::Canvas>();
    canvas->sortingOrder = DialogManager::DEFAULT_CANVAS_ORDER;
    auto* scaler = go->AddComponent<UI::CanvasScaler>();
    scaler->referenceResolution = Constants::DefaultResolution;
    go->AddComponent<UI::CanvasGroup>();
    GameObject* safeArea = Stretched(*go, "SafeArea");
    safeArea->AddComponent<SafeArea>();
    return go;
}

}  // namespace Marvane::Dialogs
