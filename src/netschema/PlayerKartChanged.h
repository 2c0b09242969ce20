#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class PlayerKartChanged;

class IPlayerKartChangedListener {
public:
    virtual ~IPlayerKartChangedListener() = default;
    virtual void OnEvent(const PlayerKartChanged& evnt) = 0;
};

// Host to the others: the kart entity that belongs to a match player.
class PlayerKartChanged final : public NetworkEvent, public EventForms<PlayerKartChanged, true, true, NetworkId, int> {
public:
    static constexpr int TypeIdValue = 37;
    enum PropertyIndex : int { KartProperty, PlayerIdProperty };

    PlayerKartChanged();
    static const TypeDescriptor& StaticDescriptor();

    // The kart's network entity.
    NetworkId Kart() const { return IdValue(KartProperty); }
    void SetKart(NetworkId value) { SetIdValue(KartProperty, value); }
    // Player id; 0..20.
    int PlayerId() const { return IntValue(PlayerIdProperty); }
    void SetPlayerId(int value) { SetIntValue(PlayerIdProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId kart, int playerId);
};

}  // namespace Marvane
