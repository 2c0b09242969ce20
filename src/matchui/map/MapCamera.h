#pragma once

#include <functional>
#include <memory>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/RenderPipeline.h"

namespace Engine {
class Transform;
namespace UI {
class Camera;
struct RenderTexture;
struct Texture2D;
}  // namespace UI
}  // namespace Engine

namespace Marvane {
class KartManager;
}

namespace Marvane::UI::Map {

// The top-down orthographic camera over the arena. With useRendererTexture it photographs the
// arena once, at the end of the scene's first frame (the map's raw image shows the photograph),
// and then stays off; otherwise the map shows a prepared picture and the camera is off at once.
// One per gameplay scene; off in the tutorial.
class MapCamera : public Engine::Component {
public:
    static MapCamera* Instance() { return _instance.Get(); }

    bool useRendererTexture = false;
    // The world point under the middle of the photograph, and of the prepared picture.
    Engine::Ref<Engine::Transform> mapCenter;
    Engine::Ref<Engine::Transform> mapCenterForImage;
    // Orthographic sizes (metres).
    float mapSmallSize = 30;
    float mapBigSize = 1500;
    float screenShotSize = 2000;
    // The texture the camera renders into; loaded from `mapRenderTextureAsset` when not given.
    std::shared_ptr<Engine::UI::RenderTexture> mapRenderTexture;
    Engine::AssetReference mapRenderTextureAsset;

    Engine::UI::Camera* Cam() const { return _cam; }
    bool UseRendererTexture() const { return useRendererTexture; }
    // Photographs the arena at the end of this frame (once its render texture is there), then
    // runs `callback`.
    void TakeScreenShot(std::function<void()> callback);
    void ChangeMapCameraSize(bool isSmallMap);
    float GetCameraSize() const;
    void ChangeCullingMask(int layerMask);
    // The photograph; none until it is taken.
    const std::shared_ptr<Engine::UI::Texture2D>& GetTextureMap() const { return _mapTexture; }
    // What the camera's renders recorded (headless there is nothing else to see).
    const Engine::ScriptableRenderContext& RenderContext() const { return _context; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Initialize();
    void Photograph();

    static inline Engine::Ref<MapCamera> _instance;
    Engine::UI::Camera* _cam = nullptr;
    std::shared_ptr<Engine::UI::Texture2D> _mapTexture;
    bool _takeScreenShotOnNextFrame = false;
    bool _textureLoadDone = false;
    std::function<void()> _screenShotCallback;
    KartManager* _kartManager = nullptr;
    Engine::ScriptableRenderContext _context;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::UI::Map
