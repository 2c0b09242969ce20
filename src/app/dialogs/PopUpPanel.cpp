/*
 * Shows a text panel for a limited time and lets a button request such a message. Show sets the
 * text and refills the timer, and a coroutine drains the timer by frame time and then calls Close,
 * which the close button can also call earlier. PopUpCheck does not touch a panel itself but
 * passes its message to PopUpManager.
 */
#include "app/dialogs/PopUpPanel.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "app/dialogs/PopUpManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane {

void PopUpPanel::Awake() {
    if (closeBtn) {
        Engine::Ref<PopUpPanel> self(this);
        closeBtn->onClick.Subscribe([self] {
            if (PopUpPanel* panel = self.Get()) panel->Close();
        });
    }
}

void PopUpPanel::Show(const std::string& message) {
    if (popUpTxt) popUpTxt->text = message.empty() ? DefaultMessage : message;
    _timer = showingTime;
    // A repeated show only refills _timer, which the running coroutine reads each frame; starting
    // another coroutine here would drain the shared timer twice per frame.
    if (!_isShowing) {
        _isShowing = true;
        gameObject()->SetActive(true);
        StartCoroutine(Countdown());
    }
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::ButtonClickFeatureLocked);
}

Engine::Routine PopUpPanel::Countdown() {
    while (_isShowing && _timer > 0) {
        _timer -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame();
    }
    Close();
}

void PopUpPanel::Close() {
    _isShowing = false;
    gameObject()->SetActive(false);
}

void PopUpCheck::Awake() {
    if (auto* button = GetComponent<Engine::UI::Button>()) {
        Engine::Ref<PopUpCheck> self(this);
        button->onClick.Subscribe([self] {
            if (PopUpCheck* check = self.Get()) check->ShowPopUp();
        });
    }
}

void PopUpCheck::ShowPopUp() { ServiceLocator::Get<PopUpManager>()->ShowPopUp(nullptr, message); }

}  // namespace Marvane
