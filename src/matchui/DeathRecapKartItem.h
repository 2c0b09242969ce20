#pragma once

#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// One kart card of the death recap: the kart's picture in its skin, its rarity bar and text, its
// name, the player's name and the perks it drove with.
class DeathRecapKartItem : public Engine::Component {
public:
    Engine::UI::Image* _kartIcon = nullptr;
    Engine::UI::Image* _rarityBar = nullptr;
    Engine::UI::Text* _kartName = nullptr;
    Engine::UI::Text* _playerName = nullptr;
    Engine::UI::Text* _rarityText = nullptr;
    std::vector<Engine::UI::Image*> _perks;

    // `perks` are perk numbers, in the card's order. A skin the kart does not have shows the
    // kart's first skin; a kart the game does not have leaves the card as it is, with an error.
    void Init(Enumerators::KartId kartId, int skinId, const std::string& playerName, const std::vector<int>& perks);

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
