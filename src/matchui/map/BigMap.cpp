/*
 * Gives the big view its scale and its button back to the mini map. On opening it switches on the
 * blips exempt from the distance check, because LateUpdate's distance pass skips them.
 */
#include "matchui/map/BigMap.h"

#include "matchui/map/MapTarget.h"
#include "matchui/map/MapsController.h"
#include "platform/engine/GameObject.h"

namespace Marvane::UI::Map {

void BigMap::Awake() {
    SetKoefsMapRatioToCamera();
    BindResizeButton(true);
}

void BigMap::SetKoefsMapRatioToCamera() {
    if (mapsController != nullptr) SetKoefs(mapsController->mapBigSize);
}

void BigMap::OnEnable() {
    if (mapsController == nullptr) return;
    for (const auto& ref : mapsController->mapTargets)
        if (MapTarget* target = ref.Get(); target != nullptr && !target->checkDistance) target->gameObject()->SetActive(true);
}

}  // namespace Marvane::UI::Map
