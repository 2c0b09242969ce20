/*
 * Puts the interface quads that the batch collects on the screen through OpenGL. Init loads the
 * font, links the shader and records the vertex layout and the atlas texture; it has to succeed,
 * with a context current, before Draw is used. Draw rebuilds the batch first, then uploads the
 * atlas if it changed, then the vertices, and last issues the runs in order. Batch and renderer
 * share one atlas, so the check for new glyphs comes after the rebuild. The GL objects belong to
 * the renderer and go with it.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

// Has to stand before the GL header, which otherwise declares only the function pointer types and
// not the functions called here.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace Render {

namespace {

// Maps pixels from the bottom-left to clip space: on a screen 1920 wide, x = 960 becomes 960 /
// 1920 * 2 - 1 = 0. The flat outputs are taken from one vertex of each triangle, so a quad's
// vertices must agree on half size, radius, shade and fill. The locations are repeated by number
// in Init.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 local;
layout(location = 4) in vec2 halfSize;
layout(location = 5) in float radius;
layout(location = 6) in float shade;
layout(location = 7) in float fill;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out float vRadius;
flat out float vShade;
flat out float vFill;
void main() {
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    vUv = uv;
    vColor = color;
    vLocal = local;
    vHalf = halfSize;
    vRadius = radius;
    vShade = shade;
    vFill = fill;
}
)";

// Panels are rounded boxes by their signed distance; a radial fill keeps the sweep clockwise from
// the top up to its amount.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in float vRadius;
flat in float vShade;
flat in float vFill;
uniform sampler2D atlas;
out vec4 outColor;
void main() {
    float coverage;
    if (vShade < 0.5) {
        coverage = texture(atlas, vUv).r;
    } else {
        vec2 q = abs(vLocal) - vHalf + vec2(vRadius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        coverage = clamp(0.5 - d, 0.0, 1.0);
        if (vShade > 1.5) {
            float turn = atan(vLocal.x, vLocal.y) / 6.2831853;
            if (turn < 0.0) turn += 1.0;
            if (turn > vFill) coverage = 0.0;
        }
    }
    outColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Returns 0 on failure, with the reason in `error`; GL never gives 0 as the name of a created
// shader. A returned shader belongs to the caller.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // Writes at most the buffer's size including the terminator, so a longer log is cut short.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

UiRenderer::UiRenderer() = default;

// Deletes GL objects, so the context they were made in must still be current here.
UiRenderer::~UiRenderer() { Release(); }

void UiRenderer::Release() {
    if (_texture) glDeleteTextures(1, &_texture);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
    // Zero means "not made", so a second call deletes nothing.
    _texture = _vbo = _vao = _program = 0;
}

bool UiRenderer::Init(std::string& error) {
    // The font comes first, so a missing one fails before any GL object exists.
    if (!_atlas.Load(GlyphAtlas::DefaultFontPath(), error)) return false;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        // No member holds the vertex shader yet, so Release could not free it.
        glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // An attached shader is only marked for deletion and lives on until the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the interface shader does not link";
        return false;
    }
    _screenLocation = glGetUniformLocation(_program, "screen");
    _atlasLocation = glGetUniformLocation(_program, "atlas");

    glGenVertexArrays(1, &_vao);
    // The vertex array records the attribute setup below, so Draw only needs to bind it again.
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    // Each attribute pointer remembers the buffer bound at the time of its call, so this bind must
    // precede them.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    auto attribute = [&](GLuint index, GLint count, GLenum type, GLboolean normalise, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, type, normalise, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, x));
    attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, u));
    // Normalised: a byte of 255 reaches the shader as 1.0, and 128 as about 0.5.
    attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, r));
    attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, localX));
    // Two floats from here also cover halfHeight, which relies on the order of the fields in
    // UiVertex.
    attribute(4, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, halfWidth));
    attribute(5, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, radius));
    // The shader tells the shades 0, 1 and 2 apart with thresholds at 0.5 and 1.5.
    attribute(6, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, shade));
    attribute(7, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, fill));

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reserves storage only; the pixels arrive in Draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // GL keeps an error recorded until it is read, so one check covers the calls above.
    if (glGetError() != GL_NO_ERROR) {
        error = "the OpenGL context refused the interface's buffers";
        return false;
    }
    return true;
}

void UiRenderer::Draw(int width, int height, bool clear) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    _batch.Build(width, height);
    const auto built = Clock::now();
    _buildMs = std::chrono::duration<double, std::milli>(built - start).count();
    // Writes the time on destruction, so the early return below updates it too.
    struct SubmitTimer {
        Clock::time_point from;
        double& out;
        ~SubmitTimer() { out = std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }
    } timer{built, _submitMs};

    glViewport(0, 0, width, height);
    // A clear obeys the scissor test, so one left on would leave part of the old frame standing.
    glDisable(GL_SCISSOR_TEST);
    if (clear) {
        glClearColor(kBackground[0], kBackground[1], kBackground[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Reset before the early return, so an empty frame reports no calls.
    _drawCalls = 0;
    if (!_program || _batch.Vertices().empty()) return;

    glBindTexture(GL_TEXTURE_2D, _texture);
    if (_atlas.Dirty()) {
        // The whole picture: it is uploaded only when glyphs were added, which settles after the
        // first frames of a screen.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                        _atlas.Pixels().data());
        _atlas.MarkUploaded();
    }

    glUseProgram(_program);
    glUniform2f(_screenLocation, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_atlasLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 =
    // 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are painted in list order, later ones over earlier ones; a depth test could reject
    // them against the 3D pass.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const std::size_t bytes = _batch.Vertices().size() * sizeof(UiVertex);
    if (bytes > _vboCapacity) {
        // Room for twice the need keeps a slowly growing interface from reallocating each frame. A
        // vertex takes 48 bytes, so 100 quads need 28,800 and reserve 57,600, enough for up to 200
        // quads.
        _vboCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _batch.Vertices().data());

    for (const UiRun& run : _batch.Runs()) {
        if (run.vertexCount == 0) continue;
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const int x = static_cast<int>(run.scissor.x), y = static_cast<int>(run.scissor.y);
            // The size comes from the converted edges, not from the float width: edges at 10.6 and
            // 30.8 become 10 and 31, a width of 21.
            glScissor(x, y, static_cast<int>(run.scissor.xMax() + 0.5f) - x, static_cast<int>(run.scissor.yMax() + 0.5f) - y);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex), static_cast<GLsizei>(run.vertexCount));
        ++_drawCalls;
    }
    // Whatever is drawn next must not be cut to the last run's rectangle.
    glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgb) const {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // The default alignment of 4 would pad rows: at width 5 a row of 15 bytes would take 16 and
    // overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    rgb.resize(bottomUp.size());
    // GL delivers the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row), row,
                    rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
}

}  // namespace Render
