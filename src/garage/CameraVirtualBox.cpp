/*
 * Widens a camera's field of view until the space around a virtual box is free of colliders. When
 * the renderer reports an update, a coroutine waits one frame and calls Recalculate, which tries
 * wider views through IsOverlaping and then sets or tweens the cameras. FixedUpdate can start the
 * same fit, and startedRecalculating keeps it from doing so while one is still animating.
 */
#include "garage/CameraVirtualBox.h"

#include "garage/Kart3dRendererContext.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Camera.h"

namespace Marvane::Contexts {

// The camera's starting view becomes the base for all later steps. _subscribed remembers which
// renderer was joined, so OnDestroy leaves that one even if rendererContext has changed.
void CameraVirtualBox::Awake() {
    if (Engine::UI::Camera* camera = Camera.Get()) initialFOV = currentFOV = camera->fieldOfView;
    skinsCurrentY = skinsInitialY;
    size = initialSize;
    if (Kart3dRendererContext* renderer = rendererContext.Get()) {
        _subscribed = renderer;
        renderer->OnUpdated.Subscribe([this] { StartCoroutine(DelayedRecalculate()); }, this);
    }
}

void CameraVirtualBox::OnDestroy() {
    if (Kart3dRendererContext* renderer = _subscribed.Get()) renderer->OnUpdated.UnsubscribeOwner(this);
    KillTweens();
}

// A frame later the new model's colliders are in the world and the old model is gone.
Engine::Routine CameraVirtualBox::DelayedRecalculate() {
    co_await Engine::NextFrame();
    Recalculate();
}

// Only the number of hits matters; the colliders buffer is reused by each probe.
bool CameraVirtualBox::Probe(Engine::Vector3 center, Engine::Vector3 halfExtents) {
    return Engine::Physics::OverlapBoxNonAlloc(center, halfExtents, colliders) > 0;
}

// The box grows with the view: 66 over an initial 60 scales it by 1.1. The side probes are three
// box heights tall and so cover the corners, while the upper and lower ones are one box wide; the
// middle is not probed. All four run, so each flag is current.
bool CameraVirtualBox::IsOverlaping() {
    const float k = initialFOV != 0 ? currentFOV / initialFOV : 1.0f;
    size = initialSize * k;
    const Engine::Vector3 p = transform()->position();
    const Engine::Vector3 side{size.x / 2, 1.5f * size.y, size.z / 2};
    const Engine::Vector3 vertical{size.x / 2, size.y / 2, size.z / 2};
    right = Probe(p + Engine::Vector3{size.x, 0, 0}, side);
    left = Probe(p - Engine::Vector3{size.x, 0, 0}, side);
    up = Probe(p + Engine::Vector3{0, size.y, 0}, vertical);
    down = Probe(p - Engine::Vector3{0, size.y, 0}, vertical);
    return right || left || up || down;
}

void CameraVirtualBox::KillTweens() {
    for (Engine::UI::Camera* camera : {Camera.Get(), SkinsCamera.Get()})
        if (camera) Tweening::TweenManager::KillByTarget(camera);
    // The height tween targets the transform, not the camera, so it has to be stopped separately.
    if (Engine::UI::Camera* skins = SkinsCamera.Get()) Tweening::TweenManager::KillByTarget(skins->transform());
}

// With an initial view of 60, stepPercentage 0.1 and maxTries 3, it tries 60, 66, 72 and 78 and
// stays at 78 if that still overlaps. A negative maxTries skips the search and keeps currentFOV.
void CameraVirtualBox::Recalculate() {
    startedRecalculating = true;
    if (maxTries >= 0) {
        const float step = initialFOV * stepPercentage;
        currentFOV = initialFOV;
        for (int i = 1; IsOverlaping() && i <= maxTries; ++i) currentFOV = initialFOV + step * static_cast<float>(i);
    }
    KillTweens();
    Engine::UI::Camera* camera = Camera.Get();
    Engine::UI::Camera* skins = SkinsCamera.Get();
    if (animationDuration <= 0) {
        if (camera) camera->fieldOfView = currentFOV;
        if (skins) {
            skins->fieldOfView = skinsCurrentFOV;
            Engine::Vector3 local = skins->transform()->localPosition();
            local.y = skinsCurrentY;
            skins->transform()->SetLocalPosition(local);
        }
        // Cleared here too: otherwise the physics-step refits would stop after an instant one.
        startedRecalculating = false;
        return;
    }
    if (skins) {
        Tweening::To<float>([skins] { return skins->fieldOfView; }, [skins](const float& v) { skins->fieldOfView = v; },
                            skinsCurrentFOV, animationDuration)
            ->SetLink(skins)
            .SetTarget(skins)
            .SetEase(Tweening::Ease::InOutSine);
        Engine::Transform* t = skins->transform();
        Tweening::To<float>([t] { return t->localPosition().y; },
                            [t](const float& v) {
                                // Reads the position afresh at each step, so only y is changed.
                                Engine::Vector3 local = t->localPosition();
                                local.y = v;
                                t->SetLocalPosition(local);
                            },
                            skinsCurrentY, animationDuration)
            ->SetLink(t)
            .SetTarget(t)
            .SetEase(Tweening::Ease::InOutSine);
    }
    // With no camera there is no tween whose completion could clear the flag.
    if (!camera) {
        startedRecalculating = false;
        return;
    }
    // The tween is linked to the camera, not to this box, so the callback checks that the box
    // still exists.
    Engine::Ref<CameraVirtualBox> self(this);
    Tweening::To<float>([camera] { return camera->fieldOfView; }, [camera](const float& v) { camera->fieldOfView = v; },
                        currentFOV, animationDuration)
        ->SetLink(camera)
        .SetTarget(camera)
        .SetEase(Tweening::Ease::InOutSine)
        .OnComplete([self] {
            if (CameraVirtualBox* box = self.Get()) box->startedRecalculating = false;
        });
}

// The overlap test comes last because it runs four physics queries.
void CameraVirtualBox::FixedUpdate() {
    if (realtimeUpdate && !startedRecalculating && IsOverlaping()) Recalculate();
}

}  // namespace Marvane::Contexts
