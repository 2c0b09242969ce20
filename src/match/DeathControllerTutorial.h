#pragma once

#include <memory>

#include "match/DeathController.h"

namespace Marvane {

// The tutorial's deaths: the new player cannot lose. The own kart comes back almost at once,
// repaired, above the second spawn point, with its points back at 0; the scripted opponent is
// removed after its kill animation. No lives, no recap, no last-player rule.
class DeathControllerTutorial : public DeathController {
public:
    // Seconds from the own death to the revive, while the fade is nearly dark.
    static constexpr float REVIVE_DELAY = 0.935f;
    // Seconds the revived kart is held in place and cannot be hurt.
    static constexpr float FREEZE_TIME = 1.0f;
    // The spawn point the own kart comes back at, and how high above it (metres).
    static constexpr int REVIVE_SPAWN_POINT = 1;
    static constexpr float REVIVE_HEIGHT = 1.0f;

    DeathControllerTutorial();
    ~DeathControllerTutorial() override;

    void OnKartDiedHandler(Kart* victim, Kart* killer) override;
    void OnKillAnimationFinishedHandler(Kart* kart) override;
    void Dispose() override;

    virtual void Revive(Kart* kart);
    // Logged as an error: the tutorial revives by itself.
    void ForceRevive(Kart* kart);

    // The match finished on this peer with the own row at `rank`.
    void OnRoundFinishedHandler(int rank) { RecordLostMatch(rank); }

    // Raised at the end of every revive.
    Engine::Event<Kart*> OnRevive;

private:
    GameplayManager* _gameplayManager = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
