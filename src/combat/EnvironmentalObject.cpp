/*
 * Breaks a map prop once: it starts the explosion effect, schedules the destruction of prop and
 * effect, and credits the kart responsible. FindDestructor lets subclasses turn a touched collider
 * into the destructor that ProcessDestructibleObject takes.
 */
#include "combat/EnvironmentalObject.h"

#include "app/Utilities.h"
#include "combat/IEnvironmentObjectDestructor.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace Marvane {

namespace {

// The reference is resolved only when the delay is over, so an object that has been destroyed in
// the meantime is left alone.
void DestroyLater(Engine::GameObject* object, float delay) {
    Engine::Ref<Engine::GameObject> ref(object);
    Utilities::DoActionDelayed(
        [ref] {
            if (Engine::GameObject* o = ref.Get()) Engine::Object::Destroy(o);
        },
        delay);
}

}  // namespace

// Starts at the collider's own object and climbs to the root, so the nearest destructor wins.
IEnvironmentObjectDestructor* EnvironmentalObject::FindDestructor(const Engine::Collider& collider) {
    for (const Engine::Transform* at = collider.transform(); at != nullptr; at = at->parent())
        if (auto* destructor = at->gameObject()->GetComponent<IEnvironmentObjectDestructor>()) return destructor;
    return nullptr;
}

void EnvironmentalObject::ProcessDestructibleObject(IEnvironmentObjectDestructor* objDestructor, bool addToStatistics) {
    // Set before anything else happens, so a second contact during the delay gives neither another
    // effect nor another credit.
    if (_broken) return;
    _broken = true;
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* effect = nullptr;
    if (!explosionEffectTemplate.empty() && engine != nullptr && engine->Scenes().HasTemplate(explosionEffectTemplate))
        effect = engine->Scenes().Instantiate(explosionEffectTemplate, transform());
    if (effect == nullptr) {
        Engine::Debug::LogWarning("<color=yellow>The explosion effect is not assigned for " + gameObject()->name() + "</color>");
        DestroyLater(gameObject(), NoEffectLifetime);
    } else {
        // Multiplies the template's own scale rather than replacing it: 2 with a multiplier of 1.5
        // gives 3.
        effect->transform()->SetLocalScale(effect->transform()->localScale() * _effectSizeMultiplier);
        auto* particles = effect->GetComponent<Engine::ParticleSystem>();
        // The root object is searched first, then its children, inactive ones included.
        if (particles == nullptr) particles = effect->GetComponentInChildren<Engine::ParticleSystem>(true);
        explosionEffect = particles;
        // An effect without a particle system still gets a lifetime, the same 1 s as a prop with
        // no effect.
        const float duration = particles != nullptr ? particles->main.duration : NoEffectLifetime;
        if (particles != nullptr) particles->Play();
        // The prop stays until its effect has played, invisible and out of every contact.
        for (Engine::MeshRenderer* mesh : gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true))
            mesh->SetEnabled(false);
        for (Engine::Collider* collider : gameObject()->GetComponentsInChildren<Engine::Collider>(true))
            collider->SetEnabled(false);
        DestroyLater(effect, duration);
        DestroyLater(gameObject(), duration);
    }
    if (!addToStatistics || objDestructor == nullptr) return;
    // A kart that rams the prop is credited directly, a projectile through its caster; if the
    // caster is null, nobody is credited.
    TarnwellKartPhysics::Kart* credited = dynamic_cast<TarnwellKartPhysics::Kart*>(objDestructor);
    if (credited == nullptr)
        if (auto* projectile = dynamic_cast<SpawnedProjectile*>(objDestructor)) credited = projectile->Caster();
    if (credited != nullptr) credited->Statistics.AddObjectsDestroyed(1);
}

}  // namespace Marvane
