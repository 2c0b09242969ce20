/*
 * Stocks the map's spawn points with pickups on the host and hands picked-up items to karts. On
 * the host, Start collects the points and calls Spawn, which fills free points up to the
 * configured total through CreateGiver. A taken pickup reports to OnItemGivenHandler, which may
 * schedule a single Spawn after the pickup's cooldown, and so the loop continues. PickUp is a
 * separate path: it uses none of the spawner's fields and runs on the kart owner's peer as well as
 * on the server.
 */
#include "combat/PowerupsController.h"

#include <string>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/extensions/ListExtensions.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "combat/ItemFamilies.h"
#include "combat/ItemGiver.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/PowerupSpawnPoint.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

namespace {

// Null while no static data is loaded, so callers check before use.
const std::vector<::Model::StaticDatas::ItemGiver>* Templates() {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data != nullptr ? &data->PowerupGivers() : nullptr;
}

// Prefers the runtime the kart itself runs on, so PickUp's server check is answered for that kart,
// and falls back to the current one.
INetworkRuntime* RuntimeOfKart(const Kart* kart) {
    auto* behaviour = kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
    if (behaviour != nullptr && behaviour->Runtime() != nullptr) return behaviour->Runtime();
    return CurrentNetworkRuntime();
}

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- Templates ----------------------------------------------------------------------------------

const ::Model::StaticDatas::ItemGiver* PowerupsController::FindTemplate(PowerupType type) {
    // The first record of the kind wins. The pointer leads into the static data itself, so it must
    // not outlive that data.
    const auto* templates = Templates();
    if (templates == nullptr) return nullptr;
    for (const auto& record : *templates)
        if (record.powerupType == type) return &record;
    return nullptr;
}

ItemGiver* PowerupsController::CreateGiver(const ::Model::StaticDatas::ItemGiver& record, Engine::Vector3 position,
                                           std::shared_ptr<Net::IProtocolToken> token, Net::NetworkRuntime* runtime) {
    // The cast gives null when the current runtime is of another type; then no pickup is made.
    if (runtime == nullptr) runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    if (runtime == nullptr) return nullptr;
    Net::NetworkEntity* entity = runtime->Instantiate(record.entityId, std::move(token));
    if (entity == nullptr || entity->gameObject() == nullptr) return nullptr;
    auto* giver = entity->gameObject()->GetComponent<ItemGiver>();
    if (giver == nullptr) return nullptr;
    // Made where the template stands, then moved: a spawned pickup stands where it is put.
    giver->PlaceAt(position);
    return giver;
}

ItemGiver* PowerupsController::CreateGiver(PowerupType type, Engine::Vector3 position,
                                           std::shared_ptr<Net::IProtocolToken> token, Net::NetworkRuntime* runtime) {
    const ::Model::StaticDatas::ItemGiver* record = FindTemplate(type);
    if (record == nullptr) {
        Engine::Debug::LogError("Failed to drop the weapon: " + PowerupName(type));
        return nullptr;
    }
    return CreateGiver(*record, position, std::move(token), runtime);
}

// ---- The spawner --------------------------------------------------------------------------------

Net::NetworkRuntime* PowerupsController::Runtime() const {
    // Filled by Start; before that the current runtime is looked up at each call.
    if (_runtime != nullptr) return _runtime;
    return dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
}

bool PowerupsController::IsHost() const {
    Net::NetworkRuntime* runtime = Runtime();
    return runtime != nullptr && runtime->IsServer();
}

void PowerupsController::Start() {
    // A copy: Spawn chooses from it and stays unaffected by later changes to the static data.
    if (const auto* templates = Templates()) _powerups = *templates;
    _runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    // Other peers stop here without collecting points; Spawn tests for the host again on its own.
    if (!IsHost()) return;
    _spawnPoints.clear();
    if (Engine::Transform* container = _spawnPointsContainer.Get()) {
        for (int i = 0; i < container->childCount(); ++i) {
            Engine::GameObject* child = container->GetChild(i)->gameObject();
            auto* point = child->GetComponent<PowerupSpawnPoint>();
            if (point == nullptr) point = child->AddComponent<PowerupSpawnPoint>();
            _spawnPoints.emplace_back(point);
        }
    }
    Spawn(false);
}

void PowerupsController::OnDestroy() {
    // A pending refill must not fire after the spawner is gone.
    for (auto& refill : _refills) Utilities::KillSequence(refill);
    _refills.clear();
}

void PowerupsController::Spawn(bool singleSpawn) {
    if (!IsHost()) return;
    if (_powerups.empty()) {
        Engine::Debug::LogError("No powerups assigned in: " + gameObject()->name());
        return;
    }
    _maxPowerups = _config.TotalAmount();
    std::vector<PowerupSpawnPoint*> free;
    int busy = 0;
    // Destroyed points count neither as free nor as busy.
    for (const auto& ref : _spawnPoints) {
        PowerupSpawnPoint* point = ref.Get();
        if (point == nullptr) continue;
        if (point->IsFree())
            free.push_back(point);
        else
            ++busy;
    }
    if (busy >= _maxPowerups) {
        Engine::Debug::LogError(gameObject()->name() + " busyPoints.Count: " + std::to_string(busy) +
                                " >= " + std::to_string(_maxPowerups));
        return;
    }
    // With a total of 5 and 2 busy points a full pass places 3, a refill 1.
    const int toPlace = singleSpawn ? 1 : _maxPowerups - busy;
    Extensions::ListExtensions::Shuffle(free);
    int placed = 0;
    // A blocked point or a failed spawn does not count as placed, so the loop tries the next
    // point. When the points run out, fewer pickups than wanted are placed.
    for (PowerupSpawnPoint* point : free) {
        if (placed >= toPlace) break;
        const Engine::Vector3 at = point->transform()->position();
        bool blocked = false;
        // A point can be free and still have a pickup of another origin lying near it. Triggers
        // are included in the search, and the parents of each collider are searched for the giver.
        // One already marked for destruction does not block.
        for (Engine::Collider* collider : Engine::Physics::OverlapSphere(at, BUSY_POINT_RADIUS, Engine::Physics::AllLayers,
                                                                         Engine::QueryTriggerInteraction::Collide)) {
            if (collider == nullptr) continue;
            auto* near = collider->gameObject()->GetComponentInParent<ItemGiver>();
            if (near != nullptr && !near->IsDestroyPending()) {
                blocked = true;
                break;
            }
        }
        if (blocked) continue;
        std::vector<const ::Model::StaticDatas::ItemGiver*> templates;
        // A record must match the kind and, if the point names one, the buff id. When nothing
        // matches, the choice widens to all records, not just those of the point's kind.
        for (const auto& record : _powerups)
            if (record.powerupType == point->powerupType && (point->buffId.empty() || record.buffId == point->buffId))
                templates.push_back(&record);
        if (templates.empty())
            for (const auto& record : _powerups) templates.push_back(&record);
        const int index = Tools::WzRandom::Next(static_cast<int>(templates.size()));
        ItemGiver* giver = CreateGiver(*templates[static_cast<std::size_t>(index)], at, nullptr, Runtime());
        if (giver == nullptr) {
            Engine::Debug::LogWarning("Failed to spawn a powerup: " + PowerupName(point->powerupType));
            continue;
        }
        // From here on IsFree is false for this point, until the pickup is destroyed or the
        // handler clears the Ref.
        point->spawner = giver;
        Engine::Ref<PowerupsController> self(this);
        giver->OnItemGiven.Subscribe(
            [self](ItemGiver* taken) {
                if (PowerupsController* spawner = self.Get()) spawner->OnItemGivenHandler(taken);
            },
            this);
        ++_spawnedAmount;
        ++placed;
    }
}

void PowerupsController::OnItemGivenHandler(ItemGiver* giver) {
    if (giver == nullptr) return;
    giver->OnItemGiven.UnsubscribeOwner(this);
    --_spawnedAmount;
    // A taken weapon never leads to a refill, whatever the config says.
    if (!_config.CanRespawn() || IsWeapon(giver->powerupType)) return;
    PowerupSpawnPoint* found = nullptr;
    for (const auto& ref : _spawnPoints)
        if (PowerupSpawnPoint* point = ref.Get(); point != nullptr && point->spawner.Get() == giver) found = point;
    if (found == nullptr) {
        Engine::Debug::LogError("Failed to find a point with currently triggered PowerupSpawner");
        return;
    }
    // Cleared at once, so the point is free for the refill even if the pickup object still exists.
    found->spawner = {};
    // Drops finished refills, or the list would keep growing as pickups are taken.
    std::erase_if(_refills, [](const Tweening::SequenceHandle& refill) { return !refill || !refill->IsActive(); });
    Engine::Ref<PowerupsController> self(this);
    // Waits for the taken pickup's own cooldown. The refill then fills a free point picked by the
    // shuffle, which need not be the one just emptied.
    _refills.push_back(Utilities::DoActionDelayed(
        [self] {
            if (PowerupsController* spawner = self.Get()) spawner->Spawn(true);
        },
        giver->cooldown));
}

// ---- Pickups ------------------------------------------------------------------------------------

void PowerupsController::PickUp(Kart* kart, PowerupType powerupType, int charges) {
    GameplayManager* gameplay = kart != nullptr && kart->_gameplayManager != nullptr
                                    ? kart->_gameplayManager
                                    : ServiceLocator::TryGet<GameplayManager>();
    // Pickups touched before the round starts give nothing.
    if (gameplay == nullptr || !gameplay->RoundStarted()) return;
    auto* caster = kart != nullptr ? kart->GetComponent<TarnwellKartPhysics::ItemCaster>() : nullptr;
    INetworkRuntime* runtime = RuntimeOfKart(kart);
    const bool server = runtime != nullptr && runtime->IsServer();
    const bool alive = kart != nullptr && kart->Health && kart->Health->IsAlive();
    Engine::Debug::Log(std::string("<color=#a740e3>ItemGiver->PickUp</color>, kart = ") +
                       (kart != nullptr ? kart->gameObject()->name() : "null") + ", caster = " +
                       (caster != nullptr ? caster->gameObject()->name() : "null") + ", alive = " + Bool(alive) + "," +
                       " owner = " + Bool(kart != nullptr && kart->IsOwner) + ", server = " + Bool(server));
    if (caster == nullptr || kart == nullptr || !alive) return;
    // Both the kart's owner and the server go on from here; other peers have just logged the
    // pickup.
    if (!kart->IsOwner && !server) return;
    auto* items = TarnwellKartPhysics::ItemManager::Instance();
    TarnwellKartPhysics::Item* item = items != nullptr ? items->GetItem(powerupType) : nullptr;
    const bool booster = dynamic_cast<BoosterItem*>(item) != nullptr;
    // A booster leaves the held weapon alone. Otherwise a weapon with charges left is dropped and
    // unequipped before GiveItem brings the new item; an empty one is not dropped.
    if (!booster) {
        KartWeapon* weapon = kart->Weapon;
        if (weapon != nullptr && weapon->Props && weapon->Props->item != nullptr && weapon->Charges() > 0) {
            weapon->Drop(false);
            weapon->Props->item->Unequip(caster);
        }
    }
    caster->GiveItem(item, charges, true);
    // Bots get the item but are left out of the analytics.
    if (kart->IsBot) return;
    auto* analytics = ServiceLocator::TryGet<AnalyticsManager>();
    if (analytics == nullptr || kart->Player == nullptr) return;
    const std::string& playerId = kart->Player->Data().BackendId;
    if (booster)
        analytics->BoosterPicked(playerId, powerupType);
    else
        analytics->WeaponPicked(playerId, powerupType);
}

}  // namespace Marvane
