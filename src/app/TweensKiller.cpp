/*
 * Ends tweens on the component's transform as soon as it is disabled.
 */
#include "app/TweensKiller.h"

#include "platform/tween/Tween.h"

namespace Marvane {

void TweensKiller::OnDisable() { Tweening::TweenManager::KillByTarget(transform(), false); }

}  // namespace Marvane
