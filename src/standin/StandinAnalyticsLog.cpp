#include "standin/StandinAnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "standin/StandinLog.h"

namespace Standin {

namespace {

using ordered_json = nlohmann::ordered_json;

std::string UtcText(std::int64_t unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

const ordered_json* Member(const ordered_json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Made owner-only, also when an earlier build left it readable to all.
bool OpenPrivate(const std::filesystem::path& path, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = "cannot open the analytics log " + path.string() + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

bool StandinAnalyticsLog::Open(const std::filesystem::path& path, std::string& error, std::uint64_t rotateBytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!OpenPrivate(path, error)) return false;
    _path = path;
    _rotateBytes = rotateBytes;
    return true;
}

// Tags are texts or nulls (a tag the profile has no value for).
bool StandinAnalyticsLog::CheckTags(const ordered_json& body, ordered_json& tags, bool& wrongShape) {
    tags = ordered_json::object();
    const ordered_json* given = Member(body, "CustomTags");
    if (given == nullptr) return true;
    if (!given->is_object()) {
        wrongShape = true;
        return false;
    }
    for (const auto& [key, value] : given->items()) {
        if (!value.is_string() && !value.is_null()) {
            wrongShape = true;
            return false;
        }
        tags[key] = value;
    }
    return true;
}

// The log's readers take the tag for whose event it is: it must be the caller's own.
static bool TagNamesAnotherPlayer(const ordered_json& tags, const std::string& playerId) {
    auto tag = tags.find("BackendPlayerId");
    return tag != tags.end() && tag->is_string() && tag->get_ref<const std::string&>() != playerId;
}

std::optional<std::vector<std::string>> StandinAnalyticsLog::WriteTelemetry(const ordered_json& body,
                                                                             const std::string& playerId,
                                                                             std::int64_t nowUnix, Refusal& refusal) {
    bool wrongShape = false;
    ordered_json tags;
    if (!CheckTags(body, tags, wrongShape)) return std::nullopt;
    const ordered_json* events = Member(body, "Events");
    if (events != nullptr && !events->is_array()) return std::nullopt;
    if (events == nullptr || events->empty()) {
        refusal = {1000, "InvalidParams: no events"};
        return std::vector<std::string>{};
    }
    if (TagNamesAnotherPlayer(tags, playerId)) {
        refusal = {1000, "InvalidParams: the BackendPlayerId tag is not the caller's"};
        return std::vector<std::string>{};
    }
    std::size_t tagBytes = tags.dump().size();
    std::vector<Line> lines;
    for (const auto& event : *events) {
        if (!event.is_object()) return std::nullopt;
        const ordered_json* name = Member(event, "Name");
        const ordered_json* payload = Member(event, "PayloadJSON");
        const ordered_json* space = Member(event, "EventNamespace");
        if ((name && !name->is_string()) || (payload && !payload->is_string()) || (space && !space->is_string())) {
            return std::nullopt;
        }
        if (name == nullptr || name->get_ref<const std::string&>().empty()) {
            refusal = {1000, "InvalidParams: an event has no name"};
            return std::vector<std::string>{};
        }
        Line line{name->get<std::string>(), payload ? payload->get<std::string>() : std::string()};
        if (line.name.size() + line.payload.size() + tagBytes > kMaxEventBytes) {
            refusal = {1000, "InvalidParams: an event is larger than 64 KB"};
            return std::vector<std::string>{};
        }
        lines.push_back(std::move(line));
    }
    refusal = {0, ""};
    auto ids = Append("telemetry", lines, tags, playerId, nowUnix, refusal);
    return ids ? *ids : std::vector<std::string>{};
}

std::optional<std::string> StandinAnalyticsLog::WritePlayerEvent(const ordered_json& body, const std::string& playerId,
                                                                 std::int64_t nowUnix, Refusal& refusal) {
    bool wrongShape = false;
    ordered_json tags;
    if (!CheckTags(body, tags, wrongShape)) return std::nullopt;
    const ordered_json* name = Member(body, "EventName");
    const ordered_json* content = Member(body, "Body");
    if ((name && !name->is_string()) || (content && !content->is_object())) return std::nullopt;
    if (name == nullptr || name->get_ref<const std::string&>().empty()) {
        refusal = {1000, "InvalidParams: the event has no name"};
        return std::string();
    }
    if (TagNamesAnotherPlayer(tags, playerId)) {
        refusal = {1000, "InvalidParams: the BackendPlayerId tag is not the caller's"};
        return std::string();
    }
    // The payload is kept as the text the game wrote: an object as its JSON, a text as it is.
    std::string payload;
    if (content != nullptr) {
        const ordered_json* inner = Member(*content, "Payload");
        if (inner != nullptr) payload = inner->is_string() ? inner->get<std::string>() : inner->dump();
    }
    Line line{name->get<std::string>(), std::move(payload)};
    if (line.name.size() + line.payload.size() + tags.dump().size() > kMaxEventBytes) {
        refusal = {1000, "InvalidParams: the event is larger than 64 KB"};
        return std::string();
    }
    refusal = {0, ""};
    auto ids = Append("player", {line}, tags, playerId, nowUnix, refusal);
    return ids ? ids->front() : std::string();
}

bool StandinAnalyticsLog::Admit(const std::string& playerId, std::size_t events, std::size_t bytes,
                                std::int64_t nowUnix, Refusal& refusal) {
    // The counts live an hour; players not heard from since are forgotten.
    if (_use.size() > 4096) {
        std::erase_if(_use, [&](const auto& entry) { return nowUnix - entry.second.hourStart >= 3600; });
    }
    PlayerUse& use = _use[playerId];
    if (nowUnix - use.minuteStart >= 60 || nowUnix < use.minuteStart) {
        use.minuteStart = nowUnix;
        use.minuteEvents = 0;
    }
    if (nowUnix - use.hourStart >= 3600 || nowUnix < use.hourStart) {
        use.hourStart = nowUnix;
        use.hourEvents = 0;
        use.hourBytes = 0;
    }
    if (use.minuteEvents + events > _limits.eventsPerMinute) {
        refusal = {kLimitReachedError, "AnalyticsLimitReached: more than " + std::to_string(_limits.eventsPerMinute) +
                                    " events in a minute"};
        return false;
    }
    if (use.hourEvents + events > _limits.eventsPerHour || use.hourBytes + bytes > _limits.bytesPerHour) {
        refusal = {kLimitReachedError, "AnalyticsLimitReached: more than " + std::to_string(_limits.eventsPerHour) +
                                    " events or " + std::to_string(_limits.bytesPerHour / 1024) + " KB in an hour"};
        return false;
    }
    use.minuteEvents += events;
    use.hourEvents += events;
    use.hourBytes += bytes;
    return true;
}

std::optional<std::vector<std::string>> StandinAnalyticsLog::Append(const char* stream, const std::vector<Line>& lines,
                                                                    const ordered_json& tags, const std::string& playerId,
                                                                    std::int64_t nowUnix, Refusal& refusal) {
    std::string text;
    std::vector<std::string> ids;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& line : lines) {
        ordered_json record;
        record["time"] = UtcText(nowUnix);
        record["playerId"] = playerId;
        record["stream"] = stream;
        record["event"] = line.name;
        record["payload"] = line.payload;
        record["tags"] = tags;
        // Escapes every control character, so a payload cannot end the line or forge another.
        text += record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        text += '\n';
    }
    if (!Admit(playerId, lines.size(), text.size(), nowUnix, refusal)) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) ids.push_back(std::to_string(nowUnix) + "-" + std::to_string(_nextId++));
    std::error_code ec;
    const auto size = std::filesystem::file_size(_path, ec);
    if (!ec && _rotateBytes > 0 && size > 0 && size + text.size() > _rotateBytes) {
        std::filesystem::path older = _path;
        older += ".1";
        std::filesystem::rename(_path, older, ec);
        if (ec) StandinLog("analytics log not rotated: " + ec.message());
    }
    std::string error;
    if (!OpenPrivate(_path, error)) {
        StandinLog(error);
        return ids;
    }
    std::ofstream file(_path, std::ios::app | std::ios::binary);
    file << text;
    return ids;
}

}  // namespace Standin
