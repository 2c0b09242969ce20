/*
 * Mirrors the player's statistics between the backend and the running match. Backend replies
 * overwrite the current user's UserStatistics, match events add to it, and a finished round sends
 * it back, totals first and usage tables after. The numbers live in the User, not in the
 * controller, and are fetched through DataManager on each access, so a current user has to exist
 * whenever a count, read or send runs. Owned and total kart numbers are derived instead from the
 * kart container and the static data, and OnChanged triggers that recount.
 */
#include "backend/model/UserStatisticsController.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/model/PlayerDataWriter.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model {

UserStatisticsController::UserStatisticsController(Marvane::DataManager& dataManager)
    : _dataManager(dataManager),
      _gameplayManager(Marvane::OptionalService<Marvane::GameplayManager>()),
      _kartManager(Marvane::OptionalService<Marvane::KartManager>()),
      _tutorialManager(Marvane::OptionalService<Marvane::TutorialManager>()) {
    // Has to follow the initialiser list, because Subscribe tests the service pointers looked up
    // there.
    Subscribe();
}

UserStatisticsController::~UserStatisticsController() { Reset(); }

User* UserStatisticsController::CurrentUser() const { return _dataManager.CurrentUser(); }

UserStatistics& UserStatisticsController::Statistics() const { return CurrentUser()->Statistics(); }

// Each subscription passes `this` as its owner, the tag by which Reset later removes it. A handler
// added here needs a matching UnsubscribeOwner there, or its event would keep a lambda holding a
// dangling `this`.
void UserStatisticsController::Subscribe() {
    if (_gameplayManager) {
        _gameplayManager->OnRoundFinished.Subscribe(
            [this](const Marvane::LeaderboardsItemModel& mine, const std::vector<Marvane::LeaderboardsItemModel>& rows) {
                RoundFinishedHandler(mine, rows);
            },
            this);
    }
    if (_kartManager) {
        _kartManager->OnMyKartSpawned.Subscribe([this](TarnwellKartPhysics::Kart* kart) { MyKartSpawnedHandler(kart); },
                                                this);
    }
    Marvane::KartWeapon::WeaponEquipped.Subscribe(
        [this](TarnwellKartPhysics::Kart* kart) { WeaponEquippedHandler(kart); }, this);
    Marvane::KartBooster::BoosterUsed.Subscribe([this](TarnwellKartPhysics::Kart* kart) { BoosterUsedHandler(kart); },
                                                this);
    // The user is remembered so that Reset unsubscribes from this same container, even if
    // CurrentUser returns another one by then.
    if ((_kartsUser = CurrentUser())) {
        auto& karts = _kartsUser->KartsDataContainer();
        karts.OnDataChanged.Subscribe([this] { RecountOwnership(); }, this);
        karts.OnSkinChanged.Subscribe([this](UserKartData&, UserKartSkinData&) { RecountOwnership(); }, this);
    }
    // The controller listens to its own event: after a backend read the ownedKarts and ownedSkins
    // just received are replaced by counts from the kart container.
    OnChanged.Subscribe([this](UserStatistics&) { RecountOwnership(); }, this);
    _subscribed = true;
}

// The services are looked up again: one that left the registry meanwhile is gone with its event.
void UserStatisticsController::Reset() {
    // Makes a repeated call do nothing, as when the destructor runs after an explicit Reset.
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* gameplay = Marvane::OptionalService<Marvane::GameplayManager>())
        gameplay->OnRoundFinished.UnsubscribeOwner(this);
    if (auto* karts = Marvane::OptionalService<Marvane::KartManager>()) karts->OnMyKartSpawned.UnsubscribeOwner(this);
    Marvane::KartWeapon::WeaponEquipped.UnsubscribeOwner(this);
    Marvane::KartBooster::BoosterUsed.UnsubscribeOwner(this);
    if (_kartsUser) {
        _kartsUser->KartsDataContainer().OnDataChanged.UnsubscribeOwner(this);
        _kartsUser->KartsDataContainer().OnSkinChanged.UnsubscribeOwner(this);
        _kartsUser = nullptr;
    }
    // Removes just the controller's own recount handler; other owners' subscriptions to OnChanged
    // stay.
    OnChanged.UnsubscribeOwner(this);
}

// Absent parts are handled differently: without statistics all ten values become 0, while without
// user data the usage tables keep what they hold. OnChanged is not raised here, so no ownership
// recount follows from this call.
void UserStatisticsController::Apply(const GameBackend::GetPlayerCombinedInfoResultPayload& info) {
    ApplyStatistics(info.PlayerStatistics ? *info.PlayerStatistics : std::vector<GameBackend::StatisticValue>{});
    // A named object keeps both branches of the conditional lvalues, so the map is passed by
    // reference; a temporary would force a copy of it.
    static const GameBackend::UserDataMap none;
    ApplyFavourites(info.UserData ? *info.UserData : none);
    _loaded = true;
}

// Overwrites the held values rather than merging them: with damageDealt at 500 and 450 in the
// list, 450 remains. FavouriteKart, FavouriteWeapon and FavouriteBooster are not read, since they
// carry just an id and the counts come from the stored tables.
void UserStatisticsController::ApplyStatistics(const std::vector<GameBackend::StatisticValue>& statistics) {
    auto getFor = [&](StatisticName name) {
        for (const auto& statistic : statistics) {
            // The first entry of a name wins if the list repeats it.
            if (statistic.StatisticName == ToString(name)) return statistic.Value;
        }
        return 0;
    };
    UserStatistics& s = Statistics();
    s.ownedKarts = getFor(StatisticName::OwnedKarts);
    s.ownedSkins = getFor(StatisticName::OwnedSkins);
    s.objectsDestroyed = getFor(StatisticName::ObjectsDestroyed);
    s.damageDealt = getFor(StatisticName::DamageDealt);
    s.maxPointsEarnedPerMatch = getFor(StatisticName::MaxPointsPerMatch);
    s.firstPlace = getFor(StatisticName::WasAtFirstPlace);
    s.secondPlace = getFor(StatisticName::WasAtSecondPlace);
    s.thirdPlace = getFor(StatisticName::WasAtThirdPlace);
    s.vehiclesDestroyed = getFor(StatisticName::VehiclesDestroyed);
    s.TotalGamesPlayed = getFor(StatisticName::TotalGamesPlayed);
}

// A stored list naming an id twice is folded into one count, so every id stays unique.
void UserStatisticsController::ApplyFavourites(const GameBackend::UserDataMap& userData) {
    GameBackend::Json record;
    bool present = false;
    if (!ParseStoredRecord(userData, FAVOURITES_KEY, record, present)) return;
    // Reading into a local first means a record that does not fit leaves all three tables as they
    // were.
    FavouriteStatistics stored;
    std::string error;
    if (!JsonRecords::Read(record, stored, error)) {
        Engine::Debug::LogWarning(std::string("Stored record '") + FAVOURITES_KEY + "' does not fit: " + error);
        return;
    }
    auto table = [](const std::vector<IntPair>& pairs) {
        ObjectUsageStatistics usage;
        // Going through Add does the folding: {7, 2}, {3, 1}, {7, 4} becomes {7, 6}, {3, 1}.
        for (const IntPair& pair : pairs) usage.Add(pair.key, pair.value);
        return usage;
    };
    UserStatistics& s = Statistics();
    s.favouriteBooster = table(stored.boosters);
    s.favouriteKart = table(stored.karts);
    s.favouriteWeapon = table(stored.weapons);
}

// Works as a chain: the token check, the statistics request, then UpdateFavourites from the
// success reply. OnChanged is raised for the statistics reply and again for the favourites reply,
// so a listener must accept being called twice per update. When signed out, nothing is raised.
void UserStatisticsController::Update() {
    if (!Marvane::BackendSession::IsSignedIn()) return;
    // _alive has no other shared owner, so this weak pointer expires when the controller is
    // destroyed.
    std::weak_ptr<int> alive = _alive;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([this, alive] {
        GameBackend::GameBackendClient::GetPlayerStatistics(
            {},
            [this, alive](const GameBackend::GetPlayerStatisticsResult& result) {
                // Must stay ahead of any member access, since `this` dangles once the pointer has
                // expired.
                if (alive.expired()) return;
                Engine::Debug::Log("<color=magenta>GetPlayerStatistics:</color> " +
                                   JsonRecords::Write(result).dump());
                ApplyStatistics(result.Statistics);
                UpdateFavourites();
                OnChanged.Raise(Statistics());
            },
            [this, alive](const Marvane::BackendError& error) {
                if (alive.expired()) return;
                Engine::Debug::LogError("GetPlayerStatistics error: " + error.ErrorMessage);
                // On an error the totals keep their held values, yet listeners are still told and
                // ownership is recounted.
                OnChanged.Raise(Statistics());
            });
    });
}

// Has no sign-in test of its own; Update makes that test before the chain gets here.
void UserStatisticsController::UpdateFavourites() {
    std::weak_ptr<int> alive = _alive;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([this, alive] {
        GameBackend::GetUserDataRequest request;
        request.Keys = std::vector<std::string>{FAVOURITES_KEY};
        GameBackend::GameBackendClient::GetUserData(
            request,
            [this, alive](const GameBackend::GetUserDataResult& result) {
                if (alive.expired()) return;
                Engine::Debug::Log("<color=green>GetUserData->Favourites:</color> " +
                                   JsonRecords::Write(result).dump());
                ApplyFavourites(result.Data);
                OnChanged.Raise(Statistics());
            },
            [this, alive](const Marvane::BackendError& error) {
                if (alive.expired()) return;
                Engine::Debug::LogError("UpdateFavourites error: " + error.ErrorMessage);
                OnChanged.Raise(Statistics());
            });
    });
}

// Of the 13 statistic names the three podium places are left out, which gives ten. Each usage
// table is reduced to its most used id, so an empty table is sent as -1.
std::vector<GameBackend::StatisticUpdate> UserStatisticsController::ClientStatistics() const {
    const UserStatistics& s = Statistics();
    auto entry = [](StatisticName name, std::int32_t value) {
        return GameBackend::StatisticUpdate{std::string(ToString(name)), value};
    };
    return {entry(StatisticName::DamageDealt, s.damageDealt),
            entry(StatisticName::FavouriteBooster, s.favouriteBooster.Favourite()),
            entry(StatisticName::FavouriteKart, s.favouriteKart.Favourite()),
            entry(StatisticName::FavouriteWeapon, s.favouriteWeapon.Favourite()),
            entry(StatisticName::MaxPointsPerMatch, s.maxPointsEarnedPerMatch),
            entry(StatisticName::ObjectsDestroyed, s.objectsDestroyed),
            entry(StatisticName::OwnedKarts, s.ownedKarts),
            entry(StatisticName::OwnedSkins, s.ownedSkins),
            entry(StatisticName::VehiclesDestroyed, s.vehiclesDestroyed),
            entry(StatisticName::TotalGamesPlayed, s.TotalGamesPlayed)};
}

void UserStatisticsController::SendDataToServer() {
    Engine::Debug::Log("<color=yellow>Sending Statistics...</color>");
    GameBackend::UpdatePlayerStatisticsRequest request;
    // The totals are copied before the token check, so counts added while the request waits are
    // not part of it. The usage tables are read later, in the success callback, and can therefore
    // be newer than the favourite ids sent here.
    request.Statistics = ClientStatistics();
    std::weak_ptr<int> alive = _alive;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([this, alive, request] {
        GameBackend::GameBackendClient::UpdatePlayerStatistics(
            request,
            [this, alive](const GameBackend::UpdatePlayerStatisticsResult&) {
                // The tables are saved only after the totals were accepted; a failed update skips
                // them. The error callback needs no such test because it captures nothing.
                if (!alive.expired()) SendFavouritesToServer();
            },
            [](const Marvane::BackendError& error) {
                Engine::Debug::LogError("SendDataToServer error: " + JsonRecords::Write(error).dump());
            });
    });
}

void UserStatisticsController::SendFavouritesToServer() {
    const UserStatistics& s = Statistics();
    // Positional initialisation must follow the member order boosters, karts, weapons. All three
    // have the same type, so a swap would compile and store counts under the wrong name.
    FavouriteStatistics favourites{s.favouriteBooster.items, s.favouriteKart.items, s.favouriteWeapon.items};
    PlayerDataWriter::Save(FAVOURITES_KEY, JsonRecords::Write(favourites).dump());
}

// Without a tutorial service this is false, so counting goes on as in a normal match.
bool UserStatisticsController::IsTutorial() const { return _tutorialManager && _tutorialManager->IsTutorial(); }

// Like its two siblings below, changes the held value and sends nothing; the new total goes out
// with the next SendDataToServer.
void UserStatisticsController::AddObjectsDestroyed(int amount) {
    if (!IsTutorial()) Statistics().objectsDestroyed += amount;
}

void UserStatisticsController::AddVehiclesDestroyed(int amount) {
    if (!IsTutorial()) Statistics().vehiclesDestroyed += amount;
}

void UserStatisticsController::AddDamageDealt(int amount) {
    if (!IsTutorial()) Statistics().damageDealt += amount;
}

// Only the survival mode keeps a best score: a classic match's points are not comparable.
void UserStatisticsController::RoundFinishedHandler(const Marvane::LeaderboardsItemModel& myRow,
                                                    const std::vector<Marvane::LeaderboardsItemModel>&) {
    // A tutorial round neither counts as a game played nor triggers a send.
    if (IsTutorial()) return;
    UserStatistics& s = Statistics();
    s.TotalGamesPlayed += 1;
    // The row may come without player data, which leaves the best score alone. With a best of 120,
    // a round of 90 changes nothing and one of 150 replaces it.
    if (_gameplayManager && _gameplayManager->GameplayMode() == Marvane::Enumerators::GameplayMode::Immortal &&
        myRow.playerData && myRow.playerData->PlayerStatistics.victoryPoints > s.maxPointsEarnedPerMatch) {
        s.maxPointsEarnedPerMatch = myRow.playerData->PlayerStatistics.victoryPoints;
    }
    // Comes last because the request copies the values at once; sent earlier, it would miss this
    // round's game and best score.
    SendDataToServer();
}

void UserStatisticsController::MyKartSpawnedHandler(TarnwellKartPhysics::Kart* kart) {
    if (kart) Statistics().favouriteKart.Add(static_cast<std::int32_t>(kart->KartId), 1);
}

void UserStatisticsController::WeaponEquippedHandler(TarnwellKartPhysics::Kart* kart) {
    // The event is not tied to one kart, so notices of other karts are filtered out here.
    // PowerupType::None is skipped to keep it from becoming a favourite.
    if (!kart || !kart->IsMyVehicle || !kart->Weapon || kart->Weapon->Type == Marvane::PowerupType::None) return;
    Statistics().favouriteWeapon.Add(static_cast<std::int32_t>(kart->Weapon->Type), 1);
}

// The type is read from the kart during the notice, so BoosterUsed has to be raised while the
// kart's Booster still holds it.
void UserStatisticsController::BoosterUsedHandler(TarnwellKartPhysics::Kart* kart) {
    if (!kart || !kart->IsMyVehicle || !kart->Booster || kart->Booster->Type == Marvane::PowerupType::None) return;
    Statistics().favouriteBooster.Add(static_cast<std::int32_t>(kart->Booster->Type), 1);
}

void UserStatisticsController::RecountOwnership() {
    UserStatistics& s = Statistics();
    // Starting from zero makes the recount repeatable, however often the events fire.
    s.ownedKarts = 0;
    s.ownedSkins = 0;
    for (const auto& kart : CurrentUser()->KartsDataContainer().Karts) {
        // Skins of a kart that was not bought are left out too. Two bought karts with 2 and 1
        // bought skins give ownedKarts 2 and ownedSkins 3.
        if (!kart || !kart->bought) continue;
        ++s.ownedKarts;
        for (const UserKartSkinData& skin : kart->skinData.skinData) s.ownedSkins += skin.bought ? 1 : 0;
    }
    const auto* staticData = _dataManager.StaticData();
    // Without static data both totals stay at 0.
    s.totalKarts = 0;
    s.totalSkins = 0;
    if (staticData) {
        for (const auto& kart : staticData->KartsData().KartsCollection()) {
            ++s.totalKarts;
            s.totalSkins += static_cast<std::int32_t>(kart.skins.size());
        }
    }
}

}  // namespace Model
