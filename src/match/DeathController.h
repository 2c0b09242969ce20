#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class INetworkRuntime;

// The death rules of one match, picked by the kart service from the match mode. Every peer runs
// them for every kart it sees die; the weapon drop and the match's end are the server's, a bot's
// removal its owner's.
class DeathController {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Seconds of the kill animation between a death and what it means for the match.
    static constexpr float DEATH_ANIMATION_DURATION = 1.0f;

    DeathController() = default;
    virtual ~DeathController();
    DeathController(const DeathController&) = delete;
    DeathController& operator=(const DeathController&) = delete;

    // Starts watching the kart's death (once; a second call keeps one entry).
    virtual void Register(Kart* kart);
    // Stops watching the kart.
    virtual void UnRegister(Kart* kart);

    virtual void OnKartDiedHandler(Kart* victim, Kart* killer);
    virtual void OnKillAnimationFinishedHandler(Kart* kart);
    // A bot this peer owns leaves the match with its kart.
    virtual void DestroyBot(Kart* kart);
    // The wreck: frozen and invincible for the respawn time and a second, exploded, hidden by its
    // owner, its items gone; then the kill animation.
    virtual void Kill(Kart* kart);
    virtual void PlayKillAnimation(Kart* kart);
    // The end of the controller's match: every kart is let go, pending animations never end, the
    // listeners are dropped.
    virtual void Dispose();

    bool IsRegistered(const Kart* kart) const;
    // The watched karts that still exist.
    std::vector<Kart*> Karts() const;

    // Raised with the kart once its kill animation has ended.
    Engine::Event<Kart*> OnDeath;
    // Raised on a client when another kart's animation ended with at most one player standing.
    Engine::Event<> OnLastPlayerDied;

    // Arms a call `seconds` of game time from now, kept with this controller's pending calls
    // until it runs; Dispose kills it, and it never runs for a controller that is gone.
    void DoDelayed(std::function<void()> call, float seconds);
    // Pending delayed calls.
    std::size_t PendingCalls() const { return _sequences.size(); }
    // A kill animation's end is being handled right now (its owner must not delete it yet).
    bool Running() const { return _running > 0; }
    bool Disposed() const { return _disposed; }

protected:
    // The match's end on this peer: at rank 4 or worse the lost-match sound, and the own player's
    // defeat time without the defeat.
    void RecordLostMatch(int rank) const;
    static void PlayLostMatchSound();
    // A bot kart this peer owns comes back in a new kart drawn by the kart service; any other
    // kart stays. None when the new kart could not be made.
    static Kart* ReplaceOwnBotKart(Kart* kart, bool& isBot);
    // The revived kart's sounds follow the sound switch.
    static void RestoreSounds(Kart* kart);
    // Upright, at `position`, at rest.
    static void PlaceRevived(Kart* kart, Engine::Vector3 position);
    // The runtime the kart lives in (several peers may share one process), else the current one.
    static INetworkRuntime* RuntimeOf(const Kart* kart);

    // Delayed calls of this controller, killed by Dispose.
    std::vector<Tweening::SequenceHandle> _sequences;
    std::vector<Engine::Ref<Kart>> _karts;

private:
    void Leave(Kart* kart);

    std::vector<std::pair<int, Tweening::SequenceHandle>> _animations;
    int _lastAnimation = 0;
    int _running = 0;
    bool _disposed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The first death defeats the player.
class DeathControllerClassic : public DeathController {
public:
    void OnKillAnimationFinishedHandler(Kart* kart) override;
    void Kill(Kart* kart) override;
};

}  // namespace Marvane
