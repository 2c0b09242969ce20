/*
 * Checks the garage's list of kart cards: which karts get a card, how the cards are sorted and
 * filtered, and how the list reacts to squad moves, wallet changes, purchases and presses. A test
 * fills the fixture's static and user data, calls MakeList, and compares the visible cards through
 * Shown. Filtering hides cards and leaves them in the list, so visible cards and stored items are
 * counted separately. Calendar data and the tutorial flag are set before the list is made, because
 * they affect what it builds or listens to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageFixture.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartCardUpgraderContext.h"
#include "platform/engine/GameObject.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::KartCardBackgroundStyleId;
using Marvane::Contexts::KartCardsContainerContext;
using Marvane::Contexts::KartCardsFilter;
using Marvane::Contexts::KartCardStateId;
using Marvane::Contexts::KartCartItemContext;
using Marvane::Contexts::SquadCardItemContext;

// The assembly price of 1000 and player level 5 are the thresholds behind the card states here: 0
// coins means CannotBuy, 1000 means CanBuy, and a kart with unlock level 9 stays locked.
class KartCardsContainerTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        SetAssemblePrice(1000);
        SetLevel(5);
    }

    // Adds the component to a fresh object and then initialises it, so the data must be in place
    // by now. The object is kept in listObject for tests that destroy the list; a second call
    // overwrites that pointer without destroying the earlier list.
    KartCardsContainerContext* MakeList(KartCardsFilter filter = {},
                                        KartCardBackgroundStyleId style = KartCardBackgroundStyleId::EvenNotEven) {
        listObject = MakeObject("CardList");
        auto* list = listObject->AddComponent<KartCardsContainerContext>();
        list->Init(filter, style);
        return list;
    }

    // The kart ids of the visible kart cards, in list order; slot cards read "slot".
    static std::vector<std::string> Shown(const KartCardsContainerContext& list) {
        std::vector<std::string> shown;
        // BaseItems holds kart cards and squad slot cards together, so the dynamic cast tells them
        // apart. Inactive items are passed over because a filter hides cards without removing
        // them.
        for (const auto& item : *list.BaseItems()) {
            if (!item->IsActive()) continue;
            if (auto* card = dynamic_cast<KartCartItemContext*>(item.get()))
                shown.emplace_back(Marvane::Enumerators::EnumName(card->KartId()));
            else
                shown.emplace_back("slot");
        }
        return shown;
    }

    // Finds a card whether it is visible or hidden. A null result therefore means that the list
    // made no card for the kart, which is how the season test tells absent from filtered out.
    static KartCartItemContext* CardOf(const KartCardsContainerContext& list, KartId id) {
        for (const auto& card : list.KartItems())
            if (card->KartId() == id) return card.get();
        return nullptr;
    }

    // Feeds the calendar the way a title data reply does, with the events as a JSON string under
    // their key. The map is local and passed by pointer for the length of the call.
    void Deliver(const std::string& events) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", events}};
        calendar->OnGetTitleData(&map);
    }

    // Three owned karts filling the squad in this order, shown with the squad filter.
    KartCardsContainerContext* FullSquadList() {
        // Places 0, 1 and 2 are all taken, so the squad filter has no free place to fill with a
        // slot card.
        for (KartId id : {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1}) AddKart(id, 10);
        Owned(KartId::SportKart1, 0, true);
        Owned(KartId::SportKart2, 1);
        Owned(KartId::BattleKart1, 2);
        KartCardsFilter squad;
        squad.isFavourite = true;
        return MakeList(squad);
    }

    Engine::GameObject* listObject = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(KartCardsContainerTest, UnaffordableKartsOfOneRaritySortByKartId) {
    // The karts go in as BattleKart2, SportKart2, OffTrackKart1, which differs from the expected
    // order, so a list that merely kept the order of adding would fail.
    for (KartId id : {KartId::BattleKart2, KartId::SportKart2, KartId::OffTrackKart1}) Kart(id, 10), AddKart(id, 10);
    SetCoins(0);
    auto* list = MakeList();
    EXPECT_EQ(Shown(*list), (Names{"SportKart2", "OffTrackKart1", "BattleKart2"}));
    EXPECT_EQ(list->KartItems()[0]->GetKartCardStateId(), KartCardStateId::CannotBuy);
}

// Both the raw counts, 7 against 3, and the order of adding would put SportKart2 first. Only the
// ratio, 0.75 against 0.7, gives the expected order.
TEST_F(KartCardsContainerTest, KartsShortOfPartsSortByProgressNotByParts) {
    AddKart(KartId::SportKart2, 10);
    AddKart(KartId::SportKart1, 4);
    Kart(KartId::SportKart2, 7);
    Kart(KartId::SportKart1, 3);
    auto* list = MakeList();
    EXPECT_EQ(Shown(*list), (Names{"SportKart1", "SportKart2"}));  // 3/4 before 7/10
}

// One kart stands for each group: two squad places, one owned outside the squad, one ready to
// assemble and one locked by level. The squad karts are entered in reverse of their places, and
// the Epic kart still comes after them.
TEST_F(KartCardsContainerTest, SquadFirstThenOwnedThenAffordableWhateverTheRarity) {
    AddKart(KartId::SportKart2, 10);
    AddKart(KartId::SportKart5, 10, KartRarity::Epic);
    AddKart(KartId::SportKart1, 10);
    AddKart(KartId::BattleKart1, 10);
    AddKart(KartId::OffTrackKart1, 10).unlockLevel = 9;
    Kart(KartId::SportKart2, 10);  // can be assembled
    Owned(KartId::SportKart5);
    Owned(KartId::SportKart1, 1);
    Owned(KartId::BattleKart1, 0, true);
    SetCoins(1000);
    auto* list = MakeList();
    EXPECT_EQ(Shown(*list), (Names{"BattleKart1", "SportKart1", "SportKart5", "SportKart2", "OffTrackKart1"}));
}

TEST_F(KartCardsContainerTest, TypeFiltersShowOnlyTheirTypesInSortedOrder) {
    AddKart(KartId::OffTrackKart1, 10, KartRarity::Common, KartTypeId::Offroad);
    AddKart(KartId::BattleKart1, 10, KartRarity::Common, KartTypeId::Battle);
    AddKart(KartId::SportKart2, 10, KartRarity::Common, KartTypeId::Sport);
    AddKart(KartId::SportKart1, 10, KartRarity::Common, KartTypeId::Sport);
    Owned(KartId::SportKart1, 0, true);
    auto* list = MakeList();  // the three short of parts keep the static data's order
    EXPECT_EQ(Shown(*list), (Names{"SportKart1", "OffTrackKart1", "BattleKart1", "SportKart2"}));
    KartCardsFilter filter;
    filter.kartTypeIds = {KartTypeId::Sport, KartTypeId::Battle};
    // Reordering hides OffTrackKart1 and keeps the others in their relative order. The empty
    // filter afterwards brings it back, which works because its card was hidden, not deleted.
    list->ReorderItems(filter);
    EXPECT_EQ(Shown(*list), (Names{"SportKart1", "BattleKart1", "SportKart2"}));
    list->ReorderItems({});
    EXPECT_EQ(Shown(*list).size(), 4u);
}

// One of three squad places is taken, so two slot cards fill up the view. The two owned karts
// outside the squad keep their cards but are hidden.
TEST_F(KartCardsContainerTest, TheSquadFilterShowsTheSquadAndASlotPerFreePlace) {
    for (KartId id : {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1}) AddKart(id, 10);
    Owned(KartId::SportKart1, 0, true);
    Owned(KartId::SportKart2);
    Owned(KartId::BattleKart1);
    KartCardsFilter squad;
    squad.isFavourite = true;
    auto* list = MakeList(squad);
    EXPECT_EQ(Shown(*list), (Names{"SportKart1", "slot", "slot"}));
    EXPECT_TRUE(list->IsFavourite());
    // The three kart cards take indexes 0 to 2 of the stored items, so the first slot card is at
    // index 3 even though it is second on screen.
    auto* slot = dynamic_cast<SquadCardItemContext*>(list->BaseItems()->Items()[3].get());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->BackgroundImage()->name, "open2");  // layout place 1 continues the alternation

    Owned(KartId::SportKart2, 1);
    Owned(KartId::BattleKart1, 2);
    // The squad data was changed directly, and UpdateItems applies the current filter to it again:
    // both new members appear and both slots give up their place.
    list->UpdateItems();
    EXPECT_EQ(Shown(*list), (Names{"SportKart1", "SportKart2", "BattleKart1"}));
    EXPECT_EQ(list->SquadItems().Count(), 2);  // slot cards stay, hidden

    // Without the squad filter the three kart cards remain visible and the slot cards stay hidden,
    // so the count is three and not five.
    list->ReorderItems({});
    EXPECT_EQ(Shown(*list).size(), 3u);
    EXPECT_FALSE(list->IsFavourite());
}

// An arrow is disabled when the previewed kart stands at that end of the squad. Moving right swaps
// the kart with its neighbour: SportKart1 goes from place 0 to 1 and SportKart2 from 1 to 0, while
// place 2 is untouched.
TEST_F(KartCardsContainerTest, TheArrowsFollowTheSquadPlaceAndMoveTheKart) {
    auto* list = FullSquadList();

    list->UpdatePreview(KartId::SportKart1);
    list->UpdateUISquadButtons();
    EXPECT_TRUE(list->DisableLeftArrow());
    EXPECT_FALSE(list->DisableRightArrow());
    list->UpdatePreview(KartId::BattleKart1);
    list->UpdatePreview(KartId::BattleKart1);  // the same kart again: the arrows only
    EXPECT_FALSE(list->DisableLeftArrow());
    EXPECT_TRUE(list->DisableRightArrow());

    list->UpdatePreview(KartId::SportKart1);
    list->MoveInSquadRight();
    auto& karts = User().KartsDataContainer();
    EXPECT_EQ(karts.Get(KartId::SportKart2).favouriteIndex, 0);
    EXPECT_EQ(karts.Get(KartId::SportKart1).favouriteIndex, 1);
    EXPECT_EQ(karts.Get(KartId::BattleKart1).favouriteIndex, 2);
    EXPECT_EQ(Shown(*list), (Names{"SportKart2", "SportKart1", "BattleKart1"}));
    // The preview stays on the moved kart, now in the middle, so the left arrow opens up without
    // another UpdatePreview call.
    EXPECT_FALSE(list->DisableLeftArrow());

    list->UpdatePreview(KartId::BattleKart1);
    list->MoveInSquadRight();  // already last: nothing moves
    EXPECT_EQ(karts.Get(KartId::BattleKart1).favouriteIndex, 2);
}

// The list writes squad places when it is destroyed, for karts it has moved. A kart that left the
// squad in between must be skipped then, or that late write would bring it back.
TEST_F(KartCardsContainerTest, AKartMovedThenTakenOutOfTheSquadIsNotAppendedAgainAtTheEnd) {
    auto* list = FullSquadList();
    list->UpdatePreview(KartId::SportKart2);
    // After this move SportKart2 has place 0 and SportKart1 place 1. Taking SportKart2 out leaves
    // SportKart1 first, so its final place is 0.
    list->MoveInSquadLeft();
    Model::Commands::UserCommands::KartFavouriteCommand(User(), KartId::SportKart2, false, -1, true, false).Execute();
    int changes = 0;
    // The counter is attached after the move and the removal, so it sees just the writes made
    // while the list is destroyed.
    User().KartsDataContainer().OnDataChanged.Subscribe([&changes] { ++changes; });
    Engine::Object::Destroy(listObject);
    Frame();

    auto& karts = User().KartsDataContainer();
    EXPECT_FALSE(karts.Get(KartId::SportKart2).favourite);
    EXPECT_EQ(karts.Get(KartId::SportKart2).favouriteIndex, -1);
    EXPECT_EQ(karts.FavoriteKarts().size(), 2u);
    EXPECT_EQ(karts.Get(KartId::SportKart1).favouriteIndex, 0);
    EXPECT_EQ(changes, 1);  // SportKart1, still in the squad, is written once at its place
}

// The start of a season counts as inside it: the season 2 kart is present at the very moment its
// season begins. A kart of a later season gets no card at all, so the list holds two cards, not a
// hidden third.
TEST_F(KartCardsContainerTest, ASeasonRewardKartAppearsFromItsSeasonsStart) {
    AddKart(KartId::SportKart1, 10);
    AddKart(KartId::SportKart8, 10).rewardForSeason = 2;
    AddKart(KartId::BattleKart8, 10).rewardForSeason = 3;
    Deliver(R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2025-12-01 00:00", "endDate": "2026-01-01 12:00", "seasonNumber": 1},
        {"startDate": "2026-01-01 12:00", "endDate": "2026-02-01 00:00", "seasonNumber": 2},
        {"startDate": "2026-02-01 00:00", "endDate": "2026-03-01 00:00", "seasonNumber": 3}]}])");
    auto* list = MakeList();
    EXPECT_EQ(CardOf(*list, KartId::BattleKart8), nullptr);  // season 3 has not started
    EXPECT_NE(CardOf(*list, KartId::SportKart8), nullptr);   // season 2 starts right now
    EXPECT_EQ(list->KartItems().Count(), 2);
}

// This lookup matches on the season number and also finds a run that has not started yet, unlike
// the list above, which waits for the start. The kart is held by reference, so changing its season
// here changes the input of the next call.
TEST_F(KartCardsContainerTest, IsSeasonRewardFindsTheRunOfTheKartsSeason) {
    auto& kart = AddKart(KartId::SportKart8, 10);
    kart.rewardForSeason = 2;
    std::optional<Marvane::DTO::CalendarEventDate> window;
    EXPECT_FALSE(calendar->IsSeasonReward(kart, window));  // no battle pass
    Deliver(R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2026-02-01 00:00", "endDate": "2026-03-01 00:00", "seasonNumber": 2}]}])");
    ASSERT_TRUE(calendar->IsSeasonReward(kart, window));
    EXPECT_EQ(window->seasonNumber, 2);
    kart.rewardForSeason = 4;
    EXPECT_FALSE(calendar->IsSeasonReward(kart, window));
    // The earlier call filled the window, so this also shows that a failed lookup clears the
    // caller's old value.
    EXPECT_FALSE(window.has_value());
}

// During the tutorial the card keeps CanBuy although the coins are gone. The second half builds a
// new list with the tutorial off and expects the same kind of change to show at once.
TEST_F(KartCardsContainerTest, WalletChangesRefreshTheCardsOnlyOutsideTheTutorial) {
    AddKart(KartId::SportKart2, 10);
    Kart(KartId::SportKart2, 10);
    SetCoins(1000);
    tutorial->SetTutorial(true);
    auto* list = MakeList();
    auto* card = CardOf(*list, KartId::SportKart2);
    ASSERT_EQ(card->GetKartCardStateId(), KartCardStateId::CanBuy);
    SetCoins(0);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::CanBuy);

    // Destruction takes effect with the frame, after which the old card pointer must not be used.
    // It is looked up again in the new list.
    Engine::Object::Destroy(listObject);
    Frame();
    tutorial->SetTutorial(false);
    list = MakeList();
    card = CardOf(*list, KartId::SportKart2);
    ASSERT_EQ(card->GetKartCardStateId(), KartCardStateId::CannotBuy);
    SetCoins(1000);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::CanBuy);
}

// The previewed card offers the squad button, so UpdatePreview has to come before the press. The
// listeners are on the list, not the card, which checks that the list passes both card events on.
TEST_F(KartCardsContainerTest, CardPressesAndSquadButtonsReachTheListsListeners) {
    AddKart(KartId::SportKart1, 10);
    AddKart(KartId::SportKart2, 10);
    Owned(KartId::SportKart1, 0, true);
    Owned(KartId::SportKart2);
    auto* list = MakeList();
    std::vector<std::pair<KartCartItemContext*, bool>> added;
    KartCartItemContext* clicked = nullptr;
    list->OnAddedToSquad.Subscribe([&added](KartCartItemContext* card, bool add) { added.emplace_back(card, add); });
    list->OnClicked.Subscribe([&clicked](KartCartItemContext* card) { clicked = card; });
    list->UpdatePreview(KartId::SportKart2);
    auto* card = CardOf(*list, KartId::SportKart2);
    ASSERT_TRUE(card->IsShowSquadButton());
    EXPECT_EQ(card->SquadLabel(), localization->GetTranslation("garage_buttons_add"));
    card->OnSquadButtonClicked();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first, card);
    EXPECT_TRUE(added[0].second);
    EXPECT_TRUE(User().KartsDataContainer().Get(KartId::SportKart2).favourite);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::Selected);  // the data-changed refresh
    card->OnClicked();
    EXPECT_EQ(clicked, card);
}

// With no cards, the previewed state falls back to CanBuy, and a preview request for an unknown
// kart leaves it so. The last two calls carry no check of their own: they have to return without
// needing a card.
TEST_F(KartCardsContainerTest, AListWithoutKartsHasNoPreviewedCard) {
    auto* list = MakeList();
    EXPECT_EQ(list->GetPreviewedCard(), nullptr);
    EXPECT_EQ(list->GetPreviewedCardStateId(), KartCardStateId::CanBuy);
    list->UpdatePreview(KartId::SportKart1);
    EXPECT_EQ(list->GetPreviewedCardStateId(), KartCardStateId::CanBuy);
    list->UpdateCard(KartId::SportKart1);
    EXPECT_TRUE(logs->Contains("no card for kart SportKart1"));
    list->MoveInSquadRight();
    list->OnKartBought(KartId::SportKart1);
}

TEST_F(KartCardsContainerTest, TheSelectedKartAndABoughtKartRedrawTheirCards) {
    AddKart(KartId::SportKart1, 10);
    AddKart(KartId::SportKart2, 10);
    Owned(KartId::SportKart1, -1, true);
    Kart(KartId::SportKart2, 10);
    SetCoins(1000);
    auto* list = MakeList();
    EXPECT_EQ(list->GetPreviewedCard()->KartId(), KartId::SportKart1);  // the first card until a preview

    auto& bought = Owned(KartId::SportKart2, -1, true);
    // The user data is changed without an event, so each card keeps its old state until its own
    // call below: OnKartBought redraws the bought kart, and OnSelectedKartChanged the one that
    // lost the selection.
    User().KartsDataContainer().Get(KartId::SportKart1).selected = false;
    list->OnKartBought(KartId::SportKart2);
    EXPECT_EQ(CardOf(*list, KartId::SportKart2)->GetKartCardStateId(), KartCardStateId::Selected);
    list->OnSelectedKartChanged(bought);
    EXPECT_EQ(CardOf(*list, KartId::SportKart1)->GetKartCardStateId(), KartCardStateId::Open);
    EXPECT_FALSE(CardOf(*list, KartId::SportKart1)->IsSelected());
}

}  // namespace
}  // namespace GarageTest
