/*
 * Turns an event into bits and back, with SerializeHeader shared by both directions so that the
 * two layouts stay the same. Reading checks the header against the type table before it takes an
 * instance, and fills in the routing last.
 */
#include "platform/net/EventCodec.h"

namespace Marvane {

bool EventCodec::Write(Net::BitWriter& writer, NetworkEvent& evnt) {
    Net::WriteStream stream(writer);
    auto typeId = static_cast<std::uint32_t>(evnt.TypeId());
    std::uint32_t targets = evnt.Targets();
    std::uint64_t entity = evnt.TargetEntity().Value;
    return SerializeHeader(stream, typeId, targets, entity) && evnt.SerializeFields(stream);
}

NetworkEvent* EventCodec::Read(Net::BitReader& reader, EventReliability reliability, const TypeTable& types) {
    Net::ReadStream stream(reader);
    std::uint32_t typeId = 0, targets = 0;
    std::uint64_t entity = 0;
    if (!SerializeHeader(stream, typeId, targets, entity)) return nullptr;

    const TypeDescriptor* type = types.Find(static_cast<int>(typeId));
    if (type == nullptr || type->Kind() != TypeKind::Event) return nullptr;
    auto number = static_cast<std::uint8_t>(targets);
    bool entityForm = IsEntityTargets(number);
    // Target number 3 needs a type with an entity form and a nonzero entity; 4 needs a global
    // form; 0 and 14 are in neither set and are refused.
    if (entityForm ? (!type->HasEntityForm() || entity == 0) : (!IsGlobalTargets(number) || !type->HasGlobalForm())) {
        return nullptr;
    }

    auto* evnt = static_cast<NetworkEvent*>(type->Take());
    if (!evnt->SerializeFields(stream)) {
        evnt->Release();
        return nullptr;
    }
    evnt->SetRouting(number, ConnectionId{}, reliability, NetworkId{entity});
    return evnt;
}

}  // namespace Marvane
