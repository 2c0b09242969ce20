/*
 * Shows a text at a kart, turns it to the camera and lets it drift until a tween sequence fades
 * and destroys it. Init must come first: it stores the target and camera, fills the child text and
 * starts the sequence. FixedUpdate then moves the object for as long as the target exists.
 */
#include "matchui/FloatingText.h"

#include <algorithm>

#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

Engine::UI::Canvas* FloatingText::Canvas() const { return GetComponent<Engine::UI::Canvas>(); }

void FloatingText::Init(Engine::UI::Camera* camera, TarnwellKartPhysics::Kart* target, const std::string& value, float duration,
                        Engine::Vector3 offset, Engine::Color color) {
    _target = target;
    _camera = camera;
    _offset = offset;
    _speed = target != nullptr ? target->velMag * _speedMultiplier : 0.0f;
    if (Engine::UI::Canvas* canvas = Canvas()) canvas->worldCamera = camera;
    if (Engine::Transform* child = transform()->Find("Text"))
        if (auto* text = child->GetComponent<Engine::UI::Text>()) {
            _text = text;
            text->SetText(value);
            text->color = color;
        }
    // The sideways jitter of up to 1.5 units keeps texts spawned at one kart from lying exactly on
    // each other. Without a target the object stays where it is.
    if (target != nullptr)
        transform()->SetPosition(target->transform()->position() +
                                 Engine::Vector3(offset.x + Engine::Random::Range(-1.5f, 1.5f), offset.y, 0));
    // After a second the text fades out, then the object goes.
    const float fade = std::max(duration - 1.0f, 1.0f);
    // A duration of 3 gives 1 s of hold and 2 s of fade; a duration of 1.5 still fades for a full
    // second, so the object lives 2 s.
    Engine::Ref<FloatingText> self(this);
    _fade = Tweening::TweenManager::NewSequence();
    _fade->AppendInterval(1.0f);
    if (Engine::UI::Text* text = _text.Get()) {
        auto tween = Tweening::DOFade(text, 0, fade);
        tween->SetLink(text);
        _fade->Append(tween);
    } else {
        // Without a text the wait stands in for the fade, so the object is destroyed at the same
        // time.
        _fade->AppendInterval(fade);
    }
    _fade->AppendCallback([self] {
        if (FloatingText* floating = self.Get()) Engine::Object::Destroy(floating->gameObject());
    });
    FaceCamera();
}

void FloatingText::FaceCamera() {
    if (_camera == nullptr) return;
    // The look point is brought to the text's own height, so the text turns about the vertical
    // axis without tilting. The half turn afterwards leaves forward pointing away from the camera.
    Engine::Vector3 look = _camera->transform()->position();
    look.y = transform()->position().y;
    transform()->LookAt(look);
    transform()->Rotate(Engine::Vector3(0, 180, 0));
}

void FloatingText::FixedUpdate() {
    const TarnwellKartPhysics::Kart* target = _target.Get();
    if (target == nullptr) return;
    FaceCamera();
    _speed = target->velMag * _speedMultiplier;
    // Forward was just set by FaceCamera, so the drift leads away from the camera. At velMag 20
    // the speed is 15 units per second, or 0.3 units in a 0.02 s step.
    transform()->SetPosition(transform()->position() + transform()->forward() * (_speed * Engine::Time::FixedDeltaTime()));
}

void FloatingText::OnDestroy() {
    if (_fade) _fade->Kill();
    _fade.reset();
    if (Engine::UI::Text* text = _text.Get()) Tweening::TweenManager::KillByTarget(text);
}

}  // namespace Marvane
