/*
 * Builds and checks player control settings against the loaded list of control-scheme presets.
 * Both public methods look a preset up by control type through the same linear search, and both
 * have their own hard-coded joystick values for the case that none matches. Settings come in and
 * go out by value, so a corrected copy takes effect only when the caller stores it.
 */
#include "backend/staticdata/ControlsContainer.h"

#include <string>

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

namespace {

// A value without an enum name is printed as its number, so the log line still identifies it.
std::string NameOf(Marvane::ControlType type) {
    auto name = Marvane::Enumerators::EnumName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

std::string NameOf(Marvane::DriftOption option) {
    auto name = Marvane::Enumerators::EnumName(option);
    return name.empty() ? std::to_string(static_cast<int>(option)) : std::string(name);
}

}  // namespace

// The pointer leads into `settings` and is valid only until that vector changes; of two presets
// with the same type the first wins.
const ControlTypeSettings* ControlsContainer::Find(Marvane::ControlType type) const {
    for (const auto& preset : settings) {
        if (preset.controlType == type) return &preset;
    }
    return nullptr;
}

ControlsData ControlsContainer::GetDefaultControlsData(Marvane::ControlType type) const {
    ControlsData data;
    if (const ControlTypeSettings* preset = Find(type)) {
        data.controlType = preset->controlType;
        data.driftOption = preset->driftOption;
        // The two flags are opposites: a preset with autoAcceleration false gives useSpeedSlider
        // true.
        data.useSpeedSlider = !preset->autoAcceleration;
        data.fixedJoystick = preset->fixedJoystick;
    } else {
        data.controlType = Marvane::ControlType::Joystick;
        data.driftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
        data.useSpeedSlider = false;
        data.fixedJoystick = true;
    }
    data.useJoystickBrake = false;
    data.joystickIsLeft = true;
    data.steer = 1.0f;
    data.xThreshold = 0.1f;
    return data;
}

std::pair<ControlsData, bool> ControlsContainer::ConsistencyCheck(ControlsData data) const {
    const ControlTypeSettings* preset = Find(data.controlType);
    if (preset == nullptr) {
        Engine::Debug::LogError("Can't find " + NameOf(data.controlType) + " in settings");
        data.controlType = Marvane::ControlType::Joystick;
        data.driftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
        data.useSpeedSlider = false;
        data.joystickIsLeft = true;
        data.fixedJoystick = true;
        data.steer = 1.0f;
        data.xThreshold = 0.1f;
        return {data, true};
    }
    // Only the drift option is compared, so a joystick or slider setting that differs from the
    // preset passes through unchanged.
    if (preset->driftOption != data.driftOption) {
        Engine::Debug::LogError("User driftOption doesn't match with settings. User option: " + NameOf(data.driftOption) +
                                " vs settings: " + NameOf(preset->driftOption));
        data.driftOption = preset->driftOption;
        return {data, true};
    }
    return {data, false};
}

}  // namespace Model::StaticDatas
