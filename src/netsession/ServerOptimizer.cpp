/*
 * Strips the visual parts of a matchmaking server's scene. Init either does this at once or holds
 * a subscription to the round-start event; both paths lead to Optimize, which drops the
 * subscription before anything else. The token is non-zero just while a subscription is held, and
 * Dispose and the destructor release it through the same helper.
 */
#include "netsession/ServerOptimizer.h"

#include "app/ServiceLocator.h"
#include "combat/SmallEnvironmentalObject.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Resources.h"

namespace Marvane {

ServerOptimizer::ServerOptimizer(GameplayManager* gameplayManager) : _gameplayManager(gameplayManager) {}

ServerOptimizer::~ServerOptimizer() { Dispose(); }

void ServerOptimizer::Init() {
    if (!_gameplayManager) return;
    if (_gameplayManager->RoundStarted()) {
        Optimize();
        return;
    }
    // A second Init before the round would otherwise overwrite the token and leave the first
    // subscription with nothing to cancel it by.
    Unsubscribe();
    std::weak_ptr<int> alive = _alive;
    _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([this, alive] {
        if (alive.lock()) Optimize();
    });
}

void ServerOptimizer::Optimize() {
    // Comes before the server check, so a process that has nothing to strip stops listening too.
    Unsubscribe();
    if (!NetworkManager::IsMatchmakingServer()) return;

    for (auto* filter : Engine::FindObjectsOfType<Engine::MeshFilter>()) {
        filter->mesh.reset();
        filter->sharedMesh.reset();
    }
    for (auto* renderer : Engine::FindObjectsOfType<Engine::ParticleSystemRenderer>()) {
        renderer->material.clear();
        Engine::Object::Destroy(renderer);
    }
    for (auto* decoration : Engine::FindObjectsOfType<SmallEnvironmentalObject>())
        Engine::Object::Destroy(decoration->gameObject());
    // Runs after the loops, because they release the references that would keep these assets in
    // use.
    Engine::Resources::UnloadUnusedAssets();
}

void ServerOptimizer::Dispose() { Unsubscribe(); }

// The match service may be gone before the host session (the registry drops its services first):
// only the one still registered is told, and a subscription left behind finds this object gone.
void ServerOptimizer::Unsubscribe() {
    if (_roundStartedToken == 0) return;
    if (_gameplayManager && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    // Zero makes a repeated call return early, as when Dispose is followed by the destructor.
    _roundStartedToken = 0;
}

}  // namespace Marvane
