/*
 * Item that puts a MonsterWheelsBuff on the kart that uses it. Awake loads the settings, and each
 * use builds a fresh buff from a copy of them.
 */
#include "combat/MonsterWheels.h"

#include <memory>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/MonsterWheelsBuff.h"
#include "karts/Kart.h"
#include "progression/PerksManager.h"

namespace Marvane {

void MonsterWheels::Awake() {
    BoosterItem::Awake();
    _monsterWheelsSettings.Initialize();
    if (ServiceLocator::TryGet<TitleDataManager>() != nullptr) _buffSettings.Initialize(_buffSettings);
    // Read after Initialize, so that the cooldown comes from the loaded settings.
    cooldown = _monsterWheelsSettings.cooldown;
}

void MonsterWheels::OnDestroy() { _monsterWheelsSettings.UnsubscribeFromTitleData(); }

// The perk lengthens this use only: the template's record keeps its duration.
void MonsterWheels::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr) return;
    // The old buff is disposed before the new one is added, so its timer cannot end the new use
    // early.
    if (MonsterWheelsBuff* running = kart->Buffs.Get<MonsterWheelsBuff>()) running->Dispose();
    Marvane::BuffSettings settings = _buffSettings.Clone();
    float monster = 0;
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Enumerators::Perk::Monster, monster))
        settings.effectDuration += monster;
    // The buff must be owned by a shared_ptr before Apply, which takes a weak reference to itself.
    kart->Buffs.Add(std::make_shared<MonsterWheelsBuff>(_monsterWheelsSettings.carScale, settings))->Apply(kart, nullptr);
}

}  // namespace Marvane
