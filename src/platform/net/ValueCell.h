#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace Marvane {

// One stored value of a state, command or event. A property uses the member of its kind: an
// integer `Int`, a float `Float`, a flag `Bool`, an entity reference or network id `Id`, a vector
// or a transform's position or velocity `Vector`, a rotation `Rotation`. Texts live beside the
// cells, one slot per text property. A fresh cell is all zero (the rotation too), so a new
// instance reads zero, false or none everywhere.
struct ValueCell {
    std::int32_t Int = 0;
    float Float = 0.0f;
    bool Bool = false;
    std::uint64_t Id = 0;
    Engine::Vector3 Vector;
    Engine::Quaternion Rotation{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Marvane
