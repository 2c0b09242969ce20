/*
 * Keeps the list of enabled virtual cameras and gives the view to the one enabled last. In each
 * late update the brain advances the listed cameras, then copies the last one's pose and field of
 * view to its own object. UpdatePose follows first and aims second, because the aim direction
 * starts from the new position.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"

namespace Engine {

namespace {

std::vector<VirtualCamera*>& ActiveList() {
    static std::vector<VirtualCamera*> list;
    return list;
}

// The share of a gap closed in `dt` seconds by a damping of `damping` seconds.
float Closing(float damping, float dt) { return damping <= 0 ? 1.0f : 1.0f - std::exp(-dt / damping); }

// Yaw in degrees about the y axis: forward (0, 0, 1) gives 0 and (1, 0, 0) gives 90. A target
// facing straight up or down has no heading and counts as 0.
float Heading(const Transform& target) {
    const Vector3 f = target.forward();
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::Active() { return ActiveList(); }

void VirtualCamera::OnEnable() {
    auto& list = ActiveList();
    // Removing first keeps the camera from being listed twice and moves it to the end, the live
    // place.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void VirtualCamera::ForceCameraPosition(Vector3 position, Quaternion rotation) {
    _position = position;
    _rotation = rotation;
    // Marks the camera as placed, or the next UpdatePose would jump to the target instead of
    // damping from here.
    _placed = true;
}

void VirtualCamera::UpdatePose(float deltaTime) {
    Transform* target = follow.Get();
    auto* orbit = gameObject()->GetComponent<OrbitalFollowStage>();
    if (target != nullptr && orbit != nullptr) {
        // Each update removes a share of the remaining angle: 40 degrees with a step of 0.1 s and
        // a time of 1 s drops to 36. The clamp stops a long step from overshooting zero.
        if (orbit->headingRecentering && orbit->recenteringTime > 0)
            orbit->orbitAngle -= orbit->orbitAngle * Mathf::Clamp01(deltaTime / orbit->recenteringTime);
        else if (orbit->headingRecentering)
            orbit->orbitAngle = 0;
        // Only the heading enters the frame, so a target's pitch and roll do not swing the offset.
        const Quaternion frame = Quaternion::Euler(0, Heading(*target) + orbit->orbitAngle, 0);
        const Vector3 wanted = target->position() + frame * orbit->followOffset;
        if (!_placed) {
            _position = wanted;
            _placed = true;
        } else {
            // The gap is turned into the heading frame so that each axis can close with its own
            // damping, then turned back. A damping of 1 and a step of 0.1 s close about 9.5
            // percent.
            Vector3 gap = Quaternion::Inverse(frame) * (wanted - _position);
            gap.x *= Closing(orbit->xDamping, deltaTime);
            gap.y *= Closing(orbit->yDamping, deltaTime);
            gap.z *= Closing(orbit->zDamping, deltaTime);
            _position = _position + frame * gap;
        }
    } else if (target != nullptr && !_placed) {
        // Without an orbit stage the target's position is taken once, and later updates leave it.
        _position = target->position();
        _placed = true;
    }
    if (Transform* aimAt = lookAt.Get()) {
        auto* aim = gameObject()->GetComponent<AimStage>();
        const Vector3 point = aimAt->position() + aimAt->rotation() * (aim != nullptr ? aim->trackedObjectOffset : Vector3{});
        const Vector3 look = point - _position;
        // A point almost on the camera gives no direction, so the former rotation stays.
        if (look.SqrMagnitude() > 1e-8f) _rotation = Quaternion::LookRotation(look, Vector3::Up());
    }
    transform()->SetPositionAndRotation(_position, _rotation);
}

void CameraRigBrain::LateUpdate() {
    const float dt = Time::DeltaTime();
    // A copy: moving a camera on may switch another one off.
    const std::vector<VirtualCamera*> active = ActiveList();
    for (VirtualCamera* camera : active) camera->UpdatePose(dt);
    // Read from the list again, not the copy, since the updates may have changed who is last.
    VirtualCamera* live = ActiveList().empty() ? nullptr : ActiveList().back();
    _live = live;
    if (live == nullptr) return;
    transform()->SetPositionAndRotation(live->Position(), live->Rotation());
    if (auto* camera = gameObject()->GetComponent<UI::Camera>()) camera->fieldOfView = live->fieldOfView;
}

}  // namespace Engine
