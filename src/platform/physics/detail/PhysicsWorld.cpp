/*
 * Keeps a Bullet dynamics world in step with the scene's colliders and rigidbodies, through one
 * shared instance made on first use. Enabling or changing a component registers it and marks it
 * dirty; SyncStructure later builds the shapes and places them, as children of a body's compound
 * or as objects of their own. A step reads moved transforms, applies the gathered pushes, runs
 * Bullet once, writes poses back and turns contact manifolds into enter, stay and exit callbacks.
 * Lists and results are ordered by component serials, so they do not depend on memory addresses.
 */
#include "platform/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/TerrainData.h"

namespace Engine {

namespace {

// Bullet's callbacks carry no context of ours, so they reach the world through this pointer. It is
// null before first use and while Reset tears the world down, which is why they test it.
PhysicsWorld* g_world = nullptr;
std::uint64_t g_serial = 0;

// Shapes closer than this count as touching (the engine's contact offset).
constexpr float kContactOffset = 0.01f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// A btTransform holds rotation and translation but no scale, so scale has to be baked into the
// shapes by BuildShape.
btTransform Pose(Vector3 p, Quaternion r) { return btTransform(ToBt(r.Normalized()), ToBt(p)); }

// Exact comparison without a tolerance: the slightest change counts as a move. As this is ==, 0
// and -0 are equal, and a NaN differs from itself.
bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameBits(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Bullet multiplies motion by these factors, 1 for a free axis and 0 for a frozen one.
// FreezePositionY | FreezeRotationX gives (1, 0, 1) for the linear part and (0, 1, 1) for the
// angular part.
btVector3 FactorsFor(RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    if (rotation)
        return {HasConstraint(c, RC::FreezeRotationX) ? 0.0f : 1.0f, HasConstraint(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                HasConstraint(c, RC::FreezeRotationZ) ? 0.0f : 1.0f};
    return {HasConstraint(c, RC::FreezePositionX) ? 0.0f : 1.0f, HasConstraint(c, RC::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(c, RC::FreezePositionZ) ? 0.0f : 1.0f};
}

const PhysicMaterial& MaterialOf(const Collider* c) {
    // Static because a reference to it is returned and must outlive the call.
    static const PhysicMaterial kDefault;
    return c && c->sharedMaterial() ? *c->sharedMaterial() : kDefault;
}

// Per-contact friction and bounce from the two colliders' materials (Bullet would multiply the
// object-wide values; a body's child colliders may differ).
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    if (!g_world) return false;
    // The index selects the child when the object is a body's compound; an object made for a
    // single collider ignores it. Bullet calls this function for objects carrying
    // CF_CUSTOM_MATERIAL_CALLBACK, which both bodies and separate objects are given.
    const Collider* a = g_world->ColliderOf(w0->getCollisionObject(), index0);
    const Collider* b = g_world->ColliderOf(w1->getCollisionObject(), index1);
    const PhysicMaterial& ma = MaterialOf(a);
    const PhysicMaterial& mb = MaterialOf(b);
    cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
    cp.m_combinedRestitution = PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

// Asked when the broadphase is about to record a new overlapping pair. A refused pair costs
// nothing further; NearCallback puts the same question to the pairs already recorded.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return g_world && g_world->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                                   static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Layers and ignores can change while two shapes already overlap in the broadphase, so the
// filter is asked again in every step; a pair that may no longer touch loses its contacts.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!g_world || !g_world->ObjectsMayTouch(o0, o1)) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            // An emptied manifold stays with its algorithm but has no points, so GatherContacts
            // passes over it and the pair gets its exit in the same step.
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void SortHits(std::vector<RaycastHit>& hits) {
    // One hit per collider (its nearest), then nearest first; ties keep creation order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.collider != b.collider) return a.collider->physicsSerial() < b.collider->physicsSerial();
        return a.distance < b.distance;
    });
    // std::unique drops neighbours alone, hence the first sort by collider. With A created before
    // B, hits A 5, B 3, A 2 become A 2, A 5, B 3, then A 2, B 3.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
               hits.end());
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->physicsSerial() < b.collider->physicsSerial();
    });
}

// The list must already be sorted by serial, and stays so. The serial is read through the state's
// owner, so the owner has to be set before an item is inserted.
template <typename T>
void InsertBySerial(std::vector<T*>& list, T* item, std::uint64_t (*serial)(const T*)) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [serial](const T* a, const T* b) { return serial(a) < serial(b); });
    list.insert(it, item);
}

std::uint64_t ColliderSerial(const ColliderState* c) { return c->owner->physicsSerial(); }
std::uint64_t BodySerial(const BodyState* b) { return b->owner->physicsSerial(); }

// Subscribes once per process; the subscriptions outlive a Reset. The step handler therefore looks
// the world up on each call instead of holding a pointer that Reset would leave dangling, and does
// nothing while there is no world.
void HookEngine() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::FixedStepPhysics().Subscribe([] {
        if (PhysicsWorld* world = PhysicsWorld::Existing()) world->Step(Time::FixedDeltaTime());
    });
    Engine::EngineShutdown().Subscribe([] { PhysicsWorld::Reset(); });
}

}  // namespace

// ---- Lifetime --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    // Parts are made in order of dependence: the dynamics world is given raw pointers to the other
    // four, so they must exist before it and outlive it.
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _dispatcher->setNearCallback(NearCallback);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _world->setGravity(ToBt(gravity));
    // Bullet now refreshes the bounds of active objects alone, so code that moves a static object
    // has to call updateSingleAabb itself, as SyncTransforms does.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<OverlapFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    gContactAddedCallback = ContactAdded;
}

PhysicsWorld::~PhysicsWorld() {
    // Detach whatever is still registered, so later component teardown does not reach back.
    for (ColliderState* c : std::vector<ColliderState*>(_colliders)) {
        // Static and trigger colliders own a Bullet object that must leave the world before it is
        // destroyed; a body's solid children just leave the body's lists.
        Unplace(*c);
        c->dirty = false;
    }
    _colliders.clear();
    _dirty.clear();
    for (BodyState* b : std::vector<BodyState*>(_bodies)) {
        RemoveBodyFromWorld(*b);
        // Without a state the component falls back on its own fields and transform, and a later
        // disable finds nothing to do.
        b->owner->_state.reset();
    }
    _bodies.clear();
    _pairs.clear();
    if (g_world == this) gContactAddedCallback = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    HookEngine();
    if (!g_world) g_world = new PhysicsWorld();
    return *g_world;
}

PhysicsWorld* PhysicsWorld::Existing() { return g_world; }

void PhysicsWorld::Reset() {
    PhysicsWorld* world = g_world;
    // Cleared before the deletion, so that callbacks and components asking for the world during
    // teardown find none instead of a half-destroyed one.
    g_world = nullptr;
    delete world;  // bodies and colliders left over forget their Bullet side
    gContactAddedCallback = nullptr;
    g_serial = 0;
}

// Serials start at 1 and grow with each request; Reset starts the count over, so the next run can
// number its components the same way.
std::uint64_t PhysicsWorld::NextSerial() { return ++g_serial; }

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::ColliderEnabled(Collider* c) {
    // Registers the collider without building anything: the shape and its place in the world wait
    // for the next SyncStructure. A second enable is ignored, which keeps the list free of
    // duplicates.
    ColliderState* s = c->physicsState();
    if (std::find(_colliders.begin(), _colliders.end(), s) != _colliders.end()) return;
    s->owner = c;
    s->tag.collider = s;
    InsertBySerial(_colliders, s, ColliderSerial);
    MarkDirty(c);
}

void PhysicsWorld::ColliderDisabled(Collider* c) {
    ColliderState* s = c->physicsState();
    if (!s) return;
    // Pairs end first, because the exit callbacks find the body and its listeners through
    // `s->body`, which Unplace clears. Those callbacks may mark this collider dirty again, so it
    // is taken out of the dirty list last.
    EndPairsOf(c);
    Unplace(*s);
    std::erase(_colliders, s);
    std::erase(_dirty, s);
    s->dirty = false;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    ColliderState* s = c->physicsState();
    if (!s) return;
    // Invalidating the shape forces a rebuild. MarkDirty by itself asks for a new placement and
    // keeps the built shape, which is enough when just the owning body changes.
    s->shapeValid = false;
    MarkDirty(c);
}

void PhysicsWorld::MarkDirty(Collider* c) {
    ColliderState* s = c->physicsState();
    // Colliders that are not registered are skipped, so a disabled one cannot slip back into the
    // world through the dirty list.
    if (!s || std::find(_colliders.begin(), _colliders.end(), s) == _colliders.end()) return;
    // The flag mirrors membership of `_dirty`, so several changes between two syncs queue a
    // collider once.
    if (!s->dirty) {
        s->dirty = true;
        _dirty.push_back(s);
    }
    _structureDirty = true;
}

void PhysicsWorld::BodyEnabled(Rigidbody* rb) {
    if (rb->_state) return;
    rb->_state = std::make_unique<BodyState>();
    BodyState& b = *rb->_state;
    b.owner = rb;
    b.tag.body = &b;
    // Bullet needs a shape from the start, so the body begins with an empty compound;
    // RebuildCompound swaps in the filled one.
    b.compound = std::make_unique<btCompoundShape>(false, 0);
    Transform* t = rb->transform();
    b.lastPosition = t->position();
    b.lastRotation = t->rotation();
    // The inertia given here does not last: AddBodyToWorld runs ApplyBodySettings, which computes
    // mass and inertia afresh.
    btRigidBody::btRigidBodyConstructionInfo info(rb->_mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = Pose(b.lastPosition, b.lastRotation);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    // Restores the motion saved by BodyDisabled, or set while the body was out of the world.
    b.body->setLinearVelocity(ToBt(rb->_velocity));
    b.body->setAngularVelocity(ToBt(rb->_angularVelocity));
    InsertBySerial(_bodies, &b, BodySerial);
    AddBodyToWorld(b);
    // Colliders below may now belong to this body instead of an ancestor's or the static world.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) MarkDirty(c);
    b.compoundDirty = true;
    _structureDirty = true;
}

void PhysicsWorld::BodyDisabled(Rigidbody* rb) {
    if (!rb->_state) return;
    BodyState& b = *rb->_state;
    // Saved before the state goes, so that the velocity survives a disable and enable and stays
    // readable in between.
    rb->_velocity = FromBt(b.body->getLinearVelocity());
    rb->_angularVelocity = FromBt(b.body->getAngularVelocity());
    // Copied because Unplace erases from both lists while this loop runs.
    std::vector<ColliderState*> riders = b.children;
    riders.insert(riders.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* c : riders) {
        Unplace(*c);
        // Placement waits for the next SyncStructure. By then this body has no state, so
        // ResolveBody passes over it and the collider joins a body further up or becomes static.
        MarkDirty(c->owner);
    }
    RemoveBodyFromWorld(b);
    std::erase(_bodies, &b);
    rb->_state.reset();
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (!rb->_state) return;
    BodyState& b = *rb->_state;
    bool wasIn = b.inWorld;
    // Taking the body out drops its recorded overlap pairs and adding it back makes the broadphase
    // look for them again, so a changed kinematic or collision setting reaches the overlap filter
    // for neighbours that were refused before.
    if (wasIn) RemoveBodyFromWorld(b);
    ApplyBodySettings(b);
    if (wasIn) AddBodyToWorld(b);
}

void PhysicsWorld::RefreshGravity() {
    _world->setGravity(ToBt(gravity));
    // Bodies carry their own gravity, since ApplyBodySettings turns the world's off for them;
    // setting it on the world alone would not reach them.
    for (BodyState* b : _bodies)
        b->body->setGravity(b->owner->_useGravity && !b->owner->_isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::ApplyConstraints(BodyState& b) {
    btRigidBody& body = *b.body;
    body.setLinearFactor(FactorsFor(b.owner->_constraints, false));
    body.setAngularFactor(FactorsFor(b.owner->_constraints, true));
    // The factors scale later pushes and solver impulses but not the motion a body already has, so
    // a newly frozen axis would keep drifting without this.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    Rigidbody* rb = b.owner;
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // The mode bits are cleared before being set again, or a body that stops being kinematic would
    // keep the old flag.
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb->_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb->_detectCollisions) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rb->_isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(rb->_mass, 1e-7f);
        // Used while the body has no solid colliders, so that it can still turn: mass 2 gives 0.2
        // on each axis. With colliders the compound supplies the inertia.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    // Refreshes the world-space inverse inertia, which Step reads to turn torques into spin.
    body.updateInertiaTensor();
    body.setGravity(rb->_useGravity && !rb->_isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    // Bullet's damping is off because Step applies the drags itself; otherwise motion would be
    // slowed twice.
    body.setDamping(0, 0);
    body.setLinearFactor(FactorsFor(rb->_constraints, false));
    body.setAngularFactor(FactorsFor(rb->_constraints, true));
    // A sleeping body would not respond to velocities set directly, so sleeping is switched off.
    body.setActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    // Settings go in first, because addRigidBody looks at the static and kinematic flags to decide
    // how the body is filed.
    ApplyBodySettings(b);
    _world->addRigidBody(b.body.get());
    b.inWorld = true;
    // addRigidBody resets gravity for bodies that take the world's; ours never do.
    b.body->setGravity(b.owner->_useGravity && !b.owner->_isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    _world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// ---- Shapes and placement --------------------------------------------------------------------

bool PhysicsWorld::BuildShape(ColliderState& s) {
    Collider* c = s.owner;
    Vector3 scale = AbsScale(c->transform()->lossyScale());
    // The signed scale is kept as well as the absolute one, as SyncTransforms compares it with the
    // current scale to notice that a shape is out of date.
    s.builtScale = c->transform()->lossyScale();
    s.shape.reset();
    s.meshArray.reset();
    // Stays false on the early returns below, so a collider that has no mesh or terrain data yet
    // is tried again at its next placement.
    s.shapeValid = false;
    const std::string& name = c->gameObject()->name();
    switch (c->shape()) {
        case ColliderShape::Box: {
            auto* box = static_cast<BoxCollider*>(c);
            Vector3 half = AbsScale(Vector3::Scale(box->size(), scale)) * 0.5f;
            half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            // The margin must stay inside the box. Half extents (1, 0.05, 1) get a margin of
            // 0.025, while a box with half extents of 1 gets 0.04.
            shape->setMargin(std::min(0.04f, smallest * 0.5f));
            s.shape = std::move(shape);
            break;
        }
        case ColliderShape::Sphere: {
            auto* sphere = static_cast<SphereCollider*>(c);
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            float r = std::fabs(sphere->radius()) * std::max({scale.x, scale.y, scale.z});
            s.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
            break;
        }
        case ColliderShape::Capsule: {
            auto* capsule = static_cast<CapsuleCollider*>(c);
            int axis = std::clamp(capsule->direction(), 0, 2);
            float axisScale = scale[axis];
            float radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::max(std::fabs(capsule->radius()) * radiusScale, 1e-4f);
            // Bullet wants the length between the cap centres, not the full height. Along y with
            // height 2, radius 0.5 and scale (1, 3, 2), r is 1 and the cylinder is 2 * 3 - 2 = 4.
            // A height below two radii gives 0, which is a sphere.
            float cylinder = std::max(std::fabs(capsule->height()) * axisScale - 2.0f * r, 0.0f);
            if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else s.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderShape::Mesh: {
            auto* meshCollider = static_cast<MeshCollider*>(c);
            const std::shared_ptr<Mesh>& mesh = meshCollider->sharedMesh();
            if (!mesh || mesh->triangles.size() < 3 || mesh->vertices.empty()) return false;
            const std::size_t vertexCount = mesh->vertices.size();
            // Bullet does not check indices and would read past the vertex array, so a single bad
            // one leaves the whole collider out.
            for (int index : mesh->triangles) {
                if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) {
                    Debug::LogError("MeshCollider on '" + name + "': triangle index " + std::to_string(index) +
                                    " is outside the " + std::to_string(vertexCount) + " vertices; collider left out.");
                    return false;
                }
            }
            s.meshVertices.clear();
            // Meshes take the signed scale, so a negative axis mirrors the vertices.
            for (const Vector3& v : mesh->vertices) s.meshVertices.push_back(ToBt(Vector3::Scale(v, c->transform()->lossyScale())));
            // Indices left over after the last whole triangle are dropped: 8 indices make 2
            // triangles from the first 6.
            s.meshIndices.assign(mesh->triangles.begin(), mesh->triangles.begin() + (mesh->triangles.size() / 3) * 3);
            // The part points into `meshIndices` and `meshVertices` without copying them, so
            // neither vector may change or be freed while the shape is in use.
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(s.meshIndices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(s.meshVertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
            // The stride covers the fourth, unused float of a btVector3; together with PHY_FLOAT
            // it assumes Bullet's single-precision scalars.
            part.m_vertexStride = sizeof(btVector3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            s.meshArray->addIndexedMesh(part, PHY_INTEGER);
            s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
            break;
        }
        case ColliderShape::Terrain: {
            auto* terrain = static_cast<TerrainCollider*>(c);
            const std::shared_ptr<TerrainData>& data = terrain->terrainData();
            if (!data) return false;
            int res = data->heightmapResolution();
            Vector3 size = data->size;
            // Written as !(x > 0) so that a NaN size is refused too. A resolution below 2 would
            // divide by zero when the spacing is worked out.
            if (res < 2 || !(size.x > 0) || !(size.z > 0)) return false;
            s.heights.resize(static_cast<std::size_t>(res) * res);
            float lo = INFINITY, hi = -INFINITY;
            for (std::size_t i = 0; i < s.heights.size(); ++i) {
                // Heights are brought to scene units here, so the shape's y scaling below stays 1.
                // Bullet reads this array in place, so it has to live as long as the shape.
                s.heights[i] = data->heights()[i] * size.y;
                lo = std::min(lo, s.heights[i]);
                hi = std::max(hi, s.heights[i]);
            }
            // A flat terrain would otherwise have bounds of no thickness.
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;
            auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, s.heights.data(), lo, hi, 1, false);
            // Samples are one unit apart in Bullet's grid: a size of 100 with 5 samples per side
            // has 4 gaps of 25.
            shape->setLocalScaling(btVector3(size.x / (res - 1), 1.0f, size.z / (res - 1)));
            shape->buildAccelerator();
            s.shape = std::move(shape);
            // Bullet centres a heightfield on the middle of its height range, so ColliderWorldPose
            // has to add that middle back; terrains borrow the first mesh vertex to carry it.
            s.meshVertices.assign(1, btVector3(0, (lo + hi) * 0.5f, 0));  // the shape's centring offset
            break;
        }
    }
    s.shapeValid = s.shape != nullptr;
    return s.shapeValid;
}

void PhysicsWorld::ColliderWorldPose(const ColliderState& s, Vector3& position, Quaternion& rotation) const {
    const Collider* c = s.owner;
    const Transform* t = c->transform();
    switch (c->shape()) {
        case ColliderShape::Box:
            // TransformPoint applies the object's scale to the centre, in keeping with the scaled
            // shape.
            position = t->TransformPoint(static_cast<const BoxCollider*>(c)->center());
            rotation = t->rotation();
            break;
        case ColliderShape::Sphere:
            position = t->TransformPoint(static_cast<const SphereCollider*>(c)->center());
            rotation = t->rotation();
            break;
        case ColliderShape::Capsule:
            position = t->TransformPoint(static_cast<const CapsuleCollider*>(c)->center());
            rotation = t->rotation();
            break;
        case ColliderShape::Mesh:
            position = t->position();
            rotation = t->rotation();
            break;
        case ColliderShape::Terrain: {
            const auto& data = static_cast<const TerrainCollider*>(c)->terrainData();
            Vector3 size = data ? data->size : Vector3{};
            float mid = s.meshVertices.empty() ? 0.0f : s.meshVertices[0].y();
            // Moves from the minimum corner to the shape's centre: a terrain 100 by 100 with
            // heights from 2 to 8 units is placed at (50, 5, 50) from the object.
            position = t->position() + Vector3(size.x * 0.5f, mid, size.z * 0.5f);
            rotation = Quaternion::Identity();
            break;
        }
    }
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
    // The search begins at the collider's own object, so the nearest body wins. A body without a
    // state, such as a disabled one, is passed over in favour of one further up.
    for (GameObject* go = c->gameObject(); go; go = go->ParentObject()) {
        if (auto* rb = go->GetComponent<Rigidbody>(); rb && rb->physicsState()) return rb;
    }
    return nullptr;
}

void PhysicsWorld::Place(ColliderState& s) {
    Collider* c = s.owner;
    // Returning here leaves `placed` false: the collider stays registered but has no presence in
    // the world.
    if (!s.shapeValid && !BuildShape(s)) return;
    Rigidbody* rb = ResolveBody(c);
    BodyState* b = rb ? rb->physicsState() : nullptr;
    if (b && (c->shape() == ColliderShape::Mesh || c->shape() == ColliderShape::Terrain) && !rb->isKinematic()) {
        Debug::LogError("Collider on '" + c->gameObject()->name() +
                        "': triangle meshes and terrains cannot move with a dynamic body; collider left out.");
        return;
    }
    s.everPosed = false;
    s.body = b;
    // Solid colliders on a body share its compound. A trigger needs an object of its own, because
    // the no-response flag applies to a whole Bullet object and would switch off the body's solid
    // shapes as well.
    if (b && !c->isTrigger()) {
        b->children.push_back(&s);
        // Kept in serial order, so that child indices do not depend on the order in which
        // colliders were enabled.
        std::sort(b->children.begin(), b->children.end(),
                  [](const ColliderState* x, const ColliderState* y) { return ColliderSerial(x) < ColliderSerial(y); });
        b->compoundDirty = true;
    } else {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setUserPointer(&s.tag);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger that rides on a body moves with it, so it is kinematic and kept awake;
        // SyncTransforms carries it along.
        flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        s.object->setCollisionFlags(flags);
        if (b) s.object->setActivationState(DISABLE_DEACTIVATION);
        Vector3 p;
        Quaternion r;
        ColliderWorldPose(s, p, r);
        s.object->setWorldTransform(Pose(p, r));
        s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
        s.lastPosition = p;
        s.lastRotation = r;
        s.everPosed = true;
        _world->addCollisionObject(s.object.get());
        if (b) b->triggers.push_back(&s);
    }
    s.placed = true;
}

void PhysicsWorld::Unplace(ColliderState& s) {
    if (!s.placed) return;
    if (s.object) {
        _world->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body) {
        // A solid child has no object to remove. It leaves the list, and the compound is rebuilt
        // without it at the next SyncStructure.
        if (std::erase(s.body->children, &s) > 0) {
            s.body->compoundDirty = true;
            _structureDirty = true;
        }
        std::erase(s.body->triggers, &s);
    }
    s.body = nullptr;
    s.childIndex = -1;
    s.placed = false;
}

void PhysicsWorld::RebuildCompound(BodyState& b) {
    b.compoundDirty = false;
    bool wasIn = b.inWorld;
    // The shape is swapped while the body is out of the world, as Bullet keeps collision data for
    // a pair that was made for the old shape.
    if (wasIn) RemoveBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    const Quaternion inv = Quaternion::Inverse(b.lastRotation);
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderState& c = *b.children[i];
        Vector3 p;
        Quaternion r;
        ColliderWorldPose(c, p, r);
        // Children are stored relative to the body's last synced pose; SyncTransforms compares
        // against these same values to see which child moved.
        c.lastPosition = inv * (p - b.lastPosition);
        c.lastRotation = inv * r;
        c.everPosed = true;
        // The index must equal the position in `children`, since ColliderOf maps Bullet's child
        // index back through that list.
        c.childIndex = static_cast<int>(i);
        compound->addChildShape(Pose(c.lastPosition, c.lastRotation), c.shape.get());
    }
    // The body is pointed at the new compound before the assignment below frees the old one.
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    // Adding the body back also recomputes its inertia from the new set of shapes.
    if (wasIn) AddBodyToWorld(b);
}

void PhysicsWorld::SyncStructure() {
    // Unplacing a solid child raises the flag again, so a second pass is usual and finds nothing
    // left to do. The limit keeps repeated marking from looping forever.
    for (int pass = 0; pass < 4 && _structureDirty; ++pass) {
        _structureDirty = false;
        // The list is moved out, so colliders marked during this pass land in a fresh one and wait
        // for the next pass.
        std::vector<ColliderState*> dirty = std::move(_dirty);
        _dirty.clear();
        std::sort(dirty.begin(), dirty.end(),
                  [](const ColliderState* a, const ColliderState* b) { return ColliderSerial(a) < ColliderSerial(b); });
        for (ColliderState* s : dirty) {
            // Cleared before the work, so that a new change to this collider can queue it again.
            s->dirty = false;
            Unplace(*s);
            Place(*s);
        }
        for (BodyState* b : _bodies)
            if (b->compoundDirty) RebuildCompound(*b);
    }
}

// Whether any local pose up the collider's chain differs from the last call's, or the chain's
// length does; either way the chain is recorded anew. The world pose is made of these alone.
bool PhysicsWorld::ChainMoved(ColliderState& c) {
    std::size_t level = 0;
    bool moved = false;
    for (const Transform* t = c.owner->transform(); t; t = t->parent(), ++level) {
        const Vector3 position = t->localPosition();
        const Quaternion rotation = t->localRotation();
        const Vector3 scale = t->localScale();
        // On the first call the record is empty, so each level is appended and the collider counts
        // as moved.
        if (level == c.chain.size()) {
            c.chain.push_back({position, rotation, scale});
            moved = true;
            continue;
        }
        ColliderState::ChainPose& pose = c.chain[level];
        if (SameBits(position, pose.position) && SameBits(rotation, pose.rotation) && SameBits(scale, pose.scale))
            continue;
        pose = {position, rotation, scale};
        moved = true;
    }
    // The chain became shorter, as when a parent was taken away, so the record is cut to match.
    if (level != c.chain.size()) {
        c.chain.resize(level);
        moved = true;
    }
    return moved;
}

void PhysicsWorld::SyncTransforms(float dt, bool forStep) {
    // Shapes and compounds are settled first, because the loops below rely on valid child indices
    // and objects.
    SyncStructure();
    bool rebuild = false;
    // Marks the shape stale without rebuilding it here: a rebuild would change the child and
    // trigger lists that the loops below are walking. Terrains are left out because their shape
    // ignores the object's scale.
    auto checkScale = [&](ColliderState& c) {
        if (c.owner->shape() == ColliderShape::Terrain) return;
        if (!SameBits(c.owner->transform()->lossyScale(), c.builtScale)) {
            ColliderChanged(c.owner);
            rebuild = true;
        }
    };
    for (BodyState* b : _bodies) {
        if (!b->inWorld) continue;
        Transform* t = b->owner->transform();
        Vector3 pos = t->position();
        Quaternion rot = t->rotation();
        // WriteBack and TeleportBody store the pose they leave behind, so a difference here means
        // that something else has moved the transform.
        bool moved = !SameBits(pos, b->lastPosition) || !SameBits(rot, b->lastRotation);
        btRigidBody& body = *b->body;
        if (b->owner->isKinematic()) {
            btTransform before = body.getWorldTransform();
            btTransform after = moved ? Pose(pos, rot) : before;
            if (forStep) {
                btVector3 v(0, 0, 0), w(0, 0, 0);
                // The velocity is the pose change over the step: 0.5 units in 0.02 s is 25 units
                // per second. It lets a moving platform push what it touches.
                if (moved && dt > 0) btTransformUtil::calculateVelocity(before, after, dt, v, w);
                body.setLinearVelocity(v);
                body.setAngularVelocity(w);
                // Bullet works out a kinematic body's velocity from the interpolation pose to the
                // current one, so the old pose has to stay here during a step.
                body.setInterpolationWorldTransform(before);
            }
            if (moved) {
                body.setWorldTransform(after);
                if (!forStep) body.setInterpolationWorldTransform(after);
            }
        } else if (moved) {
            // A dynamic body whose transform was moved jumps there and keeps its velocity.
            body.setWorldTransform(Pose(pos, rot));
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        b->lastPosition = pos;
        b->lastRotation = rot;
        bool childMoved = false;
        const Quaternion inv = Quaternion::Inverse(rot);
        for (ColliderState* c : b->children) {
            checkScale(*c);
            Vector3 p;
            Quaternion r;
            ColliderWorldPose(*c, p, r);
            Vector3 lp = inv * (p - pos);
            Quaternion lr = inv * r;
            if (SameBits(lp, c->lastPosition) && SameBits(lr, c->lastRotation)) continue;
            c->lastPosition = lp;
            c->lastRotation = lr;
            // The false puts off the compound's bounds, which are then recomputed once after the
            // loop instead of for each child.
            b->compound->updateChildTransform(c->childIndex, Pose(lp, lr), false);
            childMoved = true;
        }
        if (childMoved) b->compound->recalculateLocalAabb();
        if (moved || childMoved) _world->updateSingleAabb(&body);
        for (ColliderState* c : b->triggers) {
            checkScale(*c);
            Vector3 p;
            Quaternion r;
            ColliderWorldPose(*c, p, r);
            // A trigger's last pose is in world space, unlike that of a solid child, because its
            // object is placed in the world directly.
            if (SameBits(p, c->lastPosition) && SameBits(r, c->lastRotation)) continue;
            c->lastPosition = p;
            c->lastRotation = r;
            c->object->setWorldTransform(Pose(p, r));
            c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
            _world->updateSingleAabb(c->object.get());
        }
    }
    for (ColliderState* c : _colliders) {
        if (!c->placed || c->body || !c->object) continue;
        // Comparing local poses up the chain is cheaper than computing the world pose, and static
        // colliders rarely move. Those on bodies were handled above.
        if (!ChainMoved(*c)) continue;
        checkScale(*c);
        Vector3 p;
        Quaternion r;
        ColliderWorldPose(*c, p, r);
        if (SameBits(p, c->lastPosition) && SameBits(r, c->lastRotation)) continue;
        c->lastPosition = p;
        c->lastRotation = r;
        c->object->setWorldTransform(Pose(p, r));
        c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
        _world->updateSingleAabb(c->object.get());
    }
    // The stale shapes are rebuilt now that no list is being walked.
    if (rebuild) SyncStructure();
}

// ---- Body access -----------------------------------------------------------------------------

void PhysicsWorld::TeleportBody(BodyState& b, const Vector3* position, const Quaternion* rotation) {
    Transform* t = b.owner->transform();
    if (position) t->SetPosition(*position);
    if (rotation) t->SetRotation(*rotation);
    // Read back from the transform rather than taken from the arguments: a parent may round the
    // value, and an exact match keeps the next sync from seeing a move.
    b.lastPosition = t->position();
    b.lastRotation = t->rotation();
    b.body->setWorldTransform(Pose(b.lastPosition, b.lastRotation));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    if (b.inWorld) _world->updateSingleAabb(b.body.get());
}

Vector3 PhysicsWorld::BodyVelocity(const BodyState& b) const { return FromBt(b.body->getLinearVelocity()); }
Vector3 PhysicsWorld::BodyAngularVelocity(const BodyState& b) const { return FromBt(b.body->getAngularVelocity()); }

void PhysicsWorld::SetBodyVelocity(BodyState& b, Vector3 v) {
    // Frozen axes are masked out: with y frozen, (1, 2, 3) becomes (1, 0, 3).
    b.body->setLinearVelocity(ToBt(v) * b.body->getLinearFactor());
}

void PhysicsWorld::SetBodyAngularVelocity(BodyState& b, Vector3 w) {
    b.body->setAngularVelocity(ToBt(w) * b.body->getAngularFactor());
}

Vector3 PhysicsWorld::BodyPosition(const BodyState& b) const { return FromBt(b.body->getWorldTransform().getOrigin()); }

Quaternion PhysicsWorld::BodyRotation(const BodyState& b) const {
    return FromBt(b.body->getWorldTransform().getRotation());
}

Bounds PhysicsWorld::ColliderBounds(const ColliderState& s) const {
    Bounds out;
    if (!s.placed || !s.shape) return out;
    btTransform t;
    if (s.object) {
        t = s.object->getWorldTransform();
    } else if (s.body && s.childIndex >= 0) {
        // A solid child has no world transform of its own, so it is the body's pose times the
        // child's local one.
        t = s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.childIndex);
    } else {
        return out;
    }
    btVector3 lo, hi;
    s.shape->getAabb(t, lo, hi);
    out.center = FromBt((lo + hi) * 0.5f);
    // Extents are half sizes: corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and extents
    // (1, 2, 3).
    out.extents = FromBt((hi - lo) * 0.5f);
    return out;
}

// ---- Filtering -------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider->owner;
    if (!tag->body) return nullptr;
    const auto& children = tag->body->children;
    // An object's tag names either one collider or a body. For a body the child index decides;
    // without a usable index the answer is certain only if there is a single child, and is null
    // otherwise.
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < children.size()) return children[childIndex]->owner;
    return children.size() == 1 ? children[0]->owner : nullptr;
}

bool PhysicsWorld::CollidersMayTouch(const Collider* a, const Collider* b) const {
    int la = a->gameObject()->layer(), lb = b->gameObject()->layer();
    // For layers 3 and 5 this tests bit 5 of layerIgnore[3]. Just the first collider's row is
    // read, and callers pass the two in either order, so the table has to be symmetric. Layers out
    // of range are not filtered here.
    if (la >= 0 && la < LayerMask::kLayerCount && lb >= 0 && lb < LayerMask::kLayerCount &&
        (layerIgnore[la] & (1u << lb)))
        return false;
    if (!ignoredPairs.empty()) {
        const auto key = PhysicsWorld::PairOf(a, b);
        if (ignoredPairs.count(key)) return false;
    }
    return true;
}

bool PhysicsWorld::ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!t0 || !t1) return false;
    // A trigger on a body has a collider tag, so its body is found through the collider; static
    // colliders end up with null.
    const BodyState* b0 = t0->body ? t0->body : t0->collider->body;
    const BodyState* b1 = t1->body ? t1->body : t1->collider->body;
    if (!b0 && !b1) return false;  // two static colliders
    if (b0 == b1) return false;    // parts of one body
    if ((b0 && !b0->owner->detectCollisions()) || (b1 && !b1->owner->detectCollisions())) return false;
    bool trigger = (t0->collider && t0->collider->owner->isTrigger()) || (t1->collider && t1->collider->owner->isTrigger());
    // Solid contacts need a dynamic body; kinematic and static shapes only meet through triggers.
    if (!trigger) {
        bool dynamic0 = b0 && !b0->owner->isKinematic();
        bool dynamic1 = b1 && !b1->owner->isKinematic();
        if (!dynamic0 && !dynamic1) return false;
    }
    // Runs the test over an object's one collider or a body's children and stops at the first yes.
    // Two compounds therefore pass when one pairing of their children may touch, and
    // GatherContacts has to filter again per collider. A body without children does not pass.
    auto each = [](const ObjectTag* t, auto&& fn) {
        if (t->collider) return fn(t->collider->owner);
        for (const ColliderState* c : t->body->children)
            if (fn(c->owner)) return true;
        return false;
    };
    return each(t0, [&](const Collider* a) { return each(t1, [&](const Collider* b) { return CollidersMayTouch(a, b); }); });
}

bool PhysicsWorld::PassesQuery(const Collider* c, int mask, bool hitTriggers) const {
    if (!c) return false;
    if (c->isTrigger() && !hitTriggers) return false;
    if (!LayerMask::Contains(mask, c->gameObject()->layer())) return false;
    // Bullet's queries know nothing of detectCollisions, so a collider whose body has it off is
    // left out here.
    if (const ColliderState* s = c->physicsState(); s && s->body && !s->body->owner->detectCollisions()) return false;
    return true;
}

// ---- Queries ---------------------------------------------------------------------------------

namespace {

// A coarse test per Bullet object: a compound passes as soon as one child does. The result
// callbacks therefore ask PassesQuery again for the child that was really hit.
struct QueryFilter {
    const PhysicsWorld* world;
    int mask;
    bool triggers;
    bool Object(const btCollisionObject* o) const {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        if (!tag) return false;
        if (tag->collider) return world->PassesQuery(tag->collider->owner, mask, triggers);
        for (const ColliderState* c : tag->body->children)
            if (world->PassesQuery(c->owner, mask, triggers)) return true;
        return false;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound of plain shapes Bullet reports the child's index in the triangle field;
        // -1 stands for no index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.world->ColliderOf(r.m_collisionObject, child);
        if (!filter.world->PassesQuery(c, filter.mask, filter.triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        // Fractions run from 0 to 1 along the ray: 0.25 of a ray 8 long is a distance of 2.
        hit.distance = r.m_hitFraction * length;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(n).Normalized();
        out->push_back(hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// Gathers the hits of a moving convex shape. With `mover` set, the sweep stands for that body, so
// the body's own shapes and colliders it may not touch are left out before the exact test.
struct AllSweeps : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    float length;
    std::vector<RaycastHit>* out;
    const BodyState* mover = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Object(o)) return false;
        if (!mover) return true;
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        const BodyState* body = tag->body ? tag->body : tag->collider->body;
        if (body == mover) return false;
        // Kept when any of its colliders may touch any of the mover's.
        auto mayTouch = [this](const Collider* other) {
            for (const ColliderState* c : mover->children)
                if (filter.world->CollidersMayTouch(c->owner, other)) return true;
            return false;
        };
        if (tag->collider) return mayTouch(tag->collider->owner);
        for (const ColliderState* c : tag->body->children)
            if (mayTouch(c->owner)) return true;
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.world->ColliderOf(r.m_hitCollisionObject, child);
        if (!filter.world->PassesQuery(c, filter.mask, filter.triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = r.m_hitFraction * length;
        hit.point = FromBt(r.m_hitPointLocal);  // Bullet hands the world point here
        hit.normal = FromBt(n).Normalized();
        out->push_back(hit);
        // Leaving the fraction unchanged keeps Bullet from shortening the sweep to this hit, so
        // those further away are reported too.
        return m_closestHitFraction;
    }
};

struct AllOverlaps : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter.Object(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are merely close; a positive distance is a gap, not an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the probe as either side, so the other collider and its index have
        // to be picked to match.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        Collider* c = filter.world->ColliderOf(other->getCollisionObject(), probeFirst ? index1 : index0);
        // A collider touching at several points is added several times; OverlapAll removes the
        // repeats.
        if (filter.world->PassesQuery(c, filter.mask, filter.triggers)) out->push_back(c);
        return 0;
    }
};

}  // namespace

void PhysicsWorld::RayAll(Vector3 from, Vector3 to, int mask, bool hitTriggers, std::vector<RaycastHit>& out) {
    // Pending builds and placements are settled so that new colliders can be hit. Transforms moved
    // since the last SyncTransforms are not read here.
    SyncStructure();
    AllRays cb;
    cb.filter = {this, mask, hitTriggers};
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.length = Vector3::Distance(from, to);
    cb.out = &out;
    // `out` may already hold hits from the caller. Those stay in front untouched, and just the new
    // ones are sorted and reduced to one per collider.
    std::size_t first = out.size();
    _world->rayTest(cb.from, cb.to, cb);
    if (out.size() - first > 1) {
        std::vector<RaycastHit> mine(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        SortHits(mine);
        out.resize(first);
        out.insert(out.end(), mine.begin(), mine.end());
    }
}

void PhysicsWorld::SweepAll(const btConvexShape& shape, Vector3 from, Vector3 to, Quaternion rotation, int mask,
                            bool hitTriggers, std::vector<RaycastHit>& out, const BodyState* mover) {
    SyncStructure();
    AllSweeps cb;
    cb.filter = {this, mask, hitTriggers};
    cb.mover = mover;
    cb.length = Vector3::Distance(from, to);
    cb.out = &out;
    std::size_t first = out.size();
    // Both ends share one rotation, so the shape slides without turning.
    _world->convexSweepTest(&shape, Pose(from, rotation), Pose(to, rotation), cb);
    std::vector<RaycastHit> mine(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    SortHits(mine);
    out.resize(first);
    out.insert(out.end(), mine.begin(), mine.end());
}

void PhysicsWorld::OverlapAll(btCollisionShape& shape, Vector3 center, Quaternion rotation, int mask,
                              bool hitTriggers, std::vector<Collider*>& out) {
    SyncStructure();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(Pose(center, rotation));
    AllOverlaps cb;
    cb.filter = {this, mask, hitTriggers};
    cb.probe = &probe;
    cb.out = &out;
    std::size_t first = out.size();
    _world->contactTest(&probe, cb);
    // Taken after the test, since the pushes may have reallocated the vector.
    auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
    auto order = [this](const Collider* a, const Collider* b) {
        // Colliders of one body end up side by side, in creation order within it. Repeats of a
        // collider have equal keys, so they become neighbours and std::unique can drop them.
        auto ka = std::make_pair(OwnerSerial(a), a->physicsSerial());
        auto kb = std::make_pair(OwnerSerial(b), b->physicsSerial());
        return ka < kb;
    };
    std::sort(begin, out.end(), order);
    out.erase(std::unique(begin, out.end()), out.end());
}

// ---- The step --------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // Refuses a step started from within another, and a zero or negative time, by which the
    // kinematic velocities could not be divided.
    if (_stepping || dt <= 0) return;
    _stepping = true;
    // Pairs are stamped with this count, which is how DispatchContacts tells a lasting contact
    // from one that has ended.
    ++_stepCount;
    SyncTransforms(dt, true);

    for (BodyState* b : _bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        b->preCenter = FromBt(body.getWorldTransform().getOrigin());
        // A kinematic body takes no pushes or drag; its velocity was just derived from its motion
        // by SyncTransforms.
        if (b->owner->isKinematic()) {
            b->preVelocity = FromBt(body.getLinearVelocity());
            b->preAngularVelocity = FromBt(body.getAngularVelocity());
            continue;
        }
        Rigidbody* rb = b->owner;
        const float invMass = body.getInvMass();
        const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
        const btVector3 linearFactor = body.getLinearFactor();
        const btVector3 angularFactor = body.getAngularFactor();
        // Drag 0.5 over 0.02 s keeps 0.99 of the speed. The floor at 0 stops a large drag from
        // reversing the motion: drag 60 would give -0.2.
        btVector3 v = body.getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag() * dt);
        btVector3 w = body.getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag() * dt);
        // Instant pushes are not scaled by time: an impulse of 6 on mass 2 adds 3 units per
        // second.
        v += (ToBt(b->velocityChange) + ToBt(b->impulse) * invMass) * linearFactor;
        w += (ToBt(b->angularVelocityChange) + invInertia * ToBt(b->angularImpulse)) * angularFactor;
        // Recorded after drag and instant pushes but before forces, gravity and the solver, so
        // contacts can report the speed of approach and not what is left after the hit.
        b->preVelocity = FromBt(v);
        b->preAngularVelocity = FromBt(w);
        // Lasting pushes are scaled by the step: a force of 10 on mass 2 over 0.02 s adds 0.1
        // units per second.
        v += (ToBt(b->acceleration) + ToBt(b->force) * invMass) * dt * linearFactor;
        w += (ToBt(b->angularAcceleration) + invInertia * ToBt(b->torque)) * dt * angularFactor;
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        // Cleared so that a push acts in one step; a steady force has to be added again before the
        // next.
        b->force = b->acceleration = b->impulse = b->velocityChange = Vector3{};
        b->torque = b->angularAcceleration = b->angularImpulse = b->angularVelocityChange = Vector3{};
    }

    // Runs once the velocities include this step's pushes, since they decide how far a body would
    // travel, and before Bullet moves anything.
    SweepFastBodies(dt);
    // With 0 substeps Bullet advances exactly once by dt, without its own time accumulator.
    _world->stepSimulation(dt, 0);
    WriteBack();
    GatherContacts();
    // Lowered before the callbacks, which run with transforms already written back and contacts
    // already gathered.
    _stepping = false;
    DispatchContacts();
}

// A body with a sweep radius that would move further than that radius this step is swept as a
// sphere along its motion first; when the sphere meets a solid it may touch, the body is moved up
// to it, so the step's own contact detection sees the touch instead of jumping past it. Surfaces
// the motion runs along or away from (the ground under a rolling shot) do not stop it.
void PhysicsWorld::SweepFastBodies(float dt) {
    std::vector<RaycastHit> hits;
    for (BodyState* b : _bodies) {
        if (!b->inWorld || b->owner->isKinematic() || !b->owner->detectCollisions()) continue;
        const float radius = b->owner->continuousSweepRadius();
        if (radius <= 0 || b->children.empty()) continue;
        const Vector3 motion = FromBt(b->body->getLinearVelocity()) * dt;
        const float length = motion.Magnitude();
        // At 50 units per second and 0.02 s the body moves 1 unit, so a radius of 0.2 is swept; at
        // 5 units per second it moves 0.1 and is left to ordinary contacts.
        if (length <= radius) continue;
        const Vector3 direction = motion * (1.0f / length);
        const Vector3 from = FromBt(b->body->getWorldTransform().getOrigin());
        btSphereShape sphere(radius);
        hits.clear();
        SweepAll(sphere, from, from + motion, Quaternion::Identity(), Physics::AllLayers, false, hits, b);
        for (const RaycastHit& hit : hits) {
            const Collider* other = hit.collider;
            if (other == nullptr || ResolveBody(other) == b->owner) continue;
            // The normal faces the body, so a head-on hit gives -1, sliding along a surface gives
            // about 0 and leaving it gives a positive value.
            if (Vector3::Dot(hit.normal, direction) > -0.05f) continue;
            bool touches = false;
            for (const ColliderState* c : b->children)
                if (CollidersMayTouch(c->owner, other)) touches = true;
            if (!touches) continue;
            // Going 0.01 past the touching point makes the shapes overlap slightly, so that the
            // step finds a contact there.
            const Vector3 at = from + direction * (hit.distance + 0.01f);
            const Vector3 offset = b->owner->transform()->position() - from;
            const Vector3 objectAt = at + offset;
            TeleportBody(*b, &objectAt, nullptr);
            // Hits are sorted nearest first, so the first one accepted is where the body stops.
            break;
        }
    }
}

void PhysicsWorld::WriteBack() {
    for (BodyState* b : _bodies) {
        if (!b->inWorld || b->owner->isKinematic()) continue;
        const btTransform& t = b->body->getWorldTransform();
        Vector3 p = FromBt(t.getOrigin());
        Transform* tr = b->owner->transform();
        // A non-finite result is not copied, so the transform keeps its last good position.
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) tr->SetPosition(p);
        // With turning frozen on all three axes the transform keeps its own rotation, free of
        // rounding from the trip through Bullet's matrix.
        if (!b->body->getAngularFactor().isZero()) {
            Quaternion q = FromBt(t.getRotation());
            if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) tr->SetRotation(q);
        }
        // Read back after writing, so that the next SyncTransforms does not take this move for one
        // made from outside.
        b->lastPosition = tr->position();
        b->lastRotation = tr->rotation();
        // Casts made before the next step must find the body where it now is.
        _world->updateSingleAabb(b->body.get());
    }
}

// Groups a collider under its body if it has one; a static collider stands for itself.
std::uint64_t PhysicsWorld::OwnerSerial(const Collider* c) const {
    const ColliderState* s = c->physicsState();
    if (s && s->body) return s->body->owner->physicsSerial();
    return c->physicsSerial();
}

PairKey PhysicsWorld::KeyFor(const Collider* a, const Collider* b, bool& swapped) const {
    PairKey ka{OwnerSerial(a), a->physicsSerial(), OwnerSerial(b), b->physicsSerial()};
    // Puts the lower side first, so a pair has one key whichever way round Bullet reports it:
    // sides (7, 9) and (3, 4) give the key (3, 4, 7, 9) with `swapped` set, and the caller must
    // then exchange its two sides.
    swapped = std::make_pair(ka.ownerB, ka.colliderB) < std::make_pair(ka.ownerA, ka.colliderA);
    if (swapped) return PairKey{ka.ownerB, ka.colliderB, ka.ownerA, ka.colliderA};
    return ka;
}

void PhysicsWorld::GatherContacts() {
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
        if (!t0 || !t1) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            // The object filter passes a compound when just one of its children may touch, so the
            // exact colliders are checked here.
            if (!c0 || !c1 || c0 == c1 || !CollidersMayTouch(c0, c1)) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            const float distance = pt.getDistance();
            // Triggers need a real overlap, while solids count within the contact offset: at a gap
            // of 0.005 a solid pair touches and a trigger pair does not.
            if (trigger ? distance > 0.0f : distance > kContactOffset) continue;
            bool swapped = false;
            PairKey key = KeyFor(c0, c1, swapped);
            // Several manifolds may belong to the same two colliders, and their points gather in
            // one entry.
            auto [it, inserted] = _pairs.try_emplace(key);
            ContactPair& pair = it->second;
            if (inserted) {
                pair.a = swapped ? c1 : c0;
                pair.b = swapped ? c0 : c1;
                // The life handles let DispatchPair find out that a collider is gone before it
                // follows the raw pointer.
                pair.lifeA = pair.a->Life();
                pair.lifeB = pair.b->Life();
                pair.fresh = true;
            }
            pair.trigger = trigger;
            // The first point of this step discards last step's points; further ones are added to
            // it.
            if (pair.seenStep != _stepCount) {
                pair.seenStep = _stepCount;
                pair.points.clear();
                pair.relativeVelocity = Vector3{};
            }
            if (trigger) continue;
            // Bullet's normal points from body1 to body0; ours from the other side to side a.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            if (swapped) normal = -normal;
            Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            if (pair.points.empty()) {
                auto velocityAt = [point](const Collider* c) {
                    const ColliderState* s = c->physicsState();
                    if (!s || !s->body) return Vector3{};
                    const BodyState& b = *s->body;
                    return b.preVelocity + Vector3::Cross(b.preAngularVelocity, point - b.preCenter);
                };
                // Velocity of side b as seen from a, worked out once at the first point. If a
                // moves at 5 along x towards a static b, the result is -5 along x.
                pair.relativeVelocity = velocityAt(pair.b) - velocityAt(pair.a);
            }
            pair.points.push_back(ContactPoint{point, normal, pair.a, pair.b, distance});
        }
    }
}

void PhysicsWorld::DispatchContacts() {
    std::vector<PairKey> keys;
    keys.reserve(_pairs.size());
    // Callbacks may disable colliders and so erase pairs, which would break a loop over the
    // container itself; each key is therefore looked up again before use.
    for (const auto& [key, pair] : _pairs) keys.push_back(key);
    for (const PairKey& key : keys) {
        auto it = _pairs.find(key);
        if (it == _pairs.end()) continue;
        if (it->second.seenStep != _stepCount) {
            ContactPair ended = std::move(it->second);
            // Erased before the exit is sent, so that a callback which disables one of the
            // colliders cannot cause a second exit.
            _pairs.erase(it);
            ended.points.clear();
            ended.relativeVelocity = Vector3{};
            DispatchPair(ended, 2);
            continue;
        }
        // A copy, because the entry can be erased while its callbacks run.
        ContactPair current = it->second;
        if (current.fresh) {
            // Lowered before the enter callbacks: if one of them disables a collider, EndPairsOf
            // sees a pair that has been entered and sends its exit.
            it->second.fresh = false;
            DispatchPair(current, 0);
            // If the pair is gone after the enter, no stay follows; otherwise both are sent in the
            // same step.
            if (_pairs.find(key) == _pairs.end()) continue;
        }
        DispatchPair(current, 1);
    }
}

void PhysicsWorld::EndPairsOf(const Collider* c) {
    std::vector<PairKey> ended;
    for (const auto& [key, pair] : _pairs)
        if (pair.a == c || pair.b == c) ended.push_back(key);
    // The keys were gathered first because the exit callbacks can erase further pairs.
    for (const PairKey& key : ended) {
        auto it = _pairs.find(key);
        if (it == _pairs.end()) continue;
        ContactPair pair = std::move(it->second);
        _pairs.erase(it);
        pair.points.clear();
        pair.relativeVelocity = Vector3{};
        if (pair.fresh) continue;  // never reported as entered
        DispatchPair(pair, 2);
    }
}

namespace {

// The components that hear about one side of a pair: those on the collider's object and, for a
// collider on a body's child, those on the body's object.
void CollectListeners(Collider* c, std::vector<std::pair<std::shared_ptr<ObjectLife>, Component*>>& out) {
    out.clear();
    auto add = [&](GameObject* go) {
        if (!go || !go->IsAlive()) return;
        // The life handle travels with the raw pointer, so a component destroyed by an earlier
        // callback can be recognised before it is called.
        for (const auto& comp : go->Components()) out.emplace_back(comp->Life(), comp.get());
    };
    add(c->gameObject());
    const ColliderState* s = c->physicsState();
    // The body's object is added only if it differs from the collider's, or its components would
    // hear the event twice.
    if (s && s->body && s->body->owner->gameObject() != c->gameObject()) add(s->body->owner->gameObject());
}

}  // namespace

// Phase 0 is enter, 1 is stay and 2 is exit. Both sides are told in turn, each with itself as
// `thisCollider`, and the lives are checked first because the pair holds raw pointers.
void PhysicsWorld::DispatchPair(const ContactPair& pair, int phase) {
    if (!pair.lifeA || !pair.lifeB || !pair.lifeA->alive || !pair.lifeB->alive) return;
    static thread_local std::vector<std::pair<std::shared_ptr<ObjectLife>, Component*>> listeners;
    // Exits also reach enabled components whose object has just been switched off or is being
    // destroyed, so counts kept from enter and exit stay balanced.
    auto hears = [phase](Component* comp) {
        if (phase == 2) return comp->enabled() && !comp->IsDestroyPending();
        return comp->isActiveAndEnabled();
    };
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? pair.a : pair.b;
        Collider* other = side == 0 ? pair.b : pair.a;
        if (!self->IsAlive() || !other->IsAlive()) return;
        // The buffer is taken out of the static while in use. A callback can disable a collider
        // and so reach this function again; the nested call then fills its own list instead of the
        // one being walked. Handing it back afterwards keeps its memory for reuse.
        auto local = std::move(listeners);
        CollectListeners(self, local);
        if (pair.trigger) {
            for (auto& [life, comp] : local) {
                // Checked again before each call, since the previous listener may have destroyed
                // or disabled this one or the other collider.
                if (!life->alive || !hears(comp) || !other->IsAlive()) continue;
                if (phase == 0) comp->OnTriggerEnter(*other);
                else if (phase == 1) comp->OnTriggerStay(*other);
                else comp->OnTriggerExit(*other);
            }
        } else {
            Collision collision;
            collision.collider = other;
            collision.thisCollider = self;
            collision.gameObject = other->gameObject();
            collision.transform = other->transform();
            collision.rigidbody = other->physicsState() && other->physicsState()->body ? other->physicsState()->body->owner : nullptr;
            // Side a receives the value as stored and side b its opposite, so both see the other's
            // motion relative to themselves; normals and collider roles are turned round in the
            // same way below.
            collision.relativeVelocity = side == 0 ? pair.relativeVelocity : -pair.relativeVelocity;
            collision.contacts = pair.points;
            if (side == 1)
                for (ContactPoint& p : collision.contacts) {
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                }
            for (auto& [life, comp] : local) {
                if (!life->alive || !hears(comp)) continue;
                if (phase == 0) comp->OnCollisionEnter(collision);
                else if (phase == 1) comp->OnCollisionStay(collision);
                else comp->OnCollisionExit(collision);
            }
        }
        listeners = std::move(local);
    }
}

}  // namespace Engine
