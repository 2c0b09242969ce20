/*
 * Keeps the four station durations up to date with the title data. Constructing an object hooks
 * two events of the service registry: the first starts the title-data subscription, the second
 * drops all subscriptions again. Each delivery then goes through a table that pairs JSON names
 * with fields, so only the named fields change.
 */
#include "match/WZStationSettings.h"

#include "app/ServiceLocator.h"
#include "backend/Constants.h"

namespace Marvane {

WZStationSettings::WZStationSettings() { SubscribeToRegistry(); }

WZStationSettings::WZStationSettings(const WZStationSettings& other) : TitleDataConfigurable() {
    CopyValues(other);
    SubscribeToRegistry();
}

WZStationSettings& WZStationSettings::operator=(const WZStationSettings& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

WZStationSettings::~WZStationSettings() { UnsubscribeFromTitleData(); }

// The event tokens stay out of the copy: with a shared token, destroying one object would end the
// other's subscription.
void WZStationSettings::CopyValues(const WZStationSettings& other) {
    stationStayDuration = other.stationStayDuration;
    invincibilityDuration = other.invincibilityDuration;
    entranceCooldown = other.entranceCooldown;
    buyItemCooldown = other.buyItemCooldown;
}

void WZStationSettings::SubscribeToRegistry() {
    // Both handlers capture `this`, so they test this weak reference first and do nothing once the
    // object is gone.
    std::weak_ptr<int> alive = _alive;
    _initialized = ServiceLocator::Initialized().Subscribe(
        [this, alive] {
            if (!alive.expired()) OnInitializedHandler();
        },
        this);
    _disposing = ServiceLocator::Disposing().Subscribe(
        [this, alive] {
            if (!alive.expired()) UnsubscribeFromTitleData();
        },
        this);
}

void WZStationSettings::OnInitializedHandler() { SubscribeToTitleData(); }

void WZStationSettings::DeserializeFromTitleData(const TitleDataMap*) {
    // A delivery without this entry leaves the present values standing.
    if (!CheckKeyContains(Constants::TITLEDATA_WZSTATION_SETTINGS)) return;
    auto object = EntryObject(Constants::TITLEDATA_WZSTATION_SETTINGS);
    // A text that is no JSON object reaches the override as none, which warns and changes nothing.
    OverrideFrom(object ? &*object : nullptr);
}

void WZStationSettings::UnsubscribeFromTitleData() {
    // Token 0 means not subscribed, so the destructor may run this again after the registry's
    // disposal already has.
    if (_initialized != 0) ServiceLocator::Initialized().Unsubscribe(_initialized);
    if (_disposing != 0) ServiceLocator::Disposing().Unsubscribe(_disposing);
    _initialized = _disposing = 0;
    TitleDataConfigurable::UnsubscribeFromTitleData();
}

const JsonOverrideTable<WZStationSettings>& WZStationSettings::OverrideMembers() {
    static const auto table = JsonOverrideTable<WZStationSettings>("WZStationSettings")
                                  .Member("stationStayDuration", &WZStationSettings::stationStayDuration)
                                  .Member("invincibilityDuration", &WZStationSettings::invincibilityDuration)
                                  .Member("entranceCooldown", &WZStationSettings::entranceCooldown)
                                  .Member("buyItemCooldown", &WZStationSettings::buyItemCooldown);
    return table;
}

}  // namespace Marvane
