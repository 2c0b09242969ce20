#pragma once

#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"

namespace Marvane {

// The remotely tunable debug, disconnect and matchmaking switches; one instance owned by the
// application root. The member "DebugSettings" of the title-data settings object overrides the
// properties it names; the others keep the defaults below. Users read them live, except those
// that copy a value when their own work starts.
class DebugSettings : public Core::Managers::TitleDataConfigurable<DebugSettings> {
public:
    // The match host disconnects a joining client of another build or environment.
    bool EnforceVersion = true;
    // Seconds.
    int MatchmakingTimeout = 60;
    bool DisconnectOnBlackScreen = true;
    bool TwoStepDisconnectCounter = true;
    bool PreventJoinSessionAfterReturnToLobby = true;
    bool ShowDisconnectDebugUI = false;
    bool ShowDisconnectDebugLogs = false;
    // The hidden console button may open the console and switch the debug log on.
    bool ShowDebugConsole = false;
    // Seconds allowed for loading the match scene.
    int SceneLoadingTimeframe = 15;
    // Seconds.
    int DisconnectFirstCounterTime = 30;
    // Seconds.
    float DisconnectPauseTime = 5;
    bool UseHardReturnToLobby = true;
    bool UseLegacyMatchmaking = true;

    static const Marvane::JsonOverrideTable<DebugSettings>& OverrideMembers();
};

}  // namespace Marvane
