#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/nav/PathModifier.h"

namespace Marvane::AI {

enum TangentType {
    OuterRight = 1,
    InnerRightLeft = 2,
    InnerLeftRight = 4,
    OuterLeft = 8,
    Outer = OuterRight | OuterLeft,
    Inner = InnerRightLeft | InnerLeftRight,
};

// Swings a share of a bot's paths around each corner on a circle of one random radius per path,
// so bots take slightly different lines through the same corners. Angles are radians in the XZ
// plane from +X towards +Z.
class KartPathfindingModifier : public Nav::PathModifier {
public:
    static constexpr int kOrder = 41;
    static constexpr const char* kTooComplexWarning =
        "Could not resolve radiuses, the path is too complex. Try reducing the base radius";

    int chance = 20;  // percent of paths reshaped
    float radiusMin = 1.0f;
    float radiusMax = 2.5f;
    float detail = 6.0f;  // arc points per full circle, at least 1

    int Order() const override { return kOrder; }
    void Apply(Nav::Path& path) override;
    // The reshaping itself: a new list from the pool, or `points` itself when it has under three points.
    std::vector<Engine::Vector3>* Apply(std::vector<Engine::Vector3>* points);

    static bool CalculateCircleInner(Engine::Vector3 p1, Engine::Vector3 p2, float r1, float r2, float& a, float& sigma);
    static bool CalculateCircleOuter(Engine::Vector3 p1, Engine::Vector3 p2, float r1, float r2, float& a, float& sigma);
    static TangentType CalculateTangentType(Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3,
                                            Engine::Vector3 p4);
    static TangentType CalculateTangentTypeSimple(Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3);
    // Whether p lies on the line from a to b or to its right, in the XZ plane.
    static bool RightOrOn(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 p);

private:
    void Grow(std::size_t n);
    std::vector<float> radi = std::vector<float>(10), a1 = std::vector<float>(10), a2 = std::vector<float>(10);
    std::vector<bool> dir = std::vector<bool>(10);
    std::vector<Engine::Vector3> _result;
};

}  // namespace Marvane::AI
