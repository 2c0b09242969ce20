/*
 * Builds two menu screens entirely in code and registers a builder function for each under the
 * name of its dialog type. A builder receives the root object, adds the screen's context component
 * to it, then creates the child widgets and stores the ones the context needs in its fields. From
 * there control runs the other way: button clicks call methods of the context, and bound texts
 * read its properties by name.
 */
#include "menus/MenuViews.h"

#include <string>

#include "app/Preloader.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/InterfaceWidgets.h"
#include "menus/GameTips.h"
#include "menus/LoadingDialogContext.h"
#include "menus/TermsDialogContext.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

using Marvane::Views::Rect;
using Marvane::Views::Child;
using Marvane::Views::Label;

// The click handler is a member function of the context, held through a reference instead of a raw
// pointer. When that reference no longer yields a context, the click does nothing.
template <typename Context, typename Fn>
UI::Button* Button(GameObject& parent, const std::string& name, Vector2 position, const std::string& labelKey,
                   Context* context, Fn handler) {
    GameObject* go = Child(parent, name, position, {360, 110});
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<UI::Button>();
    button->targetGraphic = image;
    // The label gets a translation key, not finished text; the Localize component on the same
    // object holds it as its term.
    Label(*go, "Label", {0, 0}, {320, 100}, 36)->gameObject()->AddComponent<I18n::Localize>()->term = labelKey;
    Engine::Ref<Context> ref(context);
    button->onClick.Subscribe([ref, handler] {
        if (Context* c = ref.Get()) (c->*handler)();
    });
    return button;
}

void BuildLoadingDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::Image>()->color = Engine::Color(0.05f, 0.05f, 0.1f, 1);
    auto* context = root.AddComponent<LoadingDialogContext>();
    // Unlike the button labels, this text has no Localize component: the context receives the
    // label together with its key.
    context->localizedTexts.push_back({Label(root, "Title", {0, -300}, {900, 80}, 44), "tips_text_loading"});

    GameObject* bar = Child(root, "Preloader", {0, -400}, {1200, 40});
    bar->AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.5f);
    GameObject* fillObject = GameObject::Create("Fill", bar->transform(), true);
    Rect(fillObject)->Stretch();
    auto* fill = fillObject->AddComponent<UI::Image>();
    // The fill is decoration stretched over the bar, so it is kept out of pointer hit tests.
    fill->raycastTarget = false;
    auto* preloader = bar->AddComponent<Preloader>();
    preloader->fill = fill;
    context->preloader = preloader;

    auto* tips = Child(root, "GameTips", {0, -480}, {1400, 80})->AddComponent<GameTips>();
    tips->_tipText = Label(*tips->gameObject(), "TipText", {0, 0}, {1400, 80}, 32);
}

void BuildTermsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.6f);
    auto* context = root.AddComponent<::UI::Contexts::Terms::TermsDialogContext>();
    auto* group = root.AddComponent<UI::CanvasGroup>();
    // The whole dialog starts fully transparent. The group is handed to the context, and nothing
    // in this builder raises the alpha again.
    group->alpha = 0;
    context->canvasGroup = group;

    GameObject* panel = Child(root, "Panel", {0, 0}, {1100, 560});
    panel->AddComponent<UI::Image>();
    GameObject* content = Child(*panel, "Content", {0, 80}, {1000, 280});
    // The buttons below are children of the panel, not of this rectangle, so moving or resizing
    // the content leaves them in place.
    context->content = Rect(content);
    UI::Text* text = Label(*content, "Text", {0, 0}, {1000, 280}, 38);
    // The link inside the sentence is tapped, so this text takes pointer events.
    text->raycastTarget = true;
    auto* binding = text->gameObject()->AddComponent<Binding::PropertyBinding>();
    // Both names are plain strings, so renaming the property in the context without changing this
    // one still compiles but breaks the binding.
    binding->viewModelPropertyName = "TextLabel";
    binding->viewPropertyName = "text";
    text->gameObject()->AddComponent<OpenHyperlink>();

    // The button centres lie 440 apart and each button is 360 wide, which leaves a gap of 80
    // between them.
    Button(*panel, "AcceptButton", {220, -190}, "terms_button_accept", context,
           &::UI::Contexts::Terms::TermsDialogContext::OnAcceptButtonClick);
    Button(*panel, "CloseButton", {-220, -190}, "terms_button_close", context,
           &::UI::Contexts::Terms::TermsDialogContext::OnCloseButtonClick);
}

}  // namespace

void MenuViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    // The key comes from the same enum conversion for both dialogs, so a template's name follows
    // its DialogTypeId instead of a literal typed here.
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::LoadingDialog), BuildLoadingDialog);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::TermsDialog), BuildTermsDialog);
}

}  // namespace Marvane::Contexts
