#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "backend/PlayerNameValidation.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/ProfileDialogContext.h"
#include "menus/ProfileViews.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Input.h"
#include "progression/ResourcePanelManager.h"
#include "standin/StandinDatabase.h"
#include "support/StandinClientFixture.h"
#include "MenuStandinWorld.h"

namespace MarvaneTest {
namespace {

using Marvane::Contexts::ProfileDialogContext;
using Marvane::Dialogs::ConfirmationDialogContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::GameResourceId;

// A signed-in client holding 250 hard currency with the profile screen, against a stand-in over
// the authored catalogue (the rename coupon costs 100 HC); another account is called "Taken9".
class ProfileStandinTest : public StandinClientFixture {
protected:
    static constexpr const char* SceneName = "ProfileStandinScene";

    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        TestAccount other = standin->SignInTestAccount();
        ASSERT_TRUE(other.SignedIn()) << other.error;
        // Price 0 is what a first rename costs, so this account needs no currency to take the
        // name.
        nlohmann::json rename = {{"ItemId", "ChangeNameCoupon"}, {"Price", 0},          {"VirtualCurrency", "HC"},
                                 {"CatalogVersion", "PROD1"},    {"CustomTags", {{"name", "Taken9"}}}};
        standin->Post("api/ChangeNickname", rename.dump(), {{"X-EntityToken", other.entityToken}});

        // Localization, input and the registered views are global to the process, so they are put
        // into a known state before the world is built on them.
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProfileViews::RegisterAll();
        MenuStandinWorld world = MenuStandinWorld::Build(*engine, SceneName, shop, authentication);
        data = world.data;
        dialogs = world.dialogs;
        popups = world.popups;
        Frame();

        // The process id makes the sign-in id differ between test processes that run at the same
        // time.
        playerId = SignInNewAccount("profile-" + std::to_string(::getpid()));
        ASSERT_FALSE(playerId.empty());
        data->CurrentUser()->backendPlayerId = playerId;
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'HC', 250)", {playerId}, error))
            << error;
        bool refreshed = false;
        data->UpdateUserData([&](const auto&) { refreshed = true; }, nullptr);
        WaitForReplies();
        ASSERT_TRUE(refreshed);
        // The catalogue has to be there before a test opens the screen, which is expected to show
        // the coupon's price from the start.
        shop.GetCatalogItemsFromBackend({});
        WaitForReplies();
    }
    void TearDown() override {
        // The rename test installs its own account lookup in static state. Left in place, it would
        // answer for later tests too.
        Marvane::PlayerNameErrorReporting::ResetAccountLookup();
        // Runs even when an assertion stopped SetUp early, hence the check. Disposing here comes
        // before the destruction of shop and authentication, which the world was built with.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        StandinClientFixture::TearDown();
    }
    void WaitForReplies() { StandinClientFixture::WaitForReplies(20); }

    Model::User& User() { return *data->CurrentUser(); }
    int HardCurrency() { return User().GameResourceContainer().GetCount(GameResourceId::HardCurrency); }
    // The stand-in's own records.
    std::string Stored(const std::string& sql) {
        // Opens the database anew for each question and binds the player's id to ?1. The answer is
        // the first column of the first row as text: "none" for no row or a failed query, "null"
        // for a value that is neither text nor an integer.
        Standin::StandinDatabase database;
        std::string error;
        EXPECT_TRUE(database.Open(DatabaseFile(), error)) << error;
        auto rows = database.Query(sql, {playerId}, error);
        if (!rows || rows->empty()) return "none";
        const auto& value = (*rows)[0][0];
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
        if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
        return "null";
    }
    std::string StoredName() { return Stored("SELECT display_name FROM accounts WHERE player_id = ?1"); }
    std::string StoredHardCurrency() {
        return Stored("SELECT amount FROM wallet WHERE player_id = ?1 AND currency = 'HC'");
    }

    // Types the name, ends the edit and waits for the checks; the confirmation then on top.
    ConfirmationDialogContext* Edit(ProfileDialogContext* screen, const std::string& name) {
        // Clears the old name without raising a change, so that the typed text is the whole new
        // name and not an addition to it.
        screen->NameInputField()->SetTextWithoutNotify("");
        screen->NameInputField()->Type(name);
        screen->NameInputField()->EndEdit();
        WaitForReplies();
        // The cast gives null when no popup is open or when the top one is a notice, so a null
        // result means the name got no confirmation.
        return dynamic_cast<ConfirmationDialogContext*>(popups->GetLast());
    }
    std::string Notice() const {
        auto* notice = dynamic_cast<Marvane::Dialogs::PopUpNotificationDialogContext*>(popups->GetLast());
        return notice ? notice->ContentLabel() : std::string();
    }

    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
    std::string playerId;
};

TEST_F(ProfileStandinTest, RenamesFreeThenAtTheCouponsPriceAndRefusesANameInUse) {
    auto* screen = dynamic_cast<ProfileDialogContext*>(dialogs->Open(DialogTypeId::ProfileDialog));
    ASSERT_NE(screen, nullptr);
    WaitForReplies();
    // An account without a name is shown under one made from its id, shortened by the same rule as
    // typed names.
    EXPECT_EQ(screen->UserName(), Marvane::PlayerNameValidation::Truncate("Player_" + playerId));
    EXPECT_TRUE(screen->IsActiveChangeNameCoupon());
    EXPECT_EQ(screen->CouponPrice(), (std::pair<std::string, std::uint32_t>{"HC", 100}));

    // The first change is free.
    ConfirmationDialogContext* popup = Edit(screen, "FirstName");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ContentText(), "Change name");
    popup->OnConfirmClick();
    WaitForReplies();
    EXPECT_TRUE(popups->GetDialoguesChain().empty());
    EXPECT_EQ(User().Name, "FirstName");
    EXPECT_EQ(screen->UserName(), "FirstName");
    EXPECT_EQ(StoredName(), "FirstName");
    EXPECT_EQ(HardCurrency(), 250);
    EXPECT_EQ(StoredHardCurrency(), "250");
    // The stored coupon mark is what tells a used free change from an unused one; with it set, the
    // screen stops offering the free rename.
    EXPECT_TRUE(User().Customization().Settings.NameChangedCupon.has_value());
    EXPECT_FALSE(screen->IsActiveChangeNameCoupon());

    // The next one costs the coupon's price.
    popup = Edit(screen, "SecondName");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ContentText(), "Change name for 100");
    popup->OnConfirmClick();
    WaitForReplies();
    EXPECT_TRUE(popups->GetDialoguesChain().empty());
    EXPECT_EQ(User().Name, "SecondName");
    EXPECT_EQ(StoredName(), "SecondName");
    // 250 less the coupon's 100 leaves 150. The free change before it took nothing.
    EXPECT_EQ(HardCurrency(), 150);
    EXPECT_EQ(StoredHardCurrency(), "150");

    // Another account's name is refused before any rename is asked for.
    EXPECT_EQ(Edit(screen, "Taken9"), nullptr);
    EXPECT_EQ(Notice(), "This name is already taken.");
    // The notice must be closed before the next edit, because Edit and Notice both look at the
    // topmost popup.
    popups->CloseLast();
    // A refused name does not stay in the field: it falls back to the last accepted one.
    EXPECT_EQ(screen->NameInputField()->text(), "SecondName");

    // And by the backend itself when the lookup let it through: the confirmation closes and
    // the reason is shown; name and wallet stay.
    Marvane::PlayerNameErrorReporting::SetAccountLookup(
        [](const std::string&, std::function<void(bool)> onAnswer, std::function<void(const Marvane::BackendError&)>) {
            // False means "not taken", so the client's own check passes and the confirmation
            // appears. The refusal can then come from the rename request alone.
            onAnswer(false);
        });
    // Written with a small t on purpose: the backend must treat it as the same name as "Taken9".
    popup = Edit(screen, "taken9");
    ASSERT_NE(popup, nullptr);
    popup->OnConfirmClick();
    WaitForReplies();
    // The popup has been closed by now, so its pointer serves just for the search and is not
    // followed.
    EXPECT_FALSE(popups->Contains(popup));
    EXPECT_EQ(Notice(), "This name is already taken.");
    EXPECT_EQ(User().Name, "SecondName");
    EXPECT_EQ(screen->NameInputField()->text(), "SecondName");
    EXPECT_EQ(StoredName(), "SecondName");
    EXPECT_EQ(HardCurrency(), 150);
    EXPECT_EQ(StoredHardCurrency(), "150");
}

}  // namespace
}  // namespace MarvaneTest
