#pragma once

#include "app/IService.h"

namespace Marvane {

// The analytics service; its subsystem fills in the events and the last-session record.
class AnalyticsManager : public IService {
public:
    void Init() override {}
    void Dispose() override {}

    // Subscribed by the application root to its focus and pause events.
    void OnApplicationFocusHandler(bool hasFocus) {}
    void OnApplicationPauseHandler(bool paused) {}
    // Stores the record of the current play session.
    virtual void SaveLastSessionData() {}
};

}  // namespace Marvane
