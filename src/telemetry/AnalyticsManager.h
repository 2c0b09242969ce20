#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "backend/BackendEnumerators.h"
#include "backend/ApplicationState.h"
#include "platform/json/JsonRecord.h"
#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/gamebackend/GameBackendEventRecords.h"
#include "telemetry/AnalyticsEvent.h"
#include "telemetry/AttributionManager.h"
#include "telemetry/PostponedEventsPool.h"
#include "platform/engine/Application.h"
#include "platform/engine/Event.h"
#include "platform/engine/Time.h"

namespace Model {
class User;
}
namespace GameBackend {
struct CatalogItem;
}
namespace TarnwellKartPhysics {
class Kart;
struct KartRammingParam;
}
namespace Model::StaticDatas::LevelProgress {
struct LevelProgressData;
}

namespace Marvane {

class IAnalyticsCurrencyChanged;
class IAnalyticsResourceReceive;
class KartBooster;
struct DamageParameters;
enum class DamageIgnoredType : int;
enum class PowerupType : int;
enum class LootBoxOpeningChainType : int;
class NoInternetController;
namespace Dialogs {
class DialogManager;
namespace DialogsTypes {
enum class DialogTypeId : int;
}
}  // namespace Dialogs
namespace DTO {
class CalendarEvent;
struct QuestProgress;
}
class TutorialManager;
class UserAuthenticationManager;
struct RewardItemContent;
struct CalendarEventRewardData;
namespace StaticDatas::Karts {
struct KartStaticData;
}

// The one service through which the game reports what happened: two outlets to the hosted
// backend (telemetry and player events), each event stamped with the player's custom tags, sent
// at once when it can be, held in the postponed pool while it cannot, and dropped while the
// player's consent flag for its outlet is off. Reporting never fails the caller.
class AnalyticsManager : public IService {
public:
    using Tags = std::map<std::string, std::string>;
    using CustomTags = GameBackend::EventTags;
    using OrderedJson = JsonRecords::OrderedJson;

    static constexpr const char TELEMETRY_NAMESPACE[] = "custom.gameplay";

    AnalyticsManager();
    ~AnalyticsManager() override;

    // Follows the sign-in service's sign-ins and sign-outs.
    void Init() override;
    void Dispose() override;

    // Subscribed by the application root to its focus and pause events: losing focus or pausing
    // while signed in stores the session for later reporting.
    void OnApplicationFocusHandler(bool hasFocus);
    void OnApplicationPauseHandler(bool paused);

    // ---- Outlets ------------------------------------------------------------------------------
    // Telemetry: dropped while the player's telemetry flag is off (unless forced); pooled while
    // events cannot be stored; otherwise written at once. `customTags` replaces the event tags.
    void SendTelemetryEvent(const std::string& eventId, const std::string& json,
                            const std::optional<CustomTags>& customTags = std::nullopt, bool forceSend = false);
    // A player event with its payload record under "Payload" (or its JSON text in the second form).
    void SendPlayerEvent(const std::string& eventId, const OrderedJson& payload);
    void SendPlayerEventText(const std::string& eventId, const std::string& jsonText);
    // False on the dedicated match server, while the connection watch is out of `Default`, and
    // while the backend client is not signed in.
    bool CanStoreEvents() const;
    // The player's consent flags ("analytics_settings"); off while no player is loaded.
    bool IsActiveTelemetry() const;
    bool IsActivePlayerEvents() const;
    // The settings screen's switch: sets both flags of the current player, stores the record, and
    // forgets the pooled events of an outlet switched off.
    void SetConsent(bool telemetry, bool playerEvents);
    // Absent until the first full update of the player after a sign-in.
    const std::optional<CustomTags>& EventCustomTags() const { return _eventCustomTags; }
    PostponedEventsPool& Pool() { return *_pool; }
    // The connection watch's notice: `Default` flushes the pool while events can be stored.
    void OnInternetStateChanged(ApplicationState state);
    // The event's name on the backend; none (with one warning per event) when the settings have
    // no row for it.
    std::optional<std::string> EventName(AnalyticsEvent event);
    // Builds the ten tags from the player (keys in their fixed order).
    static CustomTags DefineCustomTags(const ::Model::User& user);

    // ---- Events -------------------------------------------------------------------------------
    // The dialog service's notice: the kart screen reports GarageOpened, the shop StoreOpened.
    void OnDialogOpened(Dialogs::DialogsTypes::DialogTypeId dialog);
    void ShopOpened();
    void GarageOpened();
    // A purchase with soft or hard currency, after the wallet was debited.
    virtual void ItemPurchased(const std::string& itemId, const std::string& currencyType, const std::string& price,
                               const std::vector<RewardItemContent>& content);
    void DailyQuestCompleted(Enumerators::QuestObjective quest);
    void DailyQuestClaimed(Enumerators::QuestObjective quest, const DTO::QuestProgress& progress);
    void NameChanged(const std::string& previousName, const std::string& newName);
    // The matchmaking wait ended: loading the match (success) or timed out.
    void MatchmakingProcess(Engine::WallTime matchmakingStarted, bool success, bool isSinglePlayer);
    // Stores the record of the current play session.
    virtual void SaveLastSessionData();
    // The economy events that the mirror's commands report.
    virtual void CurrencyChanged(const IAnalyticsCurrencyChanged& data);
    virtual void ResourcesReceive(const IAnalyticsResourceReceive& data);
    // The reward screens' events: a loot box's contents were shown (its item id and contents),
    // and a level-up reward was claimed (the level reached and the karts it unlocks).
    virtual void LootBoxOpened(const std::string& lootboxId, const std::vector<RewardItemContent>& content);
    // A daily deal or the daily bonus was bought: the store item and what it granted.
    virtual void DailyDealsItemClaimed(const std::string& itemId, const std::vector<RewardItemContent>& rewardItems);
    static std::string DailyDealsItemClaimedPayload(const std::string& itemId,
                                                    const std::vector<RewardItemContent>& rewardItems);
    // The purchase notice of a daily-deals tile, (item id, granted content).
    using DailyDealNotice = Engine::Event<const std::string&, const std::vector<RewardItemContent>&>;
    // Reports the tile's purchases as DailyDealsItemClaimed through the registry's analytics
    // service of the moment; listening to the same notice again keeps one report per purchase.
    // The subscription goes with the tile's notice.
    static void ReportDailyDeals(DailyDealNotice& notice);
    // A daily trophy road reward was claimed (its catalogue item, the trophies it asked for, what it
    // granted): the report, then one ResourceReceive per kart-parts entry.
    virtual void DailyRewardClaimed(const GameBackend::CatalogItem* item, int trophiesCost,
                                    const std::vector<RewardItemContent>& content);
    virtual void LevelUpRewardClaimed(const ::Model::StaticDatas::LevelProgress::LevelProgressData& level,
                                      const std::vector<const StaticDatas::Karts::KartStaticData*>& karts);
    // The tutorial's events: a skip, replay or closed tutorial, and each start and completion
    // of a section (no step) or of a step.
    virtual void TutorialAction(TutorialAnalyticsAction action);
    virtual void TutorialStageStarted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                      std::optional<TutorialStepId> step);
    virtual void TutorialStageCompleted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                        std::optional<TutorialStepId> step);
    // The stage events' indented JSON as the tutorial stands now: "stageId" (the section's name,
    // or null), "stepId" (the step's name, else the section's), "tutorSkip" and "tutorReplayed"
    // (0 or 1) and "tutorCounter" (the replay count, -1 while none).
    static std::string TutorialStageData(const TutorialManager& tutorial, std::optional<TutorialSectionType> section,
                                         std::optional<TutorialStepId> step);

    // The custom tags of every sign-in request: "Platform" (the platform's name, e.g. "Android"),
    // "BuildVersion" (the build number in decimals) and "Environment" ("PROD1"); built at first use.
    static const Tags& LoginCustomTags();
    // The platform's member name: "LinuxPlayer", "Android", "IPhonePlayer", ...
    static std::string PlatformName(Engine::RuntimePlatform platform);

    // Closes a play session. Forced: the session from the session start until now is the one
    // reported. Otherwise the session stored at the last pause or focus loss ("LastSessionData")
    // is, when it is the current player's; once reported the preference is deleted and, so the
    // same time is not reported twice, a new session starts at that moment.
    virtual void LastSessionFinished(bool forceSendEvent);
    // A match was reported finished: the one-shot races counter grows by one (starting at 1).
    void CountFinishedMatch();
    // The first report of a calendar event's start for this player (the device remembers the
    // start it reported last, per player and event type).
    void SpecialEventStarted(const DTO::CalendarEvent& calendarEvent);
    // The registry's Initialized notice: the first start on this device is reported once (the
    // preference "FirstGameOpen" goes 0 while its attribution event waits, 1 once it was sent).
    void OnRegistryInitialized();
    // A calendar event's popup, button or screen was seen.
    virtual void SpecialEventUI(const DTO::CalendarEvent& calendarEvent, CalendarEventPopupAction action);
    // A calendar event's reward was claimed: the indented report, then one ResourceReceive per
    // kart-parts entry and one per skin, with the event's source.
    virtual void SpecialEventClaimedReward(const std::vector<RewardItemContent>& content,
                                           const CalendarEventRewardData& reward);
    static std::string SpecialEventRewardClaimedPayload(const std::vector<RewardItemContent>& content,
                                                        const CalendarEventRewardData& reward);
    // The battle-pass banner was pressed while the pass is open.
    void SendBattlePassClickedEvent();
    // The star pass was bought and the player's data refreshed: a telemetry event without fields.
    virtual void SendBattlePassPurchasedEvent();

    // ---- Match events ---------------------------------------------------------------------------
    // All but ReplaySelected carry "matchId" (MatchId) and send nothing in a single-player match
    // (the tutorial's).
    // The own kart took damage: reported only for a weapon fired from another kart.
    virtual void WeaponHit(bool isAlive, const DamageParameters& damage);
    // A human player's kart picked up a weapon or a booster (the player's backend id).
    virtual void WeaponPicked(const std::string& playerId, PowerupType weaponId);
    virtual void BoosterPicked(const std::string& playerId, PowerupType weaponId);
    // The own kart used its booster slot.
    virtual void BoosterUsed(const KartBooster& booster);
    // Damage a kart ignored: only the kart this peer drives is reported.
    virtual void DamageIgnored(const TarnwellKartPhysics::Kart* kart, DamageIgnoredType type);
    // The own kart rammed another.
    virtual void VehicleRammed(const TarnwellKartPhysics::KartRammingParam& ram);
    // The player left a service station with what was taken there.
    virtual void WzStationVisited(bool isRespawn, const std::string& itemIdTaken, const std::string& kartIdTaken);
    // The reward screen's replay, with the screen chain the reward was shown in.
    virtual void ReplaySelected(LootBoxOpeningChainType previousMatchState);
    // The session id of the match this peer is connected to; none outside a session.
    static std::optional<std::string> MatchId();

    // Preferences and one-shot entries of the session bookkeeping.
    static constexpr const char LAST_SESSION_DATA_KEY[] = "LastSessionData";
    static constexpr const char FIRST_GAME_OPEN_KEY[] = "FirstGameOpen";
    static constexpr const char PER_DAY_KEY[] = "TotalSessionsPerDay";
    static constexpr const char PER_WEEK_KEY[] = "TotalSessionsPerWeek";
    static constexpr const char RACES_KEY[] = "TotalRacesCount";
    // A UTC time in the invariant round-trip form "yyyy-MM-ddTHH:mm:ss.fffffffZ", and back; false
    // for any other text (such as an older culture-formatted one).
    static std::string RoundTripTime(Engine::WallTime time);
    static bool ParseRoundTripTime(const std::string& text, Engine::WallTime& out);
    // A time span as [-][d.]hh:mm:ss[.fffffff].
    static std::string TimeSpanText(std::chrono::microseconds span);
    // The week of the month a date is in, the weeks starting on Mondays (a date before the
    // month's first Monday belongs to the last week begun in the month before).
    static int WeekNumberOfMonth(std::chrono::year_month_day date);
    // 100-nanosecond ticks since 0001-01-01 UTC.
    static long long Ticks(Engine::WallTime time);
    static Engine::WallTime FromTicks(long long ticks);
    // Sign-out, after the player was cleared: not signed in any more, and the last session closed.
    virtual void Reset();

    // Set by the first full update of the player after a sign-in, cleared by Reset.
    bool IsSignedIn() const { return _isSignedIn; }
    // When the last sign-in succeeded (UTC); none before any.
    std::optional<Engine::WallTime> SessionStart() const { return _sessionStart; }
    // Whole seconds of the last session reported; none before any.
    std::optional<long long> LastReportedSessionSeconds() const { return _lastReportedSessionSeconds; }

    // "MM/dd/yyyy HH:mm:ss tt" in the invariant culture (a 24-hour clock followed by AM or PM).
    static std::string InvariantDateTime(Engine::WallTime time);
    // The payloads as they go out (tests compare them with golden texts).
    static std::string CurrencyChangedPayload(const IAnalyticsCurrencyChanged& data);
    static std::string ResourceReceivePayload(const IAnalyticsResourceReceive& data);
    static std::string ItemPurchasedPayload(const std::string& itemId, const std::string& currencyType,
                                            const std::string& price);
    static std::string LootBoxOpenedPayload(const std::string& lootboxId, const std::vector<RewardItemContent>& content);

private:
    void OnFirstFullUpdate();
    void OnTutorialStepsCompleted();
    void SessionEndEvents(std::chrono::microseconds duration);
    void CountSessions(const char* key, AttributionEventsNames event, bool sameDayOnly);
    void RacesAtSessionEnd();
    // The attribution custom event with the pairs that follow its template's.
    void Attribution(AttributionEventsNames event, std::vector<std::pair<std::string, std::string>> pairs);
    // Tells the attribution service what the current player's flags allow.
    void PassConsentToAttribution();
    std::string PlayerName() const;
    void StoreLanding();
    void OnLoginSucceded();
    void OnLogout();
    void OnUserUpdated();
    ::Model::User* CurrentUser() const;
    // The telemetry or player event of `event` with this payload; nothing when it has no name.
    void Telemetry(AnalyticsEvent event, const std::string& json);
    void PlayerEvent(AnalyticsEvent event, const std::string& json);
    // `then` runs once the backend answered (either way).
    void WriteTelemetry(PostponedEventsPool::TelemetryEntry entry, bool postponed, std::function<void()> then = {});
    void WritePlayerEvent(PostponedEventsPool::PlayerEventEntry entry, bool postponed, std::function<void()> then = {});
    void SubscribeConnectionWatch();
    // True while a single-player match runs: the match events are left out then.
    static bool InSinglePlayerMatch();
    // A match event's payload: "matchId" first, then the event's own fields.
    static OrderedJson MatchPayload();
    void PickedUp(AnalyticsEvent event, const std::string& playerId, PowerupType type);
    friend class PostponedEventsPool;

    UserAuthenticationManager* _authentication = nullptr;
    Dialogs::DialogManager* _dialogs = nullptr;
    NoInternetController* _watch = nullptr;
    Engine::EventToken _watchToken = 0;
    Engine::EventToken _dialogToken = 0;
    Engine::EventToken _purchaseToken = 0;
    Engine::EventToken _initializedToken = 0;
    Engine::EventToken _stepsToken = 0;
    Engine::EventToken _firstOpenToken = 0;
    Engine::EventToken _rewardClaimedToken = 0;
    Engine::EventToken _eventStartedToken = 0;
    TutorialManager* _tutorial = nullptr;
    AttributionManager* _attribution = nullptr;
    std::unique_ptr<PostponedEventsPool> _pool;
    std::optional<CustomTags> _eventCustomTags;
    std::vector<std::string> _missingNamesWarned;
    // Numbers the events in the order they were raised, so a pooled one keeps its place.
    std::uint64_t _eventNumber = 0;
    // Checked by the backend callbacks, so a disposed service is never called back.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    Engine::EventToken _loginToken = 0;
    Engine::EventToken _logoutToken = 0;
    bool _isSignedIn = false;
    bool _firstUpdatePending = false;
    std::optional<Engine::WallTime> _sessionStart;
    std::optional<long long> _lastReportedSessionSeconds;
};

}  // namespace Marvane
