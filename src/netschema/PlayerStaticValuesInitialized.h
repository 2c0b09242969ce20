#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class PlayerStaticValuesInitialized;

class IPlayerStaticValuesInitializedListener {
public:
    virtual ~IPlayerStaticValuesInitializedListener() = default;
    virtual void OnEvent(const PlayerStaticValuesInitialized& evnt) = 0;
};

// Host to the others: the values of a match player that do not change during the match.
class PlayerStaticValuesInitialized final : public NetworkEvent,
                                            public EventForms<PlayerStaticValuesInitialized, true, true, int,
                                                              std::string_view, std::string_view, int, int, int, int> {
public:
    static constexpr int TypeIdValue = 36;
    enum PropertyIndex : int {
        PlayerIdProperty,
        NameProperty,
        BackendIdProperty,
        DriverHelmetProperty,
        DriverSuitProperty,
        DriverAnimationProperty,
        ContinentCodeProperty
    };

    PlayerStaticValuesInitialized();
    static const TypeDescriptor& StaticDescriptor();

    // Player id; 0..20.
    int PlayerId() const { return IntValue(PlayerIdProperty); }
    void SetPlayerId(int value) { SetIntValue(PlayerIdProperty, value); }
    // Player name as the sender's match record holds it, so every name arrives as typed; UTF-8, at most 64 bytes.
    const std::string& Name() const { return TextValue(NameProperty); }
    void SetName(std::string_view value) { SetTextValue(NameProperty, value); }
    // The player's backend account id; ASCII, at most 64 bytes.
    const std::string& BackendId() const { return TextValue(BackendIdProperty); }
    void SetBackendId(std::string_view value) { SetTextValue(BackendIdProperty, value); }
    // Set by no sender, read by no receiver; 0..255.
    int DriverHelmet() const { return IntValue(DriverHelmetProperty); }
    void SetDriverHelmet(int value) { SetIntValue(DriverHelmetProperty, value); }
    // Selected driver suit; 0..255.
    int DriverSuit() const { return IntValue(DriverSuitProperty); }
    void SetDriverSuit(int value) { SetIntValue(DriverSuitProperty, value); }
    // Set by no sender, read by no receiver; 0..255.
    int DriverAnimation() const { return IntValue(DriverAnimationProperty); }
    void SetDriverAnimation(int value) { SetIntValue(DriverAnimationProperty, value); }
    // Continent code; 0 without a connect token; 0..6.
    int ContinentCode() const { return IntValue(ContinentCodeProperty); }
    void SetContinentCode(int value) { SetIntValue(ContinentCodeProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int playerId, std::string_view name, std::string_view backendId, int driverHelmet, int driverSuit,
                   int driverAnimation, int continentCode);
};

}  // namespace Marvane
