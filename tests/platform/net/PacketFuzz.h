#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MarvaneTest {

// Feeds one input to the match runtime's packet and handshake parsing. The input is cut into
// datagrams (each a 2-byte little-endian length, then that many bytes; what is left is the last
// one), read in turn by a connection's packet layer with its reliable and unreliable channels,
// and every message they deliver is read as the runtime reads its handshake: the hello's version
// and connect token, the welcome's number, the refusal's code, the goodbye's token, with the
// game's token classes registered. The whole input is also read as a bare hello. Never throws; a
// crash, a sanitizer report or a failed expectation is the finding.
void FuzzPackets(const std::uint8_t* data, std::size_t size);

// Framed inputs of valid packets: hellos with a full, a truncated and an oversized connect token,
// a goodbye with a disconnect token, unreliable messages; seeds to mutate.
std::vector<std::vector<std::uint8_t>> PacketSeeds();

}  // namespace MarvaneTest
