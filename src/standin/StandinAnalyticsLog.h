#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Standin {

// The analytics events the game writes, one JSON line per event in a file of the stand-in's
// own: {"time", "playerId", "stream", "event", "payload", "tags"}. Only what the request body
// carries goes in (never a header), and the player is the one the caller's token belongs to.
class StandinAnalyticsLog {
public:
    // Largest event taken: its name, payload text and tags together.
    static constexpr std::size_t kMaxEventBytes = 64 * 1024;

    struct Refusal {
        int error = 1000;
        std::string message;
    };

    // Opens (creating its folder) the file events are appended to.
    bool Open(const std::filesystem::path& path, std::string& error);
    const std::filesystem::path& Path() const { return _path; }

    // "Client/WriteTelemetryEvents": {Events: [{EventNamespace, Name, PayloadJSON}], CustomTags}.
    // Either every event of the request is stored, in order, or none; the ids assigned come back.
    // None for a body of the wrong shape.
    std::optional<std::vector<std::string>> WriteTelemetry(const nlohmann::ordered_json& body,
                                                           const std::string& playerId, std::int64_t nowUnix,
                                                           Refusal& refusal);
    // "Client/WritePlayerEvent": {EventName, Body: {"Payload": ...}, CustomTags}; the event's id.
    std::optional<std::string> WritePlayerEvent(const nlohmann::ordered_json& body, const std::string& playerId,
                                                std::int64_t nowUnix, Refusal& refusal);

private:
    struct Line {
        std::string name;
        std::string payload;
    };
    // Checks the tags and the events' sizes; false with `refusal` set.
    static bool CheckTags(const nlohmann::ordered_json& body, nlohmann::ordered_json& tags, bool& wrongShape);
    std::vector<std::string> Append(const char* stream, const std::vector<Line>& lines, const nlohmann::ordered_json& tags,
                                    const std::string& playerId, std::int64_t nowUnix);

    std::filesystem::path _path;
    std::mutex _mutex;
    std::uint64_t _nextId = 1;
};

}  // namespace Standin
