/*
 * Turns the panel to the kart camera each frame and runs a stored number of seconds down into the
 * label. SetCountdown only stores the time and shows the label; Update does the counting. On the
 * matchmaking server Start disables both the canvas and the component.
 */
#include "matchui/PowerupCountdownPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ServiceLocator.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Marvane {

void PowerupCountdownPanel::Start() {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    if (!NetworkManager::IsMatchmakingServer()) return;
    if (auto* canvas = GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(false);
    SetEnabled(false);
}

Engine::Transform* PowerupCountdownPanel::CameraTransform() const {
    TarnwellKartPhysics::KartCameraManager* camera = _gameplayManager != nullptr ? _gameplayManager->KartCamera() : nullptr;
    return camera != nullptr ? camera->transform() : nullptr;
}

void PowerupCountdownPanel::SetCountdown(float seconds) {
    _countdown = seconds;
    if (Engine::UI::Text* label = text.Get()) label->gameObject()->SetActive(true);
}

void PowerupCountdownPanel::Update() {
    // Facing the camera comes before the time check, so a panel that has run out still turns.
    // Without a camera the rotation stays as it was and the count goes on.
    if (Engine::Transform* camera = CameraTransform()) {
        transform()->LookAt(camera->position());
        // Looking at the camera shows the label's back; half a turn makes it read.
        transform()->Rotate({0, 180, 0}, true);
    }
    if (_countdown <= 0) return;
    // The last step may pass zero: 0.01 s less a 0.02 s frame is -0.01, which the clamp shows as
    // "0". After that the check above leaves the text alone.
    _countdown -= Engine::Time::DeltaTime();
    // Halves round to even, as the seconds read elsewhere in the match.
    if (Engine::UI::Text* label = text.Get())
        label->SetText(std::to_string(static_cast<int>(std::nearbyint(std::max(0.0f, _countdown)))));
}

}  // namespace Marvane
