#include "netsession/NetworkGameplayManager.h"

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartCreator.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

namespace {

// An event about a kart goes through the runtime its entity lives in: in a game the current one,
// where several peers run side by side in one process the kart's own peer. The previous runtime
// is current again afterwards.
class KartRuntimeScope {
public:
    explicit KartRuntimeScope(const TarnwellKartPhysics::Kart* kart) : _previous(CurrentNetworkRuntime()) {
        auto* behaviour = kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
        INetworkRuntime* own = behaviour != nullptr ? behaviour->Runtime() : nullptr;
        if (own != nullptr && own != _previous) {
            SetCurrentNetworkRuntime(own);
            _switched = true;
        }
    }
    ~KartRuntimeScope() {
        if (_switched) SetCurrentNetworkRuntime(_previous);
    }
    KartRuntimeScope(const KartRuntimeScope&) = delete;
    KartRuntimeScope& operator=(const KartRuntimeScope&) = delete;

private:
    INetworkRuntime* _previous;
    bool _switched = false;
};

}  // namespace

NetworkGameplayManager::NetworkGameplayManager(NetworkManager& network)
    : _network(network), _kartManager(OptionalService<KartManager>()), _gameplayManager(OptionalService<GameplayManager>()) {
    _entityReceivedToken = _network.OnEntityReceived.Subscribe([this](Net::NetworkEntity& entity) { OnEntityReceived(entity); });
    Engine::Debug::Log("<color=yellow>NetworkGameplayManager initialized</color>");
}

NetworkGameplayManager::~NetworkGameplayManager() {
    if (!_disposed) _network.OnEntityReceived.Unsubscribe(_entityReceivedToken);
}

void NetworkGameplayManager::Dispose() {
    if (_disposed) return;
    Engine::Debug::Log("<color=yellow>NetworkGameplayManager disposed</color>");
    _network.OnEntityReceived.Unsubscribe(_entityReceivedToken);
    _entityReceivedToken = 0;
    _disposed = true;
}

void NetworkGameplayManager::OnEntityReceived(Net::NetworkEntity& entity) {
    Engine::GameObject* object = entity.gameObject();
    if (object == nullptr) return;
    if (auto* kart = object->GetComponent<Kart>())
        SetupKart(kart, dynamic_cast<const ClientProtocolToken*>(entity.AttachToken().get()));
}

void NetworkGameplayManager::SetupKart(Kart* kart, const ClientProtocolToken* token) {
    if (kart == nullptr) return;
    if (token == nullptr) {
        Engine::Debug::LogError("SetupKart: " + kart->gameObject()->name() + " came without its kart token; not set up");
        return;
    }
    const auto* data = KartCreator::GameData(nullptr);
    const auto* record = data != nullptr ? data->KartsData().Get(static_cast<Enumerators::KartId>(token->kartId)) : nullptr;
    if (record == nullptr) {
        Engine::Debug::LogError("SetupKart: kart id " + std::to_string(token->kartId) + " of " + token->name +
                                " is no kart of the game; the kart is not set up");
        return;
    }
    const std::vector<int> perks(token->perks.begin(), token->perks.end());
    KartCreator::Setup(kart, token->name, token->suit, false, KartCreator::SkinOrFirst(*record, token->skinId), record, perks);
    kart->SelectedCustomization.suit = static_cast<Enumerators::DriverSuit>(token->suit);

    PlayersRegistry* registry = _kartManager != nullptr ? _kartManager->PlayersRegistry() : nullptr;
    MatchPlayerBehaviour* player = registry != nullptr ? registry->Get(token->playerId) : nullptr;
    if (player == nullptr)
        Engine::Debug::LogError("SetupKart: player with id = " + std::to_string(token->playerId) + " not found!");
    else if (auto* network = kart->GetComponent<NetworkKartBehaviour>())
        network->OnPlayerChanged(player);

    if (_kartManager == nullptr) return;
    for (const auto& known : _kartManager->Karts())
        if (known.Get() == kart) return;
    _kartManager->AddKart(kart);
    // The death rules watch the kart from the next frame on, as they do every spawned kart.
    Engine::Ref<Kart> added = kart;
    KartManager* karts = _kartManager;
    std::weak_ptr<int> alive = _alive;
    Utilities::DoActionDelayed(
        [added, karts, alive] {
            if (alive.expired() || !added) return;
            if (DeathController* deaths = karts->DeathController()) {
                deaths->UnRegister(added.Get());
                deaths->Register(added.Get());
            } else {
                Engine::Debug::LogError("_kartManager.DeathController is still null :(");
            }
        },
        0.0f);
    Engine::Debug::Log("<color=cyan>Added kart: " + kart->KartName() + ", count: " +
                       std::to_string(_kartManager->Karts().size()) + "</color>");
}

NetworkGameplayManager* NetworkGameplayManager::Current() {
    NetworkManager* network = NetworkManager::Instance();
    NetworkGameplayManager* gameplay = network != nullptr ? network->Gameplay() : nullptr;
    return gameplay != nullptr && !gameplay->Disposed() ? gameplay : nullptr;
}

void NetworkGameplayManager::SendDamageEvent(Kart* target, const DamageParameters& parameters, EventTargets targets,
                                             EventReliability reliability) {
    KartRuntimeScope scope(target != nullptr ? target : parameters.DamageDealer);
    DamageEvent* evnt = DamageEvent::Create(targets, reliability);
    if (evnt == nullptr) return;
    // The critical flag, the damage really taken and the floating text stay here: receivers see a
    // critical hit as a plain hit of the doubled amount.
    evnt->SetAirProjectileHit(parameters.AirProjectileHit);
    evnt->SetDamage(parameters.Damage);
    evnt->SetIgnoreDamageReduction(parameters.IgnoreDamageReduction);
    evnt->SetProjectileType(static_cast<int>(parameters.ProjectyleType));
    evnt->SetReason(static_cast<int>(parameters.Reason.Id));
    if (parameters.DamageDealer != nullptr) evnt->SetDamageDealerId(NetworkId{parameters.DamageDealer->NetworkId});
    if (target != nullptr) evnt->SetTargetKartId(NetworkId{target->NetworkId});
    evnt->Send();
}

void NetworkGameplayManager::SendCollisionEvent(const Kart& source, CollisionType type, int relativeVelocityMagnitude) {
    KartRuntimeScope scope(&source);
    CollisionEvent::Post(EventTargets::Others, static_cast<int>(type), NetworkId{source.NetworkId},
                         relativeVelocityMagnitude);
}

}  // namespace Marvane
