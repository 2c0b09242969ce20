/*
 * Gathers the separate tables for wire types, spawnables, player command and receive rules into
 * one runtime schema. The first call builds it, and later calls return a reference to that same
 * object.
 */
#include "netschema/MatchSchema.h"

#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SchemaTypes.h"
#include "netschema/SpawnableEntityIds.h"

namespace Marvane {

const Net::RuntimeSchema& MatchSchema() {
    static const Net::RuntimeSchema schema = [] {
        Net::RuntimeSchema out;
        auto types = SchemaTypes::All();
        out.Types.assign(types.begin(), types.end());
        // Both ends of the range are included, and the id itself is the index into Names, so Names
        // must have an entry for each id up to Last.
        for (int id = SpawnableEntityIds::First; id <= SpawnableEntityIds::Last; ++id) {
            out.Spawnables.push_back({id, SpawnableEntityIds::Names[static_cast<std::size_t>(id)],
                                      SpawnableEntityIds::StateTypeIdOf(id), SpawnableEntityIds::ClientMayCreate(id)});
        }
        out.Commands = {MatchPlayerState::TypeIdValue, &MatchPlayerCommand::StaticDescriptor(),
                        &MatchPlayerCommandPart::InputDescriptor(), &MatchPlayerCommandPart::ResultDescriptor()};
        auto rules = ReceiveRules::All();
        out.ReceiveRules.assign(rules.begin(), rules.end());
        return out;
    }();
    return schema;
}

}  // namespace Marvane
