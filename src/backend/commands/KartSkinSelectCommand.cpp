/*
 * Moves the selected flag to one skin of a kart and announces the change.
 */
#include "backend/commands/KartSkinSelectCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

void KartSkinSelectCommand::ExecuteImpl() {
    auto& container = user.KartsDataContainer();
    ::Model::UserKartData& kart = container.Get(kartId);
    for (auto& skin : kart.skinData.skinData) skin.selected = skin.id == skinId;
    if (::Model::UserKartSkinData* skin = kart.skinData.Find(skinId)) {
        // The flags are already rewritten here, so the record sent carries the new selection.
        SendKartDataToServer(kart);
        container.OnSkinChanged.Raise(kart, *skin);
    }
}

}  // namespace Model::Commands::UserCommands
