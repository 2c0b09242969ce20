/*
 * Looks up a slot's child "Active" once, at construction, and then switches it on or off; without
 * that child, SetActive does nothing.
 */
#include "garage/KartSquadSlot.h"

#include "platform/engine/GameObject.h"

namespace Marvane::UI {

KartSquadSlot::KartSquadSlot(Engine::Transform* slot) {
    Engine::Transform* active = slot ? slot->Find("Active") : nullptr;
    if (active) _active = active->gameObject();
    SetActive(false);
}

void KartSquadSlot::SetActive(bool value) {
    if (Engine::GameObject* go = _active.Get()) go->SetActive(value);
}

}  // namespace Marvane::UI
