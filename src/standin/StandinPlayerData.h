#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinDatabase.h"

namespace Standin {

// The location every new profile gets: the stand-in knows no addresses to place a player by.
struct DefaultLocation {
    std::string continent = "EU";
    std::string country = "DE";
};

// What the stand-in stores per account beyond sign-in: player data and read-only data (key -> JSON
// text, each set with one version that moves on with every write to any of its keys), statistics
// by name, the wallet by currency code and the profile. Every query binds its values.
class StandinPlayerData {
public:
    explicit StandinPlayerData(StandinDatabase& database) : _database(database) {}

    void SetDefaultLocation(DefaultLocation location) { _defaultLocation = std::move(location); }

    // The records of one set as {key: {Value, LastUpdated, Permission}}, all keys when `keys` is none.
    std::optional<nlohmann::ordered_json> Data(const std::string& playerId, bool readOnly,
                                               const std::vector<std::string>* keys, std::string& error);
    // The set's version: 0 before its first write.
    std::optional<std::uint32_t> DataVersion(const std::string& playerId, bool readOnly, std::string& error);
    // Writes (value) or removes (none) the given keys in one transaction and moves the set's version
    // on by one; answers the new version.
    std::optional<std::uint32_t> UpdateData(const std::string& playerId, bool readOnly,
                                            const std::map<std::string, std::optional<std::string>>& changes,
                                            std::int64_t nowUnix, std::string& error);

    // [{StatisticName, Value, Version}], all of the player's statistics when `names` is none.
    std::optional<nlohmann::ordered_json> Statistics(const std::string& playerId, const std::vector<std::string>* names,
                                                     std::string& error);
    bool UpdateStatistics(const std::string& playerId, const std::map<std::string, std::int64_t>& values,
                          std::string& error);
    std::optional<std::uint32_t> StatisticVersion(const std::string& name, std::string& error);
    // Up to `maxResults` entries of the statistic's board centred on the player, ranked by value
    // (highest first, position 0 at the top); a player without a value is ranked last with 0.
    std::optional<nlohmann::ordered_json> LeaderboardAroundPlayer(const std::string& playerId, const std::string& name,
                                                                  int maxResults, std::string& error);

    // Currency code -> amount; an empty object for a new account.
    std::optional<nlohmann::ordered_json> Wallet(const std::string& playerId, std::string& error);
    // The profile: creation date, one location (the default, fixed at the first read), values to
    // date and, when asked for, the avatar address (null until the first update).
    std::optional<nlohmann::ordered_json> Profile(const std::string& playerId, bool withLocations, bool withCreation,
                                                  std::string& error, bool withAvatar = false);
    // The account info: player id, creation date, title display name.
    std::optional<nlohmann::ordered_json> AccountInfo(const std::string& playerId, std::string& error);

private:
    StandinDatabase& _database;
    DefaultLocation _defaultLocation;
};

}  // namespace Standin
