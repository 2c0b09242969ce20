/*
 * Shows or culls the listed props by their distance to the player's own kart, a slice at a time.
 * Awake collects the props and subscribes to the round and kart events; KartSpawned then starts
 * the Tracking routine, which waits, finds the reference position and calls RunSlice. The cursor
 * and slice size persist between slices, so ResetPass must run before the first one. Dispose ends
 * both the subscriptions and the routine.
 */
#include "combat/CullManager.h"

#include "app/ServiceLocator.h"
#include "combat/Cullable.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane {

void CullManager::Awake() {
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    // A matchmaking server returns before subscribing or listing props, so both tokens stay 0 and
    // the list stays empty.
    if (NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    // The handlers hold a reference that they resolve at each call, so an event raised after this
    // component is destroyed does nothing.
    Engine::Ref<CullManager> self(this);
    if (_gameplayManager != nullptr)
        _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe([self](const auto&, const auto&) {
            if (CullManager* manager = self.Get()) manager->RoundFinished();
        });
    if (_kartManager != nullptr)
        _kartSpawnedToken = _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (CullManager* manager = self.Get()) manager->KartSpawned(kart);
        });
    // The list is built once; props that are disabled now or created later are not tracked.
    for (Cullable* cullable : Engine::FindObjectsOfType<Cullable>())
        if (cullable->enabled()) _trackingObjects.emplace_back(cullable);
    // A 1 s period in 4 slices gives a wait of 0.25 s; a distribution of 0 skips the division.
    _delayInstr = _checkDistribution > 0 ? _checkFrequency / static_cast<float>(_checkDistribution) : _checkFrequency;
}

void CullManager::OnDestroy() { Dispose(); }

void CullManager::KartSpawned(TarnwellKartPhysics::Kart* kart) {
    _kart = Engine::Ref<TarnwellKartPhysics::Kart>(kart);
    // A respawn replaces the running routine, so two routines never move the same cursor.
    if (_trackingCor.IsRunning()) StopCoroutine(_trackingCor);
    _trackingCor = StartCoroutine(Tracking());
}

void CullManager::RoundFinished() { Dispose(); }

// Can run twice, at the round's end and at destruction: the zeroed tokens make the second call
// skip the unsubscribing. Props that are culled at this point stay culled.
void CullManager::Dispose() {
    if (_gameplayManager != nullptr && _roundFinishedToken != 0) _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    if (_kartManager != nullptr && _kartSpawnedToken != 0) _kartManager->OnMyKartSpawned.Unsubscribe(_kartSpawnedToken);
    _roundFinishedToken = 0;
    _kartSpawnedToken = 0;
    if (_trackingCor.IsRunning()) StopCoroutine(_trackingCor);
}

void CullManager::ResetPass() {
    _cursor = _trackingObjects.begin();
    // Integer division: 10 props in 4 slices give 2 per slice, so the last two are reached in a
    // fifth slice.
    _sliceSize = _checkDistribution > 0 ? static_cast<int>(_trackingObjects.size()) / _checkDistribution : 0;
}

// The slice size is fixed at the pass's start: with fewer objects than slices it is 0 and the
// routine only waits. The cursor never stands on an empty list.
void CullManager::RunSlice(Engine::Vector3 reference) {
    for (int i = 0; i < _sliceSize && !_trackingObjects.empty(); ++i) {
        if (_cursor == _trackingObjects.end()) _cursor = _trackingObjects.begin();
        if (Cullable* cullable = _cursor->Get()) {
            const float distance = cullable->CullDistance();
            // Compares squares to avoid a square root; a prop exactly at its cull distance is
            // culled.
            if ((cullable->transform()->position() - reference).SqrMagnitude() < distance * distance)
                cullable->Show();
            else
                cullable->Cull();
            ++_cursor;
        } else {
            // erase returns the following element, so no prop is skipped, though the removal uses
            // up one step of the slice.
            _cursor = _trackingObjects.erase(_cursor);
        }
        if (_cursor == _trackingObjects.end()) _cursor = _trackingObjects.begin();
    }
}

Engine::Routine CullManager::Tracking() {
    ResetPass();
    while (true) {
        co_await Engine::WaitForSeconds(_delayInstr);
        // Also ends the routine if the round has not started yet; the next KartSpawned starts it
        // again.
        if (_gameplayManager == nullptr || !_gameplayManager->RoundStarted()) {
            Engine::Debug::LogWarning("CullManager: Match finished! Stopped the loop.");
            co_return;
        }
        if (!_kart && _kartManager != nullptr) _kart = Engine::Ref<TarnwellKartPhysics::Kart>(_kartManager->MyKart());
        TarnwellKartPhysics::Kart* kart = _kart.Get();
        if (kart == nullptr) {
            Engine::Debug::LogWarning("CullManager: Kart is null!");
            // Goes back to the wait, so a missing kart is looked up again one slice later.
            continue;
        }
        const Engine::Transform* rotator = kart->rotator.Get();
        RunSlice((rotator != nullptr ? rotator : kart->transform())->position());
    }
}

}  // namespace Marvane
