#pragma once

#include <memory>

#include "karts/KartPresets.h"
#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

class Kart;

// Copies preset assets into the kart beside it (and back out, for tuning).
class KartPresetControl : public Engine::Component {
public:
    Kart* kart = nullptr;
    bool loadOnAwake = false;
    std::shared_ptr<KartDimensionsPreset> dimensionsPreset;
    std::shared_ptr<KartSpeedPreset> speedPreset;
    std::shared_ptr<KartSteerPreset> steerPreset;
    std::shared_ptr<KartSuspensionPreset> suspensionPreset;
    std::shared_ptr<KartWheelsPreset> wheelsPreset;
    std::shared_ptr<KartJumpPreset> jumpPreset;
    std::shared_ptr<KartDriftPreset> driftPreset;
    std::shared_ptr<KartBoostPreset> boostPreset;
    std::shared_ptr<KartWallsPreset> wallsPreset;

    // Finds the kart; with loadOnAwake loads the nine presets in group order.
    void Awake() override;

    void LoadDimensionsPreset(const KartDimensionsPreset* preset);
    void LoadSpeedPreset(const KartSpeedPreset* preset);
    void LoadSteerPreset(const KartSteerPreset* preset);
    void LoadSuspensionPreset(const KartSuspensionPreset* preset);
    void LoadWheelsPreset(const KartWheelsPreset* preset);
    void LoadJumpPreset(const KartJumpPreset* preset);
    void LoadDriftPreset(const KartDriftPreset* preset);
    void LoadBoostPreset(const KartBoostPreset* preset);
    void LoadWallsPreset(const KartWallsPreset* preset);

    void SaveDimensionsPreset(KartDimensionsPreset* preset);
    void SaveSpeedPreset(KartSpeedPreset* preset);
    void SaveSteerPreset(KartSteerPreset* preset);
    void SaveSuspensionPreset(KartSuspensionPreset* preset);
    void SaveWheelsPreset(KartWheelsPreset* preset);
    void SaveJumpPreset(KartJumpPreset* preset);
    void SaveDriftPreset(KartDriftPreset* preset);
    void SaveBoostPreset(KartBoostPreset* preset);
    void SaveWallsPreset(KartWallsPreset* preset);
    // Writing preset assets to disk is the editor's; nothing to do here.
    void SaveAssets() {}

    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
