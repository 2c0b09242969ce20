#include <gtest/gtest.h>

#include "backend/staticdata/CameraDefaults.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

namespace E = Marvane::Enumerators;
using Marvane::StaticDatas::CameraConfig;
using Marvane::StaticDatas::CameraVariationContainer;

CameraConfig Preset(E::CameraViewType type, float dist) {
    CameraConfig config;
    config.cameraType = type;
    config.initialDist = dist;
    return config;
}

using CameraDefaults = EngineFixture;

// Without a Closer preset the default is still a usable preset, and the gap is logged.
TEST_F(CameraDefaults, TheDefaultIsCloserElseTheFirstPresetElseTheBuiltInCloser) {
    struct Case {
        const char* name;
        std::vector<CameraConfig> presets;
        E::CameraViewType type;
        float dist;
        bool logged;
    } cases[] = {
        {"Closer present", {Preset(E::CameraViewType::FarAway, 9), Preset(E::CameraViewType::Closer, 5)}, E::CameraViewType::Closer, 5, false},
        {"no Closer", {Preset(E::CameraViewType::Close, 7), Preset(E::CameraViewType::FarAway, 9)}, E::CameraViewType::Close, 7, true},
        {"no presets", {}, E::CameraViewType::Closer, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs->Clear();
        CameraVariationContainer container;
        container.cameraVariations = c.presets;
        const CameraConfig config = Marvane::StaticDatas::DefaultCameraConfig(container);
        EXPECT_EQ(config.cameraType, c.type);
        EXPECT_FLOAT_EQ(config.initialDist, c.dist);
        EXPECT_EQ(!logs->Lines(Engine::LogType::Error).empty(), c.logged);
    }
}

}  // namespace
}  // namespace MarvaneTest
