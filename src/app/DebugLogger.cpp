#include "app/DebugLogger.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/OptionalService.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/http/Url.h"
#include "platform/mobile/ShareSheet.h"

namespace {

std::string LongTimeText() {
    auto now = Engine::Time::LocalNow();
    std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0u) != 0x80u) ++count;
    return count;
}

}  // namespace

bool DebugLogger::IsMatchmakingServer() { return Marvane::NetworkManager::IsMatchmakingServer(); }

std::filesystem::path DebugLogger::FilePath() const { return Engine::Application::PersistentDataPath() / (_fileName + EXTENSION); }

std::string DebugLogger::Sanitize(const std::string& message) {
    static const std::regex address(R"(https?://[^\s"'<>]+)", std::regex::icase);
    static const std::regex secret(
        R"(([A-Za-z0-9_\-]*(?:token|ticket|secret|password|apikey|api[_\-]key|access[_\-]?key)[A-Za-z0-9_\-]*"?\s*[:=]\s*"?)([^\s"',;&}\]]+))",
        std::regex::icase);
    std::string out;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(message.begin(), message.end(), address); it != std::sregex_iterator(); ++it) {
        out.append(message, from, static_cast<std::size_t>(it->position()) - from);
        out += Http::WithoutQuery(it->str());
        from = static_cast<std::size_t>(it->position() + it->length());
    }
    out.append(message, from, std::string::npos);
    return std::regex_replace(out, secret, "$1<redacted>");
}

void DebugLogger::Start() {
    SetActive(false);
    if (IsMatchmakingServer()) return;
    if (!_instance) {
        _instance = this;
        Engine::GameObject::DontDestroyOnLoad(gameObject());
        _gameplayManager = Marvane::OptionalService<Marvane::GameplayManager>();
    } else if (_instance.Get() != this) {
        Engine::Debug::LogError("DebugLogger Instance already exists!");
        Engine::Object::Destroy(gameObject());
    }
}

void DebugLogger::Unsubscribe() {
    Engine::Debug::MessageReceived().Unsubscribe(_logToken);
    _logToken = 0;
    if (_gameplayManager && _resultsToken != 0 && Marvane::OptionalService<Marvane::GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRaceResultsShown.Unsubscribe(_resultsToken);
    _resultsToken = 0;
}

void DebugLogger::SetActive(bool value) {
    Unsubscribe();
    gameObject()->SetActive(value);
    if (!value) return;
    Engine::Ref<DebugLogger> self(this);
    _logToken = Engine::Debug::MessageReceived().Subscribe([self](const std::string& text, const std::string&, Engine::LogType type) {
        if (DebugLogger* logger = self.Get()) logger->Record(text, type);
    });
    if (_gameplayManager)
        _resultsToken = _gameplayManager->OnRaceResultsShown.Subscribe([self] {
            if (DebugLogger* logger = self.Get()) logger->SaveToFile();
        });
}

void DebugLogger::Record(const std::string& message, Engine::LogType type) {
    if (IsMatchmakingServer()) return;
    switch (type) {
        case Engine::LogType::Error:
        case Engine::LogType::Assert:
        case Engine::LogType::Exception:
            if (!_error) return;
            break;
        case Engine::LogType::Warning:
            if (!_warning) return;
            break;
        case Engine::LogType::Log:
            if (!_info) return;
            break;
    }
    std::string line = "[" + LongTimeText() + "] [" + Engine::LogTypeName(type) + "] " + Sanitize(message);
    _recordedCharacters += CharacterCount(line);
    _messages.push_back(std::move(line));
    // The newest lines are the ones worth sharing; keep the list within the file's own limit.
    while (_recordedCharacters > MAX_SYMBOLS && _messages.size() > 1) {
        _recordedCharacters -= CharacterCount(_messages.front());
        _messages.pop_front();
    }
}

std::string DebugLogger::MessagesJson() const {
    nlohmann::json lines = nlohmann::json::array();
    for (const std::string& line : _messages) lines.push_back(line);
    return lines.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DebugLogger::SaveToFile() {
    if (IsMatchmakingServer()) return;
    const std::filesystem::path path = FilePath();
    Engine::Debug::Log("=========== LOG FILE SAVED TO: " + path.string() + " ===========");
    std::error_code error;
    bool rewrite = false;
    if (std::filesystem::exists(path, error)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream existing;
        existing << in.rdbuf();
        rewrite = CharacterCount(existing.str()) >= MAX_SYMBOLS;
    }
    const std::string text = MessagesJson();
    std::ofstream out(path, rewrite ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app);
    if (out) out << text;
    if (!out) Engine::Debug::LogError("Failed to save DebugLogger file, reason: cannot write " + path.string());
}

void DebugLogger::ShareLogs() {
    const std::filesystem::path path = FilePath();
    Engine::Debug::Log("=========== Want to share: " + path.string() + " ===========");
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (out) out << SharingMarker << MessagesJson();
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Engine::Debug::LogWarning("File sharing failed, the file at this path doesn't exist >_<'");
        return;
    }
    Mobile::ShareSheet::ShareFile(path, nullptr);
}

void DebugLogger::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveToFile();
}

void DebugLogger::OnApplicationPause(bool paused) {
    if (paused) SaveToFile();
}

void DebugLogger::OnDestroy() {
    Unsubscribe();
    if (_instance.Get() == this) _instance.Reset();
}
