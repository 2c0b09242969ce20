/*
 * Ties JSON member names to the DebugSettings fields they override, through one shared table of
 * names and member pointers.
 */
#include "app/DebugSettings.h"

namespace Marvane {

// Each string is the name looked up in the JSON, so renaming a field here changes nothing remotely
// unless its string changes too. A new field can be overridden only once it has its own entry.
const Marvane::JsonOverrideTable<DebugSettings>& DebugSettings::OverrideMembers() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const auto table =
        Marvane::JsonOverrideTable<DebugSettings>("DebugSettings")
            .Member("EnforceVersion", &DebugSettings::EnforceVersion)
            .Member("MatchmakingTimeout", &DebugSettings::MatchmakingTimeout)
            .Member("DisconnectOnBlackScreen", &DebugSettings::DisconnectOnBlackScreen)
            .Member("TwoStepDisconnectCounter", &DebugSettings::TwoStepDisconnectCounter)
            .Member("PreventJoinSessionAfterReturnToLobby", &DebugSettings::PreventJoinSessionAfterReturnToLobby)
            .Member("ShowDisconnectDebugUI", &DebugSettings::ShowDisconnectDebugUI)
            .Member("ShowDisconnectDebugLogs", &DebugSettings::ShowDisconnectDebugLogs)
            .Member("ShowDebugConsole", &DebugSettings::ShowDebugConsole)
            .Member("SceneLoadingTimeframe", &DebugSettings::SceneLoadingTimeframe)
            .Member("DisconnectFirstCounterTime", &DebugSettings::DisconnectFirstCounterTime)
            .Member("DisconnectPauseTime", &DebugSettings::DisconnectPauseTime)
            .Member("UseHardReturnToLobby", &DebugSettings::UseHardReturnToLobby)
            .Member("UseLegacyMatchmaking", &DebugSettings::UseLegacyMatchmaking);
    return table;
}

}  // namespace Marvane
