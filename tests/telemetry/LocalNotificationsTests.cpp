/*
 * Checks the local reminder service at two levels: its id, time and JSON helpers called directly,
 * and the whole manager driven by pause and resume events on a booted core scene. The fake
 * platform writes into a shared log, so a test can read the schedule while the manager owns the
 * platform object. A pause puts pending notifications on the device and into the
 * "LocalNotifications" preference; a resume clears the device and separates what is still ahead
 * from what was shown. Init has to run before those events do anything. One more test runs the
 * desktop platform against a fresh data folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/mobile/LocalNotifications.h"
#include "telemetry/LocalNotificationsManager.h"

namespace {

using Marvane::LocalNotificationsManager;
using Marvane::Notifications::LocalNotificationsSerializer;
using Marvane::Notifications::Data::LocalNotificationScriptableObject;
using Marvane::Notifications::Data::SerializableLocalNotification;
using Mobile::ILocalNotification;
using Mobile::NotificationTime;
using Type = LocalNotificationsManager::Type;
using namespace std::chrono;

// Does no zone conversion: the fields are counted straight from the 1970 epoch, so At(1970, 1, 2,
// 0, 0) is 86,400,000,000 microseconds. That equals local time here because the fixture's zone is
// UTC.
NotificationTime At(int year, int month, int day, int hour, int minute) {
    auto t = sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute);
    return NotificationTime(duration_cast<microseconds>(t.time_since_epoch()));
}

// Subtracts the day's midnight and cuts to whole hours, so 21:59 gives 21. Floor rounds down
// before 1970 too, which keeps the result within 0 to 23.
int HourOf(NotificationTime t) { return static_cast<int>(duration_cast<hours>(t - floor<days>(t)).count()); }
int MinuteOf(NotificationTime t) { return static_cast<int>(duration_cast<minutes>(t - floor<hours>(t)).count()); }
// Midnight of the date, so two times on one date compare equal and a set of these counts distinct
// days.
sys_days DayOf(NotificationTime t) { return floor<days>(t); }

// The device as the service sees it: every call recorded, the schedule kept by id.
class FakeNotificationsPlatform : public Mobile::IMobileNotificationsPlatform {
public:
    // Held through a shared pointer because the manager's factory builds a new fake on each call:
    // every fake writes to the same log, and the log outlives them.
    struct Log {
        std::vector<std::string> channels;
        std::map<std::int32_t, ILocalNotification> scheduled;
        // Counts calls, not entries: replacing, cancelling or clearing never lowers it, so ids
        // derived from it don't repeat.
        int schedules = 0;
        int cancelAlls = 0;
    };
    explicit FakeNotificationsPlatform(std::shared_ptr<Log> log) : _log(std::move(log)) {}

    void RegisterChannel(const Mobile::LocalNotificationChannel& channel) override { _log->channels.push_back(channel.Id); }
    std::unique_ptr<ILocalNotification> CreateNotification() override { return std::make_unique<ILocalNotification>(); }
    // Takes the notification by reference and writes the id and the flag back, so the caller sees
    // what was assigned.
    void ScheduleNotification(ILocalNotification& notification) override {
        // An id set by the caller is kept. Otherwise the first call gives 1000 and the fourth
        // 1003, far below the type codes that the manager's ids start from.
        if (!notification.Id) notification.Id = 1000 + _log->schedules;
        notification.Scheduled = true;
        // Copied after the id and flag are set, so the logged entry has both. A repeated id
        // overwrites its entry, so the map's size is the number of distinct ids.
        _log->scheduled[*notification.Id] = notification;
        ++_log->schedules;
    }
    void CancelNotification(std::int32_t id) override { _log->scheduled.erase(id); }
    void DismissNotification(std::int32_t) override {}
    void CancelAllScheduledNotifications() override {
        _log->scheduled.clear();
        ++_log->cancelAlls;
    }
    void DismissAllDisplayedNotifications() override {}
    std::unique_ptr<ILocalNotification> GetLastNotification() override { return nullptr; }

private:
    std::shared_ptr<Log> _log;
};

// Builds a data asset and loads it through the real parser. The player return is a delay in hours,
// while the daily reminder has 0 h 0 min and a starting day. Texts(3, 24, 5, 1) means three return
// texts due 24 h after the pause and five daily texts from the next day on. A count of 0 leaves
// that type with an empty list, and nothing of it is scheduled.
std::shared_ptr<LocalNotificationScriptableObject> Texts(int playerReturnTexts, int playerReturnHours, int dailyTexts,
                                                         int dailyDay) {
    nlohmann::json playerReturn = nlohmann::json::array(), daily = nlohmann::json::array();
    // Text IDs start at 1 because a notification's id is its type code plus the text ID: three
    // return texts take 114319280 to 114319282.
    for (int i = 1; i <= playerReturnTexts; ++i)
        playerReturn.push_back({{"ID", i}, {"TitleTextID", "pr_title"}, {"DescriptionTextID", ""}});
    for (int i = 1; i <= dailyTexts; ++i) daily.push_back({{"ID", i}, {"TitleTextID", ""}, {"DescriptionTextID", ""}});
    nlohmann::json asset{{"Notifications",
                          {{{"Type", "PlayerReturn"},
                            {"DeliveryTime", {{"Hours", playerReturnHours}, {"Minutes", 0}, {"Day", 0}}},
                            {"Notifications", playerReturn}},
                           {{"Type", "DailyReminder"},
                            {"DeliveryTime", {{"Hours", 0}, {"Minutes", 0}, {"Day", dailyDay}}},
                            {"Notifications", daily}}}}};
    std::string error;
    auto data = LocalNotificationScriptableObject::FromJson(asset.dump(), error);
    EXPECT_NE(data, nullptr) << error;
    return data;
}

// Reads the preference back through the serializer, as the manager's next start would. EXPECT is
// used since ASSERT can't stand in a function that returns a value; a parse failure fails the
// test, but the caller still gets a list.
std::vector<SerializableLocalNotification> Stored() {
    std::vector<SerializableLocalNotification> records;
    std::string error;
    EXPECT_TRUE(LocalNotificationsSerializer::FromJson(Engine::PlayerPrefs::GetString("LocalNotifications"), records, error))
        << error;
    return records;
}

// The codes are pinned as plain numbers because stored records carry them: a changed code would
// leave records written earlier with a type that matches nothing. Decoding subtracts the code, so
// 114319282 - 114319279 gives text 3.
TEST(LocalNotificationIds, TypeCodesAndIdsFollowTheNameHash) {
    EXPECT_EQ(LocalNotificationsManager::TypeCode(Type::PlayerReturn), 114319279);
    EXPECT_EQ(LocalNotificationsManager::TypeCode(Type::DailyReminder), 369111991);
    EXPECT_EQ(LocalNotificationsManager::DecodeNotificationID(Type::PlayerReturn, 114319282), 3);
    EXPECT_EQ(LocalNotificationsManager::DecodeNotificationID(Type::DailyReminder, 369111991 + 5), 5);
}

// The delay is added to the current time first, and the quiet-hours rule is then applied to the
// result, not to the current hour. The day offset comes on top of that.
TEST(LocalNotificationTime, QuietHoursMoveToTheMorningAndNothingLandsInThePast) {
    struct Case {
        const char* what;
        NotificationTime now;
        int hours, minutes, day;
        NotificationTime from, to;  // the earliest and latest delivery allowed, both included
    };
    // Where both bounds are equal the time must be exact, so there is no random spread outside the
    // quiet hours. A result inside them moves to 9 o'clock, keeps its minutes and gains 5 to 49
    // more: 23:30 + 1 h is 00:30, which becomes 9:30 plus 5 to 49, that is 9:35 to 10:19. A delay
    // of 0 h 0 min has its own window, 10:00 to 13:04, and goes to the following day if today's
    // would be past.
    const Case cases[] = {
        {"20:00 + 10 h is 06:00: the next morning", At(2026, 3, 2, 20, 0), 10, 0, 0, At(2026, 3, 3, 9, 5), At(2026, 3, 3, 9, 49)},
        {"20:00 + 2 h is 22:00: the next morning", At(2026, 3, 2, 20, 0), 2, 0, 0, At(2026, 3, 3, 9, 5), At(2026, 3, 3, 9, 49)},
        {"10:00 + 3 h", At(2026, 3, 2, 10, 0), 3, 0, 0, At(2026, 3, 2, 13, 0), At(2026, 3, 2, 13, 0)},
        {"minutes count outside the quiet hours", At(2026, 3, 2, 10, 0), 3, 20, 0, At(2026, 3, 2, 13, 20), At(2026, 3, 2, 13, 20)},
        {"23:30 + 1 h crosses midnight into the quiet hours", At(2026, 3, 2, 23, 30), 1, 0, 0, At(2026, 3, 3, 9, 35),
         At(2026, 3, 3, 10, 19)},
        {"a day on top", At(2026, 3, 2, 10, 0), 3, 0, 2, At(2026, 3, 4, 13, 0), At(2026, 3, 4, 13, 0)},
        {"0 h 0 min before noon: late morning today", At(2026, 3, 2, 8, 0), 0, 0, 0, At(2026, 3, 2, 10, 0), At(2026, 3, 2, 13, 4)},
        {"0 h 0 min in the evening would be past: tomorrow", At(2026, 3, 2, 18, 0), 0, 0, 0, At(2026, 3, 3, 10, 0),
         At(2026, 3, 3, 13, 4)},
        {"0 h 0 min, day 1", At(2026, 3, 2, 18, 0), 0, 0, 1, At(2026, 3, 3, 10, 0), At(2026, 3, 3, 13, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Part of the time is random, so one draw could land in range by luck; forty make a wrong
        // bound likely to show.
        for (int draw = 0; draw < 40; ++draw) {
            NotificationTime t = LocalNotificationsManager::GetNotificationAdaptedTime(c.now, c.hours, c.minutes, c.day);
            EXPECT_GE(t, c.from) << Mobile::FormatLocalTime(t);
            EXPECT_LE(t, c.to) << Mobile::FormatLocalTime(t);
            EXPECT_GT(t, c.now);
        }
    }
}

TEST(LocalNotificationRecords, TheStoredListRoundTripsWithNullsKept) {
    ILocalNotification full;
    full.Id = 114319280;
    full.Type = 114319279;
    full.Title = "Title";
    full.Body = "Body \"quoted\"";
    full.Group = "marvane_reminders_channel_0";
    full.BadgeNumber = 3;
    full.ShouldAutoCancel = true;
    full.DeliveryTime = At(2026, 5, 1, 9, 30);
    full.Scheduled = true;
    full.SmallIcon = "small";
    // Its unset fields must come out as null and be read back as unset, not as empty strings or a
    // default date.
    ILocalNotification bare;  // no delivery time, no texts
    std::vector<SerializableLocalNotification> records{SerializableLocalNotification(full),
                                                       SerializableLocalNotification(bare)};
    std::string text = LocalNotificationsSerializer::ToJson(records);
    // The plain json type sorts its keys by name; only the ordered one keeps them as written,
    // which the key check below depends on.
    auto json = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(json.size(), 2u);
    std::vector<std::string> keys;
    for (auto it = json[0].begin(); it != json[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Id", "Type", "Title", "Body", "Subtitle", "Data", "Group", "BadgeNumber",
                                              "ShouldAutoCancel", "DeliveryTime", "Scheduled", "SmallIcon", "LargeIcon"}));
    // The text carries seconds and an explicit zone offset, so it can be read back without knowing
    // which zone wrote it.
    EXPECT_EQ(json[0]["DeliveryTime"], "2026-05-01T09:30:00+00:00");
    EXPECT_TRUE(json[1]["DeliveryTime"].is_null());
    EXPECT_TRUE(json[1]["Title"].is_null());

    std::vector<SerializableLocalNotification> back;
    std::string error;
    ASSERT_TRUE(LocalNotificationsSerializer::FromJson(text, back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Id, full.Id);
    EXPECT_EQ(back[0].Body, full.Body);
    EXPECT_EQ(back[0].DeliveryTime, full.DeliveryTime);
    EXPECT_EQ(back[0].BadgeNumber, 3);
    EXPECT_TRUE(back[0].Scheduled);
    EXPECT_EQ(back[0].LargeIcon, std::nullopt);
    EXPECT_EQ(back[1].DeliveryTime, std::nullopt);
    EXPECT_EQ(back[1].Title, std::nullopt);

    // Covers a wrong top level, a wrong element, wrong field types, a date that doesn't parse,
    // text that isn't JSON, and an id above the 32-bit limit of 2147483647. The list still holds
    // two records when the first round begins, so the emptiness check also proves that a failed
    // read clears its output.
    for (const char* bad : {"{}", "[1]", "[{\"Id\": \"x\"}]", "[{\"DeliveryTime\": \"tomorrow\"}]", "not json",
                            "[{\"Id\": 99999999999}]"}) {
        EXPECT_FALSE(LocalNotificationsSerializer::FromJson(bad, back, error)) << bad;
        EXPECT_TRUE(back.empty());
    }
    // An array with only spaces in it is valid JSON, so its length of 300,002 characters is the
    // one reason left to refuse it.
    EXPECT_FALSE(LocalNotificationsSerializer::FromJson("[" + std::string(300000, ' ') + "]", back, error));
}

// Two platform objects share one folder. The second is built after the first has written, as after
// a restart of the app, and has to find the channels and the schedule there.
TEST(DesktopNotifications, TheScheduleLivesInAFileAndDueOnesAreDelivered) {
    auto folder = MarvaneTest::FreshDataFolder();
    Mobile::DesktopNotificationsPlatform device(folder);
    // The order matters: the channel registered first becomes the default for notifications that
    // name no group.
    device.RegisterChannel({"first", "First", ""});
    device.RegisterChannel({"second", "Second", ""});
    ILocalNotification soon, later, noChannel;
    soon.Id = 7;
    soon.Group = "second";
    soon.Title = "soon";
    soon.DeliveryTime = Engine::Time::LocalNow() + minutes(5);
    later.Id = 8;
    later.DeliveryTime = Engine::Time::LocalNow() + hours(5);
    device.ScheduleNotification(soon);
    device.ScheduleNotification(later);
    device.ScheduleNotification(noChannel);
    EXPECT_TRUE(soon.Scheduled);
    // Ids 7 and 8 are on the schedule, so 9 comes next. It is written back into the caller's
    // object, and the cancel further down uses it.
    EXPECT_EQ(noChannel.Id, 9) << "the device assigns the next id";

    Mobile::DesktopNotificationsPlatform reopened(folder);
    EXPECT_EQ(reopened.Channels(), (std::vector<std::string>{"first", "second"}));
    auto scheduled = reopened.ScheduledEntries();
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0].channel, "second");
    EXPECT_EQ(scheduled[1].channel, "first") << "no group: the default channel";
    // Nothing is due: the two timed entries are five minutes and five hours ahead, and one without
    // a delivery time doesn't count as due.
    EXPECT_EQ(reopened.DeliverDue(), 0);

    soon.Title = "rescheduled";
    // The object still has id 7 from the first device, so this replaces that entry and leaves
    // three; cancelling 9 then leaves two.
    reopened.ScheduleNotification(soon);
    EXPECT_EQ(reopened.ScheduledEntries().size(), 3u) << "the same id replaces";
    reopened.CancelNotification(9);
    EXPECT_EQ(reopened.ScheduledEntries().size(), 2u);
}

// The service on the booted core scene (its root hosts the check and raises pause and focus),
// over a fake device; the registry's own copy is disposed so it stays out of the way.
class LocalNotificationsTest : public SceneTest::CoreSceneFixture {
protected:
    // The base set-up comes first because it boots the scene that the registry and the engine
    // events belong to. The preference is deleted after the registered manager is disposed, so
    // each test starts with no stored list. Init is left to the tests, since some must fill the
    // preference or swap the data before it runs.
    void SetUp() override {
        CoreSceneFixture::SetUp();
        if (auto* registered = Marvane::ServiceLocator::TryGet<LocalNotificationsManager>()) registered->Dispose();
        Engine::PlayerPrefs::DeleteKey("LocalNotifications");
        // 2026-03-02 11:00 local (the fixture's zone is UTC).
        SetUtc(2026, 3, 2, 11, 0, 0);
        device = std::make_shared<FakeNotificationsPlatform::Log>();
        manager = std::make_unique<LocalNotificationsManager>(
            [this] { return std::make_unique<FakeNotificationsPlatform>(device); });
        manager->SetNotificationsData(Texts(3, 24, 5, 1));
    }
    // The manager goes before the scene does, because the scene's root hosts its running check.
    void TearDown() override {
        manager->Dispose();
        manager.reset();
        CoreSceneFixture::TearDown();
    }

    int CountOf(Type type, const std::map<std::int32_t, ILocalNotification>& scheduled) const {
        auto code = LocalNotificationsManager::TypeCode(type);
        return static_cast<int>(
            std::count_if(scheduled.begin(), scheduled.end(), [&](const auto& entry) { return entry.second.Type == code; }));
    }
    // An unset type never equals a code, so records without one are left out of the count.
    int CountOf(Type type, const std::vector<SerializableLocalNotification>& records) const {
        auto code = LocalNotificationsManager::TypeCode(type);
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.Type == code; }));
    }

    std::shared_ptr<FakeNotificationsPlatform::Log> device;
    std::unique_ptr<LocalNotificationsManager> manager;
};

// With no stored list, start-up has nothing to restore. It still clears the device once: the
// stored list is the record that counts, and the next pause puts its pending entries back.
TEST_F(LocalNotificationsTest, StartUpRegistersBothChannelsCancelsTheDeviceAndStartsTheCheck) {
    manager->Init();
    EXPECT_EQ(device->channels, (std::vector<std::string>{"marvane_reminders_channel_0", "marvane_rewards_bonuses_channel_0"}));
    EXPECT_EQ(device->cancelAlls, 1);
    EXPECT_TRUE(manager->Initialized());
    EXPECT_TRUE(manager->CheckRunning());
    EXPECT_TRUE(manager->CurrentActiveNotifications().empty());
}

TEST_F(LocalNotificationsTest, APauseSchedulesOnePlayerReturnAndADailySeriesOutsideTheQuietHours) {
    manager->Init();
    engine->SendApplicationPause(true);
    // One player return, picked from its three texts, plus all five daily texts.
    ASSERT_EQ(device->scheduled.size(), 6u);
    EXPECT_EQ(CountOf(Type::PlayerReturn, device->scheduled), 1);
    EXPECT_EQ(CountOf(Type::DailyReminder, device->scheduled), 5);
    std::set<std::int32_t> dailyIds;
    std::set<sys_days> dailyDays;
    for (const auto& [id, n] : device->scheduled) {
        ASSERT_TRUE(n.DeliveryTime.has_value());
        // 9 is included and 22 is not: 21:59 passes, 22:00 fails.
        EXPECT_GE(HourOf(*n.DeliveryTime), 9) << Mobile::FormatLocalTime(*n.DeliveryTime);
        EXPECT_LT(HourOf(*n.DeliveryTime), 22) << Mobile::FormatLocalTime(*n.DeliveryTime);
        EXPECT_TRUE(n.ShouldAutoCancel);
        if (n.Type == LocalNotificationsManager::TypeCode(Type::DailyReminder)) {
            dailyIds.insert(id);
            dailyDays.insert(DayOf(*n.DeliveryTime));
            EXPECT_EQ(n.Group, "marvane_rewards_bonuses_channel_0");
            EXPECT_EQ(n.Title, "No title");
            EXPECT_EQ(n.Body, "No description text found");
        } else {
            EXPECT_EQ(n.Group, "marvane_reminders_channel_0");
            // 11:00 on 2 March plus 24 h is 11:00 on 3 March, outside the quiet hours, so the time
            // is exact.
            EXPECT_EQ(*n.DeliveryTime, At(2026, 3, 3, 11, 0)) << "24 h later";
        }
    }
    EXPECT_EQ(dailyIds.size(), 5u) << "each text once";
    EXPECT_EQ(dailyDays.size(), 5u) << "one a day";
    // The set is sorted, so its first element is the earliest day: 2 March plus the starting day
    // of 1.
    EXPECT_EQ(*dailyDays.begin(), sys_days(year(2026) / 3 / 3)) << "from day 1";
    // A pause doesn't add the new notifications to the active list; they appear there after a
    // resume, as the next test shows.
    EXPECT_TRUE(manager->CurrentActiveNotifications().empty());
    EXPECT_EQ(Stored().size(), 6u);
}

TEST_F(LocalNotificationsTest, PauseResumePauseKeepsOneOfEachOnTheDeviceAndNoDuplicateRecords) {
    manager->Init();
    engine->SendApplicationPause(true);
    auto first = device->scheduled;
    engine->SendApplicationPause(false);
    EXPECT_TRUE(device->scheduled.empty()) << "resume cancels the device";
    // The whole series still stored was never cut short: it is dropped and scheduled anew.
    ASSERT_EQ(manager->CurrentActiveNotifications().size(), 1u);
    engine->SendApplicationPause(true);
    EXPECT_EQ(CountOf(Type::PlayerReturn, device->scheduled), 1) << "rescheduled, not added";
    EXPECT_EQ(CountOf(Type::DailyReminder, device->scheduled), 5);
    auto records = Stored();
    // Again 1 + 5. If the resumed player return had been joined by a new one, there would be
    // seven.
    EXPECT_EQ(records.size(), 6u);
    // Unset ids are all equal in this set, so two records without an id would also show up as
    // duplicates.
    std::set<std::optional<std::int32_t>> ids;
    for (const auto& r : records) ids.insert(r.Id);
    EXPECT_EQ(ids.size(), records.size()) << "no record twice";
}

TEST_F(LocalNotificationsTest, ASurvivingSeriesGoesBackToTheDeviceAndNoNewSeriesStarts) {
    // Three of a five-day series are still ahead, one has been shown.
    std::vector<SerializableLocalNotification> stored;
    // The deliveries fall at 10:30 on 2, 3, 4 and 5 March. The clock stands at 11:00 on 2 March,
    // so only the first is past.
    for (int i = 1; i <= 4; ++i) {
        SerializableLocalNotification record;
        record.Type = LocalNotificationsManager::TypeCode(Type::DailyReminder);
        record.Id = *record.Type + i;
        record.DeliveryTime = At(2026, 3, 1 + i, 10, 30);
        stored.push_back(record);
    }
    // Has to be written before Init, which reads the list.
    Engine::PlayerPrefs::SetString("LocalNotifications", LocalNotificationsSerializer::ToJson(stored));
    manager->Init();
    EXPECT_EQ(manager->CurrentActiveNotifications().size(), 3u);
    EXPECT_EQ(manager->PreviousNotifications().size(), 1u) << "the one shown is history";
    EXPECT_TRUE(device->scheduled.empty());

    engine->SendApplicationPause(true);
    EXPECT_EQ(CountOf(Type::DailyReminder, device->scheduled), 3) << "the survivors are on the device again";
    // stored[i - 1] has the type code plus i, so these are ids 369111993 to 369111995: the
    // survivors keep their old ids.
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(device->scheduled.count(*stored[i - 1].Id), 1u);
    EXPECT_EQ(CountOf(Type::PlayerReturn, device->scheduled), 1);
    auto records = Stored();
    // Three survivors and one new player return. The reminder already shown isn't written back.
    EXPECT_EQ(records.size(), 4u) << "the stored list is replaced, not appended to";

    // Back and away again: the same three, still once each.
    engine->SendApplicationPause(false);
    engine->SendApplicationPause(true);
    EXPECT_EQ(CountOf(Type::DailyReminder, device->scheduled), 3);
    EXPECT_EQ(Stored().size(), 4u);
}

// The choice of text is random, so each setting is tried ten times. With three texts either of the
// other two will do; with two, only the other one is left.
TEST_F(LocalNotificationsTest, AShownPlayerReturnTextIsNotPickedAgain) {
    for (int texts : {3, 2}) {
        SCOPED_TRACE(texts);
        for (int attempt = 0; attempt < 10; ++attempt) {
            Engine::PlayerPrefs::DeleteKey("LocalNotifications");
            // Each attempt moves the clock two hours on, so it is set back first. Dispose and Init
            // then act as a restart: the history has to begin empty for the count of one below to
            // hold.
            SetUtc(2026, 3, 2, 11, 0, 0);
            manager->Dispose();
            // A one-hour return and no daily texts, so the device holds exactly one entry and its
            // id tells which text was picked.
            manager->SetNotificationsData(Texts(texts, 1, 0, 0));
            manager->Init();
            engine->SendApplicationPause(true);
            ASSERT_EQ(device->scheduled.size(), 1u);
            std::int32_t shown = device->scheduled.begin()->first;
            // The notification was due at 12:00 and the clock now reads 13:00, so the resume finds
            // it delivered.
            AdvanceClock(2 * 3600.0);
            engine->SendApplicationPause(false);  // it was shown meanwhile: into the history
            ASSERT_EQ(manager->PreviousNotifications().size(), 1u);
            engine->SendApplicationPause(true);
            ASSERT_EQ(device->scheduled.size(), 1u);
            EXPECT_NE(device->scheduled.begin()->first, shown);
        }
    }
}

TEST_F(LocalNotificationsTest, TheCheckMovesDeliveredOnesIntoTheHistoryOnce) {
    manager->SetNotificationsData(Texts(2, 1, 0, 0));
    manager->Init();
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    ASSERT_EQ(manager->CurrentActiveNotifications().size(), 1u);
    // Delivery is due at 12:00, one hour in; the extra 125 seconds leave time for the periodic
    // check to notice it while the app stays in the foreground.
    Simulate(3600.0 + 125.0, 1.0f);
    EXPECT_TRUE(manager->CurrentActiveNotifications().empty());
    ASSERT_EQ(manager->PreviousNotifications().size(), 1u);
    // Moving an entry into the history overwrites its delivery time with 1 January of year 1, so
    // the real time can't be read from there.
    EXPECT_EQ(manager->PreviousNotifications()[0].DeliveryTime, At(1, 1, 1, 0, 0)) << "the earliest date";
}

// The stored text breaks off in mid-record. Start-up must still complete, with an empty active
// list, and the next pause replaces the bad text with six fresh records.
TEST_F(LocalNotificationsTest, AnUnreadableStoredListIsDroppedWithAWarningAndWrittenAgainAtThePause) {
    Engine::PlayerPrefs::SetString("LocalNotifications", "[{\"Id\": ");
    manager->Init();
    EXPECT_TRUE(logs->Contains("ClearExpiredNotifications error: "));
    EXPECT_TRUE(manager->CurrentActiveNotifications().empty());
    engine->SendApplicationPause(true);
    EXPECT_EQ(Stored().size(), 6u);
}

// Without a delivery time a record can't expire, so it stays active, but it can't go on the device
// either. Its type 7 matches neither known code, so it doesn't hold back the new ones: 1 + 6
// records are stored.
TEST_F(LocalNotificationsTest, ARecordWithoutADeliveryTimeIsKeptUnscheduled) {
    SerializableLocalNotification record;
    record.Id = 42;
    record.Type = 7;
    Engine::PlayerPrefs::SetString("LocalNotifications", LocalNotificationsSerializer::ToJson({record}));
    manager->Init();
    ASSERT_EQ(manager->CurrentActiveNotifications().size(), 1u);
    engine->SendApplicationPause(true);
    EXPECT_EQ(device->scheduled.count(42), 0u);
    EXPECT_EQ(Stored().size(), 7u) << "kept beside the new ones";
}

TEST_F(LocalNotificationsTest, OperationsBeforeStartUpOnlyLogTheError) {
    manager->CancelAllNotifications();
    EXPECT_EQ(manager->CreateNotification(), nullptr);
    // One message from each of the two calls above. The count is taken before the pause, so it
    // says nothing of what a pause logs.
    EXPECT_EQ(logs->Count("Notifications Manager isn't initialized. Call the Init method at first"), 2);
    engine->SendApplicationPause(true);
    EXPECT_TRUE(device->scheduled.empty());
}

}  // namespace
