#pragma once

#include <cstdint>
#include <string>

#include "app/Enumerators.h"

namespace Marvane {

// The analytics record of a received resource ("XP", "Trophies", a kart, a skin...);
// AnalyticsManager.ResourcesReceive sends it.
class IAnalyticsResourceReceive {
public:
    virtual ~IAnalyticsResourceReceive() = default;

    virtual const std::string& ResourceType() const = 0;
    virtual void SetResourceType(std::string value) = 0;
    virtual const std::string& Id() const = 0;
    virtual void SetId(std::string value) = 0;
    virtual std::int32_t Value() const = 0;
    virtual void SetValue(std::int32_t value) = 0;
    virtual Enumerators::AnalyticsSource Source() const = 0;
    virtual void SetSource(Enumerators::AnalyticsSource value) = 0;
    // Hands the record to AnalyticsManager.ResourcesReceive (nothing without that service).
    virtual void SendTelemetryEvent() = 0;
};

}  // namespace Marvane
