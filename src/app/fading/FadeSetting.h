#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace Marvane::Contexts::FadingSettings {

// The value name is also the name of the style's template.
enum class FadeSettingsTypeId { SimpleFade = 0, CircleFade = 1 };

const char* FadeSettingsTypeName(FadeSettingsTypeId type);

// One interchangeable style of the full-screen fader. Times of -1 (the default) or less are
// non-positive tween durations, which complete at once.
class FadeSetting : public Engine::Component {
public:
    // Which style this is (the style of a fader template is found this way).
    virtual FadeSettingsTypeId SettingsType() const = 0;

    virtual void Init() {}
    virtual void FadeInFadeOut(float fadeInDelay = 0, float fadeInTime = -1, float fadeOutTime = -1) {}
    virtual void FadeIn(float time = -1, std::function<void()> onFadeIn = nullptr) {}
    virtual void FadeOut(float time = -1) {}

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane::Contexts::FadingSettings
