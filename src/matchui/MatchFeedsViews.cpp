/*
 * Builds the kill feed and the two race countdowns under the HUD, and registers the templates for
 * a kill-feed row and the battle notification. Each builder adds the component that drives the
 * view first or midway, then makes the widgets and stores their pointers in its fields, so that
 * component needs no lookup by name. The feed gets only the name of its row template, which is why
 * building starts by registering the templates.
 */
#include "matchui/MatchFeedsViews.h"

#include "app/dialogs/ViewBuilding.h"
#include "matchui/BattleNotificationDialogContext.h"
#include "matchui/KillFeedContainer.h"
#include "matchui/KillFeedItem.h"
#include "matchui/RaceFinishCountdown.h"
#include "matchui/RaceStartCountdown.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

using Views::Child;
using Views::Label;
using Views::Picture;
using Views::Rect;

// A player's name: shown as typed, never as markup.
Engine::UI::Text* NameLabel(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                            int fontSize) {
    Engine::UI::Text* text = Label(parent, name, position, size, fontSize);
    text->richText = false;
    return text;
}

void BuildKillFeedItem(Engine::GameObject& root) {
    Rect(&root)->sizeDelta = {520, 44};
    // Rows hang from the top of the feed.
    Rect(&root)->anchorMin = {0.5f, 1};
    // With both anchors at {0.5, 1}, a row's position counts from the middle of the feed's top
    // edge, so a lower row has a more negative y.
    Rect(&root)->anchorMax = {0.5f, 1};
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* item = root.AddComponent<KillFeedItem>();
    item->killerName = NameLabel(root, "KillerName", {-160, 0}, {200, 44}, 26);
    item->icon = Picture(root, "Icon", {-20, 0}, {60, 40});
    item->victimName = NameLabel(root, "VictimName", {120, 0}, {200, 44}, 26);
    Engine::GameObject* trophies = Child(root, "TrophiesBlock", {230, 0}, {80, 44});
    Picture(*trophies, "TrophyIcon", {-24, 0}, {32, 32});
    item->trophiesAmount = Label(*trophies, "TrophiesAmount", {16, 0}, {60, 44}, 26);
}

void BuildBattleNotification(Engine::GameObject& root) {
    Rect(&root)->sizeDelta = {900, 300};
    Rect(&root)->anchoredPosition = {0, 220};
    auto* context = root.AddComponent<::UI::Contexts::BattleNotification::BattleNotificationDialogContext>();
    context->_canvasGroup = root.AddComponent<Engine::UI::CanvasGroup>();
    context->_icon = Picture(root, "Icon", {0, 70}, {140, 140});
    context->_eventName = Label(root, "EventName", {0, -30}, {900, 60}, 48);
    context->_killerName = NameLabel(root, "KillerName", {-220, -90}, {400, 50}, 34);
    context->_victimName = NameLabel(root, "VictimName", {220, -90}, {400, 50}, 34);
    Engine::GameObject* points = Child(root, "PointsPanel", {0, -145}, {240, 50});
    Picture(*points, "TrophyIcon", {-60, 0}, {40, 40});
    context->_pointsText = Label(*points, "PointsText", {30, 0}, {140, 50}, 36);
    // The panel is handed over along with its text, so the trophy icon and the number can be shown
    // or hidden as one.
    context->_pointsPanel = points;
}

}  // namespace

// Each name is checked in the registry itself rather than through a flag, so a template already
// registered under that name is kept and a repeated call adds nothing.
void MatchFeedsViews::RegisterAll() {
    if (!Engine::UI::ViewTemplates::Has(KillFeedItemTemplate)) Engine::UI::ViewTemplates::Register(KillFeedItemTemplate, BuildKillFeedItem);
    if (!Engine::UI::ViewTemplates::Has("BattleNotificationDialog"))
        Engine::UI::ViewTemplates::Register("BattleNotificationDialog", BuildBattleNotification);
}

MatchFeedsViews::Built MatchFeedsViews::Build(Engine::Transform* hud) {
    RegisterAll();
    Built built;
    Engine::GameObject* feed = Engine::GameObject::Create("KillFeed", hud, true);
    Rect(feed)->anchorMin = {1, 1};
    // Both anchors sit in the parent's top-right corner. With a centred pivot, the 540 by 200 box
    // placed at {-290, -120} ends 290 - 270 = 20 units from the right edge and 120 - 100 = 20
    // units below the top.
    Rect(feed)->anchorMax = {1, 1};
    Rect(feed)->sizeDelta = {540, 200};
    Rect(feed)->anchoredPosition = {-290, -120};
    built.killFeed = feed->AddComponent<KillFeedContainer>();
    built.killFeed->itemTemplate = KillFeedItemTemplate;

    // The big message is shared: the go word at the start, the finish or winner word at the end.
    Engine::GameObject* countdowns = Engine::GameObject::Create("Countdowns", hud, true);
    Rect(countdowns)->Stretch();
    // The message hangs from the common parent and not from either countdown, so switching off one
    // countdown's object does not take the shared word with it.
    Engine::UI::Text* message = Label(*countdowns, "BigMessage", {0, 120}, {1200, 160}, 110);
    Engine::GameObject* start = Child(*countdowns, "RaceStartCountdown", {0, 120}, {400, 200});
    // The running number is drawn by a text on the countdown's own object, unlike the shared
    // message.
    auto* startText = start->AddComponent<Engine::UI::Text>();
    startText->fontSize = 140;
    built.startCountdown = start->AddComponent<RaceStartCountdown>();
    built.startCountdown->_text = startText;
    built.startCountdown->_finalMessageText = message;
    Engine::GameObject* finish = Child(*countdowns, "RaceFinishCountdown", {0, 260}, {400, 160});
    auto* finishText = finish->AddComponent<Engine::UI::Text>();
    finishText->fontSize = 110;
    built.finishCountdown = finish->AddComponent<RaceFinishCountdown>();
    built.finishCountdown->_text = finishText;
    built.finishCountdown->_finalMessageText = message;
    return built;
}

}  // namespace Marvane
