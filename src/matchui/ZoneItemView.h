#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

class Countdown;

// The HUD icon of one objective zone of the match: its number (1 ..) and the objective countdown
// it follows; its looks come with the HUD's icon template.
class ZoneItemView : public Engine::Component {
public:
    int zoneNumber = 0;
    Countdown* countdown = nullptr;

    // Empty: no zone shown yet.
    void ResetState() { _isEmpty = true; }
    bool IsEmpty() const { return _isEmpty; }
    bool WantsUpdate() const override { return false; }

private:
    bool _isEmpty = true;
};

}  // namespace Marvane
