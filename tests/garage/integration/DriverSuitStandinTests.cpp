#include <gtest/gtest.h>

#include "GarageStandinFixture.h"

#include "../DriverSuitsHost.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "platform/ui/Canvas.h"

namespace GarageTest {
namespace {

using Marvane::Enumerators::DriverSuit;
using Marvane::Enumerators::GameResourceId;

// The suits as the catalogue prices them: Suit1 given to everyone, Suit2 for 3000 soft currency,
// Suit3 for 150 hard currency. The guests hold 15000 soft currency and no hard currency unless a
// test funds some.
class DriverSuitStandinTest : public GarageStandinTest {
protected:
    void SetUp() override {
        GarageStandinTest::SetUp();
        auto record = [](DriverSuit suit, int soft, int hard, bool forSale) {
            Marvane::StaticDatas::Drivers::DriverSuitStaticData data;
            data.suit = suit;
            data.price.softCurrency = soft;
            data.price.hardCurrency = hard;
            data.availableToPurchase = forSale;
            return data;
        };
        // The assignment replaces any suits the base set-up left, so the client's prices come from
        // these three records alone.
        staticData->driverStaticData.suits = {record(DriverSuit::Suit1, 0, 0, false), record(DriverSuit::Suit2, 3000, 0, true),
                                              record(DriverSuit::Suit3, 0, 150, true)};
    }
    json StoredCustomization() {
        json stored = Post("Client/GetUserData", {{"Keys", nullptr}});
        const json& entry = stored["data"]["Data"]["customization_settings"];
        return entry.is_object() ? json::parse(entry.value("Value", "null"), nullptr, false) : json();
    }
};

// One guest buys the soft-currency suit, another the hard-currency one.
TEST_F(DriverSuitStandinTest, ASuitBoughtThroughItsConfirmPopupIsOwnedWornAndChargedOnceInItsCurrency) {
    struct Case {
        const char* guest;
        DriverSuit suit;
        const char* currency;
        std::int64_t soft, hard;  // left after the purchase
    };
    // Both guests start with 15000 soft and 200 hard currency. Suit2 leaves 15000 - 3000 = 12000
    // and the hard currency untouched; Suit3 leaves 200 - 150 = 50 and the soft currency
    // untouched.
    const Case cases[] = {{"soft", DriverSuit::Suit2, "SC", 12000, 200}, {"hard", DriverSuit::Suit3, "HC", 15000, 50}};
    // Fund reads this amount when it is called, so it has to be set before the accounts are
    // written.
    fundedHardCurrency = 200;
    for (const Case& c : cases) ASSERT_NO_FATAL_FAILURE(Fund(c.guest, 120));
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guest);
        // Load also empties the recorded requests, so the count of one purchase below holds for
        // each guest separately.
        ASSERT_NO_FATAL_FAILURE(Load(c.guest));
        ASSERT_EQ(User().Customization().SelectedSettings.suit, DriverSuit::Suit1);
        // The host looks the container up on each call instead of holding a reference, since the
        // load further down resets the user while the host is still alive.
        DriverSuitsHost host(*dialogs->Canvas()->gameObject(), [this]() -> Model::CustomizationSettingsContainer& {
            return User().Customization();
        });
        Frame();
        Marvane::Contexts::DriverSuitItem* tile = host.Tile(c.suit);
        ASSERT_NE(tile, nullptr);
        ASSERT_FALSE(tile->IsBought());
        DriverSuitsHost::Tap(tile);
        Frame();
        host.PressButton();
        Frame();
        ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::InfoNotificationDialog}));
        auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(http.To("PurchaseItem").empty());  // nothing is bought before the confirmation
        confirm->OnConfirmClick();
        WaitForReplies();

        // An assertion, because the next line indexes the first request.
        ASSERT_EQ(http.To("PurchaseItem").size(), 1u);
        json request = json::parse(http.To("PurchaseItem")[0].body, nullptr, false);
        EXPECT_EQ(request.value("ItemId", ""), std::string(Marvane::Enumerators::EnumName(c.suit)));
        EXPECT_EQ(request.value("VirtualCurrency", ""), c.currency);
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(Screens().front(), DialogTypeId::SuccessBoughtDialog);
        EXPECT_TRUE(tile->IsBought());
        EXPECT_TRUE(tile->IsSelected());
        auto& customization = User().Customization();
        ASSERT_NE(customization.Get(c.suit), nullptr);
        EXPECT_TRUE(customization.Get(c.suit)->bought);
        EXPECT_EQ(customization.SelectedSettings.suit, c.suit);
        // The client's balance and the stored one are compared with the same numbers, so a charge
        // made twice or on one side only would show.
        EXPECT_EQ(User().GameResourceContainer().GetCount(GameResourceId::SoftCurrency), c.soft);
        EXPECT_EQ(User().GameResourceContainer().GetCount(GameResourceId::HardCurrency), c.hard);
        EXPECT_EQ(StoredCurrency("SC"), c.soft);
        EXPECT_EQ(StoredCurrency("HC"), c.hard);
        EXPECT_EQ(StoredItems(std::string(Marvane::Enumerators::EnumName(c.suit))), 1);
        // The suit is stored as its enum number, and comparing the whole object also rules out any
        // further field.
        EXPECT_EQ(StoredCustomization(), (json{{"suit", static_cast<int>(c.suit)}}));
        EXPECT_EQ(host.button->State(), Marvane::Contexts::DialogActionButtonState::Selected);

        // The next full load keeps the suit owned and worn.
        ASSERT_NO_FATAL_FAILURE(Load(c.guest));
        ASSERT_NE(User().Customization().Get(c.suit), nullptr);
        EXPECT_TRUE(User().Customization().Get(c.suit)->bought);
        EXPECT_EQ(User().Customization().SelectedSettings.suit, c.suit);
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(DriverSuitStandinTest, AHardCurrencySuitTheGuestCannotPayOffersTheShopAndTheWornSuitIsSaved) {
    // No hard currency amount is set here, so the account gets no "HC" row at all.
    ASSERT_NO_FATAL_FAILURE(StartFunded());
    DriverSuitsHost host(*dialogs->Canvas()->gameObject(), [this]() -> Model::CustomizationSettingsContainer& {
        return User().Customization();
    });
    Frame();
    // Suit3 costs hard currency the guest has none of: the shop is offered, nothing is bought.
    DriverSuitsHost::Tap(host.Tile(DriverSuit::Suit3));
    host.PressButton();
    Frame();
    EXPECT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ConfirmationDialog}));
    notifications->CloseLast();
    // The tap on Suit3 did not change what is worn: the panel is told to save, and the stored suit
    // is still Suit1.
    host.panel->SentDataToServer();
    WaitForReplies();
    EXPECT_EQ(StoredCustomization(), (json{{"suit", static_cast<int>(DriverSuit::Suit1)}}));
    EXPECT_TRUE(http.To("PurchaseItem").empty());
    EXPECT_EQ(StoredItems("Suit3"), 0);
}

}  // namespace
}  // namespace GarageTest
