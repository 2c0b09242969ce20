/*
 * Follows one zone of the match through two event sources: the objectives controller tells which
 * zone is being played, and the countdown supplies the seconds. Start binds to the current
 * controller and checks again at every round start. Each started objective is ignored, switches
 * the pictures and the countdown handler, or ends the tracking once the zone count passes the
 * tracked zone. Filling and blinking share one token, so at most one countdown subscription is
 * held at a time.
 */
#include "matchui/ZoneItemView.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "matchui/Countdown.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane::UI {

using Enumerators::ObjectiveType;

void ZoneItemView::Build(Engine::GameObject& root) {
    auto* view = root.AddComponent<ZoneItemView>();
    view->_background = root.AddComponent<Engine::UI::Image>();
    Engine::GameObject* filler = Engine::GameObject::Create("Filler", root.transform(), true);
    view->_filler = filler->AddComponent<Engine::UI::Image>();
    // UpdateFill drives this image through its fill amount, hence the Filled type.
    view->_filler->type = Engine::UI::Image::Type::Filled;
    view->_filledSprite = Engine::UI::MakeSprite("ZoneIconFilled", 48, 48);
    view->_emptySprite = Engine::UI::MakeSprite("ZoneIconEmpty", 48, 48);
    view->_inProgressSprite = Engine::UI::MakeSprite("ZoneIconInProgress", 48, 48);
    // Comes last because it reads _emptySprite and both images set above.
    view->ResetState();
}

// The countdown may be null: the pictures still change with the objectives, but nothing fills or
// blinks. SetCountdownHandler reads the pointer when an objective starts, so it has to be set
// before the tracked zone begins.
void ZoneItemView::Init(int zoneId, Countdown* countdown) {
    _zoneToTrack = zoneId;
    _zoneCountdown = countdown;
    ResetState();
}

void ZoneItemView::ResetState() {
    if (_filler != nullptr) {
        _filler->SetFillAmount(0);
        _filler->SetEnabled(false);
    }
    if (_background != nullptr) _background->sprite = _emptySprite;
}

// A missing image counts as empty. During the reach phase the background also has the empty
// picture, so the enabled filler is what tells the two states apart.
bool ZoneItemView::IsEmpty() const {
    return (_background == nullptr || _background->sprite == _emptySprite) && (_filler == nullptr || !_filler->enabled());
}

void ZoneItemView::Start() {
    _gameplayManager = OptionalService<GameplayManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    // Leaves before any subscription, so no event can switch the images on again.
    if (_tutorialManager != nullptr && _tutorialManager->IsTutorial()) {
        if (_background != nullptr) _background->SetEnabled(false);
        if (_filler != nullptr) _filler->SetEnabled(false);
        return;
    }
    // Without settings the default of 60 seconds stays.
    if (ObjectiveZonesSettings* settings = ObjectiveZonesSettings::Instance()) _zoneReachTime = settings->reachZoneTimeframe;
    Bind();
    std::weak_ptr<int> alive = _alive;
    // The objectives are made anew at every scene entry: the icon follows the round's.
    if (_gameplayManager != nullptr)
        _gameplayManager->OnRoundStarted.Subscribe(
            [this, alive] {
                // The token is tested first because _done belongs to an object that may be gone. A
                // finished icon does not bind again.
                if (!alive.expired() && !_done) Bind();
            },
            this);
}

void ZoneItemView::Bind() {
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // The same controller again means the subscription already stands; going on would only drop it
    // and make it anew.
    if (objectives == _objectives) return;
    Unbind();
    _objectives = objectives;
    if (objectives == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    objectives->OnObjectiveStarted.Subscribe(
        [this, alive](Objective& objective) {
            if (!alive.expired()) OnObjectiveStarted(objective);
        },
        this);
}

// _objectives may outlive the controller it points to, so the pointer is only compared until the
// manager confirms that it still owns that controller. Otherwise it is dropped without being
// dereferenced.
void ZoneItemView::Unbind() {
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (_objectives != nullptr && gameplay != nullptr && gameplay->ObjectivesController() == _objectives)
        _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
    _objectives = nullptr;
}

// With _zoneToTrack 2, the first ReachZone raises the count to 1 and is ignored; the second makes
// it 2 and starts the filling; a StayInZone leaves it at 2 and starts the hold; a third ReachZone
// makes it 3 and finishes the icon.
void ZoneItemView::OnObjectiveStarted(Objective& objective) {
    if (objective.type == ObjectiveType::ReachZone) ++_currentZone;
    if (objective.type == ObjectiveType::None || _currentZone < _zoneToTrack) return;
    if (_currentZone > _zoneToTrack) {
        if (_background != nullptr) _background->sprite = _filledSprite;
        if (_filler != nullptr) _filler->SetEnabled(false);
        // A blink still running would go on writing the alpha, so it is stopped before the alpha
        // is set back to 1.
        if (_background != nullptr) Tweening::TweenManager::KillByTarget(_background);
        if (_background != nullptr) _background->color.a = 1;
        DropCountdownHandlers();
        Unbind();
        _done = true;
        return;
    }
    if (objective.type == ObjectiveType::ReachZone) {
        if (_background != nullptr) _background->sprite = _emptySprite;
        if (_filler != nullptr) {
            _filler->sprite = _inProgressSprite;
            _filler->SetEnabled(true);
        }
        SetCountdownHandler(true);
    } else if (objective.type == ObjectiveType::StayInZone) {
        // The background takes the in-progress picture itself here, since the filler goes off and
        // CheckBlink fades the background.
        if (_background != nullptr) _background->sprite = _inProgressSprite;
        if (_filler != nullptr) _filler->SetEnabled(false);
        SetCountdownHandler(false);
    }
}

void ZoneItemView::SetCountdownHandler(bool fill) {
    // Dropped first, so the reach phase's handler does not keep filling during the hold.
    DropCountdownHandlers();
    if (_zoneCountdown == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    _countdownToken = _zoneCountdown->OnChanged.Subscribe(
        [this, alive, fill](int seconds) {
            if (alive.expired()) return;
            if (fill)
                UpdateFill(seconds);
            else
                CheckBlink(seconds);
        },
        this);
}

void ZoneItemView::DropCountdownHandlers() {
    // Token 0 means no subscription, which makes repeated calls harmless.
    if (_zoneCountdown != nullptr && _countdownToken != 0) _zoneCountdown->OnChanged.Unsubscribe(_countdownToken);
    _countdownToken = 0;
}

void ZoneItemView::UpdateFill(int secondsLeft) {
    if (_filler == nullptr || _zoneReachTime <= 0) return;
    // With a reach time of 60 and 45 seconds left this gives 15 / 60 = 0.25. The casts prevent an
    // integer division, which would give 0 there.
    _filler->SetFillAmount(static_cast<float>(_zoneReachTime - secondsLeft) / static_cast<float>(_zoneReachTime));
}

void ZoneItemView::CheckBlink(int secondsLeft) {
    if (secondsLeft > _startBlinkingTreshold) return;
    // The handler removes itself, so later ticks do not start the blink again. With the default
    // threshold, 11 returns above and 10 gets here; a hold that starts at 7 blinks from its first
    // tick.
    DropCountdownHandlers();
    if (_background == nullptr) return;
    Tweening::DOFade(_background, 0.1f, 1.0f)->SetLoops(10, Tweening::LoopType::Yoyo);
}

void ZoneItemView::OnDestroy() {
    // Expires the token first, so a handler that still runs returns before it touches this object.
    _alive.reset();
    if (_background != nullptr) Tweening::TweenManager::KillByTarget(_background);
    DropCountdownHandlers();
    Unbind();
    // Looked up anew, because the manager may already be gone at teardown.
    if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>()) gameplay->OnRoundStarted.UnsubscribeOwner(this);
}

}  // namespace Marvane::UI
