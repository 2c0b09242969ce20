/*
 * Decides whether a kart's contact point counts as a wall, by one of four interchangeable tests.
 * CreateFromType picks the test, and callers then use WallTest without knowing which one they
 * hold.
 */
#include "karts/WallCollision.h"

#include <cmath>

#include "karts/F.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace TarnwellKartPhysics {

std::unique_ptr<WallCollision> WallCollision::CreateFromType(CollisionType type) {
    switch (type) {
        case CollisionType::Layer: return std::make_unique<LayerWallCollision>();
        case CollisionType::Tag: return std::make_unique<TagWallCollision>();
        case CollisionType::Component: return std::make_unique<ComponentWallCollision>();
        default: return std::make_unique<NormalWallCollision>();
    }
}

bool NormalWallCollision::WallTest(const WallCollisionProps& props) {
    // The absolute value treats floors and ceilings alike. With unit vectors and a limit of 0.5, a
    // face tilted 45 degrees gives 0.71 and is no wall, while one at 70 degrees gives 0.34 and is.
    return std::fabs(Engine::Vector3::Dot(props.contact.normal, props.upDir)) < props.dotLimit;
}

bool LayerWallCollision::WallTest(const WallCollisionProps& props) {
    const Engine::Collider* other = props.contact.otherCollider;
    // A contact without a collider is no wall.
    return other && F::Contains(props.mask, other->gameObject()->layer());
}

bool TagWallCollision::WallTest(const WallCollisionProps& props) {
    if (props.tag.empty()) {
        Engine::Debug::LogWarning("Wall tag is null or empty.");
        return false;
    }
    const Engine::Collider* other = props.contact.otherCollider;
    return other && other->gameObject()->CompareTag(props.tag);
}

bool ComponentWallCollision::WallTest(const WallCollisionProps& props) {
    return props.contact.otherCollider && F::IsWall(*props.contact.otherCollider);
}

}  // namespace TarnwellKartPhysics
