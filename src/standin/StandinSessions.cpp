#include "standin/StandinSessions.h"

#include "platform/net/HttpSessionDirectory.h"

namespace Standin {

StandinSessions::PublishResult StandinSessions::Publish(const nlohmann::json& body, std::string& why) {
    auto session = Net::HttpSessionDirectory::FromJson(body, why);
    if (!session) return PublishResult::Malformed;
    if (session->ConnectionsMax <= 0) {
        why = "a session without capacity is not listed";
        return PublishResult::Malformed;
    }
    std::lock_guard lock(_mutex);
    auto name = _names.find(session->HostName);
    if (name != _names.end() && name->second != session->Id) {
        why = "the session name is taken";
        return PublishResult::NameTaken;
    }
    _names[session->HostName] = session->Id;
    // Stored in the form the directory's own reader produced, so a list answers only clean values.
    nlohmann::json stored = Net::HttpSessionDirectory::ToJson(*session);
    auto& list = _regions[session->Region];
    for (auto& [id, entry] : list) {
        if (id == session->Id) {
            entry = std::move(stored);
            return PublishResult::Updated;
        }
    }
    list.emplace_back(session->Id, std::move(stored));
    return PublishResult::Published;
}

bool StandinSessions::Unpublish(const std::string& region, const std::string& id) {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(region);
    if (it == _regions.end()) return false;
    return std::erase_if(it->second, [&](const auto& entry) { return entry.first == id; }) > 0;
}

std::optional<std::string> StandinSessions::HostNameOf(const std::string& region, const std::string& id) const {
    std::lock_guard lock(_mutex);
    auto it = _regions.find(region);
    if (it == _regions.end()) return std::nullopt;
    for (const auto& [entryId, entry] : it->second) {
        if (entryId == id) return entry.value("HostName", std::string());
    }
    return std::nullopt;
}

std::size_t StandinSessions::DropSessionsNamed(const std::string& hostName) {
    std::lock_guard lock(_mutex);
    std::size_t dropped = 0;
    for (auto& [region, list] : _regions) {
        dropped += std::erase_if(list, [&](const auto& entry) { return entry.second.value("HostName", "") == hostName; });
    }
    return dropped;
}

nlohmann::json StandinSessions::List(const std::string& region) const {
    std::lock_guard lock(_mutex);
    nlohmann::json sessions = nlohmann::json::array();
    auto it = _regions.find(region);
    if (it != _regions.end()) {
        for (const auto& entry : it->second) sessions.push_back(entry.second);
    }
    return sessions;
}

void StandinSessions::AddPlayer(const std::string& matchSessionId, const std::string& playerId) {
    std::lock_guard lock(_mutex);
    _players.emplace(matchSessionId, playerId);
}

bool StandinSessions::HasPlayer(const std::string& matchSessionId, const std::string& playerId) const {
    std::lock_guard lock(_mutex);
    return _players.contains({matchSessionId, playerId});
}

bool StandinSessions::TakeStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                         const std::string& statistic) {
    std::lock_guard lock(_mutex);
    return _statisticWrites.emplace(matchSessionId, playerId, statistic).second;
}

void StandinSessions::ReleaseStatisticWrite(const std::string& matchSessionId, const std::string& playerId,
                                            const std::string& statistic) {
    std::lock_guard lock(_mutex);
    _statisticWrites.erase({matchSessionId, playerId, statistic});
}

}  // namespace Standin
