/*
 * Assembles the pass screens, their reward cells, level dots, purchase popup and banner as trees
 * of game objects. Each builder receives a root, adds a component to it and stores the widgets
 * that component drives in its fields, while many texts are reached by a binding name instead. The
 * screens create no cells or dots here; they only carry the template names under which RegisterAll
 * registers the cell and dot builders. Paid, free and seasonal rows share one column width and
 * spacing, so a level's cells and its dot line up across rows.
 */
#include "progression/BattlePassViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassDialogContext.h"
#include "progression/BattlePassOffer.h"
#include "progression/SeasonEventPassDialogContext.h"

namespace Marvane::Contexts {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::Picture;

// Creates a picture that is revealed from one side according to its fill amount. It starts at 0,
// so no progress shows until a value is set; a fill of 0.25 on a 400-wide bar would reveal 100
// units.
UI::Image* Bar(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    UI::Image* bar = Picture(parent, name, position, size);
    bar->type = UI::Image::Type::Filled;
    bar->fillMethod = UI::Image::FillMethod::Horizontal;
    bar->SetFillAmount(0);
    return bar;
}

// Switches the object off and hands it back, so a part can be created, hidden and stored in one
// expression. Whatever is added under it later stays invisible too until this object is switched
// on.
GameObject* Hidden(GameObject* go) {
    go->SetActive(false);
    return go;
}

}  // namespace

// Both kinds of reward cell pass through here, so a widget added or moved changes the battle pass
// and the seasonal screens together. The caller attaches the cell component to root first, because
// this method only fills the fields of an existing one. The height of 300 matches the height the
// screens give their reward rows.
void BattlePassViews::BuildRewardCell(GameObject& root, EventPassReward& cell) {
    Rect(&root)->sizeDelta = {CellWidth, 300};
    cell.background = root.AddComponent<UI::Image>();
    cell.cellButton = root.AddComponent<UI::Button>();
    // The button's state changes act on this graphic, so the whole cell responds and not just a
    // part of it.
    cell.cellButton->targetGraphic = cell.background;
    cell.icon = Picture(root, "Icon", {0, 40}, {180, 160});
    cell.titleText = Label(root, "Title", {0, 130}, {CellWidth, 40}, 28);
    GameObject* labels = Child(root, "Labels", {0, -60}, {CellWidth, 80});
    // The layout group places its children, so to shift the label move the Labels object, not the
    // label's own position.
    cell.labelGroup = labels->AddComponent<UI::VerticalLayoutGroup>();
    cell.labelText = Label(*labels, "Label", {0, 0}, {CellWidth, 40}, 24);
    cell.checkmark = Hidden(Picture(root, "Checkmark", {60, 100}, {60, 60})->gameObject());
    cell.shadow = Picture(root, "Shadow", {0, 0}, {CellWidth, 300})->gameObject();
    // The cell is itself a button, and this is a second one inside it, which gives the cell two
    // separate click targets with their own handlers.
    GameObject* claim = Child(root, "ClaimButton", {0, -110}, {160, 60});
    claim->AddComponent<UI::Image>();
    cell.claimButton = claim->AddComponent<UI::Button>();
    cell.claimButtonObject = claim;
    // Text and loader are kept as objects rather than widgets so that one can be exchanged for the
    // other by switching them on and off. The text starts visible and the loader hidden.
    cell.claimText = Label(*claim, "Label", {0, 0}, {160, 60}, 28)->gameObject();
    cell.loader = Hidden(Picture(*claim, "Loader", {0, 0}, {50, 50})->gameObject());
    cell.SelfObject = &root;
}

namespace {

// Adds the rarity marks to the shared cell. The marks lie on top of each other in one container,
// and both the container and every mark start hidden, so showing a rarity takes two steps: switch
// on the container, then the single matching mark.
void BuildBattlePassCell(GameObject& root) {
    auto* cell = root.AddComponent<BattlePassReward>();
    BattlePassViews::BuildRewardCell(root, *cell);
    cell->_rarityContainer = Hidden(Child(root, "Rarity", {0, -20}, {BattlePassViews::CellWidth, 30}));
    using Enumerators::KartRarity;
    // Each mark is stored together with its rarity, so it is found by value and not by position. A
    // rarity left out of this list has no mark to show, so a new enum value needs an entry here.
    for (KartRarity rarity : {KartRarity::Common, KartRarity::Rare, KartRarity::Epic, KartRarity::Legendary}) {
        GameObject* mark = Hidden(Picture(*cell->_rarityContainer, std::string(Enumerators::EnumName(rarity)), {0, 0},
                                          {100, 30})
                                      ->gameObject());
        cell->_kartRarity.emplace_back(rarity, mark);
    }
    using Enumerators::KartSkinRarity;
    for (KartSkinRarity rarity : {KartSkinRarity::Common, KartSkinRarity::Rare, KartSkinRarity::Epic}) {
        // Both enums contain Common, Rare and Epic, and their marks share one parent. The prefix
        // keeps the object names apart, as in Rare and SkinRare.
        GameObject* mark = Hidden(Picture(*cell->_rarityContainer, "Skin" + std::string(Enumerators::EnumName(rarity)),
                                          {0, 0}, {100, 30})
                                      ->gameObject());
        cell->_kartSkinRarity.emplace_back(rarity, mark);
    }
}

void BuildDot(GameObject& root) {
    // As wide as a reward column, so each dot stands under its level's cells.
    Rect(&root)->sizeDelta = {BattlePassViews::CellWidth, 60};
    auto* dot = root.AddComponent<BattlePassProgressDot>();
    dot->_icon = root.AddComponent<UI::Image>();
    dot->_text = Label(root, "Level", {0, 0}, {BattlePassViews::CellWidth, 60}, 26);
    // Each progress state carries its sprite and color as one entry, so changing a dot's look
    // means editing this table only.
    dot->_states = {{BattlePassProgressState::Done, UI::MakeSprite("pass_dot_done"), Engine::Color::White()},
                    {BattlePassProgressState::Current, UI::MakeSprite("pass_dot_current"), Engine::Color::Black()},
                    {BattlePassProgressState::Undone, UI::MakeSprite("pass_dot_undone"), Engine::Color::White()}};
}

// A row laid out left to right from x = 0, one column per level.
GameObject* Row(GameObject& parent, const std::string& name, float y, float height) {
    // Only the height is given, since the width depends on how many columns are added later.
    GameObject* row = Child(parent, name, {0, y}, {0, height});
    auto* layout = row->AddComponent<UI::HorizontalLayoutGroup>();
    // One column step is the cell width plus this spacing, 220 + 20 = 240, so the fourth column
    // begins 720 after the first. Reward rows and dot rows both come from here, which keeps their
    // columns aligned.
    layout->spacing = BattlePassViews::ColumnSpacing;
    // With expansion off, spare width is not shared out among the children. Otherwise rows with
    // different spare width would space their columns differently and the dots would drift away
    // from their cells.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    return row;
}

// The screen component is created before the widgets because its fields receive them and the
// buttons need it as the target of their handlers. The rows are stacked with paid rewards above
// the dots and free rewards below, at the same distance of 220 on either side.
void BuildBattlePassDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* screen = root.AddComponent<BattlePassDialogContext>();
    screen->rewardTemplate = BattlePassViews::RewardCell;
    screen->dotTemplate = BattlePassViews::ProgressDot;
    // A bound text has no field on the screen; it is reached through the name given here. The name
    // therefore has to stay in step with the one the dialog context uses.
    Bind(Label(root, "Title", {-600, 460}, {600, 70}, 40)->gameObject(), "TitleText", "text");
    GameObject* header = Child(root, "Header", {0, 460}, {600, 90});
    Bind(Label(*header, "Level", {-240, 0}, {100, 90}, 48)->gameObject(), "LevelText", "text");
    screen->_levelProgress = Bar(*header, "LevelProgress", {60, 0}, {400, 30});
    Bind(Label(*header, "LevelProgressText", {60, 0}, {400, 40}, 26)->gameObject(), "LevelProgressText", "text");

    GameObject* view = Child(root, "Scroll View", {100, -40}, {1600, 820});
    screen->_scroll = view->AddComponent<UI::ScrollRect>();
    screen->_scroll->vertical = false;
    GameObject* content = Child(*view, "Content", {0, 0}, {1600, 820});
    screen->_scroll->content = Rect(content);
    // One canvas group on the content covers all three rows, so they can be faded or blocked
    // together without touching the header and the buttons.
    screen->_canvasGroup = content->AddComponent<UI::CanvasGroup>();
    screen->_paidRewardsContainer = Row(*content, "PaidRewards", 220, 300)->transform();
    // The track is the dots' own row, so a dot's place along it is its place in the row.
    GameObject* dots = Row(*content, "Dots", 0, 60);
    // The fill image sits on the row object itself, because the layout group would treat a child
    // picture as one more column. That is also why Bar is not used here: it creates a child, so
    // its settings are repeated by hand.
    screen->_rewardsProgress = dots->AddComponent<UI::Image>();
    screen->_rewardsProgress->type = UI::Image::Type::Filled;
    screen->_rewardsProgress->fillMethod = UI::Image::FillMethod::Horizontal;
    screen->_rewardsProgress->SetFillAmount(0);
    screen->_dotsContainer = dots->transform();
    screen->_freeRewardsContainer = Row(*content, "FreeRewards", -220, 300)->transform();

    GameObject* starPass = Child(root, "StarPass", {-800, -40}, {300, 600});
    // Offer and Active occupy the same place. The offer starts visible and its counterpart hidden,
    // so until the screen sets the pass state the player sees the buy button.
    screen->_starPassInactive = Child(*starPass, "Offer", {0, 0}, {300, 600});
    auto* buy = Marvane::Views::Button(*screen->_starPassInactive, "BuyButton", {0, -220}, {260, 90}, screen,
                                       &BattlePassDialogContext::BuyPassButtonHandler);
    // The caption is looked up by the child name Label, so this line and the purchase popup depend
    // on the button helper keeping that name.
    Bind(buy->transform()->Find("Label")->gameObject(), "BuyButtonText", "text");
    screen->_starPassActive = Hidden(Child(*starPass, "Active", {0, 0}, {300, 600}));
    Bind(Label(*screen->_starPassActive, "Label", {0, -220}, {260, 90}, 30)->gameObject(), "ActivatedButtonText",
         "text");
    Marvane::Views::Button(root, "BackButton", {-860, 460}, {120, 90}, screen, &BattlePassDialogContext::BackButtonHandler);
}

void BuildBuyPopup(GameObject& root) {
    Rect(&root)->Stretch();
    auto* popup = root.AddComponent<BattlePassPopupBuyDialogContext>();
    GameObject* body = Child(root, "Content", {0, 0}, {900, 650});
    body->AddComponent<UI::Image>();
    Bind(Label(*body, "Season", {0, 160}, {800, 160}, 32)->gameObject(), "SeasonText", "text");
    popup->_buyButton = Marvane::Views::Button(*body, "BuyButton", {0, -200}, {320, 100}, popup,
                                               &BattlePassPopupBuyDialogContext::BuyClickHandler);
    // The price is the buy button's own caption. It is bound as a text and also kept as an object,
    // so the popup can hide it while the loader on the same button is shown.
    GameObject* price = popup->_buyButton->transform()->Find("Label")->gameObject();
    Bind(price, "BuyPrice", "text");
    popup->_buyPriceObject = price;
    popup->_buyButtonLoader = Hidden(Picture(*popup->_buyButton->gameObject(), "Loader", {0, 0}, {70, 70})->gameObject());
    popup->_closeButton = Marvane::Views::Button(*body, "CloseButton", {400, 280}, {80, 80}, popup,
                                                 &BattlePassPopupBuyDialogContext::CloseClickHandler);
}

void BuildBanner(GameObject& root) {
    Rect(&root)->sizeDelta = {420, 200};
    root.AddComponent<UI::Image>();
    root.AddComponent<UI::Button>();
    // Fields first: the banner reads them when it wakes.
    GameObject* content = Child(root, "Content", {0, 0}, {420, 200});
    Bind(Label(*content, "Title", {0, 60}, {400, 50}, 28)->gameObject(), "TitleText", "text");
    Bind(Label(*content, "Level", {-150, -20}, {80, 80}, 44)->gameObject(), "LevelText", "text");
    UI::Image* bar = Bar(*content, "LevelProgress", {40, -20}, {280, 24});
    Bind(Label(*content, "LevelProgressText", {40, -20}, {280, 40}, 24)->gameObject(), "LevelProgressText", "text");
    // The dot hangs on the root and not on the content, so switching the content off does not take
    // the dot with it.
    GameObject* dot = Picture(root, "UnclaimedRewards", {190, 80}, {40, 40})->gameObject();
    auto* banner = root.AddComponent<BattlePassBanner>();
    banner->content = content;
    banner->levelProgress = bar;
    banner->unclaimedRewardsDot = dot;
    dot->SetActive(false);
}

// A seasonal cell has no widgets beyond the shared ones, so attaching its component and passing it
// on is enough.
void BuildSeasonCell(GameObject& root) { BattlePassViews::BuildRewardCell(root, *root.AddComponent<SeasonEventPassReward>()); }

// A seasonal pass: the background with its season's look, the level with its bar, the bar over all
// levels, one cell and one dot per level in a horizontal scroll.
template <typename Screen>
Screen* BuildSeasonPassDialog(GameObject& root, Enumerators::CalendarEventType type) {
    Rect(&root)->Stretch();
    GameObject* background = Child(root, "Background", {0, 0}, {1920, 1080});
    background->AddComponent<UI::Image>()->raycastTarget = false;
    auto* look = background->AddComponent<SeasonEventBackground>();
    // The look receives its event type here and its two texts further down, once the header labels
    // exist.
    look->eventType = type;
    // Screen can be any component that has the fields assigned below and a BackButtonHandler; a
    // type lacking one of them fails to compile.
    auto* screen = root.AddComponent<Screen>();
    screen->rewardTemplate = BattlePassViews::SeasonRewardCell;
    screen->dotTemplate = BattlePassViews::ProgressDot;
    GameObject* header = Child(root, "Header", {0, 440}, {700, 120});
    UI::Text* level = Label(*header, "Level", {-280, 0}, {120, 120}, 52);
    Bind(level->gameObject(), "LevelText", "text");
    look->primaryText = level;
    screen->levelBar = Bar(*header, "LevelBar", {80, 0}, {440, 30});
    UI::Text* progress = Label(*header, "LevelProgressText", {80, 0}, {440, 40}, 26);
    Bind(progress->gameObject(), "LevelProgressText", "text");
    look->secondaryText = progress;
    GameObject* all = Child(root, "RewardsBar", {0, 340}, {1400, 30});
    screen->rewardsBar = Bar(*all, "Fill", {0, 0}, {1400, 30});
    // The event's points along the level curve, beside the screen's own bar.
    auto* curve = Bar(root, "CurveBar", {0, 300}, {1400, 16})->gameObject()->template AddComponent<EventPassProgressBar>();
    // The curve bar is given only the event type, and the screen keeps no pointer to it, so it has
    // to update itself.
    curve->seasonEvent = type;
    GameObject* view = Child(root, "Scroll View", {0, -60}, {1700, 700});
    screen->scrollView = view->AddComponent<UI::ScrollRect>();
    screen->scrollView->vertical = false;
    GameObject* content = Child(*view, "Content", {0, 0}, {1700, 700});
    screen->scrollView->content = Rect(content);
    screen->canvasGroup = content->AddComponent<UI::CanvasGroup>();
    // There is a single reward row here, with the dots below it, in place of the paid and free
    // pair of the battle pass.
    screen->rewardsContainer = Row(*content, "Rewards", 120, 300)->transform();
    screen->dotsContainer = Row(*content, "Dots", -120, 60)->transform();
    Marvane::Views::Button(root, "BackButton", {-860, 460}, {120, 90}, screen, &Screen::BackButtonHandler);
    return screen;
}

void BuildEasterPassDialog(GameObject& root) {
    auto* screen = BuildSeasonPassDialog<EasterPassDialogContext>(root, Enumerators::CalendarEventType::Easter);
    // Easter alone has two exchangeable backgrounds. Exactly one is visible at the start, and code
    // that switches them has to set both.
    screen->defaultBackground = Child(root, "DefaultBackground", {0, 0}, {1920, 1080});
    screen->tabsBackground = Hidden(Child(root, "TabsBackground", {0, 0}, {1920, 1080}));
}

void BuildChristmasPassDialog(GameObject& root) {
    BuildSeasonPassDialog<ChristmasPassDialogContext>(root, Enumerators::CalendarEventType::Christmas);
}

}  // namespace

// The static flag makes every call after the first return at once, so several places may ask for
// the templates without registering them twice.
void BattlePassViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    using Dialogs::DialogsTypes::ToString;
    // Screens take their template name from the dialog id, while cells and dots use the same
    // constants the screens store in rewardTemplate and dotTemplate. Renaming a constant therefore
    // changes both sides together.
    UI::ViewTemplates::Register(ToString(DialogTypeId::BattlePassDialog), BuildBattlePassDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::BattlePassBuyPopupDialog), BuildBuyPopup);
    UI::ViewTemplates::Register(RewardCell, BuildBattlePassCell);
    UI::ViewTemplates::Register(ProgressDot, BuildDot);
    UI::ViewTemplates::Register(Banner, BuildBanner);
    UI::ViewTemplates::Register(SeasonRewardCell, BuildSeasonCell);
    UI::ViewTemplates::Register(ToString(DialogTypeId::EasterPassDialog), BuildEasterPassDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::ChristmasPassDialog), BuildChristmasPassDialog);
}

}  // namespace Marvane::Contexts
