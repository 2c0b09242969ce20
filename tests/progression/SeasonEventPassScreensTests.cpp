/*
 * Drives the Easter and Christmas pass dialogs, the event progress bar and the season background
 * through a faked backend, then checks what they show and send. Points and claims reach the
 * screens through the user's calendar progress, while thresholds and the season number come from
 * calendar title data. The fixture loads the catalogue and the calendar first; a test then sets
 * points, opens a dialog and reads its cells. Claims are checked in the list of sent HTTP
 * requests, where a test can also answer them by index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/BattlePassDialogContext.h"
#include "progression/CalendarEventsManager.h"
#include "progression/SeasonEventPassDialogContext.h"

namespace RewardScreensTest {
namespace {

namespace fs = std::filesystem;
using Marvane::Enumerators::CalendarEventType;
using nlohmann::json;

// The seasonal passes over the authored catalogue and a calendar of the test's own: Easter with
// thresholds 10, 30 and 60 and Christmas with 5, 15 and 30, both running season 1 on 10 April 2026.
class SeasonEventPassScreensTest : public RewardScreensFixture {
protected:
    // The registry takes ownership of both services; the fixture keeps plain pointers to them.
    // They have to be set by the time the base SetUp returns, since SetUp uses them right after.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }
    // The clock is set to noon on 10 April before the calendar arrives, so the 1 to 15 April
    // period counts as running. The catalogue request is answered by the index of the last request
    // sent, so nothing else may be sent between the call and its reply.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        SetUtc(2026, 4, 10, 12, 0, 0);
        std::ifstream in(fs::path(MARVANE_SOURCE_DIR) / "content" / "backend" / "catalogs" / "PROD1.json");
        json catalog = json::parse(in, nullptr, false)["Catalog"];
        shop->GetCatalogItemsFromBackend({});
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Catalog", catalog}});
        Frame();
        Deliver(1);
    }
    // Hands the calendar to the manager directly, with no request involved. A second call with
    // another season number changes which season is running, as the background test does with
    // season 2.
    void Deliver(int season) {
        auto event = [season](const std::string& type, std::vector<int> points) {
            return json{{"$type", "Marvane.DTO." + type + "Event"},
                        {"daysToClaimRewards", 3},
                        {"eventPassLevelPoints", points},
                        {"Dates", {{{"startDate", "2026-04-01 00:00"}, {"endDate", "2026-04-15 00:00"},
                                    {"seasonNumber", season}}}}};
        };
        // The title data value is JSON kept as text, hence the dump of the whole array.
        Marvane::TitleDataMap map = {
            {"CalendarEvents_PROD1", json::array({event("Easter", {10, 30, 60}), event("Christmas", {5, 15, 30})}).dump()}};
        calendar->OnGetTitleData(&map);
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // Writes one record for each event with season 1 and an expiry of 18 April, which is the end
    // date of 15 April plus the three claim days. The claimed ids go into both records alike, as
    // keys of an object with the value true.
    void SetPoints(int easter, int christmas, std::vector<std::string> claimed = {}) {
        auto record = [&](int count) {
            json r = {{"Count", count}, {"ClaimedItems", json::object()}, {"Expires", "2026-04-18T00:00:00.000Z"},
                      {"SeasonNumber", 1}};
            for (const auto& id : claimed) r["ClaimedItems"][id] = true;
            return r;
        };
        json events = {{"Collection", {{"Easter", record(easter)}, {"Christmas", record(christmas)}}}};
        // The version is raised before use, so the first update carries 1 and later ones a higher
        // number.
        User().CalendarEventsProgress().Update({{"calendarEvents", {events.dump()}}}, ++version);
    }
    template <typename Screen>
    Screen* Open(DialogTypeId type) {
        // The cast gives null when the opened dialog is of another class. The frame lets the
        // screen run one update before it is read.
        auto* screen = dynamic_cast<Screen*>(dialogs->Open(type));
        Frame();
        return screen;
    }
    // One flag per cell in level order, so a whole pass can be compared with a single vector.
    std::vector<bool> Claimable(Marvane::SeasonEventPassDialogContext* screen) {
        std::vector<bool> open;
        for (auto* cell : screen->Cells()) open.push_back(cell->CanBeClaimed());
        return open;
    }

    std::uint32_t version = 0;
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
};

// At 25 points level 1 (10) is reached and level 3 (60) is not; the text counts from the reached
// threshold to the next, 25 - 10 = 15 of 30 - 10 = 20, which fills the level bar to 0.75. At the
// last threshold the text is empty and both bars are full.
TEST_F(SeasonEventPassScreensTest, TheEasterPassShowsItsLevelTheBarsAndTheReachedCells) {
    struct Case {
        int points;
        std::string level, progress;
        float levelBar, rewardsBar;
        std::vector<bool> open;
    };
    // The expected rewards bar fits (points + 28) / 60, held at 1: 25 gives 53 / 60, 0 gives 28 /
    // 60 and 60 would pass 1.
    for (const Case& c : {Case{25, "1", "15 / 20", 0.75f, 53.0f / 60, {true, false, false}},
                          Case{60, "3", "", 1.0f, 1.0f, {true, true, true}},
                          Case{0, "0", "0 / 10", 0.0f, 28.0f / 60, {false, false, false}}}) {
        SCOPED_TRACE(c.points);
        SetPoints(c.points, 0);
        auto* screen = Open<Marvane::EasterPassDialogContext>(DialogTypeId::EasterPassDialog);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->LevelText(), c.level);
        EXPECT_EQ(screen->LevelProgressText(), c.progress);
        EXPECT_NEAR(screen->levelBar->fillAmount(), c.levelBar, 1e-5);
        EXPECT_NEAR(screen->rewardsBar->fillAmount(), c.rewardsBar, 1e-5);
        EXPECT_EQ(Claimable(screen), c.open);
        ASSERT_EQ(screen->Dots().size(), 3u);
        EXPECT_EQ(screen->Dots()[2]->Level, 3);
        // The first dot is expected to be Current in all three cases, even at 0 points and at the
        // last level.
        EXPECT_EQ(screen->Dots()[0]->State(), Marvane::BattlePassProgressState::Current);
        EXPECT_EQ(screen->Cells()[0]->RewardId, "Easter_1");
        // Leaves the screen before the next case writes its points, so each case reads a newly
        // opened one.
        screen->BackButtonHandler();
        Frame();
    }
}

// Christmas has its first threshold at 5, yet its first cell is open at 0 points and the level
// reads 1. The Easter case with 0 points above expects level 0 and no open cell.
TEST_F(SeasonEventPassScreensTest, ChristmasShowsLevelOneClaimableAtNoPointsWhereEasterShowsNothing) {
    SetPoints(0, 0);
    auto* christmas = Open<Marvane::ChristmasPassDialogContext>(DialogTypeId::ChristmasPassDialog);
    ASSERT_NE(christmas, nullptr);
    EXPECT_EQ(christmas->LevelText(), "1");
    EXPECT_EQ(Claimable(christmas), (std::vector<bool>{true, false, false}));
    // The claim goes out by name; the backend decides from the stored points.
    christmas->Cells()[0]->claimButton->Press();
    // The search covers all sent requests, because the claim need not be the last one.
    bool sent = false;
    for (const auto& s : http->sent)
        if (s.request.url.find("ClaimEventReward") != std::string::npos) {
            sent = true;
            EXPECT_EQ(json::parse(s.request.body), (json{{"CatalogVersion", "PROD1"}, {"Level", 1}, {"EventType", "Christmas"}}));
        }
    EXPECT_TRUE(sent);
    // The claim is still unanswered here, so the screen must stay locked against a second press.
    EXPECT_FALSE(christmas->canvasGroup->interactable);
}

TEST_F(SeasonEventPassScreensTest, TappingAClaimedEasterCellShowsItsItemAndChristmasIgnoresIt) {
    SetPoints(60, 30, {"Easter_2", "Christmas_2"});
    auto* easter = Open<Marvane::EasterPassDialogContext>(DialogTypeId::EasterPassDialog);
    ASSERT_TRUE(easter->Cells()[1]->IsClaimed);
    easter->Cells()[1]->cellButton->Press();
    EXPECT_NE(dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast()), nullptr);
    // The notification has to go before the Christmas half, otherwise the null check at the end
    // would find the Easter one.
    notifications->CloseLast();
    Frame();
    easter->BackButtonHandler();
    Frame();
    auto* christmas = Open<Marvane::ChristmasPassDialogContext>(DialogTypeId::ChristmasPassDialog);
    ASSERT_TRUE(christmas->Cells()[1]->IsClaimed);
    christmas->Cells()[1]->cellButton->Press();
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

// A refused claim must change nothing on the cell, and the screen stays locked for about a second
// after the answer.
TEST_F(SeasonEventPassScreensTest, AFailedEasterClaimLeavesTheCellClaimableAndUnlocksASecondLater) {
    SetPoints(25, 0);
    auto* easter = Open<Marvane::EasterPassDialogContext>(DialogTypeId::EasterPassDialog);
    easter->Cells()[0]->claimButton->Press();
    EXPECT_FALSE(easter->canvasGroup->interactable);
    // The size of the list serves as the value for not found; the assertion below stops the test
    // before such an index is used for a reply.
    std::size_t index = http->sent.size();
    for (std::size_t i = 0; i < http->sent.size(); ++i)
        if (http->sent[i].request.url.find("ClaimEventReward") != std::string::npos) index = i;
    ASSERT_LT(index, http->sent.size());
    http->ReplyEnvelope(index, 400,
                        {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1100}, {"ErrorMessage", "LevelNotReached"}});
    Frame();
    EXPECT_TRUE(easter->Cells()[0]->CanBeClaimed());
    EXPECT_FALSE(easter->Cells()[0]->IsClaimed);
    EXPECT_FALSE(easter->canvasGroup->interactable);
    // Steps past the one second lock in a single frame; the next frame lets the result show.
    Frame(1.1f);
    Frame();
    EXPECT_TRUE(easter->canvasGroup->interactable);
}

// The curve has a key at the origin and one per threshold. Levels are evenly spaced in height,
// 0.1, 0.55 and 1 with steps of 0.45, although the gaps in points are 20 and 30.
TEST_F(SeasonEventPassScreensTest, TheProgressCurvePassesThroughTheLevelKeys) {
    auto* go = MakeObject("Bar");
    go->AddComponent<Engine::UI::Image>();
    auto* bar = go->AddComponent<Marvane::EventPassProgressBar>();
    bar->seasonEvent = CalendarEventType::Easter;
    ASSERT_TRUE(bar->Init());
    const auto& keys = bar->Curve().keys();
    ASSERT_EQ(keys.size(), 4u);
    const float expected[][2] = {{0, 0}, {10, 0.1f}, {30, 0.55f}, {60, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(keys[i].time, expected[i][0]);
        EXPECT_FLOAT_EQ(keys[i].value, expected[i][1]);
    }
    // 30 points lie exactly on the second threshold, so the fill equals that key whatever the
    // curve does between keys.
    SetPoints(30, 0);
    bar->UpdateValue();
    EXPECT_NEAR(go->GetComponent<Engine::UI::Image>()->fillAmount(), 0.55f, 1e-4);
    // Christmas has levels too; the Friday brawl is no season event.
    bar->seasonEvent = CalendarEventType::FridayBrawl;
    // The capture has to exist before Init runs, or the logged error would be missed.
    MarvaneTest::LogCapture logs;
    EXPECT_FALSE(bar->Init());
    EXPECT_TRUE(logs.Contains("Invalid seasonEvent field of"));
}

// Both entries are of the Easter type and differ in season number, so only a lookup by the running
// season can pick the second. Season 2 is delivered over the season 1 calendar from SetUp before
// Apply reads it.
TEST_F(SeasonEventPassScreensTest, TheBackgroundTakesTheRunningSeasonsLook) {
    Model::StaticDatas::SeasonEventsContainerData one, two;
    one.type = two.type = CalendarEventType::Easter;
    one.seasonNumber = 1;
    two.seasonNumber = 2;
    one.popupIllustration = Engine::UI::MakeSprite("easter_1");
    two.popupIllustration = Engine::UI::MakeSprite("easter_2");
    one.primaryText.color = Engine::Color::Red();
    two.primaryText.color = Engine::Color::Green();
    staticData->seasonEventsData.seasonEvents = {one, two};
    Deliver(2);
    auto* go = MakeObject("Background");
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* text = MakeObject("Primary")->AddComponent<Engine::UI::Text>();
    auto* background = go->AddComponent<Marvane::SeasonEventBackground>();
    background->eventType = CalendarEventType::Easter;
    background->primaryText = text;
    background->Apply();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, "easter_2");
    EXPECT_EQ(text->color, Engine::Color::Green());
}

}  // namespace
}  // namespace RewardScreensTest
