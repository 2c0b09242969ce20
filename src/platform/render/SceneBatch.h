#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {
class GameObject;
class Mesh;
namespace UI {
class Camera;
}
}  // namespace Engine

namespace Render {

// One drawn copy of a mesh: its world matrix (column-major) and its colour.
struct SceneInstance {
    float model[16];
    std::uint8_t r, g, b, a;
};

// The copies of one mesh, drawn with one instanced call.
struct SceneGroup {
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<SceneInstance> instances;
    // Some copy is see-through: the group is drawn after the solid ones, without writing depth.
    bool translucent = false;
};

// What one camera sees, on the CPU: every active object with an enabled mesh renderer and a mesh
// filter holding a mesh, on a layer the camera draws and within the camera's distance for that
// layer (measured from the camera, as a sphere or along its view axis), grouped by mesh; and a
// see-through billboard facing the camera for every playing particle system. Translucent copies
// (alpha below 1) form their own groups.
class SceneBatch {
public:
    // The view of `camera` on a target of `width` * `height` pixels.
    void Build(const Engine::UI::Camera& camera, int width, int height);

    const std::vector<SceneGroup>& Groups() const { return _groups; }
    int InstanceCount() const;
    // Column-major: clip from world.
    const float* ViewProjection() const { return _viewProjection.m[0]; }
    Engine::Vector3 CameraPosition() const { return _cameraPosition; }

    // The view-projection matrix of a camera at `position` and `rotation` looking along its +Z
    // (the engine's left-handed axes) onto OpenGL's clip space: perspective with `fieldOfView`
    // vertical degrees, or orthographic `orthographicSize` metres half-height.
    static Engine::Matrix4x4 ViewProjectionOf(Engine::Vector3 position, Engine::Quaternion rotation, bool orthographic,
                                              float fieldOfView, float orthographicSize, float aspect, float nearPlane,
                                              float farPlane);
    // Metres: nothing farther is drawn.
    static constexpr float kFarPlane = 1200.0f;

private:
    void Walk(Engine::GameObject* go, const Engine::UI::Camera& camera);
    void Add(const std::shared_ptr<Engine::Mesh>& mesh, const SceneInstance& instance);

    std::vector<SceneGroup> _groups;
    std::vector<std::pair<const Engine::Mesh*, std::size_t>> _groupIndex;
    Engine::Matrix4x4 _viewProjection;
    Engine::Vector3 _cameraPosition;
    Engine::Vector3 _cameraForward;
};

}  // namespace Render
