#pragma once

#include "matchui/KartInfoPanelObjectsWrapper.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class CanvasGroup;
}
}  // namespace Engine

namespace TarnwellKartPhysics {
class Kart;
class Vehicle;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class GameplayManager;
class KartManager;

// The small world-space panel above a kart: the driver's name and helmet and the leader's crown.
// It faces the camera, grows with distance up to 1.5 times at 27 m, and is hidden from 120 m
// on and always on the local player's own kart. Off on the dedicated match server.
class KartInfoPanel : public Engine::Component {
public:
    // Metres from the camera at and beyond which the panel is hidden.
    float SHOW_DISTANCE_THRESHOLD = 120.0f;

    KartInfoPanelObjectsWrapper _objects;

    // Builds a kart's panel under `kart` (the kart template's part): the name label, the helmet,
    // the crown (hidden) and the health bar on a world-space canvas above the kart.
    static KartInfoPanel* Build(Engine::GameObject& kart);
    // The panel of a kart, on the kart's object or below it; none for a kart without one.
    static KartInfoPanel* Of(TarnwellKartPhysics::Kart* kart);
    // The scale factor at `distance` metres: clamp(distance / 18, 1, 1.5).
    static float ScaleFactor(float distance);

    // From the kart's initialisation.
    void Initialize(TarnwellKartPhysics::Vehicle* vehicle);
    // A show request is ignored while the local player spectates; a hide request always goes through.
    void ShowTopPlaceIcon(bool value);
    // The watched kart's panel is invisible while the spectator watches it.
    void SetAsSpectated(bool value);

    // The match camera: `camera` when set (tests), else the gameplay manager's.
    Engine::Transform* CameraTransform() const;
    Engine::Ref<Engine::Transform> camera;

    Engine::Vector3 StartScale() const { return _startScale; }
    bool DisplayHealthBar() const { return _displayHealthBar; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    void OnHealthChanged();

    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Ref<TarnwellKartPhysics::Vehicle> _vehicle;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    bool _displayHealthBar = false;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _nameToken = 0;
    Engine::EventToken _damageToken = 0;
};

}  // namespace Marvane
