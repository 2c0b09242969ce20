/*
 * Copies a slot's view model onto whichever widgets are wired, skipping null ones, and keeps the
 * item for reading back.
 */
#include "netsession/matchmaking/MatchmakingLobbyItemBinding.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

void MatchmakingLobbyItemBinding::Bind(const MatchmakingLobbyItem& item) {
    _item = item;
    if (kartImage) {
        // Picture and tint are written together, so a reused slot does not show a new picture in
        // the old colour.
        kartImage->sprite = item.KartImage;
        kartImage->color = item.KartImageColor;
    }
    if (helmetImage) {
        helmetImage->sprite = item.HelmetImage;
        helmetImage->color = item.HelmetImageColor;
    }
    if (backgroundImage) backgroundImage->sprite = item.BackgroundImage;
    if (frameImage) frameImage->color = item.BackgroundFrameColor;
    if (playerName) playerName->text = item.PlayerName;
    if (loader) loader->SetActive(item.LoaderNeeded);
}

}  // namespace Marvane
