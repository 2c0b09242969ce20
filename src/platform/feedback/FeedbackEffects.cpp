#include "platform/feedback/FeedbackEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Text.h"

namespace Feedback {

// ---- EffectSet ----------------------------------------------------------------------------------

void EffectSet::FindEffects() {
    if (_searched) return;
    _searched = true;
    if (!effects.empty()) return;
    for (Effect* effect : gameObject()->GetComponentsInChildren<Effect>(true)) effects.push_back(effect);
}

float EffectSet::TotalDuration() const {
    float longest = 0;
    for (const Effect* effect : effects)
        if (effect != nullptr) longest = std::max(longest, effect->duration);
    return longest * DurationMultiplier;
}

void EffectSet::Play() {
    FindEffects();
    _played.push_back(Intensity);
    for (Effect* effect : effects)
        if (effect != nullptr) effect->Play(*this);
    // A set without timed effects still reads as playing for the frame it was played in.
    _remaining = std::max(TotalDuration(), 1e-6f);
}

void EffectSet::Stop() {
    for (Effect* effect : effects)
        if (effect != nullptr) effect->Stop();
    _remaining = 0;
}

void EffectSet::Update() {
    if (_remaining <= 0) return;
    _remaining -= Engine::Time::DeltaTime();
    if (_remaining <= 0) Stop();
}

// ---- FloatingNumberEffect -----------------------------------------------------------------------

void FloatingNumberEffect::Play(const EffectSet& set) {
    Engine::GameObject* go = Engine::GameObject::Create("FloatingNumber", parent != nullptr ? parent : transform());
    auto* text = go->AddComponent<Engine::UI::Text>();
    text->SetText(std::to_string(static_cast<long>(std::lround(set.Intensity))));
    go->transform()->SetLocalPosition({anchoredPosition.x, anchoredPosition.y, 0});
    _numbers.push_back({Engine::Ref<Engine::UI::Text>(text), duration * set.DurationMultiplier});
    ++_spawned;
}

void FloatingNumberEffect::Update() {
    const float dt = Engine::Time::DeltaTime();
    for (Number& number : _numbers) {
        number.remaining -= dt;
        if (number.remaining <= 0)
            if (Engine::UI::Text* text = number.text.Get()) Engine::Object::Destroy(text->gameObject());
    }
    std::erase_if(_numbers, [](const Number& number) { return number.remaining <= 0; });
}

std::vector<Engine::UI::Text*> FloatingNumberEffect::Shown() const {
    std::vector<Engine::UI::Text*> shown;
    for (const auto& number : _numbers)
        if (Engine::UI::Text* t = number.text.Get()) shown.push_back(t);
    return shown;
}

// ---- Camera effects -----------------------------------------------------------------------------

void CameraZoomEffect::Play(const EffectSet&) {
    ++_plays;
    if (camera != nullptr) camera->fieldOfView = zoomFieldOfView;
}

void CameraZoomEffect::Stop() {
    if (camera != nullptr) camera->fieldOfView = initialFieldOfView;
}

void CameraShakeEffect::Play(const EffectSet&) { ++_plays; }

}  // namespace Feedback
