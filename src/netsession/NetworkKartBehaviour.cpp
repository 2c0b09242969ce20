#include "netsession/NetworkKartBehaviour.h"

#include <exception>
#include <string>

#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/KartStateGuard.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

namespace {
constexpr const char* kRotation = "Rotation";
constexpr const char* kHealth = "Health";
constexpr const char* kWeapon = "Weapon";
constexpr const char* kBooster = "Booster";
constexpr const char* kActive = "Active";
constexpr const char* kInvincible = "Invincible";
constexpr const char* kCanMove = "CanMove";
constexpr const char* kVelocityMagnitude = "VelocityMagnitude";
constexpr const char* kEnginePitch = "EnginePitch";
}  // namespace

bool NetworkKartBehaviour::IsOwner() const { return entity() != nullptr && entity()->IsOwner(); }

NetworkId NetworkKartBehaviour::Id() const { return entity() != nullptr ? entity()->NetworkId() : NetworkId{}; }

bool NetworkKartBehaviour::OnProxy() const { return entity() != nullptr && !entity()->IsOwner(); }

void NetworkKartBehaviour::Attached() {
    _runtime = CurrentNetworkRuntime();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    if (auto* config = ServiceLocator::TryGet<::Core::Managers::GameConfigManager>()) {
        HEALTH_CHECK_INTERVAL = config->HealthFixInterval;
        _healthFixEnabled = config->HealthFixEnabled;
    }
    IKartState* s = state();
    // The runtime moves a copy's object from here and reads the owner's position from it.
    if (s != nullptr) s->Transform().SetTransforms(transform());
    if (s != nullptr) RegisterCallbacks(*s);
    _kart = GetComponent<Kart>();
    if (Kart* kart = _kart.Get()) _rotator = kart->rotator;
    _detached = false;

    Engine::Ref<NetworkKartBehaviour> self(this);
    if (_gameplayManager != nullptr)
        _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
            [self](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
                if (NetworkKartBehaviour* behaviour = self.Get()) behaviour->RemoveCallbacks();
            });
    _deathController = _kartManager != nullptr ? _kartManager->DeathController() : nullptr;
    if (_deathController != nullptr)
        _deathToken = _deathController->OnDeath.Subscribe([self](Kart* dead) {
            NetworkKartBehaviour* behaviour = self.Get();
            if (behaviour != nullptr && dead != nullptr && dead == behaviour->GetKart()) behaviour->RemoveCallbacks();
        });

    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(_runtime);
    if (runtime == nullptr || !runtime->IsServer()) return;
    runtime->SetClientStateCheck(KartState::TypeIdValue, &CheckClientState);
    // A client's kart: what it came with is what the host holds it to, and its spawn window opens.
    if (entity() != nullptr && !IsOwner() && !entity()->OwnerConnection().IsNone())
        KartStateGuard::Of(*runtime).KartAttached(*entity());
}

void NetworkKartBehaviour::RegisterCallbacks(IKartState& s) {
    Engine::Ref<NetworkKartBehaviour> self(this);
    auto bind = [&](const char* property, void (NetworkKartBehaviour::*handler)()) {
        s.AddCallback(property, [self, handler] {
            if (NetworkKartBehaviour* behaviour = self.Get()) (behaviour->*handler)();
        }, this);
    };
    bind(kRotation, &NetworkKartBehaviour::OnRotationChanged);
    bind(kHealth, &NetworkKartBehaviour::OnHealthChanged);
    bind(kWeapon, &NetworkKartBehaviour::OnWeaponChanged);
    bind(kBooster, &NetworkKartBehaviour::OnBoosterChanged);
    bind(kActive, &NetworkKartBehaviour::OnActiveChanged);
    bind(kInvincible, &NetworkKartBehaviour::OnVehicleStatusChanged);
    bind(kCanMove, &NetworkKartBehaviour::OnVehicleStatusChanged);
    bind(kVelocityMagnitude, &NetworkKartBehaviour::OnVelocityMagnitudeChanged);
    bind(kEnginePitch, &NetworkKartBehaviour::OnEnginePitchChanged);
}

void NetworkKartBehaviour::RemoveCallbacks() {
    if (_detached) return;
    _detached = true;
    try {
        // A service the registry no longer holds is gone, and so is what it raised.
        if (_gameplayManager != nullptr && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager)
            _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
        _roundFinishedToken = 0;
        // The mode's death controller is replaced at a mode change: only the one still in use is unsubscribed.
        if (_deathController != nullptr && _kartManager != nullptr &&
            ServiceLocator::TryGet<KartManager>() == _kartManager && _kartManager->DeathController() == _deathController)
            _deathController->OnDeath.Unsubscribe(_deathToken);
        _deathController = nullptr;
        _deathToken = 0;
        if (IKartState* s = state()) {
            for (const char* property : {kHealth, kWeapon, kBooster, kActive, kInvincible, kCanMove})
                s->RemoveCallback(property, this);
        }
    } catch (const std::exception& error) {
        Engine::Debug::LogWarning(std::string("RemoveCallbacks failed, exception: ") + error.what());
    }
}

void NetworkKartBehaviour::OnDestroy() {
    RemoveCallbacks();
    try {
        if (IKartState* s = state()) s->RemoveAllCallbacks(this);
    } catch (const std::exception& error) {
        Engine::Debug::LogWarning(std::string("RemoveCallbacks failed, exception: ") + error.what());
    }
}

// ---- Property callbacks -----------------------------------------------------------------------

void NetworkKartBehaviour::OnRotationChanged() {
    if (IKartState* s = state()) _targetRotation = s->Rotation();
}

void NetworkKartBehaviour::OnHealthChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (kart == nullptr || !kart->Health || s == nullptr) {
        Engine::Debug::LogWarning("Something equal to null! Kart: " + std::to_string(kart == nullptr) +
                                  ", _kart.Health " + std::to_string(kart == nullptr || !kart->Health) +
                                  ", state: " + std::to_string(s == nullptr));
        return;
    }
    if (IsOwner() && kart->Health->CurrentValue() != _ownerHealthWritten) return;
    const bool wasAlive = kart->Health->IsAlive();
    kart->Health->UpdateFromNetwork(s->Health());
    // The owner decides its kart's health; its word of a death the host's copy has not had yet
    // is a death of that copy too, so the host runs the wreck, the respawn and the counts.
    if (wasAlive && !kart->Health->IsAlive() && !IsOwner() && _runtime != nullptr && _runtime->IsServer())
        kart->Health->DieByOwnersWord();
}

void NetworkKartBehaviour::OnWeaponChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || kart->Weapon == nullptr || s == nullptr) return;
    kart->Weapon->UpdateFromNetwork(s->Weapon());
}

void NetworkKartBehaviour::OnBoosterChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || kart->Booster == nullptr || s == nullptr) return;
    kart->Booster->UpdateFromNetwork(s->Booster());
}

void NetworkKartBehaviour::OnActiveChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || s == nullptr) return;
    kart->SetActive(s->Active(), false);
}

void NetworkKartBehaviour::OnVehicleStatusChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || s == nullptr) return;
    kart->SetVehicleStatus(Kart::Status(s->Invincible(), s->CanMove()), 0);
}

void NetworkKartBehaviour::OnVelocityMagnitudeChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || s == nullptr) return;
    kart->velMag = s->VelocityMagnitude();
}

void NetworkKartBehaviour::OnEnginePitchChanged() {
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (!OnProxy() || kart == nullptr || s == nullptr) return;
    if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->SetEnginePitch(s->EnginePitch());
}

// ---- Frames -------------------------------------------------------------------------------------

void NetworkKartBehaviour::Update() {
    if (!OnProxy()) return;
    if (Engine::Transform* rotator = _rotator.Get())
        rotator->SetRotation(Engine::Quaternion::Lerp(rotator->rotation(), _targetRotation, ROTATION_LERP_VALUE));
    if (_healthFixEnabled && _runtime != nullptr && _runtime->IsServer()) CheckHealth();
}

// The host's copy takes every hit its peers report, the owner's word on them comes a round trip
// later: in the meantime the host passes on the lower health it already knows.
void NetworkKartBehaviour::CheckHealth() {
    if (_healthCheckInterval > 0) {
        _healthCheckInterval -= Engine::Time::DeltaTime();
        return;
    }
    _healthCheckInterval = HEALTH_CHECK_INTERVAL;
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (kart == nullptr || !kart->Health || s == nullptr) return;
    const int health = kart->Health->CurrentValue();
    if (health < s->Health()) s->SetHealth(health);
}

void NetworkKartBehaviour::FixedUpdate() {
    if (_detached || !IsOwner()) return;
    Kart* kart = _kart.Get();
    IKartState* s = state();
    if (kart == nullptr || s == nullptr) return;
    s->SetVelocityMagnitude(kart->velMag);
    if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) s->SetEnginePitch(audio->EnginePitch());
}

void NetworkKartBehaviour::OnPlayerChanged(MatchPlayerBehaviour* player) {
    Kart* kart = _kart.Get();
    if (kart == nullptr || player == nullptr) return;
    kart->Player = player;
    player->Bind(kart);
    PlayerChanged.Raise(kart);
}

void NetworkKartBehaviour::CheckClientState(Net::ClientStateUpdate& update) {
    Engine::GameObject* object = update.Entity().gameObject();
    auto* behaviour = object != nullptr ? object->GetComponent<NetworkKartBehaviour>() : nullptr;
    Kart* kart = behaviour != nullptr ? behaviour->GetKart() : nullptr;
    // Before the host has set its copy of the kart up there is no maximum to hold it to.
    if (update.Carries(KartState::HealthProperty) && kart != nullptr && kart->Health) {
        const int maximum = kart->Health->MaxValue();
        if (update.IntValue(KartState::HealthProperty) > maximum) update.SetIntValue(KartState::HealthProperty, maximum);
    }
    // The owner's word of its kart's death, ahead of any hit the host ran to 0 itself: the held
    // weapon goes back on the map as a host kart's does at its death. The same update may empty
    // the slot, so the drop comes before the host applies it.
    if (update.Carries(KartState::HealthProperty) && update.IntValue(KartState::HealthProperty) <= 0 &&
        kart != nullptr && kart->Health && kart->Health->IsAlive() && kart->Weapon != nullptr) {
        kart->Weapon->Drop(true);
        // Dropped once: the death this word raises on the host's copy finds the slot empty.
        kart->Weapon->RemoveLocally();
    }
    auto* runtime = behaviour != nullptr ? dynamic_cast<Net::NetworkRuntime*>(behaviour->Runtime()) : nullptr;
    if (KartStateGuard* guard = KartStateGuard::Find(runtime)) guard->Check(update);
}

}  // namespace Marvane
