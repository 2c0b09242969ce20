/*
 * Describes the event that carries a player's fixed values, and fills its instances. The
 * constructor passes the shared descriptor to the base class, and the setters then address each
 * value by its position in that descriptor.
 */
#include "netschema/PlayerStaticValuesInitialized.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

PlayerStaticValuesInitialized::PlayerStaticValuesInitialized() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& PlayerStaticValuesInitialized::StaticDescriptor() {
    using P = PropertyDescriptor;
    // New entries must be added here and in PropertyIndex at the same place. The sender rules
    // admit any peer, while the receive rules narrow type 36 to the host.
    static const TypeDescriptor descriptor(
        TypeIdValue, "PlayerStaticValuesInitialized",
        {
            P::Integer("PlayerId", 5, 0, 0, 20),
            P::TextProperty("Name", Net::TextEncoding::Utf8, ShortTextMaxBytes),
            P::TextProperty("BackendId", Net::TextEncoding::Ascii, ShortTextMaxBytes),
            P::Integer("DriverHelmet", 8, 0, 0, 255),
            P::Integer("DriverSuit", 8, 0, 0, 255),
            P::Integer("DriverAnimation", 8, 0, 0, 255),
            P::Integer("ContinentCode", 3, 0, 0, 6),
        },
        []() -> NetObject* { return new PlayerStaticValuesInitialized(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<PlayerStaticValuesInitialized, IPlayerStaticValuesInitializedListener>);
    return descriptor;
}

// Two texts and then four integers stand side by side, so swapped arguments still compile; keep to
// the property order.
void PlayerStaticValuesInitialized::SetFields(int playerId, std::string_view name, std::string_view backendId,
                                              int driverHelmet, int driverSuit, int driverAnimation,
                                              int continentCode) {
    SetPlayerId(playerId);
    SetName(name);
    SetBackendId(backendId);
    SetDriverHelmet(driverHelmet);
    SetDriverSuit(driverSuit);
    SetDriverAnimation(driverAnimation);
    SetContinentCode(continentCode);
}

}  // namespace Marvane
