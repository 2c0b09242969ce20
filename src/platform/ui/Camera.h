#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RenderPipeline.h"

namespace Engine::UI {

// A headless camera record: what interface code asks of a camera (its aspect, its pixel
// rectangle and the texture it renders into). The main camera is the first live camera whose
// object is tagged "MainCamera".
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // Pixel rectangle; the whole screen unless set.
    Rect pixelRect() const;
    void SetPixelRect(Rect rect) {
        _pixelRect = rect;
        _hasPixelRect = true;
    }
    // Width / height of the pixel rectangle.
    float aspect() const;

    // Where it looks from: its object's world position and rotation (a camera rig's brain puts
    // them there); it looks along its forward axis.
    Vector3 position() const;
    Quaternion rotation() const;
    // A world point in pixels of the screen (x right and y up from the pixel rectangle's lower
    // left corner), and z its distance in front of the camera, negative behind it. Perspective,
    // with `fieldOfView` as the vertical angle.
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // Render texture id; empty renders to the screen.
    std::string targetTexture;
    float fieldOfView = 60;
    bool orthographic = false;
    // Half the view's height in metres, for an orthographic camera.
    float orthographicSize = 5;
    // The physics layers it draws, one bit per layer.
    int cullingMask = ~0;
    // Metres; nothing nearer is drawn.
    float nearClipPlane = 0.3f;
    // Per physics layer, how far (m) objects of that layer are drawn; 0 draws them to the far plane.
    std::array<float, 32> layerCullDistances{};
    // The layer distances are measured from the camera's position (a sphere) instead of along
    // its view axis (a plane).
    bool layerCullSpherical = false;
    // The render-pipeline data's per-camera switch for post-processing.
    bool renderPostProcessing = false;

    // The renderer this camera's frames go through; none renders nothing.
    std::shared_ptr<ScriptableRenderer> renderer;
    // Renders one frame through the renderer into `context`, then submits it.
    void Render(ScriptableRenderContext& context);

    static Camera* main();
    bool WantsUpdate() const override { return false; }

private:
    Rect _pixelRect;
    bool _hasPixelRect = false;
};

}  // namespace Engine::UI
