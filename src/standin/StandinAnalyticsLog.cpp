#include "standin/StandinAnalyticsLog.h"

#include <ctime>
#include <fstream>
#include <system_error>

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

}  // namespace

bool StandinAnalyticsLog::Open(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (!file) {
        error = "cannot open the analytics log " + path.string();
        return false;
    }
    _path = path;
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
    return Append("telemetry", lines, tags, playerId, nowUnix);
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
    return Append("player", {line}, tags, playerId, nowUnix).front();
}

std::vector<std::string> StandinAnalyticsLog::Append(const char* stream, const std::vector<Line>& lines,
                                                     const ordered_json& tags, const std::string& playerId,
                                                     std::int64_t nowUnix) {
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
        ids.push_back(std::to_string(nowUnix) + "-" + std::to_string(_nextId++));
    }
    std::ofstream file(_path, std::ios::app | std::ios::binary);
    file << text;
    return ids;
}

}  // namespace Standin
