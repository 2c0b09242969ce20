#pragma once

#include <span>

#include "netschema/TypeDescriptor.h"

namespace Marvane {

// Every wire type of the game, for the runtime to register when it starts (one registration per
// type) and to find a received type id in.
namespace SchemaTypes {
// The five states, the command and its three parts, and the 25 events, in type-id order.
std::span<const TypeDescriptor* const> All();
// The descriptor of a type id; none for the numbers that belong to no game type.
const TypeDescriptor* Find(int typeId);
}  // namespace SchemaTypes

}  // namespace Marvane
