#pragma once

// Internal to src/platform/physics: the Bullet world behind the public physics types.
// Nothing outside this folder includes this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

class btTriangleIndexVertexArray;

namespace Engine {

struct BodyState;

// What a Bullet collision object's user pointer names: one collider, or a body whose compound
// holds several.
struct ObjectTag {
    ColliderState* collider = nullptr;
    BodyState* body = nullptr;
};

struct ColliderState {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // Mesh and height data the shape points into.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::vector<float> heights;
    // Own object: static colliders and triggers that ride on a body.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;

    BodyState* body = nullptr;  // placed as a child of this body's compound (solid) or riding (trigger)
    int childIndex = -1;
    bool placed = false;
    bool dirty = false;          // queued for placement before the next use
    bool shapeValid = false;
    Vector3 builtScale{1, 1, 1};
    // Pose as last pushed: world for own objects, body-local for compound children.
    Vector3 lastPosition;
    Quaternion lastRotation;
    bool everPosed = false;
    // Own objects off a body: the local poses up its transform chain at the last sync. While
    // they are all the same, so is the world pose, and an unmoved static collider costs a step
    // no pose work.
    struct ChainPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<ChainPose> chain;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<ColliderState*> children;  // compound order
    std::vector<ColliderState*> triggers;
    bool inWorld = false;
    bool compoundDirty = true;
    // Transform pose as last written or read by the physics layer.
    Vector3 lastPosition;
    Quaternion lastRotation;
    // Pushes gathered since the last step.
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    // Velocities at the start of the step (before the solver), for contact reports.
    Vector3 preVelocity, preAngularVelocity, preCenter;
};

// Sorted by the pair's body order, so callbacks run in a stable order.
struct PairKey {
    std::uint64_t ownerA, colliderA, ownerB, colliderB;
    auto operator<=>(const PairKey&) const = default;
};

struct ContactPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::shared_ptr<ObjectLife> lifeA, lifeB;
    bool trigger = false;
    bool fresh = true;
    std::uint64_t seenStep = 0;
    // Contact as seen from a; rebuilt each step.
    std::vector<ContactPoint> points;
    Vector3 relativeVelocity;  // b relative to a
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // The world of the running engine, made on first use.
    static PhysicsWorld& Get();
    static PhysicsWorld* Existing();
    // Drops the world and every setting (gravity, layer matrix, ignores, serial counters).
    static void Reset();
    static std::uint64_t NextSerial();
    // The ignore-list key of two colliders: their serials, smaller first.
    static std::pair<std::uint64_t, std::uint64_t> PairOf(const Collider* a, const Collider* b) {
        std::uint64_t x = a->physicsSerial(), y = b->physicsSerial();
        return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
    }

    void ColliderEnabled(Collider* c);
    void ColliderDisabled(Collider* c);
    void ColliderChanged(Collider* c);  // shape or kind changed
    void MarkDirty(Collider* c);        // placement must be redone
    void BodyEnabled(Rigidbody* rb);
    void BodyDisabled(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb);
    void RefreshGravity();
    // Frozen axes also stop what the body is already doing along them.
    void ApplyConstraints(BodyState& b);

    void Step(float dt);
    void SyncStructure();
    void SyncTransforms(float dt, bool forStep);

    // Body helpers used by Rigidbody.
    void TeleportBody(BodyState& b, const Vector3* position, const Quaternion* rotation);
    Vector3 BodyVelocity(const BodyState& b) const;
    Vector3 BodyAngularVelocity(const BodyState& b) const;
    void SetBodyVelocity(BodyState& b, Vector3 v);
    void SetBodyAngularVelocity(BodyState& b, Vector3 w);
    Vector3 BodyPosition(const BodyState& b) const;
    Quaternion BodyRotation(const BodyState& b) const;
    Bounds ColliderBounds(const ColliderState& c) const;
    Rigidbody* ResolveBody(const Collider* c) const;

    // Queries.
    void RayAll(Vector3 from, Vector3 to, int mask, bool hitTriggers, std::vector<RaycastHit>& out);
    // With a mover, the sweep is a body's own motion: its own shapes and whatever it may never
    // touch are left out before the narrow phase (a sphere starting inside its own body would
    // otherwise cost a penetration solve every step).
    void SweepAll(const btConvexShape& shape, Vector3 from, Vector3 to, Quaternion rotation, int mask,
                  bool hitTriggers, std::vector<RaycastHit>& out, const BodyState* mover = nullptr);
    void OverlapAll(btCollisionShape& shape, Vector3 center, Quaternion rotation, int mask, bool hitTriggers,
                    std::vector<Collider*>& out);

    // Filtering.
    bool CollidersMayTouch(const Collider* a, const Collider* b) const;
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool PassesQuery(const Collider* c, int mask, bool hitTriggers) const;

    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    std::uint32_t layerIgnore[LayerMask::kLayerCount] = {};
    std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs;

private:
    void Place(ColliderState& c);
    void Unplace(ColliderState& c);
    bool BuildShape(ColliderState& c);
    void RebuildCompound(BodyState& b);
    void AddBodyToWorld(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void ApplyBodySettings(BodyState& b);
    void ColliderWorldPose(const ColliderState& c, Vector3& position, Quaternion& rotation) const;
    bool ChainMoved(ColliderState& c);
    void WriteBack();
    void SweepFastBodies(float dt);
    void GatherContacts();
    void DispatchContacts();
    void DispatchPair(const ContactPair& pair, int phase);  // 0 enter, 1 stay, 2 exit
    void EndPairsOf(const Collider* c);
    PairKey KeyFor(const Collider* a, const Collider* b, bool& swapped) const;
    std::uint64_t OwnerSerial(const Collider* c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<BodyState*> _bodies;          // creation order
    std::vector<ColliderState*> _colliders;   // enabled colliders, creation order
    std::vector<ColliderState*> _dirty;
    bool _structureDirty = false;
    std::map<PairKey, ContactPair> _pairs;
    std::uint64_t _stepCount = 0;
    bool _stepping = false;
};

}  // namespace Engine
