#include <gtest/gtest.h>

#include "GarageStandinFixture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "backend/commands/KartBuyCommand.h"
#include "backend/commands/PerkBuyCommand.h"
#include "garage/CurrentKartFavouriteButtonContext.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/UpgradeKartPopupDialogContext.h"

namespace GarageTest {
namespace {

TEST_F(GarageStandinTest, AConfirmedAssemblyIsBoughtOnceAndTheQueuedSecondIsRefused) {
    ASSERT_NO_FATAL_FAILURE(StartFunded());
    // The default funding gives 120 parts where 100 are needed, and 15000 coins where the assembly
    // costs 10000, so the card can be bought.
    ASSERT_EQ(User().KartsDataContainer().Get(KartId::SportKart2).partsCount, 120);
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart2)->GetKartCardStateId(), KartCardStateId::CanBuy);
    CurrentKartActionButtonContext* button = screen->actionButtonContext.Get();
    std::vector<KartId> bought;
    // The event is static and outlives this test, while the handler writes to a local vector.
    // Passing `this` as owner lets the handler be removed again before the vector goes away.
    CurrentKartActionButtonContext::OnKartBought.Subscribe([&bought](KartId id) { bought.push_back(id); }, this);

    Press(screen, "ActionButton/Body");
    ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::InfoNotificationDialog}));
    auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(confirm, nullptr);
    confirm->OnConfirmClick();
    EXPECT_TRUE(button->IsLoading());
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(http.To("AssembleKart").size(), 1u);
    button->ConfirmPurchase();  // a second confirmation before the answer
    // The queue counts the command in flight as well as the waiting one, so two are queued
    // although only one request has been sent.
    EXPECT_EQ(button->QueuedCommands(), 2u);
    EXPECT_EQ(http.To("AssembleKart").size(), 1u);

    // The wait lasts until no request is running, ten seconds at most, and then runs two more
    // frames. In that time the first command ends and the queued one gets its turn.
    WaitForReplies();
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    // Still one request: the second command ended without sending anything. The error dialog
    // checked below is its visible result, while the success screen belongs to the first.
    EXPECT_EQ(http.To("AssembleKart").size(), 1u);
    EXPECT_EQ(bought, (std::vector<KartId>{KartId::SportKart2}));
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::SportKart2)->bought);
    EXPECT_EQ(User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 5000);
    EXPECT_EQ(StoredSoftCurrency(), 5000);
    EXPECT_EQ(StoredItems("SportKart2"), 1);
    EXPECT_EQ(button->QueuedCommands(), 0u);
    EXPECT_FALSE(button->IsLoading());
    EXPECT_EQ(Screens().front(), DialogTypeId::SuccessBoughtDialog);
    EXPECT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ErrorDialog}));

    // The success popup closes: a guest is offered to link the account.
    notifications->CloseLast();
    // The error popup had to go first, so that the popup found after the success screen closes is
    // the new offer and not the old error.
    dialogs->CloseLast();
    Frame();
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    EXPECT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ConfirmationDialog}));
}

TEST_F(GarageStandinTest, ClosingTheScreenWritesOnlyTheChangedSquadRecordsInOneCall) {
    ASSERT_NO_FATAL_FAILURE(StartFunded());
    auto* screen = OpenCurrentKartOn(KartId::OffTrackKart1);
    WaitForReplies();
    // Requests made while the screen opened are dropped here, so any write found later comes from
    // the star or from closing.
    http.sent.clear();
    Press(screen, "FavouriteButton/Star");
    ASSERT_TRUE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->favourite);
    WaitForReplies();
    EXPECT_TRUE(http.To("UpdateUserData").empty());  // local until the screen closes
    std::set<std::string> changed;
    // The expected keys are worked out while the screen is still open, because they come from
    // comparing the player's karts with the old ones the screen holds.
    for (const auto& kart : User().KartsDataContainer().GetUpdatedFavKarts(screen->OldKarts())) changed.insert(kart->Key());
    ASSERT_FALSE(changed.empty());
    EXPECT_TRUE(changed.contains("kart_" + std::to_string(static_cast<int>(KartId::OffTrackKart1))));
    dialogs->CloseLast();
    WaitForReplies();
    const auto writes = http.To("UpdateUserData");
    ASSERT_EQ(writes.size(), 1u);
    json body = json::parse(writes[0].body, nullptr, false);
    std::set<std::string> written;
    for (const auto& [key, value] : body["Data"].items()) written.insert(key);
    // Comparing whole sets fails both when a changed record is missing and when an unchanged one
    // is sent along.
    EXPECT_EQ(written, changed);
    json stored = Post("Client/GetUserData", {{"Keys", nullptr}});
    const std::string key = "kart_" + std::to_string(static_cast<int>(KartId::OffTrackKart1));
    ASSERT_TRUE(stored["data"]["Data"].contains(key)) << stored.dump();
    // The stored record is JSON text inside "Value" and needs its own parse. The fallbacks turn a
    // missing value or flag into false, so the expectation fails without an exception.
    EXPECT_TRUE(json::parse(stored["data"]["Data"][key].value("Value", "{}"), nullptr, false).value("favourite", false));
}

// The counterpart of the test above: the same open, settle and close without touching the star, so
// a write sent on every close would be caught here.
TEST_F(GarageStandinTest, ClosingTheScreenWithoutChangesWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartFunded());
    OpenCurrentKartOn(KartId::OffTrackKart1);
    WaitForReplies();
    http.sent.clear();
    dialogs->CloseLast();
    WaitForReplies();
    EXPECT_TRUE(http.To("UpdateUserData").empty());
}

TEST_F(GarageStandinTest, AStarterKartGetsTheSuccessPopupButNoGuestWarning) {
    // The parts go to BattleKart1, and the owned list is given explicitly because the default one
    // already contains that kart, which would leave nothing to assemble.
    ASSERT_NO_FATAL_FAILURE(Fund("starter", 120, "BattleKart1", {"OffTrackKart1"}));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Load("starter"));
    auto* screen = OpenCurrentKartOn(KartId::BattleKart1);
    ASSERT_EQ(CardOf(screen->kartCardsContainerContext.Get(), KartId::BattleKart1)->GetKartCardStateId(), KartCardStateId::CanBuy);
    Press(screen, "ActionButton/Body");
    auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(confirm, nullptr);
    confirm->OnConfirmClick();
    WaitForReplies();
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::BattleKart1)->bought);
    EXPECT_EQ(Screens().front(), DialogTypeId::SuccessBoughtDialog);
    dialogs->CloseLast();
    Frame();
    // In the same place SportKart2 brings up a confirmation popup with the offer to link the
    // account; for this kart nothing may follow the success screen.
    EXPECT_TRUE(Popups().empty());
}

TEST_F(GarageStandinTest, InTheTutorialTheAssemblyNeedsNoConfirmationAndShowsNoSuccessPopup) {
    ASSERT_NO_FATAL_FAILURE(StartFunded());
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    // The tutorial is switched on after the screen has opened but before the press, so the press
    // itself has to take it into account.
    tutorial->SetTutorial(true);
    std::vector<KartId> bought;
    CurrentKartActionButtonContext::OnKartBought.Subscribe([&bought](KartId id) { bought.push_back(id); }, this);
    Press(screen, "ActionButton/Body");
    // Without the tutorial this press would open the confirmation popup. Here the command starts
    // directly, which the loading button and the sent request show.
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(screen->actionButtonContext->IsLoading());
    EXPECT_EQ(http.To("AssembleKart").size(), 1u);
    WaitForReplies();
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    EXPECT_EQ(bought, (std::vector<KartId>{KartId::SportKart2}));
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    // The tutorial skips the popups, not the price: 15000 - 10000 = 5000.
    EXPECT_EQ(StoredSoftCurrency(), 5000);
}

// The parts stay after an assembly, so the perk bar counts from them at once; one part short, the
// stand-in refuses what the client would send.
TEST_F(GarageStandinTest, AnAssembledKartKeepsItsPartsForThePerkBarAndOnePartShortIsRefused) {
    namespace fs = std::filesystem;
    const fs::path content = folder / "content";
    const fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
    fs::create_directories(content);
    for (const char* part : {"titledata", "backend", "staticdata"})
        fs::copy(authored / part, content / part, fs::copy_options::recursive);
    fs::copy_file(authored / "profanity.txt", content / "profanity.txt");
    std::ofstream(content / "titledata" / "RarityPartsCounts_PROD1.json", std::ios::trunc)
        << R"({"Common": 40, "Rare": 50, "Epic": 25, "Legendary": 10})";
    staticData->kartStaticData.Get(KartId::SportKart2)->unlockPriceParts = 40;
    ASSERT_NO_FATAL_FAILURE(Fund("sixty", 60));
    ASSERT_NO_FATAL_FAILURE(Fund("short", 39));
    ASSERT_NO_FATAL_FAILURE(Start(content));

    ASSERT_NO_FATAL_FAILURE(Load("sixty"));
    // The unlock count the client applies from the title data is the stand-in's.
    staticData->kartStaticData.Get(KartId::SportKart2)->unlockPriceParts = 40;
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    KartCartItemContext* card = CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart2);
    ASSERT_EQ(card->GetKartCardStateId(), KartCardStateId::CanBuy);
    bool assembled = false, refused = false;
    // The command is run directly, without the button and its confirmation popup. Exactly one of
    // the two flags should be set once the replies are in.
    auto command = std::make_shared<Model::Commands::UserCommands::KartBuyCommand>(
        User(), KartId::SportKart2, [&](KartId) { assembled = true; }, [&] { refused = true; });
    command->Execute();
    WaitForReplies();
    ASSERT_TRUE(assembled);
    EXPECT_FALSE(refused);
    // The screen is closed before the next load, which resets the user the screen was showing.
    dialogs->CloseAll();
    Frame();
    ASSERT_NO_FATAL_FAILURE(Load("sixty"));  // the next inventory read
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::SportKart2)->bought);
    EXPECT_EQ(User().KartsDataContainer().Find(KartId::SportKart2)->partsCount, 60);
    staticData->kartStaticData.Get(KartId::SportKart2)->unlockPriceParts = 40;
    screen = OpenCurrentKartOn(KartId::SportKart2);
    card = CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart2);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::Open);
    auto* upgrader = card->KartUpgrader.Get();
    ASSERT_NE(upgrader, nullptr);
    EXPECT_EQ(upgrader->UpgradePossibilityState, Marvane::Enumerators::UpgradeState::CanUpgrade);
    // The bar counts the parts beyond the unlock count: 60 - 40 = 20, against a step of half of
    // 40. A full bar means the first perk slot is open.
    EXPECT_EQ(upgrader->BarLabel(), "20/20");
    dialogs->CloseAll();
    Frame();

    ASSERT_NO_FATAL_FAILURE(Load("short"));
    staticData->kartStaticData.Get(KartId::SportKart2)->unlockPriceParts = 40;
    screen = OpenCurrentKartOn(KartId::SportKart2);
    card = CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart2);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::CannotUnlock);
    EXPECT_EQ(card->PriceLabel(), "39/40");
    assembled = refused = false;
    // The card already shows that 39 of 40 parts are not enough. Running the command anyway checks
    // that the purchase is refused too, with no kart stored and no coins taken.
    command = std::make_shared<Model::Commands::UserCommands::KartBuyCommand>(
        User(), KartId::SportKart2, [&](KartId) { assembled = true; }, [&] { refused = true; });
    command->Execute();
    WaitForReplies();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(assembled);
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::SportKart2)->bought);
    EXPECT_EQ(StoredItems("SportKart2"), 0);
    EXPECT_EQ(StoredSoftCurrency(), 15000);
}

// The slot rule holds at the stand-in too: BattleKart1 is Common (100 parts unlock it, 50 more
// open each slot). A request the client's own check would stop is refused and the local change
// undone; with the parts the perk costs the upgrade price once; removing is free.
TEST_F(GarageStandinTest, APerkBeyondTheSlotRuleIsRefusedAndUndoneWhileOneWithinItIsBoughtOnce) {
    using Marvane::Enumerators::Perk;
    using Model::Commands::UserCommands::PerkBuyCommand;
    // Both guests already own the kart, so only the parts differ: the first slot opens at 100 + 50
    // = 150, which 149 misses by one and 150 just meets.
    ASSERT_NO_FATAL_FAILURE(Fund("fewparts", 149, "BattleKart1", {"BattleKart1"}));
    ASSERT_NO_FATAL_FAILURE(Fund("enoughparts", 150, "BattleKart1", {"BattleKart1"}));
    ASSERT_NO_FATAL_FAILURE(Start());
    auto perksOf = [this] {
        std::vector<std::int32_t> perks;
        User().PerksDataContainer().TryGetArrayOfPerksForKart(KartId::BattleKart1, perks);
        return perks;
    };
    // The perks sit as JSON text in the custom data of the kart's own item; the parts item has
    // another id and is skipped. If no item carries such data the result is an empty array, so a
    // kart that never had a perk compares equal to one whose perks were removed.
    auto storedPerks = [this] {
        json inventory = Post("Client/GetUserInventory", json::object());
        for (const auto& item : inventory["data"]["Inventory"]) {
            if (item.value("ItemId", "") != "BattleKart1" || !item["CustomData"].is_object()) continue;
            return json::parse(item["CustomData"].value("perks", "{}"), nullptr, false).value("purchasedPerks",
                                                                                               json::array());
        }
        return json::array();
    };
    // Gives either a perk to add or one to remove, and returns after the replies have arrived. The
    // first callback notes the size of the local perk set each time the command reports a local
    // change, which makes an undo visible as a second entry.
    auto send = [this](std::optional<Perk> add, std::optional<Perk> remove, bool& succeeded, bool& failed,
                       std::vector<std::size_t>& localCounts) {
        auto command = std::make_shared<PerkBuyCommand>(
            User(), KartId::BattleKart1, add, remove,
            [this, &localCounts] {
                std::vector<std::int32_t> perks;
                User().PerksDataContainer().TryGetArrayOfPerksForKart(KartId::BattleKart1, perks);
                localCounts.push_back(perks.size());
            },
            [&succeeded] { succeeded = true; }, [&failed] { failed = true; });
        command->Execute();
        WaitForReplies();
    };

    ASSERT_NO_FATAL_FAILURE(Load("fewparts"));
    ASSERT_EQ(User().KartsDataContainer().Get(KartId::BattleKart1).partsCount, 149);
    bool succeeded = false, failed = false;
    std::vector<std::size_t> localCounts;
    send(Perk::Ghost, std::nullopt, succeeded, failed, localCounts);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(localCounts, (std::vector<std::size_t>{1, 0}));  // applied at once, then undone
    EXPECT_TRUE(perksOf().empty());
    EXPECT_EQ(storedPerks(), json::array());
    EXPECT_EQ(StoredSoftCurrency(), 15000);
    // Whatever the refusal opened is closed before the next guest is loaded, so it cannot linger
    // into that guest's part.
    dialogs->CloseAll();
    while (!Popups().empty()) notifications->CloseLast();
    Frame();

    ASSERT_NO_FATAL_FAILURE(Load("enoughparts"));
    succeeded = failed = false;
    localCounts.clear();
    send(Perk::Ghost, std::nullopt, succeeded, failed, localCounts);
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(failed);
    EXPECT_EQ(perksOf(), (std::vector<std::int32_t>{static_cast<std::int32_t>(Perk::Ghost)}));
    EXPECT_EQ(storedPerks(), json::array({static_cast<int>(Perk::Ghost)}));
    // One upgrade price is gone: 15000 - 1000 = 14000. The checks below expect the same balance,
    // since neither the refused perk nor the removal may cost anything.
    EXPECT_EQ(StoredSoftCurrency(), 14000);
    EXPECT_EQ(User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 14000);

    // A second perk needs 200 parts: refused, nothing charged.
    succeeded = failed = false;
    send(Perk::Monster, std::nullopt, succeeded, failed, localCounts);
    EXPECT_TRUE(failed);
    EXPECT_EQ(storedPerks(), json::array({static_cast<int>(Perk::Ghost)}));
    EXPECT_EQ(StoredSoftCurrency(), 14000);

    succeeded = failed = false;
    send(std::nullopt, Perk::Ghost, succeeded, failed, localCounts);
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(perksOf().empty());
    EXPECT_EQ(storedPerks(), json::array());
    EXPECT_EQ(StoredSoftCurrency(), 14000);
}

// Bought through the popup: the perk shows at once, the popup gives way to the success screen and
// the stand-in charges the price once and keeps the kart's set.
TEST_F(GarageStandinTest, APerkBoughtThroughThePopupIsChargedOnceAndKeptAtTheStandin) {
    using Marvane::Enumerators::Perk;
    // The popup needs a perk record with a sprite; without one it does not count the upgrade as
    // possible, and the checks before the press would fail.
    staticData->perksData.perkDatas.push_back({Perk::Ghost, Engine::UI::MakeSprite("perk_ghost")});
    ASSERT_NO_FATAL_FAILURE(Fund("popup", 150, "BattleKart1", {"BattleKart1"}));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Load("popup"));
    bool confirmed = false;
    // The state's last argument is a callback that sets `confirmed`, which is checked only after
    // the replies are in.
    auto* popup = dynamic_cast<Marvane::Contexts::UpgradeKartPopupDialogContext*>(notifications->Open(
        DialogTypeId::UpgradeKartPopupDialog,
        std::make_shared<Marvane::Dialogs::UpgradeKartPopupDialogState>(KartId::BattleKart1, Perk::Ghost, true,
                                                                        [&confirmed] { confirmed = true; })));
    ASSERT_NE(popup, nullptr);
    Frame();
    // 150 parts are exactly what the first slot of this kart needs, and the wallet covers the
    // price, so both conditions for the press hold.
    ASSERT_TRUE(popup->CanBuyMore());
    ASSERT_TRUE(popup->IsPossibleToUpgrade());
    popup->OnConfirmButtonClick();
    EXPECT_TRUE(User().PerksDataContainer().CheckKartContainsPerk(KartId::BattleKart1, Perk::Ghost));  // at once
    WaitForReplies();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(http.To("UpgradeKart").size(), 1u);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Screens().front(), DialogTypeId::SuccessBoughtDialog);
    EXPECT_EQ(StoredSoftCurrency(), 14000);
    EXPECT_EQ(User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), 14000);
    json inventory = Post("Client/GetUserInventory", json::object());
    json stored;
    for (const auto& item : inventory["data"]["Inventory"])
        if (item.value("ItemId", "") == "BattleKart1" && item["CustomData"].is_object())
            stored = json::parse(item["CustomData"].value("perks", "{}"), nullptr, false);
    EXPECT_EQ(stored.value("purchasedPerks", json()), json::array({static_cast<int>(Perk::Ghost)}));
}

}  // namespace
}  // namespace GarageTest
