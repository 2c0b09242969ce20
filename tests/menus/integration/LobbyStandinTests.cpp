#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/LobbyDialogContext.h"
#include "menus/MenuViews.h"
#include "menus/SignInViews.h"
#include "platform/engine/Find.h"
#include "platform/engine/Transform.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LobbyPopupManager.h"
#include "progression/ProgressionViews.h"
#include "progression/QuestManager.h"
#include "standin/StandinDatabase.h"
#include "support/StandinClientFixture.h"
#include "support/TestAppRoot.h"
#include "MenuStandinWorld.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Marvane::Contexts::LobbyDialogContext;
using Marvane::Dialogs::DialogTypeId;
using nlohmann::json;

// 2026-03-10 12:00 UTC, the stand-in's day.
constexpr std::int64_t kDay = 1773144000;

// A client signed in to a stand-in whose title data runs the battle pass and triple coins through
// March 2026, on the engine's manual clock at the stand-in's day. A restart is a new registry of
// services over the same preferences and the same account.
class LobbyStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
        // Works on a copy in the test's folder, because the calendar file is overwritten below and
        // the source tree must stay as it is.
        fs::create_directories(folder / "content");
        for (const char* part : {"titledata", "backend", "staticdata"})
            fs::copy(authored / part, folder / "content" / part, fs::copy_options::recursive);
        fs::copy_file(authored / "profanity.txt", folder / "content" / "profanity.txt");
        // Both events run from 1 to 30 March, so the 10th and the 11th, the two days the test
        // uses, fall well inside.
        json calendar = json::array(
            {{{"$type", "Marvane.DTO.BattlePassEvent"},
              {"eventPassLevelPoints", {10, 25}},
              {"daysToClaimRewards", 3},
              {"Dates", {{{"startDate", "2026-03-01 00:00"}, {"endDate", "2026-03-30 00:00"}, {"seasonNumber", 2}}}}},
             {{"$type", "Marvane.DTO.TripleCoinsEvent"},
              {"multiplier", 3},
              {"Dates", {{{"startDate", "2026-03-01 00:00"}, {"endDate", "2026-03-30 00:00"}}}}}});
        std::ofstream(folder / "content" / "titledata" / "CalendarEvents_PROD1.json") << calendar.dump();
        ASSERT_NO_FATAL_FAILURE(StartStandin({"--test-now", std::to_string(kDay)}, folder / "content"));
        SetUtc(2026, 3, 10, 12, 0, 0);
        // Fixed for the whole test, so a restarted client signs in to the same account; the
        // process id keeps it apart from other test processes.
        customId = "lobby-" + std::to_string(::getpid());
        // Hosts the lobby's delayed calls, across the client's restarts.
        Engine::GameObject::CreateInScene("AppModel", engine->Scenes().PersistentScene())->AddComponent<TestAppRoot>();
        ASSERT_NO_FATAL_FAILURE(StartClient());
    }
    void TearDown() override {
        StopClient();
        StandinClientFixture::TearDown();
    }

    // Used for the first start and for restarts. On a restart StopClient must have run: the
    // assignments below destroy the old shop and sign-in services, which the registry holds only
    // as plain pointers.
    void StartClient() {
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        Marvane::Contexts::MenuViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterAll();
        shop = std::make_unique<Core::Managers::ShopManager>();
        authentication = std::make_unique<Marvane::UserAuthenticationManager>();
        // The counter gives each start its own scene name, LobbyStandinScene1, then
        // LobbyStandinScene2, so a restart registers and loads a new scene.
        const std::string scene = "LobbyStandinScene" + std::to_string(++starts);
        // The callback runs while the registry is being filled, before the services are
        // initialised, so these additions are initialised along with the rest.
        MenuStandinWorld world = MenuStandinWorld::Build(*engine, scene.c_str(), *shop, *authentication, [this](auto& registry) {
            titleData = registry.AddOwned(std::make_unique<Marvane::TitleDataManager>());
            calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
            quests = registry.AddOwned(std::make_unique<Marvane::QuestManager>());
            registry.AddOwned(std::make_unique<Marvane::AchievementManager>());
            registry.AddOwned(std::make_unique<Marvane::LobbyPopupManager>());
        });
        data = world.data;
        dialogs = world.dialogs;
        popups = world.popups;
        Frame();

        playerId = SignInNewAccount(customId);
        // An ASSERT only leaves this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(playerId.empty());
        data->CurrentUser()->backendPlayerId = playerId;
        if (starts == 1) {
            // The first-run tutorial is behind this player.
            Standin::StandinDatabase database;
            std::string error;
            ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
            ASSERT_TRUE(database.Execute("INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, "
                                         "catalog_version, display_name, remaining_uses, purchase_unix, custom_data) "
                                         "VALUES ('tutorial-box', ?1, 'LootboxTutorial', 'Lootbox', 'PROD1', '', NULL, 1, NULL)",
                                         {playerId}, error))
                << error;
        }
        shop->GetUserInventory();
        titleData->FetchTitleData({}, {}, false);
        WaitForReplies(20);
        // Preconditions of the test: without the loaded calendar there is nothing to announce, and
        // the tutorial item has to have been recognised.
        ASSERT_NE(calendar->Get(Marvane::Enumerators::CalendarEventType::BattlePass), nullptr);
        ASSERT_TRUE(Marvane::ServiceLocator::Get<Marvane::TutorialManager>()->IsTutorialCompleted());
    }
    void StopClient() {
        // Nothing to do without a registry, for instance when the client has already been stopped.
        if (!Marvane::ServiceLocator::Exists()) return;
        // The screens and popups go while their services still exist.
        dialogs->CloseAll();
        while (popups->GetLast() != nullptr) popups->CloseLast();
        // A frame between closing and disposal, so work the closed screens left for the next frame
        // still finds its services.
        Frame();
        Marvane::ServiceLocator::Instance()->Dispose();
        // The data service sits on an object in the persistent scene and was added to the registry
        // as a plain pointer, so it is destroyed here by hand.
        if (data) Engine::Object::Destroy(data->gameObject());
        // The popup canvas is marked to survive scene loads, so loading the next client's scene
        // would not remove it.
        for (auto* canvas : Engine::FindObjectsOfType<Marvane::NotificationsCanvas>(true))
            Engine::Object::Destroy(canvas->gameObject());
        // Cleared so that a later call cannot destroy the same object twice. The other service
        // pointers keep their old values until StartClient sets them again.
        data = nullptr;
        Frame();
        I18n::LocalizationSystem::ResetForTests();
    }

    // Returns null if the dialog that opened is not the lobby. The announcements open during the
    // frames that follow, not within Open itself.
    LobbyDialogContext* OpenLobby() {
        auto* lobby = dynamic_cast<LobbyDialogContext*>(dialogs->Open(DialogTypeId::LobbyDialog));
        Frames(5);
        return lobby;
    }
    // Empty when no popup is open, and also when the top one is not a dialog context.
    std::optional<DialogTypeId> TopPopup() const {
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(popups->GetLast());
        return top ? std::optional(top->DialogType()) : std::nullopt;
    }
    // False means that the popup, the path or the button was not there, and nothing was pressed.
    // After a press one frame runs, so the caller sees its effects.
    bool PressOnTopPopup(const std::string& path) {
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(popups->GetLast());
        Engine::Transform* at = top ? top->transform()->Find(path) : nullptr;
        auto* button = at ? at->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
        if (!button) return false;
        button->Press();
        Frame();
        return true;
    }

    std::string customId;
    std::string playerId;
    int starts = 0;
    std::unique_ptr<Core::Managers::ShopManager> shop;
    std::unique_ptr<Marvane::UserAuthenticationManager> authentication;
    // Pointers into the current client's services, valid from StartClient to the next StopClient;
    // do not keep copies across a restart.
    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
    Marvane::TitleDataManager* titleData = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
    Marvane::QuestManager* quests = nullptr;
};

TEST_F(LobbyStandinTest, TheDaysAnnouncementsOpenOncePerUtcDayAndTheQuestBadgeFollowsTheStandin) {
    // Today's first quest, complete and unclaimed in the stand-in.
    quests->GetClientActiveQuests({}, {}, true);
    WaitForReplies(5);
    ASSERT_FALSE(quests->ActiveQuests().empty());
    // References into the quest collection, used only up to the database write; the second fetch
    // may replace what they point to.
    const auto& [objective, progress] = *quests->ActiveQuests().begin();
    {
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        ASSERT_TRUE(database.Execute("INSERT INTO quest_progress (player_id, objective, progress, expires_unix) "
                                     "VALUES (?1, ?2, ?3, ?4)",
                                     {playerId, std::string(Marvane::Enumerators::EnumName(objective)),
                                      std::int64_t{progress.Configuration.MaxProgress}, kDay + 86400},
                                     error))
            << error;
    }
    // Fetched again so the client holds the completed state before the lobby opens and works out
    // its badge.
    quests->GetClientActiveQuests({}, {}, true);
    WaitForReplies(5);

    LobbyDialogContext* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->HasUnclaimedQuests());
    Engine::Transform* badge = lobby->transform()->Find("LeaderboardsGroup/DailyQuestButton/Badge");
    ASSERT_NE(badge, nullptr);
    // Checked in the hierarchy, so a hidden parent would fail this as well as a hidden badge.
    EXPECT_TRUE(badge->gameObject()->activeInHierarchy());

    // The battle pass first; its OK opens the pass screen, and back in the lobby triple coins.
    EXPECT_EQ(TopPopup(), DialogTypeId::BattlePassPopup);
    ASSERT_TRUE(PressOnTopPopup("Main/OkButton"));
    auto* screen = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->DialogType(), DialogTypeId::BattlePassDialog);
    // Leaves the pass screen, which brings the lobby back to the top; the second announcement
    // waits for that and does not open over the pass screen.
    dialogs->CloseLast();
    Frames(5);
    EXPECT_EQ(TopPopup(), DialogTypeId::TripleCoinsPopup);
    ASSERT_TRUE(PressOnTopPopup("Main/OkButton"));
    EXPECT_EQ(TopPopup(), std::nullopt);

    // The lobby again, and a restart, on the same day: nothing.
    dialogs->CloseAll();
    // A reopened lobby in the same client tests one half of the once-a-day rule; the restart below
    // tests the other, where nothing held in memory can help.
    Frame();
    OpenLobby();
    EXPECT_EQ(TopPopup(), std::nullopt);
    StopClient();
    ASSERT_NO_FATAL_FAILURE(StartClient());
    OpenLobby();
    EXPECT_EQ(TopPopup(), std::nullopt);

    // A restart on the next UTC day announces both again.
    StopClient();
    // Five past midnight is only about 12 hours after the first announcements, so this shows that
    // the change of UTC date counts and not 24 hours gone by.
    SetUtc(2026, 3, 11, 0, 5, 0);
    ASSERT_NO_FATAL_FAILURE(StartClient());
    OpenLobby();
    EXPECT_EQ(TopPopup(), DialogTypeId::BattlePassPopup);
    // Closed this time instead of confirmed: no pass screen opens, and the triple coins popup
    // follows directly.
    ASSERT_TRUE(PressOnTopPopup("Main/CloseButton"));
    EXPECT_EQ(TopPopup(), DialogTypeId::TripleCoinsPopup);
}

}  // namespace
}  // namespace MarvaneTest
