#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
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

    // What one player may write: events a minute, and events and bytes (of the stored lines) an
    // hour. The game writes a few small events a minute; these only stop a flood.
    struct PlayerLimits {
        std::size_t eventsPerMinute = 300;
        std::size_t eventsPerHour = 3000;
        std::size_t bytesPerHour = 2 * 1024 * 1024;
    };

    // The error of a refusal past a player's limits (answered HTTP 429).
    static constexpr int kLimitReachedError = 1199;

    struct Refusal {
        int error = 1000;
        std::string message;
    };

    // Opens (creating its folder) the file events are appended to, readable by its owner alone
    // (it holds player ids). Once it would grow past `rotateBytes` it is renamed to "<name>.1",
    // replacing the one before, and a new one is begun.
    bool Open(const std::filesystem::path& path, std::string& error, std::uint64_t rotateBytes = 64 * 1024 * 1024);
    void SetPlayerLimits(const PlayerLimits& limits) { _limits = limits; }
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
    // Appends the lines, or none of them when the player's limits would be passed (`refusal` set).
    std::optional<std::vector<std::string>> Append(const char* stream, const std::vector<Line>& lines,
                                                   const nlohmann::ordered_json& tags, const std::string& playerId,
                                                   std::int64_t nowUnix, Refusal& refusal);
    // Whether the player may write `events` lines of `bytes` now; counts them when it may.
    bool Admit(const std::string& playerId, std::size_t events, std::size_t bytes, std::int64_t nowUnix,
               Refusal& refusal);

    struct PlayerUse {
        std::int64_t minuteStart = 0;
        std::size_t minuteEvents = 0;
        std::int64_t hourStart = 0;
        std::size_t hourEvents = 0;
        std::size_t hourBytes = 0;
    };

    std::filesystem::path _path;
    std::uint64_t _rotateBytes = 0;
    PlayerLimits _limits;
    std::mutex _mutex;
    std::map<std::string, PlayerUse> _use;
    std::uint64_t _nextId = 1;
};

}  // namespace Standin
