#pragma once

#include "app/Enumerators.h"
#include "backend/model/UserKartData.h"

namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
}

namespace Marvane::UI {

// The numbers of one gain of kart parts, counted towards the kart's next milestone: assembling
// it while it is not bought, else the next perk. Read from the current player and static data.
class GainKartPartsData {
public:
    GainKartPartsData() = default;
    // Logs a line with the three numbers. A kart without a static record counts as needing 0.
    GainKartPartsData(Enumerators::KartId id, int rewardCount);

    // The player's record of the kart as it was read (a copy).
    ::Model::UserKartData userKartData;

    // Parts counted towards the milestone after the gain, never below the gain itself.
    int currentPartsCount() const { return _currentPartsCount; }
    void SetCurrentPartsCount(int value) { _currentPartsCount = value; }
    // Parts gained.
    int rewardPartsCount() const { return _rewardPartsCount; }
    void SetRewardPartsCount(int value) { _rewardPartsCount = value; }
    // Parts the milestone needs.
    int unlockPartsCount() const { return _unlockPartsCount; }
    void SetUnlockPartsCount(int value) { _unlockPartsCount = value; }

    // The milestone is reached.
    bool canBeUpgraded = false;
    // The kart's parts reach its assembly count.
    bool kartIsUnlocked = false;

    void DefineUpgradePossibility(int current, int unlock) { canBeUpgraded = current >= unlock; }
    void DefineKartIsUnlocked(const StaticDatas::Karts::KartStaticData& kartData);

private:
    int _currentPartsCount = 0;
    int _rewardPartsCount = 0;
    int _unlockPartsCount = 0;
};

}  // namespace Marvane::UI
