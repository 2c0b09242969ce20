#pragma once

#include "platform/engine/TypeName.h"

namespace Marvane {

using Engine::FullTypeName;
using Engine::ShortTypeName;

}  // namespace Marvane
