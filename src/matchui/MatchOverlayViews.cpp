/*
 * Builds the overlays that lie on the match HUD and registers the builders of the pause screen and
 * the disconnect popup. The overlays are made at once under the HUD's root and returned as
 * pointers, while the dialogs are made later from their templates. Widgets reach their components
 * in two ways: most through pointers stored in fields, the counter's labels and the developer
 * button through bindings to property names. Creation order matters, since later siblings are
 * drawn over earlier ones and get the touches first.
 */
#include "matchui/MatchOverlayViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/DisconnectDialogContext.h"
#include "matchui/DragArea.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/PauseDialogContext.h"
#include "matchui/PlayersCounterContext.h"
#include "matchui/SpectatorUI.h"
#include "matchui/UnstuckOverlay.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Engine::GameObject;
namespace UI = Engine::UI;
using Views::Child;
using Views::Label;
using Views::Rect;

namespace {

// A button with a background image and a "Label" child; its clicks are wired by its owner.
UI::Button* PlainButton(GameObject& parent, const std::string& name, Engine::Vector2 at, Engine::Vector2 size) {
    GameObject* go = Child(parent, name, at, size);
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<UI::Button>();
    // The button shows its pressed and disabled looks on this image, which also gives it an area
    // to be hit.
    button->targetGraphic = image;
    Label(*go, "Label", {0, 0}, size, 36);
    return button;
}

// Previous and next at the sides, the watched player's name at the top, exit at the bottom and
// the drag strip across the lower half; all hidden until spectating starts.
SpectatorUI* BuildSpectator(GameObject& root) {
    GameObject* go = Child(root, "SpectatorUI", {0, 0}, {1920, 1080});
    auto* ui = go->AddComponent<SpectatorUI>();
    // The strip is 540 high and centred at -270, so it spans -540 to 0, the lower half of a 1080
    // screen. It is made before the buttons because it overlaps them: the exit button at -440 lies
    // wholly inside it and would get no clicks if the strip came later.
    GameObject* drag = Child(*go, "RearViewDrag", {0, -270}, {1920, 540});
    // An alpha of 0 makes the image invisible, yet it still catches touches, which the drag strip
    // needs.
    drag->AddComponent<UI::Image>()->color = Engine::Color(1, 1, 1, 0);
    ui->rearViewTog = drag->AddComponent<DragArea>();
    ui->_previous = PlainButton(*go, "PreviousButton", {-780, 0}, {160, 160});
    ui->_next = PlainButton(*go, "NextButton", {780, 0}, {160, 160});
    ui->_exit = PlainButton(*go, "ExitButton", {0, -440}, {320, 110});
    Views::Translated(Views::ButtonLabel(ui->_exit), "gameplay_menu_exit");
    ui->_playerName = Label(*go, "PlayerName", {0, 420}, {900, 70}, 44);
    // The name is typed by a player, so markup in it must show as plain characters.
    ui->_playerName->richText = false;
    // Only the controls are switched off, not the object that holds the SpectatorUI component, so
    // the component stays active and can show them later.
    for (GameObject* control : {drag, ui->_previous->gameObject(), ui->_next->gameObject(), ui->_exit->gameObject(),
                                ui->_playerName->gameObject()})
        control->SetActive(false);
    return ui;
}

UnstuckOverlay* BuildUnstuck(GameObject& root) {
    GameObject* go = Child(root, "UnstuckOverlay", {0, 0}, {1920, 1080});
    // The overlay covers the full screen; if it blocked raycasts, it would swallow touches meant
    // for the controls beneath it.
    go->AddComponent<UI::CanvasGroup>()->blocksRaycasts = false;
    auto* overlay = go->AddComponent<UnstuckOverlay>();
    GameObject* image = Views::Stretched(*go, "Overlay");
    overlay->overlay = image->AddComponent<UI::Image>();
    overlay->overlay->color = Engine::Color(0, 0, 0, 0.5f);
    overlay->overlay->raycastTarget = false;
    // The text is a child of the dimming image, so it appears and disappears together with it.
    overlay->text = Label(*image, "Text", {0, 0}, {1400, 90}, 54);
    return overlay;
}

// No pointer to the label is kept by the counter: its text comes through the binding alone. The
// property string must therefore match a bindable name exactly, and a renamed property has to be
// changed here too.
UI::Text* BoundLabel(GameObject& parent, const std::string& name, Engine::Vector2 at, const std::string& property) {
    UI::Text* text = Label(parent, name, at, {140, 60}, 40);
    Views::Bind(text->gameObject(), property, "text");
    return text;
}

PlayersCounterContext* BuildPlayersCounter(GameObject& root) {
    GameObject* go = Child(root, "PlayersCounter", {760, 470}, {320, 70});
    auto* counter = go->AddComponent<PlayersCounterContext>();
    Views::Picture(*go, "AllPlayersIcon", {-120, 0}, {56, 56});
    BoundLabel(*go, "AllPlayersLabel", {-40, 0}, "AllPlayersLabel");
    Views::Picture(*go, "DeadPlayersIcon", {50, 0}, {56, 56});
    BoundLabel(*go, "DeadPlayersLabel", {130, 0}, "DeadPlayersLabel");
    return counter;
}

// Passing null as the term leaves the button's label untranslated. The handler is a member
// function of the given context, so the context must live as long as the button can be clicked.
template <typename Context, typename Fn>
UI::Button* MenuButton(GameObject& panel, const std::string& name, float y, const char* term, Context* context, Fn handler) {
    UI::Button* button = Views::Button(panel, name, {0, y}, {560, 120}, context, handler);
    if (term != nullptr) Views::Translated(Views::ButtonLabel(button), term);
    return button;
}

// A column of buttons on the shared background, which the dialog recolours. Settings and leave
// are not for the tutorial; a spectator has no kart to unstick.
void BuildPause(GameObject& root) {
    Rect(&root)->Stretch();
    auto* dialog = root.AddComponent<Contexts::PauseDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {640, 760});
    using Pause = Contexts::PauseDialogContext;
    // The four buttons are 120 high and stand 160 apart, from 240 down to -240, which leaves gaps
    // of 40.
    MenuButton(*panel, "ContinueButton", 240, "gameplay_menu_continue", dialog, &Pause::OnContinueButtonClick);
    UI::Button* settings = MenuButton(*panel, "SettingsButton", 80, "settings_title", dialog, &Pause::OnSettingsButtonClick);
    UI::Button* unstuck = MenuButton(*panel, "UnstuckButton", -80, "gameplay_menu_unstuck", dialog, &Pause::OnUnstuckClick);
    UI::Button* exit = MenuButton(*panel, "ExitButton", -240, "gameplay_menu_exit", dialog, &Pause::OnExitButtonClick);
    dialog->_nonTutorialButtons = {settings, exit};
    dialog->_nonSpectatorButtons = {unstuck};
    // The developer button has no action of its own here; only its visibility is bound.
    GameObject* dev = Child(root, "DevButton", {820, 440}, {160, 100});
    dev->AddComponent<UI::Image>();
    dev->AddComponent<UI::Button>();
    Views::ShowWhen(dev, "IsActiveDevBtn");
}

void BuildDisconnect(GameObject& root) {
    Rect(&root)->Stretch();
    // This half-transparent image fills the screen and keeps its raycast target on, so touches do
    // not reach what lies behind the popup. The panel can therefore leave its own off.
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.6f);
    auto* dialog = root.AddComponent<Contexts::DisconnectDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {900, 420});
    panel->AddComponent<UI::Image>()->raycastTarget = false;
    // Rich text: the two lines are joined by a line-break tag.
    dialog->infoText = Label(*panel, "InfoText", {0, 0}, {820, 340}, 40);
}

}  // namespace

// Without a HUD all three pointers come back null, so callers must check them. The spectator
// controls are built last, which puts them above the unstuck overlay's dimming image.
MatchOverlayViews::Overlays MatchOverlayViews::Build(TarnwellKartPhysics::HUDDialogContext* hud) {
    Overlays built;
    if (hud == nullptr) return built;
    GameObject& root = *hud->gameObject();
    built.unstuck = BuildUnstuck(root);
    built.playersCounter = BuildPlayersCounter(root);
    built.spectator = BuildSpectator(root);
    return built;
}

void MatchOverlayViews::RegisterDialogs() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The template names are derived from the dialog type ids, so a template and its type cannot
    // drift apart.
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::PauseDialog), BuildPause);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::DisconnectDialog), BuildDisconnect);
}

}  // namespace Marvane
