#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendDirectAPI.h"

namespace Marvane {

// Title data: key -> the raw text of that entry.
using TitleDataMap = std::map<std::string, std::string>;

// The hosted backend's title-data operations, as POSTs of {"Keys": [...]} (or {} for every key)
// to the configured game-backend address, answered by the envelope with data {"Data": {key: text}}.
class TitleDataApi {
public:
    static constexpr const char CLIENT_PATH[] = "Client/GetTitleData";
    static constexpr const char SERVER_PATH[] = "Server/GetTitleData";

    using ResultCallback = std::function<void(const TitleDataMap&)>;

    // Client interface: for the signed-in player, with the entity token.
    static void GetTitleData(const std::optional<std::vector<std::string>>& keys, ResultCallback onResult,
                             BackendErrorCallback onError);
    // Server interface: for the match server, with its credential from the settings.
    static void GetServerTitleData(const std::optional<std::vector<std::string>>& keys, ResultCallback onResult,
                                   BackendErrorCallback onError);

private:
    static void Post(const char* path, const std::optional<std::vector<std::string>>& keys, BackendHeaders headers,
                     ResultCallback onResult, BackendErrorCallback onError);
};

}  // namespace Marvane
