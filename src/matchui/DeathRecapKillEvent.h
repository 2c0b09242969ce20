#pragma once

#include "platform/engine/Component.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

struct KartKillEventsParam;

// The death recap's line of the kill event the killer scored: its icon, both karts' names and
// the event's name.
class DeathRecapKillEvent : public Engine::Component {
public:
    Engine::UI::Image* _icon = nullptr;
    Engine::UI::Text* _killer = nullptr;
    Engine::UI::Text* _victim = nullptr;
    Engine::UI::Text* _eventName = nullptr;

    // Shows the last event of the kill; none, or a kill without events, leaves the line as it is
    // with an error.
    void Init(const KartKillEventsParam* data);

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
