#include "combat/MonsterWheels.h"

#include "karts/Kart.h"

namespace Marvane {

void MonsterWheels::Awake() {
    BoosterItem::Awake();
    _monsterWheelsSettings.Initialize();
    _buffSettings.Initialize(_buffSettings);
    cooldown = _monsterWheelsSettings.cooldown;
}

void MonsterWheels::OnDestroy() { _monsterWheelsSettings.UnsubscribeFromTitleData(); }

void MonsterWheels::Activate(TarnwellKartPhysics::ItemCastProperties props) { BoosterItem::Activate(props); }

}  // namespace Marvane
