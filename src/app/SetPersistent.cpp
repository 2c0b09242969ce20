/*
 * Carries objects across scene loads through a static table from id to object, shared by all
 * instances. Apply either claims the id and detaches the object or, for a unique duplicate,
 * destroys it.
 */
#include "app/SetPersistent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Misc {

std::map<std::string, Engine::Ref<Engine::GameObject>>& SetPersistent::Table() {
    static std::map<std::string, Engine::Ref<Engine::GameObject>> table;
    return table;
}

void SetPersistent::Awake() {
    if (runOnAwake) Apply();
}

void SetPersistent::Apply() {
    auto& table = Table();
    if (unique && table.count(id) != 0) {
        if (gameObject() && gameObject()->IsAlive()) Engine::Object::Destroy(gameObject());
        return;
    }
    table[id] = gameObject();
    // Detached first, so the object is a root by the time DontDestroyOnLoad receives it.
    transform()->SetParent(nullptr, true);
    gameObject()->SetName(id);
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

// Frees every id: the next Apply under one registers its object instead of destroying it.
void SetPersistent::Clear() { Table().clear(); }

Engine::GameObject* SetPersistent::Lookup(const std::string& id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second.Get();
}

}  // namespace Misc
