/*
 * Settles the kart's squad place at construction and applies it at execution, so squad changes
 * made between the two do not alter the place.
 */
#include "backend/commands/KartFavouriteCommand.h"

#include <string>

#include "backend/model/User.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

KartFavouriteCommand::KartFavouriteCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, bool isFavorite_,
                                           std::int32_t index_, bool changeLocal_, bool sendToServer_)
    : BaseKartCommand(user, kartId),
      isFavorite(isFavorite_),
      index(-1),
      changeLocal(changeLocal_),
      sendToServer(sendToServer_) {
    // Called in the body because SetIndex may set squadFull. In the initializer list, that
    // member's own default would be applied afterwards and clear it again.
    index = SetIndex(index_);
}

// With 4 slots, appending to a squad of 2 gives place 2, while a squad of 4 sets squadFull. An
// explicit place is taken without comparing it to the squad size.
std::int32_t KartFavouriteCommand::SetIndex(std::int32_t requested) {
    if (requested != -1) return isFavorite ? requested : -1;
    if (!isFavorite) return -1;
    auto squadSize = static_cast<std::int32_t>(user.KartsDataContainer().FavoriteKarts().size());
    if (squadSize < user.NumberOfStationKartSlots) return squadSize;
    squadFull = true;
    return -1;
}

void KartFavouriteCommand::ExecuteImpl() {
    auto& container = user.KartsDataContainer();
    if (squadFull) {
        Engine::Debug::LogWarning("The squad already holds " + std::to_string(user.NumberOfStationKartSlots) +
                                  " karts; " + std::string(Marvane::Enumerators::EnumName(kartId)) + " is not added");
        container.OnFavoriteKartsChanged.Raise();
        return;
    }
    ::Model::UserKartData& kart = container.Get(kartId);
    kart.favourite = isFavorite;
    kart.favouriteIndex = index;
    if (changeLocal) {
        // A refused append has already returned, so -1 here means a removal.
        if (index == -1) ChangeFavIndexesForRestKarts();
        container.OnFavoriteKartsChanged.Raise();
    }
    if (sendToServer) SendKartDataToServer(kart);
}

void KartFavouriteCommand::ChangeFavIndexesForRestKarts() {
    // Squad places 0, 2, 3 become 0, 1, 2.
    std::int32_t place = 0;
    for (const auto& kart : user.KartsDataContainer().FavoriteKarts()) kart->favouriteIndex = place++;
}

}  // namespace Model::Commands::UserCommands
