/*
 * Bobs an arrow by two tweens that start each other on completion, while Update turns it towards
 * the own kart.
 */
#include "matchui/tutorial/HintArrow.h"

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane {

void HintArrow::Start() {
    _kartManager = OptionalService<KartManager>();
    StartAnimation();
}

void HintArrow::KillTweens() { Tweening::TweenManager::KillByTarget(transform()); }

void HintArrow::StartAnimation() {
    // Without this, a restart would leave two bobs moving the same transform.
    KillTweens();
    MoveUp();
}

void HintArrow::MoveUp() {
    Engine::Vector3 to = transform()->localPosition();
    to.y += yOffset;
    // The callback holds a Ref, so it does nothing once the arrow is gone.
    Engine::Ref<HintArrow> self = this;
    Tweening::DOLocalMove(transform(), to, animationDuration)
        ->SetEase(Tweening::Ease::InOutSine)
        .OnComplete([self] {
            if (HintArrow* arrow = self.Get()) arrow->MoveDown();
        });
}

void HintArrow::MoveDown() {
    Engine::Vector3 to = transform()->localPosition();
    // Relative to the height reached: with yOffset 2, a bob from 5 goes up to 7 and back to 5.
    to.y -= yOffset;
    Engine::Ref<HintArrow> self = this;
    Tweening::DOLocalMove(transform(), to, animationDuration)
        ->SetEase(Tweening::Ease::InOutSine)
        .OnComplete([self] {
            if (HintArrow* arrow = self.Get()) arrow->MoveUp();
        });
}

void HintArrow::Update() {
    if (_kartManager == nullptr) return;
    TarnwellKartPhysics::Kart* mine = _kartManager->MyKart();
    if (mine == nullptr) return;
    transform()->LookAt(mine->transform()->position());
    // LookAt sets the orientation anew each frame, so this extra turn doesn't add up.
    transform()->Rotate(rotation, false);
}

void HintArrow::OnDestroy() { KillTweens(); }

}  // namespace Marvane
