/*
 * Describes the collected-object event to the network layer, with a spawn point index as its
 * single property and separate sender rules for global and entity use.
 */
#include "netschema/CalendarEventObjectCollected.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

CalendarEventObjectCollected::CalendarEventObjectCollected() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& CalendarEventObjectCollected::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Built once, on the first call. The factory's constructor calls StaticDescriptor again, so it
    // must not run before this initialisation ends.
    static const TypeDescriptor descriptor(
        TypeIdValue, "CalendarEventObjectCollected",
        {
            P::Integer("SpawnPointIndex", 8, 0, 0, 255),
        },
        []() -> NetObject* { return new CalendarEventObjectCollected(); }, GlobalSenderRule::ServerOnly,
        EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<CalendarEventObjectCollected, ICalendarEventObjectCollectedListener>);
    return descriptor;
}

void CalendarEventObjectCollected::SetFields(int spawnPointIndex) { SetSpawnPointIndex(spawnPointIndex); }

}  // namespace Marvane
