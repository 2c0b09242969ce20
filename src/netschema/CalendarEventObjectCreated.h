#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class CalendarEventObjectCreated;

class ICalendarEventObjectCreatedListener {
public:
    virtual ~ICalendarEventObjectCreatedListener() = default;
    virtual void OnEvent(const CalendarEventObjectCreated& evnt) = 0;
};

// Host to one client: one of its gifts stands at a spawn point.
class CalendarEventObjectCreated final : public NetworkEvent,
                                         public EventForms<CalendarEventObjectCreated, true, true, int> {
public:
    static constexpr int TypeIdValue = 32;
    enum PropertyIndex : int { SpawnPointIndexProperty };

    CalendarEventObjectCreated();
    static const TypeDescriptor& StaticDescriptor();

    // Index of the spawn point among the spawner's children; 0..255.
    int SpawnPointIndex() const { return IntValue(SpawnPointIndexProperty); }
    void SetSpawnPointIndex(int value) { SetIntValue(SpawnPointIndexProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int spawnPointIndex);
};

}  // namespace Marvane
