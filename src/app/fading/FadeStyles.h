#pragma once

#include <functional>

#include "app/fading/FadeSetting.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane::Contexts::FadingSettings {

// The fade a kart's death plays: the screen and a "destroyed" caption fade in and out again,
// the caption gone before the background.
class SimpleFade : public FadeSetting {
public:
    Engine::Ref<Engine::UI::Image> _background;
    Engine::Ref<Engine::UI::Text> _title;

    FadeSettingsTypeId SettingsType() const override { return FadeSettingsTypeId::SimpleFade; }
    void Init() override;
    void FadeInFadeOut(float fadeInDelay = 0, float fadeInTime = -1, float fadeOutTime = -1) override;
    void OnDestroy() override;
};

// A circle that wipes over the screen with a loading caption and away again.
class CircleFade : public FadeSetting {
public:
    Engine::Ref<Engine::UI::Image> _circleImage;
    Engine::Ref<Engine::GameObject> _loaderGroup;
    Engine::Ref<Engine::UI::Text> _loaderText;

    FadeSettingsTypeId SettingsType() const override { return FadeSettingsTypeId::CircleFade; }
    void Init() override;
    void FadeIn(float time = -1, std::function<void()> onFadeIn = nullptr) override;
    void FadeOut(float time = -1) override;
    void OnDestroy() override;
    Engine::Vector2 DefaultAnchorPos() const { return _defaultAnchorPos; }

private:
    void KillCircleTweens();
    Engine::Vector2 _defaultAnchorPos;
};

}  // namespace Marvane::Contexts::FadingSettings
