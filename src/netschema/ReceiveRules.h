#pragma once

#include <functional>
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

// A freeze area outlives its shooter's kart (a kart switch, a revive into a fresh kart), and its
// ticks and slows then name no dealer or source. On the host the game's combat limits tell the
// actor checks, per runtime, whether the sender's last ice-cannon beam is recent enough for such
// a dealer-less ice hit or slow; without a window it passes only while the sender has a live
// projectile. An empty window removes it.
using IceAreaWindow = std::function<bool(ConnectionId sender)>;
void SetIceAreaWindow(const INetworkRuntime& runtime, IceAreaWindow window);
// Whether the window of that runtime holds the sender's last beam; false without a window.
bool InIceAreaWindow(const INetworkRuntime& runtime, ConnectionId sender);

// The developer cheat that kills every bot: one weapon hit of this amount and projectile type
// that ignores the damage reduction. Only a host built with the developer tools sends it (the
// host's own events are not checked); every host drops a client's copy as a cause mismatch.
inline constexpr int KillAllBotsDamage = 300;
inline constexpr int KillAllBotsProjectileType = 2;
}  // namespace ReceiveRules

}  // namespace Marvane
