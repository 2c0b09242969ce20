#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Marvane {

// The view model of one lobby slot of the matchmaking wait screen. A plain record: the slot's
// binding template reads it again after every change, so it raises no notices.
struct MatchmakingLobbyItem {
    // The kart in its skin.
    Engine::UI::SpriteRef KartImage;
    // The driver suit's outlined helmet.
    Engine::UI::SpriteRef HelmetImage;
    Engine::UI::SpriteRef BackgroundImage;
    Engine::Color BackgroundFrameColor = Engine::Color::White();
    Engine::Color KartImageColor = Engine::Color::White();
    Engine::Color HelmetImageColor = Engine::Color::White();
    std::string PlayerName;
    // The slot shows its loading animation.
    bool LoaderNeeded = true;
};

// The slots' pictures and the text shown in place of the player's own name.
struct MatchmakingPlayerItemSettings {
    // An empty slot.
    Engine::UI::SpriteRef backgroundDefault;
    // A taken slot.
    Engine::UI::SpriteRef backgroundFilled;
    std::string PlayerNameDefault = "You";
};

}  // namespace Marvane
