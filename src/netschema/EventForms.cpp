/*
 * Creates the events behind every Create and Post form: check the sender rule, take an instance
 * from the runtime, store its routing. A broken rule throws, while a missing runtime or instance
 * gives null, which Post reports as false. The rules are checked before an instance is taken, so a
 * throw leaves nothing to release.
 */
#include "netschema/EventForms.h"

#include "platform/net/INetworkRuntime.h"

namespace Marvane {

std::string SenderRuleMessages::NotOwner(NetworkId entity) {
    return "You are not the owner of " + entity.ToString() + ", you can not raise this event";
}

namespace {

// The casts to NetworkEvent here and to the event type in EventForms are unchecked, so the
// descriptor must be the very same object. An instance of another type is released before null is
// returned.
NetworkEvent* TakeInstance(INetworkRuntime& runtime, const TypeDescriptor& type) {
    NetObject* object = runtime.NewInstance(type);
    if (object == nullptr) return nullptr;
    if (&object->Descriptor() != &type) {
        object->Release();
        return nullptr;
    }
    return static_cast<NetworkEvent*>(object);
}

}  // namespace

NetworkEvent* EventCreation::CreateGlobal(const TypeDescriptor& type, int targets, ConnectionId connection,
                                          EventReliability reliability) {
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    if (runtime == nullptr) return nullptr;
    // Only these two rules are tested; a type marked AnyPeer passes both.
    if (type.GlobalRule() == GlobalSenderRule::ServerOnly && !runtime->IsServer()) {
        throw SenderRuleError(SenderRuleMessages::NotServer);
    }
    if (type.GlobalRule() == GlobalSenderRule::ClientsOnly && !runtime->IsClient()) {
        throw SenderRuleError(SenderRuleMessages::NotClient);
    }
    NetworkEvent* evnt = TakeInstance(*runtime, type);
    if (evnt != nullptr) evnt->SetRouting(targets, connection, reliability, NetworkId{});
    return evnt;
}

NetworkEvent* EventCreation::CreateEntity(const TypeDescriptor& type, NetworkId entity, int targets) {
    // Tested before the runtime, so an empty id throws even when no runtime is running.
    if (entity.IsNone()) throw std::invalid_argument("entity");
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    if (runtime == nullptr) return nullptr;
    if (!runtime->IsAttached(entity)) throw SenderRuleError(SenderRuleMessages::NotAttached);
    if (type.EntityRule() == EntitySenderRule::OwnerOnly && !runtime->IsOwner(entity)) {
        throw SenderRuleError(SenderRuleMessages::NotOwner(entity));
    }
    NetworkEvent* evnt = TakeInstance(*runtime, type);
    if (evnt != nullptr) evnt->SetRouting(targets, ConnectionId{}, EventReliability::Unreliable, entity);
    return evnt;
}

}  // namespace Marvane
