/*
 * Builds the garage's driver views in code and registers each builder under a template name.
 * RegisterTemplates has to run before a view is instantiated by name; DriverItemsPanel, for one,
 * asks for its tiles by the name that the dialog builder stores in it. The builders create
 * objects, set sizes and start states, and wire components to each other, while the content comes
 * later from the classes that use the views.
 */
#include "garage/DriverViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "garage/DialogActionButton.h"
#include "garage/DriverItemsDialogContext.h"
#include "garage/DriverItemsPanel.h"
#include "garage/UpgradeKartLobbyPopupContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Garage {

using Engine::GameObject;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::Picture;

namespace {

// A tile: its background and button, the border, the suit's helmet, the check mark, the price
// badge with its currency icon and amount, and the lock.
void BuildSuitTile(GameObject& root) {
    // The same 220 by 260 is used for the border below and for the grid's cell size in
    // BuildDriverItemsDialog, so change all three together.
    Rect(&root)->sizeDelta = {220, 260};
    auto* background = root.AddComponent<Engine::UI::Image>();
    root.AddComponent<Engine::UI::Button>()->targetGraphic = background;
    Picture(root, "Border", {0, 0}, {220, 260});
    Picture(root, "Icon", {0, 20}, {160, 160});
    Picture(root, "Checkmark", {80, 100}, {48, 48})->gameObject()->SetActive(false);
    // The badge has a child called Icon, as the tile itself does, so the two can be told apart
    // only by their parent.
    GameObject* price = Picture(root, "Price", {0, -100}, {200, 50})->gameObject();
    Picture(*price, "Icon", {-70, 0}, {40, 40});
    Label(*price, "Text", {20, 0}, {140, 44}, 28);
    Picture(root, "Lock", {0, 20}, {80, 80})->gameObject()->SetActive(false);
}

// The button's background and label, and its price with the currency icon.
void BuildActionButton(GameObject& root) {
    Rect(&root)->sizeDelta = {420, 120};
    auto* background = root.AddComponent<Engine::UI::Image>();
    root.AddComponent<Engine::UI::Button>()->targetGraphic = background;
    Label(root, "Text", {0, 0}, {400, 100}, 36);
    GameObject* price = Child(root, "Price", {0, -40}, {300, 50});
    Picture(*price, "Icon", {-60, 0}, {40, 40});
    Label(*price, "Text", {30, 0}, {160, 44}, 30);
    // The button starts as a plain label; the price row is switched off as a whole, with its icon
    // and amount.
    price->SetActive(false);
}

// A tab: its handle with the background, the icon and the label shown while on; off at first.
void BuildTabToggle(GameObject& root) {
    Rect(&root)->sizeDelta = {260, 100};
    // The handle is a smaller object inside the tab and carries the background, icon and label, so
    // they move and resize with it.
    GameObject* handle = Child(root, "Handle", {0, 0}, {200, 90});
    auto* background = handle->AddComponent<Engine::UI::Image>();
    auto* toggle = root.AddComponent<Engine::UI::Toggle>();
    toggle->targetGraphic = background;
    // Sets the starting state without raising the toggle's change event, since nobody has chosen a
    // tab yet.
    toggle->SetIsOnWithoutNotify(false);
    auto* tab = root.AddComponent<Contexts::DriverTabToggle>();
    tab->uiHandleRectTran = Rect(handle);
    tab->backgroundImage = background;
    // The active sprite is made in the size of the whole tab, 260 by 100, and the default one in
    // the size of the handle, 200 by 90.
    tab->backgroundActiveSprite = Engine::UI::MakeSprite("driver_tab_on", 260, 100);
    tab->backgroundDefaultSprite = Engine::UI::MakeSprite("driver_tab_off", 200, 90);
    tab->icon = Picture(*handle, "Icon", {-60, 0}, {60, 60});
    tab->text = Label(*handle, "Text", {40, 0}, {140, 60}, 28);
    // Matches the toggle's off state set above; a visible label would make a fresh tab look
    // chosen.
    tab->text->gameObject()->SetActive(false);
}

// The driver items screen: the suit tab's grid of tiles.
void BuildDriverItemsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* screen = root.AddComponent<Contexts::DriverItemsDialogContext>();
    GameObject* panelObject = Child(root, "ItemsPanel", {0, -40}, {1600, 900});
    auto* panel = panelObject->AddComponent<Contexts::DriverItemsPanel>();
    // The tiles sit in an object below the tab, so hiding the tab through SetActiveSuitsTab hides
    // them all while the container itself stays untouched.
    GameObject* suits = Child(*panelObject, "SuitsTab", {0, 0}, {1600, 900});
    GameObject* tiles = Child(*suits, "Tiles", {0, 0}, {1600, 900});
    auto* grid = tiles->AddComponent<Engine::UI::GridLayoutGroup>();
    grid->cellSize = {220, 260};
    grid->spacing = {30, 30};
    grid->constraint = Engine::UI::GridLayoutGroup::Constraint::FixedColumnCount;
    // Six columns take 6 * 220 + 5 * 30 = 1470 of the 1600 units; a seventh would need 1720. Three
    // rows take 3 * 260 + 2 * 30 = 840 of the 900 units, so 18 tiles fit and a fourth row runs
    // over.
    grid->constraintCount = 6;
    // Runs of three divide the six columns evenly: each row shows three tiles of set 0 and three
    // of set 1. Another column count would shift the pattern from row to row.
    panel->backgroundStyleId = Contexts::CardBackgroundStyleId::EachThree;
    panel->grayscaleMaterial = DriverViews::GrayscaleMaterial;
    panel->suitTab = suits;
    panel->suitContainer = tiles->transform();
    // The panel's Init reads the container and this name when it creates tiles, so both must be in
    // place before it is called.
    panel->tileTemplate = DriverViews::SuitTileTemplate;
    screen->itemsPanel = panel;
}

}  // namespace

// Returns a newly filled set on each call: four button backgrounds, one per state, and three icons
// for what a price is paid in.
Contexts::DialogActionButtonSprites DriverViews::ActionButtonSprites() {
    Contexts::DialogActionButtonSprites sprites;
    sprites.select = Engine::UI::MakeSprite("button_blue");
    sprites.selected = Engine::UI::MakeSprite("button_grey");
    sprites.canBuy = Engine::UI::MakeSprite("button_green");
    sprites.cannotBuy = Engine::UI::MakeSprite("button_locked");
    sprites.softCurrency = Engine::UI::MakeSprite("icon_coins");
    sprites.hardCurrency = Engine::UI::MakeSprite("icon_keys");
    sprites.parts = Engine::UI::MakeSprite("icon_parts");
    return sprites;
}

void DriverViews::RegisterTemplates() {
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so a nested call made during them returns at once.
    registered = true;
    Engine::UI::ViewTemplates::Register(SuitTileTemplate, BuildSuitTile);
    Engine::UI::ViewTemplates::Register(ActionButtonTemplate, BuildActionButton);
    Engine::UI::ViewTemplates::Register(TabToggleTemplate, BuildTabToggle);
    // The dialog is registered under the text of its type id rather than a constant of this class,
    // so renaming the type also renames the template.
    Engine::UI::ViewTemplates::Register(
        Dialogs::DialogsTypes::ToString(Dialogs::DialogsTypes::DialogTypeId::DriverItemsDialog), BuildDriverItemsDialog);
    Contexts::UpgradeKartLobbyPopupContext::RegisterTemplate();
}

}  // namespace Marvane::Garage
