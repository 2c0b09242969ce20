#include "karts/Gyroscope.h"

#include <cmath>

#include "netsession/NetworkManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

void Gyroscope::Start() {
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    _polling = true;
    BeginPolling();
}

void Gyroscope::OnEnable() {
    // A routine stops with its component; a kart shown again after a station or a revive keeps
    // its guard.
    if (_polling) BeginPolling();
}

void Gyroscope::OnDestroy() {
    OnChangedMaximumAngleCallback.Clear();
}

void Gyroscope::BeginPolling() {
    if (_routine.IsRunning()) return;
    _routine = StartCoroutine(Poll());
}

Engine::Routine Gyroscope::Poll() {
    while (true) {
        CheckAngle();
        co_await Engine::WaitForSeconds(CHECK_INTERVAL);
    }
}

void Gyroscope::CheckAngle() {
    Engine::Transform* measured = rotator.Get();
    if (measured == nullptr) return;
    // Read every check, so a guard retuned on the template takes effect at once.
    const float cosMaxAngle = std::fabs(std::cos(maxAngle * Engine::Mathf::Deg2Rad));
    const float c = std::fabs(std::cos(measured->eulerAngles().x * Engine::Mathf::Deg2Rad));
    if (cosMaxAngle > c) {
        _isReset = false;
        OnChangedMaximumAngleCallback.Raise(c);
    } else if (!_isReset) {
        _isReset = true;
        OnChangedMaximumAngleCallback.Raise(1.0f);
    }
}

}  // namespace TarnwellKartPhysics
