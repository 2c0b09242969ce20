#pragma once

#include <string>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Button;
}

namespace Marvane {

class Countdown;
class LocalizationManager;

// The station dialog's enter button: its normal look, and its look while the entrance cooldown
// counts down on it. Its text colour, background and label are bound properties.
class WZStationBtnContex : public MonoContext {
public:
    Engine::UI::Button* button = nullptr;
    Engine::UI::SpriteRef _enterDefaultBackground;
    Engine::UI::SpriteRef _enterCooldownBackground;
    Engine::Color _enterCooldownColor = Engine::Color(1, 0.35f, 0.3f, 1);
    Engine::Color _enterDefaultColor = Engine::Color::White();

    Engine::UI::Button* Button() const { return button; }
    Engine::Color TextColor() const { return _textColor; }
    void SetTextColor(Engine::Color value);
    Engine::UI::SpriteRef BGSprite() const { return _bgSprite; }
    void SetBGSprite(Engine::UI::SpriteRef value);
    std::string TextLabel() const { return _textLabel; }
    void SetTextLabel(std::string value);

    // Keeps both and follows the service's language changes.
    void Init(Countdown* enterBtnCountdown, LocalizationManager* localizationManager);
    void UpdateLocalization();
    // The looks change only while the countdown has a text widget to count on.
    void EnterCooldownStartedHandler();
    void EnterCooldownFinishedHandler();

    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    bool HasCountdownText() const;

    Engine::Ref<Countdown> _enterBtnCountdown;
    LocalizationManager* _localizationManager = nullptr;
    Engine::EventToken _languageToken = 0;
    Engine::Color _textColor = Engine::Color::White();
    Engine::UI::SpriteRef _bgSprite;
    std::string _textLabel;
};

}  // namespace Marvane
