#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"

namespace TarnwellKartPhysics {

// A strategy that tells whether one contact point of the kart is a wall; each vehicle owns one,
// made from its walls settings.
class WallCollision {
public:
    enum class CollisionType { Normal = 0, Layer = 1, Tag = 2, Component = 3 };

    virtual ~WallCollision() = default;
    virtual bool WallTest(const struct WallCollisionProps& props) = 0;

    // Layer, Tag and Component give their own tests; any other value the Normal test.
    static std::unique_ptr<WallCollision> CreateFromType(CollisionType type);
};

// The wall settings of a vehicle and of its walls preset.
struct WallDetectProps {
    WallCollision::CollisionType wallDetectionType = WallCollision::CollisionType::Normal;
    // Normal test: |normal · up| below this is a wall.
    float wallDotLimit = 0.5f;
    Engine::LayerMask wallMask{1};
    std::string wallTag;

    WallDetectProps() = default;
    WallDetectProps(WallCollision::CollisionType type, float dot, Engine::LayerMask mask, std::string tag)
        : wallDetectionType(type), wallDotLimit(dot), wallMask(mask), wallTag(std::move(tag)) {}
    // {Normal, 0.5, the default layer only, no tag}.
    static WallDetectProps Default() { return WallDetectProps(); }
};

// One contact point put to the wall test.
struct WallCollisionProps {
    Engine::ContactPoint contact;
    Engine::Vector3 upDir;
    float dotLimit = 0.5f;
    Engine::LayerMask mask;
    std::string tag;

    WallCollisionProps(const Engine::ContactPoint& c, Engine::Vector3 up, float dot, Engine::LayerMask m, std::string t)
        : contact(c), upDir(up), dotLimit(dot), mask(m), tag(std::move(t)) {}
};

// The contact normal is far enough from up.
class NormalWallCollision : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) override;
};

// The other collider's layer is in the mask.
class LayerWallCollision : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) override;
};

// The other collider carries the tag; without a tag nothing is a wall (warned every time).
class TagWallCollision : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) override;
};

// The other collider or one of its ancestors carries a Wall marker.
class ComponentWallCollision : public WallCollision {
public:
    bool WallTest(const WallCollisionProps& props) override;
};

}  // namespace TarnwellKartPhysics
