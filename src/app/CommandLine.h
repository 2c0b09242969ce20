#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Marvane {

// Reads the process's command-line arguments (as the engine holds them, program name included).
class CommandLine {
public:
    // True when arg is one whole argument (exact, case-sensitive).
    static bool HasArg(std::string_view arg);
    // The argument after the first one equal to arg; none when arg is absent or is the last argument.
    static std::optional<std::string> GetArg(std::string_view arg);
};

}  // namespace Marvane
