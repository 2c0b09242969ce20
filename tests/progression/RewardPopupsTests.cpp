/*
 * Checks the skin box dialog and the purchase success popup on the shipped static data. A skin box
 * gets its type from the catalog item when its state is built, receives its contents through
 * SetContent, and then reveals them through repeated ShowReward calls until a further call closes
 * it and refreshes the player. The success popup takes what it shows from a state object, which a
 * test fills field by field or builds from a perk or a kart. Dialog tests open the dialog first
 * and then drive it by direct calls, simulated time and frames, reading the dialog chain to see
 * what is still open.
 */
#include <gtest/gtest.h>

// The fixture first: it brings the sign-in service, whose header must come before any other
// header that opens namespace Marvane::UI.
#include "progression/RewardScreensFixture.h"

#include <memory>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GainKartPartsAnimation.h"
#include "progression/SkinBoxDialogContext.h"

namespace RewardScreensTest {
namespace {

using Marvane::Contexts::SkinBoxDialogContext;
using Marvane::Contexts::SkinBoxDialogState;
using Marvane::Contexts::SuccessBoughtDialogContext;
using Marvane::Contexts::SuccessBoughtState;
using Marvane::Enumerators::ShopSpriteId;
using KartId = Marvane::Enumerators::KartId;

class RewardPopupsTest : public RewardScreensFixture {
protected:
    // The kart is the same in each result; the item id is what varies. A skin is looked up by that
    // id, so "NoKart_Skin1" is rejected although the content itself names SportKart1.
    static RewardItemContent Skin(const std::string& itemId) {
        RewardItemContent content = Content(StoreItemContentType::KartSkin, 1, KartId::SportKart1);
        GameBackend::ItemInstance item;
        item.ItemId = itemId;
        content.item = item;
        return content;
    }
    // A catalog item reduced to the two fields from which the box type is derived, the id and the
    // custom data.
    static GameBackend::CatalogItem Item(const std::string& id, const std::string& customData = {}) {
        GameBackend::CatalogItem item;
        item.ItemId = id;
        item.CustomData = customData;
        return item;
    }
};

TEST_F(RewardPopupsTest, TheBoxTypeComesFromTheItemIdElseFromItsCustomData) {
    struct Case {
        GameBackend::CatalogItem item;
        std::optional<ShopSpriteId> type;
    };
    // The first case has both sources and the id wins over the custom data. An id that is no box
    // type falls back to boxType, and an empty or absent boxType leaves the type unset.
    for (const Case& c : {Case{Item("StarBox", R"({"boxType": "EpicStarBox"})"), ShopSpriteId::StarBox},
                          Case{Item("SomeBox", R"({"boxType": "EpicStarBox"})"), ShopSpriteId::EpicStarBox},
                          Case{Item("SomeBox", R"({"boxType": ""})"), std::nullopt},
                          Case{Item("SomeBox"), std::nullopt}}) {
        SkinBoxDialogState state(c.item);
        EXPECT_EQ(state.BoxType, c.type) << c.item.ItemId << " " << c.item.CustomData;
        EXPECT_EQ(state.boxId, c.item.ItemId);
    }
    EXPECT_TRUE(logs->Contains("Can't get box type from SomeBox"));
    // Every star box type has its settings record.
    for (ShopSpriteId type : {ShopSpriteId::StarBox, ShopSpriteId::RareStarBox, ShopSpriteId::EpicStarBox,
                              ShopSpriteId::SuperStarBox})
        EXPECT_NE(staticData->SkinBoxesSettingsContainer().GetBoxSpite(type), nullptr);
    EXPECT_EQ(staticData->SkinBoxesSettingsContainer().GetBoxSpite(std::nullopt), nullptr);
}

TEST_F(RewardPopupsTest, TheSkinBoxRevealsOneContentPerTapAndTheTapAfterTheLastCloses) {
    // A dialog underneath makes the final check exact: after the last tap the chain must hold this
    // one alone, so the box closed itself and nothing else.
    dialogs->Open(DialogTypeId::DebugDialog);
    auto* box = dynamic_cast<SkinBoxDialogContext*>(
        dialogs->Open(DialogTypeId::SkinBoxDialog, std::make_shared<SkinBoxDialogState>(Item("StarBox"))));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BoxSprite(), staticData->SkinBoxesSettingsContainer().GetBoxSpite(ShopSpriteId::StarBox));
    // Taps before the contents change nothing.
    box->ShowReward();
    EXPECT_FALSE(box->AvailableToClaimRewards());
    EXPECT_TRUE(box->boxImage->gameObject()->activeSelf());

    // SetContent arms the box; before it, ShowReward has no effect and the box image stays.
    // ItemsLeft counts what is still hidden, so it runs 3, 2, 1, 0 over the next three taps.
    box->SetContent({Skin("SportKart1_Skin1"), Content(StoreItemContentType::Coins, 500),
                     Content(StoreItemContentType::Keys, 3)},
                    std::nullopt);
    EXPECT_EQ(box->ItemsLeft(), 3);
    box->ShowReward();
    EXPECT_FALSE(box->boxImage->gameObject()->activeSelf());
    EXPECT_EQ(box->ItemsLeft(), 2);
    // The number at the end of the id is the index into the kart's skins, so "SportKart1_Skin1" is
    // entry 1, not the first entry.
    const auto& skin = staticData->KartsData().Get(KartId::SportKart1)->skins.at(1);
    EXPECT_EQ(box->RewardSprite(), skin.sprite);
    EXPECT_EQ(box->RewardName(), "Racing Stripes Skin");
    box->ShowReward();
    EXPECT_EQ(box->ItemsLeft(), 1);
    EXPECT_EQ(box->RewardName(), "500 Coins");
    EXPECT_EQ(box->RewardSprite(), staticData->SkinBoxesSettingsContainer().coinsSprite);
    box->ShowReward();
    EXPECT_EQ(box->ItemsLeft(), 0);
    EXPECT_EQ(box->RewardSprite(), staticData->SkinBoxesSettingsContainer().keysSprite);
    // Counted right before the closing tap, so requests sent earlier do not matter and exactly one
    // new refresh is expected.
    std::size_t refreshes = Refreshes().size();
    box->ShowReward();
    Frame();
    EXPECT_EQ(Refreshes().size(), refreshes + 1);
    EXPECT_EQ(dialogs->GetDialoguesChain(), std::vector<DialogTypeId>{DialogTypeId::DebugDialog});
}

TEST_F(RewardPopupsTest, ASkinTheKartLacksIsSkippedAndEmptyContentsCloseTheBox) {
    auto* box = dynamic_cast<SkinBoxDialogContext*>(
        dialogs->Open(DialogTypeId::SkinBoxDialog, std::make_shared<SkinBoxDialogState>(Item("StarBox"))));
    ASSERT_NE(box, nullptr);
    // Two ways to fail: a known kart without that skin number, and an unknown kart name. Each is
    // logged with its id, and the taps leave the count at 2 because nothing was revealed.
    box->SetContent({Skin("SportKart1_Skin99"), Skin("NoKart_Skin1")}, std::nullopt);
    box->ShowReward();
    box->ShowReward();
    EXPECT_EQ(box->ItemsLeft(), 2);
    EXPECT_TRUE(logs->Contains("Can't get id from SportKart1_Skin99"));
    EXPECT_TRUE(logs->Contains("Can't get id from NoKart_Skin1"));

    // The second argument is the raw purchase result. With empty contents it goes into the log
    // message as it is, and the box closes without a tap.
    box->SetContent({}, std::string(R"({"Items":[]})"));
    Frame();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_TRUE(logs->Contains(R"(Content is IsNullOrEmpty!!! PurchaseItemResult: {"Items":[]})"));
}

TEST_F(RewardPopupsTest, ThePurchaseSuccessPopupIgnoresItsCloseButtonDuringTheFirstSecond) {
    dialogs->Open(DialogTypeId::DebugDialog);
    auto state = std::make_shared<SuccessBoughtState>();
    state->KartId = KartId::OffTrackKart1;
    state->RewardName = "Parts";
    state->RewardsCount = 12;
    state->IsActiveRarityImage = true;
    state->RarityText = "Rare";
    auto* popup = dynamic_cast<SuccessBoughtDialogContext*>(dialogs->Open(DialogTypeId::SuccessBoughtDialog, state));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->RewardsCountLabel(), "12");
    EXPECT_EQ(popup->RarityLabel(), "Rare");
    ASSERT_NE(popup->_successBoughtAnimation, nullptr);
    EXPECT_TRUE(popup->_successBoughtAnimation->gameObject()->activeSelf());

    // The click at 0.9 seconds is ignored and both dialogs stay open. Another 0.2 brings the popup
    // past one second, and the same click then closes it.
    Simulate(0.9);
    popup->OnReceiveBtnClick();
    Frame();
    EXPECT_EQ(dialogs->GetDialoguesChain().size(), 2u);
    Simulate(0.2);
    popup->OnReceiveBtnClick();
    Frame();
    EXPECT_EQ(dialogs->GetDialoguesChain(), std::vector<DialogTypeId>{DialogTypeId::DebugDialog});
}

TEST_F(RewardPopupsTest, SingleItemsShowNoCountNorPartsBarAndAPerkNoBadge) {
    // If the loaded data has no perks, the state is built with Perk::None and the sprite check is
    // skipped.
    auto* perks = staticData->PerksData().perkDatas.empty() ? nullptr : &staticData->PerksData().perkDatas.front();
    auto state = std::make_shared<SuccessBoughtState>(nullptr, perks ? perks->perkId : Marvane::Enumerators::Perk::None,
                                                      "Shield");
    auto* popup = dynamic_cast<SuccessBoughtDialogContext*>(dialogs->Open(DialogTypeId::SuccessBoughtDialog, state));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->RewardLabel(), "Shield");
    EXPECT_EQ(popup->RewardsCountLabel(), "");
    EXPECT_FALSE(popup->IsActiveRarityImage());
    EXPECT_FALSE(popup->_successBoughtAnimation->gameObject()->activeSelf());
    if (perks) {
        EXPECT_EQ(popup->RewardSprite(), perks->sprite);
    }

    // Only the state is built here and no dialog opens: the constructor itself takes the sprite
    // from the kart's first skin and turns the rarity into localized text.
    auto kart = std::make_shared<SuccessBoughtState>(nullptr, *staticData->KartsData().Get(KartId::BattleKart3));
    EXPECT_TRUE(kart->IsActiveRarityImage);
    EXPECT_EQ(kart->RewardSprite, staticData->KartsData().Get(KartId::BattleKart3)->skins.front().sprite);
    EXPECT_EQ(kart->RarityText, localization->GetTranslation("shop_parts_rarity_rare"));
}

}  // namespace
}  // namespace RewardScreensTest
