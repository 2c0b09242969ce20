#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Camera;
class Canvas;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// A world-space damage text that drifts along with a kart, facing the camera, and fades away.
// Templates may carry it; the match flow itself makes none.
class FloatingText : public Engine::Component {
public:
    static constexpr float _speedMultiplier = 0.75f;

    Engine::UI::Canvas* Canvas() const;
    float Speed() const { return _speed; }

    // The child text named "Text" shows `value` in `color`; the object fades after 1 s over
    // max(duration - 1, 1) seconds and is then destroyed.
    void Init(Engine::UI::Camera* camera, TarnwellKartPhysics::Kart* target, const std::string& value, float duration,
              Engine::Vector3 offset, Engine::Color color);

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void FaceCamera();

    Engine::Ref<TarnwellKartPhysics::Kart> _target;
    Engine::UI::Camera* _camera = nullptr;
    Engine::Vector3 _offset;
    float _speed = 0;
    Engine::Ref<Engine::UI::Text> _text;
    Tweening::SequenceHandle _fade;
};

}  // namespace Marvane
