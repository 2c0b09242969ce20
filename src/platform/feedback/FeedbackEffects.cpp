/*
 * Plays sets of feedback effects and times them: a set starts its effects, counts down the longest
 * one's time in Update, then stops them together. Effects are handed the set at play and read its
 * intensity and multiplier from it, while floating numbers run a countdown of their own,
 * independent of the set's. Number texts come from a pool that hides and reuses them, or are
 * created and destroyed singly when there is no pool. Progress bars stand apart and keep at most
 * one tween writing their fill.
 */
#include "platform/feedback/FeedbackEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Feedback {

// ---- EffectSet ----------------------------------------------------------------------------------

void EffectSet::FindEffects() {
    // One search is made per set, even if it finds nothing, and a list filled beforehand
    // suppresses it. Child effects added after the first play are not picked up.
    if (_searched) return;
    _searched = true;
    if (!effects.empty()) return;
    for (Effect* effect : gameObject()->GetComponentsInChildren<Effect>(true)) effects.push_back(effect);
}

// Durations of 0.5 and 1.2 with a multiplier of 2 give 2.4 seconds; a set without effects gives 0.
float EffectSet::TotalDuration() const {
    float longest = 0;
    for (const Effect* effect : effects)
        if (effect != nullptr) longest = std::max(longest, effect->duration);
    return longest * DurationMultiplier;
}

// Playing again during a play restarts the countdown at the full time instead of adding to it.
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
    // Keeps Update from stopping the effects a second time after a stop by hand.
    _remaining = 0;
}

void EffectSet::Update() {
    if (_remaining <= 0) return;
    _remaining -= Engine::Time::DeltaTime();
    if (_remaining <= 0) Stop();
}

// ---- FloatingNumberEffect -----------------------------------------------------------------------

// ---- FloatingNumberPool -------------------------------------------------------------------------

void FloatingNumberPool::Awake() { OnPoolAwake.Raise(this); }

void FloatingNumberPool::OnDestroy() { OnPoolDestroyed.Raise(this); }

Engine::UI::Text* FloatingNumberPool::Spawn(const std::string& value, Engine::Vector2 anchoredPosition) {
    Engine::UI::Text* text = nullptr;
    for (const auto& ref : _texts)
        if (Engine::UI::Text* pooled = ref.Get(); pooled != nullptr && !pooled->gameObject()->activeSelf()) {
            text = pooled;
            break;
        }
    if (text == nullptr) {
        std::erase_if(_texts, [](const Engine::Ref<Engine::UI::Text>& ref) { return ref.Get() == nullptr; });
        Engine::GameObject* go = Engine::GameObject::Create("FloatingNumber", transform(), true);
        // Stays inactive while it is assembled, so the number first appears with its text and
        // position already set.
        go->SetActive(false);
        text = go->AddComponent<Engine::UI::Text>();
        if (makeNumber) makeNumber(*go);
        _texts.emplace_back(text);
    }
    text->SetText(value);
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(text->transform())) rect->SetAnchoredPosition(anchoredPosition);
    text->gameObject()->SetActive(true);
    ++_spawned;
    return text;
}

// Hiding is what hands a text back: Spawn takes the first inactive one it finds, so a holder must
// not go on using a text it has released.
void FloatingNumberPool::Release(Engine::UI::Text* text) {
    if (text != nullptr) text->gameObject()->SetActive(false);
}

int FloatingNumberPool::ShownCount() const {
    int shown = 0;
    for (const auto& ref : _texts)
        if (const Engine::UI::Text* text = ref.Get(); text != nullptr && text->gameObject()->activeSelf()) ++shown;
    return shown;
}

// ---- FloatingNumberEffect -----------------------------------------------------------------------

void FloatingNumberEffect::Play(const EffectSet& set) {
    // Halves round away from zero: 12.5 shows as 13 and -12.5 as -13.
    const std::string value = std::to_string(static_cast<long>(std::lround(set.Intensity)));
    Engine::UI::Text* text = nullptr;
    // A set on an interface rectangle shows its numbers where the rectangle stands.
    Engine::Vector2 at = anchoredPosition;
    // An offset of (10, 20) on a set whose rectangle stands at (100, 50) gives (110, 70).
    if (const auto* rect = dynamic_cast<const Engine::RectTransform*>(set.transform())) at = at + rect->anchoredPosition;
    if (pool != nullptr) {
        text = pool->Spawn(value, at);
    } else {
        Engine::GameObject* go = Engine::GameObject::Create("FloatingNumber", parent != nullptr ? parent : transform());
        text = go->AddComponent<Engine::UI::Text>();
        text->SetText(value);
        go->transform()->SetLocalPosition({at.x, at.y, 0});
    }
    // The lifetime is fixed here, so a later change of the multiplier leaves numbers already shown
    // alone. The pool is kept as a Ref because it may be destroyed before the number's time is up;
    // Update then destroys the text itself.
    _numbers.push_back({Engine::Ref<Engine::UI::Text>(text), Engine::Ref<FloatingNumberPool>(pool), duration * set.DurationMultiplier});
    ++_spawned;
}

void FloatingNumberEffect::Update() {
    if (_numbers.empty()) return;
    const float dt = Engine::Time::DeltaTime();
    for (Number& number : _numbers) {
        number.remaining -= dt;
        if (number.remaining > 0) continue;
        Engine::UI::Text* text = number.text.Get();
        // A text destroyed elsewhere needs no release; its entry is still dropped below, as its
        // time is over.
        if (text == nullptr) continue;
        if (FloatingNumberPool* owner = number.pool.Get())
            owner->Release(text);
        else
            Engine::Object::Destroy(text->gameObject());
    }
    std::erase_if(_numbers, [](const Number& number) { return number.remaining <= 0; });
}

std::vector<Engine::UI::Text*> FloatingNumberEffect::Shown() const {
    std::vector<Engine::UI::Text*> shown;
    for (const auto& number : _numbers)
        if (Engine::UI::Text* t = number.text.Get(); t != nullptr && t->gameObject()->activeSelf()) shown.push_back(t);
    return shown;
}

// ---- ProgressBar --------------------------------------------------------------------------------

float ProgressBar::Value() const {
    const Engine::UI::Image* image = fill.Get();
    return image != nullptr ? image->fillAmount() : 0.0f;
}

bool ProgressBar::IsMoving() const { return _tween && _tween->IsActive() && !_tween->IsComplete(); }

void ProgressBar::StopMove() {
    // Killed before the handle is dropped, as the bar cannot reach the tween afterwards.
    if (_tween) _tween->Kill();
    _tween.reset();
}

void ProgressBar::SetBarValue(float value) {
    StopMove();
    _target = std::clamp(value, 0.0f, 1.0f);
    _requested.push_back(_target);
    if (Engine::UI::Image* image = fill.Get()) image->SetFillAmount(_target);
}

void ProgressBar::UpdateBar(float value, float duration) {
    // The old move must end first, or two tweens would write the same fill.
    StopMove();
    _target = std::clamp(value, 0.0f, 1.0f);
    _requested.push_back(_target);
    Engine::UI::Image* image = fill.Get();
    if (image == nullptr) return;
    if (duration <= 0) {
        image->SetFillAmount(_target);
        return;
    }
    // The tween reads and writes through a Ref, so an image destroyed during the move is skipped
    // rather than touched.
    Engine::Ref<Engine::UI::Image> bar(image);
    _tween = Tweening::To<float>([bar] { return bar.Get() ? bar.Get()->fillAmount() : 0.0f; },
                                 [bar](const float& v) {
                                     if (Engine::UI::Image* i = bar.Get()) i->SetFillAmount(v);
                                 },
                                 _target, duration);
    _tween->SetLink(this);
}

void ProgressBar::OnDestroy() { StopMove(); }

// ---- Camera effects -----------------------------------------------------------------------------

void CameraZoomEffect::Play(const EffectSet&) {
    ++_plays;
    // Set in one step and held until Stop, which restores the configured initial value, not the
    // one found here.
    if (camera != nullptr) camera->fieldOfView = zoomFieldOfView;
}

void CameraZoomEffect::Stop() {
    if (camera != nullptr) camera->fieldOfView = initialFieldOfView;
}

void CameraShakeEffect::Play(const EffectSet&) { ++_plays; }

}  // namespace Feedback
