/*
 * Turns the contact point of a sliding wheel into mesh strips, one frame at a time. Update starts
 * a mark when a slide begins, works out the strip's two side points, then has UpdateMark drag or
 * append an edge with them. A mark ends when the slide stops, the surface changes or the strip is
 * full; in the last two cases continueMark joins the next mark to the stored edge. The side points
 * are in the mark's local space, so they must come after StartMark.
 */
#include "karts/TireMarkMaker.h"

#include <algorithm>
#include <cmath>

#include "karts/F.h"
#include "karts/KartWheel.h"
#include "karts/TireMark.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

void TireMarkMaker::Awake() {
    if (Marvane::NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    tr = transform();
    wheel = GetComponent<KartWheel>();
    defaultSurface = std::make_shared<GroundSurfacePreset>();
    curSurface = std::make_shared<GroundSurfacePreset>();
    prevSurface = std::make_shared<GroundSurfacePreset>();
}

void TireMarkMaker::Update() {
    if (!wheel || !tr) return;
    const bool onSlideSurface = wheel->grounded && wheel->surfaceProps && wheel->surfaceProps->alwaysSlide;
    // A rotationRate of 50 gives 0.5; from 90 upwards, in either direction, the strength stays at
    // 0.9.
    continuousSlide = onSlideSurface ? std::min(0.9f, std::fabs(wheel->rotationRate * 0.01f)) : 0.0f;

    if (!(wheel->grounded && (wheel->sliding || continuousSlide > 0))) {
        if (creatingMark) EndMark();
        // EndMark sets continueMark for a grounded wheel, so it is cleared after that call.
        // Otherwise a later, separate slide would be joined to this one.
        continueMark = false;
        return;
    }
    prevSurface = curSurface;
    curSurface = wheel->surfaceProps;
    // StartMark picks the material once per mark, so another surface needs another mark; it begins
    // on the next frame if the slide goes on.
    if (creatingMark && curSurface != prevSurface) {
        EndMark();
    } else if (!creatingMark) {
        prevSurface = curSurface;
        StartMark();
    }
    if (Engine::Transform* markTr = curMarkTr.Get()) {
        const Vector3 n = wheel->contactNormal;
        const Vector3 turned = Engine::Quaternion::AngleAxis(90.0f, n) * wheel->transform()->forward();
        const Vector3 d = Vector3::ProjectOnPlane(turned, n).Normalized();
        // Half the wheel width, across the rolling direction. Below, s swaps the two sides when
        // the wheel turns backwards, which keeps the triangles' winding, and markOffset shifts
        // both points the same way without changing the width.
        const Vector3 h = d * wheel->width * -0.5f;
        const float s = wheel->rotationRate >= 0 ? 1.0f : -1.0f;
        const float f = static_cast<float>(wheel->flippedSideFactor);
        const Vector3 contact = wheel->contactPoint();
        leftPoint = markTr->InverseTransformPoint(contact + h * (s * f - markOffset * f) + n * markHeight);
        rightPoint = markTr->InverseTransformPoint(contact - h * (s * f + markOffset * f) + n * markHeight);
    }
    if (creatingMark) {
        if (curEdge < markLength) UpdateMark();
        else EndMark();
    }
}

void TireMarkMaker::StartMark() {
    creatingMark = true;
    Engine::GameObject* mark = Engine::GameObject::Create("Tire Mark", wheel ? wheel->contactTr.Get() : nullptr);
    if (!mark) {
        creatingMark = false;
        return;
    }
    curMark = mark;
    curMarkTr = mark->transform();
    mark->AddComponent<TireMark>();
    auto* renderer = mark->AddComponent<Engine::MeshRenderer>();
    renderer->material = curSurface && !curSurface->tireMarkMaterial.empty() ? curSurface->tireMarkMaterial : defaultMarkMaterial;
    renderer->shadowCastingMode = markShadowCastMode;
    renderer->lightProbeUsage = markLightProbeMode;
    renderer->reflectionProbeUsage = markReflectionProbeMode;
    mesh = std::make_shared<Engine::Mesh>();
    mark->AddComponent<Engine::MeshFilter>()->mesh = mesh;

    const std::size_t vertexCount = static_cast<std::size_t>(std::max(2, markLength)) * 2;
    verts.assign(vertexCount, Vector3{});
    tris.assign(static_cast<std::size_t>(std::max(2, markLength)) * 3, 0);
    // Without a join the first six indices stay 0, so vertices 0 and 1, still at the local origin,
    // draw nothing.
    if (continueMark) {
        verts[0] = leftPointPrev;
        verts[1] = rightPointPrev;
        const int first[6] = {0, 3, 1, 0, 2, 3};
        std::copy(std::begin(first), std::end(first), tris.begin());
    }
    uvs.assign(vertexCount, Vector2{});
    uvs[0] = {0, 0};
    uvs[1] = {1, 0};
    uvs[2] = {0, 1};
    uvs[3] = {1, 1};
    colors.assign(vertexCount, Color::Clear());
    curEdge = 2;
    gapDelay = markGap;
}

// While gapDelay runs, the newest edge follows the wheel and only vertices are uploaded. Once it
// has run out, that edge stays put and a new one is added two vertices further on, together with
// its indices, uvs and colours.
void TireMarkMaker::UpdateMark() {
    if (!mesh || verts.empty()) return;
    const int vertexCount = static_cast<int>(verts.size());
    auto collapseAfter = [&](int edge) {
        for (int i = edge + 2; i < vertexCount; ++i) {
            verts[i] = i % 2 == 0 ? leftPoint : rightPoint;
            colors[i].a = 0;
        }
    };
    if (gapDelay > 0) {
        gapDelay = std::max(0.0f, gapDelay - Engine::Time::DeltaTime());
        if (curEdge + 1 < vertexCount) {
            verts[curEdge] = leftPoint;
            verts[curEdge + 1] = rightPoint;
        }
        collapseAfter(curEdge);
        mesh->vertices = verts;
    } else {
        const float slide = Engine::Mathf::Clamp01(F::MaxAbs({wheel && wheel->sliding ? 1.0f : 0.0f, continuousSlide}));
        // curEdge is still the previous edge here. With markLength 20 the values 6 to 16 pass, so
        // edges 8 to 18 are visible while 4, 6 and 20 stay clear, which softens both ends.
        const float alpha = (5 < curEdge && curEdge < markLength - 2) ? Engine::Random::Range(0.7f * slide, slide) : 0.0f;
        gapDelay = markGap;
        curEdge += 2;
        const int c = curEdge;
        if (c + 1 < vertexCount) {
            verts[c] = leftPoint;
            verts[c + 1] = rightPoint;
        }
        collapseAfter(c);
        const int lastIndex = static_cast<int>(tris.size()) - 1;
        auto setIndex = [&](int position, int value) {
            position = std::min(position, lastIndex);
            if (position >= 0) tris[position] = value;
        };
        // Quad from edge c to c + 2, without area until the next edge moves. With markLength 20
        // and c = 20, positions 60 to 62 lie past the last index, 59, and are clamped onto it,
        // leaving the flat triangle 20, 23, 23.
        setIndex(3 * c - 3, c);
        setIndex(3 * c - 2, c + 3);
        setIndex(3 * c - 1, c + 1);
        setIndex(3 * c, c);
        setIndex(3 * c + 1, c + 2);
        setIndex(3 * c + 2, c + 3);
        if (c + 1 < vertexCount) {
            uvs[c] = {0, c * 0.5f};
            uvs[c + 1] = {1, c * 0.5f};
            colors[c] = Color(1, 1, 1, alpha);
            colors[c + 1] = Color(1, 1, 1, alpha);
        }
        mesh->vertices = verts;
        mesh->triangles = tris;
        mesh->uv = uvs;
        mesh->colors = colors;
    }
    FinishGeometry();
}

void TireMarkMaker::FinishGeometry() {
    mesh->RecalculateBounds();
    if (calculateNormals || calculateTangents) mesh->RecalculateNormals();
    if (calculateTangents) mesh->RecalculateTangents();
}

void TireMarkMaker::EndMark() {
    creatingMark = false;
    if (verts.size() >= 2) {
        // With 40 vertices m is 20, the edge a full mark ends on. In a shorter mark that slot
        // already lies on the newest edge, because UpdateMark collapses the unused vertices onto
        // it.
        const std::size_t m = std::min(verts.size() - 2, static_cast<std::size_t>(std::lround(verts.size() / 2.0)));
        leftPointPrev = verts[m];
        rightPointPrev = verts[m + 1];
    }
    continueMark = wheel && wheel->grounded;
    if (Engine::GameObject* mark = curMark.Get()) {
        if (auto* tireMark = mark->GetComponent<TireMark>()) {
            tireMark->lifeTime = lifeTime;
            tireMark->fadeRate = fadeRate;
            tireMark->mesh = mesh;
            tireMark->colors = colors;
        }
    }
    curMark.Reset();
    curMarkTr.Reset();
    mesh.reset();
}

// Hands over an unfinished mark, which would otherwise keep the negative lifetime it was created
// with.
void TireMarkMaker::OnDestroy() {
    if (creatingMark && curMark) EndMark();
}

}  // namespace TarnwellKartPhysics
