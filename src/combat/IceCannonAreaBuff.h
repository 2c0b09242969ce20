#pragma once

#include <functional>
#include <string>

#include "combat/Buff.h"
#include "combat/IceCannonSettings.h"

namespace TarnwellKartPhysics {
class ItemManager;
}

namespace Marvane {

class PerksManager;

// The freeze slow's builder. It never sits on a kart itself: what the slowed kart carries is a
// stat-modifier buff of id "IceCannonAreaBuff" that takes `speedReductionPercentage` percent off
// that kart's own unbuffed top speed.
class IceCannonAreaBuff : public IBuff, public ISyncedBuff {
public:
    static constexpr const char* BUFF_ID = "IceCannonAreaBuff";

    explicit IceCannonAreaBuff(IceCannonSettings settings);

    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Negative; }
    TarnwellKartPhysics::Kart* BuffTarget() const override { return _buffTarget; }
    const std::function<void()>& OnDisposeAction() const override { return _onDisposeAction; }
    std::string BuffId() const override { return BUFF_ID; }

    // A slow on `target` from the catalogue's ice cannon, stronger by the IceBlood perk of the
    // area's owner `source`. The owner's kart may be gone (switched or revived since): a missing
    // source holds no perk.
    void ApplyTo(TarnwellKartPhysics::Kart* target, TarnwellKartPhysics::Kart* source) override;
    // Puts the slow on the target (a running slow with one stack or less goes first); neither the
    // target nor the callback is kept.
    void Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) override;
    // Ends the slow of a kept target; as used, there never is one.
    void Dispose() override;

    // The slow in speed-stat points: speedReductionPercentage percent of the kart's unbuffed top
    // speed (7 km/h a speed point on top of the base), rounded half to even.
    static int SpeedReduction(int speedStat, int baseTopSpeedKmh, int speedReductionPercentage);

    const IceCannonSettings& Settings() const { return _settings; }

private:
    TarnwellKartPhysics::Kart* _buffTarget = nullptr;
    std::function<void()> _onDisposeAction;
    IceCannonSettings _settings;
    TarnwellKartPhysics::ItemManager* _itemManager = nullptr;
    PerksManager* _perksManager = nullptr;
};

}  // namespace Marvane
