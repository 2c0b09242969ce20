/*
 * Describes an event that carries one spawn point index; its global form throws SenderRuleError
 * when the running runtime is not the server.
 */
#include "netschema/CalendarEventObjectCreated.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

CalendarEventObjectCreated::CalendarEventObjectCreated() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& CalendarEventObjectCreated::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Built once, on the first call. For the entity forms the rule below asks only that the entity
    // is attached; the server rule applies to the global forms alone.
    static const TypeDescriptor descriptor(
        TypeIdValue, "CalendarEventObjectCreated",
        {
            P::Integer("SpawnPointIndex", 8, 0, 0, 255),
        },
        []() -> NetObject* { return new CalendarEventObjectCreated(); }, GlobalSenderRule::ServerOnly,
        EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<CalendarEventObjectCreated, ICalendarEventObjectCreatedListener>);
    return descriptor;
}

void CalendarEventObjectCreated::SetFields(int spawnPointIndex) { SetSpawnPointIndex(spawnPointIndex); }

}  // namespace Marvane
