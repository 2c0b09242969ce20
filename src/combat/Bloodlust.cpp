#include "combat/Bloodlust.h"

#include "karts/Kart.h"
#include "platform/engine/Log.h"

namespace Powerups::Boosters {

void Bloodlust::Awake() {
    BoosterItem::Awake();
    _bloodlustSettings.Initialize();
    cooldown = _bloodlustSettings.cooldown;
}

void Bloodlust::OnDestroy() { _bloodlustSettings.UnsubscribeFromTitleData(); }

void Bloodlust::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    if (castProps.castKart == nullptr) Engine::Debug::LogWarning("Target is null");
}

}  // namespace Powerups::Boosters
