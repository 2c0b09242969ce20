#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

class GameplayManager;

// The three-two-one of every round start and the go word after it, one number per second of
// game time from the round start. The count runs on the application root, so it finishes even
// when the HUD goes first.
class RaceStartCountdown : public Engine::Component {
public:
    // The go word's text; none is allowed.
    Engine::UI::Text* _finalMessageText = nullptr;
    // The number's text; its own object's when not set.
    Engine::UI::Text* _text = nullptr;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void StartCountdown();
    static Engine::Routine CountdownRoutine(Engine::Ref<Engine::UI::Text> text, Engine::Ref<Engine::UI::Text> finalText);

    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
};

}  // namespace Marvane
