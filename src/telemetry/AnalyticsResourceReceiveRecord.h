/*
 * Stores one received resource as four plain fields behind the IAnalyticsResourceReceive
 * accessors. A caller fills it by constructor or setters, then calls SendTelemetryEvent, which
 * passes the record itself to the analytics service.
 */
#pragma once

#include "telemetry/IAnalyticsResourceReceive.h"

namespace Marvane {

// A plain received-resource record: the properties as fields, sent through AnalyticsManager.
// The kart, skin and driver-item purchases report with it too.
class AnalyticsResourceReceiveRecord : public IAnalyticsResourceReceive {
public:
    // Starts with empty texts, value 0 and source None, so the setters have to run before sending.
    AnalyticsResourceReceiveRecord() = default;
    AnalyticsResourceReceiveRecord(std::string resourceType, std::string id, std::int32_t value,
                                   Enumerators::AnalyticsSource source)
        : _resourceType(std::move(resourceType)), _id(std::move(id)), _value(value), _source(source) {}

    // Returns a reference to the field: it ends with the record and shows later SetResourceType
    // calls.
    const std::string& ResourceType() const override { return _resourceType; }
    void SetResourceType(std::string value) override { _resourceType = std::move(value); }
    const std::string& Id() const override { return _id; }
    void SetId(std::string value) override { _id = std::move(value); }
    std::int32_t Value() const override { return _value; }
    void SetValue(std::int32_t value) override { _value = value; }
    Enumerators::AnalyticsSource Source() const override { return _source; }
    void SetSource(Enumerators::AnalyticsSource value) override { _source = value; }
    void SendTelemetryEvent() override;

private:
    std::string _resourceType;
    std::string _id;
    std::int32_t _value = 0;
    Enumerators::AnalyticsSource _source = Enumerators::AnalyticsSource::None;
};

}  // namespace Marvane
