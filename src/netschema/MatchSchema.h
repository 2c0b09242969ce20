#pragma once

#include "platform/net/RuntimeSchema.h"

namespace Marvane {

// The match's schema as the runtime takes it at each start (RuntimeSettings::Schema): every wire
// type, the spawnable templates with their states and which of them a client may create, the
// match player's command and the receive rules of the events. Built once, kept for the process.
const Net::RuntimeSchema& MatchSchema();

}  // namespace Marvane
