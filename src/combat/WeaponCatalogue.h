#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "backend/staticdata/StaticDataJson.h"
#include "combat/Buff.h"
#include "combat/Item.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane {

// The authored values of the weapon items of the gameplay scene's catalogue
// (content/gameplay/Weapons.json): what the scene gives the kinds before they wake. Their
// settings records take their values from their constructors and "WeaponSettings_PROD1"; the
// buff records are replaced by "BuffSettings_PROD1" by their ids.
struct WeaponCatalogueRecord {
    // One colour of the gum's shots: the material, its colour and the impact effect of that colour.
    struct GumColor {
        std::string material;
        Engine::Color color = Engine::Color::White();
        std::string impact;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("material", &GumColor::material),
                                   JsonRecords::Field("color", &GumColor::color),
                                   JsonRecords::Field("impact", &GumColor::impact));
        }
    };
    // Each kind's mounting point and muzzle, and what only that kind has.
    struct Kind {
        TarnwellKartPhysics::WeaponAttachmentSlot attachmentSlot = TarnwellKartPhysics::WeaponAttachmentSlot::Roof;
        Engine::Vector3 projectileSpawnOffset{};
        // The soda launcher's and the donut dispenser's debuff; the ground mine's.
        BuffSettings buffSettings;
        // The pizza shield's.
        int slicesAmount = 8;
        // The roller grill's.
        int projectilesCount = 3;
        float projectilesSpacing = 1.5f;
        // The donut dispenser's mine.
        float projectileRange = 0;
        float projectileSpeed = 0;
        // The ground mine's.
        int damage = 15;
        // The machine gum's shots.
        std::vector<GumColor> colors;

        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            return std::make_tuple(Field("attachmentSlot", &Kind::attachmentSlot),
                                   Field("projectileSpawnOffset", &Kind::projectileSpawnOffset),
                                   Field("buffSettings", &Kind::buffSettings), Field("slicesAmount", &Kind::slicesAmount),
                                   Field("projectilesCount", &Kind::projectilesCount),
                                   Field("projectilesSpacing", &Kind::projectilesSpacing),
                                   Field("projectileRange", &Kind::projectileRange),
                                   Field("projectileSpeed", &Kind::projectileSpeed), Field("damage", &Kind::damage),
                                   Field("colors", &Kind::colors));
        }
    };

    Kind SodaLauncher;
    Kind PizzaShield;
    Kind RollerGrillArtillery;
    Kind DonutMinesDispenser;
    // The mine that deals its own hits.
    Kind GroundDonutMine;
    Kind MachineGum;
    Kind PopcornShotgun;

    static constexpr auto JsonMembers() {
        using T = WeaponCatalogueRecord;
        using JsonRecords::Field;
        return std::make_tuple(Field("SodaLauncher", &T::SodaLauncher), Field("PizzaShield", &T::PizzaShield),
                               Field("RollerGrillArtillery", &T::RollerGrillArtillery),
                               Field("DonutMinesDispenser", &T::DonutMinesDispenser),
                               Field("GroundDonutMine", &T::GroundDonutMine), Field("MachineGum", &T::MachineGum),
                               Field("PopcornShotgun", &T::PopcornShotgun));
    }
};

class WeaponCatalogue {
public:
    static constexpr const char* Address = "gameplay/Weapons";
    // The local pellet of the popcorn shotgun (not a network entity).
    static constexpr const char* PopcornPellet = "PopcornShotgunPellet";

    // The model and usage-effect template names of a kind.
    static std::string ModelTemplate(PowerupType type);
    static std::string UsageEffectTemplate(PowerupType type);

    // The authored record; false with `error` when the file is missing or does not read.
    static bool Read(WeaponCatalogueRecord& out, std::string& error);
    // The six projectile weapons as children of `catalogue`, each given its authored values
    // before it wakes; an unreadable record logs its error and leaves the kinds their defaults.
    // Runs before the catalogue itself wakes.
    static void Build(Engine::GameObject& catalogue);
    static void Build(Engine::GameObject& catalogue, const WeaponCatalogueRecord& record);
    // The projectile templates (the spawnable entities and the local pellet), the weapon models,
    // their usage effects and the impact effects the effects data names.
    static void RegisterTemplates(Engine::SceneSystem& scenes);
    static void RegisterTemplates(Engine::SceneSystem& scenes, const WeaponCatalogueRecord& record);
};

}  // namespace Marvane
