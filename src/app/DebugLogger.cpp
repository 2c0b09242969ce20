/*
 * Records the engine's log messages while switched on and writes them as JSON to a file that can
 * be shared. SetActive subscribes to the message stream and the race-results event; Record then
 * filters each message by type, stamps and redacts it, and appends it to a list trimmed to a
 * character limit. That list goes to the file when results are shown, when the application loses
 * focus or pauses, and before sharing. Start keeps the first instance across scenes and leaves it
 * switched off.
 */
#include "app/DebugLogger.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>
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
    // In a zone two hours ahead, 12:00:00 UTC arrives here as 14:00:00; a local-time conversion
    // would add the offset again and give 16:00:00.
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow already carries the zone offset
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    // A two-byte letter such as 0xC3 0xA9 counts once: the mask turns its second byte into 0x80.
    // The bytes are read as unsigned so the mask sees plain values.
    for (unsigned char c : text)
        if ((c & 0xC0u) != 0x80u) ++count;
    return count;
}

// The redaction below is two forward scans, each touching a character a bounded number of times,
// so a line of any length costs time in proportion to its length. Only ASCII letters fold case,
// and the white space is the C locale's six characters.

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so the prefix must be given in lower case. `at` must not exceed the
// text's size, or the unsigned subtraction would wrap.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view lowerPrefix) {
    if (text.size() - at < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (Lower(text[at + i]) != lowerPrefix[i]) return false;
    return true;
}

bool IsAddressCharacter(char c) { return !IsSpace(c) && c != '"' && c != '\'' && c != '<' && c != '>'; }

// Length of the "http://" or "https://" that starts at `at` and is followed by at least one address
// character; 0 when no address starts there.
std::size_t SchemeLength(std::string_view text, std::size_t at) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")})
        if (StartsWithNoCase(text, at, scheme) && at + scheme.size() < text.size() && IsAddressCharacter(text[at + scheme.size()]))
            return scheme.size();
    return 0;
}

// Every web address (a scheme, then everything up to white space, a quote or an angle bracket)
// loses its query and fragment.
std::string WithoutAddressQueries(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t scheme = SchemeLength(text, at);
        if (scheme == 0) {
            out += text[at++];
            continue;
        }
        std::size_t end = at + scheme;
        while (end < text.size() && IsAddressCharacter(text[end])) ++end;
        // SchemeLength has already seen one address character after the scheme, so this piece is
        // never just a scheme.
        out += Http::WithoutQuery(text.substr(at, end - at));
        at = end;
    }
    return out;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Stopping at '&', ',' and the closing brackets keeps the neighbouring fields of a query string or
// JSON object in the line.
bool IsValueCharacter(char c) {
    return !IsSpace(c) && c != '"' && c != '\'' && c != ',' && c != ';' && c != '&' && c != '}' && c != ']';
}

bool NamesASecret(std::string_view name) {
    static constexpr std::string_view keys[] = {"token",   "ticket",  "secret",    "password",   "apikey",
                                                "api_key", "api-key", "accesskey", "access_key", "access-key"};
    // Trying each position finds a word inside a longer name: "SessionTicket" matches "ticket" at
    // index 7.
    for (std::size_t at = 0; at < name.size(); ++at)
        for (std::string_view key : keys)
            if (StartsWithNoCase(name, at, key)) return true;
    return false;
}

// A name is a whole run of letters, digits, '_' and '-' that contains a secret-looking word
// ("SessionTicket", "X-EntityToken", "api_key"). After it: an optional closing quote, white space,
// ':' or '=', white space, an optional opening quote, then the value, which runs up to white space,
// a quote or one of ",;&}]". The value becomes "<redacted>"; everything else stays.
std::string WithoutSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsNameCharacter(text[at])) {
            out += text[at++];
            continue;
        }
        std::size_t nameEnd = at;
        while (nameEnd < text.size() && IsNameCharacter(text[nameEnd])) ++nameEnd;
        // Stays npos unless name, separator and a first value character are all found; that is the
        // sign to copy the name unchanged.
        std::size_t valueStart = std::string::npos;
        if (NamesASecret(text.substr(at, nameEnd - at))) {
            // For "SessionTicket": "ab12" the cursor passes the closing quote, the colon, the
            // space and the opening quote, and stops at the a. The output keeps all of these and
            // replaces only ab12.
            std::size_t cursor = nameEnd;
            if (cursor < text.size() && text[cursor] == '"') ++cursor;
            while (cursor < text.size() && IsSpace(text[cursor])) ++cursor;
            if (cursor < text.size() && (text[cursor] == ':' || text[cursor] == '=')) {
                ++cursor;
                while (cursor < text.size() && IsSpace(text[cursor])) ++cursor;
                if (cursor < text.size() && text[cursor] == '"') ++cursor;
                // An empty quoted value fails this test, so there is nothing to replace.
                if (cursor < text.size() && IsValueCharacter(text[cursor])) valueStart = cursor;
            }
        }
        if (valueStart == std::string::npos) {
            out.append(text.substr(at, nameEnd - at));
            // Only the name is consumed; the separators looked at above are copied by the next
            // rounds.
            at = nameEnd;
            continue;
        }
        std::size_t valueEnd = valueStart;
        while (valueEnd < text.size() && IsValueCharacter(text[valueEnd])) ++valueEnd;
        // Copies the name with its separators and opening quote. The closing quote ends the value
        // scan and is copied by the next round.
        out.append(text.substr(at, valueStart - at));
        out += "<redacted>";
        at = valueEnd;
    }
    return out;
}

}  // namespace

bool DebugLogger::IsMatchmakingServer() { return Marvane::NetworkManager::IsMatchmakingServer(); }

std::filesystem::path DebugLogger::FilePath() const { return Engine::Application::PersistentDataPath() / (_fileName + EXTENSION); }

// Addresses go first. In the other order, the "<" of a replaced value would end the address early,
// and the rest of its query would stay in the line.
std::string DebugLogger::Sanitize(const std::string& message) { return WithoutSecrets(WithoutAddressQueries(message)); }

void DebugLogger::Start() {
    // This comes before the server check, so a logger on a matchmaking server is switched off too.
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
    // The stored pointer is used only while the registry still returns the same object; otherwise
    // the manager may be gone, and its event with it.
    if (_gameplayManager && _resultsToken != 0 && Marvane::OptionalService<Marvane::GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRaceResultsShown.Unsubscribe(_resultsToken);
    _resultsToken = 0;
}

void DebugLogger::SetActive(bool value) {
    // Dropping the old subscriptions first means that switching on twice does not record each
    // message twice.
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

// Runs inside the message event, so logging from here would come straight back to this method.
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
    // Counted before the move below, after which `line` no longer holds the text. The count covers
    // the finished line with its stamp, as the subtraction on removal does.
    _recordedCharacters += CharacterCount(line);
    _messages.push_back(std::move(line));
    // The newest lines are the ones worth sharing; keep the list within the file's own limit.
    while (_recordedCharacters > MAX_SYMBOLS && _messages.size() > 1) {
        // The newest line stays even when it alone exceeds the limit, because the loop stops at
        // one entry.
        _recordedCharacters -= CharacterCount(_messages.front());
        _messages.pop_front();
    }
}

std::string DebugLogger::MessagesJson() const {
    nlohmann::json lines = nlohmann::json::array();
    for (const std::string& line : _messages) lines.push_back(line);
    // By default dump throws on invalid UTF-8; this handler writes a replacement character
    // instead, so a damaged message cannot stop a save.
    return lines.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DebugLogger::SaveToFile() {
    if (IsMatchmakingServer()) return;
    const std::filesystem::path path = FilePath();
    // Logged before the list is turned into text, so this line is part of the saved file when info
    // messages are recorded.
    Engine::Debug::Log("=========== LOG FILE SAVED TO: " + path.string() + " ===========");
    std::error_code error;
    bool rewrite = false;
    // The error_code overload returns false on failure instead of throwing.
    if (std::filesystem::exists(path, error)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream existing;
        existing << in.rdbuf();
        // A file that has reached the limit is replaced by this save; a smaller one is appended
        // to, so it can pass the limit by one save's text.
        rewrite = CharacterCount(existing.str()) >= MAX_SYMBOLS;
    }
    const std::string text = MessagesJson();
    std::ofstream out(path, rewrite ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app);
    if (out) out << text;
    // The stream's state reports a failed open as well as a failed write.
    if (!out) Engine::Debug::LogError("Failed to save DebugLogger file, reason: cannot write " + path.string());
}

void DebugLogger::ShareLogs() {
    const std::filesystem::path path = FilePath();
    Engine::Debug::Log("=========== Want to share: " + path.string() + " ===========");
    {
        // The inner block closes the stream, which flushes the text to the file before it is
        // shared.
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
    // A mobile system may end an application in the background without another callback, so the
    // list is written on the way out, here and on pause.
    if (!hasFocus) SaveToFile();
}

void DebugLogger::OnApplicationPause(bool paused) {
    if (paused) SaveToFile();
}

void DebugLogger::OnDestroy() {
    Unsubscribe();
    // A duplicate being destroyed must not clear the reference to the first logger.
    if (_instance.Get() == this) _instance.Reset();
}
