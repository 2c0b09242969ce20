#pragma once

#include <memory>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RenderTexture.h"

namespace Engine::UI {
class Camera;
class RawImage;
}  // namespace Engine::UI

namespace Marvane {

// Shows a render texture (a 3D preview) on a raw image once it has loaded: the image stays off
// until then and fades in over FADE_DURATION. A texture that fails to load leaves the image off.
class AutoApplyRenderTextureToImage : public Engine::Component {
public:
    static constexpr float FADE_DURATION = 0.4f;

    Engine::AssetReference _renderTexture;
    Engine::UI::RawImage* _rawImage = nullptr;

    const std::shared_ptr<Engine::UI::RenderTexture>& LoadedTexture() const { return _loadedTexture; }
    bool ColorIsApplied() const { return _colorIsApplied; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnLoaded(Engine::AssetOperation& operation);

    std::shared_ptr<Engine::UI::RenderTexture> _loadedTexture;
    Tweening::TweenHandle _colorTween;
    bool _colorIsApplied = false;
    Engine::Color _initialColor = Engine::Color::White();
    bool _rawImageWasEnabled = false;
};

// Makes the camera on its object render into a render texture once it has loaded; until then,
// or when the load fails, the camera keeps rendering to the screen.
class AutoApplyRenderTextureToCamera : public Engine::Component {
public:
    Engine::AssetReference _renderTexture;

    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
