/*
 * Builds the object trees of the profile, driver customization, credits and debug screens in code
 * and registers each builder under a template name. A builder adds the screen's context component
 * to the root, creates the children and hands the context the objects it works with through its
 * public fields. Text that changes at run time is bound by property name, so those strings must
 * match the names the context declares. The registration methods at the end connect the builders
 * to the template registry; nothing is built until a template is instantiated.
 */
#include "menus/ProfileViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/InterfaceWidgets.h"
#include "garage/DialogDrag.h"
#include "garage/DriverItemsDialogContext.h"
#include "garage/DriverItemsPanel.h"
#include "garage/DriverViews.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "menus/CreditsDialogContext.h"
#include "menus/CustomizeDriverDialogContext.h"
#include "menus/DebugDialogContext.h"
#include "menus/ProfileDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::ButtonLabel;
using Marvane::Views::Label;
using Marvane::Views::Picture;
using Marvane::Views::Rect;
using Marvane::Views::Translated;
using Marvane::Views::ShowWhen;
namespace UI = Engine::UI;

namespace {

// A caption and, beside it, a value bound to `property`.
void StatRow(GameObject& parent, const std::string& name, float y, const std::string& caption, const std::string& property) {
    // The labels are 340 wide and their positions 360 apart, which leaves a gap of 20 and fills
    // the row: 340 + 20 + 340 = 700.
    GameObject* row = Child(parent, name, {0, y}, {700, 60});
    Translated(Label(*row, "Caption", {-180, 0}, {340, 60}, 30), caption);
    // Bound by name to the label's "text", so the value follows each change the context announces
    // for that property, while the caption comes from a translation key.
    Bind(Label(*row, "Value", {180, 0}, {340, 60}, 30)->gameObject(), property, "text");
}

void BuildProfileDialog(GameObject& root) {
    Rect(&root)->Stretch();
    // Added before the children because the button below needs it as its target; its fields are
    // filled in further down, ahead of the context's Init, which reads nameInpField.
    auto* screen = root.AddComponent<ProfileDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1600, 900});
    panel->AddComponent<UI::Image>();

    // The name field: typed names are plain text, never markup.
    GameObject* fieldObject = Child(*panel, "NameField", {-400, 340}, {600, 100});
    fieldObject->AddComponent<UI::Image>();
    auto* field = fieldObject->AddComponent<UI::InputField>();
    GameObject* textArea = Child(*fieldObject, "TextArea", {0, 0}, {560, 90});
    UI::Text* nameText = Label(*textArea, "Text", {0, 0}, {560, 90}, 44);
    nameText->richText = false;
    field->textComponent = nameText;
    // A child of the field and not of TextArea, so it stays visible when ShowLoader hides the text
    // area.
    GameObject* loader = Child(*fieldObject, "Loader", {0, 0}, {200, 90});
    Label(*loader, "Dots", {0, 0}, {200, 90}, 48)->gameObject()->AddComponent<Marvane::UI::LoadingDotsAnimation>();
    // Starts hidden, matching the visible text area; CheckConditions turns it on when a changed
    // name is being checked.
    loader->SetActive(false);
    screen->nameInpField = field;
    // Marks the whole field, not just its text, as the object for the tutorial's nickname section.
    TutorialHighlightObject::Tag(fieldObject, TutorialSectionType::SetNickname, 1);
    screen->textArea = textArea;
    screen->loader = loader;
    // Shown on the confirm button when a name change has to be paid for; a free one leaves it out.
    screen->hardCurrencySprite = UI::MakeSprite("icon_keys");

    GameObject* coupon = Child(*panel, "ChangeNameCoupon", {0, 340}, {200, 70});
    Bind(Label(*coupon, "Text", {0, 0}, {200, 70}, 30)->gameObject(), "ChangeNameCouponLabel", "text");
    // Hides the whole badge, label included, while the property is false, so the label may keep an
    // old text unseen.
    ShowWhen(coupon, "IsActiveChangeNameCoupon");

    // Eleven rows of 60 fill the height of 660. Their positions step by 60 from 300 down to -300,
    // so a further row needs a taller container or a smaller step.
    GameObject* stats = Child(*panel, "Statistics", {-400, -80}, {700, 660});
    StatRow(*stats, "FavKart", 300, "profile_info_board_fav_kart", "FavKartName");
    StatRow(*stats, "FavWeapon", 240, "profile_info_board_fav_weapon", "FavWeaponName");
    StatRow(*stats, "FavBooster", 180, "profile_info_board_fav_booster", "FavBoosterName");
    StatRow(*stats, "OwnedKarts", 120, "profile_info_board_owned_karts", "OwnedKartsLabel");
    StatRow(*stats, "OwnedSkins", 60, "profile_info_board_owned_skins", "OwnedSkinsLabel");
    StatRow(*stats, "TotalGamesPlayed", 0, "profile_info_board_games_played", "TotalGamesPlayedLabel");
    StatRow(*stats, "VehiclesDestroyed", -60, "profile_info_board_vehicles_destroyed", "VehiclesDestroyedLabel");
    StatRow(*stats, "FirstPlace", -120, "profile_info_board_first_place", "WasAtFirstPlaceLabel");
    StatRow(*stats, "SecondPlace", -180, "profile_info_board_second_place", "WasAtSecondPlaceLabel");
    StatRow(*stats, "ThirdPlace", -240, "profile_info_board_third_place", "WasAtThirdPlaceLabel");
    StatRow(*stats, "MaxPoints", -300, "profile_info_board_max_points", "MaxPointsPerMatchLabel");

    Picture(*panel, "DriverRenderer", {450, 0}, {500, 700});
    // Opens the driver customization dialog through the context's dialog manager.
    UI::Button* customize = Marvane::Views::Button(*panel, "CustomizeButton", {450, -380}, {400, 110}, screen,
                                                   &ProfileDialogContext::OnCustomizeButtonClick);
    Translated(ButtonLabel(customize), "customization_button_customization_part_suit");
}

// A tab of the screen: pressing it on tells the screen its index.
void Tab(GameObject& parent, const std::string& name, Engine::Vector2 position, int index, CustomizeDriverDialogContext* screen,
         UI::ToggleGroup* group) {
    GameObject* tab = UI::ViewTemplates::Instantiate(Garage::DriverViews::TabToggleTemplate, parent.transform());
    tab->SetName(name);
    Rect(tab)->anchoredPosition = position;
    auto* toggle = tab->GetComponent<UI::Toggle>();
    // Joined before the handler is attached, so a change of state caused by joining the group does
    // not reach the screen.
    toggle->SetGroup(group);
    Engine::Ref<CustomizeDriverDialogContext> ref(screen);
    // The event also fires when a toggle goes off. Only the one going on is passed on, so moving
    // from one tab to the other gives the screen a single index.
    toggle->onValueChanged.Subscribe([ref, index](bool on) {
        if (CustomizeDriverDialogContext* s = ref.Get(); s && on) s->TabSelectedHandler(index);
    });
}

void BuildCustomizeDriverDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* screen = root.AddComponent<CustomizeDriverDialogContext>();

    GameObject* tabs = Child(root, "Tabs", {400, 420}, {600, 110});
    // Shared by both tabs, so that turning one on turns the other off.
    auto* group = tabs->AddComponent<UI::ToggleGroup>();
    Tab(*tabs, "MovesTab", {-150, 0}, 0, screen, group);
    // The suits tab takes its index from the context's constant, which keeps the view and
    // TabSelectedHandler in step; the moves tab is index 0.
    Tab(*tabs, "SuitsTab", {150, 0}, CustomizeDriverDialogContext::SuitsTabIndex, screen, group);

    GameObject* panelObject = Child(root, "ItemsPanel", {400, 0}, {900, 700});
    auto* panel = panelObject->AddComponent<DriverItemsPanel>();
    GameObject* suits = Child(*panelObject, "SuitsTab", {0, 0}, {900, 700});
    GameObject* tiles = Child(*suits, "Tiles", {0, 0}, {900, 700});
    auto* grid = tiles->AddComponent<UI::GridLayoutGroup>();
    grid->cellSize = {220, 260};
    grid->spacing = {30, 30};
    grid->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
    // Three columns of 220 with two gaps of 30 take 720 of the 900 available. The EachThree
    // background style set below goes with this count, so change the two together.
    grid->constraintCount = 3;
    panel->backgroundStyleId = CardBackgroundStyleId::EachThree;
    panel->grayscaleMaterial = Garage::DriverViews::GrayscaleMaterial;
    // The panel gets both the tab object and, separately, the grid inside it as the container for
    // tiles made from tileTemplate.
    panel->suitTab = suits;
    panel->suitContainer = tiles->transform();
    panel->tileTemplate = Garage::DriverViews::SuitTileTemplate;
    screen->itemsPanel = panel;

    // Authored at the panel's right edge; a short list pulls it in.
    screen->fingerRect = Rect(Picture(root, "Finger", {850, 300}, {90, 90})->gameObject());

    Picture(root, "DriverRenderer", {-500, 0}, {600, 800});
    screen->itemNameText = Label(root, "ItemName", {-500, 420}, {600, 80}, 44);

    // Made from a shared template, so only its name and place are set here; the context gets the
    // transform and the sprites to work with.
    GameObject* button = UI::ViewTemplates::Instantiate(Garage::DriverViews::ActionButtonTemplate, root.transform());
    button->SetName("ActionButton");
    Rect(button)->anchoredPosition = {-500, -420};
    screen->actionButton = button->transform();
    screen->actionButtonSprites = Garage::DriverViews::ActionButtonSprites();

    // Dragged up, the handle opens every suit on a screen of its own.
    GameObject* handle = Child(root, "ItemsHandle", {400, -440}, {300, 60});
    handle->AddComponent<UI::Image>();
    auto* drag = handle->AddComponent<DialogDrag>();
    // The handle drags itself: the object that receives the drag is also the one that moves.
    drag->dragObject = Rect(handle);
    drag->dialogTypeId = Dialogs::DialogsTypes::DialogTypeId::DriverItemsDialog;
    drag->openManually = true;
    // The drag's handler holds a reference and not the plain pointer, so a drag that ends after
    // the screen is destroyed does nothing.
    Engine::Ref<CustomizeDriverDialogContext> ref(screen);
    drag->OnOpenManually.Subscribe([ref](Dialogs::DialogTypeId type) {
        if (CustomizeDriverDialogContext* s = ref.Get()) s->OnDragToDialogHandler(type);
    });
}

void BuildCreditsRow(GameObject& root) {
    // A fixed size instead of Stretch, since rows are stacked by the credits list. Five rows of 90
    // with gaps of 10 take 490 of the list's 860.
    Rect(&root)->sizeDelta = {1200, 90};
    auto* row = root.AddComponent<Credits::CreditsItemUI>();
    row->_roleText = Label(root, "Role", {-300, 0}, {580, 80}, 32);
    row->_nameText = Label(root, "Name", {300, 0}, {580, 80}, 36);
    // Names are drawn as written, so characters that look like markup stay visible.
    row->_nameText->richText = false;
}

void BuildCreditsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* screen = root.AddComponent<Credits::CreditsDialogContext>();
    GameObject* content = Child(root, "Content", {0, -40}, {1200, 860});
    auto* list = content->AddComponent<UI::VerticalLayoutGroup>();
    list->spacing = 10;
    // A template name and not an object: the rows are made from BuildCreditsRow, which RegisterAll
    // registers under this name.
    screen->rowTemplate = ProfileViews::CreditsRowTemplate;
    screen->_contentTransform = content->transform();
    using Credits::CreditsRoleEnum;
    // The credits are fixed here as pairs of role and name, so adding a line to the screen means
    // adding an entry to this list.
    screen->_creditsItemDatas = {
        {CreditsRoleEnum::PRODUCER, "Marvane team"},
        {CreditsRoleEnum::TEAM_LEAD_DEVELOPER, "Marvane team"},
        {CreditsRoleEnum::DEVELOPER, "Marvane team"},
        {CreditsRoleEnum::GAME_DESIGNER, "Marvane team"},
        {CreditsRoleEnum::QA, "Marvane team"},
    };
    UI::Button* exit = Marvane::Views::Button(root, "ExitButton", {820, 440}, {120, 120}, screen,
                                              &Credits::CreditsDialogContext::OnExitButtonClick);
    // Relies on the button helper naming its text child "Label"; there is no null check, so a
    // rename there would break this line. The "X" is a fixed sign and is not translated.
    exit->transform()->Find("Label")->gameObject()->GetComponent<UI::Text>()->text = "X";
}

void BuildDebugDialog(GameObject& root) {
    Rect(&root)->Stretch();
    // No children are created here; the component is all this view adds to the root.
    root.AddComponent<DebugDialogContext>();
}

}  // namespace

void ProfileViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so a second call, even one made while they run, returns at
    // once.
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    using Dialogs::DialogsTypes::ToString;
    // The customization screen instantiates the tab, action button and suit tile templates by
    // name, so they are registered together with the screens.
    Garage::DriverViews::RegisterTemplates();
    UI::ViewTemplates::Register(ToString(DialogTypeId::ProfileDialog), BuildProfileDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::CustomizeDriverDialog), BuildCustomizeDriverDialog);
    // Registered under its own constant and not a dialog type, as it is a part of the credits
    // screen and not a dialog.
    UI::ViewTemplates::Register(CreditsRowTemplate, BuildCreditsRow);
    UI::ViewTemplates::Register(ToString(DialogTypeId::CreditsDialog), BuildCreditsDialog);
}

void ProfileViews::RegisterDebugDialog() {
    // RegisterAll leaves the debug screen out, so a caller that wants it has to ask for it here.
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogsTypes::DialogTypeId::DebugDialog),
                                BuildDebugDialog);
}

}  // namespace Marvane::Contexts
