/*
 * Answers ray, sweep and overlap queries and changes collision settings by forwarding to the
 * PhysicsWorld. A cast goes through RayHits, SphereHits or BoxHits, which reject unusable input,
 * and CastEnd, which turns direction and distance into an end point; the world then fills a hit
 * list. The public methods differ in what they take from that list: the first hit, as many as fit,
 * or all of it, which relies on the world listing nearest hits first. Queries use
 * PhysicsWorld::Existing() and find nothing when it returns null, while gravity, the trigger
 * setting and the ignore setters go through PhysicsWorld::Get().
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace Engine {

namespace {

// Casts default to an unbounded distance; this cap keeps their end point finite. Nothing farther
// away is reported, even if the caller asks for more.
constexpr float kLongestCast = 100000.0f;

// Collide and Ignore decide by themselves; only UseGlobal consults the world's setting, with true
// as the answer when there is no world.
bool HitTriggers(QueryTriggerInteraction query) {
    if (query == QueryTriggerInteraction::Collide) return true;
    if (query == QueryTriggerInteraction::Ignore) return false;
    PhysicsWorld* world = PhysicsWorld::Existing();
    return world ? world->queriesHitTriggers : true;
}

// A cast's end point, or false for a cast that cannot hit anything.
bool CastEnd(Vector3 origin, Vector3 direction, float maxDistance, Vector3& end, float& length) {
    Vector3 dir = direction.Normalized();
    // Written as !(x > 0) so that a NaN distance is rejected too, which x <= 0 would let through.
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    length = std::min(maxDistance, kLongestCast);
    // The direction was normalized above, so its length does not stretch the cast: direction (0,
    // 0, 5) with maxDistance 10 ends 10 units away, not 50.
    end = origin + dir * length;
    return true;
}

// One buffer per thread that keeps its capacity, so repeated casts seldom allocate. The next call
// on the same thread empties it, so callers copy out what they need before returning and must not
// hold on to the reference.
std::vector<RaycastHit>& Scratch() {
    static thread_local std::vector<RaycastHit> hits;
    hits.clear();
    return hits;
}

// Depends on the list being sorted nearest first: with 5 hits and room for 3 it writes the nearest
// three and returns 3. Entries beyond the returned count keep their old contents.
int CopyNearest(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    int n = static_cast<int>(std::min(hits.size(), results.size()));
    std::copy_n(hits.begin(), n, results.begin());
    return n;
}

void RayHits(Vector3 origin, Vector3 direction, float maxDistance, int mask, QueryTriggerInteraction query,
             std::vector<RaycastHit>& out) {
    PhysicsWorld* world = PhysicsWorld::Existing();
    Vector3 end;
    float length;
    // CastEnd sets `end` only when it returns true, so this return has to come before `end` is
    // used.
    if (!world || !CastEnd(origin, direction, maxDistance, end, length)) return;
    world->RayAll(origin, end, mask, HitTriggers(query), out);
}

// The shape keeps one rotation for the whole sweep, and `origin` and `end` are positions of the
// shape itself, not of its leading surface.
void SweepHits(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 direction, float maxDistance,
               int mask, QueryTriggerInteraction query, std::vector<RaycastHit>& out) {
    PhysicsWorld* world = PhysicsWorld::Existing();
    Vector3 end;
    float length;
    if (!world || !CastEnd(origin, direction, maxDistance, end, length)) return;
    world->SweepAll(shape, origin, end, rotation, mask, HitTriggers(query), out);
}

void SphereHits(Vector3 origin, float radius, Vector3 direction, float maxDistance, int mask,
                QueryTriggerInteraction query, std::vector<RaycastHit>& out) {
    // A zero, negative or NaN radius yields no hits.
    if (!(radius > 0.0f)) return;
    btSphereShape sphere(radius);
    SweepHits(sphere, origin, Quaternion::Identity(), direction, maxDistance, mask, query, out);
}

void BoxHits(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance,
             int mask, QueryTriggerInteraction query, std::vector<RaycastHit>& out) {
    // Negative half extents count as their size; a box that is flat along some axis, or has a NaN
    // extent, is dropped by the next check and hits nothing.
    Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return;
    btBoxShape box(btVector3(half.x, half.y, half.z));
    // Bullet takes the margin out of the box's half extents, so it has to stay below the thinnest
    // one. A half extent of 0.02 gives a margin of 0.01; from 0.08 up it is 0.04.
    box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    SweepHits(box, center, orientation, direction, maxDistance, mask, query, out);
}

}  // namespace

// Both accessors look through the collider when asked, not when the cast ran, and return null for
// a hit that was never filled in.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity; }

void Physics::SetGravity(Vector3 g) {
    // A non-finite component discards the whole call and the previous gravity stays.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.gravity = g;
    // RefreshGravity is given no argument, so the new value has to be stored before this call.
    world.RefreshGravity();
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    auto& hits = Scratch();
    RayHits(origin, direction, maxDistance, layerMask, query, hits);
    // On a miss `hit` is left as the caller passed it, so only the return value tells whether it
    // is current.
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction query) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction query) {
    // A vector of its own rather than the scratch buffer, since it is handed to the caller and
    // must outlive later casts.
    std::vector<RaycastHit> hits;
    RayHits(origin, direction, maxDistance, layerMask, query, hits);
    return hits;
}

// The span limits what is written, not the search: all hits are gathered first, then the nearest
// are copied.
int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, QueryTriggerInteraction query) {
    auto& hits = Scratch();
    RayHits(origin, direction, maxDistance, layerMask, query, hits);
    return CopyNearest(hits, results);
}

// The unnormalized difference serves as direction and the distance ends the cast at `end`. Equal
// points give a zero distance, which CastEnd rejects, so the result is false.
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction query) {
    return Raycast(start, end - start, hit, Vector3::Distance(start, end), layerMask, query);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction query) {
    auto& hits = Scratch();
    SphereHits(origin, radius, direction, maxDistance, layerMask, query, hits);
    // Also reached with an unusable radius or direction, which therefore looks the same as a miss.
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, QueryTriggerInteraction query) {
    std::vector<RaycastHit> hits;
    SphereHits(origin, radius, direction, maxDistance, layerMask, query, hits);
    return hits;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int layerMask, QueryTriggerInteraction query) {
    auto& hits = Scratch();
    SphereHits(origin, radius, direction, maxDistance, layerMask, query, hits);
    return CopyNearest(hits, results);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int layerMask, QueryTriggerInteraction query) {
    auto& hits = Scratch();
    BoxHits(center, halfExtents, direction, orientation, maxDistance, layerMask, query, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                             Quaternion orientation, float maxDistance, int layerMask, QueryTriggerInteraction query) {
    auto& hits = Scratch();
    BoxHits(center, halfExtents, direction, orientation, maxDistance, layerMask, query, hits);
    return CopyNearest(hits, results);
}

// Unlike the casts, overlap queries default to all layers, so "Ignore Raycast" objects are
// included.
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction query) {
    std::vector<Collider*> out;
    PhysicsWorld* world = PhysicsWorld::Existing();
    if (!world || !(radius > 0.0f)) return out;
    btSphereShape sphere(radius);
    world->OverlapAll(sphere, center, Quaternion::Identity(), layerMask, HitTriggers(query), out);
    return out;
}

// Runs the full query and keeps the first entries in the order the world lists them, not the
// closest ones. A return value equal to results.size() can mean that more colliders overlapped.
int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction query) {
    std::vector<Collider*> all = OverlapSphere(center, radius, layerMask, query);
    int n = static_cast<int>(std::min(all.size(), results.size()));
    std::copy_n(all.begin(), n, results.begin());
    return n;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction query) {
    std::vector<Collider*> out;
    PhysicsWorld* world = PhysicsWorld::Existing();
    Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!world || !(half.x > 0 && half.y > 0 && half.z > 0)) return out;
    btBoxShape box(btVector3(half.x, half.y, half.z));
    // The same extent check and margin rule as in BoxHits; change both together, or box casts and
    // box overlaps will treat thin boxes differently.
    box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    world->OverlapAll(box, center, orientation, layerMask, HitTriggers(query), out);
    return out;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction query) {
    std::vector<Collider*> all = OverlapBox(center, halfExtents, orientation, layerMask, query);
    int n = static_cast<int>(std::min(all.size(), results.size()));
    std::copy_n(all.begin(), n, results.begin());
    return n;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    // GetIgnoreCollision builds its key with the same function, so setting, clearing and lookup
    // agree on how a pair is stored.
    const auto key = PhysicsWorld::PairOf(a, b);
    auto& pairs = PhysicsWorld::Get().ignoredPairs;
    if (ignore) pairs.insert(key);
    else pairs.erase(key);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    if (!a || !b) return false;
    PhysicsWorld* world = PhysicsWorld::Existing();
    if (!world) return false;
    const auto key = PhysicsWorld::PairOf(a, b);
    return world->ignoredPairs.count(key) > 0;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The layers index the matrix and serve as shift counts, so anything outside 0 to 31 has to be
    // turned away first.
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount) return;
    auto& matrix = PhysicsWorld::Get().layerIgnore;
    if (ignore) {
        // Each pair is stored in both rows to keep the matrix symmetric: ignoring 8 and 9 sets bit
        // 9 in row 8 and bit 8 in row 9.
        matrix[layerA] |= 1u << layerB;
        matrix[layerB] |= 1u << layerA;
    } else {
        matrix[layerA] &= ~(1u << layerB);
        matrix[layerB] &= ~(1u << layerA);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA >= LayerMask::kLayerCount || layerB < 0 || layerB >= LayerMask::kLayerCount) return false;
    PhysicsWorld* world = PhysicsWorld::Existing();
    // One row is enough because IgnoreLayerCollision writes both.
    return world && (world->layerIgnore[layerA] & (1u << layerB)) != 0;
}

void Physics::SyncTransforms() {
    // The fixed step length is passed even when this is called between steps; without a world
    // there is nothing to update.
    if (PhysicsWorld* world = PhysicsWorld::Existing()) world->SyncTransforms(Time::FixedDeltaTime(), false);
}

}  // namespace Engine
