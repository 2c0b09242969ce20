#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Marvane {
class WZStation;
class WZStationSettings;
}  // namespace Marvane

namespace MarvaneTest {

// A service station placed by a test at `at`: an entrance zone of radius 5 that also serves as
// its exit zone, three exit points 10 m apart from 30 m east of it, and `settings` given before
// it wakes (so it announces itself to the world registry with them).
Marvane::WZStation* MakeTestStation(const std::string& name, Engine::Vector3 at, Marvane::WZStationSettings* settings);

}  // namespace MarvaneTest
