#pragma once

// The render pipeline's side of a camera: a renderer records a frame's drawing work into a
// context, and a renderer settings asset creates the renderer. With no graphics device the
// recorded work is only kept, so tests can tell what a camera would have drawn.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

namespace UI {
class Camera;
}

// What one camera's frame is rendered for.
struct RenderingData {
    UI::Camera* camera = nullptr;
    // The render texture id the frame goes into; empty for the screen.
    std::string targetTexture;
};

// Collects the drawing work of one camera's frame, in the order it was recorded.
class ScriptableRenderContext {
public:
    // Records one piece of drawing work ("draw Rock", "shadows", ...).
    void Record(std::string work) { _work.push_back(std::move(work)); }
    const std::vector<std::string>& RecordedWork() const { return _work; }
    // Hands the recorded work to the device; counted, since there is none.
    void Submit() { ++_submits; }
    int Submits() const { return _submits; }

private:
    std::vector<std::string> _work;
    int _submits = 0;
};

// A renderer of the render pipeline. A camera's render runs its steps in a fixed order: set-up
// (which queues the frame's passes), light set-up, the queued passes, finish-rendering.
class ScriptableRenderer {
public:
    using RenderPass = std::function<void(ScriptableRenderContext&, const RenderingData&)>;

    virtual ~ScriptableRenderer();

    virtual void Setup(ScriptableRenderContext& context, RenderingData& data) = 0;
    virtual void SetupLights(ScriptableRenderContext& context, RenderingData& data) = 0;
    virtual void FinishRendering(ScriptableRenderContext& context) = 0;

    // Queues a pass for the frame being rendered (from Setup).
    void EnqueuePass(RenderPass pass) { _passes.push_back(std::move(pass)); }
    // Renders one frame: the steps above, then the passes are forgotten.
    void Execute(ScriptableRenderContext& context, RenderingData& data);

private:
    std::vector<RenderPass> _passes;
};

// A renderer settings asset: its one behaviour is to create the renderer it describes.
class ScriptableRendererData {
public:
    virtual ~ScriptableRendererData();
    virtual std::unique_ptr<ScriptableRenderer> Create() const = 0;
};

}  // namespace Engine
