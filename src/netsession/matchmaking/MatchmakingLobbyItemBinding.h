#pragma once

#include "netsession/matchmaking/MatchmakingLobbyItem.h"
#include "platform/engine/Component.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// The binding template of one lobby slot: shows a MatchmakingLobbyItem on the slot's widgets
// each time the wait screen binds it.
class MatchmakingLobbyItemBinding : public Engine::Component {
public:
    Engine::UI::Image* kartImage = nullptr;
    Engine::UI::Image* helmetImage = nullptr;
    Engine::UI::Image* backgroundImage = nullptr;
    Engine::UI::Image* frameImage = nullptr;
    Engine::UI::Text* playerName = nullptr;
    // The slot's loading animation object.
    Engine::GameObject* loader = nullptr;

    void Bind(const MatchmakingLobbyItem& item);
    // The item bound last.
    const MatchmakingLobbyItem& Item() const { return _item; }

    bool WantsUpdate() const override { return false; }

private:
    MatchmakingLobbyItem _item;
};

}  // namespace Marvane
