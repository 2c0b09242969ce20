/*
 * Holds a kart's current health and carries changes of it to the listeners, the HUD and the
 * progress counters. TakeDamage is the main path: it turns away hits that must not count, lets the
 * pizza shield absorb projectiles, reduces and caps the amount, lowers the value, raises the
 * events, credits the dealer and, at zero, settles the kill before the death event. Two maximums
 * are in play: the one given at construction and the effective one in the kart's CurrentStats,
 * which UpdateMaximumHealth writes. UpdateFromNetwork and DieByOwnersWord apply results decided
 * elsewhere, so they run no damage rules and credit nobody.
 */
#include "match/KartHealth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/VibrationManager.h"
#include "app/sound/SoundManager.h"
#include "combat/BloodlustBuff.h"
#include "combat/InvincibilityBuff.h"
#include "combat/PizzaShieldBuff.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/KartKillProcessor.h"
#include "match/KartManager.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "matchui/FeedbackController.h"
#include "matchui/FloatingTextController.h"
#include "matchui/HUDDialogContext.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "progression/AchievementManager.h"
#include "progression/PerksManager.h"
#include "progression/QuestManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

namespace {

// The killer's name, or what killed the kart when no other kart did.
std::string DeathText(const TarnwellKartPhysics::Kart* victim, const TarnwellKartPhysics::Kart* killer,
                      DamageReasonId reason) {
    const std::string name = victim != nullptr ? victim->KartName() : std::string();
    if (killer != nullptr && killer != victim) return name + " <color=yellow> was killed by </color>" + killer->KartName();
    if (killer != nullptr) return name + " <color=yellow> was killed by </color>its own hand";
    // Stays in place for a reason the switch does not list, so the text still has an ending.
    const char* cause = "nobody";
    switch (reason) {
        case DamageReasonId::Suicide: cause = "its own hand"; break;
        case DamageReasonId::RamKill: cause = "a ram"; break;
        case DamageReasonId::CollisionWithEnvironment: cause = "the environment"; break;
        case DamageReasonId::WeaponFromAnotherKart: cause = "a weapon"; break;
        case DamageReasonId::OutOfZone: cause = "the zone"; break;
        case DamageReasonId::CollisionWithTrain: cause = "the train"; break;
    }
    return name + " <color=yellow> was killed by </color>" + cause;
}

using Quest = Enumerators::QuestObjective;
using Achievement = Enumerators::AchievementObjective;
using KartTypeId = Enumerators::KartTypeId;

// The kart's own manager wins over the service. The result can be null, so callers test it before
// use.
GameplayManager* GameplayOf(const TarnwellKartPhysics::Kart* kart) {
    return kart && kart->_gameplayManager ? kart->_gameplayManager : ServiceLocator::TryGet<GameplayManager>();
}

MatchPlayerData* PlayerOf(const TarnwellKartPhysics::Kart* kart) { return kart ? kart->PlayerData : nullptr; }

// The kart the player drives now, which may not be the one that dealt the hit.
const TarnwellKartPhysics::Kart* CurrentKartOf(const TarnwellKartPhysics::Kart* dealer) {
    if (dealer == nullptr) return nullptr;
    // A kart without a Player stands for itself.
    if (dealer->Player != nullptr) return dealer->Player->CurrentKart();
    return dealer;
}

// The kart the HUD shows (the own or the watched kart); none on the match server, whose HUD
// stays switched off.
const TarnwellKartPhysics::Kart* ShownKart() {
    TarnwellKartPhysics::HUDDialogContext* hud = TarnwellKartPhysics::HUDDialogContext::Instance();
    if (hud == nullptr || NetworkManager::IsMatchmakingServer()) return nullptr;
    return hud->TargetKart();
}

// The scene's feedback hub when the kart is the shown one.
FeedbackController* WatchedFeedback(const TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr || ShownKart() != kart) return nullptr;
    return FeedbackController::Instance();
}

// A ram the shown kart survives, other damage it survives, or its death, which cuts through the
// cooldown so the explosion is never swallowed by the hit just before it.
void VibrateForWatched(const TarnwellKartPhysics::Kart* kart, const DamageParameters& parameters, bool survived) {
    if (kart == nullptr || ShownKart() != kart) return;
    auto* vibration = ServiceLocator::TryGet<VibrationManager>();
    if (vibration == nullptr) return;
    if (!survived)
        vibration->Vibrate(VibrationEvent::CarExplosion, true);
    else if (parameters.Reason.Id == DamageReasonId::RamKill)
        vibration->Vibrate(VibrationEvent::Ramming, false);
    else
        vibration->Vibrate(VibrationEvent::TakingDamage, false);
}

// The floating numbers: the shown kart's own damage, or the damage the own or shown kart deals.
void ShowFloatingDamage(const TarnwellKartPhysics::Kart* victim, int amount, const DamageParameters& parameters) {
    FloatingTextController* numbers = FloatingTextController::InstanceIfAny();
    const TarnwellKartPhysics::Kart* shown = ShownKart();
    if (numbers == nullptr || shown == nullptr || victim == nullptr) return;
    // The victim test comes first and returns, so a shown kart that hits itself gets one number as
    // the victim and not a second one as the dealer.
    if (victim == shown) {
        numbers->ShowDamage(amount, parameters, true);
        return;
    }
    const TarnwellKartPhysics::Kart* dealer = parameters.DamageDealer;
    if (dealer != nullptr && (dealer == shown || dealer->IsMyVehicle)) numbers->ShowDamage(amount, parameters, false);
}

}  // namespace

// A kart starts at full health. IsMyVehicle is read once, here, so the flag has to be set before
// the health is built for the two reporting handlers to join.
KartHealth::KartHealth(TarnwellKartPhysics::Kart* kart, int maximum)
    : _kart(kart), _maxValue(maximum), _currentValue(maximum) {
    // Empty first handlers: these three are raised without checking for listeners.
    OnChanged.Subscribe([](TarnwellKartPhysics::Kart*) {});
    OnDamage.Subscribe([](TarnwellKartPhysics::Kart*, int) {});
    OnDie.Subscribe([](TarnwellKartPhysics::Kart*, TarnwellKartPhysics::Kart*) {});
    // The hits the own kart takes from projectiles, and the ones it shrugs off, are reported.
    if (kart != nullptr && kart->IsMyVehicle) {
        // Analytics is looked up at each hit instead of being captured, so the handler works
        // whether or not the service existed when the kart was built. Hits without a projectile
        // type are left out.
        OnDamageExtended.Subscribe([](bool alive, const DamageParameters& parameters) {
            if (parameters.ProjectyleType == PowerupType::None) return;
            if (auto* analytics = ServiceLocator::TryGet<AnalyticsManager>()) analytics->WeaponHit(alive, parameters);
        });
        OnDamageIgnored.Subscribe([](TarnwellKartPhysics::Kart* target, DamageIgnoredType type) {
            if (auto* analytics = ServiceLocator::TryGet<AnalyticsManager>()) analytics->DamageIgnored(target, type);
        });
    }
}

// UpdateMaximumHealth writes the CurrentStats entry, with multipliers and buffs applied. When
// there is no entry, or no kart, the construction maximum stands in.
int KartHealth::EffectiveMaximum() const {
    if (_kart) {
        auto it = _kart->CurrentStats.find(VehicleStat::MaximumHealth);
        if (it != _kart->CurrentStats.end()) return it->second;
    }
    return _maxValue;
}

// True for the own kart only. The feedback helpers above ask ShownKart instead, which may be
// another kart the player is watching.
bool KartHealth::IsSpectated() const { return _kart != nullptr && _kart->IsMyVehicle; }

// Only looks; TakeDamage is what spends a slice. A shield still on the kart with no slices left
// does not count.
bool KartHealth::HasPizzaProtection() const {
    const PizzaShieldBuff* shield = _kart ? _kart->Buffs.Get<PizzaShieldBuff>() : nullptr;
    return shield != nullptr && shield->SlicesAmount > 0;
}

// Returns the health really lost, which may be less than the nominal damage, and 0 for a hit that
// was refused or absorbed. The parameters are not const because the death of the own kart can
// write ReceivedDamage into them.
int KartHealth::TakeDamage(DamageParameters& parameters) {
    GameplayManager* gameplay = GameplayOf(_kart);
    // Outside a started round nothing is hurt and no event is raised.
    if (gameplay == nullptr || !gameplay->RoundStarted()) return 0;
    const InvincibilityBuff* invincibility = _kart ? _kart->Buffs.Get<InvincibilityBuff>() : nullptr;
    // The test for health already at 0 keeps a second hit from killing the same kart again, which
    // would count the kill and raise OnDie twice.
    if ((_kart && _kart->VehicleStatus.Invincible) || _currentValue <= 0 || invincibility != nullptr) {
        // Only the buff is reported as a cause; a hit refused by the status flag alone, or on a
        // dead kart without the buff, ends silently.
        if (invincibility != nullptr && OnDamageIgnored.HasSubscribers())
            OnDamageIgnored(_kart, invincibility->afterWZStation ? DamageIgnoredType::InvincibilityWZ
                                                                 : DamageIgnoredType::InvincibilityBuff);
        return 0;
    }
    // Every peer that runs the hit spends a slice of its own copy of the shield.
    if (parameters.AirProjectileHit && parameters.ProjectyleType != PowerupType::None) {
        // Reached only after the invincibility test, so an invincible kart spends no slices. One
        // charge absorbs the whole hit whatever its damage; when UseCharge returns false the hit
        // goes on as normal damage.
        PizzaShieldBuff* shield = _kart ? _kart->Buffs.Get<PizzaShieldBuff>() : nullptr;
        if (shield != nullptr && shield->UseCharge()) {
            MatchPlayerData* player = PlayerOf(_kart);
            AchievementManager::AddAchievementProgress(player, Achievement::DefendWithPizza, 1);
            QuestManager::AddQuestProgress(player, Quest::DefendWithPizza, 1);
            // The kart-following play takes the high priority on the spectated (own) kart.
            if (auto* sounds = OptionalService<SoundManager>()) sounds->PlaySound(SoundType::PizzaShieldAbsorbtion, _kart);
            if (OnDamageIgnored.HasSubscribers()) OnDamageIgnored(_kart, DamageIgnoredType::Pizza);
            return 0;
        }
    }

    int damage = parameters.Damage;
    if (parameters.Reason.Id == DamageReasonId::RamKill) {
        float amped = 0;
        auto* perks = ServiceLocator::TryGet<PerksManager>();
        // The perk is that of the kart being hit and takes a percentage off ram damage: a value of
        // 25 turns 40 into 0.75 * 40 = 30.
        if (perks && perks->TryCheckKartForPerk(_kart, Enumerators::Perk::Amped, amped))
            damage = Engine::Mathf::RoundToInt((amped / -100.0f + 1.0f) * damage);
    }
    // Durability does not reduce damage: its coefficient is 0, so the factor is always 1.
    const float factor = 1.0f;
    // Negative damage, for instance from a perk value above 100, becomes 0 here and leaves on the
    // next line, so a hit cannot raise health.
    int amount = Engine::Mathf::RoundToInt(std::clamp(factor * damage, 0.0f, std::numeric_limits<float>::max()));
    if (amount < 1) return 0;

    // Caps the hit at what the kart had left, so statistics and quests count real losses: 50
    // damage on 20 health becomes 20.
    amount = std::min(amount, _currentValue);
    _currentValue = std::clamp(_currentValue - amount, 0, std::max(EffectiveMaximum(), 0));
    // The new value is stored before any event, so listeners read the health after the hit.
    // OnDamageExtended gets false for the hit that kills.
    OnChanged(_kart);
    OnDamage(_kart, amount);
    if (OnDamageExtended.HasSubscribers()) OnDamageExtended(_currentValue > 0, parameters);
    // The shown kart's health feedback, its haptics and the floating numbers.
    if (FeedbackController* feedback = WatchedFeedback(_kart)) feedback->OnDecreaseHealthPoints(amount);
    VibrateForWatched(_kart, parameters, _currentValue > 0);
    ShowFloatingDamage(_kart, amount, parameters);

    TarnwellKartPhysics::Kart* dealer = parameters.DamageDealer;
    if (dealer != nullptr) {
        dealer->Statistics.AddDamageDealt(amount);
        CountDamageProgress(parameters, amount);
        // The nominal damage, before this kart's reductions and the clamp to what it had left.
        if (dealer->Buffs.HasAnyBuffs())
            if (BloodlustBuff* bloodlust = dealer->Buffs.Get<BloodlustBuff>()) bloodlust->RegisterDamage(parameters);
    }

    if (_currentValue <= 0) {
        if (_kart != nullptr && _kart->IsMyVehicle) {
            auto* karts = OptionalService<KartManager>();
            // The cast yields null for a death controller of another kind, so the death info is
            // recorded only where the immortal one is in use.
            if (auto* lives = karts != nullptr ? dynamic_cast<DeathControllerImmortal*>(karts->DeathController()) : nullptr) {
                // Set first, because SetMyDeathInfo receives these same parameters. It holds the
                // capped amount, not the nominal damage.
                parameters.ReceivedDamage = amount;
                lives->SetMyDeathInfo(parameters);
            }
        }
        // A kart that killed itself (its own mine, its own blast) scores nothing by it.
        if (dealer != nullptr && dealer != _kart) {
            KartKillProcessor(parameters, _kart, gameplay).Execute();
            CountKillProgress(parameters);
            // Scavenger is a percentage of the dealer's effective maximum, and its float type
            // picks the percentage overload of Heal: 25 at a maximum of 200 asks for 50. The
            // IsAlive test is needed because Heal has no such check and would lift a dealer who is
            // already dead above 0.
            float scavenger = 0;
            auto* perks = ServiceLocator::TryGet<PerksManager>();
            if (perks && dealer->Health && dealer->Health->IsAlive() &&
                perks->TryCheckKartForPerk(dealer, Enumerators::Perk::Scavenger, scavenger))
                dealer->Health->Heal(scavenger);
        }
        // Raised after the kill has been counted, and also for a kart that killed itself or died
        // without a dealer, so listeners must accept a null dealer.
        OnDie(_kart, dealer);
        Engine::Debug::Log(DeathText(_kart, dealer, parameters.Reason.Id));
    }
    // Reached by each hit that took health, whether or not it killed.
    ScheduleClassicLeaderboard();
    return amount;
}

// Counts health lost, by projectile type, towards the dealer's quests. Types without a case here
// add nothing, and only mines feed an achievement as well.
void KartHealth::CountDamageProgress(const DamageParameters& parameters, int amount) const {
    MatchPlayerData* player = PlayerOf(parameters.DamageDealer);
    switch (parameters.ProjectyleType) {
        case PowerupType::SodaLauncher: QuestManager::AddQuestProgress(player, Quest::DamageSodaLauncher, amount); break;
        case PowerupType::RollerGrillArtillery: QuestManager::AddQuestProgress(player, Quest::DamageRollerGrill, amount); break;
        case PowerupType::DonutMinesDispenser:
            QuestManager::AddQuestProgress(player, Quest::DamageMine, amount);
            AchievementManager::AddAchievementProgress(player, Achievement::DamageMine, amount);
            break;
        default: break;
    }
}

// One kill can move several quests. A soda launcher kill by a sport kart on a battle kart adds 1
// each to SodaLauncherKill, KillWithSportKart, KillBattleKart and KillPerMatch. TakeDamage calls
// this only for a dealer other than the victim.
void KartHealth::CountKillProgress(const DamageParameters& parameters) const {
    if (!QuestManager::CountsMatchProgress()) return;
    const TarnwellKartPhysics::Kart* dealer = parameters.DamageDealer;
    MatchPlayerData* player = PlayerOf(dealer);
    // No projectile type means a ram here; the damage reason is not consulted.
    const bool ram = parameters.ProjectyleType == PowerupType::None;
    switch (parameters.ProjectyleType) {
        case PowerupType::SodaLauncher: QuestManager::AddQuestProgress(player, Quest::SodaLauncherKill, 1); break;
        case PowerupType::RollerGrillArtillery: QuestManager::AddQuestProgress(player, Quest::RollerGrillKill, 1); break;
        case PowerupType::DonutMinesDispenser: QuestManager::AddQuestProgress(player, Quest::MineKill, 1); break;
        case PowerupType::None: QuestManager::AddQuestProgress(player, Quest::RamKill, 1); break;
        default: break;
    }
    // A ram counts for the RamKillWith quest of the kart type instead of the KillWith one, not for
    // both.
    if (const TarnwellKartPhysics::Kart* driven = CurrentKartOf(dealer)) {
        switch (driven->KartType) {
            case KartTypeId::Sport:
                QuestManager::AddQuestProgress(player, ram ? Quest::RamKillWithSportKart : Quest::KillWithSportKart, 1);
                break;
            case KartTypeId::Offroad:
                QuestManager::AddQuestProgress(player, ram ? Quest::RamKillWithOffroadKart : Quest::KillWithOffroadKart, 1);
                break;
            case KartTypeId::Battle:
                QuestManager::AddQuestProgress(player, ram ? Quest::RamKillWithBattleKart : Quest::KillWithBattleKart, 1);
                break;
            default: break;
        }
    }
    if (_kart != nullptr) {
        // These go by the victim's type and make no difference between rams and weapons.
        switch (_kart->KartType) {
            case KartTypeId::Sport: QuestManager::AddQuestProgress(player, Quest::KillSportKart, 1); break;
            case KartTypeId::Offroad: QuestManager::AddQuestProgress(player, Quest::KillOffroadKart, 1); break;
            case KartTypeId::Battle: QuestManager::AddQuestProgress(player, Quest::KillBattleKart, 1); break;
            default: break;
        }
    }
    QuestManager::AddQuestProgress(player, Quest::KillPerMatch, 1);

    // From here on a player record is required; the quest calls above are made without one as
    // well.
    if (player == nullptr) return;
    AchievementManager::AddAchievementProgress(player, Achievement::Kill, 1);
    // A ram leaves here, so a kill adds either RamKill or KillWithWeapons, never both.
    if (ram) {
        AchievementManager::AddAchievementProgress(player, Achievement::RamKill, 1);
        return;
    }
    AchievementManager::AddAchievementProgress(player, Achievement::KillWithWeapons, 1);
    // These two achievements go by the weapon in the dealer's hands now, while the quests above go
    // by the projectile. The dealer cannot be null at this point, because PlayerOf gives no player
    // for a null kart.
    const PowerupType held = dealer->Weapon != nullptr ? dealer->Weapon->Type : PowerupType::None;
    if (held == PowerupType::RollerGrillArtillery)
        AchievementManager::AddAchievementProgress(player, Achievement::RollerGrillKill, 1);
    else if (held == PowerupType::SodaLauncher)
        AchievementManager::AddAchievementProgress(player, Achievement::SodaLauncherKill, 1);
}

// Called after damage and after healing; changes through UpdateFromNetwork or UpdateMaximumHealth
// do not come this way. Modes other than Classic return early.
void KartHealth::ScheduleClassicLeaderboard() const {
    GameplayManager* gameplay = GameplayOf(_kart);
    if (gameplay == nullptr || gameplay->GameplayMode() != Enumerators::GameplayMode::Classic) return;
    if (Leaderboards* leaderboards = gameplay->Leaderboards()) leaderboards->ScheduleUpdate(0.2f);
}

// The cast cuts the fraction off: 33 percent of a maximum of 50 is 16.5 and heals 16.
int KartHealth::Heal(float percentage) {
    return Heal(static_cast<int>(percentage / 100.0f * static_cast<float>(EffectiveMaximum())));
}

// With both maximums at 100 and health at 90, a heal of 30 would reach 120, so the amount becomes
// 10 and 10 is returned. With an effective maximum of 150 and health at 130, the same heal would
// pass 150 and becomes 0.
int KartHealth::Heal(int amount) {
    const int maximum = EffectiveMaximum();
    // Past the effective maximum the heal tops up to the construction maximum; when a buff has
    // raised the effective maximum above that, the difference would be negative: it heals nothing.
    if (_currentValue + amount > maximum) amount = std::max(_maxValue - _currentValue, 0);
    // The upper bound matters when the effective maximum lies below the construction maximum: the
    // top-up aims at the latter, and the clamp holds the health at the former.
    _currentValue = std::clamp(_currentValue + amount, 0, std::max(maximum, 0));
    OnChanged(_kart);
    if (FeedbackController* feedback = WatchedFeedback(_kart)) feedback->OnIncreaseHealthPoints(amount);
    ScheduleClassicLeaderboard();
    return amount;
}

// Rebuilds the effective maximum and lets the health keep its share of it, rounded down: 50 of 100
// becomes 75 of 150, and 33 of 100 becomes 49 of 150.
void KartHealth::UpdateMaximumHealth() {
    // Must be read before CurrentStats is overwritten below: EffectiveMaximum reads that same
    // entry, and the old share could no longer be worked out.
    const int oldMaximum = EffectiveMaximum();
    int newMaximum = _maxValue;
    if (_kart) {
        // Starts from the construction maximum each time, so repeated updates do not pile up. The
        // lower bound of 1 keeps a strong reduction from leaving a maximum of 0 or less.
        newMaximum = std::max(_kart->GetFlooredMultiplier(static_cast<float>(_maxValue), VehicleStat::MaximumHealth) +
                                  _kart->Buffs.Bonus(VehicleStat::MaximumHealth),
                              1);
        _kart->CurrentStats[VehicleStat::MaximumHealth] = newMaximum;
    }
    // A maximum of 0 has no share to keep: the health becomes the new maximum.
    _currentValue = oldMaximum > 0 ? static_cast<int>(std::floor(static_cast<float>(_currentValue) / oldMaximum * newMaximum))
                                   : newMaximum;
    OnChanged(_kart);
}

// Takes the value as it comes, without clamping it and without a death event even at 0;
// DieByOwnersWord raises that one. OnDamage receives old minus new, so a rise from 40 to 60 is
// passed on as -20.
void KartHealth::UpdateFromNetwork(int value) {
    const int previous = _currentValue;
    _currentValue = value;
    OnChanged(_kart);
    OnDamage(_kart, previous - value);
}

// Raises the death event for a kart whose health has already reached 0, for example through
// UpdateFromNetwork, and does nothing while some is left. The killer is passed as null and no kill
// is counted here.
void KartHealth::DieByOwnersWord() {
    GameplayManager* gameplay = GameplayOf(_kart);
    if (gameplay == nullptr || !gameplay->RoundStarted() || _currentValue > 0) return;
    OnDie(_kart, nullptr);
    Engine::Debug::Log((_kart ? _kart->KartName() : std::string()) +
                       " <color=yellow> died </color>by its own peer's word");
}

// Lets other code make the listeners read the health again when the value itself has not changed.
void KartHealth::TriggerOnChanged() { OnChanged(_kart); }

// The analytics handlers of the own kart come with analytics; nothing is joined yet.
void KartHealth::Dispose() {}

}  // namespace Marvane
