/*
 * Converts notification times to and from ISO 8601 text and keeps a device schedule in a JSON
 * file. No schedule is held in memory between calls: each changing operation loads the file, moves
 * due entries to the delivered list, applies its change and saves. Delivery comes before the
 * change, so cancelling acts on what is still pending and dismissing also reaches what has just
 * come due. The stored delivery times are the text FormatLocalTime writes, which ParseLocalTime
 * reads back when entries are checked against the clock.
 */
#include "platform/mobile/LocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/json/JsonRecord.h"

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

namespace Mobile {

namespace {

using JsonRecords::Digits;

}  // namespace

std::string FormatLocalTime(NotificationTime local) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the time of day between 0 and 86399 seconds even for
    // dates before 1970.
    auto day = floor<days>(local);
    year_month_day date{day};
    // The cast drops fractions of a second, so the text carries whole seconds only.
    auto inDay = duration_cast<seconds>(local - day);
    long long s = inDay.count();
    long long offset = Engine::Time::LocalOffsetSeconds();
    // The sign is printed separately, so the division works on the magnitude: -12600 seconds gives
    // 210 minutes, written as "-03:30".
    long long offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld%c%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), s / 3600, (s / 60) % 60, s % 60,
                  offset < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

bool ParseLocalTime(std::string_view text, NotificationTime& local) {
    using namespace std::chrono;
    int y, mo, d, h, mi, s;
    // The length test comes first because the checks after it index fixed positions up to 18.
    if (text.size() < 19 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
        !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, h) || text[13] != ':' ||
        !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s)) {
        return false;
    }
    std::size_t at = 19;
    long long micros = 0;
    if (at < text.size() && text[at] == '.') {
        int places = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++places) {
            // Digits past the sixth are read but dropped, since the result holds microseconds:
            // ".1234567" gives 123456.
            if (places < 6) micros = micros * 10 + (text[at] - '0');
        }
        // A dot needs at least one digit after it.
        if (places == 0) return false;
        // Scales a short fraction up to microseconds: ".25" leaves 25 after two places, and four
        // more multiplications give 250000.
        for (int p = places; p < 6; ++p) micros *= 10;
    }
    // Without a zone the text is already local time.
    std::optional<long long> offsetSeconds;
    // Whatever remains must be exactly a zone that ends the text; trailing characters make the
    // parse fail.
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
            offsetSeconds = 0;
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
            int oh, om;
            if (!Digits(text, at + 1, 2, oh) || !Digits(text, at + 4, 2, om) || oh > 23 || om > 59) return false;
            // "-03:30" becomes -(3 * 3600 + 30 * 60) = -12600 seconds.
            offsetSeconds = (oh * 3600LL + om * 60LL) * (text[at] == '-' ? -1 : 1);
        } else {
            return false;
        }
    }
    year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ok() refuses days the calendar lacks, such as 30 February. A leap second written as 60 is
    // refused too.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return false;
    auto written = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + microseconds(micros);
    // Subtracting the written offset gives UTC and adding the device's gives local time:
    // "12:00:00+02:00" on a device at +01:00 becomes 12:00 + 3600 s - 7200 s = 11:00.
    if (offsetSeconds) written += seconds(Engine::Time::LocalOffsetSeconds() - *offsetSeconds);
    // The output is assigned only here, so a failed parse leaves the caller's value as it was.
    local = NotificationTime(duration_cast<microseconds>(written.time_since_epoch()));
    return true;
}

LocalNotificationChannel::LocalNotificationChannel(std::string id, std::string name, std::string description,
                                                   bool showsBadge, bool showLights, bool vibrates, bool highPriority,
                                                   NotificationStyle style, PrivacyMode privacy,
                                                   std::optional<std::vector<std::int64_t>> vibrationPattern)
    : Id(std::move(id)),
      Name(std::move(name)),
      Description(std::move(description)),
      ShowsBadge(showsBadge),
      ShowLights(showLights),
      Vibrates(vibrates),
      HighPriority(highPriority),
      Style(style),
      Privacy(privacy) {
    // No pattern stays none, while an empty one stays present but empty.
    if (vibrationPattern) {
        VibrationPattern.emplace();
        for (std::int64_t step : *vibrationPattern) VibrationPattern->push_back(static_cast<std::int32_t>(step));
    }
}

// ---------------------------------------------------------------------------------------------

DesktopNotificationsPlatform::DesktopNotificationsPlatform(std::filesystem::path folder) : _folder(std::move(folder)) {}

// A missing file is the normal first run and gives an empty state without a warning. Damaged parts
// are skipped one by one, so the readable entries survive.
DesktopNotificationsPlatform::State DesktopNotificationsPlatform::Load() const {
    State state;
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in) return state;
    std::ostringstream text;
    text << in.rdbuf();
    auto json = BoundedJson::Parse(text.str());
    if (!json.is_object()) {
        Engine::Debug::LogWarning("notifications.json does not read; the device schedule starts empty");
        return state;
    }
    auto entries = [](const nlohmann::json& list) {
        std::vector<Entry> out;
        if (!list.is_array()) return out;
        for (const auto& item : list) {
            // Entries are cancelled, dismissed and replaced by id, so one without an integer id is
            // left out. The object test must come first, because value() throws on other JSON
            // types.
            if (!item.is_object() || !item.value("id", nlohmann::json()).is_number_integer()) continue;
            Entry entry;
            entry.id = item["id"].get<std::int32_t>();
            auto text = [&](const char* key) {
                auto it = item.find(key);
                // A missing or non-string field reads as empty instead of throwing.
                return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            entry.channel = text("channel");
            entry.title = text("title");
            entry.body = text("body");
            entry.deliveryTime = text("deliveryTime");
            out.push_back(std::move(entry));
        }
        return out;
    };
    if (auto it = json.find("channels"); it != json.end() && it->is_array()) {
        for (const auto& channel : *it)
            if (channel.is_string()) state.channels.push_back(channel.get<std::string>());
    }
    // An absent key yields null, which the lambda turns into an empty list.
    state.scheduled = entries(json.value("scheduled", nlohmann::json()));
    state.delivered = entries(json.value("delivered", nlohmann::json()));
    return state;
}

void DesktopNotificationsPlatform::Save(const State& state) const {
    auto list = [](const std::vector<Entry>& entries) {
        nlohmann::json out = nlohmann::json::array();
        for (const Entry& entry : entries) {
            out.push_back({{"id", entry.id},
                           {"channel", entry.channel},
                           {"title", entry.title},
                           {"body", entry.body},
                           {"deliveryTime", entry.deliveryTime}});
        }
        return out;
    };
    nlohmann::json json{{"channels", state.channels},
                        {"scheduled", list(state.scheduled)},
                        {"delivered", list(state.delivered)}};
    // With an error code the call does not throw; if the folder cannot be made, the write below
    // reports the failure.
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    std::string error;
    if (!Engine::WriteFileAtomically(FilePath(), json.dump(2), error))
        Engine::Debug::LogError("Cannot write the notification schedule: " + error);
}

// Changes only the given state; the caller saves it. Entries without a readable delivery time
// never come due and stay scheduled until cancelled or replaced.
int DesktopNotificationsPlatform::DeliverDue(State& state) {
    NotificationTime now = Engine::Time::LocalNow();
    int moved = 0;
    for (auto it = state.scheduled.begin(); it != state.scheduled.end();) {
        NotificationTime at;
        if (!it->deliveryTime.empty() && ParseLocalTime(it->deliveryTime, at) && at <= now) {
            state.delivered.push_back(std::move(*it));
            // erase() returns the next element, so the iterator advances only in the other branch.
            it = state.scheduled.erase(it);
            ++moved;
        } else {
            ++it;
        }
    }
    return moved;
}

int DesktopNotificationsPlatform::DeliverDue() {
    State state = Load();
    int moved = DeliverDue(state);
    // Nothing moved means the file is already right, so it is not rewritten.
    if (moved > 0) Save(state);
    return moved;
}

void DesktopNotificationsPlatform::RegisterChannel(const LocalNotificationChannel& channel) {
    State state = Load();
    DeliverDue(state);
    // A channel registered again keeps its place, so the default, the first in the list, does not
    // change. Only the id is stored.
    if (std::find(state.channels.begin(), state.channels.end(), channel.Id) == state.channels.end())
        state.channels.push_back(channel.Id);
    Save(state);
}

std::unique_ptr<ILocalNotification> DesktopNotificationsPlatform::CreateNotification() {
    return std::make_unique<ILocalNotification>();
}

void DesktopNotificationsPlatform::ScheduleNotification(ILocalNotification& notification) {
    State state = Load();
    DeliverDue(state);
    if (!notification.Id) {
        // Takes one more than the highest id in both lists, so a new notification does not share
        // an id with a displayed one: scheduled 1 and 4 with delivered 6 give 7, and empty lists
        // give 1.
        std::int32_t next = 1;
        for (const Entry& entry : state.scheduled) next = std::max(next, entry.id + 1);
        for (const Entry& entry : state.delivered) next = std::max(next, entry.id + 1);
        notification.Id = next;
    }
    // A notification scheduled again under its id replaces the device's earlier one.
    std::erase_if(state.scheduled, [&](const Entry& entry) { return entry.id == *notification.Id; });
    Entry entry;
    entry.id = *notification.Id;
    // The device files a notification without a channel under its default channel.
    entry.channel = notification.Group.value_or("");
    // With no channel registered the field stays empty.
    if (entry.channel.empty() && !state.channels.empty()) entry.channel = state.channels.front();
    entry.title = notification.Title.value_or("");
    entry.body = notification.Body.value_or("");
    if (notification.DeliveryTime) entry.deliveryTime = FormatLocalTime(*notification.DeliveryTime);
    state.scheduled.push_back(std::move(entry));
    notification.Scheduled = true;
    Save(state);
}

// A notification already due has moved to the delivered list by the time of the erase, so
// cancelling leaves it there.
void DesktopNotificationsPlatform::CancelNotification(std::int32_t id) {
    State state = Load();
    DeliverDue(state);
    std::erase_if(state.scheduled, [&](const Entry& entry) { return entry.id == id; });
    Save(state);
}

// Touches the delivered list only; a pending notification with the same id stays scheduled.
void DesktopNotificationsPlatform::DismissNotification(std::int32_t id) {
    State state = Load();
    DeliverDue(state);
    std::erase_if(state.delivered, [&](const Entry& entry) { return entry.id == id; });
    Save(state);
}

void DesktopNotificationsPlatform::CancelAllScheduledNotifications() {
    State state = Load();
    DeliverDue(state);
    state.scheduled.clear();
    Save(state);
}

void DesktopNotificationsPlatform::DismissAllDisplayedNotifications() {
    State state = Load();
    DeliverDue(state);
    state.delivered.clear();
    Save(state);
}

// Reads the file without delivering, so an overdue entry is still listed here until another
// operation moves it.
std::vector<DesktopNotificationsPlatform::Entry> DesktopNotificationsPlatform::ScheduledEntries() const {
    return Load().scheduled;
}

std::vector<DesktopNotificationsPlatform::Entry> DesktopNotificationsPlatform::DeliveredEntries() const {
    return Load().delivered;
}

std::vector<std::string> DesktopNotificationsPlatform::Channels() const { return Load().channels; }

}  // namespace Mobile
