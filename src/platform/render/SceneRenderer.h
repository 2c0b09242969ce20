#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/Math.h"
#include "platform/render/SceneBatch.h"

namespace Engine::UI {
class Camera;
}

namespace Render {

// The 3D pass with OpenGL 3.3 core in the current context: what one camera sees (SceneBatch),
// each mesh drawn once per frame for all its copies, flat-shaded under the scene's sun (the
// render settings' light: its colour, intensity and direction) and an ambient share, fading into
// the sky's colour with distance. The sky's colour (the render settings' sky material) is also
// what the view is cleared to.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shader and makes the instance buffer; false (with `error`) when refused.
    bool Init(std::string& error);
    // Clears the current framebuffer's `width` * `height` view and draws what `camera` sees.
    void Draw(const Engine::UI::Camera& camera, int width, int height);

    int LastDrawCalls() const { return _drawCalls; }
    int LastInstances() const { return _batch.InstanceCount(); }
    // CPU milliseconds of the last Draw: walking the components, and handing them to OpenGL.
    double LastBuildMilliseconds() const { return _buildMs; }
    double LastSubmitMilliseconds() const { return _submitMs; }

    // The sky when the scene names none.
    static constexpr float kSky[3] = {0.09f, 0.10f, 0.13f};

private:
    struct GpuMesh {
        std::weak_ptr<Engine::Mesh> source;
        std::size_t vertices = 0, triangles = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    GpuMesh* Upload(const std::shared_ptr<Engine::Mesh>& mesh);
    void Release();

    SceneBatch _batch;
    std::unordered_map<const Engine::Mesh*, GpuMesh> _meshes;
    unsigned _program = 0, _instanceVbo = 0;
    std::size_t _instanceCapacity = 0;
    int _viewProjectionLocation = -1, _cameraLocation = -1, _sunDirectionLocation = -1, _sunColorLocation = -1,
        _ambientLocation = -1, _fogColorLocation = -1, _fogRangeLocation = -1;
    int _drawCalls = 0;
    double _buildMs = 0, _submitMs = 0;
};

}  // namespace Render
