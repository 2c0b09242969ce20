/*
 * Searches the engine's argument list from front to back for exact matches, without parsing or
 * changing it.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "platform/engine/Application.h"

namespace Marvane {

bool CommandLine::HasArg(std::string_view arg) {
    const auto& args = Engine::Application::CommandLineArgs();
    return std::find(args.begin(), args.end(), arg) != args.end();
}

std::optional<std::string> CommandLine::GetArg(std::string_view arg) {
    const auto& args = Engine::Application::CommandLineArgs();
    auto it = std::find(args.begin(), args.end(), arg);
    // The end is tested first, because std::next must not step past it.
    if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
    return *std::next(it);
}

}  // namespace Marvane
