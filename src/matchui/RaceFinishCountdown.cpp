/*
 * Follows the match from its last objective to the final word. Subscribe listens to the match's
 * controllers; the last objective's start hooks its countdown, whose reports, or an already short
 * time left, start FinishRoutine. That coroutine writes the numbers, loops the sound and ends in
 * ShowFinalMessage, while the last player's death cuts it off and shows the word directly. The
 * controllers are held as raw pointers and compared with the match's current ones before they are
 * let go, and a shared alive marker silences callbacks that arrive after OnDestroy.
 */
#include "matchui/RaceFinishCountdown.h"

#include <algorithm>
#include <cmath>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectivesController.h"
#include "matchui/FeedbackController.h"
#include "matchui/ObjectiveCountdown.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"

namespace Marvane {

void RaceFinishCountdown::Awake() {
    if (_text == nullptr) _text = GetComponent<Engine::UI::Text>();
    // Cleared before the tutorial check, so whatever text the view was built with does not show
    // there either.
    if (_text != nullptr) _text->SetText("");
    auto* tutorial = ServiceLocator::TryGet<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) return;
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    if (_gameplayManager == nullptr) return;
    // Hooks the controllers that already exist; the round-start handler below covers those made
    // later.
    Subscribe();
    // The match's controllers are made again when a round starts; follow the new ones.
    std::weak_ptr<int> alive = _alive;
    _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([this, alive] {
        if (!alive.expired() && !_routine.IsRunning()) Subscribe();
    });
}

// Can be called again at any time: an unchanged controller is skipped, so no handler is added
// twice. A null controller is stored as well, and a real one found at the next round start then
// counts as a change.
void RaceFinishCountdown::Subscribe() {
    std::weak_ptr<int> alive = _alive;
    ObjectivesController* objectives = _gameplayManager->ObjectivesController();
    if (objectives != _objectives) {
        UnsubscribeObjectives();
        // The countdown hooked so far belongs to the former controller's objective, so its reports
        // must not start a count in the new round.
        UnsubscribeCountdown();
        _objectives = objectives;
        if (objectives != nullptr)
            objectives->OnObjectiveStarted.Subscribe(
                [this, alive](Objective& objective) {
                    if (!alive.expired()) OnObjectiveStarted(objective);
                },
                this);
    }
    // Handled apart from the objectives, since either controller can change without the other. No
    // kart manager counts as no death controller.
    DeathController* deaths = _kartManager != nullptr ? _kartManager->DeathController() : nullptr;
    if (deaths != _deathController) {
        UnsubscribeDeaths();
        _deathController = deaths;
        if (deaths != nullptr)
            deaths->OnLastPlayerDied.Subscribe(
                [this, alive] {
                    if (!alive.expired()) OnLastPlayerDied();
                },
                this);
    }
}

void RaceFinishCountdown::OnObjectiveStarted(Objective& objective) {
    // Earlier objectives are ignored and the subscription stays until the last one starts.
    if (!objective.isLast) return;
    UnsubscribeObjectives();
    // The cast is unchecked, so the objective countdown has to be a Countdown.
    Countdown* countdown = _objectives != nullptr ? static_cast<Countdown*>(_objectives->ObjectiveCountdown()) : nullptr;
    if (countdown == nullptr) return;
    _objectiveCountdown = countdown;
    std::weak_ptr<int> alive = _alive;
    countdown->OnChanged.Subscribe(
        [this, alive](int seconds) {
            if (!alive.expired()) OnObjectiveCountdownChanged(seconds);
        },
        this);
    // A last objective as short as the count itself counts from the seconds it has (a client's
    // objective carries the time left when it joined late).
    float left = static_cast<float>(objective.duration);
    // An objective without a positive duration of its own is asked for through the controller.
    // UnsubscribeObjectives leaves _objectives set, which is why it can still be used here.
    if (left <= 0) left = _objectives->GetRemainingDuration();
    const int whole = static_cast<int>(std::ceil(left));
    // With _seconds at 10, 8.2 s left round up to 9 and the count starts at 9; 11 s start it at
    // 10. From 12 on the countdown's own reports are awaited, and 0 or less starts nothing here.
    if (whole > 0 && whole <= _seconds + 1) {
        UnsubscribeCountdown();
        StartFinish(std::min(_seconds, whole));
    }
}

// The objective countdown reports the number it shows (11 while more than 10 s are left), so
// the count takes over at 11 with 10. Any first report at or below 11 starts it, so a count
// that skipped 11 (a refreshed time) still finishes.
void RaceFinishCountdown::OnObjectiveCountdownChanged(int seconds) {
    // A first report of 7 starts the count at 6. A report of 1 gives 0, so no number is shown and
    // the final word comes at once.
    if (seconds > _seconds + 1) return;
    // Must come before the start: the next report would otherwise pass the check again and restart
    // the count each second.
    UnsubscribeCountdown();
    StartFinish(std::min(_seconds, seconds - 1));
}

void RaceFinishCountdown::StartFinish(int seconds) {
    // Only one count may write to the text, so a running one is ended before its handle is
    // replaced.
    _routine = Utilities::KillCoroutine(_routine);
    _routine = Utilities::StartCoroutine(FinishRoutine(seconds));
}

Engine::Routine RaceFinishCountdown::FinishRoutine(int seconds) {
    if (auto* sounds = ServiceLocator::TryGet<SoundManager>()) {
        auto parameters = std::make_shared<SoundParameters>();
        // The sound loops until it is disposed of, so each way out of the count has to reach
        // ReleaseSound; a killed routine does not get to its own call at the end.
        parameters->Loop = true;
        if (const SoundSettings* settings = sounds->Settings()) parameters->Priority = settings->priorities.ambientPriority;
        _sound = sounds->PlaySound(SoundType::Countdown, parameters);
    }
    FeedbackController* hub = FeedbackController::Instance();
    // Held by Ref because the set can go away during a wait; it is asked for again on each beat.
    Engine::Ref<Feedback::EffectSet> countSet(hub != nullptr ? hub->RaceFinishCountdownFeedback : nullptr);
    // The count set's length paces the count; without one (or with an empty one) a second.
    float interval = countSet.Get() != nullptr ? countSet->TotalDuration() : 0;
    // Written as a negation so that NaN falls back to one second too, along with zero and negative
    // lengths.
    if (!(interval > 0)) interval = 1;
    // From 10 this shows 10 down to 1 and waits ten intervals in all. A start of 0 or less skips
    // the loop.
    for (int t = seconds; t > 0; --t) {
        if (_text != nullptr) _text->SetText(std::to_string(t));
        if (Feedback::EffectSet* set = countSet.Get()) {
            // Stopped first so that each beat plays from the start, even when the previous one has
            // not quite ended.
            set->Stop();
            set->Play();
        }
        co_await Engine::WaitForSeconds(interval);
    }
    ShowFinalMessage("gameplay_ui_finish");
    ReleaseSound();
}

// Lets go of all three sources before showing the word, so that no late report can start a count
// over it. The routine is killed before the sound is released, as it could otherwise go on
// counting in silence.
void RaceFinishCountdown::OnLastPlayerDied() {
    UnsubscribeDeaths();
    UnsubscribeObjectives();
    UnsubscribeCountdown();
    _routine = Utilities::KillCoroutine(_routine);
    ReleaseSound();
    // Exactly one undefeated player who is not a spectator makes a winner. Nobody standing,
    // several standing or no gameplay manager all give the finish word.
    int standing = 0;
    if (_gameplayManager != nullptr)
        for (MatchPlayerBehaviour* player : _gameplayManager->Players())
            if (player != nullptr && !player->Data().PlayerStatistics.isDefeated && !player->IsSpectator) ++standing;
    ShowFinalMessage(standing == 1 ? "gameplay_ui_winner" : "gameplay_ui_finish");
}

void RaceFinishCountdown::ShowFinalMessage(const std::string& key) {
    if (_finalMessageText != nullptr) {
        auto* localization = ServiceLocator::TryGet<LocalizationManager>();
        _finalMessageText->SetText(localization != nullptr ? localization->GetTranslation(key) : LocalizationManager::DEFAULT_STRING);
    }
    FeedbackController* hub = FeedbackController::Instance();
    if (Feedback::EffectSet* set = hub != nullptr ? hub->RaceBigMessageFeedback : nullptr) {
        // Assigned and not multiplied, so showing the word again does not lengthen the effect
        // further. It is set before Play so that it applies to this run.
        set->DurationMultiplier = 3;
        set->Play();
    }
}

// The pointer is reset as well, since IsSoundPlaying goes by it; a second call finds nothing to
// do.
void RaceFinishCountdown::ReleaseSound() {
    if (_sound != nullptr) _sound->Dispose();
    _sound.reset();
}

// The raw pointer is only followed while the same gameplay manager is registered and still holds
// this controller, because a replaced one may no longer exist. The pointer itself is kept, for
// OnObjectiveStarted to read from and for Subscribe to compare with.
void RaceFinishCountdown::UnsubscribeObjectives() {
    if (_objectives != nullptr && _gameplayManager != nullptr && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager &&
        _gameplayManager->ObjectivesController() == _objectives)
        _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
}

void RaceFinishCountdown::UnsubscribeCountdown() {
    if (Countdown* countdown = _objectiveCountdown.Get()) countdown->OnChanged.UnsubscribeOwner(this);
    _objectiveCountdown.Reset();
}

void RaceFinishCountdown::UnsubscribeDeaths() {
    if (_deathController != nullptr && _kartManager != nullptr && ServiceLocator::TryGet<KartManager>() == _kartManager &&
        _kartManager->DeathController() == _deathController)
        _deathController->OnLastPlayerDied.UnsubscribeOwner(this);
    // Cleared here, unlike the objectives, so the next Subscribe hooks the death controller again
    // even if it is the same one.
    _deathController = nullptr;
}

void RaceFinishCountdown::OnDestroy() {
    // Goes first: from here on the weak pointers in the callbacks are expired, including those
    // left with controllers that were replaced.
    _alive.reset();
    UnsubscribeObjectives();
    _objectives = nullptr;
    UnsubscribeCountdown();
    UnsubscribeDeaths();
    if (_roundStartedToken != 0 && _gameplayManager != nullptr && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
    // The coroutine works on this object's members, so it must not resume after the component is
    // gone.
    _routine = Utilities::KillCoroutine(_routine);
    ReleaseSound();
}

}  // namespace Marvane
