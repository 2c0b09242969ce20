/*
 * Describes the replicated match player fields and looks up the player state behind a connection.
 */
#include "netschema/MatchPlayerState.h"

namespace Marvane {

MatchPlayerState::MatchPlayerState() : NetworkState(StaticDescriptor()) {}

const TypeDescriptor& MatchPlayerState::StaticDescriptor() {
    using P = PropertyDescriptor;
    // PropertyIndex order, with PlayerId first. Widths cover the ranges: 20 bits reach 1048575 for
    // VictoryPoints up to 1000000, 10 reach 1023 for TotalKills up to 999, and 7 reach 127 for
    // KillsInRow up to 100.
    static const TypeDescriptor descriptor(TypeIdValue, "MatchPlayerState", TypeKind::State,
                                           {
                                               P::RawInteger("PlayerId"),
                                               P::Integer("VictoryPoints", 20, 0, 0, 1000000),
                                               P::FlagProperty("DiedDuringObjective"),
                                               P::FlagProperty("IsDefeated"),
                                               P::Integer("DeathCount", 4, 0, 0, 9),
                                               P::Integer("MaxDeathCount", 4, 0, 0, 9),
                                               P::Integer("TotalKills", 10, 0, 0, 999),
                                               P::Integer("KillsInRow", 7, 0, 0, 100),
                                               P::FlagProperty("IsSpectator"),
                                               P::FlagProperty("IsBot"),
                                           },
                                           []() -> NetObject* { return new MatchPlayerState(); });
    return descriptor;
}

const IMatchPlayerState* ControlledPlayer(const INetworkRuntime& runtime, ConnectionId connection) {
    // Asks the runtime for a state of this type only. The cast gives null for a null result, so
    // callers must test the pointer before use.
    return dynamic_cast<const IMatchPlayerState*>(runtime.ControlledState(connection, MatchPlayerState::TypeIdValue));
}

}  // namespace Marvane
