/*
 * Opens the lobby on top of the sign-in fixture and compares its own flags with what its child
 * objects show. State that decides the look, such as the stored leaderboard reward or the tutorial
 * switch, is set before opening, because Open also runs the frame in which the lobby settles. A
 * change made to a lobby that is already open needs another frame, and for the developer switch
 * another Enable, before it is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "SignInTestFixture.h"
#include "menus/LobbyDialogContext.h"

namespace {

using Marvane::Contexts::LobbyDialogContext;
using Marvane::Dialogs::DialogTypeId;

class LobbyDialog : public SignInTest::SignInFixture {
protected:
    LobbyDialogContext* Open() {
        auto* lobby = dynamic_cast<LobbyDialogContext*>(dialogs->Open(DialogTypeId::LobbyDialog));
        Frame();
        return lobby;
    }
    // False covers both a path that does not exist and a child that is inactive itself or through
    // a parent, so a negative check alone does not prove that the child is there.
    static bool Shown(LobbyDialogContext* lobby, const std::string& path) {
        Engine::Transform* at = lobby->transform()->Find(path);
        return at && at->gameObject()->activeInHierarchy();
    }
};

TEST_F(LobbyDialog, OpensWithTheChildrenTheCurrencyBarAimsAt) {
    auto* lobby = Open();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(logs->Contains("OPENED LobbyDialog"));
    // Where the currency bar looks for it.
    Engine::GameObject* found = Engine::GameObject::Find("DialogsCanvas/SafeArea/LobbyDialog(Clone)");
    ASSERT_EQ(found, lobby->gameObject());
    // Lookup goes by object name, so each path has to match letter for letter, including the
    // spelling "DailyReawardsButton".
    for (const char* path : {"ShopButton/Image", "LeaderboardsGroup/DailyReawardsButton/Image",
                             "LeaderboardsGroup/DailyQuestButton/Image", "LeaderboardsGroup/AchievementsButton/Image",
                             "PlayerProgressContext/PlayerProgress/XPImage"})
        EXPECT_TRUE(Shown(lobby, path)) << path;
}

TEST_F(LobbyDialog, BadgesOfMissingServicesReadFalse) {
    auto* lobby = Open();
    EXPECT_FALSE(lobby->HasUnclaimedQuests());
    EXPECT_FALSE(lobby->HasUnclaimedAchievements());
    EXPECT_FALSE(lobby->HasUnclaimedDailyRewards());
    EXPECT_FALSE(lobby->HasUnclaimedFreeDeals());
    EXPECT_FALSE(lobby->HasLeaderboardReward());
    EXPECT_FALSE(Shown(lobby, "ShopButton/Badge"));
    EXPECT_TRUE(lobby->IsActiveDriverRenderer());
    EXPECT_TRUE(lobby->IsActivePlayerProgress());
}

TEST_F(LobbyDialog, ShowsTheLeaderboardRewardAndHidesTheDriverInTheTutorial) {
    // An empty item is enough: the flag and the badge react to a reward being stored, not to what
    // it contains.
    User()->LastFetchedLeaderboardReward = GameBackend::ItemInstance{};
    tutorial->SetTutorial(true);
    auto* lobby = Open();
    EXPECT_TRUE(lobby->HasLeaderboardReward());
    EXPECT_TRUE(Shown(lobby, "LeaderboardsGroup/LeaderboardsButton/Badge"));
    EXPECT_FALSE(lobby->IsActiveDriverRenderer());
    EXPECT_FALSE(Shown(lobby, "DriverRenderer"));

    // The tutorial switches the widgets directly.
    lobby->SetIsActivePlayerProgress(false);
    Frame();
    EXPECT_FALSE(Shown(lobby, "PlayerProgressContext/PlayerProgress/XPImage"));
}

#ifdef MARVANE_DEV_TOOLS
// The developer buttons show only with the switch, and each leaves the screens for the gameplay
// scene: the server button hosts it here, the client button joins it as a client.
TEST_F(LobbyDialog, TheDeveloperButtonsShowOnlyWithTheirSwitchAndLeaveTheScreensForTheMatch) {
    auto* lobby = Open();
    EXPECT_FALSE(Shown(lobby, "ServerButton"));
    EXPECT_FALSE(Shown(lobby, "ClientButton"));
    // The switch is static and outlives this lobby, so it is set back below before another lobby
    // opens. Enable runs again because the open lobby took its look from the old value.
    LobbyDialogContext::ShowMultiplayerButtons = true;
    lobby->Enable();
    Frame();
    EXPECT_TRUE(Shown(lobby, "ServerButton"));
    EXPECT_TRUE(Shown(lobby, "ClientButton"));
    LobbyDialogContext::ShowMultiplayerButtons = false;

    ASSERT_TRUE(Press("ClientButton"));
    Frame();
    EXPECT_EQ(dialogs->GetLast(), nullptr);
    EXPECT_TRUE(logs->Contains("SceneManager: LoadClientGameScene!"));

    // The client button emptied the dialog stack, so the server button needs a new lobby.
    lobby = Open();
    ASSERT_NE(lobby, nullptr);
    lobby->OnServerButtonClick();
    Frame();
    EXPECT_EQ(dialogs->GetLast(), nullptr);
    EXPECT_EQ(scenes->CurrentScene(), Marvane::SceneType::Gameplay);
}
#endif

}  // namespace
