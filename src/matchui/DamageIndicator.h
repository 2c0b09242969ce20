#pragma once

#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/ValueTween.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace Engine::UI {
class Image;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

struct DamageParameters;
class KartManager;

// The arrow around the screen centre that points toward the kart that hit the own kart: shown,
// then faded, then hidden; a new hit restarts it.
class DamageIndicator : public Engine::Component {
public:
    // The rectangle turned toward the dealer, and the arrow on it.
    Engine::RectTransform* _indicatorAnchorRect = nullptr;
    Engine::UI::Image* _image = nullptr;
    float _delayBeforeFade = 1;
    float _fadeDuration = 1;

    // `direction`: from the own kart toward the dealer, in the world.
    void DisplayIndicator(Engine::Vector3 direction);
    bool IsShown() const;
    Engine::Vector3 Direction() const { return _direction; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine FadeRoutine();
    void ResetIndicator();
    // The own kart's heading, in degrees about the up axis, as the hit arrives.
    static float OwnKartYaw();

    Engine::Color _defaultColor = Engine::Color::White();
    Engine::Vector3 _direction;
    float _kartYaw = 0;
    Engine::RoutineHandle _fadeRoutine;
    Tweening::ValueTweenHandle<float> _fadeTween;
};

struct IndicatorPositionPreset {
    Enumerators::CameraViewType CameraViewType = Enumerators::CameraViewType::None;
    Engine::Vector3 PositionOffset;
};

// Places the damage arrow for the player's camera view and shows it for each hit on the own kart
// that has a dealer.
class DamageIndicationController : public Engine::Component {
public:
    DamageIndicator* _damageIndicator = nullptr;
    std::vector<IndicatorPositionPreset> _presets;

    void CameraViewChanged(Enumerators::CameraViewType type);
    Engine::Vector3 InitialPosition() const { return _initialPos; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Subscribe(TarnwellKartPhysics::Kart* kart);
    void Unsubscribe();
    void OnDamage(const DamageParameters& parameters);

    Engine::Vector3 _initialPos;
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    KartManager* _kartManager = nullptr;
    Engine::EventToken _damageToken = 0, _spawnToken = 0, _viewToken = 0;
};

}  // namespace Marvane
