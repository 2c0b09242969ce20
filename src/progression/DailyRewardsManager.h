#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/IService.h"
#include "backend/RewardItemContent.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model {
struct TrophiesRewards;
}
namespace Model::StaticDatas {
struct DailyRewardItemSettingObject;
}
namespace GameBackend {
struct BackendError;
}
namespace Core::Managers {
class ShopManager;
}

namespace Marvane {

class DataManager;
class UserAuthenticationManager;
using BackendError = GameBackend::BackendError;

// The daily trophy road: its containers (from the static data, with their thresholds from the
// catalogue), today's trophies and claims (the read-only record "trophiesRewards") and the claim
// through the backend function GrantItemForTrophies. The backend decides what may be claimed.
class DailyRewardsManager : public Marvane::IService {
public:
    using Contents = std::vector<RewardItemContent>;

    DailyRewardsManager();
    ~DailyRewardsManager() override;

    void Init() override;
    void Dispose() override;

    // Today's trophies.
    std::int32_t LoadScore() const;
    // Today's claimed containers (the record's own map).
    const std::map<std::string, bool>& LoadClaimedLootboxes() const;
    // "RequiredTrophies" of the container's catalogue custom data; 0 when there is none.
    int GetRequiredTrophies(const std::string& storeItemId) const;
    int GetFirstContainerTrophies() const;
    // Some container of the road is unclaimed and within today's trophies.
    bool HasUnclaimedRewards() const;
    // Every container of the road is claimed today.
    virtual bool IsAllRewardsClaimed() const { return _isAllRewardsClaimed; }
    // Claims the container; `onContent` gets what the backend granted. `limitPoints` is the
    // threshold the card shows; the backend checks the claim itself.
    void ClaimReward(const std::string& itemId, int limitPoints, std::function<void(const Contents&)> onContent);

    // (the claimed container's catalogue item, its threshold, the contents) after each claim.
    Engine::Event<const GameBackend::CatalogItem*, int, const Contents&> OnClaimedReward;

    // The road's containers, in road order.
    const ::Model::StaticDatas::DailyRewardItemSettingObject* Settings() const;

private:
    void OnLoginSucceded();
    void Subscribe();
    void Unsubscribe();
    void UpdateIsAllRewardsClaimed();
    void OnClaimedRewardHandler(const GameBackend::CatalogItem* item, const Contents& contents);
    void OnClaimError(const BackendError& error);
    const ::Model::TrophiesRewards* Record() const;

    DataManager* _dataManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    UserAuthenticationManager* _authentication = nullptr;
    Engine::EventToken _loginToken = 0;
    Engine::EventToken _logoutToken = 0;
    Engine::EventToken _recordToken = 0;
    Engine::EventToken _claimedToken = 0;
    Engine::EventToken _analyticsToken = 0;
    // The user whose record _recordToken follows.
    void* _subscribedUser = nullptr;
    bool _isAllRewardsClaimed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
