#pragma once

#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "match/DeathControllerImmortal.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class DeathRecapKartItem;
class DeathRecapKillEvent;
class GameplayManager;
class KartManager;

// The death recap over the frozen match: who killed the own kart, with which kart, perks and
// weapon, the kill event the killer scored and the damage of the fatal hit, or, for a death
// without a killer, the cause's icon. It counts 10 s down; continue (a tap or the countdown's
// end) revives a player with a life left at a station, and sends a defeated one to the game-over
// popup and the spectator.
class DeathRecapDialogContext : public Dialogs::BaseDialogContext {
public:
    using Kart = TarnwellKartPhysics::Kart;

    DeathRecapKartItem* _killer = nullptr;
    DeathRecapKartItem* _victim = nullptr;
    Engine::UI::Image* _weapon = nullptr;
    Engine::UI::Image* _damageSource = nullptr;
    Engine::GameObject* _mainInfo = nullptr;
    Engine::GameObject* _alternativeInfo = nullptr;
    DeathRecapKillEvent* _killEvent = nullptr;
    // The labels that carry the countdown, and those that show the fatal hit's damage.
    std::vector<Engine::UI::Text*> _tapToContinue;
    std::vector<Engine::UI::Text*> _damageReceived;
    // Seconds of the countdown.
    int _showTime = DeathControllerImmortal::RECAP_SECONDS;

    // The countdown's end, and the view's tap: closes the recap and goes on (once).
    void ContinueHandler();
    // The kart that dealt the fatal hit; none without one or once it is gone.
    Kart* KillerKart() const { return _killerKart.Get(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void FillInformation();
    Engine::Routine CountdownRoutine();
    void SpectateWhenDefeated();
    // The own kart, with a player and statistics, and not defeated.
    bool OwnPlayerStanding() const;

    Engine::Ref<Kart> _killerKart;
    Engine::UI::CanvasGroup* _canvasGroup = nullptr;
    Engine::RoutineHandle _countdown;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    bool _continued = false;
};

}  // namespace Marvane
