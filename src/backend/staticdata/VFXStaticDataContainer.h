#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/StaticDataAssets.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/json/JsonRecord.h"

// Effect records; an effect template is named by its template name ("" for none).
namespace Marvane::StaticDatas::VFX {

struct GeneralVFXData {
    // Particle effect of a kart's explosion.
    std::string kartExplosion;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("kartExplosion", &GeneralVFXData::kartExplosion));
    }
};

// Wheel effect templates per ground surface.
struct SurfaceVFXData {
    std::string mudPrefab;
    std::string sandPrefab;
    std::string groundPrefab;
    std::string grassPrefab;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = SurfaceVFXData;
        return std::make_tuple(Field("mudPrefab", &T::mudPrefab), Field("sandPrefab", &T::sandPrefab),
                               Field("groundPrefab", &T::groundPrefab), Field("grassPrefab", &T::grassPrefab));
    }
};

// Scene-component base of a power-up's impact-effect holder.
class VFXDataBehavior : public Engine::Component {
public:
    // The impact-effect template; none in the base.
    virtual std::string Get() { return {}; }
};

class SimpleVFXDataBehavior : public VFXDataBehavior {
public:
    std::string impactVFXPrefab;

    std::string Get() override { return impactVFXPrefab; }
};

class MachineGumVFXDataBehavior : public VFXDataBehavior {
public:
    std::vector<std::string> impactVFXPrefab;

    // One of the templates, chosen uniformly with the engine's random range; none when empty.
    std::string Get() override;
};

}  // namespace Marvane::StaticDatas::VFX

namespace Model::StaticDatas {

// The impact effect of one power-up kind.
struct PowerupVFXData {
    Marvane::PowerupType type = Marvane::PowerupType::None;
    // The effect's templates: one, or several of which each impact draws one at random (the
    // machine gum's); none for no effect.
    std::vector<std::string> impactVFXPrefab;

    // The template for one impact; "" when there is none.
    std::string Get() const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("type", &PowerupVFXData::type),
                               Field("impactVFXPrefab", &PowerupVFXData::impactVFXPrefab));
    }
};

// The effects the static data holds: general, per surface, boosters and power-ups.
struct VFXStaticDataContainer {
    Marvane::StaticDatas::VFX::GeneralVFXData general;
    Marvane::StaticDatas::VFX::SurfaceVFXData surface;
    BoosterVFXData boosters;
    std::vector<PowerupVFXData> powerups;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = VFXStaticDataContainer;
        return std::make_tuple(Field("general", &T::general), Field("surface", &T::surface),
                               Field("boosters", &T::boosters), Field("powerups", &T::powerups));
    }
};

}  // namespace Model::StaticDatas
