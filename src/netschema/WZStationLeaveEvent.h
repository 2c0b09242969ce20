#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class WZStationLeaveEvent;

class IWZStationLeaveEventListener {
public:
    virtual ~IWZStationLeaveEventListener() = default;
    virtual void OnEvent(const WZStationLeaveEvent& evnt) = 0;
};

// A kart left a station: the other peers give it its after-station invincibility.
class WZStationLeaveEvent final : public NetworkEvent, public EventForms<WZStationLeaveEvent, true, true, NetworkId> {
public:
    static constexpr int TypeIdValue = 31;
    enum PropertyIndex : int { UserNetworkIDProperty };

    WZStationLeaveEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Network id of the kart's entity.
    NetworkId UserNetworkID() const { return IdValue(UserNetworkIDProperty); }
    void SetUserNetworkID(NetworkId value) { SetIdValue(UserNetworkIDProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId userNetworkID);
};

}  // namespace Marvane
