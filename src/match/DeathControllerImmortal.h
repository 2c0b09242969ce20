#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "match/DeathController.h"
#include "match/KartHealth.h"
#include "netschema/WireEnums.h"

namespace Marvane {

class PlayerStatistics;
class ReviveBehaviorBase;
class WZStation;
namespace Dialogs {
class DialogManager;
}

// The lives mode: up to three lives, a death with a life left sends the kart back to the closest
// service station, and the death that uses up the last one defeats the player. The owning peer
// counts a kart's deaths and alone decides its game over; every other peer revives every death
// it sees and learns of the count through the replicated player state.
class DeathControllerImmortal : public DeathController {
public:
    // The cap of lives.
    static constexpr int MAX_RESPAWNS = 3;
    // Seconds from a death to the revive or the recap: the fade is nearly dark by then.
    static constexpr float REVIVE_DELAY = 0.935f;
    static constexpr float FADE_IN_TIME = 0.85f;
    static constexpr float FADE_OUT_TIME = 0.45f;
    // Seconds the death recap counts down before it continues by itself.
    static constexpr int RECAP_SECONDS = 10;

    DeathControllerImmortal();
    ~DeathControllerImmortal() override;

    // The lives of the dying kart's player: the own kart's from the squad of bought favourites,
    // one more for a death outside them (which sticks for the match), at most three; a bot's three;
    // another human's stay as its own peer sent them.
    void UpdateMaxDeathCount(Kart* victim);

    void OnKartDiedHandler(Kart* victim, Kart* killer) override;
    void OnKillAnimationFinishedHandler(Kart* kart) override;
    void Dispose() override;

    // Back at the closest station (or in place without one), invincible for a while; a bot in a
    // new kart with a station weapon, the own kart into the station's respawn screen.
    virtual void Revive(Kart* kart);
    // A revive the match asks for outside a death (a bot taking over a dead player's kart).
    void ForceRevive(Kart* kart) { Revive(kart); }

    // The own kart's fatal hit, from its health.
    void SetMyDeathInfo(const DamageParameters& parameters);
    // The own kart's last fatal hit, its dealer none once that kart is gone; none before the first.
    std::optional<DamageParameters> MyDeathInfo() const;
    // The own karts that died with a life left in this match, in order of death; the station
    // dialog offers the others first.
    std::vector<Enumerators::KartId> UsedKarts;

    // The match finished on this peer with the own row at `rank`.
    void OnRoundFinishedHandler(int rank) { RecordLostMatch(rank); }

    // Two players are left standing and one of them is on the last life: the last-victim toast
    // is due. `standing` are the statistics of the players not defeated.
    static bool LastVictimDue(const std::vector<const PlayerStatistics*>& standing);

    // Raised at the end of every revive.
    Engine::Event<Kart*> OnRevive;
    // Raised when the owning peer counts a kart's last death, one kill animation before the base
    // class's OnDeath (which a DeathController pointer still reaches).
    Engine::Event<Kart*> OnDeath;

    ReviveBehaviorBase* ReviveBehavior() const { return _reviveBehavior.get(); }

private:
    void GiveWeaponToBotInWzStation(Kart* kart, bool isBot, WZStation* station);
    void FadeScreen();

    std::optional<DamageParameters> _myDeathInfo;
    Engine::Ref<Kart> _myDeathDealer;
    bool _countNotFavouriteKart = false;
    Dialogs::DialogManager* _dialogManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    std::unique_ptr<ReviveBehaviorBase> _reviveBehavior;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
