/*
 * Defines how the round start event is described, created and dispatched, through one static
 * descriptor that each instance hands to its base class.
 */
#include "netschema/MatchStarted.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

MatchStarted::MatchStarted() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& MatchStarted::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The place in this list must agree with PropertyIndex, because the accessors find the text by
    // that number.
    static const TypeDescriptor descriptor(
        TypeIdValue, "MatchStarted",
        {
            P::TextProperty("ActiveEvents", Net::TextEncoding::Utf8, PayloadTextMaxBytes),
        },
        []() -> NetObject* { return new MatchStarted(); }, GlobalSenderRule::ServerOnly, EntitySenderRule::None,
        &DispatchEvent<MatchStarted, IMatchStartedListener>);
    return descriptor;
}

void MatchStarted::SetFields(std::string_view activeEvents) { SetActiveEvents(activeEvents); }

}  // namespace Marvane
