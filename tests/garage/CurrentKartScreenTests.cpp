/*
 * Tests the garage screen for the current kart: first its helpers for names and centring, then the
 * opened screen with its stat bars, squad, filters, card strip, action button and tutorial
 * lessons. A screen test sets up kart definitions with AddKart and the player's records with Owned
 * or Kart, opens the screen, then presses objects or raises events and reads the outcome from the
 * screen, the records or the dialog lists. The records are set before opening, since the screen
 * settles the selection from them. Animated results need Simulate to advance time before they are
 * read.
 */
#include <gtest/gtest.h>

// Before the engine class, whose name hides the engine namespace in this header.
#include "platform/ui/ScrollRect.h"

#include <string>
#include <vector>

#include "GarageScreensFixture.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/widgets/InterfaceWidgets.h"
#include "garage/CurrentKartFavouriteButtonContext.h"
#include "garage/PerksInfoDialogState.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartTypeToggle.h"
#include "garage/KartVehicleStatContainerContext.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::CurrentKartFavouriteButtonContext;
using Marvane::Contexts::KartVehicleStatContainerContext;
using Marvane::StaticDatas::Karts::KartVehicleStatId;

// Pairs a full kart name with the exact text expected for it, trailing spaces and line breaks
// included.
struct NameCase {
    const char* name;
    const char* shown;
};

// Whole words on a broken name keep the space after them, so Mud Pit Racer ends in a space, while
// cut text ends in three dots. The cut leaves 11 characters: Lightning B from a two-word name that
// stays on one line, and Night Rider from the second line of the longest name. Thunder Big would
// also be 11 characters, yet Big goes to the second line.
TEST(CurrentKartNames, LongNamesAreBrokenAndCut) {
    const NameCase cases[] = {
        {"Hot Rod", "Hot Rod"},
        {"Lightning Bolt", "Lightning B..."},
        {"Mud Pit Racer", "Mud Pit \nRacer "},
        {"Thunder Big Cat", "Thunder \nBig Cat "},
        {"Crimson Night Rider Supreme", "Crimson \nNight Rider..."},
        {"Desert Storm Racer", "Desert \nStorm Racer "},
    };
    // The name is added to the failure text because the cases share this one line.
    for (const NameCase& c : cases) EXPECT_EQ(CurrentKartDialogContext::GetShortKartName(c.name), c.shown) << c.name;
}

// The arguments are the card's index, the number of cards and a length. With three cards and 1000
// the result falls by 250 per card, 250, 0 and -250, so the strip shifts the opposite way to the
// card's place in the row.
TEST(CurrentKartCentring, OneCardOrNoneSitsAtZero) {
    EXPECT_EQ(CurrentKartDialogContext::CenteredX(0, 1, 1000), 0);
    EXPECT_EQ(CurrentKartDialogContext::CenteredX(0, 0, 1000), 0);
    EXPECT_FLOAT_EQ(CurrentKartDialogContext::CenteredX(0, 3, 1000), 250);
    EXPECT_FLOAT_EQ(CurrentKartDialogContext::CenteredX(1, 3, 1000), 0);
    EXPECT_FLOAT_EQ(CurrentKartDialogContext::CenteredX(2, 3, 1000), -250);
}

// Keeps the state the perks screen was opened with.
class PerksInfoProbe : public Marvane::Dialogs::BaseDialogContext {
public:
    // Static, so a test can read the state without holding the dialog that the template built. It
    // outlives a single test, so the test that fills it also resets it.
    static inline std::shared_ptr<Marvane::Dialogs::PerksInfoDialogState> last;

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override {
        // A state of another type makes the cast yield null, which the reading test catches with
        // its null check.
        last = std::dynamic_pointer_cast<Marvane::Dialogs::PerksInfoDialogState>(state);
    }
};

// Adds what several screen tests share: a full squad, readers for the stat bars and a way to flip
// a filter toggle by name.
class CurrentKartScreenTest : public GarageScreensFixture {
protected:
    // Three owned karts, the first selected and all in the squad, and a fourth to assemble.
    void ThreeInTheSquad() {
        // The 10 is the number of parts the kart needs: with 4 parts in the record the action
        // button reads 4/10.
        AddKart(KartId::SportKart1, 10);
        AddKart(KartId::OffTrackKart1, 10, KartRarity::Common, KartTypeId::Offroad);
        AddKart(KartId::BattleKart1, 10, KartRarity::Common, KartTypeId::Battle);
        // The second argument is the squad slot, 0 to 2 here, and -1 leaves a kart out of the
        // squad. The third marks the selected kart, which one record carries.
        Owned(KartId::SportKart1, 0, true);
        Owned(KartId::OffTrackKart1, 1);
        Owned(KartId::BattleKart1, 2);
    }
    // Returns the indices of the lit segments instead of a count, so a test can also see that they
    // run from the start without gaps. A segment counts as lit by the sprite it shows, which works
    // as long as the enabled and disabled sprites differ.
    static std::vector<int> LitSegments(KartVehicleStatContainerContext* bar) {
        std::vector<int> lit;
        for (std::size_t i = 0; i < bar->items.size(); ++i) {
            const auto& sprite = bar->items[i].Image->sprite;
            // The end segments have sprites of their own, so checking the middle one alone would
            // miss the first and last lit segments.
            if (sprite == bar->statIndicatorFirstEnable || sprite == bar->statIndicatorEnable ||
                sprite == bar->statIndicatorLastEnable)
                lit.push_back(static_cast<int>(i));
        }
        return lit;
    }
    // Finds a bar by its stat, so the tests don't depend on the order in which the bars are laid
    // out. The result is null when no bar has that stat.
    KartVehicleStatContainerContext* Bar(CurrentKartDialogContext* screen, KartVehicleStatId id) {
        for (const auto& bar : screen->StatsContainers())
            if (bar->statId == id) return bar.Get();
        return nullptr;
    }
    static ::CustomToggle* Toggle(CurrentKartDialogContext* screen, const std::string& name) {
        return Find(screen, "Filters/" + name)->GetComponent<::CustomToggle>();
    }
    // Sets the toggle itself, so the screen's own handlers react, then runs a frame before the
    // caller reads the filter or the strip.
    void Switch(CurrentKartDialogContext* screen, const std::string& name, bool on) {
        Find(screen, "Filters/" + name)->GetComponent<Engine::UI::Toggle>()->SetIsOn(on);
        Frame();
    }
};

TEST_F(CurrentKartScreenTest, TheScreenShowsThePreviewedKartsNameClassAndRarity) {
    ThreeInTheSquad();
    // The rarity is changed in the static data before opening, so the screen reads Epic from the
    // start. The name, colour and type image below all belong to the previewed kart, not to the
    // selected one in slot 0.
    staticData->kartStaticData.Get(KartId::OffTrackKart1)->rarity = KartRarity::Epic;
    auto* screen = OpenCurrentKartOn(KartId::OffTrackKart1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->KartType(), "Offroad");
    EXPECT_EQ(screen->KartTypeImage(), staticData->kartStaticData.kartCardSettings.offroadTypeImage);
    EXPECT_EQ(screen->KartRarity(), localization->GetTranslation("shop_parts_rarity_epic"));
    EXPECT_EQ(screen->KartRarityClr(), Engine::Color(1, 0, 1, 1));
    EXPECT_EQ(screen->SquadLabel(), "3/3");
    // Checks the text object as well as the value behind it, so a label that isn't bound to the
    // value would fail here.
    EXPECT_EQ(Find(screen, "Filters/FavouriteToggle/SquadLabel")->GetComponent<Engine::UI::Text>()->text, "3/3");
    EXPECT_EQ(screen->CurrentPreviewKart()->id, KartId::OffTrackKart1);
}

TEST_F(CurrentKartScreenTest, StatBarsLightTheirValueWithOwnSpritesAtTheEnds) {
    ThreeInTheSquad();
    auto& stats = staticData->kartStaticData.Get(KartId::SportKart1)->vehicleStats;
    // The three values cover an empty bar, a full one and a partly lit one: 0 lights nothing, 12
    // lights each segment and 3 lights indices 0, 1 and 2.
    stats.acceleration = 0;
    stats.speed = 12;
    stats.offroad = 3;
    auto* screen = OpenCurrentKartOn(KartId::SportKart1);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->StatsContainers().size(), 6u);
    auto* none = Bar(screen, KartVehicleStatId::Acceleration);
    auto* all = Bar(screen, KartVehicleStatId::Speed);
    auto* three = Bar(screen, KartVehicleStatId::Offroad);
    EXPECT_TRUE(LitSegments(none).empty());
    // The full bar is compared with another bar's segment count, so the number of segments isn't
    // fixed in the test.
    EXPECT_EQ(LitSegments(all).size(), none->items.size());
    EXPECT_EQ(LitSegments(three), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(all->items.front().Image->sprite, all->statIndicatorFirstEnable);
    EXPECT_EQ(all->items.back().Image->sprite, all->statIndicatorLastEnable);
    EXPECT_EQ(none->items.front().Image->sprite, none->statIndicatorFirstDisable);
    EXPECT_EQ(none->items.back().Image->sprite, none->statIndicatorLastDisable);
    // Index 4 lies between the ends, so it takes the plain disabled sprite.
    EXPECT_EQ(none->items[4].Image->sprite, none->statIndicatorDisable);
    EXPECT_EQ(three->StatName(), localization->GetTranslation("garage_vehicles_stats_offtrack"));
    // A bar of one segment takes the first segment's sprites.
    EXPECT_EQ(none->GetIndicatorItemImage(0, 1, true), none->statIndicatorFirstEnable);
}

TEST_F(CurrentKartScreenTest, ALoneFavouriteThatIsNotSelectedGetsSelectedOnOpening) {
    AddKart(KartId::SportKart1, 10);
    AddKart(KartId::OffTrackKart1, 10);
    // Slot -1 with the selected flag gives a selected kart outside the squad. Opening has to move
    // the selection to the kart in slot 0.
    Owned(KartId::SportKart1, -1, true);
    Owned(KartId::OffTrackKart1, 0);
    OpenCurrentKart();
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->selected);
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::SportKart1)->selected);
}

TEST_F(CurrentKartScreenTest, ASelectedSecondFavouriteStaysUntilTheScreenClosesThenTheFirstIsSelected) {
    ThreeInTheSquad();
    // Both flags are written by hand, so exactly one kart stays selected. The kart in slot 1 is a
    // favourite, so opening leaves it alone, and closing then hands the selection to slot 0.
    User().KartsDataContainer().Find(KartId::SportKart1)->selected = false;
    User().KartsDataContainer().Find(KartId::OffTrackKart1)->selected = true;
    OpenCurrentKart();
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->selected);
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::SportKart1)->selected);
    dialogs->CloseLast();
    // The frame lets the closing run through before the records are read again.
    Frame();
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::SportKart1)->selected);
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->selected);
}

TEST_F(CurrentKartScreenTest, TheFavouriteToggleEmptiesTheTypeFilter) {
    ThreeInTheSquad();
    auto* screen = OpenCurrentKart();
    Switch(screen, "SportToggle", true);
    Switch(screen, "BattleToggle", true);
    // The vectors are compared in order, so Sport has to come before Battle.
    EXPECT_EQ(screen->GetCardsFilter().kartTypeIds, (std::vector<KartTypeId>{KartTypeId::Sport, KartTypeId::Battle}));
    Switch(screen, "FavouriteToggle", true);
    const auto filter = screen->GetCardsFilter();
    EXPECT_TRUE(filter.isFavourite);
    EXPECT_TRUE(filter.kartTypeIds.empty());
    // The card container has to receive the favourite filter too, because it holds its own.
    EXPECT_TRUE(screen->kartCardsContainerContext->Filter().isFavourite);
}

TEST_F(CurrentKartScreenTest, SwitchingTheLastToggleOffCentresTheStripAgain) {
    ThreeInTheSquad();
    auto* screen = OpenCurrentKartOn(KartId::BattleKart1);
    // Half a second is longer than the centring animation, so the position read next is the final
    // one.
    Simulate(0.5);
    auto* cards = static_cast<Engine::RectTransform*>(screen->kartCardsContainerContext->transform());
    const float centred = cards->anchoredPosition.x;
    EXPECT_NE(centred, 0);  // the previewed card is not the middle one of three
    Switch(screen, "SportToggle", true);
    // A position far from any centred one shows that the strip really moves back when the last
    // toggle goes off, and doesn't just stay where it was.
    cards->SetAnchoredPosition({12345, cards->anchoredPosition.y});
    Switch(screen, "SportToggle", false);
    Simulate(0.5);
    EXPECT_FLOAT_EQ(cards->anchoredPosition.x, centred);
}

TEST_F(CurrentKartScreenTest, AStripWithOneCardSitsAtZero) {
    AddKart(KartId::SportKart1, 10);
    Owned(KartId::SportKart1, 0, true);
    auto* screen = OpenCurrentKart();
    auto* cards = static_cast<Engine::RectTransform*>(screen->kartCardsContainerContext->transform());
    // Pushed off centre first, since a strip already at zero would pass without any centring. The
    // refresh then has to bring it back.
    cards->SetAnchoredPosition({500, cards->anchoredPosition.y});
    screen->Refresh(nullptr);
    Simulate(0.5);
    EXPECT_EQ(cards->anchoredPosition.x, 0);
}

TEST_F(CurrentKartScreenTest, TheCentringEndRaisesTheAnimationEvent) {
    ThreeInTheSquad();
    auto* screen = OpenCurrentKart();
    int finished = 0;
    // Subscribed after opening but before any time is simulated. The counter must still be 0 after
    // 0.1 seconds and exactly 1 after 0.4, so the event comes at the end of the movement and
    // doesn't repeat.
    screen->OnAnimationFinished.Subscribe([&finished] { ++finished; });
    Simulate(0.1);
    EXPECT_EQ(finished, 0);
    Simulate(0.3);
    EXPECT_EQ(finished, 1);
}

TEST_F(CurrentKartScreenTest, TappingACardPreviewsIt) {
    ThreeInTheSquad();
    auto* screen = OpenCurrentKart();
    // The tap has to reach the previewed kart, the labels made from it and the container's own
    // preview mark, and the three are checked one by one.
    CardOf(screen->kartCardsContainerContext.Get(), KartId::BattleKart1)->OnClicked();
    EXPECT_EQ(screen->CurrentPreviewKart()->id, KartId::BattleKart1);
    EXPECT_EQ(screen->KartType(), "Battle");
    EXPECT_EQ(screen->kartCardsContainerContext->PreviewedKart(), KartId::BattleKart1);
}

TEST_F(CurrentKartScreenTest, TheStarDoesNothingOnAKartNotBought) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    // Kart gives a record with 3 of the 10 parts and leaves it unbought, unlike Owned.
    Kart(KartId::SportKart2, 3);
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    CurrentKartFavouriteButtonContext* star = screen->favouriteButton.Get();
    EXPECT_FALSE(star->ShowButton());
    EXPECT_FALSE(Find(screen, "FavouriteButton/Star")->activeSelf());
    // The handler is called directly because the star is hidden. It has to refuse by itself,
    // leaving the record unchanged and the list of changed favourites empty.
    star->OnButtonClicked();
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::SportKart2)->favourite);
    EXPECT_TRUE(User().KartsDataContainer().GetUpdatedFavKarts(screen->OldKarts()).empty());
}

TEST_F(CurrentKartScreenTest, TheStarChangesTheSquadLocallyAndOnlyThatRecordDiffers) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    Owned(KartId::SportKart2);
    // Both the flag and the index are cleared, which frees slot 2. This happens before opening, so
    // it is already part of the old karts and doesn't count as a change below.
    User().KartsDataContainer().Find(KartId::BattleKart1)->favourite = false;
    User().KartsDataContainer().Find(KartId::BattleKart1)->favouriteIndex = -1;
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    CurrentKartFavouriteButtonContext* star = screen->favouriteButton.Get();
    ASSERT_TRUE(star->ShowButton());
    EXPECT_EQ(star->Image(), star->offImage);
    Press(screen, "FavouriteButton/Star");
    const auto* kart = User().KartsDataContainer().Find(KartId::SportKart2);
    EXPECT_TRUE(kart->favourite);
    // Slots 0 and 1 are taken, so the new favourite gets the freed slot 2.
    EXPECT_EQ(kart->favouriteIndex, 2);
    EXPECT_EQ(star->Image(), star->onImage);
    const auto changed = User().KartsDataContainer().GetUpdatedFavKarts(screen->OldKarts());
    // Comparing with the old karts must yield the starred kart alone. The size is asserted first,
    // because the next line reads element 0.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->id, KartId::SportKart2);
}

// The action button's look by the previewed card's state.
struct LookCase {
    const char* name;
    // Runs after the squad and the definition of SportKart2 are in place and before the screen
    // opens, so the opening already sees the state.
    std::function<void(CurrentKartScreenTest&)> arrange;
    std::string text;
    std::string background;
    // An empty name means that no icon is shown, and the test derives the expected ShowIcon from
    // it.
    std::string icon;
    bool locker;
    bool active;
};

class ActionButtonLookTest : public CurrentKartScreenTest {
protected:
    // Turns a sprite into a short name, so the table can be written in words and a failure shows
    // which sprite was used. No sprite gives an empty name, and an unlisted one gives "other",
    // which matches no case.
    std::string SpriteName(const Engine::UI::SpriteRef& sprite, CurrentKartActionButtonContext* button) {
        if (!sprite) return "";
        // The pairs hold pointers to the button's own sprite fields, so the comparison is against
        // what this button was given.
        for (auto [ref, name] : {std::pair{&button->buttonCanBuyImage, "canbuy"}, {&button->buttonCannotBuyImage, "cannotbuy"},
                                 {&button->buttonCannotUnlockImage, "cannotunlock"}, {&button->buttonSoftCurrencyIcon, "coins"},
                                 {&button->buttonPartsIcon, "parts"}, {&button->buttonUpgradeIcon, "upgrade"}})
            if (*ref == sprite) return name;
        return "other";
    }
};

TEST_F(ActionButtonLookTest, EachCardStateHasItsLook) {
    const std::string level = localization->GetTranslation("garage_car_label_required_level");
    const std::string unavailable = localization->GetTranslation("garage_car_card_unavailable");
    const std::string upgrade = localization->GetTranslation("garage_button_upgrade_kart");
    std::string requiredLevel = level;
    // Fills the level into the translated text as the button should. A translation without {0}
    // would make find return npos, and replace would then throw.
    requiredLevel.replace(requiredLevel.find("{0}"), 3, "7");
    // The cases sit on both sides of each limit. The price is 1000, so 1000 coins can buy and 999
    // cannot; 4 of 10 parts cannot unlock. Once owned, 15 parts allow an upgrade, while 12 leave
    // the button inactive.
    const std::vector<LookCase> cases = {
        {"CanBuy", [](CurrentKartScreenTest& t) { t.Kart(KartId::SportKart2, 10); t.SetCoins(1000); }, "1000", "canbuy", "coins", false, true},
        {"CannotBuy", [](CurrentKartScreenTest& t) { t.Kart(KartId::SportKart2, 10); t.SetCoins(999); }, "1000", "cannotbuy", "coins", false, true},
        {"CannotUnlock", [](CurrentKartScreenTest& t) { t.Kart(KartId::SportKart2, 4); }, "4/10", "cannotunlock", "parts", false, true},
        {"CannotUnlockByLevel",
         [](CurrentKartScreenTest& t) {
             t.Kart(KartId::SportKart2, 10);
             // Parts are complete here, so it is the level alone that locks the kart, and the
             // level text takes the place of the price.
             t.staticData->kartStaticData.Get(KartId::SportKart2)->unlockLevel = 7;
         },
         requiredLevel, "cannotunlock", "", true, true},
        {"NotAllowToBuy",
         [](CurrentKartScreenTest& t) {
             t.Kart(KartId::SportKart2, 10);
             t.staticData->kartStaticData.Get(KartId::SportKart2)->availableToPurchase = false;
         },
         unavailable, "cannotbuy", "", false, true},
        {"OwnedCanUpgrade", [](CurrentKartScreenTest& t) { t.Owned(KartId::SportKart2).partsCount = 15; }, upgrade, "canbuy", "upgrade", false, true},
        {"OwnedNothingToEarn", [](CurrentKartScreenTest& t) { t.Owned(KartId::SportKart2).partsCount = 12; }, "", "", "", false, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once per test, so it is rebuilt by hand for each case
        // and no kart or coin carries over. The expected texts were copied into strings above and
        // survive this. The last SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        ThreeInTheSquad();
        AddKart(KartId::SportKart2, 10);
        c.arrange(*this);
        auto* screen = OpenCurrentKartOn(KartId::SportKart2);
        CurrentKartActionButtonContext* button = screen->actionButtonContext.Get();
        EXPECT_EQ(button->Text(), c.text);
        EXPECT_EQ(SpriteName(button->BackgroundImage(), button), c.background);
        EXPECT_EQ(SpriteName(button->Icon(), button), c.icon);
        EXPECT_EQ(button->ShowIcon(), !c.icon.empty());
        EXPECT_EQ(button->ShowLockerIcon(), c.locker);
        EXPECT_EQ(button->IsActive(), c.active);
        EXPECT_EQ(button->TextColor(), Engine::Color::White());
        // The perks group takes the button's place exactly while it is inactive.
        EXPECT_EQ(screen->perksGroupContext->activeSelf(), !c.active);
        // Checks the object on the screen too, since IsActive is just the value that should drive
        // it.
        EXPECT_EQ(Find(screen, "ActionButton/Body")->activeSelf(), c.active);
    }
}

TEST_F(CurrentKartScreenTest, ASeasonRewardShowsItsSeasonInUpperCase) {
    ThreeInTheSquad();
    auto& kart = AddKart(KartId::SportKart2, 10);
    kart.rewardForSeason = 3;
    kart.availableToPurchase = false;
    Kart(KartId::SportKart2, 10);
    std::string season = localization->GetTranslation("label_season_reward");
    season.replace(season.find("{0}"), 3, "3");
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // values, which a plain char may hold in non-ASCII text.
    for (char& c : season) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    CurrentKartActionButtonContext* button = screen->actionButtonContext.Get();
    EXPECT_EQ(button->Text(), season);
    // Still purchasable, it reads unavailable, while the toast still names the season.
    staticData->kartStaticData.Get(KartId::SportKart2)->availableToPurchase = true;
    staticData->kartStaticData.Get(KartId::SportKart2)->availableInGame = true;
    // The static data changed while the screen was open, so the handler is called to make the
    // button work out its state again before the press.
    button->OnPerksDataChangedHandler();
    Press(screen, "ActionButton/Body");
    ASSERT_EQ(Popups().front(), DialogTypeId::PopUpNotificationDialog);
    auto* toast = dynamic_cast<Marvane::Dialogs::PopUpNotificationDialogContext*>(notifications->GetLast());
    // Stops the test before the label is read if another kind of dialog was opened.
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->ContentLabel(), season);
}

TEST_F(CurrentKartScreenTest, APerkBoughtElsewhereRedrawsTheButton) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    Owned(KartId::SportKart2).partsCount = 15;
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    CurrentKartActionButtonContext* button = screen->actionButtonContext.Get();
    ASSERT_TRUE(button->IsActive());
    // With 15 parts and no perks the kart can be upgraded; with perk 1 already bought the same
    // parts no longer suffice. Raising OnChanged tells the open button, which must go inactive and
    // let the perks group in.
    SetPerks(KartId::SportKart2, 1);
    User().PerksDataContainer().OnChanged.Raise();
    EXPECT_FALSE(button->IsActive());
    EXPECT_TRUE(screen->perksGroupContext->activeSelf());
}

TEST_F(CurrentKartScreenTest, AShortWalletOpensTheCoinShopOffer) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    Kart(KartId::SportKart2, 10);
    // The parts are complete but 10 coins fall short of the price of 1000, so the press leads to
    // an offer and not to the assembly question.
    SetCoins(10);
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    Press(screen, "ActionButton/Body");
    // Stops here on an empty list, since front on an empty vector is undefined.
    ASSERT_FALSE(Popups().empty());
    EXPECT_EQ(Popups().front(), DialogTypeId::ConfirmationDialog);
}

TEST_F(CurrentKartScreenTest, AssemblingAsksForConfirmation) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    Kart(KartId::SportKart2, 10);
    SetCoins(1000);
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    Press(screen, "ActionButton/Body");
    ASSERT_FALSE(Popups().empty());
    EXPECT_EQ(Popups().front(), DialogTypeId::InfoNotificationDialog);
    // Nothing is loading while the question is open, because the purchase waits for the player's
    // answer.
    EXPECT_FALSE(screen->actionButtonContext->IsLoading());
}

// The command refuses a kart the wallet no longer covers: the garage must not report a purchase.
TEST_F(CurrentKartScreenTest, ARefusedAssemblyShowsTheErrorAndReportsNoPurchase) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    Kart(KartId::SportKart2, 10);
    SetCoins(1000);
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    int bought = 0;
    // The event is static and outlives this screen, so the handler is tied to this test and
    // removed below. Left in place, it would later write to a local counter that no longer exists.
    CurrentKartActionButtonContext::OnKartBought.Subscribe([&bought](KartId) { ++bought; }, this);
    Press(screen, "ActionButton/Body");
    ASSERT_EQ(Popups().front(), DialogTypeId::InfoNotificationDialog);
    // The 1000 coins let the press through to the confirmation; with 500 the command itself has to
    // refuse.
    SetCoins(500);  // spent elsewhere while the confirmation was open
    auto* confirm = dynamic_cast<Marvane::Dialogs::InfoNotificationDialogContext*>(notifications->GetLast());
    ASSERT_NE(confirm, nullptr);
    confirm->OnConfirmClick();
    Frame();
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    // The whole list is compared, so the confirmation must be gone and the error must be the one
    // popup left.
    EXPECT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ErrorDialog}));
    auto* error = dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->State()->Message, localization->GetTranslation("popup_garage_assemble_error"));
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    // After a refusal the button must be ready for another try: not loading, open to input and
    // with no command left in its queue.
    EXPECT_FALSE(screen->actionButtonContext->IsLoading());
    EXPECT_TRUE(screen->actionButtonContext->Interactable());
    EXPECT_EQ(screen->actionButtonContext->QueuedCommands(), 0u);
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::SportKart2)->bought);
}

TEST_F(CurrentKartScreenTest, TheSkinsButtonOpensTheSkinsScreenOnThePreviewedKart) {
    ThreeInTheSquad();
    int opened = 0;
    // Adds 1 for the skins screen and 0 for other dialogs, so the counter also shows a double
    // opening.
    dialogs->OnOpened.Subscribe([&opened](DialogTypeId type) { opened += type == DialogTypeId::SkinDialog; }, this);
    // The template gives the dialog service a plain test context to build when the skins screen is
    // opened.
    Engine::UI::ViewTemplates::Register("SkinDialog", [](Engine::GameObject& root) { root.AddComponent<DialogTest::TestDialogContext>(); });
    auto* screen = OpenCurrentKartOn(KartId::BattleKart1);
    Press(screen, "SkinsButton");
    dialogs->OnOpened.UnsubscribeOwner(this);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Screens().front(), DialogTypeId::SkinDialog);
}

TEST_F(CurrentKartScreenTest, ThePerksLessonHighlightsTheFirstSportCardsUpgrader) {
    ThreeInTheSquad();
    // Slot 0 and the selection are passed again, so they stay as they were while the parts rise to
    // 15, enough for an upgrade. Without that the lesson doesn't start.
    Owned(KartId::SportKart1, 0, true).partsCount = 15;
    User().TutorialDataContainer().SetInitSettings();
    auto* screen = OpenCurrentKart();
    Simulate(0.5);
    KartCartItemContext* card = CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart1);
    auto* highlight = card->KartUpgrader->GetComponent<Marvane::TutorialHighlightObject>();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->Category, Marvane::TutorialSectionType::Perks);
    EXPECT_EQ(highlight->Index, 0);
    EXPECT_FALSE(screen->scrollRect->enabled());
    EXPECT_GE(screen->actionButtonContext->ContentTextRefreshes(), 1);
    // Completing the Perks stage is what gives scrolling back; until then the strip is held so
    // that the highlighted card stays in place.
    tutorial->OnStageCompleted.Raise(tutorial, Marvane::TutorialSectionType::Perks, std::nullopt);
    EXPECT_TRUE(screen->scrollRect->enabled());
}

TEST_F(CurrentKartScreenTest, TheGarageLessonHighlightsTheOffroadCardsUpgraderAndHoldsTheStrip) {
    ThreeInTheSquad();
    tutorial->SetTutorial(true);
    auto* screen = OpenCurrentKart();
    int finished = 0;
    screen->OnAnimationFinished.Subscribe([&finished] { ++finished; });
    // The centring has to end even though the lesson holds the strip, and its event must come
    // once.
    Simulate(0.5);
    EXPECT_EQ(finished, 1);
    KartCartItemContext* card = CardOf(screen->kartCardsContainerContext.Get(), KartId::OffTrackKart1);
    auto* highlight = card->KartUpgrader->GetComponent<Marvane::TutorialHighlightObject>();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->Category, Marvane::TutorialSectionType::Garage);
    EXPECT_EQ(highlight->Index, 1);
    EXPECT_FALSE(screen->scrollRect->enabled());
}

TEST_F(CurrentKartScreenTest, AnUpgradableKartOpensThePerksScreenWithItsPerks) {
    ThreeInTheSquad();
    AddKart(KartId::SportKart2, 10);
    // One perk is bought already, and 15 parts would then be too few, so 40 keep the upgrade
    // available.
    Owned(KartId::SportKart2).partsCount = 40;
    SetPerks(KartId::SportKart2, 1);
    Engine::UI::ViewTemplates::Register("PerksInfoDialog", [](Engine::GameObject& root) { root.AddComponent<PerksInfoProbe>(); });
    auto* screen = OpenCurrentKartOn(KartId::SportKart2);
    // Makes sure the button is in its upgrade state, as the press opens other dialogs in other
    // states.
    ASSERT_EQ(screen->actionButtonContext->Text(), localization->GetTranslation("garage_button_upgrade_kart"));
    Press(screen, "ActionButton/Body");
    EXPECT_EQ(Screens().front(), DialogTypeId::PerksInfoDialog);
    ASSERT_NE(PerksInfoProbe::last, nullptr);
    EXPECT_EQ(PerksInfoProbe::last->KartId, KartId::SportKart2);
    EXPECT_EQ(PerksInfoProbe::last->PurchasedPerks, (std::vector<Marvane::Enumerators::Perk>{Marvane::Enumerators::Perk(1)}));
    // Lets go of the shared state, so a later test can't mistake it for its own.
    PerksInfoProbe::last.reset();
}

TEST_F(CurrentKartScreenTest, ThePerksLessonNeedsAnUpgradableSportKart) {
    ThreeInTheSquad();
    // The tutorial is set as in the lesson above, but no sport kart has parts for an upgrade. The
    // lesson has to give way: a log line is written, the card gets no highlight and the strip
    // stays free to scroll.
    User().TutorialDataContainer().SetInitSettings();
    auto* screen = OpenCurrentKart();
    Simulate(0.5);
    EXPECT_EQ(logs->Lines(Engine::LogType::Log).size() > 0, true);
    KartCartItemContext* card = CardOf(screen->kartCardsContainerContext.Get(), KartId::SportKart1);
    EXPECT_EQ(card->KartUpgrader->GetComponent<Marvane::TutorialHighlightObject>(), nullptr);
    EXPECT_TRUE(screen->scrollRect->enabled());
}

}  // namespace
}  // namespace GarageTest
