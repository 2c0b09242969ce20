#pragma once

namespace Marvane {

// The developer dialog's tool windows.
enum class DevSettingsWindowEnum : int { None = 0, Aim = 1, VehicleStats = 2, MainSettings = 3, ShaderSettings = 4 };

}  // namespace Marvane
