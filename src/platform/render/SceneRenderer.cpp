/*
 * Draws one camera's view with instanced OpenGL calls, from the mesh groups that SceneBatch
 * collects. Init must succeed with a current context before Draw can show more than the cleared
 * sky. Draw rebuilds the batch, clears, sets the uniforms, packs all copies into one shared
 * instance buffer, then issues one call per group that has indices. Upload keeps each mesh's
 * vertex and index buffers in a cache keyed by the mesh's address, so an unchanged mesh costs only
 * a lookup. The destructor deletes GL objects and therefore needs that context to be current
 * still.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/engine/RenderSettings.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Mesh.h"
#include "platform/ui/Camera.h"

namespace Render {

namespace {

// Locations 1 to 4 are the four columns of the model matrix and 5 is the colour; they must match
// the attribute numbers used in Upload and Draw. The world position is passed on because the
// fragment shader derives the normal, the light and the fog from it.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 model0;
layout(location = 2) in vec4 model1;
layout(location = 3) in vec4 model2;
layout(location = 4) in vec4 model3;
layout(location = 5) in vec4 color;
uniform mat4 viewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = mat4(model0, model1, model2, model3) * vec4(position, 1.0);
    vWorld = world.xyz;
    vColor = color;
    gl_Position = viewProjection * world;
}
)";

// Flat shading: the face's normal from the slopes of its world position, turned to the viewer so
// winding and mirrored scales do not matter.
const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 cameraPosition;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform vec3 fogColor;
uniform vec2 fogRange;
out vec4 outColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, cameraPosition - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -sunDirection), 0.0);
    vec3 lit = vColor.rgb * (ambient + sunColor * diffuse);
    float fog = smoothstep(fogRange.x, fogRange.y, distance(cameraPosition, vWorld));
    outColor = vec4(mix(lit, fogColor, fog), vColor.a);
}
)";

// Returns a shader the caller must delete, or 0 with the driver's log in `error`; the failed
// shader is already deleted then.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("scene shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() { Release(); }

void SceneRenderer::Release() {
    for (auto& [key, gpu] : _meshes) {
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
        glDeleteVertexArrays(1, &gpu.vao);
    }
    _meshes.clear();
    // The buffer and the program are 0 until Init makes them, so releasing a renderer that was
    // never initialised skips both.
    if (_instanceVbo) glDeleteBuffers(1, &_instanceVbo);
    if (_program) glDeleteProgram(_program);
    _instanceVbo = _program = 0;
}

bool SceneRenderer::Init(std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Deleting an attached shader only marks it: GL keeps it until the program itself is deleted,
    // so the program goes on working and no shader handles need to be stored.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the scene shader does not link";
        return false;
    }
    // A uniform that the linker dropped gives -1, and glUniform calls ignore that location, so no
    // check is needed here.
    _viewProjectionLocation = glGetUniformLocation(_program, "viewProjection");
    _cameraLocation = glGetUniformLocation(_program, "cameraPosition");
    _sunDirectionLocation = glGetUniformLocation(_program, "sunDirection");
    _sunColorLocation = glGetUniformLocation(_program, "sunColor");
    _ambientLocation = glGetUniformLocation(_program, "ambient");
    _fogColorLocation = glGetUniformLocation(_program, "fogColor");
    _fogRangeLocation = glGetUniformLocation(_program, "fogRange");
    glGenBuffers(1, &_instanceVbo);
    if (glGetError() != GL_NO_ERROR) {
        error = "the OpenGL context refused the scene's buffers";
        return false;
    }
    return true;
}

// A mesh is uploaded once and again only when its size changed; a mesh that is gone frees its
// buffers on the next upload pass.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<Engine::Mesh>& mesh) {
    auto it = _meshes.find(mesh.get());
    // The key is a bare address, which a new mesh may reuse after the old one is destroyed. The
    // weak pointer tells the two apart: if it no longer locks to this very mesh, the entry belongs
    // to the earlier one and is discarded with its buffers.
    if (it != _meshes.end() && it->second.source.lock() != mesh) {
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        glDeleteVertexArrays(1, &it->second.vao);
        _meshes.erase(it);
        it = _meshes.end();
    }
    if (it != _meshes.end() && it->second.vertices == mesh->vertices.size() && it->second.triangles == mesh->triangles.size())
        return &it->second;
    // Creates an empty entry for a new mesh or finds the one whose counts changed. Elements of an
    // unordered_map stay in place when it grows, so the returned pointer holds until the entry is
    // erased.
    GpuMesh& gpu = _meshes[mesh.get()];
    gpu.source = mesh;
    gpu.vertices = mesh->vertices.size();
    gpu.triangles = mesh->triangles.size();
    // Only a new entry needs GL names; a resized mesh refills the buffers it already has.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    std::vector<unsigned> indices;
    indices.reserve(mesh->triangles.size());
    const int count = static_cast<int>(mesh->vertices.size());
    // Stops before an incomplete last triangle: with 7 indices, the triangles at 0 and 3 are read
    // and the seventh index is ignored.
    for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
        // An index outside the vertex array would make the GPU read past the vertex buffer, so the
        // whole triangle is left out. If none remain, indexCount is 0 and Draw skips the group.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        indices.insert(indices.end(), {static_cast<unsigned>(a), static_cast<unsigned>(b), static_cast<unsigned>(c)});
    }
    gpu.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Engine::Vector3)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Engine::Vector3), nullptr);
    // The element buffer binding is stored in the bound vertex array, so this must happen between
    // binding the array and unbinding it. Draw then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // A divisor of 1 advances the attribute once per copy instead of once per vertex. The pointers
    // are not set here, because each group's place in the instance buffer can change every frame;
    // Draw sets them.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(1 + column);
        glVertexAttribDivisor(1 + column, 1);
    }
    glEnableVertexAttribArray(5);
    glVertexAttribDivisor(5, 1);
    glBindVertexArray(0);
    return &gpu;
}

void SceneRenderer::Draw(const Engine::UI::Camera& camera, int width, int height) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    _batch.Build(camera, width, height);
    const auto built = Clock::now();
    _buildMs = std::chrono::duration<double, std::milli>(built - start).count();

    Engine::Color sky(kSky[0], kSky[1], kSky[2]);
    // A sky material without a name counts as none, and the default colour stays. The chosen
    // colour serves for the clear, the fog and a small part of the ambient light.
    if (!Engine::RenderSettings::skybox().name.empty()) sky = Engine::RenderSettings::skybox().color;
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask, so a scissor left on would cut the
    // clear short and a mask left off would keep the old depth.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _drawCalls = 0;
    // The view is already cleared here, so an empty scene or a missing program still shows the
    // sky, with zero draw calls.
    if (!_program || _batch.Groups().empty()) {
        _submitMs = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
        return;
    }

    // The sun shines along its object's forward axis; without one the light falls steeply from
    // behind the left shoulder of a camera looking north.
    Engine::Vector3 sunDirection = Engine::Vector3(0.35f, -0.85f, 0.4f).Normalized();
    Engine::Color sunColor(0.75f, 0.73f, 0.68f);
    if (Engine::Light* sun = Engine::RenderSettings::sun(); sun && sun->isActiveAndEnabled()) {
        sunDirection = sun->transform()->forward();
        // A white sun of intensity 1 gives 0.75 per channel; the ambient share adds about 0.39
        // under the default sky.
        sunColor = Engine::Color(sun->color.r * sun->intensity * 0.75f, sun->color.g * sun->intensity * 0.75f,
                                 sun->color.b * sun->intensity * 0.75f);
    }
    glUseProgram(_program);
    glUniformMatrix4fv(_viewProjectionLocation, 1, GL_FALSE, _batch.ViewProjection());
    const Engine::Vector3 eye = _batch.CameraPosition();
    glUniform3f(_cameraLocation, eye.x, eye.y, eye.z);
    glUniform3f(_sunDirectionLocation, sunDirection.x, sunDirection.y, sunDirection.z);
    glUniform3f(_sunColorLocation, sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(_ambientLocation, 0.38f + sky.r * 0.1f, 0.38f + sky.g * 0.1f, 0.38f + sky.b * 0.1f);
    glUniform3f(_fogColorLocation, sky.r, sky.g, sky.b);
    // With a far plane of 1200 the fog starts at 420 and is complete at 1140, so objects have
    // taken the sky's colour before the distance cut removes them.
    glUniform2f(_fogRangeLocation, SceneBatch::kFarPlane * 0.35f, SceneBatch::kFarPlane * 0.95f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a face are drawn, in keeping with the fragment shader, which turns the normal
    // to the viewer.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    std::size_t total = 0;
    for (const SceneGroup& group : _batch.Groups()) total += group.instances.size();
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    const std::size_t bytes = total * sizeof(SceneInstance);
    // Growing to twice the need avoids reallocating for small increases: 100 copies of 68 bytes
    // need 6800 bytes and reserve 13600, enough for 200.
    if (bytes > _instanceCapacity) {
        _instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    std::size_t offset = 0;
    for (const SceneGroup& group : _batch.Groups()) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(group.instances.size() * sizeof(SceneInstance)),
                        group.instances.data());
        offset += group.instances.size() * sizeof(SceneInstance);
    }

    offset = 0;
    bool blending = false;
    for (const SceneGroup& group : _batch.Groups()) {
        // The offset moves on before any skip, so it stays in step with the packing loop above.
        // After a group of 3 copies the next one starts at byte 204, whether or not the first was
        // drawn.
        const std::size_t first = offset;
        offset += group.instances.size() * sizeof(SceneInstance);
        GpuMesh* gpu = Upload(group.mesh);
        if (!gpu || gpu->indexCount == 0) continue;
        // Blending is switched on once and stays on for the rest of the loop, so this relies on
        // the solid groups coming before the see-through ones.
        if (group.translucent && !blending) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that a see-through copy does not thin out an opaque
            // target: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
            // 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        glBindVertexArray(gpu->vao);
        // Each attribute pointer records the buffer bound at that moment. Draw calls in OpenGL 3.3
        // cannot start at a later instance, so the pointers themselves are moved to the group's
        // first byte.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(SceneInstance));
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(1 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(first + column * 4 * sizeof(float)));
        // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(first + offsetof(SceneInstance, r)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(group.instances.size()));
        ++_drawCalls;
    }
    glBindVertexArray(0);
    // Depth writing is restored and the tests switched off, so that later drawing in this context
    // does not inherit this pass's state.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    _submitMs = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
}

}  // namespace Render
