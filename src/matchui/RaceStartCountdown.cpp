/*
 * Counts 3, 2, 1 and then shows the go word, playing an effect set at each step. Awake starts the
 * count at once or waits for the round-start event, and both ways lead through StartCountdown to
 * one static routine. That routine works only from its own references and checks each before use,
 * so it does not depend on the component staying alive.
 */
#include "matchui/RaceStartCountdown.h"

#include <string>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "match/GameplayManager.h"
#include "matchui/FeedbackController.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"

namespace Marvane {

// A component that wakes after the round has begun would miss the event, so that case counts
// straight away. Without a gameplay manager nothing is subscribed and no count starts.
void RaceStartCountdown::Awake() {
    if (_text == nullptr) _text = GetComponent<Engine::UI::Text>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    if (_gameplayManager == nullptr) return;
    if (_gameplayManager->RoundStarted()) {
        StartCountdown();
        return;
    }
    Engine::Ref<RaceStartCountdown> self(this);
    _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
        RaceStartCountdown* countdown = self.Get();
        if (countdown == nullptr) return;
        // One subscription serves one count. Clearing the token also tells OnDestroy that nothing
        // is left to unsubscribe.
        countdown->_gameplayManager->OnRoundStarted.Unsubscribe(countdown->_roundStartedToken);
        countdown->_roundStartedToken = 0;
        countdown->StartCountdown();
    });
}

void RaceStartCountdown::StartCountdown() {
    Utilities::StartCoroutine(CountdownRoutine(Engine::Ref<Engine::UI::Text>(_text), Engine::Ref<Engine::UI::Text>(_finalMessageText)));
}

Engine::Routine RaceStartCountdown::CountdownRoutine(Engine::Ref<Engine::UI::Text> text, Engine::Ref<Engine::UI::Text> finalText) {
    FeedbackController* hub = FeedbackController::Instance();
    Engine::Ref<Feedback::EffectSet> countSet(hub != nullptr ? hub->RaceStartCountdownFeedback : nullptr);
    Engine::Ref<Feedback::EffectSet> finalSet(hub != nullptr ? hub->RaceBigMessageFeedback : nullptr);
    // With t = 3, 2, 1 and a one-second wait after each, the go word comes three seconds after the
    // routine starts.
    for (int t = 3; t > 0; --t) {
        if (Engine::UI::Text* shown = text.Get()) shown->SetText(std::to_string(t));
        if (Feedback::EffectSet* set = countSet.Get()) {
            // Stop comes first so that the set restarts for each number, even if the last play is
            // still running.
            set->Stop();
            set->Play();
        }
        co_await Engine::WaitForSeconds(1.0f);
    }
    if (Engine::UI::Text* shown = finalText.Get()) {
        auto* localization = ServiceLocator::TryGet<LocalizationManager>();
        shown->SetText(localization != nullptr ? localization->GetTranslation("gameplay_ui_go") : LocalizationManager::DEFAULT_STRING);
    }
    if (Feedback::EffectSet* set = finalSet.Get()) {
        set->DurationMultiplier = 1;
        set->Play();
    }
}

void RaceStartCountdown::OnDestroy() {
    // Only while its service is still the registered one: the registry may go first.
    if (_roundStartedToken != 0 && _gameplayManager != nullptr && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
}

}  // namespace Marvane
