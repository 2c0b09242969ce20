#pragma once

#include <string>
#include <vector>

#include "combat/Item.h"

namespace TarnwellKartPhysics {

// The gameplay scene's item catalogue: one item object per kind, found on this object and its
// active children when it wakes. One catalogue per scene; a second one removes itself.
class ItemManager : public Engine::Component {
public:
    static ItemManager* Instance() { return _instance.Get(); }

    std::vector<Item*> items;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // The first item of that kind; with a buff id, the first of that kind whose buff definition
    // has exactly that id. None when nothing matches.
    Item* GetItem(Marvane::PowerupType powerupType, const std::string& buffId = {}) const;
    // An item at a random index (the engine's random); none for an empty catalogue.
    Item* GetRandomItem() const;
    template <typename T>
    T* GetItem() const {
        for (Item* item : items)
            if (auto* typed = dynamic_cast<T*>(item)) return typed;
        return nullptr;
    }

private:
    static inline Engine::Ref<ItemManager> _instance;
};

}  // namespace TarnwellKartPhysics
