#pragma once

#include <string>

#include "karts/AISettings.h"

namespace Model::StaticDatas {

// The bots' shared editor asset: the bot-name list, comma-separated rows of a display name and its
// short id after a header row (content/staticdata/botnames.csv), and the bots' settings
// (content/staticdata/aisettings.json).
struct AISettingsContainer {
    std::string botNames;
    Marvane::AISettings settings;
};

}  // namespace Model::StaticDatas
