#include "standin/StandinLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/engine/LogText.h"

namespace Standin {

void StandinLog(std::string_view line) {
    static std::mutex lock;
    std::string text = "[standin] " + Engine::LogText(line) + "\n";
    std::lock_guard guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace Standin
