#pragma once

#include <memory>
#include <vector>

#include "app/Enumerators.h"
#include "backend/model/UserKartData.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Core::Managers {
class CatalogKartsDataManager;
}

namespace Model {

class User;

// The player's karts: bought, parts held, skins, the selected kart and the squad of favourites.
// Rebuilt at every short update from the stored "kart_{0}" records and the inventory; changed
// between updates by the kart commands, which also store the records.
class UserKartsDataContainer {
public:
    using KartId = Marvane::Enumerators::KartId;
    using KartList = std::vector<std::shared_ptr<UserKartData>>;

    // `user` is the mirror that holds this container; the kart commands of the catalogue check run on it.
    explicit UserKartsDataContainer(User& user);
    ~UserKartsDataContainer();
    UserKartsDataContainer(const UserKartsDataContainer&) = delete;
    UserKartsDataContainer& operator=(const UserKartsDataContainer&) = delete;

    // At most one record per kart after an update; also holds records of karts shown but not bought.
    KartList Karts;

    Engine::Event<UserKartData&> OnSelectedChanged;
    Engine::Event<> OnDataChanged;
    Engine::Event<> OnFavoriteKartsChanged;
    Engine::Event<UserKartData&, UserKartSkinData&> OnSkinChanged;

    // Rebuild from the player data and the inventory; writes nothing back.
    void Update(const GameBackend::UserDataMap& userData, const std::vector<GameBackend::ItemInstance>& inventory);
    // The first record of that kart; a missing one is appended (default skin bought and selected).
    UserKartData& Get(KartId id);
    // The first record of that kart; none when there is none (nothing is added).
    UserKartData* Find(KartId id) const;
    // The first selected record; none when none is.
    UserKartData* SelectedKart() const;
    // Bought favourites ordered by squad place (equal places keep their list order).
    KartList FavoriteKarts() const;
    // Stores, in one write, the records whose squad data differs from `oldKarts` (copies taken
    // when the garage screen opened); nothing when none differs.
    void TrySendUpdatedFavKarts(const std::vector<UserKartData>& oldKarts);
    // The records, in list order, whose favourite flag or squad place differs from the same kart
    // in `oldKarts`; a kart missing there counts as never having been in the squad.
    KartList GetUpdatedFavKarts(const std::vector<UserKartData>& oldKarts) const;

    // Puts selected skins and squad karts the catalogue withdrew out of use (nothing is stored
    // but a changed selection). Runs each time the catalogue's kart data arrives.
    void OnCatalogUpdated();

private:
    User& _user;
    Core::Managers::CatalogKartsDataManager* _catalog = nullptr;
    Engine::EventToken _catalogToken = 0;
};

}  // namespace Model
