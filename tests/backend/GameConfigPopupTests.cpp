/*
 * Checks which popup title data opens, what that does to open screens and the tutorial, and what
 * the buttons of the update and maintenance popups do. Title data goes in through InstallMinimum,
 * a direct Refresh or an answered CheckUpdates request, and the result is read from the chain of
 * notifications. Popups take their addresses from the shared configuration and maintenance record,
 * and links and quits are observed on Engine::Application.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendPopupFixture.h"
#include "app/dialogs/GameMaintenanceDialogContext.h"
#include "app/dialogs/GameUpdateDialogContext.h"

namespace MarvaneTest {
namespace {

using Marvane::TitleDataMap;
using UI::Contexts::GameMaintenanceDialogContext;

constexpr const char* MaintenanceOn = R"({"GameMaintenance": {"IsMaintenance": true}})";

class GameConfigPopupTest : public BackendPopupFixture {
protected:
    // The addresses have to be on the record before the popup opens, as its text is set from them.
    // The result is null if the opened dialog is of another type, so callers assert on it first.
    GameMaintenanceDialogContext* OpenMaintenancePopup(const std::string& full, const std::string& shortText) {
        maintenance->MainWebsiteUrlFull = full;
        maintenance->MainWebsiteUrlShort = shortText;
        return dynamic_cast<GameMaintenanceDialogContext*>(notifications->Open(DialogTypeId::GameMaintenanceDialog));
    }
    // The panel must be registered before a popup opens, or there is no currency bar for it to
    // hide. The object is returned so that a test can read its active state.
    Engine::GameObject* MakeResourcePanel() {
        auto* panelObject = Engine::GameObject::Create("ResourcePanel", nullptr, true);
        panels->SetPanel(panelObject->AddComponent<Marvane::ResourcePanelContext>());
        return panelObject;
    }
};

TEST_F(GameConfigPopupTest, TheTwoGatesOpenTheirPopups) {
    struct Case {
        const char* what;
        TitleDataMap map;
        std::vector<DialogTypeId> popups;
        bool closesScreensAndStopsTutorial;
    };
    // A build that is too old wins over maintenance: that row expects the update popup alone.
    // Without a minimum the build counts as good, so maintenance still opens its own popup.
    const Case cases[] = {
        {"minimum equal to the build", {{"MinBuildNumber_PROD1", Build(0)}}, {}, false},
        {"minimum one above the build", {{"MinBuildNumber_PROD1", Build(1)}}, {DialogTypeId::GameUpdateDialog}, true},
        {"minimum not a number", {{"MinBuildNumber_PROD1", "12a"}}, {}, false},
        {"no minimum", {}, {}, false},
        {"maintenance with no minimum", {{"MaintenanceMode_PROD1", MaintenanceOn}}, {DialogTypeId::GameMaintenanceDialog}, false},
        {"maintenance with a good build",
         {{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", MaintenanceOn}},
         {DialogTypeId::GameMaintenanceDialog},
         false},
        {"maintenance with a too old build",
         {{"MinBuildNumber_PROD1", Build(1)}, {"MaintenanceMode_PROD1", MaintenanceOn}},
         {DialogTypeId::GameUpdateDialog},
         true},
        {"maintenance off",
         {{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", R"({"GameMaintenance": {"IsMaintenance": false}})"}},
         {},
         false},
        {"maintenance record not an object",
         {{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", "[true]"}},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so each round clears the flag, both popups and the screens.
        // It then opens a screen and starts the tutorial, since closing or stopping can only be
        // seen on something that is running.
        maintenance->IsMaintenance = false;
        notifications->CloseSpecificDialog(DialogTypeId::GameUpdateDialog);
        notifications->CloseSpecificDialog(DialogTypeId::GameMaintenanceDialog);
        dialogs->CloseAll();
        OpenScreen();
        tutorial->SetTutorial(true);

        InstallMinimum(c.map);

        EXPECT_EQ(notifications->GetDialoguesChain(), c.popups);
        // Maintenance closes the open screens as well but leaves the tutorial alone. Its rows
        // therefore carry false in the last field, and the popup itself has to be taken into
        // account for the screens.
        bool maintenancePopup = !c.popups.empty() && c.popups.back() == DialogTypeId::GameMaintenanceDialog;
        EXPECT_EQ(dialogs->GetDialoguesChain().empty(), c.closesScreensAndStopsTutorial || maintenancePopup);
        // Only the build gate stops the tutorial.
        EXPECT_EQ(tutorial->IsTutorial(), !c.closesScreensAndStopsTutorial);
    }
}

TEST_F(GameConfigPopupTest, TheBuildCheckAfterTheMainSceneNeverOpensTheMaintenancePopup) {
    InstallMinimum({{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", MaintenanceOn}});
    // The popup from the first check is closed by hand, so that the chain is empty and a new popup
    // would stand out.
    notifications->CloseSpecificDialog(DialogTypeId::GameMaintenanceDialog);
    ASSERT_TRUE(notifications->GetDialoguesChain().empty());

    gameConfig->CheckUpdates(true);
    http->ReplyEnvelope(http->sent.size() - 1, 200,
                        {{"Data", {{"MinBuildNumber_PROD1", Build(0)}, {"MaintenanceMode_PROD1", MaintenanceOn}}}});
    // The same data that opened the maintenance popup above opens nothing when it arrives through
    // this check.
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());

    // The build gate still works here: with a minimum one above the build the update popup opens,
    // again without the maintenance one.
    gameConfig->CheckUpdates(true);
    http->ReplyEnvelope(http->sent.size() - 1, 200,
                        {{"Data", {{"MinBuildNumber_PROD1", Build(1)}, {"MaintenanceMode_PROD1", MaintenanceOn}}}});
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::GameUpdateDialog}));
}

TEST_F(GameConfigPopupTest, UpdatePopupOpensTheStorePageOnlyWhenItIsAWebAddress) {
    // Just http and https addresses may open; the other rows have a different scheme or no
    // address.
    const std::pair<std::string, bool> urls[] = {
        {"https://store.example/marvane", true},
        {"http://store.example/marvane", true},
        {"market://details?id=marvane", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    InstallMinimum({{"MinBuildNumber_PROD1", Build(1)}});
    auto* popup = dynamic_cast<Marvane::Dialogs::GameUpdateDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    for (const auto& [url, opens] : urls) {
        SCOPED_TRACE(url);
        // The popup is already open when the address changes, so it has to read the address at
        // each press and not keep the one from its opening.
        TitleDataMap settings = {{"settings_PROD1", nlohmann::json{{"GameConfigManager", {{"AndroidProductionStoreUrl", url}}}}.dump()}};
        titleData->Refresh(&settings, true);
        // The address is stored even when it will be refused, so the refusal belongs to the press
        // and not to the reading of the settings.
        ASSERT_EQ(gameConfig->AndroidProductionStoreUrl, url);
        // The list of opened addresses grows over the rows, so each press is measured against the
        // count just before it.
        std::size_t before = Engine::Application::OpenedURLs().size();
        Press(popup, "Panel/UpdateButton");
        ASSERT_EQ(Engine::Application::OpenedURLs().size(), before + (opens ? 1 : 0));
        if (opens) {
            EXPECT_EQ(Engine::Application::OpenedURLs().back(), url);
        }
    }
    EXPECT_EQ(notifications->GetLast(), popup);  // it never closes itself
}

TEST_F(GameConfigPopupTest, MaintenancePopupShowsTheSiteAndHidesTheCurrencyBar) {
    Engine::GameObject* bar = MakeResourcePanel();
    auto* popup = OpenMaintenancePopup("https://site.example/", "site.example");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_TRUE(ActiveAt(popup, "Panel/WebsiteText"));
    EXPECT_EQ(TextAt(popup, "Panel/WebsiteText"), "site.example");
    EXPECT_EQ(TextAt(popup, "Panel/Title"), "Maintenance");
    EXPECT_EQ(TextAt(popup, "Panel/Content"), "The game is under maintenance. Please come back later.");
    EXPECT_EQ(TextAt(popup, "Panel/LinkButton/Label"), "Visit website");
    EXPECT_EQ(TextAt(popup, "Panel/ExitButton/Label"), "Exit");

    Press(popup, "Panel/LinkButton");
    ASSERT_FALSE(Engine::Application::OpenedURLs().empty());
    EXPECT_EQ(Engine::Application::OpenedURLs().back(), "https://site.example/");
    // The link leaves the game running; only the exit button asks for the quit.
    EXPECT_FALSE(Engine::Application::QuitRequested());
    Press(popup, "Panel/ExitButton");
    EXPECT_TRUE(Engine::Application::QuitRequested());
    // The quit request is state of the whole process and would otherwise reach the tests that
    // follow.
    Engine::Application::ResetQuit();
}

TEST_F(GameConfigPopupTest, MaintenancePopupWithoutAShortAddressHidesItsTextButStillLinks) {
    auto* popup = OpenMaintenancePopup("https://site.example/down", "");
    ASSERT_NE(popup, nullptr);
    // The text depends on the short address alone and the link on the full one, so an empty short
    // address hides the first and leaves the second working.
    EXPECT_FALSE(ActiveAt(popup, "Panel/WebsiteText"));
    Press(popup, "Panel/LinkButton");
    ASSERT_FALSE(Engine::Application::OpenedURLs().empty());
    EXPECT_EQ(Engine::Application::OpenedURLs().back(), "https://site.example/down");
}

TEST_F(GameConfigPopupTest, MaintenancePopupOpensOnlyWebAddressesFromTitleData) {
    InstallMinimum({{"MinBuildNumber_PROD1", Build(0)},
                    {"MaintenanceMode_PROD1",
                     R"({"GameMaintenance": {"IsMaintenance": true, "MainWebsiteUrlFull": "javascript:alert", "MainWebsiteUrlShort": "site.example"}})"}});
    auto* popup = dynamic_cast<GameMaintenanceDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    // The short address is only shown as text, so it appears even though the full address beside
    // it will not open.
    EXPECT_EQ(TextAt(popup, "Panel/WebsiteText"), "site.example");
    Press(popup, "Panel/LinkButton");
    // The press leaves no opened address behind, and the refusal is found in the log instead.
    EXPECT_TRUE(Engine::Application::OpenedURLs().empty());
    EXPECT_TRUE(logs->Contains("Application.OpenURL: refused"));
}

TEST_F(GameConfigPopupTest, MaintenancePopupHidesOlderMarkedPopups) {
    InstallMinimum({{"MinBuildNumber_PROD1", Build(1)}});
    auto* update = notifications->GetLast();
    ASSERT_NE(update, nullptr);
    // Opened directly, because with a build that is too old the gate would not let title data open
    // this popup.
    auto* popup = notifications->Open(DialogTypeId::GameMaintenanceDialog, nullptr, false);
    ASSERT_NE(popup, nullptr);
    // The older popup is hidden and not destroyed: the pointer taken before the second Open is
    // still used here to read its state.
    EXPECT_FALSE(dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(update)->gameObject()->activeSelf());
}

}  // namespace
}  // namespace MarvaneTest
