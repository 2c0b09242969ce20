#pragma once

// A camera rig of virtual cameras: each one computes the pose it would give the view (following
// and aiming at target transforms through its stages), and the brain on the engine camera's
// object puts the view where the live virtual camera is. Headless the poses are state that tests
// read; a renderer would draw from the brain's object.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

class Transform;

// Places a virtual camera at an offset from its follow target, in the frame of the target's
// heading turned by the orbit angle, each axis of that frame closing its gap with its own damping.
class OrbitalFollowStage : public Component {
public:
    // Metres, in the heading frame: x sideways, y up, z forward (negative is behind).
    Vector3 followOffset{0, 0, -10};
    // Seconds over which each axis closes most of its gap; 0 is at once. x is the orbit axis,
    // z the forward axis.
    float xDamping = 1, yDamping = 1, zDamping = 1;
    // Degrees around the target, added to its heading; moved by input.
    float orbitAngle = 0;
    // When on, the orbit angle returns to 0 (behind the heading) over `recenteringTime` seconds.
    bool headingRecentering = true;
    float recenteringTime = 1;
    bool WantsUpdate() const override { return false; }
};

// Aims a virtual camera at a point of its look-at target.
class AimStage : public Component {
public:
    // Metres, in the look-at target's frame.
    Vector3 trackedObjectOffset;
    bool WantsUpdate() const override { return false; }
};

// One candidate view. Its object's active flag says whether it may be the view; of the active
// ones the most recently activated gives the view.
class VirtualCamera : public Component {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    // The lens: vertical field of view in degrees.
    float fieldOfView = 60;

    // The pose this camera gives the view.
    Vector3 Position() const { return _position; }
    Quaternion Rotation() const { return _rotation; }
    // Puts the camera at this pose at once; damping continues from there.
    void ForceCameraPosition(Vector3 position, Quaternion rotation);
    // Moves the pose on by `deltaTime` seconds through the stages.
    void UpdatePose(float deltaTime);

    // The live active virtual cameras, the view's one last.
    static const std::vector<VirtualCamera*>& Active();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    Vector3 _position;
    Quaternion _rotation = Quaternion::Identity();
    bool _placed = false;
};

// On the engine camera's object: every late update it moves the active virtual cameras on and
// takes the pose and lens of the view's one.
class CameraRigBrain : public Component {
public:
    // The virtual camera that gave the last view, or none.
    VirtualCamera* LiveCamera() const { return _live.Get(); }
    void LateUpdate() override;

private:
    Ref<VirtualCamera> _live;
};

}  // namespace Engine
