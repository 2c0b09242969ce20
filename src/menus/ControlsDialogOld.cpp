/*
 * Fills toggles and sliders from the player's controls and gathers what they report in a working
 * copy, _controlsData. InitImpl connects the handlers before it applies the player's value. Saving
 * or closing passes the result to the player's settings container, whose change notice comes back
 * to this screen and writes the record through Store. Resetting writes the record directly and
 * leaves the container for a later save or close. Destroy hands over its changes before it
 * unsubscribes, since otherwise nothing here would store them.
 */
#include "menus/ControlsDialogOld.h"

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/model/PlayerDataWriter.h"
#include "backend/model/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Selectable.h"

namespace Marvane::Contexts {

namespace {

using Toggle = Engine::UI::Toggle;

// The handler holds an Engine::Ref instead of a bare pointer and asks it for the screen at each
// notice, so a toggle that outlives the screen finds null and does nothing. fn is copied into the
// handler and may carry captured values, as the scheme and drift handlers do.
template <typename Fn>
void OnChange(Toggle* toggle, Engine::Ref<ControlsDialogOldContext> self, Fn fn) {
    if (toggle == nullptr) return;
    toggle->onValueChanged.Subscribe([self, fn](bool on) {
        if (auto* s = self.Get()) fn(*s, on);
    });
}

void TurnOn(Toggle* toggle) {
    if (toggle) toggle->SetIsOn(true);
}

}  // namespace

std::string ControlsDialogOldContext::ControlsJson(const ControlsData& data) {
    // Each pair starts with a string, so the library builds an object and not an array of arrays.
    // The casts write the enumerations by number, so renumbering a value would change the meaning
    // of records already stored.
    nlohmann::json json = {{"controlType", static_cast<int>(data.controlType)},
                           {"driftOption", static_cast<int>(data.driftOption)},
                           {"useJoystickBrake", data.useJoystickBrake},
                           {"useSpeedSlider", data.useSpeedSlider},
                           {"joystickIsLeft", data.joystickIsLeft},
                           {"fixedJoystick", data.fixedJoystick},
                           {"steer", data.steer},
                           {"xThreshold", data.xThreshold}};
    return json.dump();
}

bool ControlsDialogOldContext::InGameplay() const {
    return _sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay;
}

void ControlsDialogOldContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user) {
        Engine::Ref<ControlsDialogOldContext> self(this);
        // The subscription is tagged with this as its owner, which Destroy passes to remove it. A
        // change made to the container elsewhere while the screen is listening is stored here too.
        user->SettingsDataContainer().OnControlsDataChanged.Subscribe(
            [self](const ControlsData& data) {
                if (auto* s = self.Get()) s->Store(data);
            },
            this);
    }
    Wire();
    const ControlsData current = user ? user->SettingsDataContainer().Controls() : ControlsData{};
    // Taken once at opening, because a reset puts the brake switch back to this value.
    _initialUseJoystickBrake = current.useJoystickBrake;
    ApplyControlsData(current);
    if (InGameplay()) BackGroundContext::onImageChanged.Raise(backGroundClr, nullptr);
}

void ControlsDialogOldContext::Wire() {
    Engine::Ref<ControlsDialogOldContext> self(this);
    if (_steerSlider)
        _steerSlider->OnValueChanged.Subscribe([self](float value) {
            if (auto* s = self.Get()) s->_controlsData.steer = value;
        });
    if (_xThresholdSlider)
        _xThresholdSlider->OnValueChanged.Subscribe([self](float value) {
            if (auto* s = self.Get()) s->_controlsData.xThreshold = value;
        });
    OnChange(joystickIsLeftTog, self, [](ControlsDialogOldContext& s, bool on) { s.SwitchControlPosition(on); });
    OnChange(useSliderTog, self, [](ControlsDialogOldContext& s, bool on) { s.EnableSpeedSlider(on); });
    // The toggle named fixedJoystick stands for the Joystick scheme, not for the record's
    // fixedJoystick flag, and dynamicInvisiblyJoystick stands for Swipes. ApplyControlsData holds
    // the same pairing in the other direction, so a new scheme has to be added in both places.
    const std::pair<Toggle*, Marvane::ControlType> schemes[] = {{fixedJoystick, Marvane::ControlType::Joystick},
                                                                {dynamicJoystick, Marvane::ControlType::DynamicJoystick},
                                                                {dynamicInvisiblyJoystick, Marvane::ControlType::Swipes},
                                                                {steerButtons, Marvane::ControlType::SteerButtons}};
    for (auto [toggle, type] : schemes)
        OnChange(toggle, self, [type](ControlsDialogOldContext& s, bool on) {
            // Moving from one scheme to another can raise two notices, off for the old toggle and
            // on for the new; only the on notice names a choice.
            if (on) s.ChooseControlType(type);
        });
    const std::pair<Toggle*, Marvane::DriftOption> drifts[] = {{brakesDriftTog, Marvane::DriftOption::BrakesDrifting},
                                                               {swipeDriftTog, Marvane::DriftOption::SwipeDrifting},
                                                               {onlyDriftOnBrakeTog, Marvane::DriftOption::ClearOnBrakeDrifting}};
    for (auto [toggle, option] : drifts)
        OnChange(toggle, self, [option](ControlsDialogOldContext& s, bool on) {
            if (on) s.ChooseDriftOption(option);
        });
    OnChange(_brakeToggle, self, [](ControlsDialogOldContext& s, bool on) {
        if (s._brakeButton) s._brakeButton->SetActive(on);
    });
    OnChange(_useJoystickBrake, self, [](ControlsDialogOldContext& s, bool on) { s._controlsData.useJoystickBrake = on; });
}

void ControlsDialogOldContext::SwitchControlPosition(bool isLeft) { _controlsData.joystickIsLeft = isLeft; }
void ControlsDialogOldContext::EnableSpeedSlider(bool on) { _controlsData.useSpeedSlider = on; }

void ControlsDialogOldContext::ChooseControlType(Marvane::ControlType type) {
    Engine::Debug::Log("Controls type changed to: " + std::string(Enumerators::EnumName(type)));
    // The choice is kept twice: OnSaveButtonClick reads this member, while Destroy compares and
    // passes on the working copy. Setting just one would make saving and closing disagree.
    _currentCotrolType = type;
    _controlsData.controlType = type;
}

void ControlsDialogOldContext::ChooseDriftOption(Marvane::DriftOption option) {
    Engine::Debug::Log("Drift option changed to: " + std::string(Enumerators::EnumName(option)));
    _currDriftOption = option;
    _controlsData.driftOption = option;
}

void ControlsDialogOldContext::ApplyControlsData(const ControlsData& data) {
    _controlsData = data;
    _currentCotrolType = data.controlType;
    _currDriftOption = data.driftOption;
    // A scheme without a case here leaves the toggles as they are, yet the members above keep it,
    // so a save does not lose it.
    switch (data.controlType) {
        case Marvane::ControlType::Joystick: TurnOn(fixedJoystick); break;
        case Marvane::ControlType::DynamicJoystick: TurnOn(dynamicJoystick); break;
        case Marvane::ControlType::Swipes: TurnOn(dynamicInvisiblyJoystick); break;
        case Marvane::ControlType::SteerButtons: TurnOn(steerButtons); break;
        default: break;
    }
    switch (data.driftOption) {
        case Marvane::DriftOption::BrakesDrifting: TurnOn(brakesDriftTog); break;
        case Marvane::DriftOption::SwipeDrifting: TurnOn(swipeDriftTog); break;
        case Marvane::DriftOption::ClearOnBrakeDrifting: TurnOn(onlyDriftOnBrakeTog); break;
        default: break;
    }
    // The toggles' notices above may have rewritten the working copy from the applied value only.
    _controlsData = data;
    if (_useJoystickBrake) _useJoystickBrake->SetIsOnWithoutNotify(data.useJoystickBrake);
    if (useSliderTog) useSliderTog->SetIsOnWithoutNotify(data.useSpeedSlider);
    if (joystickIsLeftTog) joystickIsLeftTog->SetIsOnWithoutNotify(data.joystickIsLeft);
    // The sliders are set after the copy, so if SetValue raises a notice, the value the slider
    // reports is what stays in the working copy.
    if (_steerSlider) _steerSlider->SetValue(data.steer);
    if (_xThresholdSlider) _xThresholdSlider->SetValue(data.xThreshold);
}

void ControlsDialogOldContext::OnSaveButtonClick() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    // Starting from the player's current value means that a field whose control is absent, such as
    // steer without its slider, stays as the player has it.
    ControlsData data = user->SettingsDataContainer().Controls();
    data.controlType = _currentCotrolType;
    data.driftOption = _currDriftOption;
    data.useJoystickBrake = _useJoystickBrake ? _useJoystickBrake->isOn() : _controlsData.useJoystickBrake;
    data.useSpeedSlider = useSliderTog ? useSliderTog->isOn() : _controlsData.useSpeedSlider;
    data.joystickIsLeft = joystickIsLeftTog ? joystickIsLeftTog->isOn() : _controlsData.joystickIsLeft;
    data.fixedJoystick = false;
    if (_steerSlider) data.steer = _steerSlider->Value();
    if (_xThresholdSlider) data.xThreshold = _xThresholdSlider->Value();
    // The screen now shows what is saved, so closing it stores nothing more. Replacing the value
    // raises the container's notice, which stores it.
    _controlsData = data;
    user->SettingsDataContainer().ChangeControlsData(data);
}

void ControlsDialogOldContext::OnResetButtonClick() {
    ControlsData reset;
    reset.controlType = Marvane::ControlType::Swipes;
    reset.driftOption = Marvane::DriftOption::BrakesDrifting;
    reset.useJoystickBrake = false;
    reset.useSpeedSlider = false;
    reset.joystickIsLeft = true;
    reset.fixedJoystick = false;
    reset.steer = 0.8f;
    reset.xThreshold = 0.15f;
    // The record is written at once, without the container. ApplyControlsData then fills the
    // working copy, and if that differs from the container when the screen closes, Destroy passes
    // it on.
    Store(reset);
    ApplyControlsData(reset);
    // Set with a notice, so the handler from Wire carries a changed value into the working copy,
    // over the false just applied.
    if (_useJoystickBrake) _useJoystickBrake->SetIsOn(_initialUseJoystickBrake);
}

void ControlsDialogOldContext::Store(const ControlsData& data) { ::Model::PlayerDataWriter::Save("settings_controls", ControlsJson(data)); }

void ControlsDialogOldContext::OnExitButtonClick() {
    // Both values are taken before CloseLast, which may end this screen; after it no member is
    // read.
    const bool inMatch = InGameplay();
    const Engine::Color color = backGroundClr;
    if (_dialogManager) _dialogManager->CloseLast();
    if (inMatch) BackGroundContext::onImageChanged.Raise(color, nullptr);
}

void ControlsDialogOldContext::Destroy() {
    BaseDialogContext::Destroy();
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    auto& settings = user->SettingsDataContainer();
    // The container's notice stores the new value; then this screen stops listening.
    if (!(_controlsData == settings.Controls())) settings.ChangeControlsData(_controlsData);
    settings.OnControlsDataChanged.UnsubscribeOwner(this);
}

}  // namespace Marvane::Contexts
