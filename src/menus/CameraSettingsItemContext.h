#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/CameraVariationContainer.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Toggle;
class ToggleGroup;
}  // namespace Engine::UI

namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Contexts::CameraSettings {

// One camera preset on the camera settings screen: its picture, title and pick button. A pick
// grows the item, and counts once that animation has completed.
class CameraSettingsItemContext : public MonoContext {
public:
    using CameraViewType = Enumerators::CameraViewType;

    // Seconds of the grow and shrink animation.
    static constexpr float ANIMATION_TIME = 0.15f;

    Engine::Event<CameraViewType> OnPicked;
    // The item's toggles (the frame and the pick button), from the view.
    std::vector<Engine::UI::Toggle*> _toggles;
    // Size factor of the picked item.
    float scallerKoef = 1.2f;

    Engine::UI::SpriteRef CameraViewSprite() const { return _cameraViewSprite; }
    std::string TitleLabel() const { return _titleLabel; }
    Engine::UI::SpriteRef FrameSprite() const { return _frameSprite; }
    Engine::UI::SpriteRef PickButtonSprite() const { return _pickButtonSprite; }
    Engine::Color PickButtonTextClr() const { return _pickButtonTextClr; }
    CameraViewType ViewType() const { return _cameraViewType; }

    void Awake() override;
    void OnDestroy() override;

    void Init(const StaticDatas::CameraVariationContainer& container, const StaticDatas::CameraConfig& config);
    void SetToggleGroup(Engine::UI::ToggleGroup* group);
    void PickToggle();
    virtual void OnToggleChangedHandler(bool toggle);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void VisualizeToggleChanges(bool on);
    void AnimToggle(bool toggle);

    Engine::RectTransform* _rectTran = nullptr;
    StaticDatas::CameraVariationContainer _cameraSettingsData;
    CameraViewType _cameraViewType = CameraViewType::None;
    Tweening::TweenHandle _animSequence;
    Engine::Vector2 _noActiveSize;
    LocalizationManager* _localizationManager = nullptr;
    std::vector<std::pair<Engine::UI::Toggle*, Engine::EventToken>> _toggleTokens;

    Engine::UI::SpriteRef _cameraViewSprite, _frameSprite, _pickButtonSprite;
    std::string _titleLabel;
    Engine::Color _pickButtonTextClr;
};

}  // namespace Marvane::Contexts::CameraSettings
