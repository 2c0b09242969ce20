/*
 * Assembles the gameplay HUD as a tree of objects under a new "HUD" root and returns that root.
 * Each part is made the same way: an object, its component, then the widgets the component's
 * public fields point to. The parts are independent except that the zone view holds a pointer to
 * the objective countdown, so the countdown has to be built first.
 */
#include "matchui/MatchHud.h"

#include "matchui/ObjectiveCountdown.h"
#include "matchui/ObjectivePanel.h"
#include "matchui/PingIndicator.h"
#include "matchui/ZoneInfoView.h"
#include "matchui/ZoneItemView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

// The ping bands of the HUD template: good, fair, poor.
const PingIndicatorEntry kPingBands[] = {
    {0, Engine::Color::Green()},
    {100, Engine::Color::Yellow()},
    {200, Engine::Color::Red()},
};

Engine::UI::Text* MakeText(const char* name, Engine::Transform* parent) {
    return Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Text>();
}

}  // namespace

Engine::GameObject* MatchHud::Build() {
    Engine::GameObject* hud = Engine::GameObject::Create("HUD");
    Engine::Transform* root = hud->transform();

    Engine::GameObject* ping = Engine::GameObject::Create("PingIndicator", root);
    ping->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite("PingIcon");
    auto* indicator = ping->AddComponent<PingIndicator>();
    indicator->label = MakeText("PingText", ping->transform());
    // The settings hold pointers and not copies, so the bands must outlive the indicator; the
    // constant array lasts for the whole program. They are pushed in ascending order: 0, 100, 200.
    for (const PingIndicatorEntry& band : kPingBands) indicator->settings.push_back(&band);

    Engine::GameObject* panelObject = Engine::GameObject::Create("ObjectivePanel", root);
    auto* background = panelObject->AddComponent<Engine::UI::Image>();
    auto* panel = panelObject->AddComponent<ObjectivePanel>();
    panel->background = background;
    panel->description = MakeText("Description", panelObject->transform());
    panel->_completedTexture = Engine::UI::MakeSprite("ObjectiveCompleted");
    panel->_incompletedTexture = Engine::UI::MakeSprite("ObjectiveIncompleted");

    Engine::GameObject* countdownObject = Engine::GameObject::Create("ObjectiveCountdown", root);
    auto* countdown = countdownObject->AddComponent<ObjectiveCountdown>();
    // The countdown's text sits on the same object as the component, so hiding that object hides
    // both.
    countdown->_countdownText = countdownObject->AddComponent<Engine::UI::Text>();

    Engine::GameObject* zones = Engine::GameObject::Create("ZoneInfoView", root);
    auto* info = zones->AddComponent<ZoneInfoView>();
    info->canvasGroup = zones->AddComponent<Engine::UI::CanvasGroup>();
    info->zoneCounter = MakeText("ZoneCounter", zones->transform());
    info->iconsParent = Engine::GameObject::Create("ZoneIcons", zones->transform())->transform();
    // The scene registry belongs to the running engine, so without one the step is skipped and the
    // rest of the HUD is still built. The check for an existing template lets a later HUD reuse
    // the first registration.
    if (Engine::Engine* engine = Engine::Engine::Current(); engine != nullptr && !engine->Scenes().HasTemplate(UI::ZoneItemView::TemplateName))
        engine->Scenes().RegisterTemplate(UI::ZoneItemView::TemplateName, UI::ZoneItemView::Build);
    // The zone view knows its icons by template name only, and the parent made above is where they
    // belong.
    info->zoneIconTemplate = UI::ZoneItemView::TemplateName;
    info->objectiveCountdown = countdown;
    return hud;
}

}  // namespace Marvane
