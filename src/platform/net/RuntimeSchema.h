#pragma once

#include <string_view>
#include <vector>

#include "platform/net/ReceivePolicy.h"
#include "platform/net/TypeDescriptor.h"

namespace Net {

// A template the runtime creates entities from: the number both ends know it by, the engine
// template's name, the type of the one state its entities carry, and whether a client may
// create one (every template is the host's otherwise).
struct SpawnableTemplate {
    int Id = 0;  // 1..MaxSpawnableId
    std::string_view Name;
    int StateTypeId = 0;
    bool ClientMayCreate = false;
};

// The command of a schema: the state type whose entities take it, its type and its parts' types.
struct CommandSchema {
    int StateTypeId = 0;  // 0: no entity takes commands
    // Makes Marvane::NetworkCommand instances whose parts are of the two types below.
    const Marvane::TypeDescriptor* Command = nullptr;
    const Marvane::TypeDescriptor* Input = nullptr;
    const Marvane::TypeDescriptor* Result = nullptr;
};

// What a game gives the runtime of its schema when it starts one (RuntimeSettings::Schema): every
// wire type (states, the command and its parts, events), the spawnable templates, the command
// and the receive rules of its events. Kept by reference: it lives as long as the process.
struct RuntimeSchema {
    // A template id travels in 5 bits.
    static constexpr int MaxSpawnableId = 31;

    std::vector<const Marvane::TypeDescriptor*> Types;
    std::vector<SpawnableTemplate> Spawnables;
    CommandSchema Commands;
    std::vector<Marvane::ReceivePolicy::Rule> ReceiveRules;
};

}  // namespace Net
