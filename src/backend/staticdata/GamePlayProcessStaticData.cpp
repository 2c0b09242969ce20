/*
 * Works out the victory points a kill earns, from values that title data can override. The
 * constructor hooks the object to the service locator's start and shutdown events, which attach it
 * to title data and detach it again. When a kill is scored, GetKillPoints cleans the event list,
 * prices each event and adds the perk bonus, calling GetTheftPoints for the share taken from the
 * victim.
 */
#include "backend/staticdata/GamePlayProcessStaticData.h"

#include <algorithm>
#include <string>

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "progression/PerksManager.h"

namespace Model::StaticDatas::GamePlayProcess {

using Marvane::KillEventTypeId;

// Both callbacks capture this, so the object must stay at its address while subscribed, and the
// destructor has to remove them.
GamePlayProcessStaticData::GamePlayProcessStaticData() {
    _initializedToken = Marvane::ServiceLocator::Initialized().Subscribe([this] { SubscribeToTitleData(); }, this);
    _disposingToken = Marvane::ServiceLocator::Disposing().Subscribe([this] { UnsubscribeFromTitleData(); }, this);
}

GamePlayProcessStaticData::~GamePlayProcessStaticData() { UnsubscribeFromTitleData(); }

// Can run twice, once on Disposing and again from the destructor, so the tokens are zeroed to keep
// a used one from being passed again.
void GamePlayProcessStaticData::UnsubscribeFromTitleData() {
    Marvane::ServiceLocator::Initialized().Unsubscribe(_initializedToken);
    Marvane::ServiceLocator::Disposing().Unsubscribe(_disposingToken);
    _initializedToken = 0;
    _disposingToken = 0;
    // The qualified name calls the base version; an unqualified call would come back into this
    // method.
    TitleDataConfigurableBase::UnsubscribeFromTitleData();
}

const Marvane::JsonOverrideTable<GamePlayProcessStaticData>& GamePlayProcessStaticData::OverrideMembers() {
    using T = GamePlayProcessStaticData;
    // Built once on the first call and shared by all instances, since it holds pointers to members
    // and not values.
    static const auto table = Marvane::JsonOverrideTable<T>("GamePlayProcessStaticData")
                                  .Member("victoryPointsForKill", &T::victoryPointsForKill)
                                  .Member("theftPointsPercent", &T::theftPointsPercent)
                                  .Member("lootboxReward", &T::lootboxReward)
                                  .Member("lootboxRewardInZone", &T::lootboxRewardInZone)
                                  .Member("killWithCollisionPointsBonus", &T::killWithCollisionPointsBonus)
                                  .Member("firstBloodPointsBonus", &T::firstBloodPointsBonus)
                                  .Member("doubleKillBonus", &T::doubleKillBonus)
                                  .Member("killingSpreeBonus", &T::killingSpreeBonus)
                                  .Member("headhuntingBonus", &T::headhuntingBonus)
                                  .Member("shutdownBonus", &T::shutdownBonus)
                                  .Member("autoTrophies", &T::autoTrophies);
    return table;
}

// Looked up at every use: the static data outlives registries, and a perks service kept from an
// earlier one would be gone or another peer's.
Marvane::PerksManager* GamePlayProcessStaticData::Perks() {
    // Without a registry or a perks service this gives null, which callers must check for.
    return Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::PerksManager>() : nullptr;
}

// A percentage of the victim's current victory points, left unrounded for the caller: at 10
// percent, a victim with 253 points yields 25.3. A missing victim or missing player data yields 0.
float GamePlayProcessStaticData::GetTheftPoints(const TarnwellKartPhysics::Kart* victim) const {
    if (victim == nullptr || victim->PlayerData == nullptr) {
        Engine::Debug::LogWarning("Victim data is null!!!");
        return 0;
    }
    return static_cast<float>(theftPointsPercent) / 100.0f *
           static_cast<float>(victim->PlayerData->PlayerStatistics.victoryPoints);
}

// Returns one entry per accepted event, in list order, each with its own points. The victim is
// read only when Kill is among the events, and the killer only for the perk check.
Marvane::VictoryPointsForKillItem GamePlayProcessStaticData::GetKillPoints(const std::vector<KillEventTypeId>& types,
                                                                           const TarnwellKartPhysics::Kart* victim,
                                                                           const TarnwellKartPhysics::Kart* killer,
                                                                           bool includeKill) {
    int bonus = 0;
    float bountyHunter = 0;
    if (Marvane::PerksManager* perks = Perks();
        perks != nullptr && perks->TryCheckKartForPerk(killer, Marvane::Enumerators::Perk::BountyHunter, bountyHunter)) {
        // The perk's value is cut to a whole number, so 2.9 counts as 2.
        bonus = static_cast<int>(bountyHunter);
    }

    // Works on a copy, because the caller's list is const and Kill may have to be put at its
    // front. With includeKill, a list of just FirstBlood becomes Kill, FirstBlood; one that
    // already has Kill keeps its order.
    std::vector<KillEventTypeId> events = types;
    if (includeKill && std::find(events.begin(), events.end(), KillEventTypeId::Kill) == events.end()) {
        events.insert(events.begin(), KillEventTypeId::Kill);
    }

    std::vector<Marvane::VictoryPointsForKillItem::Entry> points;
    for (KillEventTypeId type : events) {
        // The bounds rely on None and LastVictim being the lowest and highest event types; a type
        // numbered above LastVictim would be skipped until the upper bound is moved.
        int number = static_cast<int>(type);
        // The list arrives from the host in a kill event, so it is checked rather than trusted.
        if (number < static_cast<int>(KillEventTypeId::None) || number > static_cast<int>(KillEventTypeId::LastVictim)) {
            Engine::Debug::LogWarning("Kill event type " + std::to_string(number) + " is out of range; skipped");
            continue;
        }
        // The entries already accepted serve as the record of what has been seen, so the first
        // occurrence keeps its place.
        if (std::any_of(points.begin(), points.end(), [type](const auto& entry) { return entry.first == type; })) {
            Engine::Debug::LogWarning("Kill event type " + std::to_string(number) + " is listed twice; counted once");
            continue;
        }
        // The perk bonus goes into each entry and not once per kill: a bonus of 5 on Kill and
        // FirstBlood adds 10 in total.
        int value = bonus;
        switch (type) {
            case KillEventTypeId::Kill:
                // Rounded once, after the sum: 25.3 stolen points plus 20 for the kill make 45.3,
                // which becomes 45. With a null victim only the fixed kill points remain.
                value += Engine::Mathf::RoundToInt(GetTheftPoints(victim) + static_cast<float>(victoryPointsForKill));
                break;
            case KillEventTypeId::RamKill:
                value += killWithCollisionPointsBonus;
                break;
            case KillEventTypeId::FirstBlood:
                value += firstBloodPointsBonus;
                break;
            case KillEventTypeId::DoubleKill:
                value += doubleKillBonus;
                break;
            case KillEventTypeId::KillingSpree:
                value += killingSpreeBonus;
                break;
            case KillEventTypeId::HeadHunting:
                value += headhuntingBonus;
                break;
            case KillEventTypeId::Shutdown:
                value += shutdownBonus;
                break;
            // These have no points of their own, yet still get an entry, worth the perk bonus or 0
            // without it.
            case KillEventTypeId::None:
            case KillEventTypeId::Eliminated:
            case KillEventTypeId::LastVictim:
                break;
        }
        points.emplace_back(type, value);
    }
    return Marvane::VictoryPointsForKillItem(std::move(points));
}

}  // namespace Model::StaticDatas::GamePlayProcess
