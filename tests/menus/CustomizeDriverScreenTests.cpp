/*
 * Drives the customise-driver screen from opening to closing and checks that the panel's tiles,
 * the action button, the 3D driver and the player's stored choice agree. A test opens the screen,
 * taps suit tiles or raises the handlers directly, and lets frames pass where the screen reacts
 * later. Focusing a suit changes what the driver wears on stage, equipping or buying changes the
 * stored selection, and closing the screen is what sends the save. Requests go to a fake HTTP
 * client, from which the tests read the saves back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "app/dialogs/DialogStates.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "garage/Driver3DRendererContext.h"
#include "garage/DriverAnimator.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/DriverItemActionButton.h"
#include "garage/DriverItemsDialogContext.h"
#include "garage/DriverItemsPanel.h"
#include "garage/DriverObjectSelector.h"
#include "garage/GarageScreensFixture.h"
#include "garage/GarageTexts.h"
#include "menus/CustomizeDriverDialogContext.h"
#include "menus/ProfileViews.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::CustomizeDriverDialogContext;
using Marvane::Contexts::DialogActionButtonState;
using Marvane::Contexts::DriverItemsDialogContext;
using Marvane::Contexts::DriverObjectSelector;
using Marvane::Contexts::DriverSuitItem;
using Marvane::Dialogs::CustomizeDriverDialogState;
using Marvane::Enumerators::DriverSuit;
using Marvane::StaticDatas::Drivers::DriverSuitStaticData;
using nlohmann::json;

// The record counts as purchasable once either price is above zero: 3000 soft or 150 hard will do,
// while Suit1 with 0 and 0 is not for sale. The name is the translation key, "driver_suit_suit2"
// for Suit2, which the tests translate to compare with the label.
DriverSuitStaticData SuitRecord(DriverSuit suit, int soft, int hard) {
    DriverSuitStaticData record;
    record.suit = suit;
    record.name = "driver_suit_" + Marvane::Garage::Lower(std::string(Marvane::Enumerators::EnumName(suit)));
    record.price.softCurrency = soft;
    record.price.hardCurrency = hard;
    record.availableToPurchase = soft > 0 || hard > 0;
    return record;
}

// The customise-driver screen over the lobby's 3D driver of the preview stage, for a signed-in
// player wearing Suit1 (the only one owned) with Suit2 (3000 soft) and Suit3 (150 hard) for sale
// and a wallet that pays for both; the backend is a fake the test reads.
class CustomizeDriverScreenTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        Marvane::Contexts::ProfileViews::RegisterAll();
        auto& looks = staticData->customizeDialogData;
        looks.priceSprites = {Engine::UI::MakeSprite("badge_can"), Engine::UI::MakeSprite("badge_cannot"),
                              Engine::UI::MakeSprite("coin"), Engine::UI::MakeSprite("key")};
        looks.generalSprites = {{Engine::UI::MakeSprite("tile0"), Engine::UI::MakeSprite("tile0_focused"),
                                 Engine::UI::MakeSprite("frame0")},
                                {Engine::UI::MakeSprite("tile1"), Engine::UI::MakeSprite("tile1_focused"),
                                 Engine::UI::MakeSprite("frame1")}};
        staticData->driverStaticData.suits = {SuitRecord(DriverSuit::Suit1, 0, 0), SuitRecord(DriverSuit::Suit2, 3000, 0),
                                              SuitRecord(DriverSuit::Suit3, 0, 150)};
        // The first flag marks the suit as owned, the second as worn. The worn suit is also named
        // in SelectedSettings below, and the two have to agree.
        User().Customization().Settings.Suits = {{DriverSuit::Suit1, true, true}};
        User().Customization().SelectedSettings.suit = DriverSuit::Suit1;
        // 5000 soft covers the 3000 of Suit2 and 500 hard covers the 150 of Suit3, so both offers
        // read as CanBuy.
        SetCoins(5000, 500);
        // The fake exists before the sign-in and is released last in TearDown, so it outlives the
        // logout and the base teardown.
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        stage = Marvane::Garage::GarageViews::BuildPreviewStage();
        // A frame runs on the new stage before the driver is fetched through the renderer
        // context's instance. The pointer is borrowed from the stage and not owned by the fixture.
        Frame();
        driver = Marvane::Contexts::Driver3DRendererContext::Instance()->Driver.Get();
    }
    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        GarageScreensFixture::TearDown();
        http.reset();
    }

    CustomizeDriverDialogContext* OpenScreen(Marvane::Dialogs::DialogStatePtr state = nullptr) {
        // Each opening points `panel` at the new screen's panel. Tile and Tap read it without a
        // check, so a test has to open the screen before using them.
        auto* screen = dynamic_cast<CustomizeDriverDialogContext*>(dialogs->Open(DialogTypeId::CustomizeDriverDialog, state));
        panel = screen ? screen->itemsPanel.Get() : nullptr;
        return screen;
    }
    // Finds the tile by its suit, not by position, and gives null when the panel has none. The
    // panel keeps ownership.
    DriverSuitItem* Tile(DriverSuit suit) const {
        for (const auto& tile : panel->Suits())
            if (tile->Type() == suit) return tile.get();
        return nullptr;
    }
    void Tap(DriverSuit suit) {
        Tile(suit)->SelfObject()->GetComponent<Engine::UI::Button>()->Press();
        Frame();
    }
    // The customisation saves sent, as their stored texts.
    std::vector<json> Saves() const {
        std::vector<json> saves;
        for (const auto& sent : http->sent)
            if (sent.request.url.find("UpdateUserData") != std::string::npos) {
                // The settings are JSON within JSON: the request body holds customization_settings
                // as a string, which needs a second parse. A save with Suit1 worn comes out as
                // {"suit": 0}.
                json body = json::parse(sent.request.body);
                saves.push_back(json::parse(body["Data"]["customization_settings"].get<std::string>()));
            }
        return saves;
    }
    // The animator of the suit the driver shows now.
    Engine::Animator* ShownAnimator() const {
        // Looked up anew on each call, because each suit object has its own animator and the shown
        // one changes with driver->Suit.
        for (const auto& object : driver->suits)
            if (object.type == driver->Suit) return object.animator.Get()->GetComponent<Engine::Animator>();
        return nullptr;
    }
    std::string Text(const std::string& key) const { return Marvane::Garage::Translate(localization, key); }
    std::string Name(CustomizeDriverDialogContext* screen) const { return screen->itemNameText->text; }

    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    Engine::GameObject* stage = nullptr;
    DriverObjectSelector* driver = nullptr;
    Marvane::Contexts::DriverItemsPanel* panel = nullptr;
};

TEST_F(CustomizeDriverScreenTest, OpenedOnASuitItFocusesItTwoFramesLaterAndOtherwiseKeepsTheWornOne) {
    struct Case {
        std::shared_ptr<CustomizeDriverDialogState> state;
        DriverSuit focused;
    };
    // Without a state, or with -1, the worn suit keeps the focus. The number counts suits from
    // zero, so 2 asks for Suit3.
    const std::vector<Case> cases = {{nullptr, DriverSuit::Suit1},
                                     {std::make_shared<CustomizeDriverDialogState>(-1), DriverSuit::Suit1},
                                     {std::make_shared<CustomizeDriverDialogState>(2), DriverSuit::Suit3}};
    for (const Case& c : cases) {
        CustomizeDriverDialogContext* screen = OpenScreen(c.state);
        ASSERT_NE(screen, nullptr);
        // Straight after opening, the worn suit has the focus in all three cases, even when
        // another was asked for; the request takes effect during the two frames below.
        EXPECT_EQ(panel->GetFocusedSuit()->Type(), DriverSuit::Suit1);
        EXPECT_EQ(Name(screen), Text("driver_suit_suit1"));
        EXPECT_EQ(screen->ActionButton()->State(), DialogActionButtonState::Selected);
        Frames(2);
        EXPECT_EQ(panel->GetFocusedSuit()->Type(), c.focused);
        EXPECT_EQ(driver->Suit, c.focused);
        // Focusing through the state only dresses the driver on stage; the stored selection
        // remains Suit1.
        EXPECT_EQ(User().Customization().SelectedSettings.suit, DriverSuit::Suit1);
        dialogs->CloseLast();
    }
}

TEST_F(CustomizeDriverScreenTest, ALookedAtSuitLeavesTheDriverAtCloseAndTheWornOneIsSavedOnce) {
    CustomizeDriverDialogContext* screen = OpenScreen();
    Tap(DriverSuit::Suit2);
    EXPECT_EQ(driver->Suit, DriverSuit::Suit2);
    EXPECT_EQ(Name(screen), Text("driver_suit_suit2"));
    EXPECT_EQ(screen->ActionButton()->State(), DialogActionButtonState::CanBuy);
    // Looking at a suit sends nothing; the save is expected at close.
    EXPECT_TRUE(Saves().empty());

    // Closing without equipping puts the worn suit back on the driver and starts it on "Idle".
    // Exactly one save goes out, carrying 0 for Suit1 and not the Suit2 that was looked at.
    dialogs->CloseLast();
    Frame();
    EXPECT_EQ(driver->Suit, DriverSuit::Suit1);
    ASSERT_NE(ShownAnimator(), nullptr);
    EXPECT_EQ(ShownAnimator()->FiredTriggers().back(), "Idle");
    EXPECT_EQ(Saves(), (std::vector<json>{json{{"suit", 0}}}));
}

TEST_F(CustomizeDriverScreenTest, BuyingASuitEquipsItAtOnceAndEquippingOneStoresIt) {
    // Ownership is added before the screen opens, so that its tile for Suit3 offers Select and not
    // a purchase.
    User().Customization().Settings.Suits.push_back({DriverSuit::Suit3, true, false});
    CustomizeDriverDialogContext* screen = OpenScreen();
    // Owned, not worn: the button equips it.
    Tap(DriverSuit::Suit3);
    ASSERT_EQ(screen->ActionButton()->State(), DialogActionButtonState::Select);
    screen->ActionButton()->Button()->Press();
    EXPECT_EQ(User().Customization().SelectedSettings.suit, DriverSuit::Suit3);
    EXPECT_TRUE(Tile(DriverSuit::Suit3)->IsSelected());
    EXPECT_EQ(screen->ActionButton()->State(), DialogActionButtonState::Selected);

    // The button reports a bought suit (after its purchase popups): it is marked and worn at once.
    Tap(DriverSuit::Suit2);
    // Raising the event by hand tests the screen's reaction to a reported purchase without running
    // the purchase itself.
    screen->ActionButton()->OnSuitBought.Raise(Tile(DriverSuit::Suit2));
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->IsBought());
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->IsSelected());
    // Wearing one suit has to take the mark off the previous one, or two tiles would read as
    // selected.
    EXPECT_FALSE(Tile(DriverSuit::Suit3)->IsSelected());
    EXPECT_EQ(User().Customization().SelectedSettings.suit, DriverSuit::Suit2);
    EXPECT_EQ(screen->ActionButton()->State(), DialogActionButtonState::Selected);
    EXPECT_EQ(driver->Suit, DriverSuit::Suit2);

    dialogs->CloseLast();
    Frame();
    EXPECT_EQ(driver->Suit, DriverSuit::Suit2);
    // Suit3 and then Suit2 were equipped, yet a single save is sent, at close, with the last
    // choice: 1 stands for Suit2.
    EXPECT_EQ(Saves(), (std::vector<json>{json{{"suit", 1}}}));
}

TEST_F(CustomizeDriverScreenTest, TheFingerSitsBesideTheListsMiddleButNeverPastItsAuthoredPlace) {
    CustomizeDriverDialogContext* screen = OpenScreen();
    // The authored place is the upper limit for x, read once before the handler starts moving the
    // finger.
    const float authored = screen->MaxFingerPositionX();
    EXPECT_EQ(screen->fingerRect->anchorMin, Engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(screen->fingerRect->anchorMax, Engine::Vector2(0.5f, 0.5f));
    const float y = screen->fingerRect->anchoredPosition.y;
    auto* list = static_cast<Engine::RectTransform*>(panel->GetActiveTabContainer());
    struct Case {
        float width, x;
    };
    // The expected x is half the list's width plus 50, capped at the authored place. Width 300
    // gives 150 + 50 = 200, and 2000 would give 1050 and is capped. With 2 * authored - 100 the
    // sum lands exactly on the limit, and one unit less in width gives half a unit less in x.
    for (const Case& c : {Case{300, 200}, Case{2000, authored}, Case{2 * authored - 100, authored},
                          Case{2 * authored - 101, authored - 0.5f}}) {
        list->sizeDelta.x = c.width;
        // The new width has no effect on the finger until the tab handler computes the position
        // again. Only x may move; y is compared with its value from before the loop.
        screen->TabSelectedHandler(0);
        EXPECT_FLOAT_EQ(screen->fingerRect->anchoredPosition.x, c.x) << c.width;
        EXPECT_EQ(screen->fingerRect->anchoredPosition.y, y);
    }
}

TEST_F(CustomizeDriverScreenTest, TheSuitsTabShowsTheFocusedSuitAndMovesPlayOnTheShownDriver) {
    CustomizeDriverDialogContext* screen = OpenScreen();
    Tap(DriverSuit::Suit3);
    // The label is emptied so that a rewrite can be seen: tab 0 must leave it empty, and the suits
    // tab must fill it again from the focused suit.
    screen->itemNameText->text.clear();
    screen->TabSelectedHandler(0);
    EXPECT_TRUE(Name(screen).empty());
    screen->TabSelectedHandler(CustomizeDriverDialogContext::SuitsTabIndex);
    EXPECT_EQ(Name(screen), Text("driver_suit_suit3"));
    EXPECT_EQ(screen->ActionButton()->State(), DialogActionButtonState::CanBuy);

    // Triggers fired while the suit was being put on are dropped first, so the list must hold
    // "Cheer" and nothing else.
    ShownAnimator()->ClearFiredTriggers();
    screen->PlayDriverAnimation("Cheer");
    EXPECT_EQ(ShownAnimator()->FiredTriggers(), (std::vector<std::string>{"Cheer"}));
}

TEST_F(CustomizeDriverScreenTest, DraggingOpensTheSuitsScreenSlidingInAndItsTapFocusesTheSuitHere) {
    CustomizeDriverDialogContext* screen = OpenScreen();
    // The suits screen opens on top of this one, and `panel` still refers to the customise screen
    // underneath.
    screen->OnDragToDialogHandler(DialogTypeId::DriverItemsDialog);
    auto* items = dynamic_cast<DriverItemsDialogContext*>(dialogs->GetLast());
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->IsSliding());
    Frames(20);
    // The third tile is Suit3. Pressing it closes the suits screen, and the focus reaches the
    // panel here within two frames, the same delay as when the screen is opened on a suit.
    items->itemsPanel.Get()->Suits()[2]->SelfObject()->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CustomizeDriverDialog}));
    Frames(2);
    EXPECT_EQ(panel->GetFocusedSuit()->Type(), DriverSuit::Suit3);
    EXPECT_EQ(driver->Suit, DriverSuit::Suit3);
}

}  // namespace
}  // namespace GarageTest
