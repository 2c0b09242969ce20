#pragma once

#include <memory>
#include <string>
#include <vector>

#include "karts/GroundSurfacePreset.h"
#include "karts/KartVisualStandins.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Mesh.h"

namespace Engine {
class Transform;
class GameObject;
}

namespace TarnwellKartPhysics {

class KartWheel;

// Lays a strip of quads under a sliding wheel, one mark at a time, and hands finished marks to
// a TireMark that fades them. Visual only: on the match server it switches itself off.
//
// A mark's arrays are sized once when it starts (markLength * 2 vertices, markLength * 3
// indices) and updated in place; vertices past the newest edge sit on it, transparent.
class TireMarkMaker : public Engine::Component {
public:
    Engine::Transform* tr = nullptr;
    KartWheel* wheel = nullptr;
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<int> tris;
    std::vector<Engine::Vector3> verts;
    std::vector<Engine::Vector2> uvs;
    std::vector<Engine::Color> colors;
    Engine::Vector3 leftPoint, rightPoint, leftPointPrev, rightPointPrev;
    bool creatingMark = false, continueMark = false;
    Engine::Ref<Engine::GameObject> curMark;
    Engine::Ref<Engine::Transform> curMarkTr;
    int curEdge = 0;
    float gapDelay = 0;
    std::shared_ptr<GroundSurfacePreset> defaultSurface, curSurface, prevSurface;
    float continuousSlide = 0;
    float markHeight = 0.1f;
    int markLength = 20;
    float markGap = 0.2f;
    float lifeTime = 5.0f;
    float fadeRate = 1.0f;
    float markOffset = 0.0f;
    bool calculateNormals = true, calculateTangents = false;
    std::string defaultMarkMaterial;
    Engine::ShadowCastingMode markShadowCastMode = Engine::ShadowCastingMode::Off;
    Engine::LightProbeUsage markLightProbeMode = Engine::LightProbeUsage::BlendProbes;
    Engine::ReflectionProbeUsage markReflectionProbeMode = Engine::ReflectionProbeUsage::BlendProbes;

    void StartMark();
    void EndMark();
    void UpdateMark();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FinishGeometry();
};

}  // namespace TarnwellKartPhysics
