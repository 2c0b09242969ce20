/*
 * Turns a hit by a freeze area into a top-speed slow on the touched kart. ApplyTo refreshes the
 * settings, adds the source's perk bonus to a working copy and passes that to a temporary builder.
 * Its Apply converts the percentage into speed-stat points and adds a StatModifierBuff under
 * BUFF_ID.
 */
#include "combat/IceCannonAreaBuff.h"

#include <cmath>
#include <memory>

#include "app/ServiceLocator.h"
#include "combat/IceCannon.h"
#include "combat/ItemManager.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace Marvane {

IceCannonAreaBuff::IceCannonAreaBuff(IceCannonSettings settings)
    : _settings(std::move(settings)),
      _itemManager(TarnwellKartPhysics::ItemManager::Instance()),
      _perksManager(ServiceLocator::TryGet<PerksManager>()) {}

void IceCannonAreaBuff::ApplyTo(TarnwellKartPhysics::Kart* target, TarnwellKartPhysics::Kart* source) {
    if (target == nullptr) return;
    auto* iceCannon = _itemManager != nullptr ? _itemManager->GetItem<IceCannon>() : nullptr;
    // Without the catalogue's ice cannon the settings this builder was made from stand in.
    if (iceCannon != nullptr) _settings = iceCannon->Settings().Clone();
    // A second clone keeps the perk bonus out of _settings. Added there, it would pile up from
    // call to call whenever the catalogue has no ice cannon to refresh them from.
    IceCannonSettings settings = _settings.Clone();
    float value = 0;
    // The cast drops the fraction: a perk value of 7.9 adds 7 percentage points.
    if (source != nullptr && _perksManager != nullptr &&
        _perksManager->TryCheckKartForPerk(source, Enumerators::Perk::IceBlood, value))
        settings.configurable.speedReductionPercentage += static_cast<int>(value);
    IceCannonAreaBuff(std::move(settings)).Apply(target, nullptr);
}

// With speed stat 10, base 60 and 20 percent: 130 km/h * 0.2 = 26 km/h, and 26 / 7 = 3.71 gives 4
// points. A tie such as 2.5 gives 2.
int IceCannonAreaBuff::SpeedReduction(int speedStat, int baseTopSpeedKmh, int speedReductionPercentage) {
    const double points = (speedStat * 7.0 + baseTopSpeedKmh) * speedReductionPercentage / 100.0 / 7.0;
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(points));
}

void IceCannonAreaBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()>) {
    if (_itemManager == nullptr) {
        Engine::Debug::LogError("Failed to Apply IceCannonAreaBuff, _itemManager is null");
        return;
    }
    if (target == nullptr) return;
    const int reduction =
        SpeedReduction(target->SpeedStat(), target->MaxBaseSpeed(), _settings.configurable.speedReductionPercentage);
    // Cloned because buffSettings is shared; writing the id and modifier into the original would
    // change it for the catalogue item and its clones.
    BuffSettings slow = _settings.buffSettings ? _settings.buffSettings->Clone() : BuffSettings{};
    slow.buffId = BUFF_ID;
    slow.SetModifiers({BuffStatModifier{Enumerators::BuffTarget::Opponent, VehicleStat::MaximumSpeed, -reduction, false}});
    // With at most one stack the running slow is replaced by the new one. With more, it stays and
    // the new one is added beside it.
    if (StatModifierBuff* running = target->Buffs.GetStatModifier(BUFF_ID))
        if (running->Settings().maxStacks <= 1) running->Dispose();
    target->Buffs.Add(std::make_shared<StatModifierBuff>(slow))->Apply(target, nullptr);
}

void IceCannonAreaBuff::Dispose() {
    if (_buffTarget == nullptr) return;
    if (StatModifierBuff* running = _buffTarget->Buffs.GetStatModifier(BUFF_ID)) running->Dispose();
    _buffTarget = nullptr;
}

}  // namespace Marvane
