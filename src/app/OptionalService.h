#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/TypeName.h"

namespace Marvane {

// The registered T, or none when no registry exists or T is not registered in it. For services
// that run with part of the registry (tool scenes, tests of one subsystem); in the program's
// full registry it is the same as ServiceLocator::Get.
template <typename T>
T* OptionalService() {
    if (!ServiceLocator::Exists()) return nullptr;
    const std::vector<std::string> names = ServiceLocator::Instance()->RegisteredNames();
    if (std::find(names.begin(), names.end(), FullTypeName<T>()) == names.end()) return nullptr;
    return ServiceLocator::Get<T>();
}

}  // namespace Marvane
