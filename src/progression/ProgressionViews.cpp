/*
 * Builds the object trees of the progression dialogs, cards and cells in code and registers each
 * builder as a view template under a name. A builder receives an empty root, sizes it, adds the
 * context component, creates the children and then hands the context pointers to the parts it will
 * drive. Buttons call the context's handlers directly, while many labels and pictures are bound to
 * view-model properties by name. Dialog contexts also receive the template names of their cells
 * and cards, so those names must match the ones registered in RegisterAll. The builders only set
 * the starting state; switching panels, filling grids and playing animations is left to the
 * contexts.
 */
#include "progression/ProgressionViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/InterfaceAnimations.h"
#include "garage/DriverObjectSelector.h"
#include "garage/GainKartPartsAnimation.h"
#include "matchui/RaceDialogViews.h"
#include "matchui/VictoryDrivers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "platform/ui/LayoutGroup.h"
#include "progression/BattlePassViews.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventTicket.h"
#include "progression/LevelProgressDialogContext.h"
#include "progression/LevelUpDialogContext.h"
#include "progression/LootboxItem.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/MatchRewardDialogContext.h"
#include "progression/RaceResultsDefeatDialogContext.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

using Marvane::Views::Bind;
using Marvane::Views::Button;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;
using Marvane::Views::Stretched;
using Marvane::Views::Picture;


// A loot-box card or cell: the parts LootboxItem::SetFields finds, `scale` times the card's size.
void BuildLootboxItem(GameObject& root, float scale) {
    // All sizes and positions below are multiplied by the same scale, so the proportions hold. At
    // 1.0 the root is 300 by 420; at 1.6 it is 480 by 672. A new part has to be scaled too, or it
    // will fit only the cell.
    Rect(&root)->sizeDelta = Vector2(300, 420) * scale;
    root.AddComponent<UI::CanvasGroup>();
    GameObject* background = Stretched(root, "Background");
    background->AddComponent<UI::Image>()->raycastTarget = false;
    Picture(*background, "Border", {0, 0}, Vector2(300, 420) * scale);
    Picture(root, "Icon", Vector2(0, 40) * scale, Vector2(220, 220) * scale);
    // The parts icon, rarity bar, karts bar, coins progress and badge start hidden, because they
    // suit only some kinds of item. What is not switched on later stays out of sight.
    Picture(root, "TypePartsIcon", Vector2(-110, 170) * scale, Vector2(60, 60) * scale)->gameObject()->SetActive(false);
    GameObject* reward = Child(root, "Reward", Vector2(0, -150) * scale, Vector2(260, 60) * scale);
    // The name "Icon" is used twice, here under "Reward" and once directly under the root, so a
    // lookup has to go through the parent to get the right one.
    Picture(*reward, "Icon", Vector2(-90, 0) * scale, Vector2(50, 50) * scale);
    Label(*reward, "Value", Vector2(30, 0) * scale, Vector2(180, 60) * scale, 36);
    UI::Image* rarityBar = Picture(root, "RarityBar", Vector2(0, -100) * scale, Vector2(300, 40) * scale);
    rarityBar->gameObject()->SetActive(false);
    // The title is a child of the bar, so showing or hiding the bar takes the title with it.
    Label(*rarityBar->gameObject(), "RarityTitle", {0, 0}, Vector2(300, 40) * scale, 24);
    Label(root, "Title", Vector2(0, 180) * scale, Vector2(280, 50) * scale, 30);
    // This bar has the same centre as the "Reward" row above, (0, -150) before scaling, so the two
    // would overlap if both were shown.
    GameObject* bar = Child(root, "KartsBarPanel", Vector2(0, -150) * scale, Vector2(280, 60) * scale);
    bar->SetActive(false);
    Label(*bar, "PartsGainedText", Vector2(-100, 0) * scale, Vector2(80, 60) * scale, 30);
    Child(*bar, "RewardsCount", Vector2(40, 0) * scale, Vector2(200, 40) * scale)->AddComponent<Marvane::UI::GainKartPartsAnimation>();
    GameObject* coins = Child(root, "CoinsProgress", Vector2(0, -200) * scale, Vector2(280, 40) * scale);
    coins->SetActive(false);
    UI::Image* fill = Picture(*coins, "Fill", {0, 0}, Vector2(280, 40) * scale);
    // With a horizontally filled image, progress is set through the fill amount and the rect keeps
    // its full width.
    fill->type = UI::Image::Type::Filled;
    fill->fillMethod = UI::Image::FillMethod::Horizontal;
    Label(*coins, "TextCoins", {0, 0}, Vector2(280, 40) * scale, 24);
    GameObject* badge = Child(root, "Badge", Vector2(110, 180) * scale, Vector2(90, 50) * scale);
    badge->AddComponent<UI::Image>()->raycastTarget = false;
    badge->SetActive(false);
    Label(*badge, "Text", {0, 0}, Vector2(90, 50) * scale, 24);
    // Added after the children, so that the parts it looks up by name are already in the tree.
    root.AddComponent<LootboxItem>();
}

// Makes a full-size panel that starts hidden and pairs it with its type, by which a context can
// tell its panels apart. A dialog that needs a panel visible from the start has to switch it on
// itself.
LootboxPanel Panel(GameObject& parent, const std::string& name, LootboxPanelType type) {
    GameObject* panel = Stretched(parent, name);
    panel->SetActive(false);
    return {type, panel};
}

// A grid container; the big one scrolls sideways, its cells under the scroll content's "Items".
LootboxPanel Container(GameObject& summary, const std::string& name, LootboxPanelType type, bool scrolls) {
    GameObject* container = Child(summary, name, {0, 0}, {1600, 600});
    container->SetActive(false);
    if (!scrolls) {
        // Without scrolling, "Items" sits directly under the container; with scrolling it lies at
        // ScrollView/Viewport/Content/Items. Code that fills the grid has to cope with both
        // depths.
        Stretched(*container, "Items");
        return {type, container};
    }
    GameObject* view = Stretched(*container, "ScrollView");
    auto* scroll = view->AddComponent<UI::ScrollRect>();
    GameObject* viewport = Stretched(*view, "Viewport");
    // The image gives the viewport a graphic for pointer drags to land on, also in the gaps
    // between cells.
    viewport->AddComponent<UI::Image>();
    // The content is 2400 wide inside a viewport stretched to the container's 1600, which leaves
    // 800 units of sideways travel at these starting sizes.
    GameObject* content = Child(*viewport, "Content", {0, 0}, {2400, 600});
    Stretched(*content, "Items");
    scroll->viewport = Rect(viewport);
    scroll->content = Rect(content);
    scroll->vertical = false;
    return {type, container};
}

void BuildLootboxOpeningDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<LootboxOpeningContext>();
    // The card is the template built at scale 1.6 and the cell the one at 1.0; both have the same
    // child names, so one LootboxItem class can fill either.
    context->openItemTemplate = ProgressionViews::LootboxItemCard;
    context->gridItemTemplate = ProgressionViews::LootboxItemCell;

    LootboxPanel main = Panel(root, "Main", LootboxPanelType::Main);
    // Panel creates everything hidden, so the first panel of this dialog is switched on here.
    main.panel->SetActive(true);
    UI::Image* rays = Picture(*main.panel, "Rays", {0, 60}, {900, 900});
    // The flat box picture and the 3D output share one position and size, as two ways of showing
    // the same box. The picture starts visible and the output hidden.
    context->_output2D = Picture(*main.panel, "Box", {0, 60}, {500, 500});
    context->_shakingAnimation = context->_output2D->gameObject()->AddComponent<Marvane::UI::Animation::RectShakingAnimation>();
    context->_output = Child(*main.panel, "Output3D", {0, 60}, {500, 500})->AddComponent<UI::RawImage>();
    context->_output->gameObject()->SetActive(false);
    // The button covers exactly the rect of the box and is created after it, so it lies on top and
    // a tap anywhere on the box reaches it.
    context->_openButton =
        Button(*main.panel, "OpenButton", {0, 60}, {500, 500}, context, &LootboxOpeningContext::OnOpenButtonClickHandler)
            ->gameObject();
    UI::Text* tap = Label(*main.panel, "TapToContinue", {0, -300}, {800, 80}, 40);
    tap->text = "tutorial_text_tap_to_continue";
    context->_tapToContinue = tap->gameObject();
    context->_loaderSpin = Picture(*main.panel, "LoaderSpin", {0, -300}, {100, 100})->gameObject();
    context->_loaderSpin->SetActive(false);

    LootboxPanel opening = Panel(root, "Opening", LootboxPanelType::Opening);
    LootboxPanel summary = Panel(root, "Summary", LootboxPanelType::Summary);
    // Three containers for three sizes of reward list; only the big one is built with a scroll
    // view.
    context->_itemContainers = {Container(*summary.panel, "ContainerSmall", LootboxPanelType::ContainerSmall, false),
                                Container(*summary.panel, "ContainerMedium", LootboxPanelType::ContainerMedium, false),
                                Container(*summary.panel, "ContainerBig", LootboxPanelType::ContainerBig, true)};
    Button(*summary.panel, "CloseButton", {0, -440}, {400, 110}, context, &LootboxOpeningContext::OnCloseButtonClickHandler);
    // The panel records are copied, but the copies point to the same objects, so switching a panel
    // through this list acts on the ones built above.
    context->_panels = {main, opening, summary};

    // The counter hangs on the root and not on a panel, so changing panels does not hide it; the
    // context has to do that through _counter.
    GameObject* counter = Child(root, "Counter", {0, 420}, {160, 100});
    counter->AddComponent<UI::Image>()->raycastTarget = false;
    context->_textCounter = Label(*counter, "Text", {0, 0}, {160, 100}, 48);
    context->_counter = counter;

    GameObject* renderer = Child(root, "Renderer", {0, 0}, {10, 10});
    context->_renderer = renderer->AddComponent<LootboxOpeningRenderer>();
    context->_renderer->_container = Child(*renderer, "BoxScene", {0, 0}, {10, 10});
    // The constant decides here whether the renderer object is active at all. The 3D output above
    // starts hidden either way.
    context->_renderer->SetActive(LootboxOpeningContext::USE_3D_RENDERER);

    // The animation moves parts of the main panel, so it can be wired only after the tap text and
    // the rays exist.
    auto* animation = root.AddComponent<LootboxAnimation>();
    animation->tapText = tap->transform();
    animation->rays = rays->transform();
}

// The match reward screen: the summary grid in one of three containers, the reveal panel with
// its big card, the open button over the box picture, continue, close and replay.
void BuildMatchRewardDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<MatchRewardDialogContext>();
    context->bigItemTemplate = ProgressionViews::LootboxItemCard;
    context->gridItemTemplate = ProgressionViews::LootboxItemCell;
    // Created before the other children, so the decorations are drawn behind the box output, the
    // panels and the counter.
    context->_victoryDecorations = Stretched(root, "VictoryDecorations");
    // The results' podium again, beside the box, while the victory's rewards are shown.
    GameObject* podium = Child(*context->_victoryDecorations, "VictoryDrivers", {-640, -120}, {600, 600});
    auto* drivers = podium->AddComponent<Marvane::Contexts::VictoryDrivers>();
    // The places stand 200 units apart around the podium's centre: place 0 gives "Driver1" at x =
    // -200, place 1 "Driver2" at 0 and place 2 "Driver3" at 200.
    for (int place = 0; place < 3; ++place)
        drivers->drivers.emplace_back(Marvane::Contexts::RaceDialogViews::BuildPodiumDriver(
            *podium, "Driver" + std::to_string(place + 1), {-200.0f + 200.0f * place, 0}));
    context->_victoryDecorations->SetActive(false);
    // A child of the root, so the box picture does not depend on which panel is shown. It comes
    // before the panels, which are therefore drawn over it.
    context->_output = Child(root, "Output", {0, 160}, {500, 500})->AddComponent<UI::RawImage>();

    // Both panels start hidden and, unlike in the loot-box dialog, none is switched on here, so
    // the context has to show the first one.
    LootboxPanel opening = Panel(root, "Opening", LootboxPanelType::Opening);
    LootboxPanel summary = Panel(root, "Summary", LootboxPanelType::Summary);
    context->_itemContainers = {Container(*summary.panel, "ContainerSmall", LootboxPanelType::ContainerSmall, false),
                                Container(*summary.panel, "ContainerMedium", LootboxPanelType::ContainerMedium, false),
                                Container(*summary.panel, "ContainerBig", LootboxPanelType::ContainerBig, false)};
    // The button has the same rect as the box output but belongs to the summary panel, so it
    // disappears with that panel while the box can stay.
    context->_openButton =
        Button(*summary.panel, "OpenButton", {0, 160}, {500, 500}, context, &MatchRewardDialogContext::OnOpenButtonClickHandler)
            ->gameObject();
    UI::Button* next = Button(*summary.panel, "ContinueButton", {300, -440}, {400, 110}, context,
                              &MatchRewardDialogContext::OnContinueButtonClickHandler);
    // The caption is handed over because the context chooses between its continue and lobby texts;
    // the other captions are not passed on.
    context->_continueButtonText = Marvane::Views::ButtonLabel(next);
    Button(*summary.panel, "CloseButton", {-300, -440}, {400, 110}, context, &MatchRewardDialogContext::OnCloseButtonClickHandler);
    Button(*summary.panel, "ReplayButton", {0, -440}, {160, 110}, context, &MatchRewardDialogContext::OnReplayButtonClickHandler);
    context->_panels = {opening, summary};

    GameObject* counter = Child(root, "Counter", {0, 420}, {160, 100});
    counter->AddComponent<UI::Image>()->raycastTarget = false;
    context->_textCounter = Label(*counter, "Text", {0, 0}, {160, 100}, 48);
    context->_counter = counter;

    GameObject* renderer = Child(root, "Renderer", {0, 0}, {10, 10});
    context->_renderer = renderer->AddComponent<LootboxOpeningRenderer>();
    context->_renderer->_container = Child(*renderer, "BoxScene", {0, 0}, {10, 10});
    // The renderer starts switched off here, so it has to be activated before it can draw the box.
    context->_renderer->SetActive(false);
}

// The defeat results: the four figures, continue (its caption bound), lobby, share and spectate.
void BuildRaceResultsDefeatDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::CanvasGroup>();
    auto* context = root.AddComponent<RaceResultsDefeatDialogContext>();
    GameObject* figures = Child(root, "Figures", {0, 80}, {1200, 400});
    int row = 0;
    // Each string serves both as the object's name and as the view-model property its text is
    // bound to. The rows step down by 100: the first lies at y = 150, then 50, -50 and -150. A
    // fifth figure would land at -250.
    for (const char* property : {"VehicleDestroyedLabel", "DamageDealtLabel", "TimeSpentLabel", "TrophiesLabel"}) {
        UI::Text* text = Label(*figures, property, {0, 150.0f - 100.0f * row++}, {1200, 90}, 48);
        Bind(text->gameObject(), property, "text");
    }
    UI::Button* next = Button(root, "ContinueButton", {300, -440}, {420, 110}, context,
                              &RaceResultsDefeatDialogContext::OnContinueButtonClick);
    // The caption is found by name, so this relies on Button giving its caption child the name
    // "Label". Here the text comes through a binding and not through a pointer as in the match
    // reward dialog.
    Bind(next->transform()->Find("Label")->gameObject(), "ContinueButtonLabel", "text");
    context->_continueButton = next->gameObject();
    Button(root, "LobbyButton", {-300, -440}, {420, 110}, context, &RaceResultsDefeatDialogContext::OnLobbyButtonClick);
    Button(root, "ShareButton", {-860, 480}, {120, 120}, context, &RaceResultsDefeatDialogContext::OnShareButtonClick);
    // Only this button and the continue button are handed to the context as objects; lobby and
    // share are reached by nothing but their click handlers.
    context->_spectateButton = Button(root, "SpectateButton", {0, -300}, {420, 110}, context,
                                      &RaceResultsDefeatDialogContext::OnSpectateButtonClick)
                                   ->gameObject();
}

using Marvane::UI::Animation::RectScaleEndAnimation;
using Marvane::UI::Animation::RectShakingAnimation;

// A picture bound to the view model's sprite `property`.
UI::Image* BoundPicture(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                        const std::string& property) {
    // Property names are plain strings throughout the bindings, so the compiler does not notice
    // when one is renamed in the view model. Rename both sides together.
    UI::Image* image = Picture(parent, name, position, size);
    Bind(image->gameObject(), property, "sprite");
    return image;
}
UI::Text* BoundLabel(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                     const std::string& property) {
    // Every label made here passes 36 to Label. One that needs another value calls Label and Bind
    // itself, as the defeat figures do with 48.
    UI::Text* text = Label(parent, name, position, size, 36);
    Bind(text->gameObject(), property, "text");
    return text;
}
// Adds and configures a grow-in from nothing to full size, but does not start it. The component
// belongs to the target object; the returned pointer lets the context play it and must not be
// deleted.
RectScaleEndAnimation* ScaleIn(GameObject* target) {
    auto* animation = target->AddComponent<RectScaleEndAnimation>();
    animation->_rect = Rect(target);
    animation->startScale = 0;
    animation->endScale = 1;
    animation->scaleDuration = 0.3f;
    return animation;
}
Marvane::UI::GainKartPartsAnimation* PartsBar(GameObject& parent, Vector2 position) {
    return Child(parent, "KartParts", position, {400, 50})->AddComponent<Marvane::UI::GainKartPartsAnimation>();
}

using LevelUp::LevelUpContainer;
using LevelUp::LevelUpDialogContext;
using LevelUp::LevelUpGridItem;
// Used both for registering the cell and as the container's cellTemplate; going through one
// constant keeps the two equal.
constexpr const char LevelUpCell[] = "LevelUpGridItem";

void BuildLevelUpGridItem(GameObject& root) {
    // The same size as the cellSize of the grid in the level-up dialog. Change both together, or
    // the parts placed here will no longer fit the cell.
    Rect(&root)->sizeDelta = {300, 400};
    auto* cell = root.AddComponent<LevelUpGridItem>();
    Picture(root, "Background", {0, 0}, {300, 400});
    BoundPicture(root, "RewardImage", {0, 40}, {220, 220}, "RewardSprite");
    BoundPicture(root, "AdditionalImage", {100, 140}, {80, 80}, "AdditionalRewardSprite");
    BoundLabel(root, "RewardLabel", {0, 170}, {280, 50}, "RewardLabel");
    BoundLabel(root, "RewardsCount", {20, -120}, {200, 50}, "RewardsCountLabel");
    BoundPicture(root, "CurrencyImage", {-100, -120}, {50, 50}, "RewardCurrencySprite");
    BoundLabel(root, "RarityLabel", {0, -80}, {280, 40}, "RarityLabel");
    Bind(Picture(root, "RarityBar", {0, -80}, {300, 40})->gameObject(), "RarityColor", "color");
    // The parts bar is driven through this pointer and not through a binding, so the cell has to
    // update it itself.
    cell->_kartPartsAnimation = PartsBar(root, {0, -170});
}

void BuildLevelUpDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<LevelUpDialogContext>();
    GameObject* opening = Stretched(root, "OpeningPanel");
    UI::Image* reward = BoundPicture(*opening, "RewardImage", {0, 80}, {500, 500}, "RewardSprite");
    // One picture carries two bindings, its sprite and its colour, so the reward is tinted by its
    // rarity.
    Bind(reward->gameObject(), "RarityColor", "color");
    // The scale and shake animations sit on the same object, so they act on one picture and the
    // context decides when each runs.
    context->rewardAnimScale = ScaleIn(reward->gameObject());
    context->rewardAnimShake = reward->gameObject()->AddComponent<RectShakingAnimation>();
    BoundPicture(*opening, "AdditionalImage", {220, 260}, {140, 140}, "AdditionalRewardSprite");
    BoundLabel(*opening, "NewLevelLabel", {0, 420}, {1400, 90}, "NewLevelLabel");
    BoundLabel(*opening, "RewardsCount", {40, -240}, {400, 80}, "RewardsCountLabel");
    BoundPicture(*opening, "CurrencyImage", {-160, -240}, {70, 70}, "RewardCurrencySprite");
    context->_kartPartsAnimation = PartsBar(*opening, {0, -320});
    Button(*opening, "ReceiveButton", {0, -440}, {420, 120}, context, &LevelUpDialogContext::OnReciveBtnClick);
    context->openingPanel = opening;

    GameObject* summary = Stretched(root, "SummaryPanel");
    // The dialog starts on the opening panel. The summary is built at the same time but hidden, so
    // the context only has to swap the two.
    summary->SetActive(false);
    GameObject* grid = Child(*summary, "Grid", {0, 60}, {1600, 440});
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    // Without padding, five cells fit across the 1600 units of the grid: 5 * 300 + 4 * 20 = 1580.
    // The height of 440 holds one row of 400; a second row would need 820.
    layout->cellSize = {300, 400};
    layout->spacing = {20, 20};
    auto* container = grid->AddComponent<LevelUpContainer>();
    // The container gets only a template name and creates its cells from it, one size for all
    // rewards.
    container->cellTemplate = LevelUpCell;
    context->levelUpContainer = container;
    Button(*summary, "ContinueButton", {-260, -440}, {420, 120}, context, &LevelUpDialogContext::OnContinueBtnClick);
    Button(*summary, "SeeProgressButton", {260, -440}, {420, 120}, context, &LevelUpDialogContext::OnSeeProgressBtnClick);
    context->summaryPanel = summary;
}

using LevelProgress::LevelPointContext;
using LevelProgress::LevelProgressCardContext;
using LevelProgress::LevelProgressDialogContext;
using LevelProgress::LevelProgressKartCardContext;
using LevelProgress::LevelProgressKartPartsCardContext;
using LevelProgress::LevelRewardsContainerContext;
// The names under which the parts of the level road are registered. The dialog and the reward
// columns receive them as template names, so a name is changed only here.
constexpr const char LevelPoint[] = "LevelPoint";
constexpr const char LevelRewardsColumn[] = "LevelRewardsColumn";
constexpr const char LevelCoinsCard[] = "LevelCoinsCard";
constexpr const char LevelKartCard[] = "LevelKartCard";
constexpr const char LevelKartPartsCard[] = "LevelKartPartsCard";

void BuildLevelPoint(GameObject& root) {
    // The point's width of 58 is half of a sum: with the bar's spacing of 342 it makes up the 400
    // of a reward column. See the bar in BuildLevelProgressDialog.
    Rect(&root)->sizeDelta = {58, 58};
    root.AddComponent<LevelPointContext>();
    Bind(root.AddComponent<UI::Image>()->gameObject(), "PointSprite", "sprite");
    UI::Text* label = BoundLabel(root, "LevelLabel", {0, 0}, {58, 58}, "LevelLabel");
    // Text and colour of the label come from two properties, so the colour can change while the
    // number stays.
    Bind(label->gameObject(), "LevelLabelColor", "color");
    ShowWhen(Picture(root, "CurrentMark", {0, 50}, {40, 40})->gameObject(), "IsCurrentLvl");
}

// The base shared by the three level cards. Card must be a component type whose view model offers
// the properties named here. The typed pointer is returned so that the kart cards can add their
// own parts.
template <typename Card>
Card* BuildCard(GameObject& root) {
    // Matches the 180 by 220 cellSize of the reward column's grid.
    Rect(&root)->sizeDelta = {180, 220};
    auto* card = root.AddComponent<Card>();
    root.AddComponent<UI::Image>()->raycastTarget = false;
    BoundPicture(root, "RewardImage", {0, 20}, {150, 150}, "RewardSprite");
    BoundLabel(root, "RewardLabel", {0, -90}, {170, 40}, "RewardLabel");
    ShowWhen(Picture(root, "CheckMark", {70, 90}, {40, 40})->gameObject(), "IsActiveCheckMark");
    return card;
}

// Kart cards carry one look per kart rarity.
template <typename Card>
void AddRarityLooks(GameObject& root, Card* card) {
    GameObject* looks = Stretched(root, "RarityLooks");
    // The looks lie on top of one another, all hidden, and each is stored with its rarity so the
    // card can pick one. A rarity that is not in this list gets no look, so a new one has to be
    // added here.
    for (auto rarity : {Enumerators::KartRarity::Common, Enumerators::KartRarity::Rare, Enumerators::KartRarity::Epic,
                        Enumerators::KartRarity::Legendary}) {
        GameObject* look = Stretched(*looks, std::string(Enumerators::EnumName(rarity)));
        look->AddComponent<UI::Image>()->raycastTarget = false;
        look->SetActive(false);
        card->_kartPartsItemViews.push_back({rarity, {look}});
    }
    Bind(Picture(root, "RarityBar", {0, -60}, {180, 20})->gameObject(), "RarityColor", "color");
}

void BuildLevelRewardsColumn(GameObject& root) {
    // Sized for four cards in two columns and two rows: 2 * 180 + 20 = 380 of 400 across, and 2 *
    // 220 + 20 = 460 of 480 down. A fifth card would start a third row below the column's edge.
    Rect(&root)->sizeDelta = {400, 480};
    auto* column = root.AddComponent<LevelRewardsContainerContext>();
    GameObject* grid = Stretched(root, "Grid");
    column->gridContainer = grid->AddComponent<UI::GridLayoutGroup>();
    column->gridContainer->cellSize = {180, 220};
    column->gridContainer->spacing = {20, 20};
    // The fixed count sends the third card to a new row whatever the width of the column.
    column->gridContainer->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
    column->gridContainer->constraintCount = 2;
    // The column chooses among three card templates, so each of these names needs its own
    // registration in RegisterAll.
    column->coinsCardTemplate = LevelCoinsCard;
    column->kartCardTemplate = LevelKartCard;
    column->kartPartsCardTemplate = LevelKartPartsCard;
}

void BuildLevelProgressDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<LevelProgressDialogContext>();
    context->levelPointTemplate = LevelPoint;
    context->rewardsColumnTemplate = LevelRewardsColumn;
    GameObject* view = Child(root, "ScrollView", {0, 0}, {1920, 900});
    auto* scroll = view->AddComponent<UI::ScrollRect>();
    scroll->vertical = false;
    GameObject* viewport = Stretched(*view, "Viewport");
    viewport->AddComponent<UI::Image>();
    // The width of 8000 holds 20 reward columns of 400. The bar, its backgrounds and the rewards
    // row start with the same width, so they have to be resized together when the number of levels
    // differs.
    GameObject* content = Child(*viewport, "Content", {0, 0}, {8000, 900});
    scroll->viewport = Rect(viewport);
    scroll->content = Rect(content);
    context->scrollRect = scroll;
    // The background, the empty bar, the fill and the points are created in this order, so each is
    // drawn over the one before.
    context->middleBackgound = Rect(Picture(*content, "MiddleBackground", {0, 300}, {8000, 80})->gameObject());
    context->barBGImage = Rect(Picture(*content, "BarBG", {0, 300}, {8000, 30})->gameObject());
    // The fill starts with width 0, so no progress shows until the context gives it a width.
    context->barFillImage = Rect(Picture(*content, "BarFill", {0, 300}, {0, 30})->gameObject());
    GameObject* bar = Child(*content, "Bar", {0, 300}, {8000, 58});
    // Points and columns have to advance by the same step: a point of 58 plus 342 of spacing is
    // 400, the width of one column, and the columns follow each other without spacing. If one of
    // these numbers changes, points and rewards drift apart along the road.
    bar->AddComponent<UI::HorizontalLayoutGroup>()->spacing = 342;
    context->barContainer = Rect(bar);
    GameObject* rewards = Child(*content, "Rewards", {0, -100}, {8000, 480});
    context->horizontalLayoutGroup = rewards->AddComponent<UI::HorizontalLayoutGroup>();
    context->horizontalLayoutGroup->spacing = 0;
    context->rewardsContainer = Rect(rewards);
    GameObject* title = Child(*content, "ProgressTitle", {0, 380}, {300, 60});
    BoundLabel(*title, "Text", {0, 0}, {300, 60}, "ProgressLabel");
    context->progressTitlePos = Rect(title);
    // The background is 420 by 500 against a column of 400 by 480, so it stands out by 10 units on
    // each side when centred on one.
    context->currLevelBgImage = Rect(Picture(*content, "CurrentLevelBackground", {0, -100}, {420, 500})->gameObject());
    // The buttons are children of the root and not of the scroll content, so they stay in place
    // while the road moves.
    UI::Button* next = Button(root, "ContinueButton", {600, -480}, {420, 110}, context, &LevelProgressDialogContext::ContinueBtnClick);
    Bind(next->transform()->Find("Label")->gameObject(), "ContinueBtnLabel", "text");
    Button(root, "BackButton", {-860, 480}, {120, 120}, context, &LevelProgressDialogContext::BackBtnClick);
}

void BuildSkinBoxDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<SkinBoxDialogContext>();
    UI::Image* box = BoundPicture(root, "Box", {0, 60}, {500, 500}, "BoxSprite");
    context->boxImage = box;
    context->boxAnimScale = ScaleIn(box->gameObject());
    context->boxAnimShake = box->gameObject()->AddComponent<RectShakingAnimation>();
    UI::Image* reward = BoundPicture(root, "Reward", {0, 60}, {500, 500}, "RewardSprite");
    // Box and reward share one position and size. The reward starts hidden, so the context can
    // reveal it by swapping it with the box.
    reward->gameObject()->SetActive(false);
    context->rewardImage = reward;
    context->rewardAnimScale = ScaleIn(reward->gameObject());
    context->rewardAnimShake = reward->gameObject()->AddComponent<RectShakingAnimation>();
    BoundLabel(root, "RewardName", {0, -260}, {1000, 80}, "RewardName");
    // BoundLabel already binds the text; the outer Bind adds the colour to the same object.
    Bind(BoundLabel(root, "RarityText", {0, -340}, {600, 60}, "RarityText")->gameObject(), "RarityColor", "color");
    GameObject* tap = Button(root, "TapArea", {0, 0}, {1920, 1080}, context, &SkinBoxDialogContext::ShowReward)->gameObject();
    // The tap area covers 1920 by 1080 and is created last, which would draw it over the box, the
    // reward and the labels. Moving it to the first place puts it behind them.
    tap->transform()->SetAsFirstSibling();
}

void BuildSuccessBoughtDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<SuccessBoughtDialogContext>();
    UI::Image* reward = BoundPicture(root, "Reward", {0, 80}, {500, 500}, "RewardSprite");
    // The purchase screen gets only the scale-in; there is no shake as in the skin box.
    context->rewardAnimScale = ScaleIn(reward->gameObject());
    BoundPicture(root, "Additional", {220, 260}, {140, 140}, "AdditionalSprite");
    BoundLabel(root, "RewardLabel", {0, 420}, {1200, 90}, "RewardLabel");
    BoundLabel(root, "RewardsCount", {0, -220}, {300, 70}, "RewardsCountLabel");
    GameObject* rarity = Child(root, "Rarity", {0, -300}, {400, 60});
    Bind(rarity->AddComponent<UI::Image>()->gameObject(), "RarityColor", "color");
    BoundLabel(*rarity, "Label", {0, 0}, {400, 60}, "RarityLabel");
    // The condition sits on the parent, which carries the coloured strip, so the label inside goes
    // with it when a reward has no rarity to show.
    ShowWhen(rarity, "IsActiveRarityImage");
    context->_successBoughtAnimation = PartsBar(root, {0, -370});
    Button(root, "ReceiveButton", {0, -460}, {420, 110}, context, &SuccessBoughtDialogContext::OnReceiveBtnClick);
}

}  // namespace

void ProgressionViews::RegisterAll() {
    // Makes repeated calls harmless to the registry: only the first one registers. The flag is set
    // before the work, so a call made from within the registrations would return at once as well.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    // Dialog templates are registered under the text of their id, so a template is found only by a
    // caller that forms the name with the same ToString.
    auto name = [](DialogTypeId id) { return Dialogs::DialogsTypes::ToString(id); };
    // The lambdas fix the scale, since a builder receives nothing but the root. Both templates
    // share one builder, so a change to a part shows in the cards and in the cells.
    UI::ViewTemplates::Register(LootboxItemCard, [](GameObject& root) { BuildLootboxItem(root, 1.6f); });
    UI::ViewTemplates::Register(LootboxItemCell, [](GameObject& root) { BuildLootboxItem(root, 1.0f); });
    UI::ViewTemplates::Register(name(DialogTypeId::LootboxOpeningDialog), BuildLootboxOpeningDialog);
    UI::ViewTemplates::Register(name(DialogTypeId::MatchRewardDialog), BuildMatchRewardDialog);
    UI::ViewTemplates::Register(name(DialogTypeId::RaceResultsDefeatDialog), BuildRaceResultsDefeatDialog);
    UI::ViewTemplates::Register(LevelUpCell, BuildLevelUpGridItem);
    UI::ViewTemplates::Register(name(DialogTypeId::LevelUpDialog), BuildLevelUpDialog);
    UI::ViewTemplates::Register(LevelPoint, BuildLevelPoint);
    UI::ViewTemplates::Register(LevelRewardsColumn, BuildLevelRewardsColumn);
    UI::ViewTemplates::Register(LevelCoinsCard, [](GameObject& root) { BuildCard<LevelProgressCardContext>(root); });
    UI::ViewTemplates::Register(LevelKartCard, [](GameObject& root) {
        // The returned pointer lets the compiler deduce the card type, and AddRarityLooks then
        // fills that type's _kartPartsItemViews.
        AddRarityLooks(root, BuildCard<LevelProgressKartCardContext>(root));
    });
    UI::ViewTemplates::Register(LevelKartPartsCard, [](GameObject& root) {
        auto* card = BuildCard<LevelProgressKartPartsCardContext>(root);
        AddRarityLooks(root, card);
        // Added after the rarity looks, so the parts picture and the count are drawn over them.
        BoundPicture(root, "PartsImage", {60, -40}, {50, 50}, "PartsSprite");
        BoundLabel(root, "CountLabel", {0, -40}, {120, 40}, "CountLabel");
    });
    UI::ViewTemplates::Register(name(DialogTypeId::LevelProgressDialog), BuildLevelProgressDialog);
    UI::ViewTemplates::Register(name(DialogTypeId::SkinBoxDialog), BuildSkinBoxDialog);
    UI::ViewTemplates::Register(name(DialogTypeId::SuccessBoughtDialog), BuildSuccessBoughtDialog);
    // These groups register their own templates. Called from here, they fall under the same
    // once-only flag.
    BattlePassViews::RegisterAll();
    BaseCalendarEventPopup::RegisterTemplates();
    CalendarEventTicket::RegisterBannerTemplates();
}

}  // namespace Marvane::Contexts
