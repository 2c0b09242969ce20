#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// The tutorial message: the text as the caller passes it (already translated) and the button's
// label translated from its key.
class TutorialInfoDialogState : public IDialogState {
public:
    TutorialInfoDialogState(std::string message, const std::string& buttonName, std::function<void()> onOkClicked);

    std::function<void()> OnOkClicked;
    std::string Message;
    std::string ButtonName;
};

// The tutorial message popup: fades its text in, and on OK fades out, closes, then runs the
// state's callback. Closed by other means, it never runs the callback.
class TutorialInfoDialogContext : public Dialogs::BaseDialogContext, public INotificationsDialog {
public:
    // Seconds.
    static constexpr float FADE_DURATION = 0.4f;
    static constexpr float TEXT_DELAY = 0.2f;

    // Editor data.
    Engine::UI::Text* infoText = nullptr;
    Engine::UI::Text* buttonText = nullptr;
    Engine::UI::CanvasGroup* textGroup = nullptr;
    Engine::UI::CanvasGroup* selfGroup = nullptr;
    Engine::UI::Image* fadeImage = nullptr;

    void OkClickHandler();
    void StopTweens();
    void OnDestroy() override;
    const TutorialInfoDialogState* State() const { return _state.get(); }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    std::shared_ptr<TutorialInfoDialogState> _state;
};

}  // namespace Marvane
