#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Marvane {
class GameplayManager;
}

// The optional in-app log recorder. Switched on from the hidden console button, it keeps the
// engine's log lines in memory (the newest 200,000 characters) and writes them to
// "MarvaneDebugLog.txt" in the persistent data folder, which the player can share. Because the
// file can leave the device, addresses are recorded without their query and token values never.
// Nothing is recorded or saved on the match server.
class DebugLogger : public Engine::Component {
public:
    static constexpr const char* EXTENSION = ".txt";
    // Characters.
    static constexpr std::size_t MAX_SYMBOLS = 200000;
    static constexpr const char* SharingMarker = "\n\n\n*****FILE SHARING*****\n\n";

    static DebugLogger* Instance() { return _instance.Get(); }

    std::string _fileName = "MarvaneDebugLog";
    bool _info = true;
    bool _warning = true;
    bool _error = true;

    // Switches the logger's object on or off; on, it follows the log hook and, when the match
    // service is known, saves when the race results are shown.
    void SetActive(bool value);
    // Appends the recorded lines as one indented JSON array, or rewrites the file with them once
    // it has reached 200,000 characters. Failures are logged and swallowed.
    void SaveToFile();
    // Appends a sharing marker and the lines, then opens the share sheet with the file.
    void ShareLogs();
    static bool IsMatchmakingServer();

    std::filesystem::path FilePath() const;
    const std::deque<std::string>& Messages() const { return _messages; }
    std::size_t RecordedCharacters() const { return _recordedCharacters; }

    // Removes what a shared log must never carry: the query of every address and the value of
    // every token, ticket, key or password field.
    static std::string Sanitize(const std::string& message);

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Unsubscribe();
    void Record(const std::string& message, Engine::LogType type);
    std::string MessagesJson() const;

    std::deque<std::string> _messages;
    std::size_t _recordedCharacters = 0;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _logToken = 0;
    Engine::EventToken _resultsToken = 0;
    static inline Engine::Ref<DebugLogger> _instance;
};
