/*
 * Drives AnalyticsManager by direct calls and by notices raised from other services, then reads
 * back the requests that the fake HTTP client captured. A test usually calls SignIn() first,
 * because events raised without a backend session go to the pool instead of the network. Writes()
 * flattens the captured requests into text lines in the order they were sent, and the tests
 * compare these with inline strings or with a golden file. Requests stay unanswered until a test
 * replies to them, so the pooling tests decide when a write succeeds, fails or is refused. The
 * consent flags, the signed-in state and the captured requests are shared through the fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "ProjectPaths.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogTypeId.h"
#include "backend/RewardItemContent.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/dto/FunctionResults.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/LevelProgressTable.h"
#include "combat/KartBooster.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/NetworkManager.h"
#include "progression/LootboxOpeningState.h"
#include "telemetry/AnalyticsCurrencyChangedRecord.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsManager.h"

namespace MarvaneTest {
namespace {

using Marvane::AnalyticsManager;
using Marvane::ApplicationState;
using nlohmann::json;
using nlohmann::ordered_json;

// A file that cannot be opened gives an empty string rather than an error, so the mismatch shows
// up in the caller's comparison. Trailing newlines are stripped because callers end each write
// with "\n" and append exactly one "\n" to this result; an editor adding a final newline to the
// golden file therefore changes nothing.
std::string Golden(const std::string& name) {
    std::ifstream file(std::string(MARVANE_SOURCE_DIR) + "/tests/telemetry/golden/" + name);
    std::stringstream text;
    text << file.rdbuf();
    std::string value = text.str();
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// The analytics service with a loaded player, its writes answered by the fake HTTP client.
class AnalyticsOutletsTest : public BackendTestFixture {
protected:
    // The registry receives addresses of fixture members, and all three services are added before
    // InitServices() runs. The player is touched only afterwards. The calendar and daily rewards
    // services are left out here, so a test that needs one registers it and runs the matching
    // Init() itself. No attribution service is registered either, which leaves backend writes as
    // the output under test.
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<AnalyticsManager>(&analytics);
        registry->InitServices();
        user().backendPlayerId = "P1";
        Consent(true, true);
    }
    void TearDown() override {
        // The registry must let go of the services while the fixture members still exist, since
        // those are destroyed after TearDown. Exists() is asked first because the daily deal test
        // disposes the registry on its own.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    ::Model::User& user() { return *data->CurrentUser(); }
    // Writes the flags straight into the player's settings. Going through
    // AnalyticsManager::SetConsent would also send a request to the backend and disturb the
    // captured list.
    void Consent(bool telemetry, bool playerEvents) {
        user().AnalyticsSettingsContainer().IsActiveTelemetry = telemetry;
        user().AnalyticsSettingsContainer().IsActivePlayerEvents = playerEvents;
    }
    // Signs in and runs the first full update, which builds the tags.
    void SignIn() {
        // The session comes first, then the login notice, then the update. Raising the two notices
        // without the session is not enough: the pooling test below does just that and
        // CanStoreEvents() stays false.
        Marvane::BackendSession::SignIn("P1", "token-A");
        authentication.OnLoginSucceded.Raise();
        user().OnUpdated.Raise(user());
    }
    // "<operation> <event name> <payload text>" of every write sent.
    std::vector<std::string> Writes() const {
        // Lines come out in request order, and a telemetry request gives one line per entry in its
        // "Events" array. Requests to other addresses add no line, but their bodies must still be
        // valid JSON because parsing happens before the address is checked.
        std::vector<std::string> writes;
        for (const auto& sent : http->sent) {
            json body = json::parse(sent.request.body);
            if (sent.request.url.ends_with("Client/WriteTelemetryEvents")) {
                for (const auto& event : body["Events"]) {
                    // PayloadJSON is JSON text stored inside a JSON string, so it is copied as it
                    // was sent, key order and spacing included.
                    writes.push_back("T " + event["Name"].get<std::string>() + " " + event["PayloadJSON"].get<std::string>());
                }
            } else if (sent.request.url.ends_with("Client/WritePlayerEvent")) {
                // The body is parsed a second time because plain json sorts its keys by name.
                // ordered_json keeps the order they were sent in, which the golden texts depend on
                // once the payload is dumped again.
                ordered_json ordered = ordered_json::parse(sent.request.body);
                writes.push_back("P " + ordered["EventName"].get<std::string>() + " " + ordered["Body"]["Payload"].dump());
            }
        }
        return writes;
    }
    // Answers every write still waiting, and those the answers start, with success.
    void AnswerAll() {
        // The size is read again on each pass because an answer can start the next pooled write,
        // which lands at the end of the same list. A range-based loop or a saved size would miss
        // it or be invalidated by the growth.
        for (std::size_t i = 0; i < http->sent.size(); ++i) {
            if (http->sent[i].finished) continue;
            if (http->sent[i].request.url.ends_with("Client/WritePlayerEvent")) {
                // The id is built from the request's position, so a test can predict it: the
                // request at index 3 is answered with "e3". The two operations differ in shape, a
                // single EventId here and an array of ids for telemetry.
                http->ReplyEnvelope(i, 200, {{"EventId", "e" + std::to_string(i)}});
            } else {
                http->ReplyEnvelope(i, 200, {{"AssignedEventIds", {"e" + std::to_string(i)}}});
            }
            // Gives the client a frame to deliver the answer before the loop looks at the list
            // again.
            Frame();
        }
    }
    // The one event used here for the player-event outlet. The amount doubles as a marker, which
    // lets tests recognise a given event and check order or loss.
    void CurrencyEvent(int value) {
        Marvane::AnalyticsCurrencyChangedRecord record(Marvane::Enumerators::GameResourceId::SoftCurrency, value,
                                                       Marvane::Enumerators::CurrencyAction::Spend, "item",
                                                       Marvane::Enumerators::AnalyticsSource::PurchaseItem);
        analytics.CurrencyChanged(record);
    }

    // Members are destroyed in reverse order, so analytics goes before the services it was
    // registered alongside. The data pointer refers to a component made through MakeObject and is
    // not deleted here.
    Marvane::UserAuthenticationManager authentication;
    Marvane::CalendarEventsManager calendar;
    Marvane::DailyRewardsManager dailyRewards;
    Marvane::DataManager* data = nullptr;
    AnalyticsManager analytics;
};

// Telemetry and player events are switched separately, so all four flag combinations run against
// the same two calls, one for each outlet.
TEST_F(AnalyticsOutletsTest, EachOutletFollowsItsOwnConsentFlag) {
    SignIn();
    struct Case {
        bool telemetry, playerEvents;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{true, true, {"T GarageOpened {}", "P CurrencyChanged"}},
                          Case{false, true, {"P CurrencyChanged"}}, Case{true, false, {"T GarageOpened {}"}},
                          Case{false, false, {}}}) {
        // Drops the writes of the previous case; without this each case would also see the lines
        // of those before it.
        http->sent.clear();
        Consent(c.telemetry, c.playerEvents);
        analytics.GarageOpened();
        CurrencyEvent(5);
        std::vector<std::string> writes = Writes();
        for (auto& write : writes) {
            // Cuts the payload off a player event, since only its name matters here. The search
            // starts at index 2, past "P ", so for "P CurrencyChanged {...}" it finds the space at
            // index 17 and keeps the first 17 characters.
            if (write.starts_with("P ")) write = write.substr(0, write.find(' ', 2));
        }
        EXPECT_EQ(writes, c.expected) << c.telemetry << c.playerEvents;
        EXPECT_TRUE(analytics.Pool().Empty()) << "a switched-off event is not kept either";
    }
}

// The token belongs in the X-EntityToken header alone. The whole body text is searched for it, so
// a copy inside a tag or a payload would be caught as well.
TEST_F(AnalyticsOutletsTest, WritesCarryTheTagsButNeverTheTokenInTheBody) {
    SignIn();
    analytics.ShopOpened();
    ASSERT_EQ(http->sent.size(), 1u);
    const auto& sent = http->sent[0];
    EXPECT_EQ(sent.Header("X-EntityToken"), "token-A");
    EXPECT_EQ(sent.request.body.find("token-A"), std::string::npos);
    // ordered_json is needed because the tag list below is compared in the order it was sent, not
    // sorted.
    ordered_json body = ordered_json::parse(sent.request.body);
    EXPECT_EQ(body["Events"][0]["EventNamespace"], "custom.gameplay");
    std::vector<std::string> keys;
    for (const auto& [key, value] : body["CustomTags"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"BackendPlayerId", "Created", "CountryCode", "CountryRegistration", "IP",
                                              "Platform", "BuildVersion", "Environment", "LTV", "ValuesToDate"}));
    // A profile without creation date, countries or values to date still has every key.
    EXPECT_EQ(body["CustomTags"]["BackendPlayerId"], "P1");
    // operator[] on a mutable object inserts null for a missing key, so this check alone cannot
    // tell an absent tag from a null one. The exact key list above is what proves that the tags
    // are present.
    for (const char* empty : {"Created", "CountryCode", "CountryRegistration", "ValuesToDate"}) {
        EXPECT_TRUE(body["CustomTags"][empty].is_null()) << empty;
    }
    EXPECT_EQ(body["CustomTags"]["Environment"], "PROD1");
    // The value is the text "0"; comparing it with the number 0 would fail.
    EXPECT_EQ(body["CustomTags"]["LTV"], "0");
}

// Raises currency 1, garage, currency 2, shop and currency 3 while signed out. The pool keeps one
// list per outlet, so the flush sends currency 1, 2, 3 and then garage and shop: order holds
// within a list, not across the two.
TEST_F(AnalyticsOutletsTest, SignedOutEventsArePooledAndFlushedPlayerEventsFirstInOrder) {
    // The same two notices as SignIn(), without the backend session, so that the session is the
    // one condition still unmet.
    authentication.OnLoginSucceded.Raise();
    user().OnUpdated.Raise(user());
    EXPECT_FALSE(analytics.CanStoreEvents()) << "the backend client is not signed in";
    CurrencyEvent(1);
    analytics.GarageOpened();
    CurrencyEvent(2);
    analytics.ShopOpened();
    CurrencyEvent(3);
    EXPECT_TRUE(http->sent.empty());
    EXPECT_EQ(analytics.Pool().PlayerEvents().size(), 3u);
    EXPECT_EQ(analytics.Pool().Telemetry().size(), 2u);

    analytics.OnInternetStateChanged(ApplicationState::Default);
    EXPECT_TRUE(http->sent.empty()) << "no flush while events cannot be stored";
    EXPECT_EQ(analytics.Pool().PlayerEvents().size(), 3u) << "and nothing is lost";

    // Now events can be stored, yet signing in alone sends nothing. The flush begins with the
    // state change to Default.
    Marvane::BackendSession::SignIn("P1", "token-A");
    analytics.OnInternetStateChanged(ApplicationState::CannotReachBackend);
    EXPECT_TRUE(http->sent.empty()) << "only Default flushes";
    analytics.OnInternetStateChanged(ApplicationState::Default);
    EXPECT_EQ(http->sent.size(), 1u) << "one at a time, each after the answer to the one before";
    analytics.OnInternetStateChanged(ApplicationState::Default);
    EXPECT_EQ(http->sent.size(), 1u) << "a running flush is not started again";
    // Each answer releases the next pooled write, so this one call carries the flush from its
    // first request through to the fifth.
    AnswerAll();
    std::vector<std::string> writes = Writes();
    ASSERT_EQ(writes.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(writes[i].find("\"Value\":" + std::to_string(i + 1)), std::string::npos) << writes[i];
    EXPECT_EQ(writes[3], "T GarageOpened {}");
    EXPECT_EQ(writes[4], "T StoreOpened {}");
    EXPECT_TRUE(analytics.Pool().Empty());
}

// Separates two kinds of failure. A write that got no answer goes back to the pool for a later
// flush, while one the backend answered with an error is logged and dropped, since it would be
// refused again with the same content.
TEST_F(AnalyticsOutletsTest, AWriteTheBackendCouldNotTakeIsPooledAgainARefusedOneIsDropped) {
    SignIn();
    analytics.GarageOpened();
    analytics.ShopOpened();
    CurrencyEvent(7);
    ASSERT_EQ(http->sent.size(), 3u);
    // Answered out of order: the pool keeps the order they were raised in.
    http->Fail(2, "connection refused");
    // Request 0 is GarageOpened, 1 is StoreOpened and 2 is the currency event, in the order of the
    // calls above. Only request 1 gets an actual answer, a 400 with nested error details.
    http->Fail(0, "connection refused");
    http->ReplyEnvelope(1, 400, {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1000},
                                 {"ErrorMessage", "InvalidParams"}, {"ErrorDetails", {{"Name", {"too long"}}}}});
    Frame();
    EXPECT_TRUE(logs->Contains("Telemetry StoreOpened error: InvalidParams"));
    // The details are logged with one dash per nesting level: the field name at the first level,
    // its message at the second.
    EXPECT_TRUE(logs->Contains("- Name:"));
    EXPECT_TRUE(logs->Contains("- - too long:"));
    ASSERT_EQ(analytics.Pool().Telemetry().size(), 1u);
    EXPECT_EQ(analytics.Pool().Telemetry().front().request.Events.front().Name, "GarageOpened");
    EXPECT_EQ(analytics.Pool().PlayerEvents().size(), 1u);

    analytics.OnInternetStateChanged(ApplicationState::Default);
    AnswerAll();
    // Three original writes plus two repeated ones. AnswerAll() skips the three already finished,
    // so the repeats sit at indices 3 and 4 and get the ids e3 and e4, the player event before the
    // telemetry one.
    EXPECT_EQ(http->sent.size(), 5u);
    EXPECT_TRUE(logs->Contains("Player events postponed result: {\"EventId\":\"e3\"}"));
    EXPECT_TRUE(logs->Contains("Telemetry postponed result: {\"AssignedEventIds\":[\"e4\"]}"));
    EXPECT_TRUE(analytics.Pool().Empty());
}

// There is no SignIn() here, so every event is pooled. Of the 503 values 0 to 502 the three oldest
// are pushed out, leaving 3 at the front and 502 at the back.
TEST_F(AnalyticsOutletsTest, EachListKeepsTheNewest500WithOneWarning) {
    for (int i = 0; i < 503; ++i) CurrencyEvent(i);
    const auto& pooled = analytics.Pool().PlayerEvents();
    ASSERT_EQ(pooled.size(), 500u);
    EXPECT_EQ(pooled.front().request.Body["Payload"]["Value"], 3);
    EXPECT_EQ(pooled.back().request.Body["Payload"]["Value"], 502);
    int warnings = 0;
    // The comparison adds 0 or 1 per log line. Three events are dropped but one warning is
    // expected, so a long time offline does not flood the log.
    for (const auto& line : logs->Lines()) warnings += line.find("more than 500 postponed player events") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnalyticsOutletsTest, TheKartScreenAndTheShopReportTheirOpeningOthersNothing) {
    SignIn();
    analytics.OnDialogOpened(Marvane::Dialogs::DialogsTypes::DialogTypeId::CurrentKartDialog);
    analytics.OnDialogOpened(Marvane::Dialogs::DialogsTypes::DialogTypeId::ShopDialog);
    // The two enumerators differ, so this picks the raw id 0 as the dialog that reports nothing.
    // That works only while neither of the reporting dialogs has the value 0.
    analytics.OnDialogOpened(Marvane::Dialogs::DialogsTypes::DialogTypeId::CurrentKartDialog == Marvane::Dialogs::DialogsTypes::DialogTypeId::ShopDialog
                                 ? Marvane::Dialogs::DialogsTypes::DialogTypeId::ShopDialog
                                 : static_cast<Marvane::Dialogs::DialogsTypes::DialogTypeId>(0));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"T GarageOpened {}", "T StoreOpened {}"}));
}

// The missing warning matters as much as the write: an event without a name is dropped with a log
// line, as the next test shows, so both checks together prove that this event has its entry.
TEST_F(AnalyticsOutletsTest, AStarPassPurchaseGoesOutUnderItsCatalogueName) {
    SignIn();
    analytics.SendBattlePassPurchasedEvent();
    EXPECT_EQ(Writes(), (std::vector<std::string>{"T BattlePassPurchased {}"}));
    EXPECT_FALSE(logs->Contains("no event name for BattlePassPurchased"));
}

TEST_F(AnalyticsOutletsTest, AnEventWithoutANameIsDroppedWithOneWarning) {
    SignIn();
    // EventName() gives an empty result for an event without a name. Asking twice shows that the
    // warning belongs to the event and not to each call.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(analytics.EventName(Marvane::AnalyticsEvent::TrackingProhibited));
    int warnings = 0;
    for (const auto& line : logs->Lines()) warnings += line.find("no event name for TrackingProhibited") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(analytics.EventName(Marvane::AnalyticsEvent::ItemPurchased), "ItemPurchased");
}

// One golden text covers many event kinds, and its lines follow the order of the calls below.
// Moving, adding or removing a call therefore means changing catalogue.txt too.
TEST_F(AnalyticsOutletsTest, PayloadsMatchTheirGoldenTexts) {
    SignIn();
    using Marvane::Enumerators::AnalyticsSource;
    using Marvane::Enumerators::StoreItemContentType;
    Marvane::AnalyticsCurrencyChangedRecord currency(Marvane::Enumerators::GameResourceId::HardCurrency, 40,
                                                     Marvane::Enumerators::CurrencyAction::Receive, "",
                                                     AnalyticsSource::QuestClaimed);
    analytics.CurrencyChanged(currency);
    Marvane::AnalyticsResourceReceiveRecord resource("XP", "", 120, AnalyticsSource::MatchEnding);
    analytics.ResourcesReceive(resource);
    std::vector<Marvane::RewardItemContent> content(2);
    content[0].type = StoreItemContentType::KartParts;
    // A raw id cast to the enum; a change in the enum's numbering can change the kart named in the
    // golden text.
    content[0].kartId = static_cast<Marvane::Enumerators::KartId>(0);
    content[0].quantity = 6;
    content[1].type = StoreItemContentType::Coins;
    content[1].quantity = 100;
    // The same two entries, 6 kart parts and 100 coins, feed both the purchase and the loot box,
    // so the golden text shows how each event writes identical content.
    analytics.ItemPurchased("parts_pack", "SC", "250", content);
    analytics.LootBoxOpened("box_common", content);
    analytics.DailyQuestCompleted(static_cast<Marvane::Enumerators::QuestObjective>(1));
    Marvane::DTO::QuestProgress progress;
    progress.Configuration.RewardSC = 150;
    progress.Configuration.RewardBS = 3;
    analytics.DailyQuestClaimed(static_cast<Marvane::Enumerators::QuestObjective>(1), progress);
    analytics.NameChanged("Racer", "Racer2");
    // The start is read before the clock moves, which makes the matchmaking time exactly 12.5
    // seconds on the test clock however long the test really runs.
    Engine::WallTime started = Engine::Time::UtcNow();
    AdvanceClock(12.5);
    analytics.MatchmakingProcess(started, true, false);
    analytics.TutorialAction(Marvane::TutorialAnalyticsAction::Replayed);

    std::vector<std::string> writes = Writes();
    std::string all;
    for (const auto& write : writes) all += write + "\n";
    EXPECT_EQ(all, Golden("catalogue.txt") + "\n");
}

// The pass screens' report and a claimed calendar reward as the calendar service raises it: the
// indented report, then the parts and skins with the event's source (coins and keys only counted).
TEST_F(AnalyticsOutletsTest, CalendarEventReportsMatchTheirGoldenTexts) {
    // SetUp already initialised the service without a calendar. It is disposed and initialised
    // again so that it can find the calendar and attach its handlers.
    analytics.Dispose();
    Marvane::ServiceLocator::Instance()->Add<Marvane::CalendarEventsManager>(&calendar);
    // Counted before Init() attaches anything, so the same number after the final Dispose() proves
    // that the handlers were removed.
    std::size_t handlers = calendar.OnRewardClaimed.Count();
    analytics.Init();
    SignIn();
    using Marvane::Enumerators::KartId;
    using Marvane::Enumerators::StoreItemContentType;
    Marvane::DTO::CrazyDealsEvent event;
    analytics.SpecialEventUI(event, Marvane::CalendarEventPopupAction::EventScreen);

    std::vector<Marvane::RewardItemContent> content(5);
    content[0].type = StoreItemContentType::KartParts;
    content[0].kartId = KartId::SportKart2;
    content[0].quantity = 4;
    content[1].type = StoreItemContentType::KartSkin;
    content[1].kartId = KartId::SportKart1;
    // The item is optional and must be created before its id can be set. The skin is identified by
    // this item id as well as by its kart.
    content[1].item = GameBackend::ItemInstance{};
    content[1].item->ItemId = "SportKart1_Skin2";
    content[1].quantity = 1;
    content[2].type = StoreItemContentType::Coins;
    content[2].quantity = 200;
    content[3].type = StoreItemContentType::Keys;
    content[3].quantity = 5;
    content[4].type = StoreItemContentType::XP;
    content[4].quantity = 90;
    Marvane::CalendarEventRewardData reward;
    reward.ItemId = "bp_reward_7";
    reward.EventType = Marvane::Enumerators::CalendarEventType::BattlePass;
    reward.RewardLevel = 7;
    calendar.OnRewardClaimed.Raise(content, reward);
    // Another event type counts for no source; a claim without skins reports an empty object.
    reward.EventType = Marvane::Enumerators::CalendarEventType::TripleCoins;
    // Keeps just the first entry, the kart parts, so the second claim carries no skin.
    content.resize(1);
    calendar.OnRewardClaimed.Raise(content, reward);

    std::string all;
    for (const auto& write : Writes()) all += write + "\n";
    EXPECT_EQ(all, Golden("calendar_events.txt") + "\n");
    analytics.Dispose();
    EXPECT_EQ(calendar.OnRewardClaimed.Count(), handlers);
}

// A trophy road claim as the trophy road raises it: the coins are credited (one currency event),
// the report names the item and its trophies, then one ResourceReceive per kart-parts entry.
TEST_F(AnalyticsOutletsTest, ADailyRewardClaimMatchesItsGoldenText) {
    Marvane::ServiceLocator::Instance()->Add<Marvane::DailyRewardsManager>(&dailyRewards);
    // Registered after InitServices() has run, so the daily rewards service has to be initialised
    // by hand.
    dailyRewards.Init();
    SignIn();
    // The repeated sign-in is deliberate. If each login attached another handler, the claims below
    // would be written twice and the golden text would not match.
    SignIn();
    using Marvane::Enumerators::KartId;
    using Marvane::Enumerators::StoreItemContentType;
    std::vector<Marvane::RewardItemContent> content(3);
    content[0].type = StoreItemContentType::KartParts;
    content[0].kartId = KartId::BattleKart1;
    content[0].quantity = 3;
    content[1].type = StoreItemContentType::Coins;
    content[1].quantity = 150;
    content[2].type = StoreItemContentType::KartParts;
    // This entry leaves its kart id at the default, so the golden text also fixes how such a parts
    // entry is reported.
    content[2].quantity = 2;
    GameBackend::CatalogItem item;
    item.ItemId = "trophy_road_4";
    dailyRewards.OnClaimedReward.Raise(&item, 300, content);
    // The empty extreme of the notice: no item, no trophies and no content. It must not crash, and
    // whatever it writes is part of the compared text.
    dailyRewards.OnClaimedReward.Raise(nullptr, 0, {});

    std::string all;
    for (const auto& write : Writes()) all += write + "\n";
    EXPECT_EQ(all, Golden("daily_rewards.txt") + "\n") << "a second sign-in reports each claim once";
}

// A level-up with parts reports them after the level; one without reports an empty object and
// no resources.
TEST_F(AnalyticsOutletsTest, LevelUpRewardsMatchTheirGoldenText) {
    SignIn();
    using Marvane::Enumerators::KartId;
    ::Model::StaticDatas::LevelProgress::LevelProgressData level(5, 2400, 500);
    level.KartParts = {{KartId::SportKart2, 3}, {KartId::BattleKart1, 1}};
    Marvane::StaticDatas::Karts::KartStaticData unlocked;
    unlocked.id = KartId::OffTrackKart1;
    // The unlocked kart is passed by address, so the local object has to outlive the call. The
    // second call passes an empty list and a level without parts.
    analytics.LevelUpRewardClaimed(level, {&unlocked});
    analytics.LevelUpRewardClaimed(::Model::StaticDatas::LevelProgress::LevelProgressData(6, 3000, 750), {});

    std::string all;
    for (const auto& write : Writes()) all += write + "\n";
    EXPECT_EQ(all, Golden("level_up.txt") + "\n");
}

// A daily deal and the daily bonus as their tiles raise them: the store item and every granted
// entry by its names; a tile set up twice reports once, and a tile that outlives the service
// reports nothing.
TEST_F(AnalyticsOutletsTest, DailyDealPurchasesMatchTheirGoldenText) {
    SignIn();
    using Marvane::Enumerators::StoreItemContentType;
    AnalyticsManager::DailyDealNotice notice;
    // A static call that takes just the notice. It is made twice on the same notice to show that
    // the second setup adds no further report.
    AnalyticsManager::ReportDailyDeals(notice);
    AnalyticsManager::ReportDailyDeals(notice);
    std::vector<Marvane::RewardItemContent> content(2);
    content[0].type = StoreItemContentType::KartParts;
    content[0].kartId = Marvane::Enumerators::KartId::SportKart3;
    content[0].item = GameBackend::ItemInstance{};
    content[0].item->ItemId = "SportKart3_Part";
    content[0].quantity = 5;
    content[1].type = StoreItemContentType::Coins;
    content[1].quantity = 250;
    notice.Raise("DailyDeal1", content);
    // The daily bonus is raised without any granted entries, next to the deal that has two.
    notice.Raise("DailyBonusHC", {});

    std::string all;
    for (const auto& write : Writes()) all += write + "\n";
    EXPECT_EQ(all, Golden("daily_deals.txt") + "\n");
    // The notice is a local and survives the registry. Raising it again after Dispose() must leave
    // the request count as it was and must not reach into the disposed service.
    std::size_t sent = http->sent.size();
    Marvane::ServiceLocator::Instance()->Dispose();
    notice.Raise("DailyDeal1", content);
    EXPECT_EQ(http->sent.size(), sent);
}

// The network service with the single-player flag under the test's control.
class MatchNetwork : public Marvane::NetworkManager {
public:
    bool singlePlayer = false;
    // Answers from the plain flag instead of any session state, so one test can switch modes
    // between two passes.
    bool IsSinglePlayer() const override { return singlePlayer; }
};

// Every match event in a match on the network, then without a session (no match id), then in a
// single-player match, where only the replay is reported. Only weapon hits from another kart and
// damage ignored by the kart this peer drives count.
TEST_F(AnalyticsOutletsTest, MatchEventsMatchTheirGoldenText) {
    SignIn();
    using Marvane::DamageReasonId;
    using Marvane::PowerupType;
    using Marvane::Enumerators::KartTypeId;
    auto* network = MakeObject("NetworkManager")->AddComponent<MatchNetwork>();
    Net::SessionInfo session;
    session.Id = "3f2b8c1e-0a4d-4e6f-9b7a-5c1d2e3f4a5b";
    network->SessionConnected(session, nullptr);
    auto* own = MakeObject("OwnKart")->AddComponent<TarnwellKartPhysics::Kart>();
    // Only this kart is marked as driven by this peer. The other one keeps the default, which is
    // what separates the damage reports further down.
    own->IsOwner = true;
    auto* other = MakeObject("OtherKart")->AddComponent<TarnwellKartPhysics::Kart>();
    Marvane::KartBooster booster;
    booster.Type = PowerupType::RepairKit;

    // Raises the full set of match events. It runs twice, once in the network session and once as
    // single player, so any difference in the output comes from the mode.
    auto all = [&] {
        struct Hit {
            DamageReasonId reason;
            PowerupType projectile;
            int damage;
            bool alive;
        };
        // Two weapon hits from another kart, one survived and one fatal, followed by a ram and a
        // collision that must leave no weapon report.
        for (const Hit& hit : {Hit{DamageReasonId::WeaponFromAnotherKart, PowerupType::IceCannon, 35, true},
                               Hit{DamageReasonId::WeaponFromAnotherKart, PowerupType::PopcornShotgun, 80, false},
                               Hit{DamageReasonId::RamKill, PowerupType::None, 40, false},
                               Hit{DamageReasonId::CollisionWithEnvironment, PowerupType::None, 10, true}}) {
            Marvane::DamageParameters damage(hit.damage, Marvane::DamageReason(hit.reason));
            damage.ProjectyleType = hit.projectile;
            analytics.WeaponHit(hit.alive, damage);
        }
        analytics.WeaponPicked("P2", PowerupType::SodaLauncher);
        analytics.BoosterPicked("P2", PowerupType::Nitro);
        analytics.BoosterUsed(booster);
        // The same call for the driven kart, another kart and no kart at all; the last two must be
        // ignored, and the null one must not be dereferenced.
        analytics.DamageIgnored(own, Marvane::DamageIgnoredType::InvincibilityWZ);
        analytics.DamageIgnored(other, Marvane::DamageIgnoredType::Pizza);
        analytics.DamageIgnored(nullptr, Marvane::DamageIgnoredType::Pizza);
        analytics.VehicleRammed(TarnwellKartPhysics::KartRammingParam(KartTypeId::Battle, "P3", KartTypeId::Sport, 25, true));
        analytics.WzStationVisited(true, "RepairKit", "");
        analytics.ReplaySelected(Marvane::LootBoxOpeningChainType::WinMatch);
    };
    all();
    // Ends the session, so the single event that follows is written without a match id. The flag
    // is raised only after that, which makes the second pass a single-player one.
    network->FinishGameSession();
    analytics.WeaponPicked("P2", PowerupType::MachineGum);
    network->singlePlayer = true;
    all();

    std::string text;
    for (const auto& write : Writes()) text += write + "\n";
    EXPECT_EQ(text, Golden("match_events.txt") + "\n");
}

}  // namespace
}  // namespace MarvaneTest
