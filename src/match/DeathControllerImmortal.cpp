/*
 * Runs the lives rule for a match: each death is counted, then either sends the kart back to a
 * station or defeats its player. A death enters through OnKartDiedHandler, which refreshes the
 * cap, counts, and hands the outcome to the revive behavior; that calls back into Revive after a
 * delay, or shows the recap for the own kart. OnKillAnimationFinishedHandler follows later and
 * lets the base class finish only a kart that is out of lives. The counts live in the player's
 * statistics, not here, so both handlers read the same numbers.
 */
#include "match/DeathControllerImmortal.h"

#include <algorithm>
#include <set>

#include "app/DataManager.h"
#include "app/FadeManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/fading/FadeDialogContext.h"
#include "backend/GameConfigManager.h"
#include "backend/model/User.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathRecapReviveBehavior.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/PlayerStatistics.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "matchui/BattleNotificationManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/Log.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane {

namespace {

// The kart's own manager wins over the controller's, and the service lookup comes last. With
// several peers' services in one process, a death is thus judged by the round the kart belongs to.
GameplayManager* GameplayOf(const TarnwellKartPhysics::Kart* kart, GameplayManager* fallback) {
    if (kart != nullptr && kart->_gameplayManager != nullptr) return kart->_gameplayManager;
    return fallback != nullptr ? fallback : OptionalService<GameplayManager>();
}

// The result points into the player's own record, so a caller that raises deathCount changes the
// record itself. The live player is preferred; PlayerData serves a kart without one, and null
// means the kart has neither.
PlayerStatistics* StatisticsOf(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr) return nullptr;
    if (kart->Player != nullptr) return &kart->Player->Data().PlayerStatistics;
    return kart->PlayerData != nullptr ? &kart->PlayerData->PlayerStatistics : nullptr;
}

std::string PlayerName(TarnwellKartPhysics::Kart* kart) {
    if (kart != nullptr && kart->Player != nullptr) return kart->Player->Data().Name;
    if (kart != nullptr && kart->PlayerData != nullptr) return kart->PlayerData->Name;
    return kart != nullptr ? kart->KartName() : std::string();
}

int FavouriteKartCount() {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user == nullptr) return 0;
    // The set counts a kart id once however many entries carry it: bought favourites with ids 4, 4
    // and 7 give 2.
    std::set<Enumerators::KartId> favourites;
    for (const auto& kart : user->KartsDataContainer().Karts)
        if (kart && kart->favourite && kart->bought) favourites.insert(kart->id);
    return static_cast<int>(favourites.size());
}

// The test must stay the same as in FavouriteKartCount. If the two drifted apart, a kart could be
// counted in the squad and still earn the extra life for a kart outside it.
bool IsFavourite(Enumerators::KartId id) {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user == nullptr) return false;
    const auto& karts = user->KartsDataContainer().Karts;
    return std::any_of(karts.begin(), karts.end(),
                       [id](const auto& kart) { return kart && kart->favourite && kart->bought && kart->id == id; });
}

}  // namespace

DeathControllerImmortal::DeathControllerImmortal() {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    if (_gameplayManager != nullptr) {
        // The handler holds a weak reference to _alive, which ends with this object, so a round
        // that finishes afterwards does not reach a destroyed controller.
        std::weak_ptr<int> alive = _alive;
        _gameplayManager->OnRoundFinished.Subscribe(
            [this, alive](const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>&) {
                if (!alive.expired()) OnRoundFinishedHandler(mine.rank);
            },
            this);
    }
    // The callback goes through the virtual Revive, so a derived class's override also serves the
    // delayed revives. The behavior keeps a reference to this controller and must not outlive it,
    // which owning it here ensures.
    _reviveBehavior = std::make_unique<DeathRecapReviveBehavior>(*this, _dialogManager, [this](Kart* kart) { Revive(kart); });
}

DeathControllerImmortal::~DeathControllerImmortal() = default;

void DeathControllerImmortal::Dispose() {
    DeathController::Dispose();
    // The unsubscribe needs the pointer, so it comes before the reset to null.
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundFinished.UnsubscribeOwner(this);
    _gameplayManager = nullptr;
    OnRevive.Clear();
    // This clears the event declared in this class. The base class has a separate OnDeath of the
    // same name, which this line does not touch.
    OnDeath.Clear();
}

// ---- Lives --------------------------------------------------------------------------------------

void DeathControllerImmortal::UpdateMaxDeathCount(Kart* victim) {
    PlayerStatistics* statistics = StatisticsOf(victim);
    if (victim == nullptr || statistics == nullptr) return;
    if (victim->IsMyVehicle) {
        int extra = 0;
        // Once a death outside the favourites has granted the extra life, the flag skips the
        // lookup and the life stays. With two favourites, dying in another kart gives 2 + 1 = 3,
        // and a later death in a favourite still gives 3 instead of dropping to 2.
        if (_countNotFavouriteKart) {
            extra = 1;
        } else {
            _countNotFavouriteKart = !IsFavourite(victim->KartId);
            extra = _countNotFavouriteKart ? 1 : 0;
        }
        // With no favourites the first death gives 0 + 1 = 1 life, so that death is already the
        // last. With three favourites and the extra one, 4 is cut to MAX_RESPAWNS, 3.
        statistics->maxDeathCount = std::min(FavouriteKartCount() + extra, MAX_RESPAWNS);
    } else if (victim->Player != nullptr && victim->Player->IsBot) {
        statistics->maxDeathCount = MAX_RESPAWNS;
    }
}

// A player is on the last life when max minus deaths is below 2: 3 - 2 = 1 is due, 3 - 1 = 2 is
// not. A player with a cap of 1 qualifies before dying at all. Null entries count towards the two
// but never qualify.
bool DeathControllerImmortal::LastVictimDue(const std::vector<const PlayerStatistics*>& standing) {
    if (standing.size() != 2) return false;
    return std::any_of(standing.begin(), standing.end(), [](const PlayerStatistics* player) {
        return player != nullptr && player->maxDeathCount - player->deathCount < 2;
    });
}

// ---- Deaths -------------------------------------------------------------------------------------

void DeathControllerImmortal::OnKartDiedHandler(Kart* victim, Kart* killer) {
    DeathController::OnKartDiedHandler(victim, killer);
    GameplayManager* gameplay = GameplayOf(victim, _gameplayManager);
    // The base handler has already run at this point, so a death outside a running round still
    // gets the base treatment but costs no life and schedules no revive.
    if (victim == nullptr || gameplay == nullptr || !gameplay->RoundStarted()) return;

    const bool isMyKart = victim->IsMyVehicle;
    PlayerStatistics* statistics = StatisticsOf(victim);
    // The cap has to be fresh before the comparison below, because this very death can raise it
    // through the extra life.
    UpdateMaxDeathCount(victim);
    const bool owner = victim->IsOwner;
    if (statistics != nullptr) {
        if (owner) statistics->deathCount += 1;
        Engine::Debug::Log("DEATH_CHECK->Statistics for " + PlayerName(victim) +
                           " increase count: " + std::to_string(statistics->deathCount));
        const ObjectiveZonesSettings* zones = ObjectiveZonesSettings::Instance();
        // The mark is left untouched in one case only: settings exist, the classic ones are in
        // use, and ignoreZoneDamageAfterDeath is off.
        if (zones == nullptr || !zones->useClassicSettings || zones->classicSettings.ignoreZoneDamageAfterDeath)
            statistics->diedDuringObjective = true;
        Engine::Debug::Log("<color=yellow>" + victim->KartName() + " Died! Death count: " +
                           std::to_string(statistics->deathCount) + "/" + std::to_string(statistics->maxDeathCount) +
                           "</color>");
    }
    // With a cap of 3, the deaths that bring the count to 1 and 2 lead to a revive and the one
    // that brings it to 3 ends the game. A kart without statistics can never be game over here.
    const bool gameOver = owner && statistics != nullptr && statistics->deathCount >= statistics->maxDeathCount;
    // This only schedules work, so the defeat and the fade below happen first. REVIVE_DELAY is
    // 0.085 s longer than FADE_IN_TIME (0.935 against 0.85); shortening it below that would bring
    // the recap up before the fade-in time has passed.
    if (_reviveBehavior) _reviveBehavior->ReviewHandler(victim, killer, gameOver, isMyKart, REVIVE_DELAY);

    if (gameOver) {
        // No null check is needed, since gameOver is true only when statistics exist.
        statistics->Defeat(false);
        OnDeath.Raise(victim);
    } else if (isMyKart) {
        UsedKarts.push_back(victim->KartId);
        Dialogs::DialogManager* dialogs = _dialogManager != nullptr ? _dialogManager : OptionalService<Dialogs::DialogManager>();
        if (dialogs != nullptr) dialogs->CloseAll();
        FadeScreen();
    }
}

void DeathControllerImmortal::FadeScreen() {
    auto* fades = OptionalService<Core::Managers::FadeManager>();
    if (fades == nullptr) return;
    fades->ChangeFadeSettings(Core::Managers::FadeManager::FadeSettingsTypeId::SimpleFade);
    if (auto* fader = fades->FadeContext()) fader->FadeInFadeOut(0, FADE_IN_TIME, FADE_OUT_TIME);
}

void DeathControllerImmortal::OnKillAnimationFinishedHandler(Kart* kart) {
    if (kart == nullptr) return;
    GameplayManager* gameplay = GameplayOf(kart, _gameplayManager);
    // The pointers lead into the live players' data and are used only within this call; they must
    // not be stored.
    std::vector<const PlayerStatistics*> standing;
    if (gameplay != nullptr)
        for (MatchPlayerBehaviour* player : gameplay->Players())
            if (!player->Data().PlayerStatistics.isDefeated) standing.push_back(&player->Data().PlayerStatistics);
    // The toast's state: no event source, the single LastVictim event of this kart with a
    // damage record of 0 from a weapon of no kind.
    if (LastVictimDue(standing))
        if (auto* notifications = OptionalService<::UI::BattleNotification::BattleNotificationManager>()) {
            ::UI::BattleNotification::BattleNotificationState request;
            request.KartKillEventsParam =
                KartKillEventsParam({KillEventTypeId::LastVictim}, DamageReasonId::WeaponFromAnotherKart, nullptr, kart);
            notifications->Add(request);
        }
    // The base step is held back while a life is left, because the kart is coming back. The check
    // reads the stored counts and not ownership, so peers that do not own the kart reach the same
    // answer once the counts have arrived.
    const PlayerStatistics* statistics = StatisticsOf(kart);
    if (statistics != nullptr && statistics->deathCount >= statistics->maxDeathCount)
        DeathController::OnKillAnimationFinishedHandler(kart);
}

// ---- Revive -------------------------------------------------------------------------------------

void DeathControllerImmortal::Revive(Kart* kart) {
    GameplayManager* gameplay = GameplayOf(kart, _gameplayManager);
    if (kart == nullptr || gameplay == nullptr || !gameplay->RoundStarted()) return;
    bool isBot = false;
    // The call may hand back another kart than the one that died, and it fills isBot. Everything
    // below has to use the returned pointer; null ends the revive without raising OnRevive.
    kart = ReplaceOwnBotKart(kart, isBot);
    if (kart == nullptr) return;

    auto* config = OptionalService<::Core::Managers::GameConfigManager>();
    const float invincible = static_cast<float>(config != nullptr ? config->KartInvincibilityDuration : 5);
    kart->SetVehicleStatus(TarnwellKartPhysics::Kart::Status(true, true), invincible);
    RestoreSounds(kart);

    WZStationsController* stations = gameplay->WZStationsController();
    Engine::Vector3 position = kart->transform()->position();
    // The closest station is measured from where the kart is now, so the search must come before
    // PlaceRevived moves it. Without a station, position keeps that value and the kart returns in
    // place.
    WZStation* station = stations != nullptr ? stations->GetClosesWZStation(position) : nullptr;
    if (station != nullptr) {
        position = stations->GetFreeSpawnPoint(station, kart);
        GiveWeaponToBotInWzStation(kart, isBot, station);
    } else {
        Engine::Debug::LogError("Failed to find the closest revive station for: " + kart->KartName());
    }
    PlaceRevived(kart, position);

    if (kart->IsMyVehicle && stations != nullptr) {
        stations->ResetCooldown();
        stations->EnterStation(station, true);
    }
    OnRevive.Raise(kart);
}

// Only a bot whose weapon type is None gets one. The first slot that is off cooldown and holds a
// weapon is taken; if no slot fits, the bot goes without.
void DeathControllerImmortal::GiveWeaponToBotInWzStation(Kart* kart, bool isBot, WZStation* station) {
    if (!isBot || kart->Weapon == nullptr || kart->Weapon->Type != PowerupType::None) return;
    WZStationSlot* free = nullptr;
    for (const auto& slot : station->wzStationSlots) {
        if (slot && slot->CooldownTime() <= 0 && IsWeaponPowerup(slot->ItemId())) {
            free = slot.get();
            break;
        }
    }
    if (free == nullptr) return;
    const auto weapon = static_cast<PowerupType>(free->ItemId());
    free->Use();
    Engine::Debug::Log("<color=magenta>" + kart->KartName() + " got " + std::string(Enumerators::EnumName(weapon)) + ": " +
                       std::to_string(static_cast<int>(weapon)) + " on a WZ Station!</color>");
    const WZStationSettings* settings = station->Settings();
    // This is the weapon's cooldown, taken from the station's invincibilityDuration. The kart's
    // own invincibility in Revive comes from the game config, so changing one does not change the
    // other.
    const float cooldown = static_cast<float>(settings != nullptr ? settings->invincibilityDuration : 5);
    Engine::Ref<Kart> target(kart);
    std::weak_ptr<int> alive = _alive;
    // The kart or the controller may be gone by the next frame, so the action holds a Ref and a
    // weak reference and checks both before touching the weapon.
    Utilities::DoActionNextFrame([target, alive, weapon, cooldown] {
        Kart* bot = target.Get();
        if (alive.expired() || bot == nullptr || bot->Weapon == nullptr) return;
        // PizzaShield is given with an amount of 1, every other weapon with 100.
        bot->Weapon->Give(weapon, weapon == PowerupType::PizzaShield ? 1 : 100, "");
        bot->Weapon->StartCooldown(cooldown);
    });
}

// ---- The own death ------------------------------------------------------------------------------

void DeathControllerImmortal::SetMyDeathInfo(const DamageParameters& parameters) {
    _myDeathInfo = parameters;
    // The dealer is also kept as a Ref, because the bare pointer inside the copied parameters
    // would not notice that kart being destroyed.
    _myDeathDealer = parameters.DamageDealer;
}

std::optional<DamageParameters> DeathControllerImmortal::MyDeathInfo() const {
    if (!_myDeathInfo) return std::nullopt;
    // The stored dealer pointer is replaced with what the Ref resolves to now, so callers get null
    // for a kart that is gone and not a stale address.
    DamageParameters info = *_myDeathInfo;
    info.DamageDealer = _myDeathDealer.Get();
    return info;
}

}  // namespace Marvane
