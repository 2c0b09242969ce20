/*
 * Keeps the synced buff templates in registration order and finds one by scanning for its id, so
 * the list has to be filled by Init before Get can return anything.
 */
#include "combat/BuffRegistry.h"

#include "combat/IceCannon.h"
#include "combat/IceCannonAreaBuff.h"
#include "combat/IceCannonBuff.h"
#include "combat/ItemManager.h"
#include "platform/engine/Log.h"

namespace Marvane {

void BuffRegistry::Init() {
    _buffs.clear();
    TarnwellKartPhysics::ItemManager* catalogue = TarnwellKartPhysics::ItemManager::Instance();
    auto* iceCannon = catalogue ? catalogue->GetItem<IceCannon>() : nullptr;
    if (iceCannon == nullptr) {
        Engine::Debug::LogError("BuffRegistry.Init: the item catalogue has no ice cannon; no synced buff registered");
        return;
    }
    // Each template is built from a clone of its own, so the two do not share one settings object.
    Register(std::make_shared<IceCannonBuff>(iceCannon->Settings().Clone()));
    Register(std::make_shared<IceCannonAreaBuff>(iceCannon->Settings().Clone()));
}

// A null buff is dropped here, which lets Get dereference the entries without a check.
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
