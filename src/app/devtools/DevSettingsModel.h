#pragma once

#include "combat/BuffStats.h"

class LabeledSlider;

namespace Marvane {

// One stat slider of the vehicle-stats window.
struct DevSettingsModel {
    VehicleStat stat = VehicleStat::Acceleration;
    LabeledSlider* slider = nullptr;
};

}  // namespace Marvane
