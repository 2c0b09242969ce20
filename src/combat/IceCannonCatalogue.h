#pragma once

#include <string>
#include <vector>

#include "combat/Buff.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane {

// The authored values of the ice cannon (content/gameplay/IceCannon.json): the catalogue item,
// its model, its trail and its freeze areas. The configurable numbers come from the settings
// record's constructor and the title data.
struct IceCannonCatalogueRecord {
    struct TrailRecord {
        // Layer names.
        std::vector<std::string> groundMask{"Default"};
        std::vector<std::string> damageMask{"Kart"};
        float zOffset = -2;
        float yOffset = 0.1f;
        float minVertexDistance = 0.25f;
        Engine::Color startColor{0.75f, 0.92f, 1, 1};
        Engine::Color endColor{0.75f, 0.92f, 1, 0};
        static constexpr auto JsonMembers() {
            using T = TrailRecord;
            return std::make_tuple(JsonRecords::Field("groundMask", &T::groundMask),
                                   JsonRecords::Field("damageMask", &T::damageMask),
                                   JsonRecords::Field("zOffset", &T::zOffset), JsonRecords::Field("yOffset", &T::yOffset),
                                   JsonRecords::Field("minVertexDistance", &T::minVertexDistance),
                                   JsonRecords::Field("startColor", &T::startColor),
                                   JsonRecords::Field("endColor", &T::endColor));
        }
    };
    struct FreezeAreaRecord {
        // The area's local scale: width, height and, along the path, length (m).
        Engine::Vector3 scale{4, 2, 3};
        std::string layer = "Ignore Raycast";
        static constexpr auto JsonMembers() {
            using T = FreezeAreaRecord;
            return std::make_tuple(JsonRecords::Field("scale", &T::scale), JsonRecords::Field("layer", &T::layer));
        }
    };

    std::string icon;
    BuffSettings buffSettings;
    TrailRecord trail;
    FreezeAreaRecord freezeArea;

    static constexpr auto JsonMembers() {
        using T = IceCannonCatalogueRecord;
        return std::make_tuple(JsonRecords::Field("icon", &T::icon), JsonRecords::Field("buffSettings", &T::buffSettings),
                               JsonRecords::Field("trail", &T::trail), JsonRecords::Field("freezeArea", &T::freezeArea));
    }
};

class IceCannonCatalogue {
public:
    static constexpr const char* Address = "gameplay/IceCannon";
    static constexpr const char* ModelTemplate = "IceCannonModel";
    static constexpr const char* TrailTemplate = "IceCannonTrail";
    static constexpr const char* FreezeAreaTemplate = "IceCannonTriggerArea";

    // The authored record; false with `error` when the file is missing or does not read.
    static bool Read(IceCannonCatalogueRecord& out, std::string& error);
    // The ice cannon as a child of `catalogue`, given its authored values before it wakes; an
    // unreadable record logs its error and leaves the defaults.
    static void Build(Engine::GameObject& catalogue);
    static void Build(Engine::GameObject& catalogue, const IceCannonCatalogueRecord& record);
    // The model (with its marker, animator and smoke), the trail and the freeze-area templates.
    static void RegisterTemplates(Engine::SceneSystem& scenes);
    static void RegisterTemplates(Engine::SceneSystem& scenes, const IceCannonCatalogueRecord& record);
};

}  // namespace Marvane
