#pragma once

#include <cstdint>

#include "backend/commands/BaseKartCommand.h"

namespace Model::Commands::UserCommands {

// Puts a kart into the squad of favourites or takes it out. An index of -1 with `isFavorite`
// appends the kart after the current squad; with `changeLocal` the squad is renumbered after a
// removal and OnFavoriteKartsChanged is raised; with `sendToServer` the kart's record is stored.
//
// Appending to a squad that already holds NumberOfStationKartSlots karts is refused: the record
// stays as it was (a warning is logged) and OnFavoriteKartsChanged is still raised, so a toggle
// that asked reads its state again.
class KartFavouriteCommand : public BaseKartCommand {
public:
    KartFavouriteCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, bool isFavorite, std::int32_t index,
                         bool changeLocal, bool sendToServer);

protected:
    void ExecuteImpl() override;

private:
    // The squad place the kart takes; -1 for none.
    std::int32_t SetIndex(std::int32_t requested);
    // The current squad, in squad order, numbered 0, 1, 2 ...
    void ChangeFavIndexesForRestKarts();

    bool isFavorite;
    std::int32_t index;
    bool changeLocal;
    bool sendToServer;
    // The squad is full, so the request to append changes nothing.
    bool squadFull = false;
};

}  // namespace Model::Commands::UserCommands
