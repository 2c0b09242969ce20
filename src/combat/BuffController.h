#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/Buff.h"
#include "combat/BuffStats.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class KartHealth;
class StatModifierBuff;

// A kart's active buffs in the order they were added, and the two per-stat tables through which
// the stat buffs reach the kart's stats. The controller keeps its buffs alive while they are listed.
class BuffController {
public:
    BuffController();
    ~BuffController();
    BuffController(const BuffController&) = delete;
    BuffController& operator=(const BuffController&) = delete;

    Engine::Event<IBuff*> OnBuffAdded;
    Engine::Event<IBuff*> OnBuffRemoved;
    // Summed point changes of the active stat buffs; every stat present.
    std::map<VehicleStat, int> BonusStats;
    // 1 plus the summed percentage changes / 100; every stat present.
    std::map<VehicleStat, float> BonusMultipliers;

    float Multiplier(VehicleStat stat) const {
        auto it = BonusMultipliers.find(stat);
        return it == BonusMultipliers.end() ? 1.0f : it->second;
    }
    int Bonus(VehicleStat stat) const {
        auto it = BonusStats.find(stat);
        return it == BonusStats.end() ? 0 : it->second;
    }

    // Binds the controller to its kart's death for the kart's whole life: a kart revived in place
    // still loses its buffs at every later death.
    void InitByKart(TarnwellKartPhysics::Kart* kart);
    // The kart is going away: no more death subscription.
    void Release();

    bool HasAnyBuffs() const { return !_buffs.empty(); }
    std::size_t Count() const { return _buffs.size(); }
    // Lists the buff (no duplicate check, no Apply) and returns it so the caller can apply it.
    template <typename T>
    T* Add(std::shared_ptr<T> buff) {
        T* raw = buff.get();
        AddBuff(std::move(buff));
        return raw;
    }
    // Unlists the first occurrence; OnBuffRemoved is raised even when the buff was not listed.
    void Remove(IBuff* buff);
    // Disposes every buff of a snapshot of the list, then clears it.
    void RemoveAll();
    template <typename T>
    T* Get() const {
        for (const auto& buff : _buffs)
            if (auto* found = dynamic_cast<T*>(buff.get())) return found;
        return nullptr;
    }
    StatModifierBuff* GetStatModifier(const std::string& buffId) const;
    // Recomputes both tables from the active stat buffs; the kart is not touched.
    void UpdateModifiedStats();
    void ResetBonusStats();
    void OnKartDie(TarnwellKartPhysics::Kart* victim, TarnwellKartPhysics::Kart* killer);

private:
    void AddBuff(std::shared_ptr<IBuff> buff);

    TarnwellKartPhysics::Kart* _kart = nullptr;
    KartHealth* _health = nullptr;
    Engine::EventToken _dieToken = 0;
    std::vector<std::shared_ptr<IBuff>> _buffs;
};

}  // namespace Marvane
