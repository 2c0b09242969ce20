/*
 * Edits a test copy of the kart service's default driving numbers through sliders and hands it to
 * the own kart on request. Init loads the record and subscribes to the sliders, whose handlers
 * write into _testStats and _testHealth. Refresh goes the other way and pushes the record into the
 * sliders, which makes those same handlers run. SaveAndApplyStats passes the record to the kart,
 * and ResetVehicleStats reloads, shows and applies it in that order.
 */
#include "app/devtools/DevToolsVehicleStats.h"

#include <string>

#include "app/OptionalService.h"
#include "app/devtools/DevDialogContext.h"
#include "app/widgets/InterfaceWidgets.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace Marvane {

namespace {

// Build makes one slider per entry, in this order. A new stat needs an entry here as well as a
// case in StatName and in StatField.
constexpr VehicleStat AllStats[] = {VehicleStat::Acceleration,  VehicleStat::Damage,        VehicleStat::Durability,
                                    VehicleStat::Maneuverability, VehicleStat::MaximumSpeed, VehicleStat::MaximumHealth,
                                    VehicleStat::Offroad};

// The result becomes part of an object name: Build turns "Damage" into "DamageSlider".
const char* StatName(VehicleStat stat) {
    switch (stat) {
    case VehicleStat::Acceleration: return "Acceleration";
    case VehicleStat::Damage: return "Damage";
    case VehicleStat::Durability: return "Durability";
    case VehicleStat::Maneuverability: return "Maneuverability";
    case VehicleStat::MaximumSpeed: return "MaximumSpeed";
    case VehicleStat::MaximumHealth: return "MaximumHealth";
    case VehicleStat::Offroad: return "Offroad";
    }
    return "Stat";
}

// The LabeledSlider is pointed at the Slider on the same object; callers keep the LabeledSlider,
// since Init subscribes to its OnValueChanged.
LabeledSlider* AddSlider(Engine::Transform* parent, const std::string& name, float max, bool wholeNumbers) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent, true);
    auto* slider = object->AddComponent<Engine::UI::Slider>();
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(wholeNumbers);
    auto* labeled = object->AddComponent<LabeledSlider>();
    labeled->_slider = slider;
    return labeled;
}

}  // namespace

// Returns a pointer into this window's own data, or null while there is no record. Callers use it
// at once and don't keep it. MaximumHealth is the odd one out: it leads to _testHealth, outside
// the record, yet still gives null without a record.
int* DevToolsVehicleStats::StatField(VehicleStat stat) {
    if (!_testStats) return nullptr;
    auto& stats = _testStats->stats;
    switch (stat) {
    case VehicleStat::Acceleration: return &stats.acceleration;
    case VehicleStat::Damage: return &stats.damage;
    case VehicleStat::Durability: return &stats.durability;
    case VehicleStat::Maneuverability: return &stats.maneuverability;
    case VehicleStat::MaximumSpeed: return &stats.speed;
    case VehicleStat::MaximumHealth: return &_testHealth;
    case VehicleStat::Offroad: return &stats.offroad;
    }
    return nullptr;
}

void DevToolsVehicleStats::Init() {
    // A second pass would subscribe every handler again and reload the record over the user's
    // edits.
    if (_isInited) return;
    _isInited = true;
    _kartManager = OptionalService<KartManager>();
    auto listen = [this](LabeledSlider* slider, std::function<void(float)> apply) {
        if (slider == nullptr) return;
        // The token is kept together with a Ref to its slider, because OnDestroy needs both to
        // unsubscribe.
        _subscriptions.emplace_back(Engine::Ref<LabeledSlider>(slider), slider->OnValueChanged.Subscribe(std::move(apply)));
    };
    listen(_baseSpeedSlider, [this](float v) {
        // The record holds a whole number, so the fraction is dropped: 120.7 is stored as 120.
        if (_testStats) _testStats->baseMaxSpeed = static_cast<int>(v);
    });
    listen(_baseSteerSlider, [this](float v) {
        if (_testStats) _testStats->steer = v;
    });
    listen(_baseMaxSteerSlider, [this](float v) {
        if (_testStats) _testStats->maxSteer = v;
    });
    if (_kartManager != nullptr) {
        _testStats = _kartManager->GetDefaultVehicleStats();
        _testHealth = _kartManager->GetCurrentVehicleStats().health;
    }
    for (const DevSettingsModel& model : _statSliders) {
        const VehicleStat stat = model.stat;
        // The handler captures the stat rather than a field pointer, so the field is looked up,
        // and a missing record noticed, at each change.
        listen(model.slider, [this, stat](float v) {
            if (int* field = StatField(stat)) *field = static_cast<int>(v);
        });
    }
    Refresh();
}

void DevToolsVehicleStats::Refresh() {
    // Done before the record check, so the flag follows the toggle even without a kart service.
    if (_freeRideToggle != nullptr) DevDialogContext::FreeRideEnabled = _freeRideToggle->isOn();
    if (!_testStats) return;
    // The sliders report back into the record as they are set: copy it first.
    const TarnwellKartPhysics::TestKartStats shown = *_testStats;
    // Health lives outside the record, so it needs its own copy for the two restores below.
    const int health = _testHealth;
    if (_baseSpeedSlider != nullptr) _baseSpeedSlider->SetValue(static_cast<float>(shown.baseMaxSpeed));
    if (_baseSteerSlider != nullptr) _baseSteerSlider->SetValue(shown.steer);
    if (_baseMaxSteerSlider != nullptr) _baseMaxSteerSlider->SetValue(shown.maxSteer);
    *_testStats = shown;
    _testHealth = health;
    for (const DevSettingsModel& model : _statSliders) {
        if (model.slider == nullptr) continue;
        // Reads the live record, not `shown`, which is why the record was put back before this
        // loop.
        if (int* field = StatField(model.stat)) model.slider->SetValue(static_cast<float>(*field));
    }
    *_testStats = shown;
    // Undoes whatever the handlers wrote back. If a slider cut a stat of 250 to its maximum of
    // 200, the record would still hold 250.
    _testHealth = health;
}

void DevToolsVehicleStats::SaveAndApplyStats() {
    if (!_testStats) {
        Engine::Debug::LogError("_testStats is null");
        return;
    }
    // The kart is looked up at each call, so the current one gets the numbers. With no own kart
    // the record is kept and nothing is applied.
    if (TarnwellKartPhysics::Kart* own = _kartManager != nullptr ? _kartManager->MyKart() : nullptr)
        own->UpdateStats(*_testStats);
}

// Health comes from the current vehicle stats, the rest from the defaults. Without the kart
// service there is no record, so Refresh only copies the toggle and SaveAndApplyStats logs its
// error.
void DevToolsVehicleStats::ResetVehicleStats() {
    if (_kartManager != nullptr) {
        _testStats = _kartManager->GetDefaultVehicleStats();
        _testHealth = _kartManager->GetCurrentVehicleStats().health;
    }
    Refresh();
    SaveAndApplyStats();
}

void DevToolsVehicleStats::OnDestroy() {
    for (auto& [slider, token] : _subscriptions) {
        // A slider may be gone before the window; its Ref then gives null and there is nothing to
        // unsubscribe from.
        if (LabeledSlider* live = slider.Get()) live->OnValueChanged.Unsubscribe(token);
    }
    _subscriptions.clear();
}

DevToolsVehicleStats* DevToolsVehicleStats::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("VehicleStats", parent, true);
    root->SetActive(false);
    auto* window = root->AddComponent<DevToolsVehicleStats>();
    window->SetWindowType(DevSettingsWindowEnum::VehicleStats);
    Engine::Transform* at = root->transform();
    window->_baseSpeedSlider = AddSlider(at, "BaseSpeedSlider", 300, false);
    window->_baseSteerSlider = AddSlider(at, "BaseSteerSlider", 5, false);
    window->_baseMaxSteerSlider = AddSlider(at, "BaseMaxSteerSlider", 5, false);
    // The list has to be filled before Init, which subscribes only to the sliders it finds there.
    // These sliders use whole numbers because the fields behind them are ints.
    for (VehicleStat stat : AllStats)
        window->_statSliders.push_back({stat, AddSlider(at, std::string(StatName(stat)) + "Slider", 200, true)});
    window->_freeRideToggle = Engine::GameObject::Create("FreeRideToggle", at, true)->AddComponent<Engine::UI::Toggle>();
    window->_freeRideToggle->SetIsOnWithoutNotify(false);
    // Both button handlers hold the plain window pointer and are not in _subscriptions. They rely
    // on the buttons, children of the same root, not outliving the window.
    Engine::GameObject::Create("SaveButton", at, true)->AddComponent<Engine::UI::Button>()->onClick.Subscribe(
        [window] { window->SaveAndApplyStats(); });
    Engine::GameObject::Create("ResetButton", at, true)->AddComponent<Engine::UI::Button>()->onClick.Subscribe(
        [window] { window->ResetVehicleStats(); });
    return window;
}

}  // namespace Marvane
