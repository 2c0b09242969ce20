#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/IService.h"
#include "backend/model/User.h"
#include "backend/model/UserStatisticsController.h"
#include "platform/engine/Component.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model::StaticDatas {
class StaticData;
}
namespace Core::Managers {
class ShopManager;
}

namespace GameBackend {
struct BackendError;
}  // namespace GameBackend

namespace Marvane {

struct CommonSpritesData;
using BackendError = GameBackend::BackendError;
class UserAuthenticationManager;

// Where the program finds the authored static data and the current player mirror. It owns the
// mirror, replaces it on logout and fills it after sign-in; code looks `CurrentUser()` up again on
// every use, since a logout replaces the object.
class DataManager : public Engine::Component, public Marvane::IService {
public:
    using Payload = GameBackend::GetPlayerCombinedInfoResultPayload;
    using PayloadCallback = std::function<void(const Payload&)>;
    using ErrorCallback = std::function<void(const BackendError&)>;
    using ItemCallback = std::function<void(const std::optional<GameBackend::ItemInstance>&)>;

    DataManager();
    ~DataManager() override;

    void Init() override;
    void Dispose() override {}
    void OnDestroy() override;

    // The static data in use (the loader's current one).
    ::Model::StaticDatas::StaticData* StaticData() const;
    // Puts `data` in use for the whole program; this service keeps it alive.
    void UseStaticData(std::unique_ptr<::Model::StaticDatas::StaticData> data);
    // The common sprites of the static data given to UseStaticData; none before it.
    const CommonSpritesData* CommonSprites() const;

    // Never none after Init.
    ::Model::User* CurrentUser() const { return _currentUser.get(); }
    // The current player's statistics and favourites; never none after Init.
    ::Model::UserStatisticsController* UserStatistics() const { return _userStatistics.get(); }

    // A blank mirror and a fresh statistics controller in place of the current ones.
    void ResetUser();
    // The full fill after a sign-in, then the statistics, then the look for the leaderboard
    // reward in the same info.
    void UpdateUserAfterLogin(const Payload& info, const GameBackend::LoginResult& loginResult);
    // The short refresh; a failure reaches onError unchanged and leaves the mirror as it was.
    void UpdateUserData(PayloadCallback onSuccess = {}, ErrorCallback onError = {});
    // Finds the pending "LeaderboardsTop10" item in `info`, or in a fresh short refresh without it.
    void GetLeaderboardRewardInstance(ItemCallback onSuccess, std::function<void()> onError,
                                      const Payload* info = nullptr);
    // Reloads the personal daily deals, then the quests (unforced) and the achievements.
    void FetchUserQuestsAndShopDeals();

private:
    void ProcessLeaderboardReward(const Payload& info, const ItemCallback& onSuccess,
                                  const std::function<void()>& onError);

    std::unique_ptr<::Model::User> _currentUser;
    std::unique_ptr<::Model::UserStatisticsController> _userStatistics;
    std::unique_ptr<::Model::StaticDatas::StaticData> _ownedStaticData;
    Core::Managers::ShopManager* _shopManager = nullptr;
    UserAuthenticationManager* _authManager = nullptr;
};

}  // namespace Marvane
