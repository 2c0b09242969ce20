#include <gtest/gtest.h>

#include "GarageStandinFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/InfoNotificationDialogContext.h"
#include "backend/model/UserKartData.h"
#include "garage/Kart3dRendererContext.h"
#include "garage/KartSkinsScene.h"
#include "garage/SkinDialogActionButtonContext.h"
#include "garage/SkinDialogContext.h"
#include "garage/SkinDialogState.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::Kart3dRendererContext;
using Marvane::Contexts::KartSkinsScene;
using Marvane::Contexts::SkinActionState;
using Marvane::Contexts::SkinDialogContext;
using Marvane::Enumerators::GameResourceId;

// The skins screen of OffTrackKart1, owned and selected, with its authored skins: 1 for 2000
// soft currency, 3 for 250 hard currency. The guest holds 15000 soft and 500 hard currency.
class SkinStandinTest : public GarageStandinTest {
protected:
    // Fatal assertions leave only the function they stand in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE; otherwise a failed start would go on into a test with null
    // pointers. The amount is set before Fund and Start run, so it is in place for both.
    void StartWithSkins(std::int64_t hardCurrency = 500) {
        fundedHardCurrency = hardCurrency;
        ASSERT_NO_FATAL_FAILURE(Fund("skins", 0, "SportKart2", {"OffTrackKart1"}));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Load("skins"));
        Model::StaticDatas::StaticData authored;
        std::string error;
        ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                     authored, error))
            << error;
        // The kart's skins are replaced by the ones from the content folder, after Load, so the
        // prices in the tests are the authored ones. The two price checks below stop the test
        // early if that content changes, since later totals are built on 2000 and 250.
        staticData->kartStaticData.Get(KartId::OffTrackKart1)->skins = authored.KartsData().Get(KartId::OffTrackKart1)->skins;
        ASSERT_EQ(Skin(1).price.softCurrency, 2000);
        ASSERT_EQ(Skin(3).price.hardCurrency, 250);
        // Leaves exactly one kart selected, whatever was set before. This comes ahead of building
        // the preview stage, and the check on the renderer's current kart below depends on it.
        for (auto& kart : User().KartsDataContainer().Karts) kart->selected = kart->id == KartId::OffTrackKart1;
        ASSERT_TRUE(User().KartsDataContainer().Get(KartId::OffTrackKart1).bought);
        Marvane::Garage::GarageViews::BuildPreviewStage();
        Frame();
        renderer = Kart3dRendererContext::Instance();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->CurrentKartId(), KartId::OffTrackKart1);
        screen = dynamic_cast<SkinDialogContext*>(dialogs->Open(
            DialogTypeId::SkinDialog, std::make_shared<Marvane::Dialogs::SkinDialogState>(KartId::OffTrackKart1)));
        ASSERT_NE(screen, nullptr);
        Frame();
    }
    // Dereferences the lookup directly, so it is meant only for ids the kart really has, such as 1
    // and 3 here.
    const Marvane::StaticDatas::Karts::KartSkinStaticData& Skin(int id) {
        return *staticData->kartStaticData.Get(KartId::OffTrackKart1)->FindSkin(id);
    }
    // Moves the showroom up to the skin `id` and lets the move end.
    void ShowSkin(int id) {
        // Movement goes one way, towards higher ids, so a test must visit skins in ascending
        // order. Asking for skin 1 while skin 3 is in the centre would skip the loop and fail the
        // assertion after it.
        while (screen->CurrentKartModel() && screen->CurrentKartModel()->skinId < id) {
            Press(screen, "PreviousButton");
            // The extra 0.1 runs the clock past the end of the move, so the next press doesn't
            // arrive in the middle of it.
            Simulate(KartSkinsScene::ANIMATION_DURATION + 0.1);
        }
        ASSERT_EQ(screen->CurrentKartModel()->skinId, id);
    }
    // Buys the centre skin through its confirmation and waits for the answer.
    void BuyShownSkin() {
        // A skin that is already owned fails here instead of being selected by the same button,
        // which serves both purposes.
        ASSERT_EQ(screen->actionButtonContext->State(), SkinActionState::Buy);
        Press(screen, "ActionButton/Body");
        ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::InfoNotificationDialog}));
        auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
        ASSERT_NE(confirm, nullptr);
        confirm->OnConfirmClick();
        WaitForReplies();
        EXPECT_TRUE(Popups().empty());
        ASSERT_EQ(Screens().front(), DialogTypeId::SuccessBoughtDialog);
        // The success dialog lies in front of the skins screen after a purchase. Closing it brings
        // the screen back to the front, so the caller can go on pressing its buttons.
        dialogs->CloseLast();
        Frame();
        ASSERT_EQ(Screens().front(), DialogTypeId::SkinDialog);
    }
    std::int64_t Wallet(GameResourceId id) { return User().GameResourceContainer().GetCount(id); }
    // The purchases sent so far number `count`, the last one of `itemId` at `price` in `currency`.
    void ExpectLastPurchase(std::size_t count, const std::string& itemId, const std::string& currency, int price) {
        const auto purchases = http.To("PurchaseItem");
        // The count covers purchases since http.sent was last cleared. It is checked before back()
        // is used, so a purchase that was never sent fails here instead of reading from an empty
        // list.
        ASSERT_EQ(purchases.size(), count);
        json request = json::parse(purchases.back().body, nullptr, false);
        EXPECT_EQ(request.value("ItemId", ""), itemId);
        EXPECT_EQ(request.value("VirtualCurrency", ""), currency);
        EXPECT_EQ(request.value("Price", 0), price);
    }

    Kart3dRendererContext* renderer = nullptr;
    SkinDialogContext* screen = nullptr;
};

// The balances go from 15000 soft and 500 hard to 13000 and 500 after skin 1, then to 13000 and
// 250 after skin 3. Checking both currencies each time shows that a purchase leaves the other one
// alone.
TEST_F(SkinStandinTest, SkinsBoughtInEitherCurrencyAreOwnedAndDebitedOnceAndTheSelectedOneIsStoredAndShown) {
    ASSERT_NO_FATAL_FAILURE(StartWithSkins());
    ASSERT_EQ(Wallet(GameResourceId::SoftCurrency), 15000);
    ASSERT_EQ(Wallet(GameResourceId::HardCurrency), 500);

    ASSERT_NO_FATAL_FAILURE(ShowSkin(1));
    EXPECT_EQ(screen->actionButtonContext->_priceText->text, "2000");
    ASSERT_NO_FATAL_FAILURE(BuyShownSkin());
    ExpectLastPurchase(1, "OffTrackKart1_Skin1", "SC", 2000);
    EXPECT_EQ(Wallet(GameResourceId::SoftCurrency), 13000);
    EXPECT_EQ(Wallet(GameResourceId::HardCurrency), 500);
    EXPECT_EQ(StoredCurrency("SC"), 13000);
    EXPECT_EQ(StoredCurrency("HC"), 500);
    EXPECT_EQ(StoredItems("OffTrackKart1_Skin1"), 1);
    // Buying doesn't select: the skin is owned now, but the button offers Select until it is
    // pressed again.
    EXPECT_EQ(screen->actionButtonContext->State(), SkinActionState::Select);

    ASSERT_NO_FATAL_FAILURE(ShowSkin(3));
    EXPECT_EQ(screen->actionButtonContext->_priceText->text, "250");
    ASSERT_NO_FATAL_FAILURE(BuyShownSkin());
    ExpectLastPurchase(2, "OffTrackKart1_Skin3", "HC", 250);
    EXPECT_EQ(Wallet(GameResourceId::SoftCurrency), 13000);
    EXPECT_EQ(Wallet(GameResourceId::HardCurrency), 250);
    EXPECT_EQ(StoredCurrency("SC"), 13000);
    EXPECT_EQ(StoredCurrency("HC"), 250);
    EXPECT_EQ(StoredItems("OffTrackKart1_Skin3"), 1);
    EXPECT_EQ(StoredItems("OffTrackKart1_Skin1"), 1);

    // Selecting the hard-currency skin stores the kart's record and the kart preview wears it.
    http.sent.clear();
    // The same button that bought the skin now selects it. The request log was emptied just
    // before, so the counts below cover this press alone.
    Press(screen, "ActionButton/Body");
    EXPECT_EQ(screen->actionButtonContext->State(), SkinActionState::Selected);
    WaitForReplies();
    const std::string key = Model::UserKartData::KeyOf(KartId::OffTrackKart1);
    const auto writes = http.To("UpdateUserData");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(json::parse(writes[0].body, nullptr, false)["Data"].contains(key));
    json stored = Post("Client/GetUserData", {{"Keys", nullptr}});
    ASSERT_TRUE(stored["data"]["Data"].contains(key)) << stored.dump();
    json record = json::parse(stored["data"]["Data"][key].value("Value", "{}"), nullptr, false);
    // Gathers every id flagged as selected, so a flag left on another skin would show up as an
    // extra entry and fail the comparison with {3}.
    std::vector<int> selected;
    for (const auto& skin : record["skinData"]["skinData"])
        if (skin.value("selected", false)) selected.push_back(skin.value("id", -1));
    EXPECT_EQ(selected, (std::vector<int>{3}));
    EXPECT_EQ(renderer->CurrentKartId(), KartId::OffTrackKart1);
    EXPECT_EQ(renderer->CurrentSkinId(), 3);
    ASSERT_NE(renderer->Kart(), nullptr);
    EXPECT_EQ(renderer->Kart()->gameObject()->name(), Skin(3).prefab + "(Clone)");
    // Nothing more was bought or debited on the way.
    EXPECT_TRUE(http.To("PurchaseItem").empty());
    EXPECT_EQ(StoredCurrency("SC"), 13000);
    EXPECT_EQ(StoredCurrency("HC"), 250);
}

// The stand-in holds no hard currency while the mirror believes it holds 500: the refused purchase
// only closes its confirmation, and nothing is bought or debited on either side.
TEST_F(SkinStandinTest, ARefusedPurchaseOnlyClosesTheConfirmation) {
    ASSERT_NO_FATAL_FAILURE(StartWithSkins(0));
    User().GameResourceContainer().Add(GameResourceId::HardCurrency, 500);
    ASSERT_NO_FATAL_FAILURE(ShowSkin(3));
    ASSERT_EQ(screen->actionButtonContext->State(), SkinActionState::Buy);
    // BuyShownSkin can't be used here, because it expects the success dialog to follow the
    // confirmation.
    Press(screen, "ActionButton/Body");
    auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(confirm, nullptr);
    confirm->OnConfirmClick();
    WaitForReplies();
    // Proves the request really went out, so the unchanged balances below result from a refusal
    // and not from a purchase that was never tried.
    ExpectLastPurchase(1, "OffTrackKart1_Skin3", "HC", 250);
    const std::vector<DialogTypeId> popups = Popups();
    // Only the confirmation has to be gone; other popups are allowed at this point.
    EXPECT_EQ(std::find(popups.begin(), popups.end(), DialogTypeId::InfoNotificationDialog), popups.end());
    EXPECT_EQ(Screens().front(), DialogTypeId::SkinDialog);
    EXPECT_FALSE(User().KartsDataContainer().Get(KartId::OffTrackKart1).skinData.Get(3).bought);
    EXPECT_EQ(Wallet(GameResourceId::HardCurrency), 500);
    EXPECT_EQ(StoredItems("OffTrackKart1_Skin3"), 0);
    EXPECT_EQ(StoredCurrency("SC"), 15000);
    EXPECT_EQ(screen->actionButtonContext->State(), SkinActionState::Buy);
}

}  // namespace
}  // namespace GarageTest
