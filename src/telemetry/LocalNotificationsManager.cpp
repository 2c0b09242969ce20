/*
 * Keeps the device's schedule, the stored list and the in-memory lists in step as the game starts,
 * pauses and resumes. Pausing refreshes or creates reminders in _active, hands restored ones back
 * to the device, saves _active and empties it. Start-up and resume go the other way: the device's
 * schedule is cancelled, the saved records are read into _serializableNotifications, those past
 * their time go to _previousNotifications, and the rest become _active again. Between pauses, a
 * coroutine moves delivered entries from _active to the history, which PickRotated consults to
 * avoid repeating a text. The handlers do nothing until InitializeChannels has run.
 */
#include "telemetry/LocalNotificationsManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "app/AppModel.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Marvane {

using namespace Notifications;
using Data::LocalNotificationDataModel;
using Data::LocalNotificationScriptableItem;
using Data::SerializableLocalNotification;
using Mobile::NotificationTime;

namespace {

constexpr float kCheckSeconds = 60.0f;
constexpr const char* kNotInitialized = "Notifications Manager isn't initialized. Call the Init method at first";

// The static is built on the first call and lives until exit, so its address is stable.
// InitializeChannels registers it by pointer, and ChannelOf gives its Id to the notifications, so
// both use one definition.
const LocalNotificationChannel& RemindersChannel() {
    static const LocalNotificationChannel channel("marvane_reminders_channel_0", "Reminders", "Reminder notifications");
    return channel;
}

const LocalNotificationChannel& RewardsChannel() {
    static const LocalNotificationChannel channel("marvane_rewards_bonuses_channel_0", "Rewards & bonuses",
                                                  "Rewards and bonuses notifications");
    return channel;
}

std::string ChannelOf(LocalNotificationsManager::Type type) {
    switch (type) {
        case LocalNotificationsManager::Type::PlayerReturn:
            return RemindersChannel().Id;
        case LocalNotificationsManager::Type::DailyReminder:
            return RewardsChannel().Id;
    }
    return "";
}

// The hash the device ids are built from: the name's UTF-16 units taken in pairs, two
// multiply-xor chains, wrapping at 32 bits.
std::int32_t NameHash(const char* name) {
    // Unsigned on purpose: the multiplications overflow, and only unsigned overflow is defined to
    // wrap. Stored records carry numbers derived from this hash, so changing a constant or the
    // pairing would stop old records from matching their type.
    std::uint32_t h1 = 5381, h2 = 5381;
    for (const char* p = name; *p; p += 2) {
        // The cast keeps a character above 127 from being sign-extended, which would flip the
        // upper bits of the hash.
        h1 = (h1 * 33u) ^ static_cast<unsigned char>(p[0]);
        // A name of odd length ends here. Without this break, p += 2 would step over the
        // terminator and read past the string.
        if (!p[1]) break;
        h2 = (h2 * 33u) ^ static_cast<unsigned char>(p[1]);
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

int HourOf(NotificationTime t) {
    // Subtracting midnight leaves the time since the day began, and the cast drops the minutes, so
    // 13:59 gives 13. floor rounds towards the earlier day, which also holds for dates before
    // 1970.
    auto inDay = t - std::chrono::floor<days>(t);
    return static_cast<int>(std::chrono::duration_cast<hours>(inDay).count());
}

// The earliest date a record can carry: marks a history entry that was delivered while the game ran.
NotificationTime EarliestDate() {
    using namespace std::chrono;
    return NotificationTime(duration_cast<microseconds>(sys_days(year(1) / January / 1).time_since_epoch()));
}

}  // namespace

LocalNotificationsManager::LocalNotificationsManager(PlatformFactory factory) : _factory(std::move(factory)) {}

LocalNotificationsManager::~LocalNotificationsManager() = default;

// Hashes the value's name, not its number, so reordering the enumeration changes nothing while
// renaming a value cuts its stored records loose. The result is never negative. AddNotification
// adds a text's ID to it and DecodeNotificationID takes it off again.
std::int32_t LocalNotificationsManager::TypeCode(Type type) {
    std::int32_t hash = NameHash(Data::ValueName(type));
    // |INT32_MIN| does not fit; the names in use never hash to it.
    return hash == INT32_MIN ? INT32_MAX : std::abs(hash);
}

// Call it before Init: the flag makes Init skip loading the packaged texts, even when data is
// null. With null data the two update methods add nothing.
void LocalNotificationsManager::SetNotificationsData(std::shared_ptr<Data::LocalNotificationScriptableObject> data) {
    _notificationsDataSO = std::move(data);
    _dataOverridden = true;
}

bool LocalNotificationsManager::CheckRunning() const { return _check.IsRunning(); }

// Returns true when Init has not run, but the device operations ignore the result. Their own check
// of _platform is what stops the call.
bool LocalNotificationsManager::LogIfNotInitialized() const {
    if (_initialized) return false;
    Engine::Debug::LogError(kNotInitialized);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

void LocalNotificationsManager::Init() {
    // A headless match server has no device to remind and no player who leaves.
    if (NetworkManager::IsMatchmakingServer()) {
        // Returning here leaves _platform null and _initialized false, so no check starts, the
        // pause and focus handlers do nothing, and the device operations log an error and return.
        Engine::Debug::Log("Local notifications are off on the match server");
        return;
    }
    // The handlers hold only a weak reference to _alive. Once Dispose replaces that object or the
    // manager is destroyed, a handler still held by the root finds it expired and does not touch
    // this.
    std::weak_ptr<int> alive = _alive;
    if (auto* root = Model::AppModel::InstanceIfAny()) {
        _focusToken = root->OnApplicationFocusEvent.Subscribe(
            [this, alive](bool focus) {
                if (!alive.expired()) OnApplicationFocus(focus);
            },
            this);
        _pauseToken = root->OnApplicationPauseEvent.Subscribe(
            [this, alive](bool paused) {
                if (!alive.expired()) OnApplicationPause(paused);
            },
            this);
    }
    // Must come first: it creates the platform that the cancel and the restore below need, and it
    // empties the lists they fill.
    InitializeChannels();
    if (_platform) _platform->CancelAllScheduledNotifications();
    if (!_dataOverridden)
        _notificationsDataSO =
            Data::LocalNotificationScriptableObject::Load(::Model::StaticDatas::StaticDataLoader::DefaultFolder());
    // Order matters from here. This call reads the stored list into _serializableNotifications and
    // needs the texts loaded above to know the size of each series. RestoreActiveFromStored then
    // turns what is left into active entries, after which the buffer can be emptied. The
    // preference itself stays as it was until the next pause.
    ClearExpiredNotifications();
    RestoreActiveFromStored();
    _serializableNotifications.clear();
    StartCheck();
}

void LocalNotificationsManager::InitializeChannels() {
    Engine::Debug::Log("Notifications init started");
    if (_initialized) Engine::Debug::LogError("NotificationsManager already initialized.");
    _platform = _factory ? _factory() : std::make_unique<Mobile::DesktopNotificationsPlatform>(
                                            Engine::Application::PersistentDataPath());
    // The factory may return null. The manager then counts as initialized but has no device, which
    // is why the operations below test _platform each time.
    if (_platform) {
        for (const LocalNotificationChannel* channel : {&RemindersChannel(), &RewardsChannel()})
            _platform->RegisterChannel(*channel);
    }
    _active.clear();
    _previousNotifications.clear();
    _initialized = true;
}

void LocalNotificationsManager::Dispose() {
    // The root may already be gone when the registry is disposed at exit.
    if (auto* root = Model::AppModel::InstanceIfAny()) {
        // Both tokens are given back before they are set to 0, since the token is how the root
        // finds the handler to remove.
        root->OnApplicationFocusEvent.Unsubscribe(_focusToken);
        root->OnApplicationPauseEvent.Unsubscribe(_pauseToken);
    }
    _focusToken = _pauseToken = 0;
    // The check runs on this object's lists, so it is stopped before the rest is torn down.
    StopCheck();
    _platform.reset();
    _alive = std::make_shared<int>(0);
}

// ---------------------------------------------------------------------------------------------
// The device operations

std::unique_ptr<PendingNotification> LocalNotificationsManager::ScheduleNotification(
    std::unique_ptr<ILocalNotification> notification) {
    LogIfNotInitialized();
    // Null comes back when there is nothing to schedule or no device; the notification passed in
    // is then destroyed with the parameter. Callers must test the result before they add it to
    // _active.
    if (!notification || !_platform) return nullptr;
    // The device gets the notification by reference first, because the next line moves ownership
    // into the wrapper and leaves the pointer null.
    _platform->ScheduleNotification(*notification);
    return std::make_unique<PendingNotification>(std::move(notification));
}

std::unique_ptr<ILocalNotification> LocalNotificationsManager::CreateNotification() {
    LogIfNotInitialized();
    return _platform ? _platform->CreateNotification() : nullptr;
}

void LocalNotificationsManager::CancelNotification(std::int32_t id) {
    LogIfNotInitialized();
    if (!_platform) return;
    _platform->CancelNotification(id);
    // At most one entry is expected, as AddNotification refuses an id that is already active. An
    // entry without an id never equals a number, so it is skipped.
    auto it = std::find_if(_active.begin(), _active.end(),
                           [&](const auto& pending) { return pending->Notification().Id == id; });
    if (it != _active.end()) _active.erase(it);
}

void LocalNotificationsManager::CancelAllNotifications() {
    LogIfNotInitialized();
    if (!_platform) return;
    // Only the schedule and _active are emptied. The history and the stored list stay, so the text
    // rotation is not disturbed.
    _platform->CancelAllScheduledNotifications();
    _active.clear();
}

void LocalNotificationsManager::DismissNotification(std::int32_t id) {
    LogIfNotInitialized();
    // Concerns what is already on display. _active is not changed, so a reminder still waiting
    // there remains active.
    if (_platform) _platform->DismissNotification(id);
}

void LocalNotificationsManager::DismissAllNotifications() {
    LogIfNotInitialized();
    if (_platform) _platform->DismissAllDisplayedNotifications();
}

std::unique_ptr<ILocalNotification> LocalNotificationsManager::GetLastNotification() {
    LogIfNotInitialized();
    return _platform ? _platform->GetLastNotification() : nullptr;
}

void LocalNotificationsManager::ClearCurrentNotifications() {
    LogIfNotInitialized();
    // Emptied before the platform is tested, so the list is cleared even when there is no device;
    // CancelAllNotifications leaves it alone in that case.
    _active.clear();
    if (_platform) _platform->CancelAllScheduledNotifications();
}

void LocalNotificationsManager::ClearPreviousNotifications() {
    _serializableNotifications.clear();
    _previousNotifications.clear();
    // Writes the empty list over the stored one, so a restart finds nothing to restore. Active
    // reminders are untouched and are saved again at the next pause.
    _serializer.Serialize(_serializableNotifications);
}

// ---------------------------------------------------------------------------------------------
// Pause, resume and focus

void LocalNotificationsManager::OnApplicationPause(bool paused) {
    if (!_initialized) return;
    if (paused) {
        // The two updates run first because they change _active. RescheduleRestored then covers
        // the restored entries they left alone, and SaveStored copies the final state. Clearing
        // _active before the save would store an empty list.
        UpdatePlayerReturnNotification();
        UpdateDailyReminders();
        RescheduleRestored();
        SaveStored();
        _active.clear();
        return;
    }
    // The schedule is cancelled before the list is restored, because restored entries are marked
    // as no longer on the device. Left in place, a reminder could appear while the player is in
    // the game.
    if (_platform) _platform->CancelAllScheduledNotifications();
    _previousNotifications.clear();
    ClearExpiredNotifications();
    RestoreActiveFromStored();
}

void LocalNotificationsManager::OnApplicationFocus(bool hasFocus) {
    // Init has normally started the check already. Without the CheckRunning test, each focus
    // change would restart the 60-second wait and put the check off.
    if (hasFocus && _platform && _initialized && !CheckRunning()) StartCheck();
}

// Notifications restored from the stored list are no longer on the device (resume cancelled
// its schedule): those still ahead go back to it under their ids, so a surviving series keeps
// reaching the player.
void LocalNotificationsManager::RescheduleRestored() {
    if (!_platform) return;
    // Read once, so that the entries are all compared with the same moment.
    NotificationTime now = Engine::Time::LocalNow();
    for (auto& pending : _active) {
        if (!pending->Reschedule) continue;
        ILocalNotification& notification = pending->Notification();
        if (notification.DeliveryTime && *notification.DeliveryTime > now) _platform->ScheduleNotification(notification);
        // Cleared even for an entry that was not handed over because its time is missing or past.
        // It stays in _active and is still saved.
        pending->Reschedule = false;
    }
}

// The stored list becomes exactly the notifications now active: the records they were restored
// from are replaced, never appended to again.
void LocalNotificationsManager::SaveStored() {
    // _active is the only source here, so SaveStored has to run while that list is still filled.
    _serializableNotifications.clear();
    for (const auto& pending : _active) _serializableNotifications.emplace_back(pending->Notification());
    _serializer.Serialize(_serializableNotifications);
}

void LocalNotificationsManager::RestoreActiveFromStored() {
    _active.clear();
    // Without a device there is nothing to create notifications with, so the active list stays
    // empty.
    if (!_platform) return;
    for (const SerializableLocalNotification& record : _serializableNotifications) {
        auto notification = _platform->CreateNotification();
        if (!notification) continue;
        record.CopyTo(*notification);
        // CopyTo has just copied the stored flag, so this has to follow it. The device's schedule
        // was cancelled before the restore, and true would claim a place in it.
        notification->Scheduled = false;
        auto pending = std::make_unique<PendingNotification>(std::move(notification));
        pending->Reschedule = true;
        _active.push_back(std::move(pending));
    }
}

// ---------------------------------------------------------------------------------------------
// Player return and the daily series

bool LocalNotificationsManager::HasActiveOfType(Type type) const {
    std::int32_t code = TypeCode(type);
    // A notification without a type never equals the code, so it does not count.
    return std::any_of(_active.begin(), _active.end(),
                       [&](const auto& pending) { return pending->Notification().Type == code; });
}

void LocalNotificationsManager::UpdatePlayerReturnNotification() {
    Engine::Debug::Log("UpdatePlayerReturnNotification started.");
    const LocalNotificationScriptableItem* row =
        _notificationsDataSO ? _notificationsDataSO->Find(Type::PlayerReturn) : nullptr;
    std::int32_t code = TypeCode(Type::PlayerReturn);
    // A reminder that is already active keeps its id and text and only gets a new time, counted
    // from this pause. With a delay of 24 hours, each pause pushes it to a day after the player
    // last left.
    for (auto& pending : _active) {
        ILocalNotification& notification = pending->Notification();
        if (notification.Type != code) continue;
        // Without a row there is no delay to compute from. The entry keeps its old time and its
        // Reschedule flag, so RescheduleRestored can still hand it back.
        if (!row || !_platform) return;
        notification.DeliveryTime = GetNotificationAdaptedTime(Engine::Time::LocalNow(), row->DeliveryTime.Hours,
                                                               row->DeliveryTime.Minutes, row->DeliveryTime.Day);
        _platform->ScheduleNotification(notification);
        // It is on the device again under its id: nothing is left to restore for it.
        pending->Reschedule = false;
        Engine::Debug::Log(std::string("Notification rescheduling  started: Type: ") + Data::ValueName(Type::PlayerReturn) +
                           ". Delivery time: " + Mobile::FormatLocalTime(*notification.DeliveryTime));
        return;
    }
    if (!row || row->Notifications.empty()) return;
    AddNotification(PickRotated(*row, Type::PlayerReturn), row->DeliveryTime.Hours, row->DeliveryTime.Minutes,
                    row->DeliveryTime.Day, Type::PlayerReturn);
}

void LocalNotificationsManager::UpdateDailyReminders() {
    if (!_notificationsDataSO || _notificationsDataSO->Notifications.empty()) return;
    // One remaining reminder is enough to keep the old series. A new one starts only when none is
    // active, so two series never overlap.
    if (HasActiveOfType(Type::DailyReminder)) return;
    const LocalNotificationScriptableItem* row = _notificationsDataSO->Find(Type::DailyReminder);
    if (!row) return;
    const auto count = static_cast<std::int32_t>(row->Notifications.size());
    for (std::int32_t i = 0; i < count; ++i) {
        // NextShuffled goes through the whole row before it repeats, so a series uses each text
        // once. The rotated pick only steps in when a queued ID is no longer in the row.
        const LocalNotificationDataModel* text = NextShuffled(*row, Type::DailyReminder);
        if (!text) text = PickRotated(*row, Type::DailyReminder);
        // Each text is one day later than the one before: a row with day 1 and three texts passes
        // 1, 2 and 3.
        AddNotification(text, row->DeliveryTime.Hours, row->DeliveryTime.Minutes, row->DeliveryTime.Day + i,
                        Type::DailyReminder);
    }
}

// The fallback covers three cases: no key, no localization service and no translation for the key.
// The notification therefore always gets some title and body.
std::string LocalNotificationsManager::Translate(const std::string& key, const char* fallback) const {
    if (key.empty()) return fallback;
    auto* localization = ServiceLocator::TryGet<LocalizationManager>();
    std::string text = localization ? localization->GetTranslation(key) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

void LocalNotificationsManager::AddNotification(const LocalNotificationDataModel* text, std::int32_t hours,
                                                std::int32_t minutes, std::int32_t day, Type type) {
    if (!text) return;
    // With a type code of 1000 and a text ID of 3 the id is 1003. The same text of the same type
    // always gets the same id, which is how the duplicate test below and the history recognise it.
    std::int32_t id = TypeCode(type) + text->ID;
    if (std::any_of(_active.begin(), _active.end(),
                    [&](const auto& pending) { return pending->Notification().Id == id; })) {
        Engine::Debug::Log("Failed adding a notification: the notification is already added!");
        return;
    }
    auto notification = CreateNotification();
    if (!notification) return;
    notification->Id = id;
    notification->Type = TypeCode(type);
    notification->Title = Translate(text->TitleTextID, "No title");
    notification->Body = Translate(text->DescriptionTextID, "No description text found");
    notification->Group = ChannelOf(type);
    notification->DeliveryTime = GetNotificationAdaptedTime(Engine::Time::LocalNow(), hours, minutes, day);
    notification->LargeIcon = text->LargeIconID;
    notification->SmallIcon = text->SmallIconID;
    notification->ShouldAutoCancel = true;
    // Copied now because the next line moves the notification away, and the log message still
    // needs the time.
    NotificationTime at = *notification->DeliveryTime;
    auto pending = ScheduleNotification(std::move(notification));
    // A refused notification never enters _active, so that list holds no reminder the device was
    // not given.
    if (!pending) return;
    _active.push_back(std::move(pending));
    Engine::Debug::Log(std::string("Notification added: Type: ") + Data::ValueName(type) +
                       ". DeliveryTime Time: " + Mobile::FormatLocalTime(at));
}

// A delay of whole hours that lands in the quiet hours moves to 09:05-09:49 of the next
// suitable morning; a delay of 0 h 0 min means late morning (10:00-13:04) of the scheduling day.
// A time that has already passed moves on by a day, since the device would never show it.
NotificationTime LocalNotificationsManager::GetNotificationAdaptedTime(NotificationTime now, std::int32_t hoursDelay,
                                                                        std::int32_t minutesDelay, std::int32_t day) {
    NotificationTime result;
    if (hoursDelay == 0 && minutesDelay == 0) {
        // The upper bound of Range is exclusive: the hour is 10 to 13 and the minute 0 to 4, so
        // the latest result is 13:04.
        int hour = 10 + Engine::Random::Range(0, 4);
        int minute = Engine::Random::Range(0, 5);
        result = std::chrono::floor<days>(now) + hours(hour) + minutes(minute);
    } else {
        NotificationTime target = now + hours(hoursDelay);
        int h = HourOf(target);
        if (h < 9) {
            // Paused at 20:00 with a 6-hour delay, the target is 02:00. Adding 9 - 2 = 7 hours
            // gives 09:00, and the random minutes make it 09:05 to 09:49.
            result = target + hours(9 - h) + minutes(Engine::Random::Range(5, 50));
        } else if (h >= 22) {
            // 33 is 24 + 9, the hours from today's midnight to 09:00 tomorrow. Paused at 20:00
            // with a 3-hour delay, the target is 23:00, so 33 - 20 = 13 hours are added to now and
            // the result falls just after 09:00 the next day.
            result = now + hours(33 - HourOf(now)) + minutes(Engine::Random::Range(5, 50));
        } else {
            result = target + minutes(minutesDelay);
        }
    }
    // Zero or a negative day adds nothing.
    if (day > 0) result += days(day);
    // Mostly for the late-morning case: paused at 15:00 with 11:02 drawn and day 0, the time has
    // passed, so it becomes 11:02 tomorrow.
    if (result <= now) result += days(1);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Text choice

const LocalNotificationDataModel* LocalNotificationsManager::PickRotated(const LocalNotificationScriptableItem& row,
                                                                         Type type) {
    if (row.Notifications.empty()) return nullptr;
    std::int32_t code = TypeCode(type);
    std::vector<const LocalNotificationDataModel*> candidates;
    if (!_previousNotifications.empty()) {
        // These are full notification ids, code plus text ID, so the candidate test below adds the
        // code as well. With code 1000, four texts numbered 1 to 4 and a history of 1001 and 1003,
        // the candidates are texts 2 and 4.
        std::vector<std::int32_t> used;
        for (const auto& record : _previousNotifications)
            if (record.Type == code && record.Id) used.push_back(*record.Id);
        if (!used.empty() && used.size() >= row.Notifications.size()) {
            // Every text was shown: the rotation starts again.
            std::erase_if(_previousNotifications, [&](const auto& record) { return record.Type == code; });
            // Emptied along with this type's history so that every text becomes a candidate again.
            // The history of the other type is kept.
            used.clear();
        }
        for (const auto& text : row.Notifications)
            if (std::find(used.begin(), used.end(), code + text.ID) == used.end()) candidates.push_back(&text);
    }
    // Also reached when the history is empty, as no candidates are collected then; the choice is
    // made from the whole row. The pointer returned leads into the row and is valid only while its
    // texts stay unchanged.
    if (candidates.empty()) {
        return &row.Notifications[static_cast<std::size_t>(
            Engine::Random::Range(0, static_cast<int>(row.Notifications.size())))];
    }
    return candidates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

const LocalNotificationDataModel* LocalNotificationsManager::NextShuffled(const LocalNotificationScriptableItem& row,
                                                                          Type type) {
    // The queue is created empty on first use and lasts between calls, so the order carries on
    // where it stopped. It holds IDs, not pointers, and so survives a change of the texts.
    std::deque<std::int32_t>& queue = _shuffledNotifications[type];
    if (queue.empty()) {
        std::vector<std::int32_t> ids;
        for (const auto& text : row.Notifications) ids.push_back(text.ID);
        std::mt19937 generator(static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        // The test uses k before it is lowered: for three IDs the body runs with k = 2 and then 1,
        // and for none or one it does not run. pick includes k itself, so an ID may stay in place,
        // which an even shuffle needs.
        for (std::size_t k = ids.size(); k-- > 1;) {
            std::uniform_int_distribution<std::size_t> pick(0, k);
            std::swap(ids[k], ids[pick(generator)]);
        }
        queue.assign(ids.begin(), ids.end());
    }
    if (queue.empty()) return nullptr;
    std::int32_t id = queue.front();
    queue.pop_front();
    for (const auto& text : row.Notifications)
        if (text.ID == id) return &text;
    // The queued ID is not in this row. It has already been taken off the queue, so the next call
    // moves on to the following one.
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The stored list and the history

void LocalNotificationsManager::ClearExpiredNotifications() {
    std::optional<std::vector<SerializableLocalNotification>> stored;
    std::string error;
    if (!_serializer.Deserialize(stored, error)) {
        // An unreadable list is dropped; the next pause writes a good one over it.
        Engine::Debug::LogWarning("ClearExpiredNotifications error: " + error);
        _serializableNotifications.clear();
        return;
    }
    // An absent preference and an empty list end the same way, with nothing to restore.
    if (!stored || stored->empty()) {
        _serializableNotifications.clear();
        return;
    }
    _serializableNotifications = std::move(*stored);
    if (_notificationsDataSO) {
        // A full series still stored was never cut short by a delivery: it is dropped, so the
        // next pause schedules a fresh one.
        for (const auto& row : _notificationsDataSO->Notifications) {
            std::int32_t code = TypeCode(row.Type);
            std::size_t count = static_cast<std::size_t>(std::count_if(
                _serializableNotifications.begin(), _serializableNotifications.end(),
                [&](const auto& record) { return record.Type == code; }));
            if (count > 0 && count >= row.Notifications.size())
                std::erase_if(_serializableNotifications, [&](const auto& record) { return record.Type == code; });
        }
    }
    NotificationTime now = Engine::Time::LocalNow();
    // Ids are gathered first and erased afterwards, because erasing inside the loop would
    // invalidate its iterators.
    std::vector<std::optional<std::int32_t>> expired;
    for (const auto& record : _serializableNotifications) {
        // A record without a delivery time is kept, unscheduled.
        if (record.DeliveryTime && *record.DeliveryTime < now) {
            // Added without a test for duplicates: both callers start with an empty history. The
            // record keeps its real delivery time, unlike those CheckRoutine adds.
            _previousNotifications.push_back(record);
            expired.push_back(record.Id);
        }
    }
    // Covers both a list whose records have all expired and one the step above has emptied, where
    // both sizes are 0.
    if (expired.size() == _serializableNotifications.size()) {
        _serializableNotifications.clear();
        return;
    }
    for (const auto& id : expired) {
        auto it = std::find_if(_serializableNotifications.begin(), _serializableNotifications.end(),
                               [&](const auto& record) { return record.Id == id; });
        if (it != _serializableNotifications.end()) _serializableNotifications.erase(it);
    }
}

// ---------------------------------------------------------------------------------------------
// The 60-second check

void LocalNotificationsManager::StartCheck() {
    // Stops an earlier run first, so two checks never work on the same lists.
    StopCheck();
    _check = Utilities::StartCoroutine(CheckRoutine());
}

void LocalNotificationsManager::StopCheck() { _check = Utilities::KillCoroutine(_check); }

Engine::Routine LocalNotificationsManager::CheckRoutine() {
    // Has no end of its own; StopCheck ends it. The wait comes first, so a reminder can stay in
    // _active for up to about a minute after its time.
    while (true) {
        co_await Engine::WaitForSecondsRealtime(kCheckSeconds);
        NotificationTime now = Engine::Time::LocalNow();
        // Collected first, as the loop below erases from _active. Nothing between here and the end
        // of the pass suspends the routine, so the list changes only through this code.
        std::vector<std::optional<std::int32_t>> delivered;
        for (const auto& pending : _active) {
            const auto& time = pending->Notification().DeliveryTime;
            if (time && *time <= now) delivered.push_back(pending->Notification().Id);
        }
        for (const auto& id : delivered) {
            auto it = std::find_if(_active.begin(), _active.end(),
                                   [&](const auto& pending) { return pending->Notification().Id == id; });
            if (it == _active.end()) continue;
            // Copied before the erase, which destroys the notification it is read from.
            SerializableLocalNotification record((*it)->Notification());
            _active.erase(it);
            bool known = std::any_of(_previousNotifications.begin(), _previousNotifications.end(),
                                     [&](const auto& old) { return old.Type == record.Type && old.Id == record.Id; });
            // A second entry for the same text would inflate the count of used texts in
            // PickRotated and restart the rotation before every text had its turn.
            if (known) continue;
            record.DeliveryTime = EarliestDate();
            _previousNotifications.push_back(std::move(record));
        }
    }
}

}  // namespace Marvane
