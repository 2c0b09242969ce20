#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas {

// Where the objective arrow sits for one camera preset.
struct ArrowConfig {
    Enumerators::CameraViewType cameraType = Enumerators::CameraViewType::None;
    Engine::Vector3 position;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("cameraType", &ArrowConfig::cameraType), Field("position", &ArrowConfig::position));
    }
};

class CameraVariationContainer;

// One follow-camera preset; every field is zero or none until set.
struct CameraConfig {
    Enumerators::CameraViewType cameraType = Enumerators::CameraViewType::None;
    std::string localizationKey;
    Engine::UI::SpriteRef spriteInSettings;
    // Degrees.
    float fieldOfView = 0;
    // Metres behind the kart, and above its rotator.
    float initialDist = 0;
    float initialHeight = 0;
    // Degrees of downward tilt.
    float rotationXOffset = 0;
    float maxVelDist = 0;
    float smoothRate = 0;
    float inputDeadZone = 0;

    // Copies every field of the container's first Closer preset into this one; false (and
    // nothing changes) when the container has no Closer preset.
    bool SetDefault(const CameraVariationContainer& container);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CameraConfig;
        return std::make_tuple(Field("cameraType", &T::cameraType), Field("localizationKey", &T::localizationKey),
                               Field("spriteInSettings", &T::spriteInSettings), Field("fieldOfView", &T::fieldOfView),
                               Field("initialDist", &T::initialDist), Field("initialHeight", &T::initialHeight),
                               Field("rotationXOffset", &T::rotationXOffset), Field("maxVelDist", &T::maxVelDist),
                               Field("smoothRate", &T::smoothRate), Field("inputDeadZone", &T::inputDeadZone));
    }
};

// The camera presets and the objective-arrow placements.
class CameraVariationContainer {
public:
    Engine::UI::SpriteRef activeFrame;
    Engine::UI::SpriteRef noActiveFrame;
    Engine::UI::SpriteRef activeBtn;
    Engine::UI::SpriteRef noActiveBtn;
    Engine::Color activeClr;
    Engine::Color noActiveClr;
    // Added to the follow offset for a big vehicle, and while the monster-wheels buff runs.
    Engine::Vector3 bigVehicleOffset{0, 0, -2};
    Engine::Vector3 monsterWheelsOffset{0, 1, -1};
    // In the order the settings screen shows them.
    std::vector<CameraConfig> cameraVariations;
    std::vector<ArrowConfig> arrowConfigs;

    const std::vector<CameraConfig>& CameraVariations() const { return cameraVariations; }
    // The first preset of that view type; none when there is none.
    const CameraConfig* Get(Enumerators::CameraViewType type) const;
    // The first arrow placement of that view type; none when there is none.
    const ArrowConfig* GetArrowConfig(Enumerators::CameraViewType type) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CameraVariationContainer;
        return std::make_tuple(Field("activeFrame", &T::activeFrame), Field("noActiveFrame", &T::noActiveFrame),
                               Field("activeBtn", &T::activeBtn), Field("noActiveBtn", &T::noActiveBtn),
                               Field("activeClr", &T::activeClr), Field("noActiveClr", &T::noActiveClr),
                               Field("bigVehicleOffset", &T::bigVehicleOffset),
                               Field("monsterWheelsOffset", &T::monsterWheelsOffset),
                               Field("cameraVariations", &T::cameraVariations), Field("arrowConfigs", &T::arrowConfigs));
    }
};

}  // namespace Marvane::StaticDatas
