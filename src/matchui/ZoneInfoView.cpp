/*
 * Shows the zone counter, the objective countdown and a row of zone icons, and hides or shows
 * itself through the canvas group's alpha. Start fetches the services, creates the icons and
 * subscribes; Bind moves the objective listeners to the current controller and runs again at every
 * round start. Each subscription passes `this` as its owner, which is how Unbind and OnDestroy
 * remove it without keeping tokens.
 */
#include "matchui/ZoneInfoView.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectivesController.h"
#include "matchui/Countdown.h"
#include "matchui/ZoneItemView.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialStep.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Marvane {

void ZoneInfoView::Start() {
    _gameplayManager = OptionalService<GameplayManager>();
    _gameConfigManager = OptionalService<Core::Managers::GameConfigManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    // Stays empty until the first ReachZone objective, as ShowCounter writes nothing while the
    // count is 0.
    if (zoneCounter != nullptr) zoneCounter->SetText("");
    // Covers objectives that exist before this view starts; later ones are picked up at round
    // start.
    Bind();
    std::weak_ptr<int> alive = _alive;
    // The objectives are made anew at every scene entry: the view follows the round's.
    if (_gameplayManager != nullptr)
        _gameplayManager->OnRoundStarted.Subscribe(
            [this, alive] {
                if (!alive.expired()) Bind();
            },
            this);

    // Without the config service three icons are made, numbered 1 to 3.
    const int zones = _gameConfigManager != nullptr ? _gameConfigManager->MaxCommonZones : 3;
    Engine::Engine* engine = Engine::Engine::Current();
    for (int i = 1; i <= zones; ++i) {
        Engine::GameObject* icon = nullptr;
        if (!zoneIconTemplate.empty() && engine != nullptr && engine->Scenes().HasTemplate(zoneIconTemplate))
            icon = engine->Scenes().Instantiate(zoneIconTemplate, iconsParent);
        // Used when there is no template or instantiating it gave nothing: a bare object named
        // "Zone 1", "Zone 2" and so on.
        if (icon == nullptr) icon = Engine::GameObject::Create("Zone " + std::to_string(i), iconsParent);
        auto* item = icon->GetComponent<UI::ZoneItemView>();
        // A template may already carry the component; adding one regardless would leave two on the
        // icon.
        if (item == nullptr) item = icon->AddComponent<UI::ZoneItemView>();
        // All icons are handed the same countdown, the one the objective events start and stop.
        item->Init(i, objectiveCountdown);
        _icons.emplace_back(item);
    }

    if (_tutorialManager != nullptr && _tutorialManager->IsTutorial()) {
        if (TutorialStepsController* steps = _tutorialManager->StepsController())
            steps->OnStepStarted.Subscribe(
                [this, alive](const TutorialStepPtr& step) {
                    if (!alive.expired() && step && step->stepId == TutorialStepId::ReachZone && canvasGroup != nullptr) canvasGroup->alpha = 1;
                },
                this);
        // In the tutorial the view stays invisible until the ReachZone step starts and sets the
        // alpha to 1.
        if (canvasGroup != nullptr) canvasGroup->alpha = 0;
    }
    if (_localizationManager != nullptr)
        _localizationManager->LanguageChanged.Subscribe(
            [this, alive] {
                // Rewrites the label in the new language with the count unchanged.
                if (!alive.expired()) ShowCounter();
            },
            this);
}

void ZoneInfoView::Bind() {
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // The same controller again means nothing to do; subscribing twice would count each zone
    // twice.
    if (objectives == _objectives) return;
    Unbind();
    _objectives = objectives;
    // With no controller the view stays unbound until a later round start brings one.
    if (objectives == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    objectives->OnObjectiveStarted.Subscribe(
        [this, alive](Objective& objective) {
            if (!alive.expired()) OnObjectiveStarted(objective);
        },
        this);
    objectives->OnObjectivesStopped.Subscribe(
        [this, alive] {
            if (alive.expired()) return;
            // Stopping ends the countdown and hides the view, whereas OnObjectivesDisabled below
            // only hides it.
            if (objectiveCountdown != nullptr) objectiveCountdown->Stop();
            SetShown(false);
        },
        this);
    objectives->OnObjectiveTimeRefreshed.Subscribe(
        [this, alive](float seconds) {
            // A refreshed time restarts the countdown in whole seconds; the cast drops the
            // fraction, so 12.9 starts at 12.
            if (!alive.expired() && objectiveCountdown != nullptr)
                objectiveCountdown->StartCountdown(static_cast<long>(seconds));
        },
        this);
    objectives->OnObjectivesDisabled.Subscribe(
        [this, alive] {
            if (!alive.expired()) SetShown(false);
        },
        this);
}

void ZoneInfoView::Unbind() {
    // Looked up again: the services may go before the scene does.
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    // The stored pointer may outlive its controller, so it is first compared as an address and
    // used only if the manager still holds that same controller.
    if (_objectives != nullptr && gameplay != nullptr && gameplay->ObjectivesController() == _objectives) {
        _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
        _objectives->OnObjectivesStopped.UnsubscribeOwner(this);
        _objectives->OnObjectiveTimeRefreshed.UnsubscribeOwner(this);
        _objectives->OnObjectivesDisabled.UnsubscribeOwner(this);
    }
    _objectives = nullptr;
}

void ZoneInfoView::OnObjectiveStarted(Objective& objective) {
    // Other objective types leave the counter alone but still start the countdown below.
    if (objective.type == Enumerators::ObjectiveType::ReachZone) {
        // Raised before the text is written, so the first zone reads as 1.
        ++_zonesCount;
        ShowCounter();
    }
    if (objectiveCountdown != nullptr) objectiveCountdown->StartCountdown(static_cast<long>(objective.duration));
}

void ZoneInfoView::ShowCounter() {
    if (zoneCounter == nullptr || _zonesCount == 0) return;
    // The plain word stands in when there is no localization service: the second zone then shows
    // "Zone 2".
    const std::string word = _localizationManager != nullptr ? _localizationManager->GetTranslation("gameplay_ui_zone") : "Zone";
    zoneCounter->SetText(word + " " + std::to_string(_zonesCount));
}

void ZoneInfoView::SetShown(bool shown) {
    // Remembered for views without a canvas group, where IsShown has no alpha to read.
    _shown = shown;
    if (canvasGroup != nullptr) canvasGroup->alpha = shown ? 1.0f : 0.0f;
}

// The alpha wins over _shown because the tutorial code in Start sets it directly; a half-faded
// view at 0.5 counts as shown.
bool ZoneInfoView::IsShown() const { return canvasGroup != nullptr ? canvasGroup->alpha > 0 : _shown; }

void ZoneInfoView::OnDestroy() {
    // Dropped first, so every callback is dead even where a service is no longer found and its
    // listener can't be removed.
    _alive.reset();
    Unbind();
    if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>()) gameplay->OnRoundStarted.UnsubscribeOwner(this);
    if (auto* localization = ServiceLocator::TryGet<LocalizationManager>()) localization->LanguageChanged.UnsubscribeOwner(this);
    if (auto* tutorial = ServiceLocator::TryGet<TutorialManager>())
        if (TutorialStepsController* steps = tutorial->StepsController()) steps->OnStepStarted.UnsubscribeOwner(this);
}

}  // namespace Marvane
