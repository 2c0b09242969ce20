#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MarvaneTest {

// Feeds one input to the JSON record reader. The first byte picks one of the record types the
// backend's replies, the title data and the stored player records are read into (its top bit:
// whether member order is kept, as replies are read); the rest is the text. A record that reads
// must write, and what it writes must read back and write again to the same text: a record the
// game stores is one it can load. Never throws; a crash, a sanitizer report or a failed
// expectation is the finding.
void FuzzRecords(const std::uint8_t* data, std::size_t size);

// For every record type, its written default and, where the game ships one, an authored text of
// that type (title data, catalogues, stores), each behind its type's byte: seeds to mutate.
std::vector<std::vector<std::uint8_t>> RecordSeeds();

}  // namespace MarvaneTest
