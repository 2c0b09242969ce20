#pragma once

#include <functional>

#include "app/fading/FadeSetting.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"

namespace Marvane::Contexts::FadingSettings {

// The one full-screen fader above every scene, kept across scene loads. It holds one style and
// forwards fade requests to it; with no style the requests do nothing.
class FadeDialogContext : public MonoContext {
public:
    static constexpr const char* ObjectName = "FadeDialog";
    static constexpr int SortingOrder = 200;

    static FadeDialogContext* Instance() { return _instance.Get(); }

    FadeSetting* GetFadeSetting() const { return _fadeSetting.Get(); }
    // The style; the template sets the first one.
    void SetFadeSetting(FadeSetting* setting) { _fadeSetting = setting; }

    void FadeIn(float time = -1, std::function<void()> onFadeIn = nullptr);
    void FadeOut(float time = -1);
    void FadeInFadeOut(float fadeInDelay = 0, float fadeInTime = -1, float fadeOutTime = -1);

    // A second fader destroys itself; on the match server the fader's canvas is switched off.
    void Awake() override;

    // Builds a fader (overlay canvas, this component) holding a new style of `initialStyle`, at
    // the root of the scene being built; the scene that first holds the fader calls it.
    static FadeDialogContext* Create(FadeSettingsTypeId initialStyle);

private:
    static inline Engine::Ref<FadeDialogContext> _instance;
    Engine::Ref<FadeSetting> _fadeSetting;
};

}  // namespace Marvane::Contexts::FadingSettings
