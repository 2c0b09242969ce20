/*
 * Checks how the lobby reacts to news from its services, to passing time and to the tutorial
 * state. A test usually sends a backend request through a service, answers it with Reply and then
 * reads the lobby's flags, its child objects or the popup on top; the request has to come first,
 * since a reply needs a call to answer. Delays are checked from both sides by simulating to just
 * before and just after the moment. The XP and music fixtures build on the plain lobby fixture and
 * prepare their panel, gains or sounds before the lobby opens, because it acts on them as it comes
 * up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/sound/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/AssetDelivery.h"
#include "app/widgets/FlyingResourceElementAnimator.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialSectionBase.h"
#include "menus/LobbyDialogContext.h"
#include "menus/MenuViews.h"
#include "menus/PlayerProgressContext.h"
#include "menus/SignInViews.h"
#include "platform/engine/Find.h"
#include "platform/ui/Graphic.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsManager.h"
#include "progression/QuestManager.h"
#include "progression/QuestViews.h"
#include "progression/TrophyViews.h"

namespace RewardScreensTest {
namespace {

using Marvane::Contexts::LobbyDialogContext;
using Marvane::Contexts::PlayerProgressContext;
using Section = Marvane::Enumerators::TutorialSectionType;
using State = Marvane::Enumerators::TutorialStageState;
using nlohmann::json;

// Builds one quest as the backend reports it. Quest(3, 3) is complete and unclaimed and lights the
// quest badge, Quest(0, 2) is still open, and Quest(3, 3, true) is complete but already claimed,
// so it lights nothing.
json Quest(int progress, int maxProgress, bool claimed = false) {
    return {{"Progress", progress}, {"Configuration", {{"MaxProgress", maxProgress}, {"RewardSC", 40}}}, {"Claimed", claimed}};
}

// The battle pass runs through March 2026.
const char* kRunningPass = R"([{"$type": "Marvane.DTO.BattlePassEvent", "eventPassLevelPoints": [10, 20],
    "Dates": [{"startDate": "2026-03-01 00:00", "endDate": "2026-03-30 00:00", "seasonNumber": 2}]}])";

// A lesson that only says it started.
class QuietSection : public Marvane::TutorialSectionBase {
public:
    explicit QuietSection(Section type) { Type = type; }
    void Init() override {}
};

// The real lobby over the quest, achievement, shop and calendar services, on 10 March 2026 with
// the player "P1" signed in; backend calls go to the fake HTTP client the test answers.
class LobbyScreen : public RewardScreensFixture {
protected:
    // The registry owns the services; the raw pointers kept here are borrowed and must not be used
    // after it is gone. The daily rewards service is only registered, because no test calls it
    // directly.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        quests = registry.AddOwned(std::make_unique<Marvane::QuestManager>());
        achievements = registry.AddOwned(std::make_unique<Marvane::AchievementManager>());
        registry.AddOwned(std::make_unique<Marvane::DailyRewardsManager>());
    }
    // The base set-up has to run first, since it provides the dialogs, the clock and the user used
    // below. The views are registered before a test can open a dialog, and the inventory comes
    // last because it needs the shop service and answers a real request.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::MenuViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterLobby();
        Marvane::Contexts::QuestViews::RegisterAll();
        Marvane::Contexts::TrophyViews::RegisterAll();
        SetUtc(2026, 3, 10, 12, 0, 0);
        User().backendPlayerId = "P1";
        User().Name = "Racer";
        SetInventory({"LootboxTutorial"});
    }
    // The inventory the backend answers; "LootboxTutorial" marks the first-run tutorial done.
    void SetInventory(const std::vector<std::string>& items) {
        json inventory = json::array();
        for (const auto& id : items) inventory.push_back({{"ItemId", id}, {"ItemInstanceId", "instance-" + id}});
        // The request goes out before the reply so that the fake client has a call to answer. Each
        // id also gets an instance id, for example "instance-LootboxTutorial". An empty list is a
        // valid inventory and leaves the tutorial uncompleted.
        shop->GetUserInventory();
        Reply("GetUserInventory", {{"Inventory", inventory}, {"VirtualCurrency", json::object()}});
    }
    // Dereferences the current user without a check, so it may only be called while a player is
    // signed in.
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }

    LobbyDialogContext* Open() {
        auto* lobby = dynamic_cast<LobbyDialogContext*>(dialogs->Open(DialogTypeId::LobbyDialog));
        Frame();
        return lobby;
    }
    static bool Shown(LobbyDialogContext* lobby, const std::string& path) {
        Engine::Transform* at = lobby->transform()->Find(path);
        return at && at->gameObject()->activeInHierarchy();
    }
    // Hands the title data straight to the calendar, so no backend call has to be sent or answered
    // for it.
    void DeliverCalendar(const char* text) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", text}};
        calendar->OnGetTitleData(&map);
    }
    // Answers a quest request that must already be waiting, whether the test sent it or the expiry
    // countdown did.
    void ReplyQuests(const json& collection, const std::string& expires) {
        Reply("GetQuestsProgress", {{"Collection", collection}, {"Expires", expires}});
    }
    // Counts the flying items in the whole scene, not just those of one lobby, so a test lets an
    // earlier flight end before it looks for a new one.
    static int Flying() {
        return static_cast<int>(Engine::FindObjectsOfType<Marvane::Widgets::ResourceFlyingItem>().size());
    }
    // Empty when no popup is open, and also when the top one is not a dialog of the common base
    // type.
    std::optional<DialogTypeId> TopPopup() const {
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(notifications->GetLast());
        return top ? std::optional(top->DialogType()) : std::nullopt;
    }

    Core::Managers::ShopManager* shop = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
    Marvane::QuestManager* quests = nullptr;
    Marvane::AchievementManager* achievements = nullptr;
};

TEST_F(LobbyScreen, EachBadgeFollowsItsServiceWhenItsNewsArrive) {
    // The catalogue holds a single item, "DailyBonus" at a price of 0 SC. It is the free deal that
    // the shop badge is checked with further down.
    shop->GetCatalogItemsFromBackend({});
    Reply("GetCatalogItems",
          {{"Catalog", json::array({{{"ItemId", "DailyBonus"},
                                     {"ItemClass", "DailyBonus"},
                                     {"VirtualCurrencyPrices", {{"SC", 0}}},
                                     {"Bundle", {{"BundledItems", json::array()}}}}})}});
    auto* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->HasUnclaimedQuests());
    EXPECT_FALSE(lobby->HasUnclaimedAchievements());
    // No deals known yet: the free one counts as waiting.
    EXPECT_TRUE(lobby->HasUnclaimedFreeDeals());

    // One finished, unclaimed quest is enough for the badge: "Drive" stands at 3 of 3, while
    // "MineKill" at 0 of 2 adds nothing.
    quests->GetClientActiveQuests({}, {}, true);
    ReplyQuests({{"Drive", Quest(3, 3)}, {"MineKill", Quest(0, 2)}}, "2026-03-11T00:00:00Z");
    EXPECT_TRUE(lobby->HasUnclaimedQuests());
    EXPECT_TRUE(Shown(lobby, "LeaderboardsGroup/DailyQuestButton/Badge"));

    // Progress may pass the goal: 30 of 25 with claimed level 0 still counts as a reward waiting
    // to be claimed.
    achievements->GetAchievements();
    Reply("GetAchievementsProgress",
          {{"Collection", {{"Kill", {{"Progress", 30}, {"Configuration", {{"MaxProgress", 25}}}, {"ClaimedLevel", 0}}}}}});
    Frame();
    EXPECT_TRUE(lobby->HasUnclaimedAchievements());
    EXPECT_TRUE(Shown(lobby, "LeaderboardsGroup/AchievementsButton/Badge"));

    // The only deal is listed as claimed, which clears the badge. The expiry lies far in the
    // future, so the list cannot run out during the test.
    shop->GetPersonalDailyDeals();
    Reply("GetPersonalizedStoreItems", {{"ShopCategory", 5},
                                        {"ActualItems", {{"DailyBonus", "DailyBonus"}}},
                                        {"ClaimedItems", {{"DailyBonus", true}}},
                                        {"Count", 0},
                                        {"Expires", "2999-01-01T00:00:00.000Z"}});
    EXPECT_FALSE(lobby->HasUnclaimedFreeDeals());
    EXPECT_FALSE(Shown(lobby, "ShopButton/Badge"));

    // A claimed quest list clears its badge again.
    quests->GetClientActiveQuests({}, {}, true);
    ReplyQuests({{"Drive", Quest(3, 3, true)}}, "2026-03-11T00:00:00Z");
    EXPECT_FALSE(lobby->HasUnclaimedQuests());
}

// The trophy road needs the catalogue: the badge waits for it, then follows the day's record.
TEST_F(LobbyScreen, TheTrophyRoadBadgeComesWithTheCatalogueAndFollowsTheDaysRecord) {
    auto* lobby = Open();
    // This is a reference into the user's own data, so the helper below changes the live record in
    // place.
    auto& record = User().DailyRewards().UserDailyRewardsData;
    auto setRecord = [&](int count, bool claimedAll) {
        record.Count = count;
        record.ClaimedItems.clear();
        if (claimedAll)
            for (const char* id : {"DailyRewardSmall", "DailyRewardMiddle", "DailyRewardLarge"}) record.ClaimedItems[id] = true;
        // Writing the fields tells nobody, so the event is raised by hand to let the lobby read
        // the new record.
        User().DailyRewards().OnDailyRewardsUpdated.Raise(record);
    };
    // 500 trophies lie above all three thresholds used below (20, 60 and 120), so only the absent
    // catalogue can keep the badge off here.
    setRecord(500, false);
    EXPECT_FALSE(lobby->HasUnclaimedDailyRewards()) << "no catalogue yet";

    // The threshold travels as JSON text inside a string, not as a nested object:
    // box("DailyRewardSmall", 20) carries the text {"RequiredTrophies": 20}.
    auto box = [](const std::string& id, int required) {
        return json{{"ItemId", id},
                    {"ItemClass", "Lootbox"},
                    {"CustomData", "{\"RequiredTrophies\": " + std::to_string(required) + "}"},
                    {"Bundle", {{"BundledItems", json::array()}, {"BundledVirtualCurrencies", {{"SC", 100}}}}}};
    };
    shop->GetCatalogItemsFromBackend({});
    Reply("GetCatalogItems", {{"Catalog", json::array({box("DailyRewardSmall", 20), box("DailyRewardMiddle", 60),
                                                        box("DailyRewardLarge", 120)})}});
    // No new record was raised since the last check, so it is the catalogue's arrival alone that
    // turns the badge on.
    EXPECT_TRUE(lobby->HasUnclaimedDailyRewards());
    EXPECT_TRUE(Shown(lobby, "LeaderboardsGroup/DailyReawardsButton/Badge"));
    // The count stays at 500 and only the claims change, which shows that claimed boxes no longer
    // count.
    setRecord(500, true);
    EXPECT_FALSE(lobby->HasUnclaimedDailyRewards());
}

TEST_F(LobbyScreen, TheQuestsAreFetchedOnceThreeSecondsAfterTheyExpire) {
    Open();
    quests->GetClientActiveQuests({}, {}, true);
    ReplyQuests({{"Drive", Quest(1, 3)}}, "2026-03-10T12:00:10Z");
    // Taken after the first reply, so fetches sent while opening do not matter and only the growth
    // from here on is judged.
    const int before = Sent("GetQuestsProgress");
    // The clock starts at 12:00:00 and the quests expire at 12:00:10, so the fetch is due at about
    // 12:00:13. After 12.5 seconds nothing may have been sent; one second later there must be
    // exactly one call.
    Simulate(12.5);
    EXPECT_EQ(Sent("GetQuestsProgress"), before) << "not before expiry + 3 s";
    Simulate(1.0);
    EXPECT_EQ(Sent("GetQuestsProgress"), before + 1);
    Simulate(30);
    EXPECT_EQ(Sent("GetQuestsProgress"), before + 1) << "one fetch per expiry";

    // Quests that expired long ago start no countdown, so no fetch loop either.
    ReplyQuests({{"Drive", Quest(1, 3)}}, "2026-03-10T11:00:00Z");
    // The reply above answers the fetch that the countdown sent. Its expiry is an hour before the
    // simulated noon, and a countdown started from it would have fetched again within this half
    // minute.
    Simulate(30);
    EXPECT_EQ(Sent("GetQuestsProgress"), before + 1);
}

TEST_F(LobbyScreen, TheLevelWidgetShowsTheLevelItsProgressOrMaxAndFollowsRenames) {
    const auto& rows = staticData->LevelProgressContainer().LevelProgress.progressLevelDatas;
    // The first case reads the second and third rows, so fewer than three would be out of range.
    ASSERT_GE(rows.size(), 3u);
    struct Case {
        int xp;
        int level;
        std::string label;
        float fill;
    };
    // The XP needed to get from the second row to the third. With borders at 100 and 300, for
    // instance, the span is 200, the first case sets 150 XP and expects the label "50/200" and a
    // fill of 0.25. The integer quarter is used for the XP, the label and the fill alike, so
    // rounding cannot make them disagree.
    const int span = rows[2].ReachXPBorder - rows[1].ReachXPBorder;
    for (const Case& c : {Case{rows[1].ReachXPBorder + span / 4, rows[1].LevelIndex,
                               std::to_string(span / 4) + "/" + std::to_string(span), float(span / 4) / float(span)},
                          Case{rows.back().ReachXPBorder + 500, rows.back().LevelIndex, "MAX", 1.0f}}) {
        SCOPED_TRACE(c.xp);
        // Set before opening, because the widget is checked as it first appears. Each case closes
        // the lobby afterwards, so the next one starts with a new widget.
        User().ProgressContainer().ProgressData.XP = c.xp;
        auto* lobby = Open();
        ASSERT_NE(lobby, nullptr);
        PlayerProgressContext* widget = lobby->playerProgressContext;
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->PlayerLevel(), c.level);
        EXPECT_EQ(widget->ProgressLabel(), c.label);
        EXPECT_FLOAT_EQ(widget->ProgressBarFill(), c.fill);
        EXPECT_EQ(At<Engine::UI::Text>(lobby, "PlayerProgressContext/PlayerProgress/ProgressLabel")->text, c.label);
        EXPECT_EQ(widget->PlayerNameLabel(), "Racer");
        dialogs->CloseAll();
        Frame();
    }
    auto* lobby = Open();
    // The lobby stays open, so the label has to follow the rename by itself.
    User().ChangeUserName("Nova");
    Frame();
    EXPECT_EQ(At<Engine::UI::Text>(lobby, "PlayerProgressContext/PlayerProgress/PlayerNameLabel")->text, "Nova");
}

// The real currency bar flies the XP; the day's announcements go first and drop the flight.
class LobbyXpFlight : public LobbyScreen {
protected:
    // The resource panel has to exist before the lobby opens, as the flight needs it. The frames
    // run before the gains are pushed, so the panel settles with nothing to fly. The gains form a
    // stack: 40 goes in first and 25 second, which makes 25 the newest and the first to be taken.
    void SetUp() override {
        LobbyScreen::SetUp();
        Marvane::ResourcePanelViews::CreateResourcePanelCanvas();
        panels->OnSceneChanged();
        ASSERT_NE(panels->ResourcePanel(), nullptr);
        Frames(60);
        User().ProgressContainer().AddXpCommands.push(40);
        User().ProgressContainer().AddXpCommands.push(25);
    }
    // Gains still waiting; one that was dropped without a flight is missing here just like one
    // that flew.
    std::size_t Gains() { return User().ProgressContainer().AddXpCommands.size(); }
};

TEST_F(LobbyXpFlight, WithoutAnnouncementsTheNewestGainFliesOnceAndIsRemoved) {
    auto* lobby = Open();
    Frames(3);
    EXPECT_GT(Flying(), 0);
    // Only one gain is taken per entry: 25 is gone and 40 is left on top.
    EXPECT_EQ(Gains(), 1u);
    EXPECT_EQ(User().ProgressContainer().AddXpCommands.top(), 40);
    // The flight must be over first, otherwise the next positive count could come from the old
    // items.
    Simulate(5);
    ASSERT_EQ(Flying(), 0);

    // Back on top: the older gain flies, then nothing is left to fly.
    lobby->Enable();
    Frames(3);
    EXPECT_GT(Flying(), 0);
    EXPECT_EQ(Gains(), 0u);
    Simulate(5);
    // The stack is empty by now, so a further entry must start no flight.
    lobby->Enable();
    Frames(3);
    EXPECT_EQ(Flying(), 0);
}

TEST_F(LobbyXpFlight, APendingAnnouncementOpensFirstAndTheGainIsDroppedUnflown) {
    // Delivered before opening, so the announcement is already pending when the lobby decides
    // between popup and flight.
    DeliverCalendar(kRunningPass);
    auto* lobby = Open();
    // Two gains were pushed and one is left after the opening frame, while no item flies in the
    // frames that follow.
    EXPECT_EQ(Gains(), 1u) << "removed although not flown";
    Frames(3);
    EXPECT_EQ(TopPopup(), DialogTypeId::BattlePassPopup);
    EXPECT_EQ(Flying(), 0);

    // Announced today: the next entry flies the remaining gain.
    notifications->CloseLast();
    lobby->Enable();
    Frames(3);
    EXPECT_GT(Flying(), 0);
    EXPECT_EQ(Gains(), 0u);
}

TEST_F(LobbyXpFlight, TheTutorialShowsNeitherAnnouncementsNorTheFlight) {
    DeliverCalendar(kRunningPass);
    // The running pass and both gains are in place, so the tutorial alone holds them back. Both
    // gains stay on the stack, unlike the one dropped for an announcement.
    tutorial->SetTutorial(true);
    auto* lobby = Open();
    Frames(5);
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(Gains(), 2u);
    EXPECT_FALSE(lobby->IsActiveDriverRenderer());
}

// The sound service with the menu music and the in-match ambience.
class LobbyMusic : public LobbyScreen {
protected:
    // The settings asset is registered before Init, which looks for it. It may take some frames to
    // arrive, so the loop waits for at most ten and the assertion stops the test if it never does.
    void SetUp() override {
        LobbyScreen::SetUp();
        auto clip = [](const char* name) { return std::make_shared<const Engine::AudioClip>(Engine::AudioClip{name, 60}); };
        auto settings = std::make_shared<Marvane::SoundSettingsContainer>();
        settings->soundSettings.sounds = {{Marvane::SoundType::MenuBackground, clip("menu"), 1, 0},
                                          {Marvane::SoundType::GameplayAmbient, clip("ambient"), 1, 0}};
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", settings);
        sound = Engine::GameObject::CreateInScene("SoundManager", engine->Scenes().PersistentScene())
                    ->AddComponent<Marvane::SoundManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sound);
        sound->Init();
        for (int i = 0; i < 10 && !sound->Settings(); ++i) Frame();
        ASSERT_NE(sound->Settings(), nullptr);
    }
    // Counts live sources of one type, so a value of 2 would reveal a track that was started
    // twice.
    int Playing(Marvane::SoundType type) const {
        int n = 0;
        for (const auto& source : sound->LiveSources()) n += source->SoundType() == type;
        return n;
    }
    Marvane::SoundManager* sound = nullptr;
};

TEST_F(LobbyMusic, OpeningStopsTheAmbienceAndStartsTheMenuMusicHalfASecondLaterOnce) {
    // The ambience has to be heard first, otherwise its silence after opening would prove nothing.
    sound->PlaySound(Marvane::SoundType::GameplayAmbient);
    ASSERT_EQ(Playing(Marvane::SoundType::GameplayAmbient), 1);
    auto* lobby = Open();
    Frame();
    EXPECT_EQ(Playing(Marvane::SoundType::GameplayAmbient), 0);
    // The two checks, at about 0.3 and 0.6 seconds after opening, enclose the half-second delay.
    Simulate(0.3);
    EXPECT_EQ(Playing(Marvane::SoundType::MenuBackground), 0);
    Simulate(0.3);
    EXPECT_EQ(Playing(Marvane::SoundType::MenuBackground), 1);
    // Back on top: the music goes on, not a second copy.
    lobby->Enable();
    // Longer than the start delay, so a second copy of the music would have begun by now.
    Simulate(1);
    EXPECT_EQ(Playing(Marvane::SoundType::MenuBackground), 1);
}

// One frame after opening, the lobby starts or advances the tutorial.
TEST_F(LobbyScreen, TheTutorialCheckStartsTheFirstLessonOrMovesOnFromTheShopAndTheRewards) {
    // The real lessons are swapped for quiet ones, so a started lesson changes the stage but does
    // nothing on screen. The type is given twice: once for the slot to replace and once for the
    // lesson itself.
    for (Section type : {Section::SetNickname, Section::Rewards, Section::Garage, Section::Shop, Section::Matchmaking})
        tutorial->ReplaceSection(type, std::make_unique<QuietSection>(type));
    struct Case {
        bool inTutorial;
        Section section;
        State state;
        Section after;
    };
    // Takes away the tutorial marker that SetUp put into the inventory; with it the tutorial would
    // count as completed.
    SetInventory({});
    ASSERT_FALSE(tutorial->IsTutorialCompleted());
    // Outside the tutorial the first lesson starts. A started shop lesson moves on to matchmaking
    // and finished rewards move on to the garage. A replayed shop lesson and a started garage
    // lesson stay where they are.
    for (const Case& c : {Case{false, Section::None, State::Waiting, Section::SetNickname},
                          Case{true, Section::Shop, State::Started, Section::Matchmaking},
                          Case{true, Section::Rewards, State::Finished, Section::Garage},
                          Case{true, Section::Shop, State::Replayed, Section::Shop},
                          Case{true, Section::Garage, State::Started, Section::Garage}}) {
        SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(c.section)) + " " +
                     std::string(Marvane::Enumerators::EnumName(c.state)));
        tutorial->SetTutorial(c.inTutorial);
        tutorial->CurrentTutorialStage().Set(0, c.section, c.state);
        // Opened directly instead of through Open, which would run a frame and hide that the stage
        // is still unchanged at this point.
        dialogs->Open(DialogTypeId::LobbyDialog);
        EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), c.section) << "not in the opening frame";
        Frames(2);
        EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentTutorialSection(), c.after);
        // A stage that moved must have been started as well; for cases that stay put only the
        // section is compared.
        if (c.after != c.section) EXPECT_EQ(tutorial->CurrentTutorialStage().CurrentState(), State::Started);
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(LobbyScreen, ButtonsOpenTheirScreensAndTheLeaderboardsNeedABackendId) {
    auto* lobby = Open();
    struct Case {
        const char* button;
        DialogTypeId screen;
    };
    for (const Case& c : {Case{"LeaderboardsGroup/DailyQuestButton", DialogTypeId::DailyQuestsDialog},
                          Case{"LeaderboardsGroup/AchievementsButton", DialogTypeId::AchievementsDialog},
                          Case{"LeaderboardsGroup/LeaderboardsButton", DialogTypeId::GlobalLeaderboardDialog},
                          Case{"PlayerProgressContext/PlayerProgress", DialogTypeId::LevelProgressDialog}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Press(lobby, c.button));
        Frame();
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->DialogType(), c.screen);
        // Closing the opened screen brings the lobby back on top, which the next button press
        // relies on.
        dialogs->CloseLast();
        Frame();
    }
    // With the id "P1" the leaderboard button opened its screen in the loop above; with an empty
    // id the same click must leave the lobby on top.
    User().backendPlayerId.clear();
    lobby->OnLeaderboardsButtonClick();
    Frame();
    EXPECT_EQ(dialogs->GetLast(), lobby);
    // The game has no inventory screen: the lobby never shows its button, and a press is only logged.
    ASSERT_NE(lobby->transform()->Find("MenuGroup/InventoryButton"), nullptr);
    EXPECT_FALSE(lobby->transform()->Find("MenuGroup/InventoryButton")->gameObject()->activeSelf());
    lobby->OnInventoryButtonClick();
    Frame();
    EXPECT_EQ(dialogs->GetLast(), lobby);
    lobby->OnGameplayModeButtonClick();
    EXPECT_TRUE(logs->Contains("Mode changing disabled"));
}

}  // namespace
}  // namespace RewardScreensTest
