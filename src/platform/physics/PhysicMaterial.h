#pragma once

namespace Engine {

// How the values of two touching materials combine; the higher-ranked mode of the two wins
// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface properties shared by colliders. A collider without one uses the defaults below.
class PhysicMaterial {
public:
    PhysicMaterial() = default;
    PhysicMaterial(float dynamic, float stat, float bounce = 0.0f)
        : dynamicFriction(dynamic), staticFriction(stat), bounciness(bounce) {}

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    // 0 (no bounce) .. 1 (elastic).
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace Engine
