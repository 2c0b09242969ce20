/*
 * Puts the current objective's text on the HUD with a sprite for done or not done. Start finds the
 * services and subscribes; Bind attaches the panel to the round's objectives controller and runs
 * again at each round start, with BindDeaths doing the same for the death and spectator
 * controllers. Objective events reach Show through OnObjectiveStatusChanged, while in the tutorial
 * the step events call Show instead. Death, revival and spectating switch the whole object off and
 * on. OnDestroy expires _alive, then removes the subscriptions from the services that still exist.
 */
#include "matchui/ObjectivePanel.h"

#include <algorithm>
#include <cctype>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/SpectatorModeController.h"
#include "matchui/ObjectiveArrow.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialStep.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "netschema/ClientFocusRestored.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {

// Fills the first {0} only: "Reached {0}" with "Dock" gives "Reached Dock". Text without the
// placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& value) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

// Without a localization service the key itself is returned, so there is still something to show.
std::string ObjectivePanel::Translate(const std::string& key) const {
    return _localizationManager != nullptr ? _localizationManager->GetTranslation(key) : key;
}

// Keeps objective and round-end texts from overwriting those of the tutorial steps.
bool ObjectivePanel::InTutorial() const { return _tutorialManager != nullptr && _tutorialManager->IsTutorial(); }

void ObjectivePanel::Start() {
    _gameplayManager = OptionalService<GameplayManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    // The controller may exist already, so the panel does not wait for the next round start. Bind
    // returns early when nothing changed, which lets the event below call it again.
    Bind();
    std::weak_ptr<int> alive = _alive;
    // The objectives are made anew at every scene entry: the panel follows the round's.
    if (_gameplayManager != nullptr)
        _gameplayManager->OnRoundStarted.Subscribe(
            [this, alive] {
                if (!alive.expired()) Bind();
            },
            this);
    if (_tutorialManager != nullptr)
        if (TutorialStepsController* steps = _tutorialManager->StepsController()) {
            steps->OnStepStarted.Subscribe(
                [this, alive](const TutorialStepPtr& step) {
                    if (alive.expired() || !step) return;
                    std::string text = step->description;
                    // The unsigned char parameter matters: std::toupper is undefined for negative
                    // values, which a plain char can hold for bytes outside ASCII.
                    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
                    if (background != nullptr) background->SetEnabled(true);
                    Show(text, _incompletedTexture, &_objectiveIncompleteColor);
                },
                this);
            steps->OnStepsCompleted.Subscribe(
                [this, alive] {
                    if (!alive.expired())
                        Show(Translate("tutorial_text_tutorial_completed"), _completedTexture, &_objectiveCompleteColor);
                },
                this);
        }
    if (_localizationManager != nullptr)
        _localizationManager->LanguageChanged.Subscribe(
            [this, alive] {
                if (!alive.expired()) OnLanguageChanged();
            },
            this);
    // The background stays hidden until a tutorial step or a new objective starts and enables it.
    if (background != nullptr) background->SetEnabled(false);
}

void ObjectivePanel::Bind() {
    // Comes before the early return below, because the death or spectator controller can change
    // while the objectives controller stays the same.
    BindDeaths();
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // The hooks for this controller are already in place; going on would subscribe the panel a
    // second time.
    if (objectives == _objectives) return;
    Unbind();
    _objectives = objectives;
    if (objectives == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    objectives->OnObjectiveStarted.Subscribe(
        [this, alive](Objective& objective) {
            if (!alive.expired()) OnObjectiveChanged(objective);
        },
        this);
    objectives->OnObjectiveStatusChanged.Subscribe(
        [this, alive](Objective& objective) {
            if (!alive.expired()) OnObjectiveStatusChanged(objective);
        },
        this);
    objectives->OnObjectivesStopped.Subscribe(
        [this, alive] {
            if (!alive.expired()) OnObjectivesStopped();
        },
        this);
}

void ObjectivePanel::Unbind() {
    // Looked up again: the services may go before the scene does.
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    // The old controller is touched only if the match still holds it. Otherwise the pointer is
    // just dropped.
    if (_objectives != nullptr && gameplay != nullptr && gameplay->ObjectivesController() == _objectives) {
        _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
        _objectives->OnObjectiveStatusChanged.UnsubscribeOwner(this);
        _objectives->OnObjectivesStopped.UnsubscribeOwner(this);
    }
    _objectives = nullptr;
}

void ObjectivePanel::BindDeaths() {
    auto* karts = OptionalService<KartManager>();
    // Deaths are followed in the Immortal mode only. In other modes, or when the controller is of
    // another type and the cast gives null, lives is null and no death or revive reaches the
    // panel.
    auto* lives = karts != nullptr && _gameplayManager != nullptr &&
                          _gameplayManager->GameplayMode() == Enumerators::GameplayMode::Immortal
                      ? dynamic_cast<DeathControllerImmortal*>(karts->DeathController())
                      : nullptr;
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    // Both must be unchanged to skip. When one differs, both are unhooked and hooked again, so the
    // unchanged one does not end up subscribed twice.
    if (lives == _lives && spectator == _spectator) return;
    UnbindDeaths();
    _lives = lives;
    _spectator = spectator;
    std::weak_ptr<int> alive = _alive;
    if (_lives != nullptr) {
        _lives->OnDeath.Subscribe(
            [this, alive](TarnwellKartPhysics::Kart* kart) {
                if (!alive.expired()) OnMyKartDied(kart);
            },
            this);
        _lives->OnRevive.Subscribe(
            [this, alive](TarnwellKartPhysics::Kart* kart) {
                if (!alive.expired()) OnMyKartRevived(kart);
            },
            this);
    }
    if (_spectator != nullptr)
        _spectator->OnSpectate.Subscribe(
            [this, alive] {
                if (!alive.expired()) OnSpectate();
            },
            this);
}

void ObjectivePanel::UnbindDeaths() {
    // Looked up again: a death controller replaced since took its subscribers with it.
    auto* karts = ServiceLocator::TryGet<KartManager>();
    // Each controller is checked on its own, so a replaced death controller does not keep the
    // spectator hook from being removed.
    if (_lives != nullptr && karts != nullptr && karts->DeathController() == _lives) {
        _lives->OnDeath.UnsubscribeOwner(this);
        _lives->OnRevive.UnsubscribeOwner(this);
    }
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (_spectator != nullptr && gameplay != nullptr && gameplay->SpectatorModeController() == _spectator)
        _spectator->OnSpectate.UnsubscribeOwner(this);
    _lives = nullptr;
    _spectator = nullptr;
}

void ObjectivePanel::OnMyKartDied(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr || !kart->IsMyVehicle) return;
    // An inactive panel keeps its subscriptions, since they are dropped in OnDestroy and not on
    // disabling. That is how the revive or spectate event can switch it on again.
    gameObject()->SetActive(false);
    // The arrow is kept from the first death that finds one, so the revive can turn tracking on
    // again for the same arrow that was stopped here.
    if (_objectiveArrow.Get() == nullptr && _objectives != nullptr) _objectiveArrow = _objectives->ObjectiveArrow();
    if (ObjectiveArrow* arrow = _objectiveArrow.Get()) {
        arrow->SetTracking(false);
        arrow->gameObject()->SetActive(false);
    }
}

void ObjectivePanel::OnMyKartRevived(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr || !kart->IsMyVehicle) return;
    gameObject()->SetActive(true);
    // Shows the arrow the controller holds now, which need not be the one kept at death. Tracking
    // is resumed below for the kept one.
    if (_objectives != nullptr)
        if (ObjectiveArrow* shown = _objectives->ObjectiveArrow()) shown->gameObject()->SetActive(true);
    ObjectiveArrow* arrow = _objectiveArrow.Get();
    // Empty when no arrow was found at an earlier death of the own kart. There is then no tracking
    // to resume.
    if (arrow == nullptr) {
        Engine::Debug::LogWarning("_objectiveArrow is null!");
        return;
    }
    arrow->SetTracking(true);
    arrow->gameObject()->SetActive(true);
}

// Brings back the panel that the own kart's death had hidden, now for a player who is watching.
void ObjectivePanel::OnSpectate() { gameObject()->SetActive(true); }

// A null colour leaves the text in the colour it has. The sprite is set even when there is no text
// to write to.
void ObjectivePanel::Show(const std::string& text, const Engine::UI::SpriteRef& sprite, const Engine::Color* color) {
    if (background != nullptr) background->sprite = sprite;
    if (description == nullptr) return;
    description->SetText(text);
    if (color != nullptr) description->color = *color;
}

void ObjectivePanel::OnObjectiveStatusChanged(const Objective& objective) {
    if (InTutorial()) return;
    const Engine::UI::SpriteRef& sprite = objective.isFulfilled ? _completedTexture : _incompletedTexture;
    // A reached zone gets its own sentence: its translated name goes into the "you have reached"
    // text, in the complete colour. A zone that no longer exists gives an empty name. Other
    // objectives show their own description, and a fulfilled one differs by its sprite alone.
    if (objective.isFulfilled && objective.type == Enumerators::ObjectiveType::ReachZone) {
        const ObjectiveZone* zone = objective.zone.Get();
        const std::string name = zone != nullptr ? Translate(zone->LocalizationKey) : std::string();
        Show(Replace(Translate("gameplay_ui_you_have_reached"), name), sprite, &_objectiveCompleteColor);
    } else {
        Show(objective.description, sprite, nullptr);
    }
}

// Finds the pulse by the text's transform, which OnObjectiveChanged sets as the target of both
// tweens.
void ObjectivePanel::KillTweens() {
    if (description != nullptr) Tweening::TweenManager::KillByTarget(description->transform());
}

// A pulse of 3 s: six half-second swings to 1.2 times the size and the pinging colour, back and
// forth, so the text ends as it was.
void ObjectivePanel::OnObjectiveChanged(const Objective& objective) {
    // Text and sprite are set before the pulse, so it plays on the new objective's text.
    OnObjectiveStatusChanged(objective);
    if (background != nullptr) background->SetEnabled(true);
    if (description == nullptr) return;
    KillTweens();
    Engine::Transform* text = description->transform();
    // A pulse cut short can leave the text anywhere between 1 and 1.2 times its size; the new one
    // must start from 1, or it would swing back to the wrong size.
    text->SetLocalScale({1, 1, 1});
    auto scale = Tweening::DOScale(text, 1.2f, 0.5f);
    scale->SetLoops(6, Tweening::LoopType::Yoyo);
    scale->SetTarget(text);
    auto color = Tweening::DOColor(description, _objectivePingingColor, 0.5f);
    color->SetLoops(6, Tweening::LoopType::Yoyo);
    // The colour tween works on the text component but is filed under its transform, so that one
    // KillTweens call stops both.
    color->SetTarget(text);
}

void ObjectivePanel::OnObjectivesStopped() {
    // The event alone does not mean the round is over: the finished text needs the server's word
    // as well.
    if (InTutorial() || _gameplayManager == nullptr || !_gameplayManager->RoundFinishedByServer()) return;
    Show(Translate("gameplay_ui_round_finished"), _completedTexture, &_objectiveCompleteColor);
}

void ObjectivePanel::OnLanguageChanged() {
    Objective* current = _objectives != nullptr ? _objectives->CurrentObjective() : nullptr;
    // With no objective running there is no description to rebuild, so the panel keeps the text it
    // shows.
    if (current == nullptr) {
        Engine::Debug::LogWarning("Cannot update localization. Something is null!!!");
        return;
    }
    // The description was composed in the old language. It is rebuilt on the objective itself, so
    // later status changes show the new text too.
    current->description = _objectives->Describe(*current);
    OnObjectiveStatusChanged(*current);
}

void ObjectivePanel::OnApplicationFocus(bool hasFocus) {
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    // Sends only when focus comes back, and only where the runtime reports a client.
    if (!hasFocus || runtime == nullptr || !runtime->IsClient()) return;
    ClientFocusRestored::Post(EventTargets::OnlyServer);
}

void ObjectivePanel::OnDestroy() {
    // Goes before the unsubscribing, so a callback that still arrives finds the reference expired.
    _alive.reset();
    Unbind();
    UnbindDeaths();
    // A pulse lasts 3 s and could outlive the panel, so it is stopped here.
    KillTweens();
    if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>()) gameplay->OnRoundStarted.UnsubscribeOwner(this);
    if (auto* localization = ServiceLocator::TryGet<LocalizationManager>()) localization->LanguageChanged.UnsubscribeOwner(this);
    if (auto* tutorial = ServiceLocator::TryGet<TutorialManager>())
        if (TutorialStepsController* steps = tutorial->StepsController()) {
            steps->OnStepStarted.UnsubscribeOwner(this);
            steps->OnStepsCompleted.UnsubscribeOwner(this);
        }
}

}  // namespace Marvane
