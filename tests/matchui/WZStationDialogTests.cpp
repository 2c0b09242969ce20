/*
 * Drives a kart into a weapon station and checks the dialog that opens there: which item tiles and
 * kart cards it offers, how a choice is made and what the kart has after leaving. Arriving opens
 * the dialog with its enter button, pressing the button shows the tiles and cards, and going back
 * closes the dialog and starts the entrance cooldown. The kart, the station and its controller are
 * shared by all cases of a test, so looping tests must leave the station and clear that cooldown
 * before the next case. Slot numbers count from zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "backend/model/User.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "matchui/Countdown.h"
#include "matchui/WZStationBtnContex.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/WZStationItem.h"
#include "matchui/WZStationKart.h"
#include "platform/engine/GameObject.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/CombatTestItems.h"
#include "support/StationFixture.h"

namespace {

using Marvane::PowerupType;
using Marvane::WZStationDialogContext;
using Marvane::WZStationItem;
using Marvane::Enumerators::KartId;

// The fixture's stations with the dialog service, the player's data and a catalogue holding a
// soda launcher, a pizza shield and a nitro. Station A's slots are set by each test.
class WZStationDialogTest : public MarvaneTest::StationFixture {
protected:
    void AddServices() override {
        auto* registry = Marvane::ServiceLocator::Instance();
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
        // The localization system is global, so it is emptied before the default texts are loaded
        // and again in TearDown.
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>())->Init();
        dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        catalogue = MakeObject("ItemManager");
        // Kept inactive while it is filled, with ItemManager added last, so all three items are in
        // place when the object becomes active.
        catalogue->SetActive(false);
        MakeObject("Soda", catalogue->transform())->AddComponent<MarvaneTest::TestWeapon>();
        auto* shield = MakeObject("Shield", catalogue->transform())->AddComponent<MarvaneTest::TestWeapon>();
        // The soda weapon keeps the default type of TestWeapon, so the shield has to set its own
        // to be a different item.
        shield->powerupType = PowerupType::PizzaShield;
        MakeObject("Nitro", catalogue->transform())->AddComponent<MarvaneTest::TestNitro>();
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        catalogue->SetActive(true);
    }

    void TearDown() override {
        StationFixture::TearDown();
        // Runs after the base has torn down the stations, so no dialog is left that could still
        // want a text.
        I18n::LocalizationSystem::ResetForTests();
    }

    // The player's squad of bought favourites, in list order.
    void Squad(const std::vector<KartId>& ids, int slots = 3) {
        Model::User* user = data->CurrentUser();
        // Replaces the squad instead of adding to it, so an empty list gives a player without
        // favourites.
        user->KartsDataContainer().Karts.clear();
        for (KartId id : ids) {
            auto record = std::make_shared<Model::UserKartData>(id);
            record->bought = true;
            record->favourite = true;
            user->KartsDataContainer().Karts.push_back(record);
        }
        user->NumberOfStationKartSlots = slots;
    }

    // Drives the own kart into station A with these slot items; the dialog opens.
    WZStationDialogContext* Arrive(const std::vector<int>& items) {
        // The slots must be filled before the kart is placed, because reaching the station is what
        // opens the dialog.
        stationA->SetSlotIDs(items);
        Place(kart, stationA->transform()->position());
        // May be null when no dialog opened. Enter() passes that on, and the tests assert on it
        // before using the result.
        return controller()->Dialog();
    }
    WZStationDialogContext* Enter(const std::vector<int>& items) {
        WZStationDialogContext* dialog = Arrive(items);
        if (dialog != nullptr) dialog->OnEnterButtonClick();
        return dialog;
    }
    // Gives the first tile of the type, or null when the list has none.
    static WZStationItem* TileOf(const std::vector<WZStationItem*>& tiles, PowerupType type) {
        for (WZStationItem* tile : tiles)
            if (tile->Type == type) return tile;
        return nullptr;
    }

    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Engine::GameObject* catalogue = nullptr;
};

// A repair is due when the kart is damaged or a slot already holds a kit. A kit keeps its own
// slot, so the damaged kart with a kit in slot 1 gets the tile there. Without a kit the damaged
// kart gets it in slot 0, in place of the item listed there.
TEST_F(WZStationDialogTest, TheRepairTileIsOfferedOnlyWhenARepairIsDue) {
    const int kit = static_cast<int>(PowerupType::RepairKit);
    struct Case {
        const char* name;
        std::vector<int> items;
        bool damaged;
        int repairSlot;  // -1: no repair tile
    } cases[] = {
        {"full health, no kit", {1, 100, 3}, false, -1},
        {"damaged, no kit: the first slot", {1, 100, 3}, true, 0},
        {"full health, a kit in slot 2", {1, 100, kit}, false, 2},
        {"damaged, a kit in slot 1", {1, kit, 3}, true, 1},
    };
    for (const Case& c : cases) {
        // Health is set in every case, since the kart is shared and would otherwise keep the
        // previous case's damage.
        kart->Health->UpdateFromNetwork(c.damaged ? kart->Health->MaxValue() - 30 : kart->Health->MaxValue());
        WZStationDialogContext* dialog = Enter(c.items);
        ASSERT_NE(dialog, nullptr) << c.name;
        WZStationItem* repair = dialog->HealFullHpItem();
        EXPECT_EQ(repair != nullptr ? repair->SlotNumber() : -1, c.repairSlot) << c.name;
        // The repair tile takes the place of an item and is not an extra one, so the three lists
        // always add up to three.
        EXPECT_EQ(dialog->WeaponItems().size() + dialog->BoosterItems().size() + (repair ? 1u : 0u), 3u) << c.name;
        dialog->OnBackClickHandler();
        // Leaving put the station on cooldown, which would block the next case's entry. The kart
        // is then moved away and a frame is run, so that the next placement counts as a new
        // arrival.
        controller()->ResetCooldown();
        Place(kart, {0, 0, 0});
        Frame(kStep);
    }
}

TEST_F(WZStationDialogTest, ARespawnOffersNoRepairAndShowsAnotherItemInTheKitsSlot) {
    const int kit = static_cast<int>(PowerupType::RepairKit);
    // The damage would bring up a repair tile on a normal entry, so its absence can only come from
    // the respawn.
    kart->Health->UpdateFromNetwork(kart->Health->MaxValue() - 30);
    stationA->SetSlotIDs({1, kit, 3});
    // Enters directly with the respawn flag, without arriving or pressing the enter button.
    controller()->EnterStation(stationA, true);
    WZStationDialogContext* dialog = controller()->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsRespawning());
    EXPECT_EQ(dialog->HealFullHpItem(), nullptr);
    const int shown = stationA->FindSlot(1)->ItemId();
    // The substitute must be neither the kit nor an item the other two slots already show, which
    // rules out 1 and 3.
    EXPECT_NE(shown, kit);
    EXPECT_NE(shown, 1);
    EXPECT_NE(shown, 3);
    EXPECT_EQ(controller()->EnteredStation(), stationA);
}

// The pizza shield comes with one charge that can run out, the soda launcher with 100 and the
// unlimited flag. Each is chosen by its toggle, and the weapon is looked at after the dialog has
// been left.
TEST_F(WZStationDialogTest, ABoughtWeaponComesWithItsChargesAndCannotFireWhileTheKartIsInvincible) {
    struct Case {
        PowerupType weapon;
        int charges;
        bool unlimited;
    } cases[] = {{PowerupType::PizzaShield, 1, false}, {PowerupType::SodaLauncher, 100, true}};
    for (const Case& c : cases) {
        std::vector<std::string> visits;
        WZStationDialogContext* dialog = Enter({static_cast<int>(c.weapon), 100, 101});
        ASSERT_NE(dialog, nullptr);
        // Records each visit as the item name, a bar and the kart id, so one string shows both
        // parts.
        dialog->OnWZStationViseted.Subscribe(
            [&](bool, const std::string& item, const std::string& kartId) { visits.push_back(item + "|" + kartId); });
        WZStationItem* tile = TileOf(dialog->WeaponItems(), c.weapon);
        ASSERT_NE(tile, nullptr);
        tile->BuyToggle()->SetIsOn(true);
        dialog->OnBackClickHandler();
        EXPECT_EQ(kart->Weapon->Type, c.weapon);
        EXPECT_EQ(kart->Weapon->Charges(), c.charges);
        ASSERT_NE(kart->Weapon->Props, nullptr);
        EXPECT_EQ(kart->Weapon->Props->unlimitedCharges, c.unlimited);
        // Exactly one visit is reported, and nothing follows the bar because an item was taken and
        // no kart.
        EXPECT_EQ(visits, std::vector<std::string>{std::string(Marvane::PowerupName(c.weapon)) + "|"});
        EXPECT_TRUE(controller()->IsCooldown());
        EXPECT_FALSE(controller()->IsDialogOpen());
        // Stops 0.1 s short of the end of invincibility, and the next step goes 0.1 s past it, so
        // the weapon's cooldown is pinned to that duration from both sides.
        Simulate(settings.invincibilityDuration - 0.1, kStep);
        EXPECT_TRUE(kart->Weapon->IsCooldown());
        Simulate(0.2, kStep);
        EXPECT_FALSE(kart->Weapon->IsCooldown());
        controller()->ResetCooldown();
        Place(kart, {0, 0, 0});
        Frame(kStep);
    }
}

// Items and kart cards exclude each other. Choosing the nitro moves the selection from the second
// card back to the own kart's, and clicking the second card switches the nitro off again.
TEST_F(WZStationDialogTest, ABoosterTileGivesOneChargeAndAnItemReturnsTheCardToTheOwnKart) {
    Squad({KartId::SportKart1, KartId::SportKart2});
    WZStationDialogContext* dialog = Enter({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    auto cards = dialog->Karts();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->Id, kart->KartId);
    EXPECT_TRUE(cards[0]->IsSelected);
    cards[1]->OnClickHandler();
    EXPECT_TRUE(cards[1]->IsSelected);
    WZStationItem* nitro = TileOf(dialog->BoosterItems(), PowerupType::Nitro);
    ASSERT_NE(nitro, nullptr);
    nitro->BuyToggle()->SetIsOn(true);
    EXPECT_TRUE(cards[0]->IsSelected);
    EXPECT_FALSE(cards[1]->IsSelected);
    // A kart card clears the item again.
    cards[1]->OnClickHandler();
    EXPECT_FALSE(nitro->IsSelect);
    // Selects the item once more, so that the dialog is left with an item and not with another
    // kart.
    nitro->BuyToggle()->SetIsOn(true);
    dialog->OnBackClickHandler();
    EXPECT_EQ(kart->Booster->Type, PowerupType::Nitro);
    EXPECT_EQ(dialog->SelectedItemId(), "Nitro");
    // With the card back on the own kart there is no kart to change to, so the id is empty.
    EXPECT_EQ(dialog->SelectedKartId(), "");
}

TEST_F(WZStationDialogTest, LivesModePutsTheUnusedKartsFirstAndDisablesTheUsedOnes) {
    // The mode has to be changed first, because the lives controller that the cast below expects
    // belongs to this mode.
    karts.ModeChangedHandler(Marvane::Enumerators::GameplayMode::Immortal);
    auto* lives = dynamic_cast<Marvane::DeathControllerImmortal*>(karts.DeathController());
    ASSERT_NE(lives, nullptr);
    // The own kart must be the used one for this test: its card is then disabled, and the
    // selection has to fall on the first unused card instead.
    ASSERT_EQ(kart->KartId, KartId::SportKart1);
    lives->UsedKarts = {KartId::SportKart1};
    Squad({KartId::SportKart1, KartId::SportKart2, KartId::OffTrackKart1});
    WZStationDialogContext* dialog = Enter({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    std::vector<KartId> order;
    std::vector<bool> disabled;
    for (Marvane::WZStationKart* card : dialog->Karts()) {
        order.push_back(card->Id);
        disabled.push_back(card->IsDisabled);
    }
    // The squad is listed as SportKart1, SportKart2, OffTrackKart1. The used SportKart1 goes to
    // the end, and the two unused karts come out in the reverse of their list order.
    EXPECT_EQ(order, (std::vector<KartId>{KartId::OffTrackKart1, KartId::SportKart2, KartId::SportKart1}));
    EXPECT_EQ(disabled, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(dialog->Karts()[0]->IsSelected);
    // The three slots are the default of Squad(), which this test does not override.
    EXPECT_TRUE(logs->Contains("Remaining Kart slots: 3, favourites: 3, used: 1"));
}

TEST_F(WZStationDialogTest, WithoutFavouritesTheKartAreaReadsSoAndItemsCanStillBeBought) {
    Squad({});
    WZStationDialogContext* dialog = Enter({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Karts().empty());
    EXPECT_EQ(dialog->_kartsTitleText->text, WZStationDialogContext::NoFavouriteKartsText);
    // The whole scroll area is hidden, while the title stays to show the message.
    EXPECT_FALSE(dialog->_kartsScroll->gameObject()->activeSelf());
    EXPECT_EQ(dialog->WeaponItems().size() + dialog->BoosterItems().size(), 3u);
}

TEST_F(WZStationDialogTest, TheLeaveCooldownIsFifteenInTheTutorialTheStayDuringAStayObjectiveElseTheSettings) {
    // LeaveCooldown() is static and is not handed this object, so the zones must exist before the
    // loop calls it.
    auto* zones = MakeObject("Zones")->AddComponent<Marvane::ObjectiveZonesSettings>();
    // Differs from the tutorial's 15, so the result tells which of the two values was used.
    zones->stayInZoneTimeframe = 25;
    Marvane::Objective stay, reach;
    stay.type = Marvane::Enumerators::ObjectiveType::StayInZone;
    reach.type = Marvane::Enumerators::ObjectiveType::ReachZone;
    struct Case {
        bool tutorial;
        const Marvane::Objective* objective;
        int cooldown;
    } cases[] = {{true, &stay, 15}, {true, nullptr, 15}, {false, &stay, 25}, {false, &reach, -1}, {false, nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(WZStationDialogContext::LeaveCooldown(c.tutorial, c.objective), c.cooldown)
            << c.tutorial << " " << (c.objective ? static_cast<int>(c.objective->type) : -1);
}

TEST_F(WZStationDialogTest, EntryIsOpenInAReachObjectiveOrAlwaysUnderTheClassicRule) {
    auto* zones = MakeObject("Zones")->AddComponent<Marvane::ObjectiveZonesSettings>();
    Marvane::Objective stay, reach;
    stay.type = Marvane::Enumerators::ObjectiveType::StayInZone;
    reach.type = Marvane::Enumerators::ObjectiveType::ReachZone;
    // Only arrives, since the enter button and the closed notice belong to the dialog before the
    // station is entered.
    WZStationDialogContext* dialog = Arrive({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    struct Case {
        bool classic;
        bool alwaysOpen;
        const Marvane::Objective* objective;
        bool open;
    } cases[] = {
        {false, true, &reach, true},  {false, true, &stay, false}, {false, true, nullptr, false},
        {true, true, &stay, true},    {true, true, nullptr, true}, {true, false, &stay, false},
        {true, false, &reach, true},
    };
    for (const Case& c : cases) {
        zones->useClassicSettings = c.classic;
        zones->classicSettings.wzStationsAlwaysOpen = c.alwaysOpen;
        // Both flags are set before this call because the handler is what works out the state
        // again. One dialog serves all cases, so each call must also undo the previous result.
        dialog->ObjectiveStartedHandler(c.objective);
        EXPECT_EQ(dialog->IsEntryOpen(), c.open) << c.classic << c.alwaysOpen;
        EXPECT_EQ(dialog->EnterBtn()->gameObject()->activeSelf(), c.open);
        // Button and notice are opposites, so the player sees exactly one of them.
        EXPECT_EQ(dialog->_closedNotification->activeSelf(), !c.open);
    }
}

TEST_F(WZStationDialogTest, DuringTheEntranceCooldownTheEnterButtonCountsDownAndPressingChangesNothing) {
    // Set before arriving. The cooldown does not keep the dialog from opening, it only locks the
    // button.
    controller()->SetOnCooldown(4);
    WZStationDialogContext* dialog = Arrive({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->EnterBtn()->interactable());
    // The countdown and the text colour are read after one frame has run with the dialog open.
    Frame(kStep);
    EXPECT_DOUBLE_EQ(dialog->EnterBtnCountdown()->currentCountdown, 4.0) << "set; the button is hidden outside a reach objective";
    EXPECT_EQ(dialog->_enterBtnContext->TextColor(), dialog->_enterBtnContext->_enterCooldownColor);
    // Calls the handler directly, past the locked button, to show that the handler itself refuses
    // during the cooldown.
    dialog->OnEnterButtonClick();
    EXPECT_EQ(controller()->EnteredStation(), nullptr);
    // Runs slightly past the four seconds, so the check does not depend on the exact last frame.
    Simulate(4.1, kStep);
    EXPECT_TRUE(dialog->EnterBtn()->interactable());
    EXPECT_EQ(dialog->_enterBtnContext->TextColor(), dialog->_enterBtnContext->_enterDefaultColor);
    EXPECT_EQ(dialog->_enterBtnContext->TextLabel(), "Enter station");
}

TEST_F(WZStationDialogTest, ATileOfACoolingSlotStartsOffAndComesBackWhenItsCooldownEnds) {
    stationA->SetSlotIDs({1, 100, 3});
    // Needs the slots to be filled first. Enter() sets the same ids once more, and the cooldown
    // has to survive that.
    stationA->SetCooldownToSlot(0, 3);
    WZStationDialogContext* dialog = Enter({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    WZStationItem* tile = TileOf(dialog->WeaponItems(), PowerupType::SodaLauncher);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->BuyToggle()->interactable());
    EXPECT_FALSE(tile->BuyToggle()->isOn());
    Engine::UI::Text* seconds = stationA->FindSlot(0)->countdownText.Get();
    ASSERT_NE(seconds, nullptr);
    EXPECT_TRUE(seconds->gameObject()->activeSelf());
    EXPECT_EQ(seconds->text, "3");
    Simulate(3.1, kStep);
    EXPECT_TRUE(tile->BuyToggle()->interactable());
    // The end of the cooldown makes the tile usable again but does not select it for the player.
    EXPECT_FALSE(tile->BuyToggle()->isOn());
    EXPECT_FALSE(seconds->gameObject()->activeSelf());
}

TEST_F(WZStationDialogTest, ATileGrowsWhileSelectedAndOddTilesMoveTheirCheckmark) {
    WZStationDialogContext* dialog = Enter({1, 100, 3});
    ASSERT_NE(dialog, nullptr);
    WZStationItem* tile = TileOf(dialog->BoosterItems(), PowerupType::Nitro);
    ASSERT_NE(tile, nullptr);
    auto* rect = static_cast<Engine::RectTransform*>(tile->SelfObject()->transform());
    tile->BuyToggle()->SetIsOn(true);
    // Long enough for the tile to have started growing, so switching it off now catches the
    // animation midway.
    Simulate(0.06, kStep);
    tile->BuyToggle()->SetIsOn(false);  // restarts from where it stood
    // No frame has run since the switch, so a size above the default shows that the tile did not
    // jump back at once.
    EXPECT_GT(rect->sizeDelta.x, tile->DefaultSize().x);
    // Gives the animation time to finish, so the final size can be compared, with a small
    // tolerance for float steps.
    Simulate(0.2, kStep);
    EXPECT_NEAR(rect->sizeDelta.x, tile->DefaultSize().x, 1e-3f);
    tile->BuyToggle()->SetIsOn(true);
    Simulate(0.2, kStep);
    EXPECT_NEAR(rect->sizeDelta.x, tile->DefaultSize().x * WZStationItem::SELECTED_SCALE, 1e-3f);

    auto checkmark = [](WZStationItem* item) {
        // The checkmark is found by its path below the tile, so renaming either object in the tile
        // breaks this lookup.
        return static_cast<Engine::RectTransform*>(item->SelfObject()->transform()->Find("BGImage/CheckmarkImage"));
    };
    WZStationItem* odd = tile;  // slot 1
    WZStationItem* even = TileOf(dialog->WeaponItems(), PowerupType::SodaLauncher);
    EXPECT_FLOAT_EQ(checkmark(odd)->anchoredPosition.x, 5);
    // Only the difference from the odd tile's position is checked, so the even tile's own layout
    // may change freely.
    EXPECT_NE(checkmark(even)->anchoredPosition.x, 5);
}

// A capital gets a space before it unless it is the first letter or already follows a space, so
// "IceCannon" and "Ice Cannon" give the same text. Input made of blanks alone becomes empty.
TEST(WZStationItemText, SpacesGoBeforeInnerCapitals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"RollerGrillArtillery", "Roller Grill Artillery"},
                 {"IceCannon", "Ice Cannon"},
                 {"Ice Cannon", "Ice Cannon"},
                 {"  ", ""},
                 {"", ""},
                 {"Nitro", "Nitro"}};
    for (const Case& c : cases) EXPECT_EQ(WZStationItem::AddSpacesToSentence(c.in), c.out) << c.in;
}

}  // namespace
