#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "platform/physics/Mesh.h"

namespace Engine {

class GameObject;
class Transform;

// The few shapes the game's objects are drawn with, built in code (the content has no models).
// Each fits a unit cube centred on the origin, faces wound clockwise seen from outside; an object
// scales it to its size. One mesh per shape is shared by every object that shows it, so a
// renderer can draw them all at once.
class MeshShapes {
public:
    static std::shared_ptr<Mesh> Box();
    // Upright: its axis along Y.
    static std::shared_ptr<Mesh> Cylinder();
    static std::shared_ptr<Mesh> Sphere();
    // A kart's body: a low tub with its nose (+Z) sloping down from the cockpit.
    static std::shared_ptr<Mesh> KartBody();

    // Gives `parent` a child "Model" on the parent's layer that shows `mesh` stretched to `size`
    // metres, `offset` from the parent, in `color` (alpha below 1 is see-through). Returns it.
    // Gives `model` (an object that has its own mesh renderer, or gets one) the shape of `mesh`
    // stretched to `size` metres.
    static void Shape(GameObject& model, const std::shared_ptr<Mesh>& mesh, Vector3 size);
    static GameObject* AddModel(Transform* parent, const std::shared_ptr<Mesh>& mesh, Vector3 size, Color color,
                                Vector3 offset = {});
};

}  // namespace Engine
