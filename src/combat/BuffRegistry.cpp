#include "combat/BuffRegistry.h"

#include "app/MissingParts.h"
#include "combat/ItemManager.h"
#include "platform/engine/Log.h"

namespace Marvane {

void BuffRegistry::Init() {
    _buffs.clear();
    TarnwellKartPhysics::ItemManager* catalogue = TarnwellKartPhysics::ItemManager::Instance();
    TarnwellKartPhysics::Item* iceCannon = catalogue ? catalogue->GetItem(PowerupType::IceCannon) : nullptr;
    if (iceCannon == nullptr) {
        Engine::Debug::LogError("BuffRegistry.Init: the item catalogue has no ice cannon; no synced buff registered");
        return;
    }
    // The beam and the freeze slow are built from the ice cannon's settings; they come with the
    // ice cannon's own kinds.
    LogMissingPartOnce("BuffRegistry.Init: IceCannonBuff and IceCannonAreaBuff");
}

void BuffRegistry::Register(std::shared_ptr<ISyncedBuff> buff) {
    if (buff) _buffs.push_back(std::move(buff));
}

ISyncedBuff* BuffRegistry::Get(const std::string& buffId) const {
    for (const auto& buff : _buffs)
        if (buff->BuffId() == buffId) return buff.get();
    return nullptr;
}

void BuffRegistry::Dispose() { _buffs.clear(); }

}  // namespace Marvane
