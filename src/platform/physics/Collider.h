#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicMaterial.h"

namespace Engine {

class Rigidbody;
class Mesh;
class TerrainData;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain };

// A collision shape on a game object. It belongs to the nearest enabled Rigidbody on its own
// object or an ancestor (its pose then follows that body, re-read every physics step), or is
// static when there is none. A trigger reports overlaps instead of colliding. Disabling the
// collider, deactivating its object or destroying it ends its contacts with exit callbacks.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // Shared surface material; none means the default material (friction 0.6, no bounce).
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);

    // The body this collider moves with, or none for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the shape as last placed in the physics world.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics-layer internals.
    ColliderState* physicsState() const { return _state.get(); }
    std::uint64_t physicsSerial() const { return _serial; }

protected:
    // Subclasses call this when a shape parameter changes.
    void ShapeChanged();

private:
    std::unique_ptr<ColliderState> _state;
    std::shared_ptr<PhysicMaterial> _material;
    std::uint64_t _serial;
    bool _isTrigger = false;
};

class BoxCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c);
    Vector3 size() const { return _size; }
    void SetSize(Vector3 s);

private:
    Vector3 _center;
    Vector3 _size = Vector3::One();
};

class SphereCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c);
    float radius() const { return _radius; }
    void SetRadius(float r);

private:
    Vector3 _center;
    float _radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c);
    float radius() const { return _radius; }
    void SetRadius(float r);
    // Total height including both caps.
    float height() const { return _height; }
    void SetHeight(float h);
    // Axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return _direction; }
    void SetDirection(int axis);

private:
    Vector3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

// A static triangle mesh (not for moving bodies: on a body it is left out with an error).
class MeshCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> _mesh;
};

// The height field of a terrain; placed like the Terrain component (minimum corner at the
// object's position, no rotation or scale).
class TerrainCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Terrain; }
    const std::shared_ptr<TerrainData>& terrainData() const { return _data; }
    void SetTerrainData(std::shared_ptr<TerrainData> data);

private:
    std::shared_ptr<TerrainData> _data;
};

}  // namespace Engine
