#pragma once

#include <memory>
#include <vector>

#include "backend/model/UserStatistics.h"
#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace TarnwellKartPhysics {
class Kart;
}
namespace Marvane {
class DataManager;
class GameplayManager;
class KartManager;
class TutorialManager;
}  // namespace Marvane

namespace Model {

class User;

// Keeps the player's lifetime statistics (User::Statistics of the current player): takes them
// from the combined player info, counts during matches on the client, and after every finished
// match that is not the tutorial sends the totals, then the usage tables as
// "favourite_statistics". DataManager owns one per player mirror.
class UserStatisticsController {
public:
    static constexpr const char FAVOURITES_KEY[] = "favourite_statistics";

    // Takes the match, kart and tutorial services from the registry (those it finds) and
    // subscribes to the match, kart and kart-container notices it counts.
    explicit UserStatisticsController(Marvane::DataManager& dataManager);
    ~UserStatisticsController();
    UserStatisticsController(const UserStatisticsController&) = delete;
    UserStatisticsController& operator=(const UserStatisticsController&) = delete;

    // Raised after a read from the backend, success or not.
    Engine::Event<UserStatistics&> OnChanged;

    // True from the first Apply on.
    bool Loaded() const { return _loaded; }
    // The current player of the data service and that player's statistics.
    User* CurrentUser() const;
    UserStatistics& Statistics() const;

    // Removes every subscription this controller made.
    void Reset();
    // Statistics, then favourites, from a combined player info; marks the controller loaded.
    void Apply(const GameBackend::GetPlayerCombinedInfoResultPayload& info);
    // Sets the statistics read at load; a name the list lacks reads as 0.
    void ApplyStatistics(const std::vector<GameBackend::StatisticValue>& statistics);
    // Replaces the usage tables from "favourite_statistics"; without a readable record they stay.
    void ApplyFavourites(const GameBackend::UserDataMap& userData);
    // Reads the statistics from the backend (signed in only), then the favourites.
    void Update();
    void UpdateFavourites();
    // Sends the ten client statistics (totals), then on success the usage tables.
    void SendDataToServer();
    void SendFavouritesToServer();

    // Counts of the player's own kart in a match; nothing is counted in the tutorial.
    void AddObjectsDestroyed(int amount);
    void AddVehiclesDestroyed(int amount);
    void AddDamageDealt(int amount);

    // The ten statistics SendDataToServer sends, in their order, with the values held now.
    std::vector<GameBackend::StatisticUpdate> ClientStatistics() const;

private:
    void Subscribe();
    void RoundFinishedHandler(const Marvane::LeaderboardsItemModel& myRow,
                              const std::vector<Marvane::LeaderboardsItemModel>& rows);
    void MyKartSpawnedHandler(TarnwellKartPhysics::Kart* kart);
    void WeaponEquippedHandler(TarnwellKartPhysics::Kart* kart);
    void BoosterUsedHandler(TarnwellKartPhysics::Kart* kart);
    void RecountOwnership();
    bool IsTutorial() const;

    Marvane::DataManager& _dataManager;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::TutorialManager* _tutorialManager = nullptr;
    // The mirror whose kart container this controller listens to.
    User* _kartsUser = nullptr;
    bool _loaded = false;
    bool _subscribed = false;
    // Replies that arrive after this controller was replaced find it gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Model
