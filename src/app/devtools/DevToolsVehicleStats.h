#pragma once

#include <optional>
#include <vector>

#include "app/devtools/DevSettingsModel.h"
#include "app/devtools/DevSettingsWindow.h"
#include "karts/Kart.h"

namespace Engine::UI {
class Toggle;
}

namespace Marvane {
class KartManager;

// Tunes the own kart's driving numbers: the sliders edit a test record, which the own kart takes
// on SaveAndApplyStats.
class DevToolsVehicleStats : public DevSettingsWindow {
public:
    std::vector<DevSettingsModel> _statSliders;
    LabeledSlider* _baseSpeedSlider = nullptr;
    LabeledSlider* _baseSteerSlider = nullptr;
    LabeledSlider* _baseMaxSteerSlider = nullptr;
    Engine::UI::Toggle* _freeRideToggle = nullptr;

    void Init() override;
    // The own kart takes the test record; without one the error "_testStats is null".
    void SaveAndApplyStats();
    // The record back to the kart service's defaults, shown and applied.
    void ResetVehicleStats();

    // The test record; none before Init or without the kart service.
    const std::optional<TarnwellKartPhysics::TestKartStats>& TestStats() const { return _testStats; }
    // The health stat's slider value: kept, never applied to a kart.
    int TestHealth() const { return _testHealth; }

    void OnDestroy() override;

    // The window under `parent`, hidden: "BaseSpeedSlider", "BaseSteerSlider",
    // "BaseMaxSteerSlider", one "<Stat>Slider" per stat, "FreeRideToggle", "SaveButton",
    // "ResetButton".
    static DevToolsVehicleStats* Build(Engine::Transform* parent);

private:
    void Refresh();
    int* StatField(VehicleStat stat);

    std::optional<TarnwellKartPhysics::TestKartStats> _testStats;
    int _testHealth = 0;
    KartManager* _kartManager = nullptr;
    std::vector<std::pair<Engine::Ref<LabeledSlider>, Engine::EventToken>> _subscriptions;
};

}  // namespace Marvane
