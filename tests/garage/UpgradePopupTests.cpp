/*
 * Drives the kart upgrade popup in its buy and unequip modes and checks its texts, its buttons and
 * the player's perk set. A test gives the player a kart with chosen unlock, parts and perk
 * numbers, opens the popup for one perk and calls the button handlers directly. The perk set is
 * read straight after a press, with no wait for a reply, so what is checked there is the local
 * state. Kart records and wallet are filled before the popup opens, because its mode texts and
 * price check depend on them.
 */
#include <gtest/gtest.h>

#include "GarageScreensFixture.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "garage/GarageTexts.h"
#include "garage/UpgradeKartPopupDialogContext.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::UpgradeKartPopupDialogContext;
using Marvane::Dialogs::UpgradeKartPopupDialogState;
using Marvane::Enumerators::Perk;

// The upgrade popup over a kart with named perk records, the upgrade price 1000 and soft
// currency enough for it unless a test says otherwise.
class UpgradePopupTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        // SweetTooth gets no record here, and the last test relies on that. Each sprite is named
        // after its perk, so Scavenger's is "perk_Scavenger", the name the card test looks for.
        for (Perk perk : {Perk::Amped, Perk::Ghost, Perk::Monster, Perk::Scavenger})
            staticData->perksData.perkDatas.push_back(
                {perk, Engine::UI::MakeSprite("perk_" + std::string(Marvane::Enumerators::EnumName(perk)))});
        SetCoins(5000);
    }
    // An owned kart of `unlock` parts to assemble holding `parts`, with the first `bought` perks.
    void OwnKart(int unlock, int parts, int bought) {
        AddKart(KartId::SportKart2, unlock);
        Kart(KartId::SportKart2, parts, true);
        std::set<Perk> perks;
        // The size check makes `bought` a cap: 2 gives Amped and Ghost, 0 gives none, 3 or more
        // gives all three. Scavenger is never among them, so a test can buy it as a new perk.
        for (Perk perk : {Perk::Amped, Perk::Ghost, Perk::Monster})
            if (static_cast<int>(perks.size()) < bought) perks.insert(perk);
        User().PerksDataContainer().userPerkDatas[KartId::SportKart2].purchasedPerks = perks;
    }
    // `purchasing` picks the mode: true to buy the perk, false to take it off. The cast yields
    // nullptr for a dialog of another type, so callers assert on the result before using it.
    UpgradeKartPopupDialogContext* Open(Perk perk, bool purchasing) {
        auto* popup = dynamic_cast<UpgradeKartPopupDialogContext*>(notifications->Open(
            DialogTypeId::UpgradeKartPopupDialog,
            std::make_shared<UpgradeKartPopupDialogState>(KartId::SportKart2, perk, purchasing)));
        Frame();
        return popup;
    }
    std::string Text(const std::string& key) {
        return Marvane::Garage::Translate(Marvane::OptionalService<Marvane::LocalizationManager>(), key);
    }
    // A path that finds no object counts as not shown, so false covers both a hidden and an absent
    // button.
    static bool Shown(Engine::Component* root, const std::string& path) {
        Engine::GameObject* go = Find(root, path);
        return go && go->activeInHierarchy();
    }
};

TEST_F(UpgradePopupTest, TheSlotRuleDecidesBetweenTheBuyAndTheInfoTexts) {
    struct Case {
        const char* what;
        int unlock, parts, bought;
        bool canBuy;
    };
    // The step is half the unlock count, rounded down, and the next slot opens at unlock + step *
    // (bought + 1). Unlock 16 with one perk gives 16 + 8 * 2 = 32, so 32 parts pass and 31 fail;
    // unlock 15 with none gives 15 + 7 = 22. The last row has parts to spare, but three perks are
    // the limit.
    const Case cases[] = {
        {"unlock 16, one perk, 32 parts", 16, 32, 1, true},
        {"unlock 16, one perk, 31 parts", 16, 31, 1, false},
        {"odd unlock 15 gives step 7: 22 parts open the first slot", 15, 22, 0, true},
        {"odd unlock 15, 21 parts", 15, 21, 0, false},
        {"at the perk limit with parts to spare", 16, 500, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnKart(c.unlock, c.parts, c.bought);
        UpgradeKartPopupDialogContext* popup = Open(Perk::Scavenger, true);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->CanBuyMore(), c.canBuy);
        EXPECT_EQ(popup->title->text, Text(c.canBuy ? "perk_upgrade_title" : "popup_text_info_perk_title"));
        EXPECT_EQ(popup->warning->text,
                  Text(c.canBuy ? "popup_text_unequip_perk_warning" : "popup_text_info_perk_warning"));
        EXPECT_EQ(Shown(popup, "Main/ConfirmButton"), c.canBuy);
        EXPECT_FALSE(Shown(popup, "Main/UnequipButton"));
        // No press reaches the backend when the buy is refused.
        popup->OnConfirmButtonClick();
        EXPECT_EQ(User().PerksDataContainer().CheckKartContainsPerk(KartId::SportKart2, Perk::Scavenger), c.canBuy);
        while (!Popups().empty()) notifications->CloseLast();
        // The next row adds SportKart2 again with other numbers, so its perk and static records
        // are dropped first; a leftover one could decide the result instead.
        User().PerksDataContainer().userPerkDatas.clear();
        staticData->kartStaticData.karts.clear();
    }
}

TEST_F(UpgradePopupTest, UnequipModeWithTooFewPartsShowsTheInfoTextsButStillUnequips) {
    // With a step of 8 a third slot would open at 16 + 24 = 40 parts, so 31 are too few. That
    // changes the texts but not the right to remove Ghost.
    OwnKart(16, 31, 2);
    UpgradeKartPopupDialogContext* popup = Open(Perk::Ghost, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, Text("popup_text_info_perk_title"));
    EXPECT_EQ(popup->warning->text, Text("popup_text_info_perk_warning"));
    EXPECT_TRUE(Shown(popup, "Main/UnequipButton"));
    EXPECT_FALSE(Shown(popup, "Main/ConfirmButton"));
    popup->OnUnequipButtonClick();  // the change is local at once
    EXPECT_FALSE(User().PerksDataContainer().CheckKartContainsPerk(KartId::SportKart2, Perk::Ghost));
}

TEST_F(UpgradePopupTest, UnequipModeWithEnoughPartsShowsTheUnequipTexts) {
    OwnKart(16, 100, 1);
    UpgradeKartPopupDialogContext* popup = Open(Perk::Amped, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, Text("popup_text_unequip_perk_title"));
    EXPECT_EQ(popup->warning->text, Text("popup_text_unequip_perk_warning"));
}

TEST_F(UpgradePopupTest, AWalletShortOfThePriceGreysConfirmAndOpensTheNotEnoughPopup) {
    // 32 parts with one perk just open the second slot, so the wallet, one coin below the price,
    // is the only thing that stops this buy.
    OwnKart(16, 32, 1);
    SetCoins(999);
    UpgradeKartPopupDialogContext* popup = Open(Perk::Scavenger, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PriceLabel(), "1000");
    EXPECT_FALSE(popup->IsPossibleToUpgrade());
    EXPECT_EQ(popup->ConfirmClr(), popup->disableClr);
    // The greyed button still answers a press: the handler runs and opens the error dialog instead
    // of buying.
    popup->OnConfirmButtonClick();
    ASSERT_EQ(Popups().front(), DialogTypeId::ErrorDialog);
    auto* error = dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(User().PerksDataContainer().CheckKartContainsPerk(KartId::SportKart2, Perk::Scavenger));
}

TEST_F(UpgradePopupTest, ThePerkCardCarriesItsNameAndValueAndAMissingRecordKeepsIt) {
    OwnKart(16, 32, 1);
    // Title data values are strings, so the settings are dumped to JSON text first. The 1.5 given
    // here is the value the card's description must show.
    Marvane::TitleDataMap map{{"Perks_PROD1", nlohmann::json{{"AssemblePriceSC", 1000},
                                                               {"UpgradePriceSC", 1000},
                                                               {"PerksSettings", {{{"Perk", "Scavenger"}, {"Value", 1.5}}}}}
                                                  .dump()}};
    perksManager->OnGetTitleData(&map);
    UpgradeKartPopupDialogContext* popup = Open(Perk::Scavenger, true);
    ASSERT_NE(popup, nullptr);
    auto* perk = popup->perkItem.Get();
    ASSERT_NE(perk, nullptr);
    EXPECT_EQ(perk->PerkLabel(), Text("perk_label_scavenger"));
    EXPECT_EQ(perk->DescriptionLabel(), Marvane::Garage::FormatFirst(Text("perk_popup_description_scavenger"), "1.5"));
    ASSERT_NE(perk->PerkSprite(), nullptr);
    EXPECT_EQ(perk->PerkSprite()->name, "perk_Scavenger");
    while (!Popups().empty()) notifications->CloseLast();

    // No record: the card keeps its content and the buy reports the missing view.
    popup = Open(Perk::SweetTooth, true);
    ASSERT_NE(popup, nullptr);
    // Parts and coins would allow this buy, as they did for Scavenger above; the missing perk
    // record alone makes it impossible.
    EXPECT_TRUE(popup->perkItem->PerkLabel().empty());
    EXPECT_FALSE(popup->IsPossibleToUpgrade());
}

}  // namespace
}  // namespace GarageTest
