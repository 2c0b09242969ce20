#pragma once

#include <string>
#include <vector>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Image;
}

namespace Marvane {

class SafeArea;
class SceneManager;
namespace Dialogs {
class DialogManager;
}

// The one shared background behind the menu screens. Screens change it only through the three
// static events, from any scene. In the gameplay scene it can be limited to the safe area,
// with strips covering the insets.
class BackGroundContext : public MonoContext {
public:
    static constexpr const char* CutoutTemplate = "SafeAreaCutout";

    static BackGroundContext* Instance() { return _instance.Get(); }
    static inline bool DisableRendererOutsideSafeArea = false;
    static inline Engine::Event<Engine::UI::SpriteRef> onSpriteChanged;
    static inline Engine::Event<Engine::Color, Engine::UI::SpriteRef> onImageChanged;
    static inline Engine::Event<bool> onLoadingBackgroundChanged;

    // Shown over the background while loading.
    Engine::GameObject* loadingBackground = nullptr;
    // The view template of one inset strip (an image spanning the whole canvas).
    std::string cutoutTemplate = CutoutTemplate;

    Engine::UI::SpriteRef BackGroundSprite() const { return _backGroundSprite; }
    void SetBackGroundSprite(const Engine::UI::SpriteRef& sprite);

    void SetSprite(const Engine::UI::SpriteRef& sprite) { SetBackGroundSprite(sprite); }
    void ChangeImageColor(Engine::Color color, const Engine::UI::SpriteRef& sprite);
    void LoadingBackgroundChanged(bool value);
    // The image's colour; white without an image.
    Engine::Color BackgroundColor() const;
    void SetPanelSize(Engine::Vector2 size);
    void SetDefaultPanelSize();
    void MakeSimilarToSafeArea(SafeArea* safeArea);
    void DisableOutsideSafeArea(bool value);
    const std::vector<Engine::Ref<Engine::GameObject>>& Cutouts() const { return _cutouts; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void CreateSafeAreaCutouts(SafeArea* safeArea, Engine::Transform* parent);
    void ClearCutouts();
    Engine::RectTransform* Rect() const;

    static inline Engine::Ref<BackGroundContext> _instance;
    bool _registered = false;
    Engine::UI::SpriteRef _backGroundSprite;
    Engine::UI::Image* _image = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    std::vector<Engine::Ref<Engine::GameObject>> _cutouts;
    Engine::EventToken _spriteToken = 0, _imageToken = 0, _loadingToken = 0, _safeAreaToken = 0;
};

}  // namespace Marvane
