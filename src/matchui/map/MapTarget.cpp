/*
 * Prepares a blip for its behaviour: Start collects the group, graphic and colour, then chooses
 * the behaviour from isPlayer, which is read only then. Until that point Map's distance pass skips
 * the blip.
 */
#include "matchui/map/MapTarget.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Marvane::UI::Map {

void MapTarget::SetTransform(Engine::Transform* target) {
    targetTransform = target;
    // Null when the object has no RectTransform; Map then does not place the blip.
    rectTransform = dynamic_cast<Engine::RectTransform*>(transform());
}

void MapTarget::Start() {
    if (rectTransform == nullptr) rectTransform = dynamic_cast<Engine::RectTransform*>(transform());
    _group = GetComponent<Engine::UI::CanvasGroup>();
    if (_group == nullptr) _group = gameObject()->AddComponent<Engine::UI::CanvasGroup>();
    _image = GetComponent<Engine::UI::Graphic>();
    _initialColor = _image != nullptr ? _image->color : Engine::Color::White();
    // Must precede the hide below, since PlayerActiveBehavior does nothing when IsActive is
    // already false.
    IsActive = gameObject()->activeSelf();
    if (isPlayer) {
        _activeBehavior = std::make_unique<PlayerActiveBehavior>(this, _group, _image, _initialColor, _pingColor);
        // A new kart blip fades out: only pings show it.
        _activeBehavior->SetActive(false, true);
    } else {
        _activeBehavior = std::make_unique<CommonActiveBehavior>(this, _group);
    }
}

void MapTarget::OnDestroy() {
    // Stops tweens whose callbacks use this blip. A blip that never started has no behaviour.
    if (_activeBehavior) _activeBehavior->Dispose();
}

}  // namespace Marvane::UI::Map
