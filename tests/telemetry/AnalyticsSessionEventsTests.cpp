/*
 * Checks the events tied to a player's session and to the attribution service: session length,
 * day, week and race counters, first launch, calendar event starts, purchases and consent. Backend
 * writes are read from the fake HTTP client and attribution events from a recording service whose
 * session starts on demand. What must survive between sessions lives in PlayerPrefs and in the
 * player's single-event container, so the fixture resets the first and clears both recordings
 * after signing in. Most tests then raise a login, update, logout or connection change and look at
 * what was sent, cached or stored. The last test stands apart and writes a real temporary file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/RewardItemContent.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "platform/engine/PlayerPrefs.h"
#include "progression/CalendarEventsManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AttributionManager.h"

namespace MarvaneTest {
namespace {

using Marvane::AnalyticsManager;
using Marvane::AttributionManager;
using namespace std::chrono;
using nlohmann::json;

// An attribution service that starts its session only when the test says, and keeps what it is sent.
class RecordingAttribution : public Mobile::IAttributionService {
public:
    // Keeps the callback without calling it, which leaves the session waiting until Start(). A
    // later request replaces one that is still waiting.
    void StartSession(SessionCallback onStarted) override { pending = std::move(onStarted); }
    void SetIdentity(const std::string& identity) override { this->identity = identity; }
    void Logout() override { identity.clear(); }
    // Flattens an event to "Name key=value key=value", so tests can compare name, pairs and pair
    // order as one string. An event without custom data is just its name.
    void Send(const Mobile::AttributionEvent& event) override {
        std::string line = event.Name();
        for (const auto& [key, value] : event.CustomData()) line += " " + key + "=" + value;
        sent.push_back(line);
    }
    // The callback is taken out and pending is cleared before the call, so a session requested
    // from inside the callback is kept and not wiped afterwards. A second Start() without a new
    // request does nothing.
    void Start(const std::string& error = "") {
        auto callback = std::move(pending);
        pending = nullptr;
        if (callback) callback("", {}, error);
    }
    SessionCallback pending;
    std::string identity;
    std::vector<std::string> sent;
};

// The analytics and attribution services with a loaded player named "Ann".
class AnalyticsSessionEventsTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // Stored sessions, event starts and the first-launch mark live in PlayerPrefs, so they are
        // cleared before any service initialises and could read what an earlier test left.
        Engine::PlayerPrefs::ResetForTests();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        auto service = std::make_unique<RecordingAttribution>();
        // The raw pointer is taken before ownership moves into the attribution manager. It stays
        // valid for as long as the attribution member lives.
        recorder = service.get();
        attribution = std::make_unique<AttributionManager>(std::move(service));
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<AttributionManager>(attribution.get());
        registry->Add<AnalyticsManager>(&analytics);
        registry->InitServices();
        // Completes the attribution session requested during initialisation. Without it every
        // attribution event would wait in a cache and the tests would record nothing.
        recorder->Start();
        user().backendPlayerId = "P1";
        user().Name = "Ann";
        user().AnalyticsSettingsContainer().IsActiveTelemetry = true;
        user().AnalyticsSettingsContainer().IsActivePlayerEvents = true;
        Marvane::BackendSession::SignIn("P1", "token-A");
        authentication.OnLoginSucceded.Raise();
        user().OnUpdated.Raise(user());
        // Whatever the sign-in sent is dropped, so counts in the tests start from zero.
        recorder->sent.clear();
        http->sent.clear();
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        // Comes after Dispose(), so anything the services store while closing is cleared as well.
        Engine::PlayerPrefs::ResetForTests();
        BackendTestFixture::TearDown();
    }
    ::Model::User& user() { return *data->CurrentUser(); }
    // Gives "<event name> <payload text>" per telemetry event and leaves player events out, unlike
    // a full list of requests.
    std::vector<std::string> Telemetry() const {
        std::vector<std::string> events;
        for (const auto& sent : http->sent) {
            if (!sent.request.url.ends_with("Client/WriteTelemetryEvents")) continue;
            json body = json::parse(sent.request.body);
            for (const auto& e : body["Events"]) events.push_back(e["Name"].get<std::string>() + " " + e["PayloadJSON"].get<std::string>());
        }
        return events;
    }
    // Matches from the start of the line, so "Purchase" does not pick up "ItemPurchasedVC". A
    // prefix that is also the start of another event's name would return both.
    std::vector<std::string> Attributions(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : recorder->sent) {
            if (line.starts_with(prefix)) lines.push_back(line);
        }
        return lines;
    }

    Marvane::UserAuthenticationManager authentication;
    Marvane::CalendarEventsManager calendar;
    Marvane::DataManager* data = nullptr;
    // Not owned: the object belongs to the attribution manager below it.
    RecordingAttribution* recorder = nullptr;
    std::unique_ptr<AttributionManager> attribution;
    AnalyticsManager analytics;
};

// Pausing the application stores the session, and the next full player update reports it and
// removes the stored entry. Halves go to the even neighbour: 90.5 becomes 90 and 91.5 becomes 92,
// where ordinary rounding would give 91 for the first.
TEST_F(AnalyticsSessionEventsTest, AStoredSessionIsReportedOnceRoundedHalvesToEvenAndANewOneStarts) {
    struct Case {
        double seconds;
        long long reported;
    };
    for (const Case& c : {Case{90.5, 90}, Case{91.5, 92}, Case{3.25, 3}}) {
        http->sent.clear();
        // The clock is not reset between cases. Were the length still counted from the sign-in,
        // the second case would give 90.5 + 91.5 = 182 instead of 92.
        AdvanceClock(c.seconds);
        analytics.OnApplicationPauseHandler(true);
        ASSERT_TRUE(Engine::PlayerPrefs::HasKey("LastSessionData"));
        user().OnUpdated.Raise(user());
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("LastSessionData"));
        std::vector<std::string> events = Telemetry();
        ASSERT_EQ(events.size(), 1u) << c.seconds;
        // Skips the event name and its space to reach the payload text.
        json payload = json::parse(events[0].substr(events[0].find(' ') + 1));
        EXPECT_EQ(payload["Duration"], c.reported) << "each session counts from the last report, not the sign-in";
        Engine::WallTime started{};
        EXPECT_TRUE(AnalyticsManager::ParseRoundTripTime(payload["SessionStarted"].get<std::string>(), started));
        user().OnUpdated.Raise(user());
        EXPECT_EQ(Telemetry().size(), 1u) << "reported once";
    }
}

// The first record is well formed but belongs to P2; the second belongs to the signed-in P1 but
// has a date that is not in round-trip form. Either reason is enough to hold back the report, and
// the record is not deleted.
TEST_F(AnalyticsSessionEventsTest, AnotherPlayersOrAnOldCultureFormattedSessionIsNotReported) {
    for (const char* stored : {R"({"backendPlayerId":"P2","sessionStarted":"2026-01-01T12:00:00.0000000Z","duration":"00:01:00"})",
                               R"({"backendPlayerId":"P1","sessionStarted":"01/01/2026 12:00:00","duration":"00:01:00"})"}) {
        Engine::PlayerPrefs::SetString("LastSessionData", stored);
        user().OnUpdated.Raise(user());
        EXPECT_TRUE(Telemetry().empty()) << stored;
        EXPECT_EQ(Engine::PlayerPrefs::GetString("LastSessionData"), stored) << "left in place";
    }
}

// A week belongs to the month its Monday falls in. Sunday 2 June 2024 is in the week of Monday 27
// May, the fourth Monday of May, and so gives 4, while the next day starts week 1 of June.
// September 2024 has Mondays on 2, 9, 16, 23 and 30, hence 5.
TEST_F(AnalyticsSessionEventsTest, TheWeekOfTheMonthStartsOnMondays) {
    struct Case {
        int y, m, d, week;
    };
    for (const Case& c : {Case{2024, 6, 2, 4}, Case{2024, 6, 3, 1}, Case{2024, 9, 30, 5}, Case{2024, 5, 31, 4}}) {
        EXPECT_EQ(AnalyticsManager::WeekNumberOfMonth(year{c.y} / c.m / c.d), c.week) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(AnalyticsSessionEventsTest, TheDayAndWeekCountersCompareTheWholeDate) {
    // One call stands for one finished session. The counters compare the current test clock with
    // the date in the stored record.
    auto sessionEnd = [&] { analytics.LastSessionFinished(true); };
    // 31 January, then 31 March: another day (the month counts), so the day's count is reported.
    SetUtc(2024, 1, 31, 10, 0, 0);
    sessionEnd();
    sessionEnd();
    EXPECT_TRUE(Attributions("TotalSessionsPerDay").empty()) << "two sessions on one day";
    SetUtc(2024, 3, 31, 10, 0, 0);
    // The first session on a new day reports the count of the day before, so the amount is 2 and
    // the date is that of January. Both dates have day number 31, which is why comparing the day
    // alone would miss the change.
    sessionEnd();
    EXPECT_EQ(Attributions("TotalSessionsPerDay"),
              std::vector<std::string>{"TotalSessionsPerDay PlayerName=Ann TotalSessionsPerDay=2 SessionDate=01/31/2024 10:00:00 AM"});
    // The same day and month a year later is another day and another week too.
    recorder->sent.clear();
    SetUtc(2025, 3, 31, 10, 0, 0);
    sessionEnd();
    EXPECT_EQ(Attributions("TotalSessionsPerDay").size(), 1u);
    EXPECT_EQ(Attributions("TotalSessionsPerWeek").size(), 1u);
    // Friday 31 May and Sunday 2 June 2024 share week number 4 but not the month.
    recorder->sent.clear();
    // The clock goes back from March 2025 to May 2024, which counts as another week too and gives
    // the first report. The June session gives the second, although both dates lie between the
    // same Monday and Sunday.
    SetUtc(2024, 5, 31, 10, 0, 0);
    sessionEnd();
    SetUtc(2024, 6, 2, 10, 0, 0);
    sessionEnd();
    EXPECT_EQ(Attributions("TotalSessionsPerWeek").size(), 2u);
    // The entry holds JSON text inside a JSON string, so it is read as a string and parsed again.
    auto stored = json::parse(user().AnalyticalSingleEventsDataContainer().GetEventData("TotalSessionsPerWeek")->get<std::string>());
    // The session that reported the old week is already the first of the new one, so the count
    // restarts at 1 and not at 0.
    EXPECT_EQ(stored["SessionsAmount"], 1);
    EXPECT_EQ(stored["SessionDateTicks"], AnalyticsManager::Ticks(Engine::Time::UtcNow()));
}

// A missing entry and a count of zero are different states: nothing is reported before the first
// match, and after a report the entry stays with the value 0.
TEST_F(AnalyticsSessionEventsTest, TheRacesCounterStartsAtTheFirstMatchAndIsReportedAtSessionEnd) {
    auto& store = user().AnalyticalSingleEventsDataContainer();
    analytics.LastSessionFinished(true);
    EXPECT_TRUE(Attributions("TotalRacesCount").empty()) << "no entry, nothing to report";
    analytics.CountFinishedMatch();
    analytics.CountFinishedMatch();
    EXPECT_EQ(store.GetEventData("TotalRacesCount"), nlohmann::json(2));
    analytics.LastSessionFinished(true);
    EXPECT_EQ(Attributions("TotalRacesCount"), std::vector<std::string>{"TotalRacesCount PlayerName=Ann TotalRacesCount=2"});
    EXPECT_EQ(store.GetEventData("TotalRacesCount"), nlohmann::json(0));
}

TEST_F(AnalyticsSessionEventsTest, FirstGameOpenIsSentOnceAndWaitsForTheAttributionSession) {
    // Takes attribution out of its started session, so the launch event has to wait.
    attribution->UpdateState(Marvane::ApplicationState::NoInternet);
    analytics.OnRegistryInitialized();
    // The default of -1 separates "not stored" from 0, which marks an event that was handed over
    // but not yet sent. The value becomes 1 once the session starts and the event goes out.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("FirstGameOpen", -1), 0) << "under way";
    EXPECT_TRUE(Attributions("FirstGameOpen").empty());
    attribution->UpdateState(Marvane::ApplicationState::Default);
    // The state change requests a new session; this completes it and releases the waiting event.
    recorder->Start();
    EXPECT_EQ(Attributions("FirstGameOpen"), std::vector<std::string>{"FirstGameOpen"});
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("FirstGameOpen", -1), 1);
    analytics.OnRegistryInitialized();
    EXPECT_EQ(Attributions("FirstGameOpen").size(), 1u) << "once per device";
}

TEST_F(AnalyticsSessionEventsTest, AnEventStartIsReportedOncePerStart) {
    Marvane::DTO::CrazyDealsEvent event;
    std::string error;
    ASSERT_TRUE(event.ReadMembers(json::parse(R"({"Dates": [{"startDate": "2026-01-01 10:00", "endDate": "2026-01-05 10:00"}]})"),
                                  error))
        << error;
    analytics.SpecialEventStarted(event);
    analytics.SpecialEventStarted(event);
    std::vector<std::string> events = Telemetry();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], R"(SpecialEventStarted {"Type":"CrazyDeals","startDate":"01/01/2026 10:00:00 AM","endDate":"01/05/2026 10:00:00 AM","userStartedEventDate":"01/01/2026 12:00:00 PM"})");
    // An old culture-formatted record counts as no report.
    Engine::PlayerPrefs::SetString("P1_CrazyDeals_LastEvent", "1/1/2026 10:00:00 AM");
    analytics.SpecialEventStarted(event);
    EXPECT_EQ(Telemetry().size(), 2u);
}

// The calendar's notice as the announcements raise it, once per popup queued: one report per
// event start and type, and none once the service is disposed.
TEST_F(AnalyticsSessionEventsTest, TheCalendarsStartNoticeReportsEachStartOnce) {
    // The fixture initialised the service without a calendar, so it is closed and initialised
    // again with the calendar registered. The handler count is taken in between, as the baseline
    // for the check after the last Dispose().
    analytics.Dispose();
    Marvane::ServiceLocator::Instance()->Add<Marvane::CalendarEventsManager>(&calendar);
    std::size_t handlers = calendar.OnEventStarted.Count();
    analytics.Init();
    // Login and update are raised again for the newly initialised service, and what they send is
    // cleared before the notices are counted.
    authentication.OnLoginSucceded.Raise();
    user().OnUpdated.Raise(user());
    http->sent.clear();
    auto event = [](const std::string& dates) {
        auto made = std::make_unique<Marvane::DTO::CrazyDealsEvent>();
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to
        // return the event.
        EXPECT_TRUE(made->ReadMembers(json::parse(dates), error)) << error;
        return made;
    };
    auto first = event(R"({"Dates": [{"startDate": "2026-01-01 10:00", "endDate": "2026-01-05 10:00"}]})");
    auto next = event(R"({"Dates": [{"startDate": "2026-02-01 10:00", "endDate": "2026-02-05 10:00"}]})");
    calendar.OnEventStarted.Raise(*first);
    calendar.OnEventStarted.Raise(*first);
    calendar.OnEventStarted.Raise(*next);
    calendar.OnEventStarted.Raise(*next);
    std::vector<std::string> events = Telemetry();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find(R"("startDate":"01/01/2026 10:00:00 AM")"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(R"("startDate":"02/01/2026 10:00:00 AM")"), std::string::npos) << events[1];
    analytics.Dispose();
    EXPECT_EQ(calendar.OnEventStarted.Count(), handlers);
    // With the stored records gone, a handler that was still attached would report this start
    // again. The unchanged count of 2 therefore comes from the detached handler and not from the
    // once-per-start rule.
    Engine::PlayerPrefs::DeleteAll();
    calendar.OnEventStarted.Raise(*first);
    EXPECT_EQ(Telemetry().size(), 2u);
}

// Raised as custom, standard, custom, but sent with both custom events first: the two kinds wait
// in separate caches, and the custom cache is emptied before the standard one.
TEST_F(AnalyticsSessionEventsTest, AttributionCachesCustomEventsThenStandardOnesUntilItsSessionStarts) {
    attribution->UpdateState(Marvane::ApplicationState::NoInternet);
    auto custom = [&](Marvane::AttributionEventsNames name) {
        Marvane::AttributionCustomEventData data = attribution->EventsAsset().GetCustomEventData(name);
        attribution->SendCustomEvent(data);
    };
    custom(Marvane::AttributionEventsNames::SessionStarted);
    attribution->SendEvent(attribution->EventsAsset().GetDefaultEventData(Mobile::AttributionStandardEvent::Purchase));
    custom(Marvane::AttributionEventsNames::BattlePassClicked);
    custom(Marvane::AttributionEventsNames::None);
    EXPECT_TRUE(recorder->sent.empty());
    EXPECT_EQ(attribution->CachedCustomEvents().size(), 2u) << "None is refused, not cached";
    attribution->UpdateState(Marvane::ApplicationState::CannotReachBackend);
    EXPECT_EQ(recorder->pending, nullptr) << "only Default starts the session";
    attribution->UpdateState(Marvane::ApplicationState::Default);
    // Completing the session is what sends the cached events; the change to Default only requested
    // it.
    recorder->Start();
    EXPECT_EQ(recorder->sent, (std::vector<std::string>{"SessionStarted", "BattlePassClicked", "Purchase"}));
    EXPECT_TRUE(attribution->CachedCustomEvents().empty());
    EXPECT_TRUE(attribution->CachedEvents().empty());
}

TEST_F(AnalyticsSessionEventsTest, APurchaseSendsItsAttributionPairsOncePerEvent) {
    // Each purchase sends two attribution events with the same pairs. Doing it twice would reveal
    // pairs added to the shared template, since the second round would then carry them double.
    for (int i = 0; i < 2; ++i) analytics.ItemPurchased("SoftBundle1", "HC", "50", {});
    // Starts with a space because the recorder puts one before each pair.
    std::string pairs = R"( PlayerName=Ann PurchaseItemData={"ItemID":"SoftBundle1","CurrencyType":"HC","Price":"50"})";
    EXPECT_EQ(recorder->sent, (std::vector<std::string>{"ItemPurchasedVC" + pairs, "Purchase" + pairs,
                                                        "ItemPurchasedVC" + pairs, "Purchase" + pairs}));
    EXPECT_TRUE(attribution->EventsAsset().GetDefaultEventData(Mobile::AttributionStandardEvent::Purchase)->EventData.CustomData.empty())
        << "the template is never changed";
}

TEST_F(AnalyticsSessionEventsTest, TheConsentSwitchStoresTheFlagsAndForgetsWhatWasPooled) {
    // Without credentials the next two events are pooled, which gives the consent switch something
    // to forget.
    Marvane::BackendSession::ForgetAllCredentials();
    analytics.GarageOpened();
    analytics.ItemPurchased("SoftBundle1", "HC", "50", {});
    ASSERT_FALSE(analytics.Pool().Empty());
    Marvane::BackendSession::SignIn("P1", "token-A");
    analytics.SetConsent(false, false);
    EXPECT_TRUE(analytics.Pool().Empty());
    ASSERT_FALSE(http->sent.empty());
    // The flags are stored as JSON text inside the JSON body, so their quotes appear escaped in
    // the request.
    EXPECT_NE(http->sent.back().request.body.find(R"({\"isActiveTelemetry\":false,\"isActivePlayerEvents\":false})"),
              std::string::npos)
        << http->sent.back().request.body;
    http->sent.clear();
    // Default is the state that flushes the pool, so an empty list here shows that the events from
    // before the switch are gone.
    analytics.OnInternetStateChanged(Marvane::ApplicationState::Default);
    analytics.ShopOpened();
    EXPECT_TRUE(http->sent.empty()) << "nothing leaves while both are off";
    analytics.SetConsent(true, true);
    // Removes the write made by SetConsent() itself, leaving the shop event as the only telemetry
    // to compare.
    http->sent.clear();
    analytics.ShopOpened();
    EXPECT_EQ(Telemetry(), std::vector<std::string>{"StoreOpened {}"});
}

// Attribution names the player to a third party: nothing goes before the player's flags are
// known, nothing while either is off, and what waited is sent or forgotten by the flags.
TEST_F(AnalyticsSessionEventsTest, AttributionFollowsThePlayersConsentFlags) {
    auto pairs = R"( PlayerName=Ann PurchaseItemData={"ItemID":"SoftBundle1","CurrencyType":"HC","Price":"50"})";
    // One flag is enough to refuse, although telemetry stays on. Events are then discarded at once
    // and not cached, so a later consent cannot send them.
    analytics.SetConsent(true, false);
    EXPECT_EQ(attribution->Consent(), Marvane::AttributionConsent::Refused);
    analytics.ItemPurchased("SoftBundle1", "HC", "50", {});
    analytics.OnRegistryInitialized();
    EXPECT_TRUE(recorder->sent.empty());
    EXPECT_TRUE(attribution->CachedCustomEvents().empty());
    EXPECT_TRUE(attribution->CachedEvents().empty());

    // A new player: unknown until the first full update reads the flags, so events wait.
    authentication.OnLogout.Raise();
    EXPECT_EQ(attribution->Consent(), Marvane::AttributionConsent::Unknown);
    authentication.OnLoginSucceded.Raise();
    analytics.ItemPurchased("SoftBundle1", "HC", "50", {});
    EXPECT_TRUE(recorder->sent.empty());
    // Telemetry is still on from the SetConsent(true, false) above, so this flag completes the
    // consent. The update after it reads both flags and sends the waiting events.
    user().AnalyticsSettingsContainer().IsActivePlayerEvents = true;
    user().OnUpdated.Raise(user());
    EXPECT_EQ(Attributions("ItemPurchasedVC"), std::vector<std::string>{std::string("ItemPurchasedVC") + pairs});
    EXPECT_EQ(Attributions("Purchase"), std::vector<std::string>{std::string("Purchase") + pairs});

    authentication.OnLogout.Raise();  // the consenting player's session end goes out under that consent
    recorder->sent.clear();
    authentication.OnLoginSucceded.Raise();
    analytics.ItemPurchased("SoftBundle1", "HC", "50", {});
    user().AnalyticsSettingsContainer().IsActiveTelemetry = false;
    // The flags now say no, so the update empties the cache. Switching telemetry back on and
    // updating again must not bring the purchase back.
    user().OnUpdated.Raise(user());
    EXPECT_TRUE(recorder->sent.empty()) << "what waited is forgotten when the flags say no";
    user().AnalyticsSettingsContainer().IsActiveTelemetry = true;
    user().OnUpdated.Raise(user());
    EXPECT_TRUE(Attributions("ItemPurchasedVC").empty());
}

TEST(DesktopAttributionTest, TheFileStaysBelowItsBoundByDroppingTheOlderHalf) {
    // The process id in the name keeps test runs in parallel from sharing a file, and the removal
    // below clears one left under the same id.
    auto file = std::filesystem::temp_directory_path() / ("attribution-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(file);
    Mobile::DesktopAttributionService service(file);
    // Each line is longer than 1000 bytes, so 1100 events add up to more than 1.1 million bytes.
    // The size is checked after every write, not just at the end.
    std::string filler(1000, 'x');
    for (int i = 0; i < 1100; ++i) {
        auto event = Mobile::AttributionEvent::Custom("E" + std::to_string(i));
        event.AddCustomData("PlayerName", filler);
        service.Send(event);
        ASSERT_LE(std::filesystem::file_size(file), Mobile::DesktopAttributionService::kMaxBytes);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(json::parse(lines.back())["name"], "E1099");
    // The newest event must be kept, and enough older ones with it: more than 400 lines show that
    // shrinking the file does not empty it.
    EXPECT_GT(lines.size(), 400u);
    // The first remaining line still parses and has its full text, so the file was cut between
    // lines and not in the middle of one.
    EXPECT_EQ(json::parse(lines.front())["customData"]["PlayerName"], filler);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace MarvaneTest
