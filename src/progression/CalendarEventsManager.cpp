/*
 * Turns the calendar text in the title data into a shared event list and answers three kinds of
 * question from it: player progress, startup announcements and match rules. Init has to run first
 * to receive title data; until a calendar parses, the list is empty and lookups give null or
 * false. Events are held by shared pointer, so the popup queue and the match list can keep an
 * event after a later read replaces the main list. Startup announcements flow from the list into a
 * queue and are opened one per call. Reward claims take a separate path: both kinds of pass go
 * through one send routine, which routes the reply to a success or a failure handler.
 */
#include "progression/CalendarEventsManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendHelper.h"
#include "backend/Constants.h"
#include "backend/ContentConverter.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/DriverItemStaticData.h"
#include "backend/staticdata/KartSkinStaticData.h"
#include "backend/staticdata/KartStaticData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventPopups.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using Enumerators::CalendarEventType;

namespace {

::Model::User* CurrentUser() {
    // Null both without a data manager and without a signed-in user; the level checks below then
    // count the player as level 0.
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

// Sent with both kinds of pass claim.
constexpr const char kCatalogVersion[] = "PROD1";
constexpr const char kClaimErrorKey[] = "popup_general_claim_error";

// Accepts a number or an enum name. The number must fill the whole piece, so "5" is read as a
// number while "5x" falls through to the name lookup. The output may be overwritten even when the
// result is false, so callers must test the result first.
bool TryReadType(const std::string& piece, CalendarEventType& type) {
    int number = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (ec == std::errc() && end == piece.data() + piece.size()) {
        type = static_cast<CalendarEventType>(number);
        // A cast accepts any integer, so a number without an enum name is rejected here.
        return !Enumerators::EnumName(type).empty();
    }
    return Enumerators::TryParseEnum(piece, false, type);
}

// A reward bundle holding only items is shown as its first item (a loot box, a kart box...).
const GameBackend::CatalogItem* ShownRewardItem(Core::Managers::ShopManager& shop, const std::string& rewardId) {
    // Can be null for an id the catalogue lacks; callers must allow for that.
    const GameBackend::CatalogItem* item = shop.GetCatalogItem(rewardId);
    if (item == nullptr || !item->Bundle) return item;
    // An absent list and an empty one count the same. A bundle of one loot box and no currency
    // yields the loot box; with some currency added, the bundle itself is shown.
    bool currencies = item->Bundle->BundledVirtualCurrencies && !item->Bundle->BundledVirtualCurrencies->empty();
    bool items = item->Bundle->BundledItems && !item->Bundle->BundledItems->empty();
    if (currencies || !items) return item;
    const GameBackend::CatalogItem* first = shop.GetCatalogItem(item->Bundle->BundledItems->front());
    // If the catalogue lacks the inner item, the bundle stands in for it.
    return first != nullptr ? first : item;
}

}  // namespace

void CalendarEventsManager::Init() {
    _titleDataManager = OptionalService<TitleDataManager>();
    if (_titleDataManager != nullptr) {
        // The token is kept because Dispose needs it to remove this handler, which captures the
        // raw service pointer.
        _titleDataToken = _titleDataManager->OnGetTitleData.Subscribe(
            [this](const TitleDataMap* data) { OnGetTitleData(data); }, this);
    }
}

// The title data manager must still exist at this point, since its raw pointer is used. Clearing
// the pointer makes a second call harmless. The events already read stay in place.
void CalendarEventsManager::Dispose() {
    if (_titleDataManager != nullptr) _titleDataManager->OnGetTitleData.Unsubscribe(_titleDataToken);
    _titleDataToken = 0;
    _titleDataManager = nullptr;
}

void CalendarEventsManager::OnGetTitleData(const TitleDataMap* titleData) {
    if (titleData == nullptr) {
        Engine::Debug::LogError("Title data is null");
        return;
    }
    auto it = titleData->find(Constants::TITLEDATA_CALENDAR_EVENTS);
    // Title data without a calendar key is no error and leaves the current list as it was.
    if (it == titleData->end()) return;
    // Parsing goes into a local list so that a failure halfway cannot touch the live one.
    EventList events;
    std::string error;
    if (!DTO::CalendarEvent::ParseList(it->second, events, error)) {
        // A broken calendar keeps the previous one rather than emptying every event screen.
        Engine::Debug::LogError(error);
        return;
    }
    // Raw pointers obtained earlier from Get may dangle after this assignment, as the old list
    // gives up its share of the events.
    _events = std::move(events);
    _hasReadEvents = true;
    auto now = Engine::Time::UtcNow();
    for (const auto& event : _events) {
        // Negative once the start has passed; the log below clamps it to zero.
        int untilStart = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(event->GetStartDate() - now).count());
        Engine::Debug::Log("<color=#ffaa55>" + event->ClassName() + " (" +
                           std::string(Enumerators::EnumName(event->Type())) +
                           ") event running: " + (event->IsRunning(false) ? "True" : "False") + ", starts in: " +
                           Utilities::GetFormattedTime(std::max(untilStart, 0), false) +
                           "</color>, starts soon: " + (event->IsStartingSoon() ? "True" : "False"));
    }
    // Raised last, so that listeners querying the service see the new list and the read flag
    // already set.
    OnEventsUpdated.Raise();
}

// The result is borrowed from the list: use it at once and don't store it across a title data
// read.
DTO::CalendarEvent* CalendarEventsManager::Get(CalendarEventType type) const {
    for (const auto& event : _events) {
        if (event->Type() == type) return event.get();
    }
    return nullptr;
}

bool CalendarEventsManager::IsMaxBattlePassLevel() const {
    auto* pass = GetAs<DTO::BattlePassEvent>(CalendarEventType::BattlePass);
    if (pass == nullptr) return false;
    ::Model::User* user = CurrentUser();
    int level = user != nullptr ? user->BattlePassProgressContainer().GetLevel(*pass) : 0;
    // The floor of 1 matters for short passes: with one entry in the level points, a player at
    // level 0 gives 1 >= 1 and counts as finished.
    return std::max(level, 1) >= static_cast<int>(pass->eventPassLevelPoints.size());
}

bool CalendarEventsManager::IsMaxLevel(CalendarEventType type) const {
    auto* event = GetAs<DTO::SeasonEvent>(type);
    if (event == nullptr) return false;
    ::Model::User* user = CurrentUser();
    int level = user != nullptr ? user->CalendarEventsProgress().GetLevel(*event) : 0;
    // The floor here is 0, unlike the battle pass: with one entry, level 0 gives 0 >= 1 and is not
    // finished. An empty level list counts as finished at any level.
    return std::max(level, 0) >= static_cast<int>(event->eventPassLevelPoints.size());
}

bool CalendarEventsManager::IsShown(CalendarEventType type) const {
    return std::find(_shownEvents.begin(), _shownEvents.end(), type) != _shownEvents.end();
}

void CalendarEventsManager::ShowEventsAtStartup() {
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) return;
    // Types still queued are not yet in the shown list, so a repeated call would queue them twice
    // if the old entries stayed.
    _popupsQueue.clear();
    ::Model::User* user = CurrentUser();
    for (const auto& event : _events) {
        if (!event->IsRunning(false) || IsShown(event->Type())) continue;
        if (_saver.IsShownToday(user, *event)) {
            // Remembering the type here spares later calls the saver lookup for the rest of this
            // run.
            _shownEvents.push_back(event->Type());
            continue;
        }
        _popupsQueue.push_back(EventPopupItem{event->Type(), event});
        OnEventStarted.Raise(*event);
    }
    ShowNextPopup();
}

// Handles one entry per call; the remaining ones wait until it is called again.
void CalendarEventsManager::ShowNextPopup() {
    if (_popupsQueue.empty()) return;
    EventPopupItem item = std::move(_popupsQueue.front());
    _popupsQueue.pop_front();
    // The type is marked as shown on leaving the queue, not on entering it. The test keeps the
    // list free of duplicates when two running events share a type.
    if (!IsShown(item.eventType)) _shownEvents.push_back(item.eventType);
    std::optional<Dialogs::DialogTypeId> popup = Contexts::AnnouncementPopupOf(item.eventType);
    auto* popups = OptionalService<NotificationManager>();
    if (popup && popups != nullptr) {
        // Copied rather than moved, because the item is still passed whole to the saver at the
        // end. The popup's callbacks share ownership, so the event outlives a calendar refresh
        // while they exist.
        std::shared_ptr<DTO::CalendarEvent> event = item.calendarEvent;
        auto report = [event](CalendarEventPopupAction action) {
            if (auto* analytics = OptionalService<AnalyticsManager>(); analytics != nullptr && event)
                analytics->SpecialEventUI(*event, action);
        };
        popups->Open(*popup,
                     std::make_shared<CalendarEventState>(
                         event, [report] { report(CalendarEventPopupAction::AnnouncementPopup); },
                         [report] { report(CalendarEventPopupAction::EventButton); }),
                     true);
    }
    _saver.Save(CurrentUser(), item);
}

// Applies the same tests as ShowEventsAtStartup but changes neither the queue nor the shown list,
// so it can be asked at any time.
bool CalendarEventsManager::HasNotShownEventsAtStartup() const {
    ::Model::User* user = CurrentUser();
    for (const auto& event : _events) {
        if (event->IsRunning(false) && !IsShown(event->Type()) && !_saver.IsShownToday(user, *event)) return true;
    }
    return false;
}

std::string CalendarEventsManager::GetActiveEventsString() {
    std::string text;
    for (const auto& event : _events) {
        if (!event->IsRunning(false)) continue;
        // Each number is followed by a delimiter, so types 1 and 5 first give "1 5 "; the loop
        // below trims the tail to "1 5".
        text += std::to_string(static_cast<int>(event->Type()));
        text += DTO::CalendarEvent::EVENTS_DELIMETER;
    }
    while (!text.empty() && text.back() == DTO::CalendarEvent::EVENTS_DELIMETER) text.pop_back();
    // The host reads back its own text, so its match list is built by the same code that handles a
    // received text.
    SetActiveEvents(text);
    return text;
}

void CalendarEventsManager::SetActiveEvents(const std::string& text) {
    // Cleared before parsing, so an empty text means a match without events.
    _currentMatchEvents.clear();
    std::istringstream pieces(text);
    std::string piece;
    std::string unknown;
    while (std::getline(pieces, piece, DTO::CalendarEvent::EVENTS_DELIMETER)) {
        // Repeated delimiters produce empty pieces, which are not reported as unknown.
        if (piece.empty()) continue;
        CalendarEventType type{};
        if (!TryReadType(piece, type)) {
            // A newer host may run kinds this build cannot show: they are left out of the match.
            unknown += unknown.empty() ? piece : " " + piece;
            continue;
        }
        for (const auto& event : _events) {
            // Whether the event runs by the local clock is deliberately not asked here: the text
            // decides. A known type missing from the local list is dropped without a warning.
            if (event->Type() != type) continue;
            _currentMatchEvents.push_back(event);
            break;
        }
    }
    if (!unknown.empty()) Engine::Debug::LogWarning("Unknown match events skipped: " + unknown);
}

void CalendarEventsManager::CheckDamageEvents(DamageReasonId reason, int& damage) const {
    if (reason != DamageReasonId::WeaponFromAnotherKart) return;
    for (const auto& event : _currentMatchEvents) {
        if (event->Type() != CalendarEventType::FridayBrawl) continue;
        auto* brawl = dynamic_cast<DTO::FridayBrawlEvent*>(event.get());
        if (brawl == nullptr) continue;
        // nearbyint rounds a half to the even neighbour under the default rounding mode.
        damage = static_cast<int>(std::nearbyint(static_cast<double>(brawl->damageMultiplier) * damage));
        // Stopping at the first brawl applies the factor once even if the text named the type
        // twice.
        return;
    }
}

void CalendarEventsManager::DebugCurrentMatchEvents() const {
    Engine::Debug::Log("<color=#42f5dd>Current match events: " + std::to_string(_currentMatchEvents.size()) +
                       "</color>");
    for (const auto& event : _currentMatchEvents) {
        Engine::Debug::Log("<color=#42f5dd>-- " + std::string(Enumerators::EnumName(event->Type())) + "</color>");
    }
}

bool CalendarEventsManager::IsSeasonReward(int rewardForSeason, std::optional<DTO::CalendarEventDate>& window) const {
    // Reset first so that a value left from an earlier call cannot be mistaken for a match.
    window.reset();
    auto* battlePass = GetAs<DTO::BattlePassEvent>(Enumerators::CalendarEventType::BattlePass);
    if (battlePass == nullptr) return false;
    for (const DTO::CalendarEventDate& date : battlePass->Dates()) {
        if (date.seasonNumber != rewardForSeason) continue;
        window = date;
        return true;
    }
    return false;
}

bool CalendarEventsManager::IsSeasonReward(const StaticDatas::Karts::KartStaticData& kart,
                                           std::optional<DTO::CalendarEventDate>& window) const {
    return IsSeasonReward(kart.rewardForSeason, window);
}

bool CalendarEventsManager::IsSeasonReward(const StaticDatas::Karts::KartSkinStaticData& skin,
                                           std::optional<DTO::CalendarEventDate>& window) const {
    return IsSeasonReward(skin.rewardForSeason, window);
}

bool CalendarEventsManager::IsSeasonReward(const StaticDatas::Drivers::DriverItemStaticData& item,
                                           std::optional<DTO::CalendarEventDate>& window) const {
    return IsSeasonReward(item.RewardForSeason(), window);
}

// The weak pointer expires when the service is destroyed, not when it is disposed. Both reply
// handlers test it before anything else; a late reply therefore skips the caller's callback too.
void CalendarEventsManager::SendClaim(CalendarEventRewardData claim, ClaimSender send, ClaimCallback callback) {
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, claim, send, callback] {
        send(
            [this, alive, claim, callback](const DTO::PurchaseItemResult& result) {
                if (alive.expired()) return;
                if (callback) callback(true);
                OnClaimSucceeded(claim, result);
            },
            [this, alive, callback](const BackendError& error) {
                if (alive.expired()) return;
                if (callback) callback(false);
                OnClaimFailed(error);
            });
    });
}

void CalendarEventsManager::ClaimBattlePassReward(bool free, int level, const std::string& itemId,
                                                  EventRewardClaimBehaviorPtr behaviour, ClaimCallback callback) {
    // The request's last flag is the inverse of the parameter: a free reward sends false. The
    // claim record below keeps the flag uninverted.
    DTO::ClaimBattlePassRewardRequest request{kCatalogVersion, level, !free};
    SendClaim({itemId, CalendarEventType::BattlePass, level, free, std::move(behaviour)},
              [request](auto onResult, auto onError) {
                  // The request is captured by value because sending may happen after this method
                  // has returned, once the token check is done.
                  BackendDirectAPI::ClaimBattlePassReward(request, std::move(onResult), std::move(onError));
              },
              std::move(callback));
}

void CalendarEventsManager::ClaimEventPassReward(EventRewardClaimBehaviorPtr behaviour, CalendarEventType type,
                                                 int level, const std::string& itemId, ClaimCallback callback) {
    DTO::ClaimEventRewardRequest request;
    request.CatalogVersion = kCatalogVersion;
    request.Level = level;
    request.SetEventType(type);
    // This method has no free or paid choice, so the claim is recorded as free.
    SendClaim({itemId, type, level, true, std::move(behaviour)},
              [request](auto onResult, auto onError) {
                  BackendDirectAPI::ClaimEventReward(request, std::move(onResult), std::move(onError));
              },
              std::move(callback));
}

void CalendarEventsManager::OnClaimSucceeded(const CalendarEventRewardData& claim,
                                             const DTO::PurchaseItemResult& result) {
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    // Null without a shop or a catalogue entry; the claim is still processed, as the backend has
    // already granted it.
    const GameBackend::CatalogItem* item = shop != nullptr ? ShownRewardItem(*shop, claim.ItemId) : nullptr;
    std::vector<RewardItemContent> contents = ContentConverter::GetContentFor(&result, item);
    EventRewardClaimBehaviorPtr behaviour = claim.RewardClaimBehavior;
    if (!behaviour) {
        Engine::Debug::LogError("Claim behavior is null!!!");
        // The substitute behaviour keeps a granted reward from going unhandled when the caller
        // supplied none.
        behaviour = SeasonEventsClaimBehaviorFactory().CreateClaimBehavior(item, claim.EventType);
    }
    behaviour->Claim(item, result, contents);
    // Raised after the behaviour has run, so listeners come second.
    OnRewardClaimed.Raise(contents, claim);
}

void CalendarEventsManager::OnClaimFailed(const BackendError& error) {
    Engine::Debug::LogError(error.ErrorMessage);
    // When the lost-session check takes over the error, the claim popup is not opened on top of
    // it.
    if (auto* root = Model::AppModel::InstanceIfAny(); root && root->CheckLostSession(error)) return;
    auto* notifications = OptionalService<NotificationManager>();
    if (notifications == nullptr) return;
    auto* localization = OptionalService<LocalizationManager>();
    std::string message =
        localization != nullptr ? localization->GetTranslation(kClaimErrorKey) : LocalizationManager::DEFAULT_STRING;
    notifications->Open(Dialogs::DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message), true);
}

}  // namespace Marvane
