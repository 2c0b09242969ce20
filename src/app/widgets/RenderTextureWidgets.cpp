#include "app/widgets/RenderTextureWidgets.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

namespace {

std::shared_ptr<Engine::AssetLoadOperation<Engine::UI::RenderTexture>> LoadTexture(Engine::AssetReference& reference) {
    if (!Engine::AssetDelivery::HasLoader<Engine::UI::RenderTexture>())
        Engine::AssetDelivery::RegisterLoader<Engine::UI::RenderTexture>(Engine::UI::RenderTexture::FromJson);
    return reference.LoadAssetAsync<Engine::UI::RenderTexture>();
}

}  // namespace

void AutoApplyRenderTextureToImage::Awake() {
    if (!_rawImage) _rawImage = GetComponent<Engine::UI::RawImage>();
    if (!_rawImage) {
        Engine::Debug::LogError("AutoApplyRenderTextureToImage: no raw image on " + name());
        return;
    }
    _rawImageWasEnabled = _rawImage->enabled();
    _rawImage->SetEnabled(false);
    Engine::Ref<AutoApplyRenderTextureToImage> self(this);
    LoadTexture(_renderTexture)->OnCompleted([self](Engine::AssetOperation& operation) {
        if (AutoApplyRenderTextureToImage* widget = self.Get()) widget->OnLoaded(operation);
    });
}

void AutoApplyRenderTextureToImage::OnLoaded(Engine::AssetOperation& operation) {
    auto& load = static_cast<Engine::AssetLoadOperation<Engine::UI::RenderTexture>&>(operation);
    if (operation.Status() != Engine::AsyncOperationStatus::Succeeded || !load.Result()) {
        Engine::Debug::LogWarning("AutoApplyRenderTextureToImage: render texture " + _renderTexture.Key() +
                                  " did not load: " + operation.Error());
        return;
    }
    Engine::UI::RawImage* image = _rawImage;
    _loadedTexture = load.Result();
    image->texture = _loadedTexture->name;
    image->SetEnabled(_rawImageWasEnabled);
    if (!_rawImageWasEnabled) return;
    _initialColor = image->color;
    Engine::Color transparent = _initialColor;
    transparent.a = 0;
    image->color = transparent;
    Engine::Ref<AutoApplyRenderTextureToImage> self(this);
    _colorTween = Tweening::DOColor(image, _initialColor, FADE_DURATION);
    _colorTween->OnComplete([self] {
        if (AutoApplyRenderTextureToImage* widget = self.Get()) widget->_colorIsApplied = true;
    });
}

// Hidden mid-fade, the image gets its whole colour back: it must not come back half transparent.
void AutoApplyRenderTextureToImage::OnDisable() {
    if (_colorTween && _colorTween->IsActive() && !_colorIsApplied) {
        _colorTween->Kill();
        _colorTween = nullptr;
        if (_rawImage) _rawImage->color = _initialColor;
    }
}

void AutoApplyRenderTextureToImage::OnDestroy() {
    if (_colorTween) _colorTween->Kill();
    _colorTween = nullptr;
}

void AutoApplyRenderTextureToCamera::Start() {
    Engine::Ref<AutoApplyRenderTextureToCamera> self(this);
    LoadTexture(_renderTexture)->OnCompleted([self](Engine::AssetOperation& operation) {
        AutoApplyRenderTextureToCamera* widget = self.Get();
        if (!widget) return;
        auto& load = static_cast<Engine::AssetLoadOperation<Engine::UI::RenderTexture>&>(operation);
        auto texture = load.Result();
        auto* camera = widget->GetComponent<Engine::UI::Camera>();
        if (operation.Status() != Engine::AsyncOperationStatus::Succeeded || !texture || !camera) {
            Engine::Debug::LogWarning("AutoApplyRenderTextureToCamera: render texture " + widget->_renderTexture.Key() +
                                      " not applied: " + operation.Error());
            return;
        }
        camera->targetTexture = texture->name;
    });
}

}  // namespace Marvane
