/*
 * Keeps a kart's list of active buffs and derives the stat tables from it. Adding and removing
 * only change the list and raise the events; the tables change when UpdateModifiedStats is called.
 * The kart's death disposes the whole list through a subscription that InitByKart makes and
 * Release ends.
 */
#include "combat/BuffController.h"

#include <algorithm>

#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"

namespace Marvane {

namespace {
// A stat used by a modifier must be listed here. The reset covers only these, so another stat
// would keep adding up between recomputations, and its multiplier would start from the map's 0
// instead of 1.
constexpr VehicleStat kStats[] = {VehicleStat::Acceleration,    VehicleStat::Damage,        VehicleStat::Durability,
                                  VehicleStat::Maneuverability, VehicleStat::MaximumHealth, VehicleStat::MaximumSpeed,
                                  VehicleStat::Offroad};
}

BuffController::BuffController() {
    for (VehicleStat stat : kStats) {
        BonusStats[stat] = 0;
        BonusMultipliers[stat] = 1.0f;
    }
    ResetBonusStats();
}

BuffController::~BuffController() { Release(); }

void BuffController::InitByKart(TarnwellKartPhysics::Kart* kart) {
    // Comes before _kart changes, because Release needs the old kart to end the old subscription.
    Release();
    _kart = kart;
    if (_kart == nullptr || !_kart->Health) return;
    _health = _kart->Health.get();
    _dieToken = _health->OnDie.Subscribe(
        [this](TarnwellKartPhysics::Kart* victim, TarnwellKartPhysics::Kart* killer) { OnKartDie(victim, killer); },
        this);
}

void BuffController::Release() {
    // Only while the kart still holds the health it was subscribed to.
    if (_kart != nullptr && _health != nullptr && _kart->Health.get() == _health && _dieToken != 0)
        _health->OnDie.Unsubscribe(_dieToken);
    _dieToken = 0;
    _health = nullptr;
}

void BuffController::AddBuff(std::shared_ptr<IBuff> buff) {
    IBuff* raw = buff.get();
    _buffs.push_back(std::move(buff));
    OnBuffAdded.Raise(raw);
}

void BuffController::Remove(IBuff* buff) {
    // The buff may be running its own Dispose: it stays alive until the notice is out.
    std::shared_ptr<IBuff> keep;
    auto it = std::find_if(_buffs.begin(), _buffs.end(), [buff](const auto& b) { return b.get() == buff; });
    if (it != _buffs.end()) {
        keep = *it;
        _buffs.erase(it);
    }
    OnBuffRemoved.Raise(buff);
}

void BuffController::RemoveAll() {
    // The copy keeps the loop valid and the buffs alive if a Dispose unlists its buff. The final
    // clear raises no OnBuffRemoved for entries still listed.
    auto snapshot = _buffs;
    for (const auto& buff : snapshot) buff->Dispose();
    _buffs.clear();
}

StatModifierBuff* BuffController::GetStatModifier(const std::string& buffId) const {
    for (const auto& buff : _buffs)
        if (auto* stat = dynamic_cast<StatModifierBuff*>(buff.get()); stat && stat->Settings().buffId == buffId)
            return stat;
    return nullptr;
}

void BuffController::UpdateModifiedStats() {
    ResetBonusStats();
    for (const auto& buff : _buffs) {
        auto* stat = dynamic_cast<StatModifierBuff*>(buff.get());
        if (stat == nullptr) continue;
        // Percentages are summed, not compounded: +20 and -50 on one stat give 1 + 0.2 - 0.5 =
        // 0.7. Point changes of -2 and 5 give 3.
        for (const BuffStatModifier& modifier : stat->Settings().Modifiers()) {
            if (modifier.isPercentage)
                BonusMultipliers[modifier.affectedStat] += static_cast<float>(modifier.effectValue) / 100.0f;
            else
                BonusStats[modifier.affectedStat] += modifier.effectValue;
        }
    }
}

void BuffController::ResetBonusStats() {
    for (VehicleStat stat : kStats) {
        BonusStats[stat] = 0;
        BonusMultipliers[stat] = 1.0f;
    }
}

void BuffController::OnKartDie(TarnwellKartPhysics::Kart*, TarnwellKartPhysics::Kart*) { RemoveAll(); }

}  // namespace Marvane
