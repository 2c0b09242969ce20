/*
 * Applies the match events and entities that arrive through NetworkManager to the karts known
 * here, and sends damage, kill and collision events out. Incoming events name karts by network id,
 * which FindKart resolves against KartManager's list; SetupKart is what puts a received kart into
 * that list, so events and projectiles about a kart find it only afterwards. Handlers drop events
 * while another runtime is current, and senders switch to the kart's own runtime for the length of
 * the call. The subscriptions last from construction until Dispose, so the NetworkManager has to
 * outlive that.
 */
#include "netsession/NetworkGameplayManager.h"

#include <algorithm>
#include <string>

#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "app/sound/SoundManager.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BuffRegistry.h"
#include "combat/IceCannonAreaBuff.h"
#include "combat/ItemManager.h"
#include "combat/SpawnedProjectile.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartCreator.h"
#include "match/KartHealth.h"
#include "match/KartKillProcessor.h"
#include "match/KartManager.h"
#include "netschema/BuffEvent.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/KillEvent.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "progression/QuestManager.h"
#include "telemetry/MatchEventNames.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

namespace {

// An event about a kart goes through the runtime its entity lives in: in a game the current one,
// where several peers run side by side in one process the kart's own peer. The previous runtime
// is current again afterwards.
class KartRuntimeScope {
public:
    // The current runtime is remembered first. A null kart, or one without a network behaviour,
    // leaves it in place.
    explicit KartRuntimeScope(const TarnwellKartPhysics::Kart* kart) : _previous(CurrentNetworkRuntime()) {
        auto* behaviour = kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
        INetworkRuntime* own = behaviour != nullptr ? behaviour->Runtime() : nullptr;
        // Only a real change sets _switched, so the destructor puts back just what this scope
        // replaced, and nested scopes unwind in order.
        if (own != nullptr && own != _previous) {
            SetCurrentNetworkRuntime(own);
            _switched = true;
        }
    }
    ~KartRuntimeScope() {
        if (_switched) SetCurrentNetworkRuntime(_previous);
    }
    // A copy would restore the previous runtime a second time, possibly in the middle of another
    // scope.
    KartRuntimeScope(const KartRuntimeScope&) = delete;
    KartRuntimeScope& operator=(const KartRuntimeScope&) = delete;

private:
    INetworkRuntime* _previous;
    bool _switched = false;
};

}  // namespace

NetworkGameplayManager::NetworkGameplayManager(NetworkManager& network)
    : _network(network), _kartManager(OptionalService<KartManager>()), _gameplayManager(OptionalService<GameplayManager>()) {
    // The handlers capture this, so each token is kept for Dispose to unsubscribe; a subscription
    // left behind would call into a destroyed object.
    _entityReceivedToken = _network.OnEntityReceived.Subscribe([this](Net::NetworkEntity& entity) { OnEntityReceived(entity); });
    _damageToken = _network.OnDamageEvent.Subscribe([this](const DamageEvent& evnt) { OnDamageEventHandler(evnt); });
    _killToken = _network.OnKillEvent.Subscribe([this](const KillEvent& evnt) { OnKillEventHandler(evnt); });
    _collisionToken =
        _network.OnCollisionEvent.Subscribe([this](const CollisionEvent& evnt) { OnCollisionEventHandler(evnt); });
    _buffToken = _network.OnBuffEvent.Subscribe([this](const BuffEvent& evnt) { OnBuffEventHandler(evnt); });
    Engine::Debug::Log("<color=yellow>NetworkGameplayManager initialized</color>");
}

NetworkGameplayManager::~NetworkGameplayManager() { Dispose(); }

void NetworkGameplayManager::Dispose() {
    // The destructor calls Dispose again after an explicit call, and the flag makes that second
    // run do nothing.
    if (_disposed) return;
    Engine::Debug::Log("<color=yellow>NetworkGameplayManager disposed</color>");
    _network.OnEntityReceived.Unsubscribe(_entityReceivedToken);
    _network.OnDamageEvent.Unsubscribe(_damageToken);
    _network.OnKillEvent.Unsubscribe(_killToken);
    _network.OnCollisionEvent.Unsubscribe(_collisionToken);
    _network.OnBuffEvent.Unsubscribe(_buffToken);
    _entityReceivedToken = _damageToken = _killToken = _collisionToken = _buffToken = 0;
    _itemManager.Reset();
    _disposed = true;
}

// With several peers in one process, an event is handled only by the manager whose runtime is
// current. A manager with no runtime set accepts them all.
bool NetworkGameplayManager::IsMine() const { return _runtime == nullptr || _runtime == CurrentNetworkRuntime(); }

TarnwellKartPhysics::Kart* NetworkGameplayManager::FindKart(std::uint64_t networkId) const {
    // Id 0 stands for "no kart", as SendKillEvent writes it for a missing one, so it must not
    // match a kart whose own NetworkId is still 0.
    if (_kartManager == nullptr || networkId == 0) return nullptr;
    for (const auto& ref : _kartManager->Karts())
        if (Kart* kart = ref.Get(); kart != nullptr && kart->NetworkId == networkId) return kart;
    return nullptr;
}

void NetworkGameplayManager::OnDamageEventHandler(const DamageEvent& evnt) {
    if (!IsMine()) return;
    Kart* target = FindKart(evnt.TargetKartId().Value);
    // Without a target that has health there is nothing to hit, and the event is dropped before
    // any effect or sound.
    if (target == nullptr || !target->Health) return;
    Kart* dealer = FindKart(evnt.DamageDealerId().Value);
    // A dealer named but unknown here is no hit to credit to anyone.
    if (dealer == nullptr && !evnt.DamageDealerId().IsNone()) return;
    // Reason and powerup type travel as plain numbers that SendDamageEvent cast from the same
    // enums, so both ends need the same numbering.
    DamageParameters parameters(evnt.Damage(), DamageReason(static_cast<DamageReasonId>(evnt.Reason())));
    parameters.DamageDealer = dealer;
    parameters.AirProjectileHit = evnt.AirProjectileHit();
    parameters.IgnoreDamageReduction = evnt.IgnoreDamageReduction();
    parameters.ProjectyleType = static_cast<PowerupType>(evnt.ProjectileType());
    // The damage lands before HasPizzaProtection is read further down, so the choice of sound sees
    // the shield as this hit left it.
    target->Health->TakeDamage(parameters);
    SpawnProjectileImpactVFX(parameters.ProjectyleType, target);

    // A hit by another kart without a powerup has no impact sound in the switch below; instead
    // both karts raise their own sound action.
    if (dealer != nullptr && parameters.ProjectyleType == PowerupType::None) {
        if (target->OnSoundAction.HasSubscribers()) target->OnSoundAction.Raise(target);
        if (dealer->OnSoundAction.HasSubscribers()) dealer->OnSoundAction.Raise(dealer);
    }
    // The impact sound needs a dealer and plays only where the target kart is owned. Damage and
    // effect above have already been applied in either case.
    if (dealer == nullptr || !target->IsOwner) return;
    SoundType sound{};
    bool play = true;
    // Two powerups share the soda launcher's sound. A type not listed clears play, so the default
    // value of sound is not played.
    switch (parameters.ProjectyleType) {
        case PowerupType::SodaLauncher:
        case PowerupType::MachineGum: sound = SoundType::SodaLauncherImpact; break;
        case PowerupType::PizzaShield: sound = SoundType::PizzaShieldImpact; break;
        case PowerupType::RollerGrillArtillery: sound = SoundType::RollerGrillImpact; break;
        case PowerupType::DonutMinesDispenser: sound = SoundType::DonutMinesImpact; break;
        default: play = false; break;
    }
    // Only the mines' impact sounds on a kart whose pizza shield holds.
    if (target->Health->HasPizzaProtection() && parameters.ProjectyleType != PowerupType::DonutMinesDispenser) play = false;
    auto* sounds = OptionalService<SoundManager>();
    if (!play || sounds == nullptr) return;
    auto sound3d = std::make_shared<SoundParameters>();
    // Without sound settings the default priorities apply, so a missing settings object does not
    // silence the hit.
    const SoundPriorities priorities = sounds->Settings() ? sounds->Settings()->priorities : SoundPriorities{};
    // A hit on the player's own vehicle gets the increase on top of the base value: base 10 with
    // an increase of 5 would give 15, against 10 for another kart.
    sound3d->Priority = priorities.miscPriority + (target->IsMyVehicle ? priorities.highPriorityIncrease : 0);
    sounds->PlaySound3D(sound, target->tr ? target->tr->position() : target->transform()->position(), sound3d);
}

void NetworkGameplayManager::SpawnProjectileImpactVFX(PowerupType type, Kart* target) {
    // The matchmaking server shows nothing, so it creates no effect objects.
    if (target == nullptr || NetworkManager::IsMatchmakingServer()) return;
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    if (data == nullptr) return;
    const auto& rows = data->VFXData().powerups;
    const auto row = std::find_if(rows.begin(), rows.end(), [type](const auto& r) { return r.type == type; });
    if (row == rows.end()) return;
    const std::string effect = row->Get();
    Engine::Engine* engine = Engine::Engine::Current();
    // The template is looked up before Instantiate, so a row that names an effect the scenes do
    // not have is skipped quietly.
    if (effect.empty() || engine == nullptr || !engine->Scenes().HasTemplate(effect)) return;
    Engine::GameObject* vfx = engine->Scenes().Instantiate(effect);
    if (vfx == nullptr) return;
    vfx->transform()->SetPosition(target->tr ? target->tr->position() : target->transform()->position());
    vfx->transform()->SetRotation(Engine::Quaternion::Euler(0, Engine::Random::Range(0.0f, 360.0f), 0));
    // The delayed call holds a Ref and not the raw pointer, because the object may be gone before
    // its lifetime has run out; the lambda tests it before destroying.
    Engine::Ref<Engine::GameObject> spawned(vfx);
    Utilities::DoActionDelayed(
        [spawned] {
            if (Engine::GameObject* object = spawned.Get()) Engine::Object::Destroy(object);
        },
        ImpactVFXLifetime);
}

void NetworkGameplayManager::OnKillEventHandler(const KillEvent& evnt) {
    if (!IsMine() || _kartManager == nullptr) return;
    Kart* killer = FindKart(evnt.KillerTargetKartId().Value);
    // A kill needs a known killer: an event sent with killer id 0 changes no statistics. An
    // unknown victim is passed on as null.
    if (killer == nullptr) return;
    Kart* victim = FindKart(evnt.VictimTargetKartId().Value);
    // Every kart's statistics get the event, not just those of the two involved, and each works
    // out its own share from killer and victim.
    for (const auto& ref : _kartManager->Karts())
        if (Kart* kart = ref.Get()) kart->Statistics.RegisterKillFromServer(evnt, killer, victim);
}

void NetworkGameplayManager::OnCollisionEventHandler(const CollisionEvent& evnt) {
    if (!IsMine()) return;
    Kart* kart = FindKart(evnt.Source().Value);
    if (kart == nullptr) return;
    auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
    if (audio == nullptr) return;
    // The speed crosses the network as a whole number, so its fraction is already lost here.
    const float speed = static_cast<float>(evnt.RelativeVelocityMagnitude());
    // The numbers are the CollisionType values that SendCollisionEvent casts to int. Any other
    // value plays nothing.
    if (evnt.Type() == 0) audio->PlayCollisionSound(speed, SoundType::KartCollision);
    else if (evnt.Type() == 1) audio->PlayCollisionSound(speed, SoundType::ObstacleCollision);
}

void NetworkGameplayManager::OnBuffEventHandler(const BuffEvent& evnt) {
    if (!IsMine()) return;
    Kart* target = FindKart(evnt.Target().Value);
    if (target == nullptr) return;
    Kart* source = FindKart(evnt.Source().Value);
    // The item manager is looked up at first need and kept until Dispose. While there is none, no
    // buff event is handled, not even one for a registered buff, since this check comes first.
    if (!_itemManager) _itemManager = TarnwellKartPhysics::ItemManager::Instance();
    if (!_itemManager) {
        Engine::Debug::LogError("<color=yellow>OnBuffEventHandler: _itemManager is null</color>");
        return;
    }
    const std::string& buffId = evnt.BuffId();
    // One event carries three meanings: added, refreshed (not added, with a duration above 0) and
    // removed (not added, with no duration). Not added with 5 is a refresh, not added with 0 a
    // removal.
    const bool refresh = !evnt.IsAdded() && evnt.UpdatedDuration() > 0;
    BuffRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->BuffRegistry() : nullptr;
    // A buff known to the registry is dealt with entirely in this block. The item lookup below is
    // for the other ids.
    if (ISyncedBuff* synced = registry != nullptr ? registry->Get(buffId) : nullptr) {
        if (refresh) {
            // A refresh extends a buff that is running and does not start one that is missing.
            if (StatModifierBuff* running = target->Buffs.GetStatModifier(synced->BuffId()))
                running->UpdateEffectDuration(evnt.UpdatedDuration());
            return;
        }
        // The registered template holds no kart: this ends nothing.
        synced->Dispose();
        if (!evnt.IsAdded()) return;
        // A freeze area outlives its owner's kart: its slow then names no source and holds no perk.
        if (source == nullptr && buffId != IceCannonAreaBuff::BUFF_ID) {
            Engine::Debug::LogWarning(buffId + " buff source is null! Failed to apply the buff to the " + target->KartName());
            return;
        }
        synced->ApplyTo(target, source);
        return;
    }

    const auto type = static_cast<PowerupType>(evnt.PowerupType());
    // Outside the registry the settings come from the item itself, so the powerup type and the
    // buff id together have to name an item that exists here.
    TarnwellKartPhysics::Item* item = _itemManager->GetItem(type, buffId);
    if (item == nullptr) {
        std::string typeName(Enumerators::EnumName(type));
        if (typeName.empty()) typeName = std::to_string(evnt.PowerupType());
        Engine::Debug::LogError("<color=yellow>OnBuffEventHandler: item is null, type: " + typeName + ", buffId: " + buffId +
                                "</color>");
        return;
    }
    // An item that applies no buff fails the cast and ends in the same error as one without
    // settings.
    const auto* applier = dynamic_cast<const IBuffApplier*>(item);
    const BuffSettings* settings = applier != nullptr ? applier->BuffSettings() : nullptr;
    if (settings == nullptr) {
        Engine::Debug::LogError("<color=yellow>OnBuffEventHandler: settings is null</color>");
        return;
    }
    // With maxStacks of 1 the running buff is disposed both on a removal and before a new one is
    // added, so two never run side by side. With maxStacks of 3 it stays, and an added buff joins
    // it below.
    if (StatModifierBuff* running = target->Buffs.GetStatModifier(settings->buffId)) {
        if (refresh)
            running->UpdateEffectDuration(evnt.UpdatedDuration());
        else if (running->Settings().maxStacks <= 1)
            running->Dispose();
    }
    // Refresh and removal both end here, as IsAdded is false for either.
    if (!evnt.IsAdded()) return;
    // The buff is built from the item's settings and put on the kart's list before Apply runs. It
    // names no source, unlike the registered buffs above.
    target->Buffs.Add(std::make_shared<StatModifierBuff>(*settings))->Apply(target, nullptr);
}

void NetworkGameplayManager::OnEntityReceived(Net::NetworkEntity& entity) {
    Engine::GameObject* object = entity.gameObject();
    if (object == nullptr) return;
    // The object's component decides the path, and the kart is tried first. The cast gives null
    // for a token of another class, which SetupKart refuses and SetupProjectile treats as having
    // no caster.
    if (auto* kart = object->GetComponent<Kart>())
        SetupKart(kart, dynamic_cast<const ClientProtocolToken*>(entity.AttachToken().get()));
    else if (auto* projectile = object->GetComponent<SpawnedProjectile>())
        SetupProjectile(projectile, dynamic_cast<const ProjectileProtocolToken*>(entity.AttachToken().get()));
}

void NetworkGameplayManager::SetupProjectile(SpawnedProjectile* projectile, const ProjectileProtocolToken* token) {
    if (projectile == nullptr) return;
    const std::uint64_t casterId = token != nullptr ? token->casterNetworkId : 0;
    // The caster's kart has to be in KartManager's list already. A projectile that arrives before
    // its kart is logged and left without Setup; it is not tried again here.
    Kart* caster = FindKart(casterId);
    if (caster == nullptr) {
        const std::size_t count = _kartManager != nullptr ? _kartManager->Karts().size() : 0;
        Engine::Debug::LogWarning("FAILED TO FIND A KART WITH NETWORK ID: " + std::to_string(casterId) +
                                  ", count: " + std::to_string(count));
        return;
    }
    projectile->Setup(caster);
    // Each mine set up adds one step to its caster's quest.
    if (projectile->powerupType == PowerupType::DonutMinesDispenser)
        QuestManager::AddQuestProgress(caster->PlayerData, Enumerators::QuestObjective::LayMines, 1);
}

void NetworkGameplayManager::SetupKart(Kart* kart, const ClientProtocolToken* token) {
    if (kart == nullptr) return;
    // The token is the only source of the kart's id, name, skin and perks, so without it the kart
    // is not listed either.
    if (token == nullptr) {
        Engine::Debug::LogError("SetupKart: " + kart->gameObject()->name() + " came without its kart token; not set up");
        return;
    }
    const auto* data = KartCreator::GameData(nullptr);
    // The kart id comes from the token and may name no record; nothing has been changed on the
    // kart when that stops the set-up.
    const auto* record = data != nullptr ? data->KartsData().Get(static_cast<Enumerators::KartId>(token->kartId)) : nullptr;
    if (record == nullptr) {
        Engine::Debug::LogError("SetupKart: kart id " + std::to_string(token->kartId) + " of " + token->name +
                                " is no kart of the game; the kart is not set up");
        return;
    }
    const std::vector<int> perks(token->perks.begin(), token->perks.end());
    // The kart gets its name, record and perks before it is linked to a player or added to the
    // list, so whoever finds it through KartManager finds it configured.
    KartCreator::Setup(kart, token->name, token->suit, false, KartCreator::SkinOrFirst(*record, token->skinId), record, perks);
    kart->SelectedCustomization.suit = static_cast<Enumerators::DriverSuit>(token->suit);

    // A missing registry or player is logged but does not stop the set-up: the kart still joins
    // the list, only without OnPlayerChanged.
    PlayersRegistry* registry = _kartManager != nullptr ? _kartManager->PlayersRegistry() : nullptr;
    MatchPlayerBehaviour* player = registry != nullptr ? registry->Get(token->playerId) : nullptr;
    if (player == nullptr)
        Engine::Debug::LogError("SetupKart: player with id = " + std::to_string(token->playerId) + " not found!");
    else if (auto* network = kart->GetComponent<NetworkKartBehaviour>())
        network->OnPlayerChanged(player);

    if (_kartManager == nullptr) return;
    // A kart received a second time is configured again above but neither listed nor registered
    // twice.
    for (const auto& known : _kartManager->Karts())
        if (known.Get() == kart) return;
    _kartManager->AddKart(kart);
    // The death rules watch the kart from the next frame on, as they do every spawned kart.
    Engine::Ref<Kart> added = kart;
    KartManager* karts = _kartManager;
    // The delayed call does not capture this. It checks the weak pointer before using the raw
    // karts pointer, and does nothing if _alive has been released or the kart is gone by then.
    std::weak_ptr<int> alive = _alive;
    Utilities::DoActionDelayed(
        [added, karts, alive] {
            if (alive.expired() || !added) return;
            if (DeathController* deaths = karts->DeathController()) {
                // Unregistering first keeps the kart from being registered twice if something else
                // has registered it in the meantime.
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
    // A disposed manager counts as none, so callers have to check only for null.
    return gameplay != nullptr && !gameplay->Disposed() ? gameplay : nullptr;
}

void NetworkGameplayManager::SendDamageEvent(Kart* target, const DamageParameters& parameters, EventTargets targets,
                                             EventReliability reliability) {
    // The scope comes before Create so that the event is made and sent in the runtime of the
    // target, or of the dealer when there is no target.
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
    // Without a dealer the id stays unset, which OnDamageEventHandler tells apart through IsNone()
    // from a dealer it cannot find.
    if (parameters.DamageDealer != nullptr) evnt->SetDamageDealerId(NetworkId{parameters.DamageDealer->NetworkId});
    if (target != nullptr) evnt->SetTargetKartId(NetworkId{target->NetworkId});
    evnt->Send();
}

void NetworkGameplayManager::SendKillEvent(const KartKillEventsParam& kill) {
    // The killer's runtime carries the event, and the victim's does when nobody made the kill.
    KartRuntimeScope scope(kill.Killer != nullptr ? kill.Killer : kill.Victim);
    KillEvent* evnt = KillEvent::Create(EventTargets::Everyone, EventReliability::ReliableOrdered);
    if (evnt == nullptr) return;
    // A missing kart is sent as id 0, which FindKart resolves to null on the receiving side.
    evnt->SetFields(NetworkId{kill.Killer != nullptr ? kill.Killer->NetworkId : 0},
                    NetworkId{kill.Victim != nullptr ? kill.Victim->NetworkId : 0}, static_cast<int>(kill.Reason.Id),
                    KartKillEventsParam::EventsToText(kill.Events));
    evnt->Send();
}

void NetworkGameplayManager::SendCollisionEvent(const Kart& source, CollisionType type, int relativeVelocityMagnitude) {
    // Post creates and sends in one call, so the runtime has to be switched before it.
    KartRuntimeScope scope(&source);
    CollisionEvent::Post(EventTargets::Others, static_cast<int>(type), NetworkId{source.NetworkId},
                         relativeVelocityMagnitude);
}

}  // namespace Marvane
