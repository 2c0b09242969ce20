#pragma once

#include <string_view>

namespace Standin {

// Writes one "[standin] <line>" line to standard error, whole even when worker threads log at once.
// Lines carry outside text (ids, names, regions, request members), so control characters are
// escaped: nothing a caller sends can end the line or forge another.
void StandinLog(std::string_view line);

}  // namespace Standin
