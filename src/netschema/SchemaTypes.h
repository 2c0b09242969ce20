#pragma once

#include <span>

#include "platform/net/TypeDescriptor.h"
#include "platform/net/TypeTable.h"

namespace Marvane {

// Every wire type of the game, for the match schema to hand the runtime and for the decoders to
// find a received type id in.
namespace SchemaTypes {
// The five states, the command and its three parts, and the 25 events, in type-id order.
std::span<const TypeDescriptor* const> All();
// The descriptor of a type id; none for the numbers that belong to no game type.
const TypeDescriptor* Find(int typeId);
// The same types by id, as the event decoder takes them.
const TypeTable& Table();
}  // namespace SchemaTypes

}  // namespace Marvane
