#pragma once

#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"
#include "platform/engine/Event.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// The four station durations, all in whole seconds. The static data authors them; the title-data
// entry "WZStationSettings_PROD1" (a JSON object) overrides the fields it names at every delivery.
// A copy takes the values only: each object keeps its own title-data subscription.
class WZStationSettings : public Core::Managers::TitleDataConfigurable<WZStationSettings> {
public:
    // A stay inside: the kart frozen and invincible, the dialog's stay countdown; usually 10.
    int stationStayDuration = 10;
    // Invincibility after leaving, and the weapon cooldown after leaving or buying a weapon; usually 5.
    int invincibilityDuration = 5;
    // Before any station can be entered again, unless the leave names another time; usually 15.
    int entranceCooldown = 15;
    // A slot stays unavailable after a purchase; usually 30.
    int buyItemCooldown = 30;

    // Listens to the service registry: title data is followed from its initialisation on.
    WZStationSettings();
    WZStationSettings(const WZStationSettings& other);
    WZStationSettings& operator=(const WZStationSettings& other);
    ~WZStationSettings() override;

    void OnInitializedHandler();
    void DeserializeFromTitleData(const TitleDataMap* titleData) override;
    // Drops the registry and the title-data subscriptions.
    void UnsubscribeFromTitleData() override;

    static const JsonOverrideTable<WZStationSettings>& OverrideMembers();

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = WZStationSettings;
        return std::make_tuple(Field("stationStayDuration", &T::stationStayDuration),
                               Field("invincibilityDuration", &T::invincibilityDuration),
                               Field("entranceCooldown", &T::entranceCooldown),
                               Field("buyItemCooldown", &T::buyItemCooldown));
    }

private:
    void SubscribeToRegistry();
    void CopyValues(const WZStationSettings& other);

    Engine::EventToken _initialized = 0;
    Engine::EventToken _disposing = 0;
};

}  // namespace Marvane
