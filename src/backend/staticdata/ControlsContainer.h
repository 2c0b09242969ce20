#pragma once

#include <utility>
#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// The player's control settings (kept in the player mirror).
struct ControlsData {
    Marvane::ControlType controlType = Marvane::ControlType::Joystick;
    Marvane::DriftOption driftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
    bool useJoystickBrake = false;
    bool useSpeedSlider = false;
    bool joystickIsLeft = true;
    bool fixedJoystick = true;
    float steer = 1.0f;
    float xThreshold = 0.1f;

    // The ranges the settings screen offers (the steering ones are exact decimals).
    static constexpr double SteerMax = 1.625;
    static constexpr double SteerMin = 0.5;
    static constexpr float XThresholdMin = 0.08f;
    static constexpr float XThresholdMax = 0.13f;
    static constexpr float AccelMultiplierMax = 1.5f;
    static constexpr float BrakeMultiplierMax = 1.3f;

    // Everything but useJoystickBrake back to the defaults.
    void SetDefault() {
        controlType = Marvane::ControlType::Joystick;
        driftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
        useSpeedSlider = false;
        SetDefaultInternal();
    }
    // Only the joystick's side and behaviour and the two sensitivities.
    void SetDefaultInternal() {
        joystickIsLeft = true;
        fixedJoystick = true;
        steer = 1.0f;
        xThreshold = 0.1f;
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = ControlsData;
        return std::make_tuple(Field("controlType", &T::controlType), Field("driftOption", &T::driftOption),
                               Field("useJoystickBrake", &T::useJoystickBrake),
                               Field("useSpeedSlider", &T::useSpeedSlider), Field("joystickIsLeft", &T::joystickIsLeft),
                               Field("fixedJoystick", &T::fixedJoystick), Field("steer", &T::steer),
                               Field("xThreshold", &T::xThreshold));
    }
    bool operator==(const ControlsData&) const = default;
};

// The preset of one control scheme.
struct ControlTypeSettings {
    Marvane::ControlType controlType = Marvane::ControlType::Joystick;
    Marvane::DriftOption driftOption = Marvane::DriftOption::SwipeDrifting;
    // Icon of the scheme.
    Engine::UI::SpriteRef sprite;
    // The settings screen shows the auto-acceleration toggle / the fixed-joystick toggle.
    bool isActiveAutoAccelToggle = false;
    bool isActiveFixedToggle = false;
    bool autoAcceleration = false;
    bool fixedJoystick = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = ControlTypeSettings;
        return std::make_tuple(Field("controlType", &T::controlType), Field("driftOption", &T::driftOption),
                               Field("sprite", &T::sprite), Field("isActiveAutoAccelToggle", &T::isActiveAutoAccelToggle),
                               Field("isActiveFixedToggle", &T::isActiveFixedToggle),
                               Field("autoAcceleration", &T::autoAcceleration), Field("fixedJoystick", &T::fixedJoystick));
    }
};

// The control-scheme presets.
struct ControlsContainer {
    std::vector<ControlTypeSettings> settings;

    // The defaults of a scheme: the preset's control type and drift option, the speed slider
    // when the preset does not accelerate by itself, its fixed joystick; without a preset
    // Joystick, ClearOnBrakeDrifting, no speed slider and a fixed joystick.
    ControlsData GetDefaultControlsData(Marvane::ControlType type) const;
    // Checks stored settings against the presets: a drift option that differs from the preset's
    // is corrected, a control type without a preset resets to the default controls (keeping
    // useJoystickBrake); both log an error and report a mismatch.
    std::pair<ControlsData, bool> ConsistencyCheck(ControlsData data) const;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("settings", &ControlsContainer::settings));
    }

private:
    const ControlTypeSettings* Find(Marvane::ControlType type) const;
};

}  // namespace Model::StaticDatas
