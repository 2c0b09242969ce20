/*
 * Turns the loaded scenes into groups of instances that share a mesh, ready to be drawn for one
 * camera. Build stores the camera's position, direction and view-projection matrix, then Walk goes
 * down each object tree, culls by layer and distance, and passes what remains to Add. Add puts an
 * instance in the group for its mesh and translucency, opening a group when there is none. Last,
 * Build moves the solid groups ahead of the translucent ones.
 */
#include "platform/render/SceneBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Mesh.h"
#include "platform/ui/Camera.h"

namespace Render {

using Engine::GameObject;
using Engine::Matrix4x4;
using Engine::Vector3;

namespace {

// Clamps before scaling, so colours outside 0..1 cannot wrap round; 0.5 gives 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A unit square facing -Z: turned with the camera, it faces the viewer.
std::shared_ptr<Engine::Mesh> BillboardQuad() {
    // Made once and shared, so every billboard has the same mesh pointer and falls into one group.
    static const std::shared_ptr<Engine::Mesh> quad = [] {
        auto mesh = std::make_shared<Engine::Mesh>();
        mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->RecalculateBounds();
        return mesh;
    }();
    return quad;
}

// A particle effect's colour, stable for its material (or its object's) name: light and warm or
// cool by the name, as dust, sparks and flames are.
Engine::Color ParticleColor(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    // Unsigned overflow wraps, so a name hashes to the same value on each run.
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    const float t = static_cast<float>(hash % 1000u) / 1000.0f;
    // t lies in 0..0.999 and trades green for red: at 0.5, red is 0.875 and green 0.75. Blue uses
    // the bits from 10 up, so it does not simply follow t.
    return {0.75f + 0.25f * t, 0.55f + 0.4f * (1 - t), 0.3f + 0.5f * static_cast<float>((hash >> 10) % 100u) / 100.0f};
}

}  // namespace

Matrix4x4 SceneBatch::ViewProjectionOf(Vector3 position, Engine::Quaternion rotation, bool orthographic, float fieldOfView,
                                       float orthographicSize, float aspect, float nearPlane, float farPlane) {
    // World to the camera's axes: x right, y up, z ahead.
    const Matrix4x4 view = Matrix4x4::TRS(position, rotation, {1, 1, 1}).Inverse();
    Matrix4x4 projection;
    aspect = aspect > 0 ? aspect : 1;
    // Keeps the near plane above zero and the far plane at least one unit past it, so the
    // divisions by f - n below hold for any camera settings.
    const float n = std::max(0.01f, nearPlane), f = std::max(n + 1.0f, farPlane);
    if (orthographic) {
        const float half = std::max(0.01f, orthographicSize);
        projection.m[0][0] = 1.0f / (half * aspect);
        projection.m[1][1] = 1.0f / half;
        // Maps depth n..f to -1..1. With n = 1 and f = 3 the scale is 1 and the offset -2, so
        // depth 1 gives -1 and depth 3 gives 1. The first index of m is the column.
        projection.m[2][2] = 2.0f / (f - n);
        projection.m[3][2] = -(f + n) / (f - n);
    } else {
        // Left-handed: clip w is the distance ahead, so depth grows away from the camera.
        const float t = 1.0f / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Engine::Mathf::Deg2Rad);
        projection.m[0][0] = t / aspect;
        projection.m[1][1] = t;
        // Depth reaches -1..1 only after the divide by w. With n = 1 and f = 3 this is 2 and the
        // offset -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
        projection.m[2][2] = (f + n) / (f - n);
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -2.0f * f * n / (f - n);
        projection.m[3][3] = 0.0f;
    }
    return projection * view;
}

int SceneBatch::InstanceCount() const {
    int count = 0;
    for (const SceneGroup& group : _groups) count += static_cast<int>(group.instances.size());
    return count;
}

void SceneBatch::Build(const Engine::UI::Camera& camera, int width, int height) {
    for (SceneGroup& group : _groups) group.instances.clear();
    _groups.clear();
    _groupIndex.clear();
    // Walk reads the stored position and direction for its distance culling, so both are set
    // before the scenes are walked.
    _cameraPosition = camera.position();
    _cameraForward = camera.rotation() * Vector3::Forward();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    _viewProjection = ViewProjectionOf(_cameraPosition, camera.rotation(), camera.orthographic, camera.fieldOfView,
                                       camera.orthographicSize, aspect, camera.nearClipPlane, kFarPlane);
    Engine::Engine* engine = Engine::Engine::Current();
    // Without an engine the batch stays empty, but the matrix above is already valid.
    if (!engine) return;
    for (Engine::Scene* scene : engine->Scenes().LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) Walk(root, camera);
    // Solid groups first; see-through ones after, over what they let show.
    std::stable_partition(_groups.begin(), _groups.end(), [](const SceneGroup& g) { return !g.translucent; });
}

void SceneBatch::Walk(GameObject* go, const Engine::UI::Camera& camera) {
    // An inactive or dying object hides its whole subtree, while a disabled renderer further down
    // hides only its own mesh.
    if (!go->activeSelf() || go->IsDestroyPending()) return;
    if (auto* renderer = go->GetComponent<Engine::MeshRenderer>(); renderer && renderer->enabled()) {
        const int layer = std::clamp(go->layer(), 0, 31);
        auto* filter = go->GetComponent<Engine::MeshFilter>();
        std::shared_ptr<Engine::Mesh> mesh;
        // The object's own mesh wins over the shared one.
        if (filter) mesh = filter->mesh ? filter->mesh : filter->sharedMesh;
        if (mesh && !mesh->triangles.empty() && (camera.cullingMask & (1 << layer)) != 0) {
            Engine::Transform* transform = go->transform();
            const Vector3 position = transform->position();
            const float limit = camera.layerCullDistances[static_cast<std::size_t>(layer)];
            bool shown = true;
            // A limit of zero or less means no distance culling for the layer.
            if (limit > 0) {
                const Vector3 offset = position - _cameraPosition;
                // Measured to the object's origin, not its bounds. For an offset of 30 sideways
                // and 40 ahead, the spherical distance is 50 and the forward one 40, so a limit of
                // 45 hides the object only in the spherical case. Objects behind the camera have a
                // negative forward distance and pass.
                const float distance = camera.layerCullSpherical ? offset.Magnitude() : Vector3::Dot(offset, _cameraForward);
                shown = distance < limit;
            }
            if (shown) {
                SceneInstance instance;
                const Matrix4x4 model = Matrix4x4::TRS(position, transform->rotation(), transform->lossyScale());
                std::copy(&model.m[0][0], &model.m[0][0] + 16, instance.model);
                const Engine::Color c = renderer->materialColor;
                instance.r = Byte(c.r);
                instance.g = Byte(c.g);
                instance.b = Byte(c.b);
                instance.a = Byte(c.a);
                Add(mesh, instance);
            }
        }
    }
    if (auto* particles = go->GetComponent<Engine::ParticleSystem>(); particles && particles->isPlaying()) {
        const int layer = std::clamp(go->layer(), 0, 31);
        if ((camera.cullingMask & (1 << layer)) != 0) {
            // One billboard per playing system: full while it emits, fainter while its last
            // particles live out their lifetime.
            auto* renderer = go->GetComponent<Engine::ParticleSystemRenderer>();
            const std::string& name = renderer && !renderer->material.empty() ? renderer->material : go->name();
            const Engine::Color c = ParticleColor(name);
            // The floor keeps tiny or mirrored systems visible: a scale of 0 still gives a size of
            // 0.14.
            const float size = 0.7f * std::max(0.2f, go->transform()->lossyScale().x);
            SceneInstance instance;
            const Matrix4x4 model = Matrix4x4::TRS(go->transform()->position(), camera.rotation(), {size, size, size});
            std::copy(&model.m[0][0], &model.m[0][0] + 16, instance.model);
            instance.r = Byte(c.r);
            instance.g = Byte(c.g);
            instance.b = Byte(c.b);
            // Both values come out below 255, so billboards land in a translucent group.
            instance.a = Byte(particles->isEmitting() ? 0.75f : 0.35f);
            Add(BillboardQuad(), instance);
        }
    }
    for (Engine::Transform* child : go->transform()->Children()) Walk(child->gameObject(), camera);
}

void SceneBatch::Add(const std::shared_ptr<Engine::Mesh>& mesh, const SceneInstance& instance) {
    // Judged after rounding to a byte: an alpha of 0.999 becomes 255 and counts as solid.
    const bool translucent = instance.a < 255;
    std::size_t index = _groups.size();
    // The index holds positions in _groups, which the partition at the end of Build may change, so
    // Add is valid only before that step.
    for (const auto& [key, at] : _groupIndex)
        if (key == mesh.get() && _groups[at].translucent == translucent) {
            index = at;
            break;
        }
    if (index == _groups.size()) {
        _groups.push_back({mesh, {}, translucent});
        // The bare pointer works as a key because the group's shared pointer keeps the mesh alive,
        // so its address cannot be reused meanwhile.
        _groupIndex.emplace_back(mesh.get(), index);
    }
    _groups[index].instances.push_back(instance);
}

}  // namespace Render
