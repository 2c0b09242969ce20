/*
 * Builds the object trees of the station dialog, its item tile and its kart card, and registers
 * each builder under a template name. BuildDialog also fills the fields of WZStationDialogContext,
 * including the names of the other two templates. The child names are a contract: WZStationItem
 * and WZStationKart look their parts up by these strings, so a renamed child is simply not found.
 * The order of the tile's texts matters as well.
 */
#include "matchui/WZStationViews.h"

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/Countdown.h"
#include "matchui/WZStationBtnContex.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Engine::GameObject;
namespace UI = Engine::UI;
using Views::Child;
using Views::Label;
using Views::Picture;
using Views::Rect;
using Views::Stretched;

namespace {

// The entrance view (enter button, closed notice) on the right; the station panel, hidden until
// enter, holds the stay bar, the tiles in a row, the kart cards below and the back button.
void BuildDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* dialog = root.AddComponent<WZStationDialogContext>();
    // The dialog receives only the names; they are the same constants under which RegisterAll
    // registers the two builders.
    dialog->itemTemplate = WZStationViews::ItemTemplate;
    dialog->kartTemplate = WZStationViews::KartTemplate;

    GameObject* enter = Child(root, "EnterButton", {700, -300}, {360, 120});
    auto* enterImage = enter->AddComponent<UI::Image>();
    Views::Bind(enter, "BGSprite", "sprite");
    auto* enterButton = enter->AddComponent<UI::Button>();
    enterButton->targetGraphic = enterImage;
    auto* enterContext = enter->AddComponent<WZStationBtnContex>();
    enterContext->button = enterButton;
    UI::Text* enterLabel = Label(*enter, "Label", {0, 0}, {340, 100}, 36);
    Views::Bind(enterLabel->gameObject(), "TextLabel", "text");
    Views::Bind(enterLabel->gameObject(), "TextColor", "color");
    auto* enterCountdown = enter->AddComponent<Countdown>();
    // One label serves both purposes: its text and colour are bound to keys, and the countdown is
    // given the same label to write to.
    enterCountdown->_countdownText = enterLabel;
    dialog->_enterBtnContext = enterContext;
    // The match lesson's station step lifts it.
    TutorialHighlightObject::Tag(enter, TutorialSectionType::Gameplay, 4);
    dialog->_enterBtnCountdown = enterCountdown;
    // The click handler keeps a reference that can turn null, so a press after the dialog is gone
    // does nothing.
    Engine::Ref<WZStationDialogContext> self(dialog);
    enterButton->onClick.Subscribe([self] {
        if (WZStationDialogContext* d = self.Get()) d->OnEnterButtonClick();
    });

    // Takes the enter button's place: the same centre and height, 420 wide against 360. It starts
    // hidden and its image ignores the pointer.
    GameObject* closed = Child(root, "ClosedNotification", {700, -300}, {420, 120});
    closed->AddComponent<UI::Image>()->raycastTarget = false;
    Views::Translated(Label(*closed, "Text", {0, 0}, {400, 100}, 30), "gameplay_wz_shop_closed");
    closed->SetActive(false);
    dialog->_closedNotification = closed;

    GameObject* panel = Stretched(root, "StationPanel");
    panel->AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.6f);
    dialog->wzStationPanel = panel;
    GameObject* bar = Child(*panel, "StayBar", {0, 440}, {1200, 24});
    auto* fill = bar->AddComponent<UI::Image>();
    // A filled image is shortened through its fill amount, so the stay bar can run down without
    // its object being resized.
    fill->type = UI::Image::Type::Filled;
    fill->fillMethod = UI::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    dialog->_countdownFill = fill;
    auto* stay = bar->AddComponent<Countdown>();
    // The label hangs on the panel and not on the bar, 40 units below it, although the countdown
    // component sits on the bar.
    stay->_countdownText = Label(*panel, "StayCountdown", {0, 400}, {200, 50}, 36);
    dialog->_countdown = stay;

    GameObject* items = Child(*panel, "Items", {0, 120}, {1200, 300});
    auto* group = items->AddComponent<UI::ToggleGroup>();
    // Lets every tile be off at once. BuildItem creates tiles switched off, and a cooling tile
    // switches its own toggle off; a group without this would insist on one chosen tile.
    group->allowSwitchOff = true;
    dialog->_itemsToggleGroupParent = group;

    dialog->_kartsTitleText = Label(*panel, "KartsTitle", {0, -80}, {800, 50}, 32);
    GameObject* scroll = Child(*panel, "Karts", {0, -250}, {1200, 260});
    auto* scrollRect = scroll->AddComponent<UI::ScrollRect>();
    // The cards scroll sideways only; Content is the part that moves inside the 1200 by 260
    // window.
    scrollRect->vertical = false;
    scrollRect->content = Rect(Stretched(*scroll, "Content"));
    dialog->_kartsScroll = scrollRect;

    GameObject* back = Child(*panel, "BackButton", {-800, 440}, {160, 120});
    auto* backImage = back->AddComponent<UI::Image>();
    dialog->_backButton = back->AddComponent<UI::Button>();
    dialog->_backButton->targetGraphic = backImage;
    // Hides the whole panel in one step; its children keep their own active flags and reappear
    // with it.
    panel->SetActive(false);
}

// The cooldown text comes first among the tile's texts: the tile shows its slot's seconds there.
void BuildItem(GameObject& root) {
    // WZStationItem reads this width of 260 as the tile's default width, while the height is
    // passed to it separately.
    Rect(&root)->sizeDelta = {260, 300};
    auto* frame = root.AddComponent<UI::Image>();
    auto* toggle = root.AddComponent<UI::Toggle>();
    toggle->targetGraphic = frame;
    toggle->SetIsOnWithoutNotify(false);
    // Has to be created before the title. SetCooldownOnItem takes the first text below the tile,
    // so with the order swapped the seconds would overwrite the title. It stays inactive until a
    // cooldown turns it on.
    Label(root, "CooldownText", {0, 0}, {200, 80}, 48)->gameObject()->SetActive(false);
    UI::Image* background = Picture(root, "BGImage", {0, 0}, {260, 300});
    // Sits under BGImage because WZStationItem searches for it there, not on the tile itself.
    UI::Image* check = Picture(*background->gameObject(), "CheckmarkImage", {0, 120}, {48, 48});
    // As the toggle's graphic, the checkmark is shown and hidden by the toggle's own state.
    toggle->graphic = check;
    Picture(root, "Icon", {0, 30}, {160, 160});
    GameObject* title = Child(root, "TitleImage", {0, -110}, {240, 60});
    title->AddComponent<UI::Image>()->raycastTarget = false;
    // Found by type as the first text under TitleImage, so the parent's name matters to
    // WZStationItem but this one does not.
    Label(*title, "Title", {0, 0}, {230, 56}, 26);
}

void BuildKart(GameObject& root) {
    Rect(&root)->sizeDelta = {200, 240};
    // The fill image and the button belong on the root, since WZStationKart takes both from the
    // card object itself.
    auto* fill = root.AddComponent<UI::Image>();
    root.AddComponent<UI::Button>()->targetGraphic = fill;
    Picture(root, "Platform", {0, -70}, {180, 60});
    Picture(root, "Icon", {0, 10}, {180, 140});
    Picture(root, "Border", {0, 0}, {200, 240});
    // This badge, the overlay and the checkmark start hidden: Init shows the badge for a kart with
    // perks, SetDisabled the overlay and SetSelected the checkmark.
    Picture(root, "UpgradeIcon", {70, 90}, {48, 48})->gameObject()->SetActive(false);
    // Later siblings are drawn on top, so the overlay covers the icon, border and badge but leaves
    // the checkmark above it.
    Picture(root, "Disabled", {0, 0}, {200, 240})->gameObject()->SetActive(false);
    Picture(root, "Checkmark", {70, -90}, {48, 48})->gameObject()->SetActive(false);
}

}  // namespace

void WZStationViews::RegisterAll() {
    static bool registered = false;
    // Later calls return here, so each template is registered a single time.
    if (registered) return;
    registered = true;
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::WZStationDialog), BuildDialog);
    UI::ViewTemplates::Register(ItemTemplate, BuildItem);
    UI::ViewTemplates::Register(KartTemplate, BuildKart);
}

}  // namespace Marvane
