/*
 * Describes the match end event, a single leaderboard text that only the server may send, and
 * routes it to its listener interface.
 */
#include "netschema/MatchEnded.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

MatchEnded::MatchEnded() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& MatchEnded::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The text limit is the large payload one, because all the rows travel together in this one
    // field.
    static const TypeDescriptor descriptor(
        TypeIdValue, "MatchEnded",
        {
            P::TextProperty("Leaderboard", Net::TextEncoding::Ascii, PayloadTextMaxBytes),
        },
        []() -> NetObject* { return new MatchEnded(); }, GlobalSenderRule::ServerOnly, EntitySenderRule::None,
        &DispatchEvent<MatchEnded, IMatchEndedListener>);
    return descriptor;
}

void MatchEnded::SetFields(std::string_view leaderboard) { SetLeaderboard(leaderboard); }

}  // namespace Marvane
