/*
 * Queues attribution events until they may leave the device, then hands them to the attribution
 * service. An event passes only when the session has started and consent is Given; Refused drops
 * it, and otherwise it waits in one of two caches. A session start and a Given consent both empty
 * the caches through SendCaches, which puts each event through the same checks again, so either
 * may come first. Login and logout, reported by the authentication manager, set and release the
 * player's identity.
 */
#include "telemetry/AttributionManager.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"

namespace Marvane {

// The name is set before the lookup, so an event without a template still carries it: StoreLanding
// with no matching row gives StoreLanding and default data. With duplicate rows the first one
// wins.
AttributionCustomEventData AttributionEventsAsset::GetCustomEventData(AttributionEventsNames customEventName) const {
    AttributionCustomEventData data;
    data.EventName = customEventName;
    for (const auto& custom : customEvents) {
        if (custom.EventName == customEventName) {
            data.EventData = custom.EventData;
            break;
        }
    }
    return data;
}

// Unlike a custom event, a type without a template gives nothing. SendEvent accepts that empty
// result, logs it and sends nothing.
std::optional<AttributionDefaultEventData> AttributionEventsAsset::GetDefaultEventData(
    Mobile::AttributionStandardEvent eventType) const {
    for (const auto& standard : defaultEvents) {
        if (standard.EventType == eventType) return standard;
    }
    return std::nullopt;
}

AttributionManager::AttributionManager(std::unique_ptr<Mobile::IAttributionService> service)
    : _service(service ? std::move(service) : std::make_unique<Mobile::DesktopAttributionService>()) {
    // The one standard event sent is the purchase; it carries only the pairs its sender adds.
    _asset.defaultEvents.push_back({Mobile::AttributionStandardEvent::Purchase, {}});
}

AttributionManager::~AttributionManager() = default;

// Without an authentication manager the identity hooks are skipped, but the session still starts.
void AttributionManager::Init() {
    _authentication = OptionalService<UserAuthenticationManager>();
    if (_authentication) {
        // A login while consent is already Given must set the identity here, because SetConsent
        // ignores a repeated Given.
        _loginToken = _authentication->OnLoginSucceded.Subscribe(
            [this] {
                if (_consent == AttributionConsent::Given) SetIdentityFromPlayer();
            },
            this);
        _logoutToken = _authentication->OnLogout.Subscribe(
            [this] {
                _service->Logout();
                // The next player's own flags decide again.
                _consent = AttributionConsent::Unknown;
            },
            this);
    }
    InitSession();
}

void AttributionManager::Dispose() {
    if (_authentication) {
        _authentication->OnLoginSucceded.Unsubscribe(_loginToken);
        _authentication->OnLogout.Unsubscribe(_logoutToken);
    }
    _authentication = nullptr;
    _loginToken = _logoutToken = 0;
    _sessionInited = false;
    _sessionStarting = false;
    _consent = AttributionConsent::Unknown;
    // Replacing the token expires the weak copy held by a session start still under way, so its
    // late answer cannot mark this manager's session as started.
    _alive = std::make_shared<int>(0);
}

void AttributionManager::InitSession() {
    if (_sessionInited || _sessionStarting) return;
    // Set before the call: if the service answers inside StartSession, setting it afterwards would
    // leave it true and block later starts.
    _sessionStarting = true;
    std::weak_ptr<int> alive = _alive;
    _service->StartSession([this, alive](const std::string&, const std::map<std::string, std::string>&,
                                         const std::string& error) {
        if (alive.expired()) return;
        _sessionStarting = false;
        // A failure leaves both flags false, so the next InitSession tries again; the cached
        // events stay where they are.
        if (!error.empty()) {
            Engine::Debug::LogError("Attribution session failed to start: " + error);
            return;
        }
        _sessionInited = true;
        SendCaches();
    });
}

void AttributionManager::SetIdentityFromPlayer() {
    auto* data = OptionalService<DataManager>();
    if (data && data->CurrentUser()) _service->SetIdentity(data->CurrentUser()->Name);
}

void AttributionManager::SetConsent(AttributionConsent consent) {
    // A repeated answer does nothing. The logout handler's reset to Unknown is what lets a Given
    // for the next player get past this check.
    if (consent == _consent) return;
    _consent = consent;
    if (consent == AttributionConsent::Refused) {
        _customCache.clear();
        _defaultCache.clear();
        return;
    }
    if (consent == AttributionConsent::Given) {
        SetIdentityFromPlayer();
        // If the session is not up yet, the caches stay and its start callback sends them.
        if (_sessionInited) SendCaches();
    }
}

void AttributionManager::SendCaches() {
    // The cache is moved out before the loop because SendCustomEvent may push the same event back,
    // as it does while consent is Unknown. Looping over the member itself would then change the
    // deque under its own iterators.
    auto custom = std::move(_customCache);
    _customCache.clear();
    for (const auto& event : custom) SendCustomEvent(event);
    auto standard = std::move(_defaultCache);
    _defaultCache.clear();
    for (const auto& event : standard) SendEvent(event);
}

void AttributionManager::SendCustomEvent(const AttributionCustomEventData& customEventData) {
    if (customEventData.EventName == AttributionEventsNames::None) {
        Engine::Debug::LogError("Attribution: a custom event named None was refused");
        return;
    }
    // Tested before the session state, so a refused event never enters the cache.
    if (_consent == AttributionConsent::Refused) return;
    if (!_sessionInited || _consent == AttributionConsent::Unknown) {
        _customCache.push_back(customEventData);
        return;
    }
    Deliver(Mobile::AttributionEvent::Custom(std::string(Enumerators::EnumName(customEventData.EventName))),
            customEventData.EventData);
}

void AttributionManager::SendEvent(const std::optional<AttributionDefaultEventData>& eventData) {
    if (!eventData) {
        Engine::Debug::LogError("Attribution: the event data is null");
        return;
    }
    if (_consent == AttributionConsent::Refused) return;
    if (!_sessionInited || _consent == AttributionConsent::Unknown) {
        _defaultCache.push_back(*eventData);
        return;
    }
    Deliver(Mobile::AttributionEvent::Standard(eventData->EventType), eventData->EventData);
}

// Copies only what is set: empty text, currency None and amounts of 0 or less are left out.
// Revenue 4.99 with Tax 0 sets the revenue and no tax.
void AttributionManager::Fill(Mobile::AttributionEvent& event, const AttributionEventData& data) const {
    if (!data.Description.empty()) event.SetDescription(data.Description);
    if (!data.Affiliation.empty()) event.SetAffiliation(data.Affiliation);
    if (!data.Coupon.empty()) event.SetCoupon(data.Coupon);
    if (!data.SearchQuery.empty()) event.SetSearchQuery(data.SearchQuery);
    if (data.CurrencyType != Mobile::AttributionCurrency::None) event.SetCurrency(data.CurrencyType);
    if (data.Tax > 0) event.SetTax(data.Tax);
    if (data.Revenue > 0) event.SetRevenue(data.Revenue);
    if (data.Shipping > 0) event.SetShipping(data.Shipping);
    for (const auto& pair : data.CustomData) {
        Engine::Debug::Log("Attribution pair " + pair.customDataKey + ": " + pair.customDataValue);
        event.AddCustomData(pair.customDataKey, pair.customDataValue);
    }
}

void AttributionManager::Deliver(Mobile::AttributionEvent event, const AttributionEventData& data) {
    Fill(event, data);
    _service->Send(event);
    Engine::Debug::Log("Attribution event sent: " + event.ToJson());
    std::string name = event.Name();
    EventSentAction.Raise(name);
}

// A lost connection makes new events wait again. The return to Default starts another session,
// whose callback sends them; if the session is still up, InitSession returns at once.
void AttributionManager::UpdateState(ApplicationState state) {
    if (state == ApplicationState::Default) InitSession();
    if (state == ApplicationState::NoInternet) _sessionInited = false;
}

}  // namespace Marvane
