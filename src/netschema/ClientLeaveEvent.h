#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class ClientLeaveEvent;

class IClientLeaveEventListener {
public:
    virtual ~IClientLeaveEventListener() = default;
    virtual void OnEvent(const ClientLeaveEvent& evnt) = 0;
};

// A player left the match.
class ClientLeaveEvent final : public NetworkEvent,
                               public EventForms<ClientLeaveEvent, true, true, int, int, std::string_view> {
public:
    static constexpr int TypeIdValue = 35;
    enum PropertyIndex : int { PlayerIDProperty, TotalKillsProperty, LeftTimeProperty };

    ClientLeaveEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Player id of the player who left; 0..50.
    int PlayerID() const { return IntValue(PlayerIDProperty); }
    void SetPlayerID(int value) { SetIntValue(PlayerIDProperty, value); }
    // That player's total kills at leaving; 0..100.
    int TotalKills() const { return IntValue(TotalKillsProperty); }
    void SetTotalKills(int value) { SetIntValue(TotalKillsProperty, value); }
    // UTC time of leaving, "MM/dd/yyyy HH:mm:ss"; ASCII, at most 64 bytes.
    const std::string& LeftTime() const { return TextValue(LeftTimeProperty); }
    void SetLeftTime(std::string_view value) { SetTextValue(LeftTimeProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int playerID, int totalKills, std::string_view leftTime);
};

}  // namespace Marvane
