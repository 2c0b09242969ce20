#pragma once

#include "combat/BoosterSettings.h"
#include "combat/ItemFamilies.h"
#include "platform/tween/Tween.h"

namespace Marvane {

// The repair kit: heals a share of the kart's maximum health (the RepairMaster perk's value
// replaces the share), with its sound and its effect on the roof, and counts for the player's
// achievements on the match server.
class RepairKit : public BoosterItem {
public:
    RepairKit() { powerupType = PowerupType::RepairKit; }

    // Seconds the effect runs before its "End" trigger, and before it is removed.
    static constexpr float EffectEndDelay = 1.0f;
    static constexpr float EffectLifetime = 4.0f;

    RepairKitSettings _repairKitSettings;

    // Percent of the maximum a use heals that kart now: the settings' share, or the RepairMaster
    // perk's value instead.
    float RestorePercent(const TarnwellKartPhysics::Kart* kart) const;
    // Health points a use heals that kart now, before the cap at its maximum.
    int HealAmount(const TarnwellKartPhysics::Kart* kart) const;

    void Awake() override;
    void OnDestroy() override;
    void PlayCastSound() override;
    void Activate(TarnwellKartPhysics::ItemCastProperties props) override;

private:
    void ShowEffect(TarnwellKartPhysics::Kart* kart);

    // The latest effect's "End" call; earlier ones still run.
    Tweening::SequenceHandle _vfxSequence;
};

}  // namespace Marvane
