#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// The panel of the legacy message popup: shows a text for `showingTime` seconds of game time.
class PopUpPanel : public Engine::Component {
public:
    static constexpr const char* DefaultMessage = "The feature is under construction";

    Engine::UI::Button* closeBtn = nullptr;
    Engine::UI::Text* popUpTxt = nullptr;
    float showingTime = 2;

    void Awake() override;
    // A second show while showing replaces the text and restarts the full time.
    void Show(const std::string& message = {});
    void Close();
    bool IsShowing() const { return _isShowing; }
    float TimeLeft() const { return _timer; }

private:
    Engine::Routine Countdown();
    bool _isShowing = false;
    float _timer = 0;
};

// On a button: its click shows `message` through the message popup.
class PopUpCheck : public Engine::Component {
public:
    std::string message;
    void Awake() override;
    void ShowPopUp();
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
