/*
 * Scales world offsets from the own kart into blip positions. SetKoefs derives the scale from the
 * container's rect. LateUpdate walks the controller's target list twice, first letting the
 * behaviours show or hide by distance, then placing the blips whose objects are on.
 */
#include "matchui/map/Map.h"

#include "matchui/map/ActiveBehavior.h"
#include "matchui/map/MapTarget.h"
#include "matchui/map/MapsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Marvane::UI::Map {

// A container 300 wide with a half extent of 75 gives 300 * 0.5 / 75 = 2 units per metre, so a
// blip 10 m along x sits at 20. Without a container or a positive extent the old factors stay.
void Map::SetKoefs(float worldHalfExtent) {
    if (targetsParent == nullptr || worldHalfExtent <= 0) return;
    const Engine::Rect rect = targetsParent->rect();
    _koefXMapRatioToCamera = rect.width * 0.5f / worldHalfExtent;
    _koefYMapRatioToCamera = rect.height * 0.5f / worldHalfExtent;
}

void Map::BindResizeButton(bool toMiniMap) {
    if (resizeBtn == nullptr) return;
    // A Ref rather than this, so a click after the map is gone finds null.
    Engine::Ref<Map> self(this);
    resizeBtn->onClick.Subscribe(
        [self, toMiniMap] {
            if (Map* map = self.Get(); map != nullptr && map->mapsController != nullptr) map->mapsController->SwitchMaps(toMiniMap);
        },
        this);
}

// Two passes, so a blip the distance pass just hid is not placed.
void Map::LateUpdate() {
    if (mapsController == nullptr) return;
    Engine::Transform* player = playerTran.Get();
    auto& targets = mapsController->mapTargets;
    for (const auto& ref : targets) {
        MapTarget* target = ref.Get();
        if (target == nullptr || player == nullptr) continue;
        Engine::Transform* followed = target->targetTransform.Get();
        if (followed == nullptr || target->ActiveBehavior() == nullptr || !target->checkDistance) continue;
        const float distance = Engine::Vector3::Distance(player->position(), followed->position());
        // A distance of exactly visibilityRange still counts as near. Other karts are hidden here
        // but not shown, which is left to their pings.
        if (distance > visibilityRange)
            target->ActiveBehavior()->SetActive(false, false);
        else if (!target->isPlayer)
            target->ActiveBehavior()->SetActive(true, false);
    }
    if (player == nullptr) return;
    const Engine::Vector3 origin = player->position();
    for (const auto& ref : targets) {
        MapTarget* target = ref.Get();
        // Tests the object, not IsActive, so a blip keeps moving with its target while it fades
        // out.
        if (target == nullptr || !target->gameObject()->activeSelf() || target->rectTransform == nullptr) continue;
        Engine::Transform* followed = target->targetTransform.Get();
        if (followed == nullptr) continue;
        const Engine::Vector3 world = followed->position();
        target->rectTransform->SetAnchoredPosition(
            {(world.x - origin.x) * _koefXMapRatioToCamera, (world.z - origin.z) * _koefYMapRatioToCamera});
    }
}

}  // namespace Marvane::UI::Map
