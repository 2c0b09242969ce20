#pragma once

#include <memory>
#include <vector>

#include "backend/staticdata/ItemGiverStaticData.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Net {
class IProtocolToken;
class NetworkRuntime;
}  // namespace Net

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class ItemGiver;
class PowerupSpawnPoint;

// The spawner's editor values.
struct PowerupSpawnConfig {
    // Pickups the spawner keeps standing.
    int _totalAmount = 4;
    // Taken boosters are replaced.
    bool _canRespawn = true;

    int TotalAmount() const { return _totalAmount; }
    bool CanRespawn() const { return _canRespawn; }
};

// A map's power-up spawner: on the host it fills the map's spawn points with pickups at scene
// start, in an order and with templates drawn from the match's shared generator, and replaces
// taken boosters after their cooldown. Clients spawn nothing; the pickups reach them as entities.
class PowerupsController : public Engine::Component {
public:
    // A point with a pickup within this distance is passed over (metres).
    static constexpr float BUSY_POINT_RADIUS = 1.0f;

    // Parent whose direct children are the spawn points.
    Engine::Ref<Engine::Transform> _spawnPointsContainer;
    PowerupSpawnConfig _config;

    int SpawnedAmount() const { return _spawnedAmount; }
    const PowerupSpawnConfig& Config() const { return _config; }
    const std::vector<Engine::Ref<PowerupSpawnPoint>>& SpawnPoints() const { return _spawnPoints; }

    // One fill pass on the host: `singleSpawn` places one pickup, otherwise as many as keep
    // TotalAmount standing. Elsewhere it does nothing.
    void Spawn(bool singleSpawn);
    // A pickup this spawner placed was taken and is gone (host).
    void OnItemGivenHandler(ItemGiver* giver);

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Weapons 1..99.
    static bool IsWeapon(PowerupType type) { return IsWeapon(static_cast<int>(type)); }
    static bool IsWeapon(int type) { return type > 0 && type < 100; }
    // Boosters 100..255.
    static bool IsBooster(PowerupType type) { return IsBooster(static_cast<int>(type)); }
    static bool IsBooster(int type) { return type >= 100 && type < 256; }

    // The receiving side of a pickup, on every peer: the kart's owner and the host equip the item
    // (a weapon with charges left is first put back on the map on the host); others do nothing.
    static void PickUp(TarnwellKartPhysics::Kart* kart, PowerupType powerupType, int charges);

    // The first giver template of that type in the static data; none when there is none.
    static const ::Model::StaticDatas::ItemGiver* FindTemplate(PowerupType type);
    // Host: creates a pickup from that record through the runtime (the current one when none is
    // given) at `position`; none when the runtime makes no entity.
    static ItemGiver* CreateGiver(const ::Model::StaticDatas::ItemGiver& record, Engine::Vector3 position,
                                  std::shared_ptr<Net::IProtocolToken> token, Net::NetworkRuntime* runtime = nullptr);
    // The same for the first template of `type`; logs "Failed to drop the weapon: " and the type's
    // name when there is no template.
    static ItemGiver* CreateGiver(PowerupType type, Engine::Vector3 position, std::shared_ptr<Net::IProtocolToken> token,
                                  Net::NetworkRuntime* runtime = nullptr);

private:
    bool IsHost() const;
    Net::NetworkRuntime* Runtime() const;

    int _spawnedAmount = 0;
    int _maxPowerups = 0;
    std::vector<Engine::Ref<PowerupSpawnPoint>> _spawnPoints;
    std::vector<::Model::StaticDatas::ItemGiver> _powerups;
    std::vector<Tweening::SequenceHandle> _refills;
    Net::NetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
