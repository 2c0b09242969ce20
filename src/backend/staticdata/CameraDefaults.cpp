/*
 * Chooses a camera preset in falling order: the container's Closer entry, its first entry, then
 * values built in here, so the caller gets a config in every case.
 */
#include "backend/staticdata/CameraDefaults.h"

#include "platform/engine/Log.h"

namespace Marvane::StaticDatas {

namespace {

// The Closer look the content ships with.
CameraConfig BuiltInCloser() {
    CameraConfig config;
    config.cameraType = Enumerators::CameraViewType::Closer;
    config.localizationKey = "settings_camera_closer";
    config.fieldOfView = 60;
    config.initialDist = 6;
    config.initialHeight = 2.8f;
    config.rotationXOffset = 8;
    config.maxVelDist = 1;
    config.smoothRate = 8;
    config.inputDeadZone = 0.1f;
    return config;
}

}  // namespace

CameraConfig DefaultCameraConfig(const CameraVariationContainer& container) {
    CameraConfig config;
    // SetDefault fills the config only when it returns true.
    if (config.SetDefault(container)) return config;
    // Tested before front() is reached, because front() on an empty vector is undefined.
    if (container.cameraVariations.empty()) {
        Engine::Debug::LogError("No camera presets; the built-in Closer preset is used");
        return BuiltInCloser();
    }
    Engine::Debug::LogError("No Closer camera preset; the first preset is used");
    return container.cameraVariations.front();
}

}  // namespace Marvane::StaticDatas
