/*
 * Tweens are found by their target, so the transform is the key that ends them.
 */
#include "karts/KartVisual.h"

#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {

void KartVisual::OnDestroy() { Tweening::TweenManager::KillByTarget(transform()); }

}  // namespace TarnwellKartPhysics
