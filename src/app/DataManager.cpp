/*
 * Holds the current player's mirror and the authored static data, and passes backend replies into
 * the mirror. Init looks up the optional services and creates a blank mirror with its statistics
 * controller; a sign-in reply fills both, while a later refresh updates the mirror alone. The
 * static data is reached through the loader's global pointer but owned here, so pointer and owner
 * must change in a fixed order.
 */
#include "app/DataManager.h"

#include "app/ServiceLocator.h"
#include "backend/BackendError.h"
#include "backend/ShopManager.h"
#include "backend/commands/GetFullUserCommand.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

namespace Marvane {

namespace {

// Turns a missing registry or a lookup that throws into null, so callers need only a null check.
template <typename T>
T* OptionalService() {
    if (!ServiceLocator::Exists()) return nullptr;
    try {
        return ServiceLocator::Get<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

DataManager::DataManager() = default;

// A second run of OnDestroy changes nothing, since the loader no longer points at the owned data
// after the first.
DataManager::~DataManager() { OnDestroy(); }

// The loader must never point at static data this service is about to free.
void DataManager::OnDestroy() {
    // Data that someone else has since made current is left in place.
    if (_ownedStaticData && ::Model::StaticDatas::StaticDataLoader::Current() == _ownedStaticData.get()) {
        ::Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
    }
}

void DataManager::Init() {
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _authManager = OptionalService<UserAuthenticationManager>();
    ResetUser();
}

::Model::StaticDatas::StaticData* DataManager::StaticData() const {
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

void DataManager::UseStaticData(std::unique_ptr<::Model::StaticDatas::StaticData> data) {
    ::Model::StaticDatas::StaticDataLoader::SetCurrent(data.get());
    // This frees the previously owned data, so the loader must already point at the new object.
    _ownedStaticData = std::move(data);
}

const CommonSpritesData* DataManager::CommonSprites() const {
    return _ownedStaticData ? &_ownedStaticData->CommonSpritesData() : nullptr;
}

// The old controller lets go of the old mirror's events while that mirror still exists.
void DataManager::ResetUser() {
    std::unique_ptr<::Model::User> previous = std::move(_currentUser);
    ::Model::Commands::GetFullUserCommand blank("");
    blank.Execute();
    _currentUser = std::move(blank.Result);
    if (_userStatistics) _userStatistics->Reset();
    _userStatistics.reset();
    // Built last, so that the controller finds the new mirror when it asks this service for the
    // current user.
    _userStatistics = std::make_unique<::Model::UserStatisticsController>(*this);
}

void DataManager::UpdateUserAfterLogin(const Payload& info, const GameBackend::LoginResult& loginResult) {
    // ResetUser creates mirror and controller together, so the controller used below exists
    // whenever the mirror does.
    if (!_currentUser) ResetUser();
    _currentUser->UpdateAfterLogin(info, loginResult);
    _userStatistics->Apply(info);
    // Passing the info avoids another request; with empty callbacks the only effect is the reward
    // noted in the mirror.
    GetLeaderboardRewardInstance(nullptr, nullptr, &info);
}

void DataManager::UpdateUserData(PayloadCallback onSuccess, ErrorCallback onError) {
    // The service may have been absent during Init, so the lookup is repeated here.
    if (_authManager == nullptr) _authManager = OptionalService<UserAuthenticationManager>();
    if (_authManager == nullptr) {
        Engine::Debug::LogError("DataManager: no sign-in service for the player refresh");
        return;
    }
    // The mirror is looked up when the reply arrives: a logout in between leaves the new blank one alone.
    _authManager->GetPlayerCombinedInfoShort(
        [this, onSuccess](const Payload& info) {
            if (_currentUser) _currentUser->UpdateDataShort(info);
            if (onSuccess) onSuccess(info);
        },
        std::move(onError));
}

void DataManager::GetLeaderboardRewardInstance(ItemCallback onSuccess, std::function<void()> onError,
                                               const Payload* info) {
    // `info` is used up within this call and never captured, so it need not outlive it.
    if (info != nullptr) {
        ProcessLeaderboardReward(*info, onSuccess, onError);
        return;
    }
    UpdateUserData([this, onSuccess, onError](const Payload& fresh) { ProcessLeaderboardReward(fresh, onSuccess, onError); },
                   [onError](const BackendError&) {
                       if (onError) onError();
                   });
}

void DataManager::ProcessLeaderboardReward(const Payload& info, const ItemCallback& onSuccess,
                                           const std::function<void()>& onError) {
    if (!_currentUser) {
        if (onError) onError();
        return;
    }
    std::optional<GameBackend::ItemInstance> found;
    for (const auto& item : info.UserInventory) {
        if (item.ItemId == "LeaderboardsTop10") {
            found = item;
            break;
        }
    }
    // Finding no item leaves an earlier noted reward as it was; onSuccess then gets an empty
    // optional, which is not an error.
    if (found) _currentUser->LastFetchedLeaderboardReward = found;
    if (onSuccess) onSuccess(found);
}

void DataManager::FetchUserQuestsAndShopDeals() {
    // Each service is optional, and a missing one skips only its own step.
    if (_shopManager) _shopManager->GetPersonalDailyDeals();
    if (auto* quests = OptionalService<QuestManager>()) quests->GetClientActiveQuests();
    if (auto* achievements = OptionalService<AchievementManager>()) achievements->GetAchievements();
}

}  // namespace Marvane
