#pragma once

#include "app/IService.h"

namespace Marvane {

class IAnalyticsCurrencyChanged;
class IAnalyticsResourceReceive;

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
    // The economy events that the mirror's commands report.
    virtual void CurrencyChanged(const IAnalyticsCurrencyChanged& data) {}
    virtual void ResourcesReceive(const IAnalyticsResourceReceive& data) {}
};

}  // namespace Marvane
