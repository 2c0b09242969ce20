/*
 * Turns what happens in the game into two streams of backend events, telemetry and player events,
 * each with its own consent flag. Init subscribes to the services; a report then builds a JSON
 * payload, looks up the event's name in the settings and passes the outlet's gate. From there it
 * is written at once or, while the backend cannot be reached, kept in PostponedEventsPool, which
 * sends its events one by one when the connection returns. Init must run before events are sent,
 * since it creates the pool, and Dispose undoes the subscriptions.
 */
#include "telemetry/AnalyticsManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/NoInternetController.h"
#include "backend/RewardItemContent.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/dto/FunctionResults.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "backend/staticdata/LevelProgressTable.h"
#include "backend/staticdata/KartStaticData.h"
#include "telemetry/AnalyticsSettings.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialReplayCounter.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "app/ServiceLocator.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "progression/CalendarEventsManager.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"
#include "telemetry/IAnalyticsCurrencyChanged.h"
#include "telemetry/IAnalyticsResourceReceive.h"

namespace Marvane {

namespace {

using OrderedJson = JsonRecords::OrderedJson;
using Dialogs::DialogsTypes::DialogTypeId;

template <typename E>
std::string Name(E value) {
    // These texts go into payloads and serve as settings keys, so a renamed entry in an enum's
    // table changes the data that is sent.
    return std::string(Enumerators::EnumName(value));
}

// Step 8 of a failed write: every detail key, then its messages.
void LogErrorDetails(const BackendError& error) {
    // The details are optional, and an error without them adds no lines. With them, a key "Body"
    // with one message logs "- Body:" and then the message on a line of its own.
    if (!error.ErrorDetails) return;
    for (const auto& [key, messages] : *error.ErrorDetails) {
        Engine::Debug::LogError("- " + key + ":");
        for (const auto& message : messages) Engine::Debug::LogError("- - " + message + ":");
    }
}

// The backend could not take the event now (out of reach, or the token was refused): it is
// worth sending again later, unlike an event the backend refused for what it is.
bool WorthRetrying(const BackendError& error) { return error.Error == 1123 || error.Error == 1074; }

}  // namespace

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Init() {
    // The pool comes first because the handlers subscribed below may report an event that has to
    // be postponed.
    _pool = std::make_unique<PostponedEventsPool>(*this);
    _attribution = OptionalService<AttributionManager>();
    _tutorial = OptionalService<TutorialManager>();
    _authentication = OptionalService<UserAuthenticationManager>();
    // Each service is optional: when one is absent, its events are simply not reported. Tokens are
    // kept for Dispose, and passing this as owner also allows removal without a token.
    if (_authentication) {
        _loginToken = _authentication->OnLoginSucceded.Subscribe([this] { OnLoginSucceded(); }, this);
        _logoutToken = _authentication->OnLogout.Subscribe([this] { OnLogout(); }, this);
    }
    _dialogs = OptionalService<Dialogs::DialogManager>();
    if (_dialogs) _dialogToken = _dialogs->OnOpened.Subscribe([this](DialogTypeId dialog) { OnDialogOpened(dialog); }, this);
    if (auto* shop = OptionalService<Core::Managers::ShopManager>()) {
        _purchaseToken = shop->OnBoughtStoreItem.Subscribe(
            [this](const std::string& itemId, const std::string& currency, const std::string& price,
                   const std::vector<RewardItemContent>& content) { ItemPurchased(itemId, currency, price, content); },
            this);
    }
    if (auto* calendar = OptionalService<CalendarEventsManager>()) {
        _rewardClaimedToken = calendar->OnRewardClaimed.Subscribe(
            [this](const std::vector<RewardItemContent>& content, const CalendarEventRewardData& reward) {
                SpecialEventClaimedReward(content, reward);
            },
            this);
        _eventStartedToken = calendar->OnEventStarted.Subscribe(
            [this](const DTO::CalendarEvent& event) { SpecialEventStarted(event); }, this);
    }
    _initializedToken = ServiceLocator::Initialized().Subscribe([this] { OnRegistryInitialized(); }, this);
    // No token is kept for this subscription, so Dispose removes it by owner.
    MatchmakingWaitDialogContext::MatchmakingWaitFinished().Subscribe(
        [this](Engine::WallTime started, bool success, bool isSinglePlayer) {
            MatchmakingProcess(started, success, isSinglePlayer);
        },
        this);
    if (_tutorial && _tutorial->StepsController()) {
        _stepsToken = _tutorial->StepsController()->OnStepsCompleted.Subscribe([this] { OnTutorialStepsCompleted(); }, this);
    }
}

// Mirrors Init. The services are used for unsubscribing first and their pointers cleared
// afterwards; clearing _tutorial or _authentication earlier would skip their Unsubscribe calls and
// leave handlers that point at this object.
void AnalyticsManager::Dispose() {
    ServiceLocator::Initialized().Unsubscribe(_initializedToken);
    MatchmakingWaitDialogContext::MatchmakingWaitFinished().UnsubscribeOwner(this);
    if (_tutorial && _tutorial->StepsController()) _tutorial->StepsController()->OnStepsCompleted.Unsubscribe(_stepsToken);
    if (_attribution && _firstOpenToken) _attribution->EventSentAction.Unsubscribe(_firstOpenToken);
    _initializedToken = _stepsToken = _firstOpenToken = 0;
    _tutorial = nullptr;
    _attribution = nullptr;
    if (_authentication) {
        _authentication->OnLoginSucceded.Unsubscribe(_loginToken);
        _authentication->OnLogout.Unsubscribe(_logoutToken);
    }
    if (_dialogs) _dialogs->OnOpened.Unsubscribe(_dialogToken);
    // The shop and the calendar were not kept as members, so they are looked up again and may be
    // gone by now, in which case there is nothing to undo.
    if (auto* shop = OptionalService<Core::Managers::ShopManager>()) shop->OnBoughtStoreItem.UnsubscribeOwner(this);
    if (auto* calendar = OptionalService<CalendarEventsManager>()) {
        calendar->OnRewardClaimed.Unsubscribe(_rewardClaimedToken);
        calendar->OnEventStarted.Unsubscribe(_eventStartedToken);
    }
    _rewardClaimedToken = _eventStartedToken = 0;
    // The watch may have been replaced since it was subscribed to. Comparing it with the present
    // instance before using it avoids touching a pointer to an object that no longer exists.
    if (_watch && NoInternetController::InstanceIfAny() == _watch) _watch->OnStateChanged.Unsubscribe(_watchToken);
    if (auto* user = CurrentUser()) {
        user->OnUpdated.UnsubscribeOwner(this);
        user->ProfileContainer().OnValueToDateDataUpdated.UnsubscribeOwner(this);
    }
    _watch = nullptr;
    _loginToken = _logoutToken = _dialogToken = _purchaseToken = _watchToken = 0;
    _authentication = nullptr;
    _dialogs = nullptr;
}

const AnalyticsManager::Tags& AnalyticsManager::LoginCustomTags() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // for the rest of the program.
    static const Tags tags = {
        {"Platform", PlatformName(Engine::Application::Platform())},
        {"BuildVersion", std::to_string(ApplicationExtensions::BuildNumber())},
        {"Environment", ApplicationExtensions::Environment},
    };
    return tags;
}

std::string AnalyticsManager::PlatformName(Engine::RuntimePlatform platform) {
    using P = Engine::RuntimePlatform;
    // With no default case, a compiler can warn about an enumerator that is not handled. A value
    // outside the list falls through and is reported as its number, so the tag is never empty.
    switch (platform) {
        case P::LinuxPlayer: return "LinuxPlayer";
        case P::LinuxServer: return "LinuxServer";
        case P::Android: return "Android";
        case P::IPhonePlayer: return "IPhonePlayer";
        case P::WindowsPlayer: return "WindowsPlayer";
        case P::OSXPlayer: return "OSXPlayer";
    }
    return std::to_string(static_cast<int>(platform));
}

std::string AnalyticsManager::InvariantDateTime(Engine::WallTime time) {
    using namespace std::chrono;
    // floor goes to the earlier day, so the time of day is never negative, even before 1970: one
    // second before the epoch is 12/31/1969 with a clock of 23:59:59.
    auto day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss<seconds> clock{duration_cast<seconds>(time - day)};
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                  clock.hours().count() < 12 ? "AM" : "PM");
    return text;
}

// ---- Gating -------------------------------------------------------------------------------

::Model::User* AnalyticsManager::CurrentUser() const {
    // Null when there is no data manager or no player. Callers ask again each time instead of
    // keeping the pointer, because the current player changes with sign-in and sign-out.
    auto* data = OptionalService<DataManager>();
    return data ? data->CurrentUser() : nullptr;
}

bool AnalyticsManager::IsActiveTelemetry() const {
    ::Model::User* user = CurrentUser();
    // Without a player there is no consent to read, and the answer is no. An event reported before
    // a player exists is therefore dropped by the gate, not postponed.
    return user != nullptr && user->AnalyticsSettingsContainer().IsActiveTelemetry;
}

bool AnalyticsManager::IsActivePlayerEvents() const {
    ::Model::User* user = CurrentUser();
    return user != nullptr && user->AnalyticsSettingsContainer().IsActivePlayerEvents;
}

// Stores both flags on the player, sends them to the server, and then brings the pool and
// attribution into line. Without a player nothing changes.
void AnalyticsManager::SetConsent(bool telemetry, bool playerEvents) {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    auto& flags = user->AnalyticsSettingsContainer();
    flags.IsActiveTelemetry = telemetry;
    flags.IsActivePlayerEvents = playerEvents;
    flags.SendAnalyticsSettingsToServer();
    // Forget takes what to drop, hence the negations: telemetry true and playerEvents false gives
    // Forget(false, true), which clears only the waiting player events. The pool does not exist
    // before Init.
    if (_pool) _pool->Forget(!telemetry, !playerEvents);
    PassConsentToAttribution();
}

void AnalyticsManager::PassConsentToAttribution() {
    // Attribution identifies the player to a third party: it needs both of the player's flags.
    if (!_attribution || CurrentUser() == nullptr) return;
    _attribution->SetConsent(IsActiveTelemetry() && IsActivePlayerEvents() ? AttributionConsent::Given
                                                                           : AttributionConsent::Refused);
}

// Despite its name, this answers whether an event may go to the backend right now; on false the
// senders put the event into the pool. A connection watch that does not exist holds nothing back,
// but one that does must be in its Default state, and the session must be signed in.
bool AnalyticsManager::CanStoreEvents() const {
    if (NetworkManager::IsMatchmakingServer()) return false;
    if (auto* watch = NoInternetController::InstanceIfAny(); watch && watch->State() != ApplicationState::Default) {
        return false;
    }
    return BackendSession::IsSignedIn();
}

// Gives the backend's name for an event, or nothing when the settings have no row for it or the
// row's id is empty. Telemetry and PlayerEvent then send nothing.
std::optional<std::string> AnalyticsManager::EventName(AnalyticsEvent event) {
    std::string member = Name(event);
    if (const auto* item = AnalyticsSettings::Current().GetAnalyticsEventItem(member); item && !item->id.empty()) {
        return item->id;
    }
    // Each missing name is logged once and remembered, so a frequent event does not fill the log.
    if (std::find(_missingNamesWarned.begin(), _missingNamesWarned.end(), member) == _missingNamesWarned.end()) {
        _missingNamesWarned.push_back(member);
        Engine::Debug::LogWarning("Analytics: no event name for " + member + " in the analytics settings; not sent");
    }
    return std::nullopt;
}

const AnalyticsSettings& AnalyticsSettings::Current() {
    // The file is read on the first call only, so later changes to it have no effect until the
    // program is started again.
    static const AnalyticsSettings settings = [] {
        AnalyticsSettings loaded;
        std::ifstream file(::Model::StaticDatas::StaticDataLoader::DefaultFolder() / "analytics.json");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        if (!JsonRecords::ReadText(text, loaded, error)) {
            Engine::Debug::LogError("Analytics settings: " + error);
            // A failed read may have filled part of the object, so it is replaced by the defaults
            // as a whole.
            loaded = AnalyticsSettings{};
        }
        return loaded;
    }();
    return settings;
}

// ---- Outlets ------------------------------------------------------------------------------

void AnalyticsManager::SendTelemetryEvent(const std::string& eventId, const std::string& json,
                                          const std::optional<CustomTags>& customTags, bool forceSend) {
    // The match server keeps nothing of the players' events.
    if (NetworkManager::IsMatchmakingServer()) return;
    // forceSend passes over the consent flag here and the pool below, but not the match-server
    // check above.
    if (!forceSend && !IsActiveTelemetry()) return;
    GameBackend::WriteEventsRequest request;
    request.Events.push_back({TELEMETRY_NAMESPACE, eventId, json});
    // Tags given by the caller replace the player's tags entirely; the two sets are not merged.
    // Before the first full player update there are no player tags, and the request goes without.
    if (customTags) {
        request.CustomTags = *customTags;
    } else if (_eventCustomTags) {
        request.CustomTags = *_eventCustomTags;
    }
    // Both outlets draw from one counter, and the number is given before it is known whether the
    // event is written or pooled. An event that comes back after a failed write can thus return to
    // its place in the pool.
    PostponedEventsPool::TelemetryEntry entry{++_eventNumber, std::move(request)};
    if (!forceSend && !CanStoreEvents()) {
        _pool->AddTelemetry(std::move(entry));
        return;
    }
    WriteTelemetry(std::move(entry), false);
}

void AnalyticsManager::SendPlayerEvent(const std::string& eventId, const OrderedJson& payload) {
    if (NetworkManager::IsMatchmakingServer()) return;
    if (!IsActivePlayerEvents()) return;
    GameBackend::WriteClientPlayerEventRequest request;
    request.EventName = eventId;
    request.Body = OrderedJson::object();
    // The payload is nested under one key of the body: a payload of {"a":1} is sent as
    // {"Payload":{"a":1}}.
    request.Body["Payload"] = payload;
    if (_eventCustomTags) request.CustomTags = *_eventCustomTags;
    PostponedEventsPool::PlayerEventEntry entry{++_eventNumber, std::move(request)};
    // The same gate as for telemetry, but with no way to force an event past it.
    if (!CanStoreEvents()) {
        _pool->AddPlayerEvent(std::move(entry));
        return;
    }
    WritePlayerEvent(std::move(entry), false);
}

void AnalyticsManager::SendPlayerEventText(const std::string& eventId, const std::string& jsonText) {
    // Wraps the text as a JSON string, so the payload arrives as quoted text. PlayerEvent parses
    // its text instead and sends an object.
    SendPlayerEvent(eventId, OrderedJson(jsonText));
}

// Writes one event and logs the outcome. The optional then runs after an answer of either kind and
// is how the pool's flush moves on to its next event; postponed is passed on by the flush and
// changes only the log wording.
void AnalyticsManager::WriteTelemetry(PostponedEventsPool::TelemetryEntry entry, bool postponed,
                                      std::function<void()> then) {
    // The reply can arrive after this manager is gone. The weak pointer tells the callback so
    // without touching the object.
    std::weak_ptr<int> alive = _alive;
    // Copied before the entry is moved away in the next step, since the error message still needs
    // it.
    std::string id = entry.request.Events.empty() ? std::string() : entry.request.Events.front().Name;
    // Shared so that the entry lives until the answer arrives and the error callback can put this
    // very entry, with its number, back into the pool.
    auto kept = std::make_shared<PostponedEventsPool::TelemetryEntry>(std::move(entry));
    GameBackend::GameBackendClient::WriteTelemetryEvents(
        kept->request,
        [postponed, then](const GameBackend::WriteEventsResponse& reply) {
            Engine::Debug::Log(std::string(postponed ? "Telemetry postponed result: " : "Telemetry result: ") +
                               JsonRecords::Write(reply).dump());
            if (then) then();
        },
        [this, alive, id, kept, postponed, then](const BackendError& error) {
            if (postponed) {
                Engine::Debug::LogError("Telemetry error: " + error.ErrorMessage);
            } else {
                Engine::Debug::LogError("Telemetry " + id + " error: " + error.ErrorMessage);
            }
            LogErrorDetails(error);
            // Past this point the pool is used, so a manager that is gone ends the matter here. A
            // flush in progress ends with it, as then is not called.
            if (alive.expired()) return;
            // During a flush the entry goes back to the pool's list and not to the batch being
            // sent, so it waits for a later flush and then continues with the others.
            if (WorthRetrying(error)) _pool->AddTelemetry(std::move(*kept));
            if (then) then();
        });
}

void AnalyticsManager::WritePlayerEvent(PostponedEventsPool::PlayerEventEntry entry, bool postponed,
                                        std::function<void()> then) {
    std::weak_ptr<int> alive = _alive;
    auto kept = std::make_shared<PostponedEventsPool::PlayerEventEntry>(std::move(entry));
    // The write happens inside the action handed to the token check, which is why it tests alive
    // before it starts and once more when an error comes back. Apart from this step the course is
    // that of WriteTelemetry.
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, kept, postponed, then] {
        if (alive.expired()) return;
        GameBackend::GameBackendClient::WritePlayerEvent(
            kept->request,
            [postponed, then](const GameBackend::WriteEventResponse& reply) {
                Engine::Debug::Log(std::string(postponed ? "Player events postponed result: " : "Player events result: ") +
                                   JsonRecords::Write(reply).dump());
                if (then) then();
            },
            [this, alive, kept, then](const BackendError& error) {
                Engine::Debug::LogError("Player events error: " + error.ErrorMessage);
                LogErrorDetails(error);
                if (alive.expired()) return;
                if (WorthRetrying(error)) _pool->AddPlayerEvent(std::move(*kept));
                if (then) then();
            });
    });
}

void AnalyticsManager::OnInternetStateChanged(ApplicationState state) {
    if (state != ApplicationState::Default || !_pool) return;
    // Without a way out the events stay pooled for the next return to Default.
    if (!CanStoreEvents() || _pool->Empty()) return;
    Engine::Debug::Log("SendPostponedEvents");
    _pool->SendPostponedEvents();
}

void AnalyticsManager::SubscribeConnectionWatch() {
    auto* watch = NoInternetController::InstanceIfAny();
    // Called at every sign-in. A watch already subscribed to is left alone, so one return of the
    // connection starts one flush; when no watch exists yet, the next sign-in tries again.
    if (watch == nullptr || watch == _watch) return;
    _watch = watch;
    _watchToken = watch->OnStateChanged.Subscribe([this](ApplicationState state) { OnInternetStateChanged(state); }, this);
}

// ---- Custom tags --------------------------------------------------------------------------

namespace {

std::optional<std::string> ValuesToDateText(const ::Model::UserProfileDataContainer& profile) {
    const auto& values = profile.ValuesToDate();
    // No purchases and an empty list give the same result, an absent value and not the text "[]".
    if (!values || values->empty()) return std::nullopt;
    OrderedJson list = OrderedJson::array();
    // The inner braces make an object with the two keys, so the result is an array with one object
    // per currency.
    for (const auto& value : *values) list.push_back(OrderedJson{{"Currency", value.Currency}, {"Value", value.TotalValue}});
    return list.dump();
}

}  // namespace

AnalyticsManager::CustomTags AnalyticsManager::DefineCustomTags(const ::Model::User& user) {
    // The const_cast is only there to call ProfileContainer; the result is bound to a const
    // reference and read, never changed.
    const ::Model::UserProfileDataContainer& profile = const_cast<::Model::User&>(user).ProfileContainer();
    CustomTags tags;
    tags.Set("BackendPlayerId", user.backendPlayerId);
    // A missing creation date is passed as an absent value, so it cannot be mistaken for a real
    // date.
    tags.Set("Created", profile.Created() ? std::optional<std::string>(InvariantDateTime(*profile.Created())) : std::nullopt);
    tags.Set("CountryCode", profile.CountryCode());
    tags.Set("CountryRegistration", profile.CountryRegistration());
    tags.Set("IP", profile.IP());
    tags.Set("Platform", PlatformName(profile.Platfrom()));
    tags.Set("BuildVersion", std::to_string(ApplicationExtensions::BuildNumber()));
    tags.Set("Environment", std::string(ApplicationExtensions::Environment));
    tags.Set("LTV", std::to_string(profile.CustomValueToDate()));
    tags.Set("ValuesToDate", ValuesToDateText(profile));
    return tags;
}

// ---- Sign-in, session and focus -----------------------------------------------------------

void AnalyticsManager::OnApplicationFocusHandler(bool hasFocus) {
    // An application in the background may be ended by the system without further notice, so the
    // session is saved when focus goes and, below, when a pause begins. _isSignedIn is set by the
    // first full player update, so there is nothing to save before it.
    if (!hasFocus && _isSignedIn) SaveLastSessionData();
}

void AnalyticsManager::OnApplicationPauseHandler(bool paused) {
    if (paused && _isSignedIn) SaveLastSessionData();
}

std::string AnalyticsManager::TutorialStageData(const TutorialManager& tutorial, std::optional<TutorialSectionType> section,
                                                std::optional<TutorialStepId> step) {
    nlohmann::ordered_json data;
    data["stageId"] = section ? nlohmann::ordered_json(std::string(Enumerators::EnumName(*section))) : nullptr;
    // Without a step the step id repeats the stage id, so a report about a whole section carries
    // the section's name in both fields. With neither given, both are null.
    data["stepId"] = step ? nlohmann::ordered_json(std::string(Enumerators::EnumName(*step))) : data["stageId"];
    data["tutorSkip"] = tutorial.SkipState() ? 1 : 0;
    data["tutorReplayed"] = tutorial.CurrentTutorialStage().CurrentState() == TutorialStageState::Replayed ? 1 : 0;
    // -1 marks a tutorial that has no replay counter, which keeps it apart from a counter that
    // stands at 0.
    data["tutorCounter"] = tutorial.ReplayCounter() ? tutorial.ReplayCounter()->ReplaysCounter : -1;
    return data.dump(4);
}

void AnalyticsManager::Reset() {
    // With the flag cleared, losing focus or pausing saves no session until the next full player
    // update sets it again.
    _isSignedIn = false;
    LastSessionFinished(false);
}

// A repeated sign-in leaves one full-update handler on the player.
void AnalyticsManager::OnLoginSucceded() {
    if (::Model::User* user = CurrentUser()) {
        user->OnUpdated.UnsubscribeOwner(this);
        user->OnUpdated.Subscribe([this](::Model::User&) { OnUserUpdated(); }, this);
        auto& profile = user->ProfileContainer();
        profile.OnValueToDateDataUpdated.UnsubscribeOwner(this);
        profile.OnValueToDateDataUpdated.Subscribe(
            [this](::Model::UserProfileDataContainer& changed) {
                // The tags are created by the first full update; until then there is nothing to
                // refresh, and DefineCustomTags will read the current values itself.
                if (!_eventCustomTags) return;
                if (_eventCustomTags->Find("ValuesToDate")) _eventCustomTags->Set("ValuesToDate", ValuesToDateText(changed));
                if (_eventCustomTags->Find("LTV")) _eventCustomTags->Set("LTV", std::to_string(changed.CustomValueToDate()));
            },
            this);
    }
    _sessionStart = Engine::Time::UtcNow();
    // The next full update, after its bookkeeping, reports the session start once.
    _firstUpdatePending = true;
    // Tried at sign-in as well as after the fact costs nothing, since SubscribeConnectionWatch
    // ignores a watch it already has.
    SubscribeConnectionWatch();
}

// Raised while the player being signed out is still the current one.
void AnalyticsManager::OnLogout() {
    if (::Model::User* user = CurrentUser()) {
        user->OnUpdated.UnsubscribeOwner(this);
        user->ProfileContainer().OnValueToDateDataUpdated.UnsubscribeOwner(this);
    }
}

void AnalyticsManager::OnUserUpdated() {
    _isSignedIn = true;
    // The tags are renewed before the calls below, so that events sent from there carry the data
    // of the player just updated.
    if (::Model::User* user = CurrentUser()) _eventCustomTags = DefineCustomTags(*user);
    // The consent flags are read from the player, who may have changed, so attribution is told
    // again on each update.
    PassConsentToAttribution();
    LastSessionFinished(false);
    if (_firstUpdatePending) {
        // Cleared before the call, so an update raised from within OnFirstFullUpdate does not
        // report the session start a second time.
        _firstUpdatePending = false;
        OnFirstFullUpdate();
    }
}

// ---- Events -------------------------------------------------------------------------------

void AnalyticsManager::Telemetry(AnalyticsEvent event, const std::string& json) {
    if (auto name = EventName(event)) SendTelemetryEvent(*name, json);
}

void AnalyticsManager::PlayerEvent(AnalyticsEvent event, const std::string& json) {
    // Parsing turns the text back into an object for the "Payload" field and throws on malformed
    // text. The callers here pass text made by dump, which always parses. The ordered type keeps
    // the keys in the order they were written.
    if (auto name = EventName(event)) SendPlayerEvent(*name, OrderedJson::parse(json));
}

void AnalyticsManager::OnDialogOpened(DialogTypeId dialog) {
    if (dialog == DialogTypeId::CurrentKartDialog) GarageOpened();
    if (dialog == DialogTypeId::ShopDialog) ShopOpened();
}

void AnalyticsManager::ShopOpened() {
    // The event has no data of its own, but the payload must still be valid JSON, so it is an
    // empty object and not an empty string.
    Telemetry(AnalyticsEvent::StoreOpened, "{}");
    StoreLanding();
}

void AnalyticsManager::GarageOpened() { Telemetry(AnalyticsEvent::GarageOpened, "{}"); }

void AnalyticsManager::SendBattlePassPurchasedEvent() { Telemetry(AnalyticsEvent::BattlePassPurchased, "{}"); }

// Static and free of any sending, so the text depends on the record alone. Keys appear in the
// order they are assigned, because OrderedJson does not sort them.
std::string AnalyticsManager::CurrencyChangedPayload(const IAnalyticsCurrencyChanged& data) {
    OrderedJson payload;
    payload["Type"] = Name(data.Type());
    payload["Value"] = data.Value();
    payload["Action"] = Name(data.Action());
    payload["ItemId"] = data.ItemId();
    payload["Source"] = Name(data.Source());
    return payload.dump();
}

std::string AnalyticsManager::ResourceReceivePayload(const IAnalyticsResourceReceive& data) {
    OrderedJson payload;
    // The resource type is free text and not an enum; the reports in this file use "KartParts" and
    // "Skin".
    payload["ResourceType"] = data.ResourceType();
    payload["Id"] = data.Id();
    payload["Value"] = data.Value();
    payload["Source"] = Name(data.Source());
    return payload.dump();
}

std::string AnalyticsManager::ItemPurchasedPayload(const std::string& itemId, const std::string& currencyType,
                                                   const std::string& price) {
    OrderedJson payload;
    payload["ItemID"] = itemId;
    payload["CurrencyType"] = currencyType;
    payload["Price"] = price;
    return payload.dump();
}

namespace {

// One ResourceReceive per kart-parts entry (a kart-less entry names no kart).
void ReportKartParts(AnalyticsManager& analytics, const std::vector<RewardItemContent>& content,
                     Enumerators::AnalyticsSource source) {
    // Every matching entry is reported by itself: two entries of 5 and 10 parts for the same kart
    // give two events and no sum.
    for (const auto& entry : content) {
        if (entry.type != Enumerators::StoreItemContentType::KartParts) continue;
        AnalyticsResourceReceiveRecord parts("KartParts", entry.kartId ? Name(*entry.kartId) : std::string(),
                                             entry.quantity, source);
        analytics.ResourcesReceive(parts);
    }
}

OrderedJson RewardItemsJson(const std::vector<RewardItemContent>& content) {
    // Started as an array on purpose: a default JSON value is null, so empty content would
    // otherwise be sent as null and not as [].
    OrderedJson items = OrderedJson::array();
    for (const auto& entry : content) {
        OrderedJson item;
        // A reward without a catalogue item or a kart keeps its key with a null value, so each
        // element has the same four keys.
        item["item"] = entry.item ? OrderedJson(entry.item->ItemId) : OrderedJson(nullptr);
        item["type"] = Name(entry.type);
        item["kartId"] = entry.kartId ? OrderedJson(Name(*entry.kartId)) : OrderedJson(nullptr);
        item["quantity"] = entry.quantity;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::string AnalyticsManager::LootBoxOpenedPayload(const std::string& lootboxId,
                                                   const std::vector<RewardItemContent>& content) {
    OrderedJson payload;
    payload["lootboxId"] = lootboxId;
    payload["rewardItems"] = RewardItemsJson(content);
    return payload.dump();
}

void AnalyticsManager::CurrencyChanged(const IAnalyticsCurrencyChanged& data) {
    // Currency changes are player events and fall under that consent flag, while the resources
    // below are telemetry and fall under the other one. A player may allow just one of them.
    PlayerEvent(AnalyticsEvent::CurrencyChanged, CurrencyChangedPayload(data));
}

void AnalyticsManager::ResourcesReceive(const IAnalyticsResourceReceive& data) {
    Telemetry(AnalyticsEvent::ResourceReceive, ResourceReceivePayload(data));
}

void AnalyticsManager::LootBoxOpened(const std::string& lootboxId, const std::vector<RewardItemContent>& content) {
    PlayerEvent(AnalyticsEvent::LootBoxOpened, LootBoxOpenedPayload(lootboxId, content));
}

std::string AnalyticsManager::DailyDealsItemClaimedPayload(const std::string& itemId,
                                                           const std::vector<RewardItemContent>& rewardItems) {
    OrderedJson payload;
    payload["itemId"] = itemId;
    payload["rewardItems"] = RewardItemsJson(rewardItems);
    return payload.dump();
}

void AnalyticsManager::DailyDealsItemClaimed(const std::string& itemId,
                                             const std::vector<RewardItemContent>& rewardItems) {
    Telemetry(AnalyticsEvent::DailyDealsItemClaimed, DailyDealsItemClaimedPayload(itemId, rewardItems));
}

void AnalyticsManager::ReportDailyDeals(DailyDealNotice& notice) {
    // One tag for every tile's subscription, so a tile set up twice still reports once.
    static const char tag = 0;
    notice.UnsubscribeOwner(&tag);
    notice.Subscribe(
        [](const std::string& itemId, const std::vector<RewardItemContent>& content) {
            // Looked up at each purchase: a tile may outlive the service it was set up with.
            if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->DailyDealsItemClaimed(itemId, content);
        },
        &tag);
}

void AnalyticsManager::ItemPurchased(const std::string& itemId, const std::string& currencyType, const std::string& price,
                                     const std::vector<RewardItemContent>& content) {
    PlayerEvent(AnalyticsEvent::ItemPurchased, ItemPurchasedPayload(itemId, currencyType, price));
    // Kart parts bought while a crazy-deals event exists count for that event.
    auto source = Enumerators::AnalyticsSource::PurchaseItem;
    if (auto* calendar = OptionalService<CalendarEventsManager>()) {
        for (const auto& event : calendar->Events()) {
            // Only the first crazy-deals event matters, because the loop ends after it, whether or
            // not it led to a different source.
            if (!event || event->Type() != Enumerators::CalendarEventType::CrazyDeals) continue;
            if (dynamic_cast<const DTO::CommonEvent*>(event.get()) != nullptr) {
                auto* shop = OptionalService<Core::Managers::ShopManager>();
                const GameBackend::CatalogItem* item = shop ? shop->GetCatalogItem(itemId) : nullptr;
                // The source changes only if the bought item itself is of class "KartParts". A
                // bundle of another class that contains kart parts stays a PurchaseItem.
                if (item && item->ItemClass == "KartParts") source = Enumerators::AnalyticsSource::CrazyDeals;
            }
            break;
        }
    }
    ReportKartParts(*this, content, source);
    std::string purchase = ItemPurchasedPayload(itemId, currencyType, price);
    Attribution(AttributionEventsNames::ItemPurchasedVC, {{"PlayerName", PlayerName()}, {"PurchaseItemData", purchase}});
    // This send does not pass through the two outlets above, so it needs its own check for the
    // match server.
    if (_attribution && !NetworkManager::IsMatchmakingServer()) {
        auto standard = _attribution->EventsAsset().GetDefaultEventData(Mobile::AttributionStandardEvent::Purchase);
        if (standard) {
            // The standard event is given no currency; the currency and price the player paid
            // travel inside PurchaseItemData.
            standard->EventData.CurrencyType = Mobile::AttributionCurrency::None;
            standard->EventData.CustomData.push_back({"PlayerName", PlayerName()});
            standard->EventData.CustomData.push_back({"PurchaseItemData", purchase});
            _attribution->SendEvent(standard);
        }
    }
}

void AnalyticsManager::DailyQuestCompleted(Enumerators::QuestObjective quest) {
    OrderedJson payload;
    payload["questId"] = Name(quest);
    Telemetry(AnalyticsEvent::DailyQuestCompleted, payload.dump());
}

void AnalyticsManager::DailyQuestClaimed(Enumerators::QuestObjective quest, const DTO::QuestProgress& progress) {
    OrderedJson payload;
    payload["questId"] = Name(quest);
    payload["rewardSC"] = progress.Configuration.RewardSC;
    payload["rewardBS"] = progress.Configuration.RewardBS;
    Telemetry(AnalyticsEvent::DailyQuestClaimed, payload.dump());
}

void AnalyticsManager::NameChanged(const std::string& previousName, const std::string& newName) {
    OrderedJson payload;
    payload["previousName"] = previousName;
    payload["newName"] = newName;
    Telemetry(AnalyticsEvent::NameChanged, payload.dump());
}

void AnalyticsManager::MatchmakingProcess(Engine::WallTime matchmakingStarted, bool success, bool isSinglePlayer) {
    std::chrono::duration<double> waited = Engine::Time::UtcNow() - matchmakingStarted;
    OrderedJson payload;
    // Rounded to whole seconds. In the usual rounding mode a half goes to the even neighbour: 12.5
    // is sent as 12 and 13.5 as 14.
    payload["duration"] = static_cast<long long>(std::nearbyint(waited.count()));
    payload["success"] = success;
    payload["isSinglePlayer"] = isSinglePlayer;
    Telemetry(AnalyticsEvent::MatchmakingProcess, payload.dump());
}

void AnalyticsManager::TutorialAction(TutorialAnalyticsAction action) {
    OrderedJson payload;
    payload["action"] = Name(action);
    Telemetry(AnalyticsEvent::TutorialAction, payload.dump());
}

void AnalyticsManager::TutorialStageStarted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                            std::optional<TutorialStepId> step) {
    if (tutorial) Telemetry(AnalyticsEvent::TutorialStageStarted, TutorialStageData(*tutorial, section, step));
}

void AnalyticsManager::TutorialStageCompleted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                              std::optional<TutorialStepId> step) {
    if (tutorial) Telemetry(AnalyticsEvent::TutorialStageCompleted, TutorialStageData(*tutorial, section, step));
    // A section without a step means that the section as a whole is complete, so finishing a
    // single step of it does not reach attribution. This does not depend on the tutorial pointer
    // being set.
    if (section == TutorialSectionType::SetNickname && !step) {
        Attribution(AttributionEventsNames::SessionStarted, {{"PlayerName", PlayerName()}});
    }
}

void AnalyticsManager::DailyRewardClaimed(const GameBackend::CatalogItem* item, int trophiesCost,
                                          const std::vector<RewardItemContent>& content) {
    OrderedJson payload;
    payload["ItemId"] = item ? OrderedJson(item->ItemId) : OrderedJson(nullptr);
    payload["trophies"] = trophiesCost;
    Telemetry(AnalyticsEvent::DailyRewardClaimed, payload.dump());
    ReportKartParts(*this, content, Enumerators::AnalyticsSource::DailyRewardClaimed);
}

void AnalyticsManager::LevelUpRewardClaimed(const ::Model::StaticDatas::LevelProgress::LevelProgressData& level,
                                            const std::vector<const StaticDatas::Karts::KartStaticData*>& karts) {
    OrderedJson payload;
    payload["LevelIndex"] = level.LevelIndex;
    payload["XP"] = level.ReachXPBorder;
    payload["SC"] = level.RewardSC;
    // Both collections are created before they are filled, so a level without parts or karts sends
    // {} and [] instead of leaving the keys out.
    payload["KartParts"] = OrderedJson::object();
    for (const auto& [kart, count] : level.KartParts) payload["KartParts"][Name(kart)] = count;
    payload["UnlockedKarts"] = OrderedJson::array();
    for (const auto* kart : karts) {
        if (kart) payload["UnlockedKarts"].push_back(Name(kart->id));
    }
    Telemetry(AnalyticsEvent::LevelUpRewardClaimed, payload.dump());
    // The parts are reported twice in different forms: together inside the level-up payload, then
    // as one ResourceReceive per kart with LevelUp as its source.
    for (const auto& [kart, count] : level.KartParts) {
        AnalyticsResourceReceiveRecord parts("KartParts", Name(kart), count, Enumerators::AnalyticsSource::LevelUp);
        ResourcesReceive(parts);
    }
}

void AnalyticsManager::SpecialEventUI(const DTO::CalendarEvent& calendarEvent, CalendarEventPopupAction action) {
    OrderedJson payload;
    payload["type"] = Name(calendarEvent.Type());
    payload["action"] = Name(action);
    Telemetry(AnalyticsEvent::SpecialEventUI, payload.dump());
}

namespace {

struct SpecialEventRewardContent {
    // One entry per kart: a second entry for the same kart replaces the first.
    std::map<std::string, int> KartParts;
    std::map<std::string, std::string> KartSkins;
    int SC = 0;
    int HC = 0;
};

SpecialEventRewardContent SortRewardContent(const std::vector<RewardItemContent>& content) {
    using Enumerators::StoreItemContentType;
    SpecialEventRewardContent sorted;
    for (const auto& entry : content) {
        std::string kart = entry.kartId ? Name(*entry.kartId) : std::string();
        switch (entry.type) {
            // Amounts are assigned and not added, as with the kart parts: entries of 100 and then
            // 50 coins leave SC at 50. Entries without a kart share the empty name as their key.
            case StoreItemContentType::Coins: sorted.SC = entry.quantity; break;
            case StoreItemContentType::Keys: sorted.HC = entry.quantity; break;
            case StoreItemContentType::KartParts: sorted.KartParts[kart] = entry.quantity; break;
            case StoreItemContentType::KartSkin:
                sorted.KartSkins[kart] = entry.item ? entry.item->ItemId : std::string();
                break;
            default: break;
        }
    }
    return sorted;
}

}  // namespace

std::string AnalyticsManager::SpecialEventRewardClaimedPayload(const std::vector<RewardItemContent>& content,
                                                               const CalendarEventRewardData& reward) {
    SpecialEventRewardContent sorted = SortRewardContent(content);
    OrderedJson payload;
    payload["type"] = Name(reward.EventType);
    payload["level"] = reward.RewardLevel;
    payload["rewardId"] = reward.ItemId;
    payload["SC"] = sorted.SC;
    payload["HC"] = sorted.HC;
    payload["kartParts"] = OrderedJson::object();
    for (const auto& [kart, quantity] : sorted.KartParts) payload["kartParts"][kart] = quantity;
    payload["kartSkins"] = OrderedJson::object();
    for (const auto& [kart, skin] : sorted.KartSkins) payload["kartSkins"][kart] = skin;
    // Written with an indent of four spaces, like TutorialStageData, while the other payloads are
    // on one line.
    return payload.dump(4);
}

void AnalyticsManager::SpecialEventClaimedReward(const std::vector<RewardItemContent>& content,
                                                 const CalendarEventRewardData& reward) {
    Telemetry(AnalyticsEvent::SpecialEventRewardClaimed, SpecialEventRewardClaimedPayload(content, reward));
    using Enumerators::AnalyticsSource;
    using Enumerators::CalendarEventType;
    // Event types without a case of their own are still reported, with None as their source.
    AnalyticsSource source = AnalyticsSource::None;
    switch (reward.EventType) {
        case CalendarEventType::BattlePass: source = AnalyticsSource::StarPass; break;
        case CalendarEventType::Christmas: source = AnalyticsSource::ChristmasEvent; break;
        case CalendarEventType::Thanksgiving: source = AnalyticsSource::ThanksgivingEvent; break;
        case CalendarEventType::Easter: source = AnalyticsSource::EasterEvent; break;
        default: break;
    }
    // Sorted the same way as for the payload, so the single reports below name the same karts and
    // quantities as the claimed reward.
    SpecialEventRewardContent sorted = SortRewardContent(content);
    for (const auto& [kart, quantity] : sorted.KartParts) {
        AnalyticsResourceReceiveRecord parts("KartParts", kart, quantity, source);
        ResourcesReceive(parts);
    }
    for (const auto& [kart, skin] : sorted.KartSkins) {
        // The id is the skin's item id, empty when the entry had no item. The quantity is 1, and
        // the kart is not part of the record.
        AnalyticsResourceReceiveRecord skinRecord("Skin", skin, 1, source);
        ResourcesReceive(skinRecord);
    }
}

// ---- Pool ---------------------------------------------------------------------------------

template <typename T>
void PostponedEventsPool::Add(std::deque<T>& list, T entry, bool& warned, const char* what) {
    // Room is made before the insert, so a list never grows past kMaxPerList. The front holds the
    // lowest number, which is the oldest event.
    if (list.size() >= kMaxPerList) {
        list.pop_front();
        if (!warned) {
            warned = true;
            Engine::Debug::LogWarning(std::string("Analytics: more than 500 postponed ") + what +
                                      "; the oldest are dropped");
        }
    }
    // Keeps the list sorted by number. New events land at the end, while one returned after a
    // failed write goes back between its neighbours: 5 returned to a list of 4, 6 and 9 is placed
    // before 6.
    auto place = std::upper_bound(list.begin(), list.end(), entry.number,
                                  [](std::uint64_t number, const T& held) { return number < held.number; });
    list.insert(place, std::move(entry));
}

void PostponedEventsPool::Forget(bool telemetry, bool playerEvents) {
    if (telemetry) _telemetry.clear();
    if (playerEvents) _playerEvents.clear();
}

void PostponedEventsPool::AddPlayerEvent(PlayerEventEntry entry) {
    Add(_playerEvents, std::move(entry), _playerOverflowWarned, "player events");
}

void PostponedEventsPool::AddTelemetry(TelemetryEntry entry) {
    Add(_telemetry, std::move(entry), _telemetryOverflowWarned, "telemetry events");
}

// One at a time, each after the previous one was answered, so the backend takes them in order.
void PostponedEventsPool::SendPostponedEvents() {
    // The connection may drop and return during a flush. A second flush would send alongside the
    // first and break the order, so it is refused until the first has run through.
    if (_sending) return;
    struct Batch {
        std::deque<PlayerEventEntry> players;
        std::deque<TelemetryEntry> telemetry;
    };
    // The waiting events are moved into a batch of their own. Events that fail go back to the
    // pool's lists, so the batch only shrinks and the flush comes to an end even if every write
    // fails.
    auto batch = std::make_shared<Batch>(Batch{std::move(_playerEvents), std::move(_telemetry)});
    // A moved-from deque is valid but its contents are not specified, so both lists are emptied
    // explicitly.
    _playerEvents.clear();
    _telemetry.clear();
    // Lets each list warn once more if it overflows again after this flush.
    _playerOverflowWarned = _telemetryOverflowWarned = false;
    _sending = true;
    std::weak_ptr<int> alive = _alive;
    // The pool holds the step; each send holds it only weakly, so a disposed pool ends the flush.
    _flushStep = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> step = _flushStep;
    *_flushStep = [this, alive, batch, step] {
        // The lock keeps the step alive while it runs, even if the pool lets go of it in the
        // meantime.
        auto self = step.lock();
        if (alive.expired() || !self) return;
        auto continueWith = [step] {
            if (auto next = step.lock()) (*next)();
        };
        // An outlet switched off since the event was pooled sends nothing more.
        if (!_owner->IsActivePlayerEvents()) batch->players.clear();
        if (!_owner->IsActiveTelemetry()) batch->telemetry.clear();
        // All player events go out before the first telemetry event, so the order by number holds
        // within each list but not across the two.
        if (!batch->players.empty()) {
            PlayerEventEntry entry = std::move(batch->players.front());
            batch->players.pop_front();
            // Sent straight through the writer and not through SendPlayerEvent, which would give
            // the event a new number and the tags of the present moment. The next step runs when
            // this one is answered.
            _owner->WritePlayerEvent(std::move(entry), true, continueWith);
        } else if (!batch->telemetry.empty()) {
            TelemetryEntry entry = std::move(batch->telemetry.front());
            batch->telemetry.pop_front();
            _owner->WriteTelemetry(std::move(entry), true, continueWith);
        } else {
            // The batch is used up, and the next return of the connection may start a new flush.
            _sending = false;
        }
    };
    (*_flushStep)();
}

}  // namespace Marvane
