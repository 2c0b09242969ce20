/*
 * Keeps one fade overlay alive across scene loads and passes fade requests on to the style set on
 * it. Create builds the object with its canvas, scaler and style, while Awake decides which
 * instance stays when there is more than one. The fade calls do nothing while no style is set.
 */
#include "app/fading/FadeDialogContext.h"

#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts::FadingSettings {

const char* FadeSettingsTypeName(FadeSettingsTypeId type) {
    // Any value other than CircleFade gives "SimpleFade". Create uses the result as a template
    // name, so the two must match.
    return type == FadeSettingsTypeId::CircleFade ? "CircleFade" : "SimpleFade";
}

void FadeDialogContext::Awake() {
    if (NetworkManager::IsMatchmakingServer())
        if (auto* canvas = GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(false);
    // A later instance destroys its own object and returns before the assignment below, so
    // `_instance` keeps pointing at the first one.
    if (_instance && _instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

void FadeDialogContext::FadeIn(float time, std::function<void()> onFadeIn) {
    // Without a live style `onFadeIn` is dropped without being called.
    if (FadeSetting* s = _fadeSetting.Get()) s->FadeIn(time, std::move(onFadeIn));
}

void FadeDialogContext::FadeOut(float time) {
    if (FadeSetting* s = _fadeSetting.Get()) s->FadeOut(time);
}

void FadeDialogContext::FadeInFadeOut(float fadeInDelay, float fadeInTime, float fadeOutTime) {
    if (FadeSetting* s = _fadeSetting.Get()) s->FadeInFadeOut(fadeInDelay, fadeInTime, fadeOutTime);
}

FadeDialogContext* FadeDialogContext::Create(FadeSettingsTypeId initialStyle) {
    Engine::BuildScope scope;
    auto* go = Engine::GameObject::Create(ObjectName, nullptr, true);
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = SortingOrder;
    go->AddComponent<Engine::UI::CanvasScaler>();
    auto* fader = go->AddComponent<FadeDialogContext>();
    // If the template yields no object, or one without a FadeSetting, the fader is still returned,
    // with no style set here.
    if (Engine::GameObject* style = Engine::UI::ViewTemplates::Instantiate(FadeSettingsTypeName(initialStyle), go->transform())) {
        if (auto* setting = style->GetComponent<FadeSetting>()) {
            fader->SetFadeSetting(setting);
            setting->Init();
        }
    }
    return fader;
}

}  // namespace Marvane::Contexts::FadingSettings
