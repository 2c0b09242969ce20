#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class CalendarEventObjectCollected;

class ICalendarEventObjectCollectedListener {
public:
    virtual ~ICalendarEventObjectCollectedListener() = default;
    virtual void OnEvent(const CalendarEventObjectCollected& evnt) = 0;
};

// Host to one client: the gift at a spawn point was collected.
class CalendarEventObjectCollected final : public NetworkEvent,
                                           public EventForms<CalendarEventObjectCollected, true, true, int> {
public:
    static constexpr int TypeIdValue = 33;
    enum PropertyIndex : int { SpawnPointIndexProperty };

    CalendarEventObjectCollected();
    static const TypeDescriptor& StaticDescriptor();

    // Index of the spawn point among the spawner's children; 0..255.
    int SpawnPointIndex() const { return IntValue(SpawnPointIndexProperty); }
    void SetSpawnPointIndex(int value) { SetIntValue(SpawnPointIndexProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int spawnPointIndex);
};

}  // namespace Marvane
