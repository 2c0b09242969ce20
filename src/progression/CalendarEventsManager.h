#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "backend/BackendError.h"
#include "backend/RewardItemContent.h"
#include "backend/TitleDataApi.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/dto/FunctionResults.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "progression/CalendarEventsSaver.h"
#include "progression/EventRewards.h"

namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts
namespace Marvane::StaticDatas::Drivers {
struct DriverItemStaticData;
}

namespace Marvane {

class TitleDataManager;

// The calendar of timed events from the title data ("CalendarEvents_PROD1"): which events run,
// start soon or have ended, the active-events text the host sends with the match start, and the
// Friday-brawl damage factor during a match. Runs on the phone and on the match server alike.
class CalendarEventsManager : public Marvane::IService {
public:
    using EventList = std::vector<std::shared_ptr<DTO::CalendarEvent>>;

    // Raised after each successful read of the list.
    Engine::Event<> OnEventsUpdated;
    // Raised when an event's announcement is queued.
    Engine::Event<const DTO::CalendarEvent&> OnEventStarted;
    // Raised after a successful pass claim with what it granted and the claim's context.
    Engine::Event<const std::vector<RewardItemContent>&, const CalendarEventRewardData&> OnRewardClaimed;
    // True when the backend granted the claim; called before the claim's own handling.
    using ClaimCallback = std::function<void(bool)>;

    void Init() override;
    void Dispose() override;

    // The events of the last title data read; empty at start.
    const EventList& Events() const { return _events; }
    // The events active in the current match; empty at start.
    const EventList& CurrentMatchEvents() const { return _currentMatchEvents; }
    // True once a calendar has been read from the title data.
    bool HasReadEvents() const { return _hasReadEvents; }

    // The first event of that type, or none.
    DTO::CalendarEvent* Get(Enumerators::CalendarEventType type) const;
    // The first event of that type when it is of record class T, or none.
    template <typename T>
    T* GetAs(Enumerators::CalendarEventType type) const {
        return dynamic_cast<T*>(Get(type));
    }

    // A battle pass exists and the player's level in it, counted as at least 1, reaches its last level.
    bool IsMaxBattlePassLevel() const;
    // The event of that type is a season event and the player's level reaches its last level.
    bool IsMaxLevel(Enumerators::CalendarEventType type) const;

    // True with the battle pass's first run whose season is the item's reward season; false with
    // none when there is no battle pass or no such run.
    bool IsSeasonReward(const StaticDatas::Karts::KartStaticData& kart, std::optional<DTO::CalendarEventDate>& window) const;
    bool IsSeasonReward(const StaticDatas::Karts::KartSkinStaticData& skin,
                        std::optional<DTO::CalendarEventDate>& window) const;
    bool IsSeasonReward(const StaticDatas::Drivers::DriverItemStaticData& item,
                        std::optional<DTO::CalendarEventDate>& window) const;
    // The same for a reward season number.
    bool IsSeasonReward(int rewardForSeason, std::optional<DTO::CalendarEventDate>& window) const;

    // The host's text of the running events: their type numbers in list order, one blank apart
    // ("1 5"); also installs it as this process's match events.
    std::string GetActiveEventsString();
    // Takes the match's events from the host's text: each piece that names a type (number or
    // name) of an event in this process's own list, in text order; others are skipped.
    void SetActiveEvents(const std::string& text);
    // Weapon damage between karts is scaled by a running Friday brawl's factor, rounded to the
    // nearest integer (a half to even); other damage reasons are untouched.
    void CheckDamageEvents(DamageReasonId reason, int& damage) const;
    void DebugCurrentMatchEvents() const;

    // The lobby's once-a-day announcements, outside the tutorial: queues every running event not
    // yet announced in this run nor today (an event found announced today only joins the shown
    // list), raising OnEventStarted for each, then opens the first.
    void ShowEventsAtStartup();
    // Opens the next queued announcement over the earlier popups and saves its day; an event
    // type without a popup is only saved.
    void ShowNextPopup();
    // Some running event is neither announced in this run nor today: the lobby holds back its
    // XP flight then.
    bool HasNotShownEventsAtStartup() const;
    // The event types announced, or found announced today, in this run of the application.
    const std::vector<Enumerators::CalendarEventType>& ShownEvents() const { return _shownEvents; }
    std::size_t QueuedPopups() const { return _popupsQueue.size(); }

    // Title-data handler: replaces the list when the map holds the key and it parses.
    void OnGetTitleData(const TitleDataMap* titleData);

    // Claims a battle-pass reward through the backend; on success the granted contents go through
    // `behaviour` (one from the catalogue item when none is given) and OnRewardClaimed, on failure
    // the claim error popup opens.
    void ClaimBattlePassReward(bool free, int level, const std::string& itemId, EventRewardClaimBehaviorPtr behaviour,
                               ClaimCallback callback);
    // The same for a seasonal pass's reward.
    void ClaimEventPassReward(EventRewardClaimBehaviorPtr behaviour, Enumerators::CalendarEventType type, int level,
                              const std::string& itemId, ClaimCallback callback);

private:
    using ClaimSender = std::function<void(std::function<void(const DTO::PurchaseItemResult&)>,
                                           std::function<void(const BackendError&)>)>;
    // Sends one claim once the entity token is good and routes its answer.
    void SendClaim(CalendarEventRewardData claim, ClaimSender send, ClaimCallback callback);
    void OnClaimSucceeded(const CalendarEventRewardData& claim, const DTO::PurchaseItemResult& result);
    void OnClaimFailed(const BackendError& error);

    bool IsShown(Enumerators::CalendarEventType type) const;

    EventList _events;
    EventList _currentMatchEvents;
    std::vector<Enumerators::CalendarEventType> _shownEvents;
    std::deque<EventPopupItem> _popupsQueue;
    CalendarEventsSaver _saver;
    bool _hasReadEvents = false;
    TitleDataManager* _titleDataManager = nullptr;
    Engine::EventToken _titleDataToken = 0;
    // Backend replies check it, so a reply that outlives this service is dropped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
