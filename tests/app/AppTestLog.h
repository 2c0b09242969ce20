/*
 * Collects log lines for a test by staying subscribed to the engine's message event for exactly
 * the object's lifetime. The console switch is saved before it is turned off and put back at the
 * end, so captures nested in scope restore the outer state.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace AppTest {

// Records every engine log line while alive, with the console silenced.
class LogCapture {
public:
    struct Line {
        Engine::LogType type;
        std::string text;
    };

    LogCapture() : _wasConsoleEnabled(Engine::Debug::ConsoleEnabled()) {
        Engine::Debug::SetConsoleEnabled(false);
        _token = Engine::Debug::MessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, Engine::LogType type) { lines.push_back({type, text}); });
    }
    ~LogCapture() {
        Engine::Debug::MessageReceived().Unsubscribe(_token);
        Engine::Debug::SetConsoleEnabled(_wasConsoleEnabled);
    }
    // The handler holds this object's address, so a copy would receive no lines and would
    // unsubscribe the same token again.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : lines) {
            if (line.type == Engine::LogType::Error) errors.push_back(line.text);
        }
        return errors;
    }

    std::vector<Line> lines;

private:
    bool _wasConsoleEnabled;
    Engine::EventToken _token = 0;
};

}  // namespace AppTest
