#pragma once

#include <string>

#include "backend/staticdata/HUDSettingObject.h"

namespace Marvane {

// The data of one kill-feed row.
struct KillFeedInfo {
    // The icon row found for the kill kind.
    BattleNotificationIcon data;
    // Empty when there is no killer (or no victim).
    std::string killerName;
    std::string victimName;
    // The killer is the own kart.
    bool showTrophies = false;
    // Victory points of this kill for the own kart.
    int trophiesAmount = 0;
};

}  // namespace Marvane
