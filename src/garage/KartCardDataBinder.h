/*
 * A small data tag holding a kart id and an ignore flag, with a reference to its own game object
 * filled in on Awake; it asks for no updates.
 */
#pragma once

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane::UI {

// Marks a card view with its kart.
class KartCardDataBinder : public Engine::Component {
public:
    bool Ignore = false;
    Enumerators::KartId KartId = Enumerators::KartId::SportKart1;
    Engine::Ref<Engine::GameObject> SelfObject;

    void Awake() override { SelfObject = gameObject(); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane::UI
