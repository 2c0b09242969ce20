#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/net/ITransport.h"

namespace Net {

// The UDP transports the match runtime can run on: ENet's, or our own batched one (UdpTransport).
// Both carry the runtime's packets unchanged; they differ only in their own framing.
enum class UdpTransportKind { Enet, Udp };

// The one choice of transport: what the runtime uses when its settings name no factory of their own.
// ENet, the library the runtime was built on and the one the game ships with; the batched
// transport is chosen through RuntimeSettings::TransportFactory.
constexpr UdpTransportKind DefaultUdpTransport = UdpTransportKind::Enet;

std::unique_ptr<ITransport> MakeUdpTransport(UdpTransportKind kind = DefaultUdpTransport);

// "enet" or "udp", and back; none for any other name.
const char* UdpTransportKindName(UdpTransportKind kind);
std::optional<UdpTransportKind> ParseUdpTransportKind(std::string_view name);

}  // namespace Net
