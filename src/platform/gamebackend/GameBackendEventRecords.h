#pragma once

#include <optional>
#include <string>
#include <vector>

// The record machinery comes with the backend records.
#include "platform/gamebackend/GameBackendRecords.h"

// The hosted backend's analytics writes: telemetry events and player events. Tags and payload
// objects keep their members' order on the wire.
namespace GameBackend {

// A tag without a value goes out as null.
using EventTags = JsonRecords::OrderedMap<std::optional<std::string>>;

struct EventContents {
    std::string EventNamespace;
    std::string Name;
    // The payload as JSON text.
    std::string PayloadJSON;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = EventContents;
        return std::make_tuple(Field("EventNamespace", &T::EventNamespace), Field("Name", &T::Name),
                               Field("PayloadJSON", &T::PayloadJSON));
    }
};

struct WriteEventsRequest {
    std::vector<EventContents> Events;
    EventTags CustomTags;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Events", &WriteEventsRequest::Events),
                               Field("CustomTags", &WriteEventsRequest::CustomTags));
    }
};

struct WriteEventsResponse {
    std::vector<std::string> AssignedEventIds;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("AssignedEventIds", &WriteEventsResponse::AssignedEventIds));
    }
};

struct WriteClientPlayerEventRequest {
    std::string EventName;
    // {"Payload": the record, or its JSON text}.
    JsonRecords::OrderedJson Body = JsonRecords::OrderedJson::object();
    EventTags CustomTags;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = WriteClientPlayerEventRequest;
        return std::make_tuple(Field("EventName", &T::EventName), Field("Body", &T::Body),
                               Field("CustomTags", &T::CustomTags));
    }
};

struct WriteEventResponse {
    std::string EventId;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("EventId", &WriteEventResponse::EventId));
    }
};

}  // namespace GameBackend
