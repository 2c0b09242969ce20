#pragma once

#include <span>

#include "platform/net/ReceivePolicy.h"

namespace Marvane {

// The game's receive rules, one per event type: who may send it, the targets a client's events
// use, who the event may act for (the sender's own kart, player or projectiles), the damage
// causes, the amount limits and the rate limits of the events a client could flood.
namespace ReceiveRules {
// The table, in type-id order.
std::span<const ReceivePolicy::Rule> All();
// The rule of an event type; none for a type id that is no event.
const ReceivePolicy::Rule* Find(int typeId);
}  // namespace ReceiveRules

}  // namespace Marvane
