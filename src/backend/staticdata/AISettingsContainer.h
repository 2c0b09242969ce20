#pragma once

#include <string>

namespace Model::StaticDatas {

// The bots' shared editor asset. So far it holds the bot-name list: comma-separated rows of a
// display name and its short id, after a header row (content/staticdata/botnames.csv).
struct AISettingsContainer {
    std::string botNames;
};

}  // namespace Model::StaticDatas
