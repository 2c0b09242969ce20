#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "backend/ApplicationState.h"
#include "platform/engine/Event.h"
#include "platform/mobile/Attribution.h"

namespace Marvane {

class UserAuthenticationManager;

// The custom attribution events, each sent under its member name.
enum class AttributionEventsNames : int {
    None = 0,
    FirstGameOpen = 1,
    SessionStarted = 2,
    GameplayTutorialFinished = 3,
    TotalRacesCount = 5,
    TotalSessionsPerDay = 6,
    TotalSessionsPerWeek = 7,
    SessionFinished = 8,
    ItemPurchasedVC = 10,
    BattlePassClicked = 11,
    StoreLanding = 13,
};
inline constexpr Enumerators::EnumEntry<AttributionEventsNames> AttributionEventsNamesNames[] = {
    {AttributionEventsNames::None, "None"},
    {AttributionEventsNames::FirstGameOpen, "FirstGameOpen"},
    {AttributionEventsNames::SessionStarted, "SessionStarted"},
    {AttributionEventsNames::GameplayTutorialFinished, "GameplayTutorialFinished"},
    {AttributionEventsNames::TotalRacesCount, "TotalRacesCount"},
    {AttributionEventsNames::TotalSessionsPerDay, "TotalSessionsPerDay"},
    {AttributionEventsNames::TotalSessionsPerWeek, "TotalSessionsPerWeek"},
    {AttributionEventsNames::SessionFinished, "SessionFinished"},
    {AttributionEventsNames::ItemPurchasedVC, "ItemPurchasedVC"},
    {AttributionEventsNames::BattlePassClicked, "BattlePassClicked"},
    {AttributionEventsNames::StoreLanding, "StoreLanding"},
};
constexpr std::span<const Enumerators::EnumEntry<AttributionEventsNames>> EnumTable(AttributionEventsNames) {
    return AttributionEventsNamesNames;
}

struct AttributionCustomData {
    std::string customDataKey;
    std::string customDataValue;
};

// What one attribution event carries.
struct AttributionEventData {
    std::string Description;
    std::string Affiliation;
    std::string Coupon;
    Mobile::AttributionCurrency CurrencyType = Mobile::AttributionCurrency::None;
    float Tax = 0;
    float Revenue = 0;
    float Shipping = 0;
    std::string SearchQuery;
    std::vector<AttributionCustomData> CustomData;
};

struct AttributionCustomEventData {
    AttributionEventsNames EventName = AttributionEventsNames::None;
    AttributionEventData EventData;
};

struct AttributionDefaultEventData {
    Mobile::AttributionStandardEvent EventType = Mobile::AttributionStandardEvent::Purchase;
    AttributionEventData EventData;
};

// The editor's event templates; a sender always gets a copy, never the template itself.
struct AttributionEventsAsset {
    std::vector<AttributionDefaultEventData> defaultEvents;
    std::vector<AttributionCustomEventData> customEvents;

    // A new event of that name, with the template's fields and pairs when there is one.
    AttributionCustomEventData GetCustomEventData(AttributionEventsNames customEventName) const;
    // A copy of the standard event's template; none when the asset has none of that type.
    std::optional<AttributionDefaultEventData> GetDefaultEventData(Mobile::AttributionStandardEvent eventType) const;
};

// Whether the player lets attribution events leave the device. Until the player's flags are
// known, events wait; once refused, they are dropped.
enum class AttributionConsent { Unknown, Given, Refused };

// Reports install and engagement events to the attribution service. Events raised before its
// session has started (or after the connection was lost) wait in two caches, custom events and
// standard events, and go out in that order once it starts. Ties the attribution identity to the
// signed-in player's name.
class AttributionManager : public IService, public IInternetConnectionObserver {
public:
    // Without a service, the desktop one.
    explicit AttributionManager(std::unique_ptr<Mobile::IAttributionService> service = nullptr);
    ~AttributionManager() override;

    void Init() override;
    void Dispose() override;

    void InitSession();
    void SendCustomEvent(const AttributionCustomEventData& customEventData);
    void SendEvent(const std::optional<AttributionDefaultEventData>& eventData);
    void UpdateState(ApplicationState state) override;
    // The analytics service's reading of the player's consent flags. Given sends what waited and
    // ties the identity to the player; Refused forgets what waited.
    void SetConsent(AttributionConsent consent);
    AttributionConsent Consent() const { return _consent; }

    bool SessionInited() const { return _sessionInited; }
    // Raised with an event's name right after it was handed to the service.
    Engine::Event<const std::string&> EventSentAction;
    AttributionEventsAsset& EventsAsset() { return _asset; }
    const std::deque<AttributionCustomEventData>& CachedCustomEvents() const { return _customCache; }
    const std::deque<AttributionDefaultEventData>& CachedEvents() const { return _defaultCache; }
    Mobile::IAttributionService& Service() { return *_service; }

private:
    void SendCaches();
    void Fill(Mobile::AttributionEvent& event, const AttributionEventData& data) const;
    void Deliver(Mobile::AttributionEvent event, const AttributionEventData& data);

    std::unique_ptr<Mobile::IAttributionService> _service;
    AttributionEventsAsset _asset;
    UserAuthenticationManager* _authentication = nullptr;
    Engine::EventToken _loginToken = 0;
    Engine::EventToken _logoutToken = 0;
    void SetIdentityFromPlayer();
    AttributionConsent _consent = AttributionConsent::Unknown;
    bool _sessionInited = false;
    bool _sessionStarting = false;
    std::deque<AttributionCustomEventData> _customCache;
    std::deque<AttributionDefaultEventData> _defaultCache;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
