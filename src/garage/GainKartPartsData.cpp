/*
 * Works out the numbers behind the parts bar from the player's kart record and the static data. A
 * kart not yet bought counts towards its unlock price, a bought one towards its next perk. The
 * player's record must already include the reward.
 */
#include "garage/GainKartPartsData.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Marvane::UI {

GainKartPartsData::GainKartPartsData(Enumerators::KartId id, int rewardCount) {
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = staticData ? staticData->KartsData().Get(id) : nullptr;
    auto* dataManager = OptionalService<DataManager>();
    ::Model::User* user = dataManager ? dataManager->CurrentUser() : nullptr;
    // An unknown kart gets a price of 0, which also makes the milestone 0.
    const int unlock = kart ? kart->unlockPriceParts : 0;
    if (user) userKartData = user->KartsDataContainer().Get(id);
    else userKartData = ::Model::UserKartData(id);

    int available = 0;
    int needed = 0;
    if (userKartData.bought) {
        int purchased = 0;
        if (user) {
            const auto& perks = user->PerksDataContainer().userPerkDatas;
            auto it = perks.find(id);
            if (it != perks.end()) purchased = static_cast<int>(it->second.purchasedPerks.size());
        }
        // A perk costs half the unlock price, rounded down. With a price of 100, 180 parts and one
        // perk bought, 180 - 100 - 50 = 30 of 50 remain.
        const int step = unlock / 2;
        available = userKartData.partsCount - unlock - purchased * step;
        needed = step;
    } else {
        available = userKartData.partsCount;
        needed = unlock;
    }
    DefineUpgradePossibility(available, needed);
    kartIsUnlocked = userKartData.partsCount >= unlock;
    // Keeps the count before the gain from turning negative.
    _currentPartsCount = available < rewardCount ? rewardCount : available;
    _rewardPartsCount = rewardCount;
    _unlockPartsCount = needed;
    Engine::Debug::Log("KART_PARTS->GainPartsData: curr: " + std::to_string(_currentPartsCount) +
                       ", reward: " + std::to_string(_rewardPartsCount) + ", unlock: " + std::to_string(_unlockPartsCount));
}

void GainKartPartsData::DefineKartIsUnlocked(const StaticDatas::Karts::KartStaticData& kartData) {
    // Judges by parts held, not by whether the kart was bought.
    kartIsUnlocked = userKartData.partsCount >= kartData.unlockPriceParts;
}

}  // namespace Marvane::UI
