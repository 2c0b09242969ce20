#pragma once

#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/json/JsonRecord.h"

namespace Model {

// One driver suit of the player.
struct UserDriverSuitData {
    Marvane::Enumerators::DriverSuit suit = Marvane::Enumerators::DriverSuit::Suit1;
    bool bought = false;
    bool selected = false;
};

// One driver move; the same shape as a suit record (the mirror keeps no list of them).
struct UserDriverMoveData {
    Marvane::Enumerators::DriverMove move = Marvane::Enumerators::DriverMove::Idle;
    bool bought = false;
    bool selected = false;
};

// The suits the player owns and the name-change coupon.
struct CustomizationSettings {
    // The inventory item "ChangeNameCoupon"; none without one.
    std::optional<GameBackend::ItemInstance> NameChangedCupon;
    std::vector<UserDriverSuitData> Suits;
};

// The selected suit, stored as "customization_settings" {"suit": number}.
struct SelectedCustomizationSettings {
    Marvane::Enumerators::DriverSuit suit = Marvane::Enumerators::DriverSuit::Suit1;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("suit", &SelectedCustomizationSettings::suit));
    }
};

// The driver suits the player owns, the selected one and the name-change coupon. The selection
// is read once per full update (a Reset comes first); between full updates it is the player's
// local choice. Owned suits are completed from the inventory at every short update.
class CustomizationSettingsContainer {
public:
    static constexpr const char KEY[] = "customization_settings";

    Engine::Event<> OnDataChanged;

    CustomizationSettings Settings;
    SelectedCustomizationSettings SelectedSettings;

    void Update(const GameBackend::UserDataMap& userData, const std::vector<GameBackend::ItemInstance>& userInventory);
    // The owned-suit record of that suit; none when there is none.
    UserDriverSuitData* Get(Marvane::Enumerators::DriverSuit suit);
    // Selects a suit locally (the driver screen stores it with SendToServer).
    void Select(Marvane::Enumerators::DriverSuit suit);
    void DataChanged() { OnDataChanged.Raise(); }
    // Stores the selected suit, then sets the player's avatar to its helmet.
    void SendToServer();
    void Reset();
    void SetToDefault();
    bool SelectionRead() const { return _selectionRead; }

private:
    bool _selectionRead = false;
};

}  // namespace Model
