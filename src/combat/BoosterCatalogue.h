#pragma once

#include <string>

#include "combat/Buff.h"
#include "platform/json/JsonRecord.h"

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane {

// The authored values of the booster items of the gameplay scene's catalogue
// (content/gameplay/Boosters.json): what the scene gives the items before they wake. The
// settings records' values come from their constructors and the title data.
struct BoosterCatalogueRecord {
    struct NitroRecord {
        float boostForce = 5;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("boostForce", &NitroRecord::boostForce));
        }
    };
    struct MonsterWheelsRecord {
        BuffSettings buffSettings;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("buffSettings", &MonsterWheelsRecord::buffSettings));
        }
    };
    struct StatModifierRecord {
        // Seconds; this kind has no settings record to take it from.
        float cooldown = 0;
        BuffSettings buffSettings;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("cooldown", &StatModifierRecord::cooldown),
                                   JsonRecords::Field("buffSettings", &StatModifierRecord::buffSettings));
        }
    };

    NitroRecord Nitro;
    MonsterWheelsRecord MonsterWheels;
    StatModifierRecord StatModifier;

    static constexpr auto JsonMembers() {
        using T = BoosterCatalogueRecord;
        return std::make_tuple(JsonRecords::Field("Nitro", &T::Nitro), JsonRecords::Field("MonsterWheels", &T::MonsterWheels),
                               JsonRecords::Field("StatModifier", &T::StatModifier));
    }
};

class BoosterCatalogue {
public:
    static constexpr const char* Address = "gameplay/Boosters";
    // The repair kit's effect template.
    static constexpr const char* RepairKitEffect = "VFX_RepairKit";

    // The authored record; false with `error` when the file is missing or does not read.
    static bool Read(BoosterCatalogueRecord& out, std::string& error);
    // The six booster items as children of `catalogue`, each given its authored values before
    // it wakes; an unreadable record logs its error and leaves the items their defaults. Runs
    // before the catalogue itself wakes.
    static void Build(Engine::GameObject& catalogue);
    static void Build(Engine::GameObject& catalogue, const BoosterCatalogueRecord& record);
    // The effect templates the boosters show.
    static void RegisterTemplates(Engine::SceneSystem& scenes);
};

}  // namespace Marvane
