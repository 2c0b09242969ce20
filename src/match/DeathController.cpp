#include "match/DeathController.h"

#include <algorithm>
#include <memory>

#include "combat/KartWeapon.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "backend/GameConfigManager.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "match/KartManager.h"
#include "platform/physics/Rigidbody.h"
#include "karts/KartEffectsController.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "platform/net/NetworkRuntime.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/INetworkRuntime.h"

namespace Marvane {

namespace {

GameplayManager* Gameplay(const TarnwellKartPhysics::Kart* kart) {
    if (kart != nullptr && kart->_gameplayManager != nullptr) return kart->_gameplayManager;
    return OptionalService<GameplayManager>();
}

}  // namespace

INetworkRuntime* DeathController::RuntimeOf(const Kart* kart) {
    auto* behaviour = kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
    if (behaviour != nullptr && behaviour->Runtime() != nullptr) return behaviour->Runtime();
    return CurrentNetworkRuntime();
}

DeathController::~DeathController() {
    for (auto& sequence : _sequences) Utilities::KillSequence(sequence);
    for (auto& animation : _animations) Utilities::KillSequence(animation.second);
    for (const auto& entry : _karts)
        if (Kart* kart = entry.Get()) Leave(kart);
}

void DeathController::Register(Kart* kart) {
    if (kart == nullptr || IsRegistered(kart)) return;
    _karts.emplace_back(kart);
    if (kart->Health)
        kart->Health->OnDie.Subscribe([this](Kart* victim, Kart* killer) { OnKartDiedHandler(victim, killer); }, this);
}

void DeathController::UnRegister(Kart* kart) {
    if (kart != nullptr && IsRegistered(kart)) Leave(kart);
    std::erase_if(_karts, [kart](const Engine::Ref<Kart>& entry) { return !entry || entry.Get() == kart; });
}

void DeathController::Leave(Kart* kart) {
    if (kart->Health) kart->Health->OnDie.UnsubscribeOwner(this);
}

void DeathController::OnKartDiedHandler(Kart* victim, Kart* /*killer*/) {
    INetworkRuntime* runtime = RuntimeOf(victim);
    if (runtime != nullptr && runtime->IsServer() && victim != nullptr && victim->Weapon != nullptr)
        victim->Weapon->Drop(true);
    Kill(victim);
}

void DeathController::Kill(Kart* kart) {
    if (kart == nullptr) return;
    auto* config = OptionalService<::Core::Managers::GameConfigManager>();
    const float wreck = static_cast<float>(config != nullptr ? config->KartRespawnTime : 6) + 1.0f;
    kart->SetVehicleStatus(TarnwellKartPhysics::Kart::Status(true, false), wreck);

    INetworkRuntime* runtime = RuntimeOf(kart);
    const bool server = runtime == nullptr || runtime->IsServer();
    // The host lets a client's wreck be frozen, invincible and hidden while it lasts; its health
    // stays at 0 (only a revive may raise it).
    if (KartStateGuard* guard = KartStateGuard::Find(dynamic_cast<const Net::NetworkRuntime*>(runtime))) {
        guard->KartDied(NetworkId{kart->NetworkId});
        guard->OpenWindow(NetworkId{kart->NetworkId}, KartStateGuard::WindowKind::Death,
                          wreck + KartStateGuard::SpawnWindowMargin);
    }
    if (kart->IsMyVehicle || (server && kart->IsBot)) {
        // The explosion goes out through the kart's own peer.
        INetworkRuntime* previous = CurrentNetworkRuntime();
        if (runtime != nullptr && runtime != previous) SetCurrentNetworkRuntime(runtime);
        KartEffectsController::SendExplosionEvent(kart->tr ? kart->tr->position() : kart->transform()->position());
        if (runtime != nullptr && runtime != previous) SetCurrentNetworkRuntime(previous);
    }
    kart->SetActive(false, true);
    PlayKillAnimation(kart);
    // Every peer empties its copy's slots, so nothing held survives into the respawn.
    if (kart->Weapon != nullptr) kart->Weapon->RemoveLocally();
    if (kart->Booster != nullptr) kart->Booster->RemoveLocally();
    if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->PlayEngineStoppedSound();
}

void DeathController::PlayKillAnimation(Kart* kart) {
    Engine::Ref<Kart> ref(kart);
    const int id = ++_lastAnimation;
    std::weak_ptr<int> alive = _alive;
    Tweening::SequenceHandle animation = Utilities::DoActionDelayed(
        [this, alive, ref, id] {
            if (alive.expired() || _disposed) return;
            std::erase_if(_animations, [id](const auto& entry) { return entry.first == id; });
            // A kart destroyed during its animation has nothing left to end.
            Kart* kart = ref.Get();
            if (kart == nullptr) return;
            // What the end sets off may end the match and dispose this controller; its owner
            // keeps it until the handler has returned.
            ++_running;
            OnKillAnimationFinishedHandler(kart);
            --_running;
        },
        DEATH_ANIMATION_DURATION);
    _animations.emplace_back(id, animation);
}

void DeathController::OnKillAnimationFinishedHandler(Kart* kart) {
    OnDeath.Raise(kart);
    // A listener ended the match: the rest belongs to a match that is over.
    if (_disposed) return;
    if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->Mute();

    GameplayManager* gameplay = Gameplay(kart);
    int standing = 0;
    if (gameplay != nullptr)
        for (MatchPlayerBehaviour* player : gameplay->Players())
            if (!player->Data().PlayerStatistics.isDefeated) ++standing;

    INetworkRuntime* runtime = RuntimeOf(kart);
    const bool server = runtime != nullptr && runtime->IsServer();
    if (server && standing < 2) {
        // The round's end stops the deaths' animations of its own peer's karts. One still running
        // after it (its peer's round ended under another peer's services: several peers in one
        // process) has nothing left to end, and a second finish would send a second MatchEnded.
        if (gameplay != nullptr && gameplay->RoundStarted()) {
            // The finish runs on the kart's own peer, as its explosion goes out through it.
            INetworkRuntime* previous = CurrentNetworkRuntime();
            if (runtime != previous) SetCurrentNetworkRuntime(runtime);
            // A global finish would be refused on a single-player host once it ignores the
            // server's round finish, and the match would never end: there the last player
            // standing ends it as the game-over exit does, for this peer alone.
            if (runtime->LocalRole() == PeerRole::SinglePlayer)
                gameplay->FinishAndShowResults(false, false, true, true, false, false);
            else
                gameplay->FinishAndShowResults(true, false, true, true, false, false);
            if (runtime != previous) SetCurrentNetworkRuntime(previous);
        }
        return;
    }
    if (kart->IsMyVehicle) return;
    if (standing <= 1) OnLastPlayerDied.Raise();
    DestroyBot(kart);
}

void DeathController::DestroyBot(Kart* kart) {
    if (kart == nullptr || !kart->IsBot || !kart->IsOwner) return;
    Engine::Debug::Log("<color=#44ff44>Destroying bot: " + kart->KartName() + " after death.</color>");
    if (kart->Player != nullptr) kart->Player->Data().PlayerStatistics.Defeat(false);
    UnRegister(kart);
    Engine::Object::Destroy(kart->gameObject());
}

void DeathController::Dispose() {
    _disposed = true;
    for (const auto& entry : _karts)
        if (Kart* kart = entry.Get()) Leave(kart);
    _karts.clear();
    for (auto& sequence : _sequences) Utilities::KillSequence(sequence);
    for (auto& animation : _animations) Utilities::KillSequence(animation.second);
    _sequences.clear();
    _animations.clear();
    OnDeath.Clear();
    OnLastPlayerDied.Clear();
}

void DeathController::DoDelayed(std::function<void()> call, float seconds) {
    // The call finds its own entry through a weak link: the sequence owns the call, so a strong
    // one would keep both alive for good, and a link that dies with this function would leave the
    // entry behind after the call ran.
    auto self = std::make_shared<std::weak_ptr<Tweening::Sequence>>();
    std::weak_ptr<int> alive = _alive;
    Tweening::SequenceHandle handle = Utilities::DoActionDelayed(
        [this, alive, call = std::move(call), self] {
            if (alive.expired()) return;
            if (Tweening::SequenceHandle own = self->lock()) std::erase(_sequences, own);
            call();
        },
        seconds);
    *self = handle;
    _sequences.push_back(std::move(handle));
}

void DeathController::PlayLostMatchSound() {
    auto* sounds = OptionalService<SoundManager>();
    if (sounds == nullptr) return;
    auto parameters = std::make_shared<SoundParameters>();
    parameters->Priority =
        sounds->Settings() ? sounds->Settings()->priorities.ambientPriority : SoundPriorities{}.ambientPriority;
    sounds->PlaySound(SoundType::LostMatch, parameters, true);
}

void DeathController::RecordLostMatch(int rank) const {
    if (rank < 4) return;
    PlayLostMatchSound();
    auto* karts = OptionalService<KartManager>();
    Kart* mine = karts != nullptr ? karts->MyKart() : nullptr;
    if (mine != nullptr && mine->Player != nullptr) mine->Player->Data().PlayerStatistics.Defeat(true);
}

DeathController::Kart* DeathController::ReplaceOwnBotKart(Kart* kart, bool& isBot) {
    isBot = false;
    if (kart == nullptr || !kart->IsBot || !kart->IsOwner) return kart;
    isBot = true;
    auto* karts = OptionalService<KartManager>();
    if (karts == nullptr) return kart;
    Kart* replacement = karts->SwitchBotKart(kart);
    if (replacement == nullptr) Engine::Debug::LogError("The bot's new kart could not be made; it is not revived");
    return replacement;
}

void DeathController::RestoreSounds(Kart* kart) {
    auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
    if (audio == nullptr) return;
    auto* sounds = OptionalService<SoundManager>();
    audio->SetMuted(!(sounds != nullptr && sounds->SoundOn()));
}

void DeathController::PlaceRevived(Kart* kart, Engine::Vector3 position) {
    kart->transform()->SetPosition(position);
    if (Engine::Rigidbody* body = kart->rb.Get()) {
        body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
        body->SetPosition(position);
        body->SetVelocity(Engine::Vector3{});
        body->SetAngularVelocity(Engine::Vector3{});
    }
    kart->SetVelocityFromNetwork(0);
}

bool DeathController::IsRegistered(const Kart* kart) const {
    return kart != nullptr && std::any_of(_karts.begin(), _karts.end(),
                                          [kart](const Engine::Ref<Kart>& entry) { return entry.Get() == kart; });
}

std::vector<DeathController::Kart*> DeathController::Karts() const {
    std::vector<Kart*> alive;
    for (const auto& entry : _karts)
        if (entry) alive.push_back(entry.Get());
    return alive;
}

void DeathControllerClassic::Kill(Kart* kart) {
    DeathController::Kill(kart);
    if (kart != nullptr && kart->Player != nullptr) kart->Player->Data().PlayerStatistics.Defeat(false);
}

void DeathControllerClassic::OnKillAnimationFinishedHandler(Kart* kart) {
    if (kart->IsMyVehicle) PlayLostMatchSound();
    DeathController::OnKillAnimationFinishedHandler(kart);
}

}  // namespace Marvane
