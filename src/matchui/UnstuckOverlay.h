#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class GameplayManager;
class UnstuckController;

// The overlay over the HUD while the own kart's unstuck countdown runs: it fades in with the
// seconds left, fades out when the kart has been put back on the road, and shows the cancel text
// while it fades out after a cancel. Its own object stays active (it listens while enabled); the
// overlay object is what shows and hides.
class UnstuckOverlay : public Engine::Component {
public:
    static constexpr const char* UnstuckKey = "gameplay_ui_unstuck_text";
    static constexpr const char* CancelKey = "gameplay_ui_unstuck_cancel_text";

    Engine::UI::Image* overlay = nullptr;
    Engine::UI::Text* text = nullptr;
    // Translated once at wake.
    std::string unstuckText;
    std::string cancelText;
    // Seconds of each fade.
    float fadeDuration = 1.0f;

    // Opens (fade in from 0) or closes (fade out from 1, in-sine, then the overlay object hides).
    void SetState(bool active);
    // Closes and shows the cancel text during the fade-out.
    void Cancel();
    // Shows or hides the overlay object at once, without a fade.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

private:
    UnstuckController* Controller() const;
    void WriteSecondsLeft();
    void Unsubscribe();

    Engine::UI::CanvasGroup* _group = nullptr;
    Tweening::TweenHandle _fadeTween;
    bool _isActive = false;
    UnstuckController* _subscribed = nullptr;
    Engine::EventToken _triggeredToken = 0, _cancelledToken = 0;
};

}  // namespace Marvane
