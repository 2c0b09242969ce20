#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Image;
}

namespace Marvane {
class Countdown;
class GameplayManager;
class ObjectivesController;
class TutorialManager;
struct Objective;
}  // namespace Marvane

namespace Marvane::UI {

// The zone panel's progress icon of one zone of the match (numbered from 1): empty while the
// zone lies ahead, filling as its reach time runs, the in-progress picture while it must be held
// (blinking over its last seconds), filled once the match has moved past it. Off in the tutorial.
class ZoneItemView : public Engine::Component {
public:
    static constexpr const char* TemplateName = "ZoneItemView";

    Engine::UI::Image* _background = nullptr;
    Engine::UI::Image* _filler = nullptr;
    // Seconds left of the hold from which the icon blinks.
    int _startBlinkingTreshold = 10;
    Engine::UI::SpriteRef _filledSprite;
    Engine::UI::SpriteRef _emptySprite;
    Engine::UI::SpriteRef _inProgressSprite;

    // Tracks that zone (the 1-based number of its reach objective) on that countdown.
    void Init(int zoneId, Countdown* countdown);
    // Empty: fill 0, no filler, the empty picture.
    void ResetState();
    // Shows the empty picture without a filler.
    bool IsEmpty() const;
    int ZoneToTrack() const { return _zoneToTrack; }
    int CurrentZone() const { return _currentZone; }

    // The icon's template: background and filler images with the three pictures.
    static void Build(Engine::GameObject& root);

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Bind();
    void Unbind();
    void OnObjectiveStarted(Objective& objective);
    void SetCountdownHandler(bool fill);
    void DropCountdownHandlers();
    void UpdateFill(int secondsLeft);
    void CheckBlink(int secondsLeft);

    Countdown* _zoneCountdown = nullptr;
    int _currentZone = 0;
    int _zoneToTrack = 1;
    int _zoneReachTime = 60;
    Engine::EventToken _countdownToken = 0;
    bool _done = false;
    GameplayManager* _gameplayManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::UI
