/*
 * Chooses one item at start and casts it repeatedly, the first time one cooldown after start; each
 * cast schedules the next, also when there was nothing to cast.
 */
#ifdef MARVANE_DEV_TOOLS

#include "combat/TestCaster.h"

#include "app/Utilities.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "platform/engine/Log.h"

namespace TarnwellKartPhysics {

void TestCaster::Start() {
    manager = ItemManager::Instance();
    caster = GetComponent<ItemCaster>();
    if (manager == nullptr) {
        Engine::Debug::LogError("ItemManager component not found on the scene");
        return;
    }
    _item = powerupType == Marvane::PowerupType::Random ? manager->GetRandomItem() : manager->GetItem(powerupType);
    _next = Marvane::Utilities::DoActionDelayed([this] { CastAndReschedule(); }, cooldown);
}

// The pending action captures a bare `this`, so it must be killed before the component goes.
void TestCaster::OnDestroy() { _next = Marvane::Utilities::KillSequence(_next); }

void TestCaster::CastAndReschedule() {
    if (caster != nullptr && _item != nullptr) caster->Cast(_item);
    _next = Marvane::Utilities::DoActionDelayed([this] { CastAndReschedule(); }, cooldown);
}

}  // namespace TarnwellKartPhysics

#endif
