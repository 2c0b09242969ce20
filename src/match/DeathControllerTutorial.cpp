/*
 * Handles deaths in the tutorial, where the own kart loses its points and is brought back after a
 * short delay, without any count of lives. OnKartDiedHandler schedules Revive and starts the fade
 * that covers it; Revive repairs and freezes the kart and then moves it to a fixed spawn point.
 * Other karts are left to OnKillAnimationFinishedHandler, which removes bots.
 */
#include "match/DeathControllerTutorial.h"

#include "app/FadeManager.h"
#include "app/OptionalService.h"
#include "app/fading/FadeDialogContext.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane {

namespace {

constexpr float FadeInTime = 0.85f;
constexpr float FadeOutTime = 0.45f;

}  // namespace

DeathControllerTutorial::DeathControllerTutorial() {
    _gameplayManager = OptionalService<GameplayManager>();
    if (_gameplayManager != nullptr) {
        // The subscription captures this as a bare pointer; the weak reference makes the handler
        // do nothing once the controller is destroyed.
        std::weak_ptr<int> alive = _alive;
        _gameplayManager->OnRoundFinished.Subscribe(
            [this, alive](const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>&) {
                if (!alive.expired()) OnRoundFinishedHandler(mine.rank);
            },
            this);
    }
}

DeathControllerTutorial::~DeathControllerTutorial() = default;

void DeathControllerTutorial::Dispose() {
    DeathController::Dispose();
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundFinished.UnsubscribeOwner(this);
    _gameplayManager = nullptr;
    OnRevive.Clear();
}

void DeathControllerTutorial::OnKartDiedHandler(Kart* victim, Kart* killer) {
    DeathController::OnKartDiedHandler(victim, killer);
    GameplayManager* gameplay = _gameplayManager != nullptr ? _gameplayManager : OptionalService<GameplayManager>();
    // Deaths of other karts stop here, after the base handler has seen them.
    if (victim == nullptr || gameplay == nullptr || !gameplay->RoundStarted() || !victim->IsMyVehicle) return;

    // The kart may be destroyed during the 0.935 s wait, so the delayed call resolves a Ref and
    // skips the revive if nothing is left.
    Engine::Ref<Kart> target(victim);
    DoDelayed(
        [this, target] {
            if (Kart* kart = target.Get()) Revive(kart);
        },
        REVIVE_DELAY);

    // The points are reset both in the registry's own record and in the live player's data, so
    // that neither keeps the old score. This happens at the death, not at the revive.
    if (PlayersRegistry* registry = gameplay->PlayersRegistry())
        if (MatchPlayerData* mine = registry->MyPlayerData()) mine->PlayerStatistics.victoryPoints = 0;
    if (victim->Player != nullptr) victim->Player->Data().PlayerStatistics.victoryPoints = 0;

    if (auto* fades = OptionalService<Core::Managers::FadeManager>()) {
        fades->ChangeFadeSettings(Core::Managers::FadeManager::FadeSettingsTypeId::SimpleFade);
        if (auto* fader = fades->FadeContext()) fader->FadeInFadeOut(0, FadeInTime, FadeOutTime);
    }
}

void DeathControllerTutorial::Revive(Kart* kart) {
    GameplayManager* gameplay = _gameplayManager != nullptr ? _gameplayManager : OptionalService<GameplayManager>();
    if (kart == nullptr || gameplay == nullptr || !gameplay->RoundStarted()) return;
    bool isBot = false;
    kart = ReplaceOwnBotKart(kart, isBot);
    // From here on kart may be a replacement, so the healing, the placing and the event all apply
    // to the returned one.
    if (kart == nullptr) return;

    RestoreSounds(kart);
    kart->SetActive(true, true);
    kart->SetVehicleStatus(TarnwellKartPhysics::Kart::Status(true, false), FREEZE_TIME);
    if (kart->Health) kart->Health->Heal(100.0f);

    auto* karts = OptionalService<KartManager>();
    // The index counts from 0, so 1 is the second spawn point. A missing manager, spawn entry or
    // transform all end in the fallback branch.
    const VehicleSpawnPoint* spawn = karts != nullptr ? karts->GetSpawnPoint(REVIVE_SPAWN_POINT) : nullptr;
    Engine::Transform* point = spawn != nullptr ? spawn->point.Get() : nullptr;
    if (point != nullptr) {
        PlaceRevived(kart, point->position() + Engine::Vector3::Up() * REVIVE_HEIGHT);
        // The heading is applied to the kart's rotator, not to its root transform, and only when
        // the spawn point exists; in the fallback the kart keeps its heading.
        if (Engine::Transform* rotator = kart->rotator.Get()) rotator->SetRotation(point->rotation());
    } else {
        // A tutorial map without its second spawn point: the kart comes back where it died.
        Engine::Debug::LogError("No spawn point " + std::to_string(REVIVE_SPAWN_POINT) + " to revive " + kart->KartName() +
                                " at");
        PlaceRevived(kart, kart->transform()->position());
    }
    OnRevive.Raise(kart);
}

void DeathControllerTutorial::ForceRevive(Kart* kart) {
    Engine::Debug::LogError("Force revive!");
    Revive(kart);
}

void DeathControllerTutorial::OnKillAnimationFinishedHandler(Kart* kart) {
    if (kart == nullptr) return;
    if (kart->IsBot) DestroyBot(kart);
    // The base handler is not called; its event is raised directly, and for the own kart too,
    // although that kart is revived.
    DeathController::OnDeath.Raise(kart);
}

}  // namespace Marvane
