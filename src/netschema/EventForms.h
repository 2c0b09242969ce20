#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "netschema/TextLimits.h"
#include "platform/net/EventTargets.h"
#include "platform/net/NetworkEvent.h"
#include "platform/net/NetworkId.h"

namespace Marvane {

// A broken sender rule: a programming error, raised by Create (and so by Post), never caught by
// game code. Nothing is sent.
class SenderRuleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace SenderRuleMessages {
inline constexpr const char* NotServer = "You are not the server, you can not raise this event";
inline constexpr const char* NotClient = "You are not a client, you can not raise this event";
inline constexpr const char* NotAttached = "You can not raise events on entities which are not attached";
// "You are not the owner of {0}, you can not raise this event", {0} being the entity.
std::string NotOwner(NetworkId entity);
}  // namespace SenderRuleMessages

namespace EventCreation {
// The full global form: the type's sender rule, then a fresh instance with its routing stored.
// None when no runtime runs or the runtime gives no instance of the type.
NetworkEvent* CreateGlobal(const TypeDescriptor& type, int targets, ConnectionId connection,
                           EventReliability reliability);
// The full entity form: an entity is required (std::invalid_argument "entity"), must be attached,
// and for an owner-only type owned here; then a fresh Unreliable instance.
NetworkEvent* CreateEntity(const TypeDescriptor& type, NetworkId entity, int targets);
}  // namespace EventCreation

// The create and post forms of an event type E whose fields, in property order, have the types
// Fields. Global forms exist when Global, entity forms when Entity. A form without reliability
// is ReliableOrdered; without targets and connection it goes to Everyone; with a connection to
// that connection alone (target number 10). Entity forms are always Unreliable and go to
// EntityEventTargets::Everyone without targets. Post creates, sets every field through its
// setter (so clamps apply) and sends; it returns false, sending nothing, when Create gave none.
template <typename E, bool Global, bool Entity, typename... Fields>
class EventForms {
public:
    static E* Create(EventTargets targets, ConnectionId connection, EventReliability reliability) requires Global {
        return Global_(static_cast<int>(targets), connection, reliability);
    }
    static E* Create(EventTargets targets) requires Global {
        return Global_(static_cast<int>(targets), ConnectionId{}, EventReliability::ReliableOrdered);
    }
    static E* Create(EventTargets targets, EventReliability reliability) requires Global {
        return Global_(static_cast<int>(targets), ConnectionId{}, reliability);
    }
    static E* Create(ConnectionId connection) requires Global {
        return Global_(SingleConnectionTargets, connection, EventReliability::ReliableOrdered);
    }
    static E* Create(ConnectionId connection, EventReliability reliability) requires Global {
        return Global_(SingleConnectionTargets, connection, reliability);
    }
    static E* Create() requires Global {
        return Global_(static_cast<int>(EventTargets::Everyone), ConnectionId{}, EventReliability::ReliableOrdered);
    }
    static E* Create(EventReliability reliability) requires Global {
        return Global_(static_cast<int>(EventTargets::Everyone), ConnectionId{}, reliability);
    }
    static E* Create(NetworkId entity, EntityEventTargets targets) requires Entity {
        return static_cast<E*>(EventCreation::CreateEntity(E::StaticDescriptor(), entity, static_cast<int>(targets)));
    }
    static E* Create(NetworkId entity) requires Entity { return Create(entity, EntityEventTargets::Everyone); }

    static bool Post(EventTargets targets, ConnectionId connection, EventReliability reliability,
                     Fields... fields) requires Global {
        return Finish(Create(targets, connection, reliability), fields...);
    }
    static bool Post(EventTargets targets, Fields... fields) requires Global {
        return Finish(Create(targets), fields...);
    }
    static bool Post(EventTargets targets, EventReliability reliability, Fields... fields) requires Global {
        return Finish(Create(targets, reliability), fields...);
    }
    static bool Post(ConnectionId connection, Fields... fields) requires Global {
        return Finish(Create(connection), fields...);
    }
    static bool Post(ConnectionId connection, EventReliability reliability, Fields... fields) requires Global {
        return Finish(Create(connection, reliability), fields...);
    }
    static bool Post(Fields... fields) requires Global { return Finish(Create(), fields...); }
    static bool Post(EventReliability reliability, Fields... fields) requires Global {
        return Finish(Create(reliability), fields...);
    }
    static bool Post(NetworkId entity, EntityEventTargets targets, Fields... fields) requires Entity {
        return Finish(Create(entity, targets), fields...);
    }
    static bool Post(NetworkId entity, Fields... fields) requires Entity { return Finish(Create(entity), fields...); }

private:
    static E* Global_(int targets, ConnectionId connection, EventReliability reliability) {
        return static_cast<E*>(EventCreation::CreateGlobal(E::StaticDescriptor(), targets, connection, reliability));
    }
    static bool Finish(E* evnt, Fields... fields) {
        if (evnt == nullptr) return false;
        evnt->SetFields(fields...);
        evnt->Send();
        return true;
    }
};

}  // namespace Marvane
