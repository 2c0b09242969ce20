#pragma once

#include <memory>
#include <string>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class CooldownButton;

// Keeps a button's countdown going on the wall clock while the button is hidden (the engine stops
// a hidden object's routines), so it resumes with what is left when shown again.
class CooldownPauseHelper {
public:
    explicit CooldownPauseHelper(CooldownButton* cooldownButton) : _cooldownButton(cooldownButton) {}

    void SaveCurrCooldownOnPause(float currentCooldown);
    void CheckNeedToContinueCooldown();
    void Reset() { _needContinueCooldown = false; }

private:
    CooldownButton* _cooldownButton;
    Engine::WallTime _onPauseTime{};
    float _onPauseCooldown = 0;
    bool _needContinueCooldown = false;
};

// A round HUD button with a counting-down number. What it shows lives in its bound properties:
// the countdown's text and visibility, the background's fill, the icon's sprite and tint, and
// whether the button takes presses. While the button is hidden it raises no notices; shown
// again, it raises them all so its widgets catch up.
class CooldownButton : public MonoContext {
public:
    CooldownButton();
    ~CooldownButton() override;

    // Editor: the countdown's text widget; a button without one shows no countdown.
    Engine::UI::Text* _countdownText = nullptr;

    CooldownPauseHelper* PauseHelper() const { return _cooldownPauseHelper.get(); }
    float CurrentCooldown() const { return _currentCooldown; }
    // Its template lacked a part it needs: it does nothing at all.
    bool IsInert() const { return _inert; }

    std::string CountdownText() const { return _countdownTextValue; }
    bool CountdownVisible() const { return _countdownVisible; }
    float Fill() const { return _fill; }
    Engine::UI::SpriteRef IconSprite() const { return _iconSprite; }
    Engine::Color IconTint() const { return _iconTint; }
    bool Interactable() const { return _interactable; }

    void StartCooldown(float seconds);
    virtual void CooldownFinishedHandler();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

protected:
    virtual void Init() {}
    // The name of a part its template lacks; empty when it has them all.
    virtual std::string MissingPart() const { return ""; }

    void DeclareProperties(Binding::PropertyTable& table) override;
    bool CanNotify() const override;

    void SetCountdownText(std::string value);
    void SetCountdownVisible(bool value);
    void SetFill(float value);
    void SetIconSprite(Engine::UI::SpriteRef value);
    void SetIconTint(Engine::Color value);
    void SetButtonInteractable(bool value);

    Engine::UI::Button* _button = nullptr;
    float _currentCooldown = 0;
    std::unique_ptr<CooldownPauseHelper> _cooldownPauseHelper;

private:
    Engine::Routine CountdownRoutine();
    void RaiseAll();

    bool _inert = false;
    std::string _countdownTextValue;
    bool _countdownVisible = false;
    float _fill = 0;
    Engine::UI::SpriteRef _iconSprite;
    Engine::Color _iconTint = Engine::Color::White();
    bool _interactable = false;
};

}  // namespace Marvane
