/*
 * Builds projectile templates on demand under one inactive holder and hands out the same copy on
 * later requests. A lookup first makes sure the holder exists, then tries the built copies, then
 * the names known to fail, and only then instantiates. The cache is static, so its entries are
 * shared by every caller.
 */
#include "combat/ProjectilePrototypes.h"

#include <map>
#include <set>

#include "combat/SpawnedProjectile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Marvane {

namespace {

// The copies live as long as their holder: a new scene (or a new engine) builds them anew.
struct Prototypes {
    Engine::Ref<Engine::GameObject> holder;
    std::map<std::string, Engine::Ref<SpawnedProjectile>> built;
    std::set<std::string> missing;
};

Prototypes& Cache() {
    static Prototypes cache;
    return cache;
}

}  // namespace

SpawnedProjectile* ProjectilePrototypes::Get(const std::string& templateName) {
    if (templateName.empty()) return nullptr;
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr) return nullptr;
    Prototypes& cache = Cache();
    // With the holder gone, failed names are forgotten too, so a template that was unknown earlier
    // gets a new try.
    if (!cache.holder) {
        cache.built.clear();
        cache.missing.clear();
        Engine::GameObject* holder = Engine::GameObject::Create("ProjectilePrototypes");
        // Inactive before anything is built under it: nothing of a copy ever wakes.
        holder->SetActive(false);
        cache.holder = holder;
    }
    if (auto it = cache.built.find(templateName); it != cache.built.end()) {
        if (SpawnedProjectile* projectile = it->second.Get()) return projectile;
        // The entry outlived its object; erasing it lets the code below build the copy again.
        cache.built.erase(it);
    }
    if (cache.missing.count(templateName) != 0) return nullptr;
    SpawnedProjectile* projectile = nullptr;
    if (engine->Scenes().HasTemplate(templateName)) {
        Engine::GameObject* copy = engine->Scenes().Instantiate(templateName, cache.holder->transform());
        projectile = copy != nullptr ? copy->GetComponent<SpawnedProjectile>() : nullptr;
        // The template exists but carries no projectile, so its object is removed instead of
        // piling up under the holder.
        if (projectile == nullptr && copy != nullptr) Engine::Object::Destroy(copy);
    }
    if (projectile == nullptr) {
        Engine::Debug::LogWarning("The projectile template '" + templateName + "' makes no projectile");
        cache.missing.insert(templateName);
        return nullptr;
    }
    cache.built[templateName] = projectile;
    return projectile;
}

}  // namespace Marvane
