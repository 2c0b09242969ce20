/*
 * Passes each collider's life and changes on to the PhysicsWorld, which does the actual placing.
 * Shape and trigger setters store the value and go through ShapeChanged; enabling registers the
 * collider, while disabling, destroying and destruction all withdraw it.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Transform.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace Engine {

Collider::Collider() : _state(std::make_unique<ColliderState>()), _serial(PhysicsWorld::NextSerial()) {
    _state->owner = this;
}

// The derived part is already gone here, so ColliderDisabled must not call shape(), which is pure
// virtual at this point. It may also get a collider that OnDisable or OnDestroy has already
// withdrawn.
Collider::~Collider() {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->ColliderDisabled(this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

// Unlike the other setters, this does not notify the world.
void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) { _material = std::move(material); }

Rigidbody* Collider::attachedRigidbody() const {
    // Once placed, the recorded body is the answer, and no body means static. Before that, the
    // world works it out, but only for an active, enabled collider.
    if (_state->placed) return _state->body ? _state->body->owner : nullptr;
    PhysicsWorld* world = PhysicsWorld::Existing();
    return world && isActiveAndEnabled() ? world->ResolveBody(this) : nullptr;
}

Bounds Collider::bounds() const {
    PhysicsWorld* world = PhysicsWorld::Existing();
    // With no world, the result is an empty box at the object's position.
    if (!world) return Bounds{transform()->position(), {}};
    // Pending changes are applied first, so the box is not read from an outdated placement.
    if (_state->dirty) world->SyncStructure();
    return world->ColliderBounds(*_state);
}

void Collider::OnEnable() { PhysicsWorld::Get().ColliderEnabled(this); }

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->ColliderDisabled(this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->ColliderDisabled(this);
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->ColliderChanged(this);
}

void BoxCollider::SetCenter(Vector3 c) {
    _center = c;
    ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
    _size = s;
    ShapeChanged();
}
void SphereCollider::SetCenter(Vector3 c) {
    _center = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}
void CapsuleCollider::SetCenter(Vector3 c) {
    _center = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    _height = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    _direction = axis;
    ShapeChanged();
}
// The world is told when the pointer is set; edits inside the mesh do not pass through here.
void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}
void TerrainCollider::SetTerrainData(std::shared_ptr<TerrainData> data) {
    _data = std::move(data);
    ShapeChanged();
}

}  // namespace Engine
