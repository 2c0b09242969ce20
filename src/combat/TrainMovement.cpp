/*
 * Moves the train with a coroutine that restarts itself and handles the karts it meets. Init
 * starts the first run; each run ends by starting the next with its ends and steam swapped. While
 * a run is on, Update times the search for near karts, which switches the grid obstacle's updates
 * on or off. The damage limiter is filled from the players registry, at attach if the round has
 * begun and otherwise at its start, and OnCollisionEnter damages only players it finds there.
 */
#include "combat/TrainMovement.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/DynamicGridObstacle.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

namespace {

void Play(Engine::ParticleSystem* steam) {
    if (steam != nullptr) steam->Play();
}
void StopSteam(Engine::ParticleSystem* steam) {
    if (steam != nullptr) steam->Stop();
}

}  // namespace

void TrainMovement::Attached() {
    _attached = true;
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    if (_gameplayManager != nullptr) {
        if (_gameplayManager->RoundStarted()) {
            FillPlayersDictionary();
        } else {
            Engine::Ref<TrainMovement> self(this);
            _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
                if (TrainMovement* train = self.Get()) train->FillPlayersDictionary();
            });
        }
    }
    _dynamicObstacle = Engine::Ref<Nav::DynamicGridObstacle>(gameObject()->GetComponentInChildren<Nav::DynamicGridObstacle>());
    // Must follow the obstacle lookup above, or there is nothing to switch off. CheckKarts turns
    // the updates on once a kart is near.
    SetDynamicUpdates(false);
    NetworkTransformBehaviour::Attached();
}

void TrainMovement::OnDestroy() {
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
}

void TrainMovement::FillPlayersDictionary() {
    // One round start is enough, so the subscription is dropped before filling. The zeroed token
    // keeps OnDestroy from unsubscribing it again.
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
    PlayersRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->PlayersRegistry() : nullptr;
    if (registry == nullptr) return;
    _recentPlayerHitsData.reserve(20);
    for (const auto& ref : registry->Players()) {
        const MatchPlayerBehaviour* player = ref.Get();
        if (player == nullptr || player->entity() == nullptr) continue;
        // Zero stands for a hit at level load, so the first real hit counts once more than
        // `_intervalBetweenDamage` has passed since then. An entry already present keeps its time.
        _recentPlayerHitsData.emplace(player->entity()->NetworkId().Value, 0.0);
    }
}

void TrainMovement::SetDynamicUpdates(bool enabled) {
    if (Nav::DynamicGridObstacle* obstacle = _dynamicObstacle.Get()) obstacle->SetUpdatesEnabled(enabled);
}

void TrainMovement::Init(Engine::Transform* targetPoint, Engine::Transform* startPoint) {
    _targetPoint = Engine::Ref<Engine::Transform>(targetPoint);
    // With either end missing no run starts; `_isMoving` stays false, so Update looks for no karts
    // either.
    if (targetPoint == nullptr || startPoint == nullptr) return;
    _pingPongMoveCor = StartCoroutine(
        PingPongMove({startPoint->position(), targetPoint->position(), _frontSteam.Get(), _rearSteam.Get()}));
}

// The progress test comes before each step, so the last step of a run overshoots 1 a little and
// its curve value is clamped.
Engine::Routine TrainMovement::PingPongMove(PingPongMovementData data) {
    _currentTime = 0.0f;
    _isMoving = true;
    float progress = 0.0f;
    Play(data.FrontSteam);
    StopSteam(data.RearSteam);
    while (progress <= 1.0f) {
        // Holding skips the clock as well as the step, so the run resumes from the same point
        // instead of jumping ahead. `_isMoving` stays true and the kart checks go on.
        if (stop) {
            co_await Engine::NextFrame();
            continue;
        }
        _currentTime += Engine::Time::DeltaTime();
        // After 4 s of a 10 s run this is 0.4, which a linear curve turns into 40% of the way. A
        // duration of zero or less gives 2, so the run takes a single step and ends without a
        // division by zero.
        progress = _duration > 0.0f ? _currentTime / _duration : 2.0f;
        const float t = std::clamp(_movementCurve.Evaluate(progress), 0.0f, 1.0f);
        transform()->SetPosition(data.StartPoint + (data.EndPoint - data.StartPoint) * t);
        co_await Engine::NextFrame();
    }
    _isMoving = false;
    StopSteam(data.FrontSteam);
    co_await Engine::WaitForSeconds(_repeatDelay);
    _pingPongMoveCor = StartCoroutine(PingPongMove({data.EndPoint, data.StartPoint, data.RearSteam, data.FrontSteam}));
}

void TrainMovement::Update() {
    if (!_attached || !_isMoving) return;
    // The countdown starts at zero, so the first moving frame checks at once. With a 1 s interval
    // and 0.25 s frames, the next four frames count down and the one after them checks again.
    if (_checkInterval <= 0.0f) {
        _checkInterval = _checkKartsInterval;
        CheckKarts();
    } else {
        _checkInterval -= Engine::Time::DeltaTime();
    }
}

void TrainMovement::CheckKarts() {
    if (_kartManager != nullptr) {
        const Engine::Vector3 position = transform()->position();
        // Compared with squared distances, which spares a root per kart: 200 m becomes 40000.
        const float reach = _checkKartsDistance * _checkKartsDistance;
        for (const auto& ref : _kartManager->Karts()) {
            const TarnwellKartPhysics::Kart* kart = ref.Get();
            if (kart != nullptr && (kart->transform()->position() - position).SqrMagnitude() <= reach) {
                SetDynamicUpdates(true);
                return;
            }
        }
    }
    SetDynamicUpdates(false);
}

// A kart without a match player, or one whose player is not in the limiter, is knocked back only.
void TrainMovement::OnCollisionEnter(const Engine::Collision& collision) {
    // The kart's body, whichever of its children's colliders touched.
    Engine::GameObject* other = collision.rigidbody != nullptr ? collision.rigidbody->gameObject() : collision.gameObject;
    if (other == nullptr || other->layer() != kKartLayer || collision.contactCount() == 0) return;
    auto* kart = other->GetComponent<TarnwellKartPhysics::Kart>();
    if (kart == nullptr) return;

    kart->ignoreParking = true;
    Engine::Ref<TarnwellKartPhysics::Kart> kartRef(kart);
    // The kart may be destroyed within this second, so the reset holds a Ref and tests it.
    Utilities::DoActionDelayed([kartRef] {
        if (TarnwellKartPhysics::Kart* k = kartRef.Get()) k->ignoreParking = false;
    }, 1.0f);

    if (Engine::Rigidbody* body = kart->rb.Get()) {
        const Engine::Vector3 p = collision.GetContact(0).point;
        const Engine::Vector3 c = body->position();
        // Sideways the push points from the contact to the kart's centre; upwards it grows with
        // the contact's height above that centre. A contact at (0, 1, 0) and a centre at (2, 0, 0)
        // give (2, 0.7, 0), about (0.94, 0.33, 0) once normalised.
        const Engine::Vector3 direction = Engine::Vector3(c.x - p.x, (p.y - c.y) * 0.7f, c.z - p.z).Normalized();
        // The old motion is cleared first, so the push alone decides how the kart leaves, whatever
        // speed it came with.
        body->SetAngularVelocity({});
        body->SetVelocity({});
        const Engine::Vector3 push = direction * _collisionImpulseMultiplier;
        body->AddForce(push, Engine::ForceMode::VelocityChange);
        body->AddTorque(push);
    }

    const MatchPlayerBehaviour* player = kart->Player;
    if (player == nullptr || player->entity() == nullptr || kart->Health == nullptr) return;
    auto hit = _recentPlayerHitsData.find(player->entity()->NetworkId().Value);
    if (hit == _recentPlayerHitsData.end()) return;
    const double now = Engine::Time::TimeSinceLevelLoad();
    if (now - hit->second <= _intervalBetweenDamage) return;
    const int damage = _gameplayManager != nullptr ? _gameplayManager->Settings().trainDamage : GameplaySettings{}.trainDamage;
    DamageParameters parameters(damage, DamageReason(DamageReasonId::CollisionWithTrain));
    kart->Health->TakeDamage(parameters);
    // Written only when damage is dealt, so blocked hits do not extend the interval: of hits at
    // 10.0, 10.6 and 11.2 s, the first and last do damage.
    hit->second = now;
}

}  // namespace Marvane
