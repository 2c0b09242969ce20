/*
 * Builds the leaderboard's rows and separator in code and registers each builder under its
 * template name. The own row and an opponent's row share one builder, so their child trees are the
 * same, and the child names must match the fixed paths in LeaderboardsItemBase.
 */
#include "matchui/LeaderboardsViews.h"

#include "app/dialogs/ViewBuilding.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Engine::GameObject;
namespace UI = Engine::UI;
using Views::Child;
using Views::Label;
using Views::Picture;
using Views::Rect;

namespace {

void BuildRow(GameObject& root) {
    Rect(&root)->sizeDelta = {360, 56};
    root.AddComponent<UI::Image>()->raycastTarget = false;
    Picture(root, "ImageHelmet", {-150, 0}, {48, 48});
    GameObject* info = Child(root, "Info", {20, 0}, {300, 56});
    // The four rank pictures share one spot and size with the rank label below, and all are left
    // active here.
    for (const char* state : {"Default", "First", "Second", "Third"}) Picture(*info, state, {-110, 0}, {48, 48});
    Label(*info, "TextRanking", {-110, 0}, {48, 48}, 28);
    Label(*info, "TextScore", {60, 0}, {180, 48}, 28);
}

void BuildDelimeter(GameObject& root) {
    Rect(&root)->sizeDelta = {360, 16};
    root.AddComponent<UI::Image>()->raycastTarget = false;
}

}  // namespace

void LeaderboardsViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    UI::ViewTemplates::Register(MyPlayerTemplate, BuildRow);
    UI::ViewTemplates::Register(OpponentTemplate, BuildRow);
    UI::ViewTemplates::Register(DelimeterTemplate, BuildDelimeter);
}

}  // namespace Marvane
