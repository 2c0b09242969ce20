/*
 * Builds the six weapon kinds as child objects of a catalogue, and registers the scene templates
 * for their projectiles, models and effects. The two halves meet through names: Build writes
 * template names into the kinds, and RegisterTemplates registers builders under the same names,
 * taken from the same helpers and ids. Both take their tuning from one record and fall back to its
 * defaults when it can't be read. Builders run later than registration, so they copy the record
 * values they need. Impact effects come from the static data instead.
 */
#include "combat/WeaponCatalogue.h"

#include <algorithm>

#include "app/TweensKiller.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/CatalogueRecord.h"
#include "combat/DonutMinesDispenser.h"
#include "combat/MachineGum.h"
#include "combat/PizzaShield.h"
#include "combat/PopcornShotgun.h"
#include "combat/ProjectileActivator.h"
#include "combat/RollerGrillArtillery.h"
#include "combat/SodaLauncher.h"
#include "combat/SpawnedProjectile.h"
#include "karts/SpawnedProjectileItem.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/MeshShapes.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

namespace {

using Engine::GameObject;
using Engine::Vector3;
namespace Ids = SpawnableEntityIds;

// Switches the object off before adding the component, so the kind is not active while its fields
// are still empty. Build turns it on when all the kinds are filled in.
template <typename T>
T* AddItem(GameObject& catalogue, const char* name) {
    GameObject* object = GameObject::Create(name, catalogue.transform());
    object->SetActive(false);
    return object->AddComponent<T>();
}

// Fills the fields the kinds share, so T must have all of them. The model and usage effect names
// are derived from the type; the projectile's name is passed in because the pellet's does not come
// from the entity ids.
template <typename T>
void Author(T& kind, PowerupType type, const WeaponCatalogueRecord::Kind& record, const std::string& projectile) {
    kind._attachmentSlot = record.attachmentSlot;
    kind._projectileSpawnOffset = record.projectileSpawnOffset;
    kind.projectileTemplate = projectile;
    kind.weaponTemplate = WeaponCatalogue::ModelTemplate(type);
    kind.smokeVFXTemplate = WeaponCatalogue::UsageEffectTemplate(type);
}

// The id is used directly as an index into Names, without a range check, so pass only ids from
// SpawnableEntityIds.
std::string Name(int id) { return std::string(Ids::Names[id]); }

// The shared make-up of a projectile: a body of its own (the flight adds its gravity), a sphere
// that is told from walls by its projectile item, and a model child the owner hides on a hit.
SpawnedProjectile& BuildProjectile(GameObject& root, PowerupType type, ProjectileType kind, float radius, bool networked) {
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(0.5f);
    root.AddComponent<Engine::SphereCollider>()->SetRadius(radius);
    root.AddComponent<SpawnedProjectileItem>();
    // Has to stay the first child: the gum template fetches its renderer with GetChild(0). Add
    // further children after this call.
    GameObject* model = GameObject::Create("Model", root.transform());
    model->AddComponent<Engine::MeshRenderer>()->materialColor = {1.0f, 0.8f, 0.25f};
    // Never smaller than a hand's width, so a pellet still shows.
    const float size = std::max(0.3f, radius * 2);
    // The scale is the diameter with a floor: radius 0.25 gives 0.5, while the pellet's 0.1 would
    // give 0.2 and is drawn at 0.3. The collider keeps the true radius.
    Engine::MeshShapes::Shape(*model, Engine::MeshShapes::Sphere(), {size, size, size});
    auto* projectile = root.AddComponent<SpawnedProjectile>();
    projectile->powerupType = type;
    projectile->projectileType = kind;
    projectile->inheritKartSpeed = false;
    projectile->maintainKartSpeed = true;
    projectile->moveInAir = true;
    // No added gravity and free movement in the air are the defaults for straight flight. Kinds
    // that fall change both after this function returns.
    projectile->gravityAdd = 0;
    // The popcorn pellet passes false and so gets no network component; the other projectiles here
    // are networked.
    if (networked) root.AddComponent<NetworkProjectileBehaviour>()->projectile = projectile;
    return *projectile;
}

// The impact effect's name in the effects data, for a kind with one row and one effect.
std::string ImpactOf(PowerupType type) {
    // Read when a projectile is built, not when its template is registered, so static data loaded
    // in between still counts. Without data the name stays empty.
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    if (data == nullptr) return {};
    for (const auto& row : data->VFXData().powerups)
        if (row.type == type && !row.impactVFXPrefab.empty()) return row.impactVFXPrefab.front();
    // Rows of the right type with an empty effect list are skipped and the search goes on, so this
    // is reached when no row names an effect.
    return {};
}

// Makes a projectile fall to the ground and stay unguided. Call it after BuildProjectile, which
// sets gravityAdd and moveInAir to the values for straight flight.
void Ground(SpawnedProjectile& mine) {
    mine.gravityAdd = -10;
    mine.moveInAir = false;
    mine.useHoming = false;
    mine.destroyOnItemHit = true;
}

// The first registration of a name wins. Registering again with another record leaves the earlier
// builders and their copied values in place, and an impact effect named by several rows is
// registered once.
void Register(Engine::SceneSystem& scenes, const std::string& name, Engine::TemplateBuilder builder) {
    if (!scenes.HasTemplate(name)) scenes.RegisterTemplate(name, std::move(builder));
}

}  // namespace

// These two functions are the sole source of the names, used both by Author and by the model
// registration. For a powerup named X they give "Weapon_X" and "VFX_XUsage".
std::string WeaponCatalogue::ModelTemplate(PowerupType type) { return "Weapon_" + PowerupName(type); }
std::string WeaponCatalogue::UsageEffectTemplate(PowerupType type) { return "VFX_" + PowerupName(type) + "Usage"; }

bool WeaponCatalogue::Read(WeaponCatalogueRecord& out, std::string& error) {
    return ReadCatalogueRecord(Address, out, error);
}

void WeaponCatalogue::Build(GameObject& catalogue) {
    WeaponCatalogueRecord record;
    std::string error;
    if (!Read(record, error)) {
        Engine::Debug::LogError(error);
        // A failed read may have filled part of the record, so it is replaced as a whole; the
        // weapons then run on default values rather than a mixture.
        record = WeaponCatalogueRecord{};
    }
    Build(catalogue, record);
}

void WeaponCatalogue::Build(GameObject& catalogue, const WeaponCatalogueRecord& record) {
    using namespace TarnwellKartPhysics;
    // Remembers where the new children begin. If the catalogue already holds two, the kinds take
    // places 2 to 7 and the loop at the end leaves 0 and 1 alone.
    const int first = catalogue.transform()->childCount();

    auto* soda = AddItem<SodaLauncher>(catalogue, "SodaLauncher");
    Author(*soda, PowerupType::SodaLauncher, record.SodaLauncher, Name(Ids::SodaLauncherProjectile));
    soda->_buffSettings = record.SodaLauncher.buffSettings;

    auto* pizza = AddItem<PizzaShield>(catalogue, "PizzaShield");
    Author(*pizza, PowerupType::PizzaShield, record.PizzaShield, Name(Ids::PizzaShieldProjectile));
    pizza->_slicesAmount = record.PizzaShield.slicesAmount;

    auto* grill = AddItem<RollerGrillArtillery>(catalogue, "RollerGrillArtillery");
    Author(*grill, PowerupType::RollerGrillArtillery, record.RollerGrillArtillery, Name(Ids::RollerGrillArtilleryProjectile));
    grill->_projectilesCount = record.RollerGrillArtillery.projectilesCount;
    grill->_projectilesSpacing = record.RollerGrillArtillery.projectilesSpacing;

    auto* donut = AddItem<DonutMinesDispenser>(catalogue, "DonutMinesDispenser");
    Author(*donut, PowerupType::DonutMinesDispenser, record.DonutMinesDispenser, Name(Ids::DonutMinesDispenserProjectile));
    donut->_buffSettings = record.DonutMinesDispenser.buffSettings;
    donut->_projectileRange = record.DonutMinesDispenser.projectileRange;
    donut->_projectileSpeed = record.DonutMinesDispenser.projectileSpeed;

    auto* gum = AddItem<MachineGum>(catalogue, "MachineGum");
    Author(*gum, PowerupType::MachineGum, record.MachineGum, Name(Ids::MachineGumItemProjectile));

    auto* popcorn = AddItem<PopcornShotgun>(catalogue, "PopcornShotgun");
    // The pellet has no entry among the entity ids, so its template goes by a name of its own,
    // which RegisterTemplates uses as well.
    Author(*popcorn, PowerupType::PopcornShotgun, record.PopcornShotgun, PopcornPellet);

    // Activation waits until all six kinds have their fields, so none becomes active half filled
    // or before its neighbours exist.
    for (int i = first; i < catalogue.transform()->childCount(); ++i)
        catalogue.transform()->GetChild(i)->gameObject()->SetActive(true);
}

void WeaponCatalogue::RegisterTemplates(Engine::SceneSystem& scenes) {
    WeaponCatalogueRecord record;
    std::string error;
    if (!Read(record, error)) {
        Engine::Debug::LogError(error);
        record = WeaponCatalogueRecord{};
    }
    RegisterTemplates(scenes, record);
}

// Call it with the static data loaded: the impact effect templates at the end are made from the
// rows present at that moment, and without data none are registered.
void WeaponCatalogue::RegisterTemplates(Engine::SceneSystem& scenes, const WeaponCatalogueRecord& record) {
    // Projectiles.
    Register(scenes, Name(Ids::SodaLauncherProjectile), [](GameObject& root) {
        SpawnedProjectile& can = BuildProjectile(root, PowerupType::SodaLauncher, ProjectileType::Air, 0.25f, true);
        can.projectileImpactVFX = ImpactOf(PowerupType::SodaLauncher);
    });
    Register(scenes, Name(Ids::PizzaShieldProjectile), [](GameObject& root) {
        SpawnedProjectile& pizza = BuildProjectile(root, PowerupType::PizzaShield, ProjectileType::Air, 0.5f, true);
        pizza.projectileImpactVFX = ImpactOf(PowerupType::PizzaShield);
        // The thrown pizza shows the slices the shield had.
        GameObject* slices = GameObject::Create("Slices", root.transform());
        // Eight slices, as in the shield's model below, so the thrown pizza can match what the
        // shield showed. Change both counts together. The holder is added once its slices exist.
        for (int i = 0; i < 8; ++i) GameObject::Create("Slice", slices->transform());
        slices->AddComponent<WeaponPartsHolder>();
    });
    Register(scenes, Name(Ids::RollerGrillArtilleryProjectile), [](GameObject& root) {
        SpawnedProjectile& sausage =
            BuildProjectile(root, PowerupType::RollerGrillArtillery, ProjectileType::Air, 0.3f, true);
        sausage.projectileImpactVFX = ImpactOf(PowerupType::RollerGrillArtillery);
        // A ballistic arc: the throw's pitch and the flight's own gravity.
        sausage.moveInAir = false;
        // Same pull as the ground mines, but homing and item hits stay as BuildProjectile left
        // them, so Ground is not used here.
        sausage.gravityAdd = -10;
    });
    Register(scenes, Name(Ids::DonutMinesDispenserProjectile), [](GameObject& root) {
        SpawnedProjectile& mine = BuildProjectile(root, PowerupType::DonutMinesDispenser, ProjectileType::Ground, 0.5f, true);
        mine.projectileImpactVFX = ImpactOf(PowerupType::DonutMinesDispenser);
        Ground(mine);
    });
    // Copied out of the record because the builder runs after this call, when the caller's record
    // may be gone; the overload above passes a local one.
    const WeaponCatalogueRecord::Kind groundMine = record.GroundDonutMine;
    Register(scenes, Name(Ids::GroundDonutMineProjectile), [groundMine](GameObject& root) {
        // Uses the dispenser's powerup type, and so its impact effect. What sets it apart is the
        // activator, with damage and buff from a record entry of its own.
        SpawnedProjectile& mine = BuildProjectile(root, PowerupType::DonutMinesDispenser, ProjectileType::Ground, 0.5f, true);
        mine.projectileImpactVFX = ImpactOf(PowerupType::DonutMinesDispenser);
        Ground(mine);
        auto* activator = root.AddComponent<ProjectileActivator>();
        activator->_damage = groundMine.damage;
        activator->_buffSettings = groundMine.buffSettings;
    });
    // A copy for the builder to keep, for the same reason as the ground mine's values.
    const std::vector<WeaponCatalogueRecord::GumColor> gumColors = record.MachineGum.colors;
    Register(scenes, Name(Ids::MachineGumItemProjectile), [gumColors](GameObject& root) {
        SpawnedProjectile& gum = BuildProjectile(root, PowerupType::MachineGum, ProjectileType::Air, 0.2f, true);
        gum.projectileImpactVFX = ImpactOf(PowerupType::MachineGum);
        auto* trail = GameObject::Create("Trail", root.transform())->AddComponent<Engine::TrailRenderer>();
        trail->time = 0.3f;
        auto* colour = root.AddComponent<TarnwellKartPhysics::Weapons::MachineGum::MachineGumProjectileRandomColor>();
        colour->spawnedProjectile = &gum;
        colour->trailRenderer = trail;
        // Child 0 is the model made by BuildProjectile; the trail was created after it and is
        // child 1.
        colour->meshRenderer = root.transform()->GetChild(0)->gameObject()->GetComponent<Engine::MeshRenderer>();
        for (const auto& c : gumColors) {
            // Both lists grow in the same pass, so entry i of each belongs to the same colour.
            // Adding to one alone would pair a gum with another colour's impact.
            colour->materials.push_back({c.material, c.color});
            colour->vfxObjects.push_back(c.impact);
        }
    });
    Register(scenes, PopcornPellet, [](GameObject& root) {
        SpawnedProjectile& pellet = BuildProjectile(root, PowerupType::PopcornShotgun, ProjectileType::Air, 0.1f, false);
        pellet.projectileImpactVFX = ImpactOf(PowerupType::PopcornShotgun);
        // Pellets fly straight on from the shotgun's spread and seek no target.
        pellet.useHoming = false;
    });

    // Models: what the slot and the kinds read of them.
    const auto model = [&scenes](PowerupType type, std::function<void(GameObject&)> parts) {
        // Registers two templates for each kind, the model and its usage effect. A null parts
        // argument becomes an empty function, which has to be tested before the call; the soda
        // launcher and the popcorn shotgun rely on that.
        Register(scenes, ModelTemplate(type), [parts](GameObject& root) {
            root.AddComponent<Engine::MeshRenderer>();
            if (parts) parts(root);
        });
        Register(scenes, UsageEffectTemplate(type),
                 [](GameObject& root) { root.AddComponent<Engine::ParticleSystem>()->main.duration = 1; });
    };
    model(PowerupType::SodaLauncher, nullptr);
    model(PowerupType::PizzaShield, [](GameObject& root) {
        GameObject* slices = GameObject::Create("Slices", root.transform());
        // The count is fixed here and does not follow slicesAmount in the record, which goes to
        // the kind itself.
        for (int i = 0; i < 8; ++i) GameObject::Create("Slice", slices->transform());
        slices->AddComponent<WeaponPartsHolder>();
        GameObject::Create("Absorption", root.transform())->AddComponent<Engine::ParticleSystem>();
    });
    // The grill's children are its three sausages, which regrow after a shot.
    model(PowerupType::RollerGrillArtillery, [](GameObject& root) {
        for (int i = 0; i < 3; ++i) GameObject::Create("Sausage", root.transform());
    });
    model(PowerupType::DonutMinesDispenser,
          [](GameObject& root) { GameObject::Create("Donut", root.transform())->AddComponent<TweensKiller>(); });
    model(PowerupType::MachineGum, [](GameObject& root) {
        GameObject* barrel = GameObject::Create("Barrel", root.transform());
        // The rotator is given the barrel's transform directly, so it turns that child and not the
        // whole weapon.
        root.AddComponent<TarnwellKartPhysics::Weapons::MachineGum::MachineGumBarrelRotator>()->barrel = barrel->transform();
    });
    model(PowerupType::PopcornShotgun, nullptr);

    // The impact effects the effects data names.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current())
        for (const auto& row : data->VFXData().powerups)
            for (const std::string& name : row.impactVFXPrefab)
                Register(scenes, name, [](GameObject& root) { root.AddComponent<Engine::ParticleSystem>()->main.duration = 2; });
}

}  // namespace Marvane
