#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace Marvane {

// One stored value of a state, command or event. A property uses the member of its kind: an
// integer `Int`, a float `Float`, a flag `Bool`, an entity reference or network id `Id`, a vector
// or a transform's position or velocity `Vector`, a rotation `Rotation`. Texts live beside the
// cells, one slot per text property. A fresh cell is all zero (the rotation too), so a new
// instance reads zero, false or none everywhere.
//
// A cell only ever holds its property's kind, so the numbers share their bytes: 24 bytes a cell
// rather than a slot per kind (a pooled command of 27 integer and flag cells is cleared in 11
// cache lines, not 24). They are placed so that a cell read through another kind's member never
// reads an integer as a float or a float's byte as a flag: the float is the vector's and the
// rotation's x, the integer their y, the id their z and w, and the flag has a byte of its own.
struct ValueCell {
    union {
        Engine::Quaternion Rotation;
        Engine::Vector3 Vector;
        struct {
            float Float;
            std::int32_t Int;
            std::uint64_t Id;
        };
    };
    bool Bool = false;

    ValueCell() : Rotation{0.0f, 0.0f, 0.0f, 0.0f} {}
};

static_assert(sizeof(ValueCell) == 24);

}  // namespace Marvane
