#pragma once

#include <vector>

#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"
#include "match/VictoryPointsForKillItem.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/json/JsonRecord.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
class PerksManager;
}

namespace Model::StaticDatas::GamePlayProcess {

// The victory points of a match, tunable through the member "GamePlayProcessStaticData" of
// "settings_PROD1". It starts listening to title data when the registry reports every service
// initialised, and stops when the registry disposes.
class GamePlayProcessStaticData : public Core::Managers::TitleDataConfigurable<GamePlayProcessStaticData> {
public:
    // Base points of a kill.
    int victoryPointsForKill = 50;
    // Per cent of the victim's victory points added to a kill.
    int theftPointsPercent = 1;
    // Points for a picked loot box, outside and inside an objective zone.
    int lootboxReward = 100;
    int lootboxRewardInZone = 300;
    int killWithCollisionPointsBonus = 100;
    int firstBloodPointsBonus = 50;
    int doubleKillBonus = 75;
    int killingSpreeBonus = 100;
    int headhuntingBonus = 75;
    int shutdownBonus = 100;
    // Trophies granted automatically.
    int autoTrophies = 10;

    GamePlayProcessStaticData();
    ~GamePlayProcessStaticData() override;
    GamePlayProcessStaticData(const GamePlayProcessStaticData&) = delete;
    GamePlayProcessStaticData& operator=(const GamePlayProcessStaticData&) = delete;

    // Removes both registry subscriptions, then the title-data subscription.
    void UnsubscribeFromTitleData() override;

    // The points of each event of one kill. The killer's BountyHunter perk value (cut to a whole
    // number) is added to every event. With `includeKill`, Kill is counted first when the list
    // lacks it. Event types come from the match's kill events, so a value that is no kill event
    // and a type listed again are skipped with a warning.
    Marvane::VictoryPointsForKillItem GetKillPoints(const std::vector<Marvane::KillEventTypeId>& types,
                                                    const TarnwellKartPhysics::Kart* victim,
                                                    const TarnwellKartPhysics::Kart* killer, bool includeKill);
    // theftPointsPercent / 100 x the victim's victory points; 0 (with the warning "Victim data is
    // null!!!") without a victim or its match data.
    float GetTheftPoints(const TarnwellKartPhysics::Kart* victim) const;

    static const Marvane::JsonOverrideTable<GamePlayProcessStaticData>& OverrideMembers();

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GamePlayProcessStaticData;
        return std::make_tuple(Field("victoryPointsForKill", &T::victoryPointsForKill),
                               Field("theftPointsPercent", &T::theftPointsPercent),
                               Field("lootboxReward", &T::lootboxReward),
                               Field("lootboxRewardInZone", &T::lootboxRewardInZone),
                               Field("killWithCollisionPointsBonus", &T::killWithCollisionPointsBonus),
                               Field("firstBloodPointsBonus", &T::firstBloodPointsBonus),
                               Field("doubleKillBonus", &T::doubleKillBonus),
                               Field("killingSpreeBonus", &T::killingSpreeBonus),
                               Field("headhuntingBonus", &T::headhuntingBonus), Field("shutdownBonus", &T::shutdownBonus),
                               Field("autoTrophies", &T::autoTrophies));
    }

private:
    Marvane::PerksManager* Perks();

    Engine::EventToken _initializedToken = 0;
    Engine::EventToken _disposingToken = 0;
};

}  // namespace Model::StaticDatas::GamePlayProcess
