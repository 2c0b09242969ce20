/*
 * Photographs the arena from above into a texture. Awake claims the single instance, centres the
 * camera and requests the picture; a coroutine waits until the texture load has ended and the
 * frame is over, then Photograph renders, copies the pixels and runs the callback that turns the
 * camera off. The _alive token guards the callbacks that may come after the object is gone.
 */
#include "matchui/map/MapCamera.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RenderTexture.h"

namespace Marvane::UI::Map {

namespace {

// The photograph's texture id, what the map's raw image shows.
constexpr const char* kPhotographName = "MapPhotograph";

// The functions are taken by value, so they live in the coroutine's frame across its waits;
// references could dangle by then.
Engine::Routine PhotographAtEndOfFrame(std::function<bool()> ready, std::function<void()> take) {
    co_await Engine::WaitUntil(std::move(ready));
    co_await Engine::WaitForEndOfFrame();
    take();
}

}  // namespace

void MapCamera::Awake() {
    // An extra instance leaves before it subscribes or loads, so the first one stays registered.
    if (_instance && _instance.Get() != this) {
        Engine::Debug::LogError("MapCamera extra instance destroyed!");
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    _kartManager = OptionalService<KartManager>();
    std::weak_ptr<int> alive = _alive;
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe(
            [this, alive](TarnwellKartPhysics::Kart*) {
                if (!alive.expired()) Initialize();
            },
            this);
    _cam = GetComponent<Engine::UI::Camera>();
    if (Engine::Transform* center = mapCenter.Get()) {
        const Engine::Vector3 own = transform()->position();
        const Engine::Vector3 over = center->position();
        // Only x and z are taken over: a camera at height 100 over a centre at (10, 0, -5) goes to
        // (10, 100, -5).
        transform()->SetPosition({over.x, own.y, over.z});
    }
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) {
        gameObject()->SetActive(false);
        return;
    }
    if (!useRendererTexture) {
        if (_cam != nullptr) _cam->SetEnabled(false);
        gameObject()->SetActive(false);
        return;
    }
    if (!mapRenderTexture && mapRenderTextureAsset.RuntimeKeyIsValid()) {
        // The loader is registered per type, not per camera, so one already present is kept.
        if (!Engine::AssetDelivery::HasLoader<Engine::UI::RenderTexture>())
            Engine::AssetDelivery::RegisterLoader<Engine::UI::RenderTexture>(Engine::UI::RenderTexture::FromJson);
        mapRenderTextureAsset.LoadAssetAsync<Engine::UI::RenderTexture>()->OnCompleted([this, alive](Engine::AssetOperation& operation) {
            if (alive.expired()) return;
            auto& load = static_cast<Engine::AssetLoadOperation<Engine::UI::RenderTexture>&>(operation);
            if (operation.Status() == Engine::AsyncOperationStatus::Succeeded && load.Result())
                mapRenderTexture = load.Result();
            else
                Engine::Debug::LogWarning("MapCamera: render texture " + mapRenderTextureAsset.Key() + " did not load: " + operation.Error());
            // Set after a failed load too, otherwise the coroutine would wait forever. Photograph
            // then finds no texture, warns and still runs the callback.
            _textureLoadDone = true;
        });
    } else {
        _textureLoadDone = true;
    }
    TakeScreenShot([this] {
        if (_cam != nullptr) _cam->SetEnabled(false);
    });
}

// A second request before the photograph replaces the callback. Both coroutines then run, but the
// first clears the flag, so one photograph is taken.
void MapCamera::TakeScreenShot(std::function<void()> callback) {
    _takeScreenShotOnNextFrame = true;
    _screenShotCallback = std::move(callback);
    std::weak_ptr<int> alive = _alive;
    // The wait also ends once the camera is gone, so the coroutine does not linger; the second
    // function checks the token again before it touches the camera.
    StartCoroutine(PhotographAtEndOfFrame([this, alive] { return alive.expired() || _textureLoadDone; },
                                          [this, alive] {
                                              if (!alive.expired() && _takeScreenShotOnNextFrame) Photograph();
                                          }));
}

// Rendered once into a temporary texture for the photograph, then once more into the map's own
// texture, so the camera is left pointing where the map expects it.
void MapCamera::Photograph() {
    _takeScreenShotOnNextFrame = false;
    // Moved out before it runs, so a callback that requests another photograph does not have its
    // new request wiped.
    std::function<void()> callback = std::move(_screenShotCallback);
    _screenShotCallback = nullptr;
    if (_cam == nullptr || !mapRenderTexture) {
        Engine::Debug::LogWarning("MapCamera: no camera or render texture, the arena is not photographed");
        // Runs without a picture as well, because the caller relies on it to switch the camera
        // off.
        if (callback) callback();
        return;
    }
    _cam->orthographicSize = screenShotSize;
    const auto& target = *mapRenderTexture;
    auto temporary = Engine::UI::RenderTexture::GetTemporary(target.width, target.height, target.depth, target.antiAliasing, true);
    _mapTexture = std::make_shared<Engine::UI::Texture2D>(kPhotographName, target.width, target.height, false);
    _cam->targetTexture = temporary->name;
    _cam->Render(_context);
    // ReadPixels copies from the active texture, so the temporary one is made active after the
    // render and before the copy.
    Engine::UI::RenderTexture::active = temporary;
    _mapTexture->ReadPixels(Engine::Rect(0, 0, static_cast<float>(target.width), static_cast<float>(target.height)), 0, 0);
    _mapTexture->Apply();
    _cam->targetTexture = target.name;
    _cam->Render(_context);
    // The active texture is moved off the temporary one before that is released.
    Engine::UI::RenderTexture::active = mapRenderTexture;
    Engine::UI::RenderTexture::ReleaseTemporary(temporary);
    if (callback) callback();
}

// Runs when the own kart spawns and leaves the camera at the small map's size with its object off.
void MapCamera::Initialize() {
    if (_cam != nullptr) _cam->orthographicSize = mapSmallSize;
    gameObject()->SetActive(false);
}

void MapCamera::ChangeMapCameraSize(bool isSmallMap) {
    if (_cam != nullptr) _cam->orthographicSize = isSmallMap ? mapSmallSize : mapBigSize;
}

// 0 stands for no camera.
float MapCamera::GetCameraSize() const { return _cam != nullptr ? _cam->orthographicSize : 0.0f; }

void MapCamera::ChangeCullingMask(int layerMask) {
    if (_cam != nullptr) _cam->cullingMask = layerMask;
}

void MapCamera::OnDestroy() {
    _alive.reset();
    // An extra instance must not clear the first one's registration, and it has no subscription to
    // remove.
    if (_instance.Get() != this) return;
    _instance.Reset();
    if (auto* karts = ServiceLocator::TryGet<KartManager>()) karts->OnMyKartSpawned.UnsubscribeOwner(this);
}

}  // namespace Marvane::UI::Map
