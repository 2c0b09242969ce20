/*
 * Walks all kart records so that at most the requested id stays selected, then stores and
 * announces that kart.
 */
#include "backend/commands/KartSelectCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

void KartSelectCommand::ExecuteImpl() {
    auto& container = user.KartsDataContainer();
    for (const auto& kart : container.Karts) {
        // Read before the flag is overwritten, so only a record that really loses the selection is
        // sent.
        bool wasSelected = kart->selected;
        kart->selected = kart->id == kartId;
        if (wasSelected && !kart->selected) SendKartDataToServer(*kart);
    }
    if (::Model::UserKartData* kart = container.Find(kartId)) {
        SendKartDataToServer(*kart);
        container.OnSelectedChanged.Raise(*kart);
    }
}

}  // namespace Model::Commands::UserCommands
