#pragma once

#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Math.h"

class LabeledSlider;
namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Toggle;
}

namespace Marvane {
class DataManager;
class SceneManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

// The older controls screen: one toggle per scheme and per drift option and raw sliders. No flow
// of the game opens it. Its own writes keep the enumerations as numbers, which the reader of
// "settings_controls" accepts as well as names.
class ControlsDialogOldContext : public Dialogs::BaseDialogContext {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    Engine::Color backGroundClr = Engine::Color(0, 0, 0, 0.85f);
    Engine::UI::Toggle* _useJoystickBrake = nullptr;
    Engine::UI::Toggle* _brakeToggle = nullptr;
    Engine::UI::Toggle* joystickIsLeftTog = nullptr;
    Engine::UI::Toggle* fixedJoystick = nullptr;
    Engine::UI::Toggle* dynamicJoystick = nullptr;
    Engine::UI::Toggle* dynamicInvisiblyJoystick = nullptr;
    Engine::UI::Toggle* steerButtons = nullptr;
    Engine::UI::Toggle* useSliderTog = nullptr;
    Engine::UI::Toggle* brakesDriftTog = nullptr;
    Engine::UI::Toggle* swipeDriftTog = nullptr;
    Engine::UI::Toggle* onlyDriftOnBrakeTog = nullptr;
    Engine::GameObject* _brakeButton = nullptr;
    LabeledSlider* _steerSlider = nullptr;
    LabeledSlider* _accelerationSlider = nullptr;
    LabeledSlider* _brakeSlider = nullptr;
    LabeledSlider* _xThresholdSlider = nullptr;
    // Not read.
    std::string testJson;

    void SwitchControlPosition(bool isLeft);
    void EnableSpeedSlider(bool on);
    void OnSaveButtonClick();
    void OnResetButtonClick();
    void OnExitButtonClick();

    const ControlsData& WorkingCopy() const { return _controlsData; }
    // The stored text: the controls with their enumerations as numbers.
    static std::string ControlsJson(const ControlsData& data);

    void Destroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void Wire();
    void ApplyControlsData(const ControlsData& data);
    void ChooseControlType(Marvane::ControlType type);
    void ChooseDriftOption(Marvane::DriftOption option);
    void Store(const ControlsData& data);
    bool InGameplay() const;

    Dialogs::DialogManager* _dialogManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DataManager* _dataManager = nullptr;
    bool _initialUseJoystickBrake = false;
    Marvane::ControlType _currentCotrolType = Marvane::ControlType::Joystick;
    Marvane::DriftOption _currDriftOption = Marvane::DriftOption::ClearOnBrakeDrifting;
    ControlsData _controlsData;
};

}  // namespace Marvane::Contexts
