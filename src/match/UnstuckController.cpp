/*
 * Runs a countdown for one kart and, if nothing interrupts it, puts the kart on a free road point.
 * Unstuck records the start position and subscribes to the frame update, the round's end and the
 * kart's damage and death; Tick counts down and ends in either Cancel or Finish. Both go through
 * StopTimer, which drops every subscription and clears the shared countdown state. Finish then
 * gathers candidate points with Collect and moves the kart to the nearest.
 */
#include "match/UnstuckController.h"

#include <string>

#include "app/AppModel.h"
#include "app/OptionalService.h"
#include "karts/GroundSurface.h"
#include "karts/GroundSurfacePreset.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

UnstuckController::UnstuckController(KartManager* karts, GameplayManager* gameplay)
    : _karts(karts), _gameplay(gameplay) {}

UnstuckController::UnstuckController(Kart* owner, KartManager* karts, GameplayManager* gameplay)
    : _owner(owner), _hasOwner(true), _karts(karts), _gameplay(gameplay) {}

UnstuckController::~UnstuckController() { StopTimer(); }

// The flag, not the reference, tells the two kinds apart: when a bot's kart is gone this returns
// null instead of falling through to the local player's kart.
Kart* UnstuckController::Owner() const {
    if (_hasOwner) return _owner.Get();
    // The local player's watcher is made before the kart service exists, so look it up late.
    KartManager* karts = _karts ? _karts : OptionalService<KartManager>();
    return karts ? karts->MyKart() : nullptr;
}

int UnstuckController::UnstuckDuration() const { return _gameplay ? _gameplay->Settings().unstuckDuration : 6; }

void UnstuckController::Unstuck() {
    Kart* kart = Owner();
    if (!kart) return;
    _startPosition = _targetPosition = kart->transform()->position();
    // Must come before the new subscriptions: it removes those of a countdown still running, whose
    // tokens would otherwise be overwritten and whose handlers would fire twice.
    StopTimer();
    _counting = kart;
    _progress = static_cast<float>(UnstuckDuration());
    if (Model::AppModel* root = Model::AppModel::InstanceIfAny()) {
        _root = root;
        _tickToken = root->OnUpdate.Subscribe([this] { Tick(); }, this);
    }
    if (_gameplay)
        _roundToken = _gameplay->OnRoundFinished.Subscribe(
            [this](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) { Cancel(); }, this);
    if (kart->Health) {
        // Only a hit by another kart counts; zone damage has no dealer.
        _damageToken = kart->Health->OnDamageExtended.Subscribe(
            [this](bool, const DamageParameters& damage) {
                if (damage.DamageDealer) Cancel();
            },
            this);
        _dieToken = kart->Health->OnDie.Subscribe([this](Kart*, Kart*) { Cancel(); }, this);
    }
    if (kart->IsMyVehicle) OnOverlayTriggered.Raise(true);
}

// Listeners are told before the state is cleared, so they can still read the remaining progress.
// The overlay event is not raised here; a cancelled countdown is reported through OnCancelled
// alone.
void UnstuckController::Cancel() {
    OnCancelled.Raise();
    StopTimer();
}

void UnstuckController::StopTimer() {
    if (_gameplay && _roundToken) _gameplay->OnRoundFinished.Unsubscribe(_roundToken);
    // The app model is held by reference and may be gone by now, in which case there is nothing to
    // unsubscribe from.
    if (Model::AppModel* root = _root.Get(); root && _tickToken) root->OnUpdate.Unsubscribe(_tickToken);
    _roundToken = _tickToken = 0;
    _root.Reset();
    _progress = 0.0f;
    _points.clear();
    if (Kart* kart = _counting.Get(); kart && kart->Health) {
        kart->Health->OnDamageExtended.Unsubscribe(_damageToken);
        kart->Health->OnDie.Unsubscribe(_dieToken);
    }
    _damageToken = _dieToken = 0;
    _counting.Reset();
}

void UnstuckController::Tick() {
    Kart* kart = _counting.Get();
    // The distance is taken from the start position, not from the last frame, so slow drifting
    // adds up: two moves of 0.6 m the same way cancel.
    if (!kart || kart->IsDestroyPending() ||
        Engine::Vector3::Distance(kart->transform()->position(), _startPosition) > DISTANCE_THRESHOLD) {
        Cancel();
        return;
    }
    if (_progress > 0.0f) {
        _progress -= Engine::Time::DeltaTime();
        if (_progress <= 0.0f) Finish();
    }
}

// Walks down to the leaves; a node with children is never a candidate itself. A leaf is kept when
// its name contains ROAD_NAME and no kart is within 7 m, so one with a kart at exactly 7 m is
// dropped.
void UnstuckController::Collect(Engine::Transform* node) {
    if (!node) return;
    if (node->childCount() > 0) {
        for (Engine::Transform* child : node->Children()) Collect(child);
        return;
    }
    if (node->gameObject()->name().find(ROAD_NAME) == std::string::npos) return;
    auto near = [&](const Kart* kart) {
        return kart && Engine::Vector3::Distance(kart->transform()->position(), node->position()) <=
                           NEARBY_KARTS_THRESHOLD;
    };
    // The stuck kart counts too, listed by the kart manager or not.
    if (near(_counting.Get())) return;
    KartManager* karts = _karts ? _karts : OptionalService<KartManager>();
    if (karts)
        for (const auto& ref : karts->Karts())
            if (near(ref.Get())) return;
    _points.push_back(node);
}

void UnstuckController::Finish() {
    // StopTimer resets _counting, so the reference is copied first and put back for Collect.
    // Stopping first also means the move below is not seen by Tick as the kart driving off.
    Engine::Ref<Kart> counting = _counting;
    StopTimer();
    Kart* kart = counting.Get();
    if (!kart) return;
    _counting = counting;  // for the nearby test while collecting
    for (auto* surface : Engine::FindObjectsOfType<TarnwellKartPhysics::GroundSurface>())
        if (surface->GetProps()->type == TarnwellKartPhysics::GroundSurfaceType::DefaultRoad)
            for (Engine::Transform* child : surface->transform()->Children()) Collect(child);
    // With no free point the kart goes back to where the countdown began.
    _targetPosition = _startPosition;
    const Engine::Transform* best = nullptr;
    float bestDistance = 0.0f;
    for (const Engine::Transform* point : _points) {
        const float d = Engine::Vector3::Distance(point->position(), _startPosition);
        // On equal distances the later point wins: 12, 9 and 9 m pick the third.
        if (!best || d <= bestDistance) {
            best = point;
            bestDistance = d;
        }
    }
    // One metre above the point, so that the kart is not set into the road.
    if (best) _targetPosition = best->position() + Engine::Vector3{0, 1, 0};
    _points.clear();
    _counting.Reset();
    kart->transform()->SetPosition(_targetPosition);
    Engine::Debug::Log("<color=orange>Unstuck finished for " + kart->gameObject()->name() + "!</color>");
    if (kart->IsMyVehicle) OnOverlayTriggered.Raise(false);
}

}  // namespace Marvane
