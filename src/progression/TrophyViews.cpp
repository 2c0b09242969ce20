#include "progression/TrophyViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/InterfaceWidgets.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/GlobalLeaderboardDialogContext.h"
#include "progression/LeaderboardRewardDialogContext.h"

namespace Marvane::Contexts {

namespace {

using Engine::GameObject;
namespace UI = Engine::UI;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;
using Marvane::Views::Picture;

// A plain-text label: names come from other players and are never read as markup.
UI::Text* PlainLabel(GameObject& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                     int fontSize) {
    UI::Text* text = Label(parent, name, position, size, fontSize);
    text->richText = false;
    return text;
}

// One card of the road, at `x` along the bar; its box, button, dot and marks.
DailyRewards::DailyRewardItemContext* RoadCard(GameObject& row, int index, float x, DailyRewardId id) {
    GameObject* card = Child(row, "Card" + std::to_string(index), {x, 0}, {300, 460});
    auto* context = card->AddComponent<DailyRewards::DailyRewardItemContext>();
    context->dailyRewardId = id;
    UI::Image* box = Picture(*card, "LootboxImage", {0, 80}, {220, 220});
    Bind(box->gameObject(), "CaseSprite", "sprite");
    context->lootboxImage = box;
    GameObject* glow = Picture(*card, "Glow", {0, 80}, {280, 280})->gameObject();
    glow->SetActive(false);
    context->glowImage = glow;
    GameObject* check = Picture(*card, "Check", {0, 80}, {100, 100})->gameObject();
    check->SetActive(false);
    context->checkImage = check;
    auto* claim = Marvane::Views::Button(*card, "ClaimButton", {0, -120}, {240, 90}, context,
                                         &DailyRewards::DailyRewardItemContext::ClaimItem);
    Bind(claim->gameObject(), "ButtonSprite", "sprite");
    Bind(claim->gameObject(), "IsInteractible", "interactable");
    Bind(claim->transform()->Find("Label")->gameObject(), "ButtonText", "text");
    GameObject* trophy = Picture(*claim->gameObject(), "TrophyIcon", {-90, 0}, {50, 50})->gameObject();
    context->tropheyBtnImage = trophy;
    Marvane::Views::Button(*card, "InfoButton", {120, 200}, {60, 60}, context,
                           &DailyRewards::DailyRewardItemContext::OnInfoBtnClicked);
    Bind(Picture(*card, "Dot", {0, -220}, {40, 40})->gameObject(), "DotSprite", "sprite");
    return context;
}

void BuildDailyRewardsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    // The tutorial holds the whole screen still while the trophy bar animates.
    root.AddComponent<UI::CanvasGroup>();
    auto* context = root.AddComponent<DailyRewardsDialogContext>();
    Bind(Label(root, "TimeLabel", {0, 440}, {600, 80}, 32)->gameObject(), "UpdateTimeLabel", "text");

    GameObject* barObject = Child(root, "ProgressBar", {0, -300}, {1500, 40});
    auto* bar = barObject->AddComponent<DailyReward::DailyRewardProgressBarContext>();
    auto* fillArea = Child(*barObject, "FillArea", {0, 0}, {1500, 40});
    auto* fill = fillArea->AddComponent<UI::Image>();
    fill->type = UI::Image::Type::Filled;
    fill->fillMethod = UI::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    Bind(fillArea, "BarFill", "fillAmount");
    bar->barFillImage = Rect(fillArea);
    GameObject* handle = Child(*barObject, "Handle", {0, 0}, {80, 80});
    handle->AddComponent<UI::Image>()->raycastTarget = false;
    Bind(Label(*handle, "Points", {0, 50}, {160, 50}, 28)->gameObject(), "TropheyPointsLabel", "text");
    ShowWhen(Child(*handle, "Shown", {0, 0}, {80, 80}), "IsActiveSlider");
    bar->tropheyPointSliderHandler = Rect(handle);
    context->progressBarContext = bar;

    // The cards stand along the bar in road order, their x the bar's positions of their thresholds.
    GameObject* row = Child(root, "Cards", {0, 40}, {1500, 460});
    const DailyRewardId ids[] = {DailyRewardId::SmallLootbox, DailyRewardId::MiddleLootbox, DailyRewardId::LargeLootbox};
    for (int i = 0; i < 3; ++i) {
        auto* card = RoadCard(*row, i, 300.0f + 500.0f * i, ids[i]);
        // The tutorial's reward is offered on the first card.
        if (i == 0) TutorialHighlightObject::Tag(card->transform()->Find("ClaimButton")->gameObject(), TutorialSectionType::Rewards, 0);
        context->dailyRewardItems.push_back(card);
        bar->dailyRewardItems.push_back(card);
    }
    GameObject* lobby = Marvane::Views::Button(root, "LobbyButton", {-760, 440}, {200, 90}, context,
                                               &DailyRewardsDialogContext::OnLobbyButtonClickHandler)
                            ->gameObject();
    context->lobbyBtn = lobby;
}

void BuildLeaderboardRow(GameObject& root) {
    Rect(&root)->sizeDelta = {1400, 90};
    Bind(root.AddComponent<UI::Image>()->gameObject(), "MainBackgroundColor", "color");
    GameObject* place = Child(root, "Position", {-620, 0}, {140, 90});
    Bind(place->AddComponent<UI::Image>()->gameObject(), "PositionBackgroundColor", "color");
    Bind(Label(*place, "Text", {0, 0}, {140, 90}, 34)->gameObject(), "Position", "text");
    UI::Image* cup = Picture(root, "Cup", {-500, 0}, {70, 70});
    Bind(cup->gameObject(), "TrophyIcon", "sprite");
    Bind(cup->gameObject(), "CupColor", "color");
    Bind(Picture(root, "Helmet", {-400, 0}, {70, 70})->gameObject(), "HelmetIcon", "sprite");
    UI::Text* name = PlainLabel(root, "Name", {-50, 0}, {560, 90}, 32);
    Bind(name->gameObject(), "Name", "text");
    Bind(name->gameObject(), "MainInfoTextColor", "color");
    GameObject* right = Child(root, "Right", {560, 0}, {280, 90});
    Bind(right->AddComponent<UI::Image>()->gameObject(), "RightBackgroundColor", "color");
    UI::Text* points = Label(*right, "Points", {0, 0}, {280, 90}, 32);
    Bind(points->gameObject(), "Points", "text");
}

Binding::CollectionBinding* RowList(GameObject& parent, const std::string& name, Engine::Vector2 position,
                                    Engine::Vector2 size, const std::string& property) {
    GameObject* list = Child(parent, name, position, size);
    list->AddComponent<UI::VerticalLayoutGroup>();
    auto* binding = list->AddComponent<Binding::CollectionBinding>();
    binding->viewModelPropertyName = property;
    binding->templates = {{"GlobalLeaderboardItem", TrophyViews::LeaderboardRow}};
    return binding;
}

// One of the two tabs; at most one of the group is on, so switching to a tab switches the other off.
::UI::Components::Toggles::ButtonBasedCustomToggle* Tab(GameObject& tabs, const std::string& name, float x,
                                                      const std::string& textProperty) {
    GameObject* go = Child(tabs, name, {x, 0}, {300, 90});
    go->AddComponent<UI::Image>();
    // Off in the template: switching the continent tab on at opening is what loads the first board.
    auto* toggleWidget = go->AddComponent<UI::Toggle>();
    toggleWidget->SetIsOnWithoutNotify(false);
    toggleWidget->SetGroup(tabs.GetComponent<UI::ToggleGroup>());
    auto* toggle = go->AddComponent<::UI::Components::Toggles::ButtonBasedCustomToggle>();
    UI::Text* text = Label(*go, "Label", {0, 0}, {300, 90}, 32);
    Bind(text->gameObject(), textProperty, "text");
    toggle->text = text;
    return toggle;
}

void BuildGlobalLeaderboardDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<GlobalLeaderboard::GlobalLeaderboardDialogContext>();
    GameObject* tabs = Child(root, "Tabs", {0, 440}, {700, 90});
    tabs->AddComponent<UI::ToggleGroup>();
    context->localLeaderboardToggle = Tab(*tabs, "LocalTab", -200, "LocalToggleText");
    context->globalLeaderboardToggle = Tab(*tabs, "GlobalTab", 200, "GlobalToggleText");
    Bind(Label(root, "TimeToReset", {600, 440}, {500, 80}, 30)->gameObject(), "TimeToReset", "text");
    GameObject* board = Child(root, "Board", {0, -20}, {1400, 760});
    context->canvasGroup = board->AddComponent<UI::CanvasGroup>();
    RowList(*board, "Rows", {0, 60}, {1400, 620}, "PlayerItems");
    RowList(*board, "MineRow", {0, -340}, {1400, 90}, "MinePlayersItems");
    GameObject* noData = Label(*board, "NoData", {0, 60}, {800, 100}, 34)->gameObject();
    noData->SetActive(false);
    context->noDataObject = noData;
    ShowWhen(Picture(root, "Loader", {0, 0}, {120, 120})->gameObject(), "IsLoading");
    Marvane::Views::Button(root, "ShareButton", {760, -440}, {200, 90}, context,
                           &GlobalLeaderboard::GlobalLeaderboardDialogContext::ShareResults);

    GameObject* panel = Child(root, "RewardPanel", {-760, 0}, {360, 600});
    auto* reward = panel->AddComponent<GlobalLeaderBoardRewardContext>();
    reward->_rewardImageObject = Picture(*panel, "RewardImage", {0, 180}, {200, 200})->gameObject();
    reward->_amountRewardText = Label(*panel, "Amount", {0, 40}, {300, 60}, 34);
    reward->_rewardDescriptionText = Label(*panel, "Description", {0, -40}, {340, 100}, 26);
    reward->_playerLeaderboardItem = Child(*panel, "PlayerRow", {0, -140}, {340, 80});
    auto* claim = Marvane::Views::Button(*panel, "ClaimButton", {0, -240}, {260, 90}, reward,
                                         &GlobalLeaderBoardRewardContext::ClaimRewardButtonOnClick);
    reward->_claimButton = claim->gameObject();
    reward->_claimButtonText = static_cast<UI::Text*>(claim->transform()->Find("Label")->gameObject()->GetComponent<UI::Text>());
    reward->_claimButton->SetActive(false);
    GameObject* spinner = Picture(*panel, "Spinner", {0, -240}, {80, 80})->gameObject();
    spinner->SetActive(false);
    reward->_claimButtonLoader = spinner;
    context->_globalLeaderBoardRewardContext = reward;
}

void BuildLeaderboardRewardDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<LeaderboardRewardDialogContext>();
    GameObject* body = Child(root, "Content", {0, 0}, {900, 700});
    body->AddComponent<UI::Image>();
    context->content = body->transform();
    context->infoText = Label(*body, "Info", {0, 180}, {800, 160}, 32);
    context->amountText = Label(*body, "Amount", {0, 20}, {300, 80}, 44);
    context->amountText->text = std::to_string(LeaderboardRewardDialogContext::DEFAULT_REWARD_AMOUNT);
    auto* claim = Marvane::Views::Button(*body, "ClaimButton", {0, -220}, {300, 100}, context,
                                         &LeaderboardRewardDialogContext::ClaimClickHandler);
    context->_claimRewardButton = claim;
    context->claimText = claim->transform()->Find("Label")->gameObject()->GetComponent<UI::Text>();
    GameObject* loader = Picture(*claim->gameObject(), "Loader", {0, 0}, {70, 70})->gameObject();
    loader->SetActive(false);
    context->claimButtonLoader = loader;
}

}  // namespace

void TrophyViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::DailyRewardsDialog), BuildDailyRewardsDialog);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::GlobalLeaderboardDialog),
                                BuildGlobalLeaderboardDialog);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::LeaderboardRewardDialog),
                                BuildLeaderboardRewardDialog);
    UI::ViewTemplates::Register(LeaderboardRow, BuildLeaderboardRow);
}

}  // namespace Marvane::Contexts
