#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MarvaneTest {

// Feeds one input to every decoder of the match schema: the event codec, every state's update,
// the command's input and result, and the payload text parsers; an event that decodes also goes
// through the receive policy and must encode back to the same bytes' meaning. Never throws; a
// crash, a sanitizer report or a failed expectation is the finding.
void FuzzDecoders(const std::uint8_t* data, std::size_t size);

// Valid encodings of every event at its limits and of every state's full update: seeds to mutate.
std::vector<std::vector<std::uint8_t>> DecoderSeeds();

}  // namespace MarvaneTest
