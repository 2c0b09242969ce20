#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
}
namespace Net {
class Connection;
}

namespace Marvane {

class DeathController;
class GameplayManager;
class KartManager;
class MatchPlayerBehaviour;

// A defeated player keeps watching the match through another player's kart: it chooses whom to
// watch, moves the camera to that kart, steps on to the next player when the watched one dies,
// leaves or is hidden, waits while nobody can be watched, and once no opponent is left ends the
// match for this peer (a client waits for the host's end instead). One per match, owned by the
// gameplay service.
class SpectatorModeController {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Seconds between the watched kart's end and the step to the next player.
    static constexpr float TRANSITION_WAIT_TIME = 0.8f;
    // Seconds after the watched kart was hidden until the players left are counted.
    static constexpr float CHECK_PLAYERS_TIME = 1.0f;

    SpectatorModeController() = default;
    ~SpectatorModeController();
    SpectatorModeController(const SpectatorModeController&) = delete;
    SpectatorModeController& operator=(const SpectatorModeController&) = delete;

    // Takes the gameplay and kart services (`gameplay` is the owner).
    void Init(GameplayManager* gameplay = nullptr);

    // Starts watching, the given kart (the killer) when it can be watched, else the first player.
    void Spectate(Kart* target);
    void Next();
    void Previous();
    // Watches the player at the current index, wrapped into the list.
    void SetTarget();
    // Players that can be watched now, in registry order: not the own player, with a live and
    // shown kart, neither defeated nor spectating.
    std::vector<MatchPlayerBehaviour*> GetPlayers() const;
    // Players still in the match, in registry order: not the own player, neither defeated nor
    // spectating, with or without a kart.
    std::vector<MatchPlayerBehaviour*> GetRealPlayers() const;
    // Leaves spectating and ends the match for this peer; on a client of a networked match it
    // keeps watching instead, until the host's end arrives.
    void StopSpectating();
    // This peer (the own kart's) is a client of a networked match: its round ends with the host's
    // MatchEnded, which brings the host's ranking, and only the player's own exits end it sooner.
    bool RoundEndsOnHostsWord() const;
    // Leaves spectating without ending anything.
    void Dispose();

    bool IsSpectator = false;
    MatchPlayerBehaviour* Target() const { return _target.Get(); }
    int TargetIndex() const { return _targetIndex; }
    // Waiting for a kart to be added because nobody could be watched.
    bool IsWaitingForKart() const { return _kartAddedToken != 0; }

    // Raised when spectating starts.
    Engine::Event<> OnSpectate;
    // Raised with the kart now watched.
    Engine::Event<Kart*> OnKartChanged;

private:
    void SpectateTarget(Kart* target);
    void UnsubscribeFromTarget();
    void Transition();
    void SwitchFromDestroyedKart();
    void OnTargetDestroyed(Kart* target);
    void OnTargetActiveStateChanged(bool isActive);
    void OnKartDestroyed(Kart* kart);
    void OnDisconnected(Net::Connection& connection);
    void OnKartSpawned(Kart* kart);
    void CheckSpectatable();
    void StopWaitingForKart();
    MatchPlayerBehaviour* MyPlayer() const;
    DeathController* Deaths() const;

    GameplayManager* _gameplayManager = nullptr;
    KartManager* _kartManager = nullptr;
    Engine::Ref<MatchPlayerBehaviour> _target;
    Engine::Ref<Kart> _targetKart;
    int _targetIndex = -1;
    Tweening::SequenceHandle _transitionSequence;
    Tweening::SequenceHandle _checkPlayersSequence;
    // The death controller whose OnDeath is followed, and the tokens of what is followed.
    DeathController* _deaths = nullptr;
    Engine::EventToken _deathToken = 0;
    Engine::EventToken _disconnectedToken = 0;
    Engine::EventToken _kartAddedToken = 0;
    Engine::EventToken _playerChangedToken = 0;
    Engine::EventToken _targetDieToken = 0;
    Engine::EventToken _targetActiveToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
