/*
 * Holds the scene's items in one live instance, filled on waking, and answers lookups by kind by
 * walking the list in order, so the first match wins.
 */
#include "combat/ItemManager.h"

#include "combat/Buff.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace TarnwellKartPhysics {

void ItemManager::Awake() {
    if (ItemManager* existing = _instance.Get(); existing != nullptr && existing != this) {
        Engine::Debug::LogError("Duplicate ItemManager Instance: " + gameObject()->name() + ", destroying the script!");
        // Only the component goes, not its object; its list stays empty and the first instance
        // stays registered.
        Engine::Object::Destroy(this);
        return;
    }
    _instance = this;
    items = gameObject()->GetComponentsInChildren<Item>(false);
}

void ItemManager::OnDestroy() {
    // A removed duplicate must not clear the reference to the live catalogue.
    if (_instance.Get() == this) _instance.Reset();
}

Item* ItemManager::GetItem(Marvane::PowerupType powerupType, const std::string& buffId) const {
    for (Item* item : items) {
        if (item == nullptr || item->powerupType != powerupType) continue;
        if (buffId.empty()) return item;
        // An item that applies no buff cannot match a given id.
        const auto* applier = dynamic_cast<const Marvane::IBuffApplier*>(item);
        const Marvane::BuffSettings* settings = applier != nullptr ? applier->BuffSettings() : nullptr;
        if (settings != nullptr && settings->buffId == buffId) return item;
    }
    return nullptr;
}

Item* ItemManager::GetRandomItem() const {
    if (items.empty()) return nullptr;
    return items[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(items.size())))];
}

}  // namespace TarnwellKartPhysics
