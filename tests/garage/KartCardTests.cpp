/*
 * Checks what a kart card shows and which actions it offers, on card contexts built straight from
 * the static data and the player's mirror, with no screen open. A test changes the data first,
 * then builds a card or calls Update on one, and reads the resulting state, labels and images.
 * Presses come back through two callbacks that record them in the fixture. SportKart5 is the kart
 * moved from state to state, SportKart1 is the squad's first member, and SportKart2 is the spare
 * that tests make owned. The last test leaves the fixture aside and loads the authored static
 * data.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>

#include "GarageFixture.h"
#include "garage/BaseKartCardBehaviour.h"
#include "garage/KartCartItemContext.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::KartCardBackgroundStyleId;
using Marvane::Contexts::KartCardSetup;
using Marvane::Contexts::KartCardStateId;
using Marvane::Contexts::KartCartItemContext;

std::string Upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, and a plain char can be
    // negative for bytes beyond ASCII, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A kart bought in hard currency at level 3 with 20 parts, and a player exactly able to
// assemble it: level 3, 20 parts, the assembly price in coins and no keys.
class KartCardTest : public GarageFixture {
public:
    void SetUp() override {
        GarageFixture::SetUp();
        SetAssemblePrice(10000);
        // The reference is used up before the next AddKart, which grows the static data.
        auto& kart = AddKart(KartId::SportKart5, 20, KartRarity::Epic);
        kart.unlockLevel = 3;
        // A price in hard currency that the cards are expected to ignore: only the assembly price
        // in coins counts.
        kart.buyPrice.hardCurrency = 400;
        AddKart(KartId::SportKart1, 10);
        AddKart(KartId::SportKart2, 10);
        // Squad place 0 and selected. Tests that add a kart therefore expect place 1.
        Owned(KartId::SportKart1, 0, true);
        Reset();
    }

    // Puts back everything a case of the state table may change, so each case starts from a kart
    // that can just be bought. SetUp ends with it too, which makes this the starting point of
    // every test of the fixture. The unlock level and the prices are left alone, as no case
    // touches them.
    void Reset() {
        Model::UserKartData& kart = Kart(KartId::SportKart5, 20);
        kart.favourite = false;
        // -1 means no place in the squad; 0 would be the first place.
        kart.favouriteIndex = -1;
        kart.selected = false;
        staticData->kartStaticData.Get(KartId::SportKart5)->availableToPurchase = true;
        SetLevel(3);
        // Coins first, then keys. The coins equal the assembly price exactly, so one less is
        // already too few.
        SetCoins(10000, 0);
    }

    // Builds a card as a list would, at position `index`. The setup points into the fixture's
    // static data and its callbacks capture the fixture, so the card must not outlive the test.
    std::unique_ptr<KartCartItemContext> Card(KartId id, int index = 0,
                                              KartCardBackgroundStyleId style = KartCardBackgroundStyleId::EvenNotEven) {
        KartCardSetup setup(staticData->kartStaticData.Get(id), &staticData->kartStaticData.kartCardSettings, style, index,
                            [this](KartCartItemContext* card) { clicked = card; },
                            [this](KartCartItemContext* card, bool added) { squadPresses.emplace_back(card, added); });
        return std::make_unique<KartCartItemContext>(std::move(setup));
    }

    // The last card clicked, or nullptr when there was no click.
    KartCartItemContext* clicked = nullptr;
    // Each squad press in order, with true when the kart was added.
    std::vector<std::pair<KartCartItemContext*, bool>> squadPresses;
};

// The order of the rules matters where several match. An owned kart is Selected if it is in the
// squad or selected, and Open otherwise. For a kart not owned, the level rule comes before parts,
// coins and sale, which the case with nothing else enough shows.
TEST_F(KartCardTest, TheStateFollowsTheFirstRuleThatMatches) {
    struct Case {
        const char* name;
        std::function<void(KartCardTest&)> change;
        KartCardStateId expected;
    };
    // Each case changes as little as possible from Reset. With 9999 coins and 1000 keys the card
    // still says CannotBuy, although the keys would cover the price of 400.
    const Case cases[] = {
        {"owned, in the squad, not selected", [](KartCardTest& t) { t.Owned(KartId::SportKart5, 1, false); },
         KartCardStateId::Selected},
        {"owned, selected, not in the squad", [](KartCardTest& t) { t.Owned(KartId::SportKart5, -1, true); },
         KartCardStateId::Selected},
        {"owned, neither", [](KartCardTest& t) { t.Owned(KartId::SportKart5); }, KartCardStateId::Open},
        {"everything exactly enough, price in keys ignored", [](KartCardTest&) {}, KartCardStateId::CanBuy},
        {"one part fewer", [](KartCardTest& t) { t.Kart(KartId::SportKart5, 19); }, KartCardStateId::CannotUnlock},
        {"one coin less", [](KartCardTest& t) { t.SetCoins(9999, 1000); }, KartCardStateId::CannotBuy},
        {"level one below, all else enough", [](KartCardTest& t) { t.SetLevel(2); },
         KartCardStateId::CannotUnlockByLevel},
        {"level one below, nothing else enough",
         [](KartCardTest& t) {
             // Every other condition fails as well, so only the order of the rules can give the
             // level state.
             t.SetLevel(2);
             t.Kart(KartId::SportKart5, 0);
             t.SetCoins(0);
             t.staticData->kartStaticData.Get(KartId::SportKart5)->availableToPurchase = false;
         },
         KartCardStateId::CannotUnlockByLevel},
        {"not for sale", [](KartCardTest& t) { t.staticData->kartStaticData.Get(KartId::SportKart5)->availableToPurchase = false; },
         KartCardStateId::NotAllowToBuy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the change, or an owned kart from an earlier case would decide the
        // later ones.
        Reset();
        c.change(*this);
        EXPECT_EQ(Card(KartId::SportKart5)->GetKartCardStateId(), c.expected);
    }
}

// A kart not for sale has two labels: the countdown with the season's number when it is a season
// reward, and the unavailable text when the season is 0.
TEST_F(KartCardTest, ASeasonRewardNotForSaleReadsTheUpperCasedCountdownAndSeason) {
    auto& kart = *staticData->kartStaticData.Get(KartId::SportKart5);
    kart.availableToPurchase = false;
    kart.rewardForSeason = 2;
    auto card = Card(KartId::SportKart5);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::NotAllowToBuy);
    EXPECT_EQ(card->PriceLabel(), Upper(localization->GetTranslation("popup_battle_pass_countdown")) + " 2");
    EXPECT_TRUE(card->IsLocked());
    // The level bar shows although the player's level already equals the unlock level of 3.
    EXPECT_TRUE(card->IsShowLevelBar());
    EXPECT_EQ(card->KartImageMaterial(), "blocked");

    kart.rewardForSeason = 0;
    // The card keeps its kart's static record, so Update is enough to pick up the new season
    // value.
    card->Update(false);
    EXPECT_EQ(card->PriceLabel(), Upper(localization->GetTranslation("garage_car_card_unavailable")));
}

TEST_F(KartCardTest, AKartShortOfPartsShowsItsPartsAndFill) {
    Kart(KartId::SportKart5, 5);
    auto card = Card(KartId::SportKart5);
    EXPECT_EQ(card->GetKartCardStateId(), KartCardStateId::CannotUnlock);
    EXPECT_EQ(card->PriceLabel(), "5/20");
    // 5 parts of the 20 needed give 5 / 20 = 0.25.
    EXPECT_FLOAT_EQ(card->FilledPercent(), 0.25f);
    EXPECT_TRUE(card->IsShowFillBar());
    EXPECT_FALSE(card->IsLocked());
    EXPECT_EQ(card->PriceImage()->name, "details");
    // The ending 1 is the first of the two alternating backgrounds, as the card is at index 0.
    EXPECT_EQ(card->BackgroundImage()->name, "cannotunlock1");
}

TEST_F(KartCardTest, PricesShowTheOneAssemblyPriceOrNothing) {
    auto canBuy = Card(KartId::SportKart5);
    EXPECT_EQ(canBuy->PriceLabel(), "10000");
    EXPECT_EQ(canBuy->PriceImage()->name, "coins");
    EXPECT_EQ(canBuy->PriceBackgroundImage()->name, "pricecanbuy");

    Owned(KartId::SportKart2);
    auto open = Card(KartId::SportKart2);
    ASSERT_EQ(open->GetKartCardStateId(), KartCardStateId::Open);
    // An Open card has a price label that is empty, while a Selected card has no label at all. The
    // two are different values, so has_value is checked before the text.
    ASSERT_TRUE(open->PriceLabelValue().has_value());
    EXPECT_EQ(*open->PriceLabelValue(), "");
    auto selected = Card(KartId::SportKart1);
    ASSERT_EQ(selected->GetKartCardStateId(), KartCardStateId::Selected);
    EXPECT_FALSE(selected->PriceLabelValue().has_value());
}

TEST_F(KartCardTest, BackgroundsAlternateByCardOrByRowOfThree) {
    Owned(KartId::SportKart2);
    // The row is index / 3 and its parity picks the image: index 4 is in row 1 and gets open2,
    // index 6 is in row 2 and gets open1 again.
    const char* byRow[] = {"open1", "open1", "open1", "open2", "open2", "open2", "open1", "open1", "open1"};
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Card(KartId::SportKart2, index, KartCardBackgroundStyleId::EachThree)->BackgroundImage()->name, byRow[index]);
        EXPECT_EQ(Card(KartId::SportKart2, index, KartCardBackgroundStyleId::EvenNotEven)->BackgroundImage()->name,
                  index % 2 == 0 ? "open1" : "open2");
        // The frame alternates together with the background, by the card's own index.
        EXPECT_EQ(Card(KartId::SportKart2, index, KartCardBackgroundStyleId::EvenNotEven)->FrameImage()->name,
                  index % 2 == 0 ? "frame1" : "frame2");
    }
    auto card = Card(KartId::SportKart2, 0);
    // Moves the existing card to index 1 and marks it as previewed. The kart is still only owned,
    // yet the preview switches the background from the open pair to the selected pair, and the odd
    // index takes its second image.
    card->UpdatePositionRelativeViewData(1, true);
    EXPECT_EQ(card->BackgroundImage()->name, "selected2");
}

TEST_F(KartCardTest, APreviewedCardHasTheGreyFrameOthersTheirRarityColour) {
    auto card = Card(KartId::SportKart5);
    // The colour of the Epic rarity in the test's card settings.
    EXPECT_EQ(card->FrameColor(), Engine::Color(1, 0, 1, 1));
    EXPECT_EQ(card->PlatformImage()->name, "podium_epic");
    // The argument of Update says whether the card is previewed.
    card->Update(true);
    EXPECT_EQ(card->FrameColor(), Engine::Color(0.8f, 0.8f, 0.8f, 1));
}

TEST_F(KartCardTest, TheStarIsThePreviewedOneOnlyWhenPreviewed) {
    auto card = Card(KartId::SportKart1);
    EXPECT_EQ(card->IsSelectedImage()->name, "star2");
    card->Update(true);
    EXPECT_EQ(card->IsSelectedImage()->name, "star1");
}

TEST_F(KartCardTest, TheSquadButtonNeedsAPreviewAndRoomOrASecondSquadKart) {
    // In the static data before any card reads it: a card keeps its kart's record, and the
    // loaded static data never grows under it.
    AddKart(KartId::BattleKart1, 10);
    // Both are left out of the squad for now, so it holds SportKart1 alone at first.
    AddKart(KartId::BattleKart2, 10);
    Owned(KartId::SportKart2);
    // Owned but outside the squad, so its button can only offer to add.
    auto open = Card(KartId::SportKart2);
    EXPECT_FALSE(open->IsShowSquadButton());  // not previewed
    open->Update(true);
    EXPECT_TRUE(open->IsShowSquadButton());
    EXPECT_EQ(open->SquadLabel(), localization->GetTranslation("garage_buttons_add"));
    EXPECT_EQ(open->SquadBackgroundImage()->name, "add");

    auto only = Card(KartId::SportKart1);
    only->Update(true);
    // Removing it would leave the squad empty, so no button is offered even in preview.
    EXPECT_FALSE(only->IsShowSquadButton());  // the only squad kart

    // These take places 1 and 2, which fills the squad of three. The same change turns both
    // buttons round: `open` loses its room and `only` is no longer alone. Neither is read again
    // before its Update.
    Owned(KartId::BattleKart1, 1);
    Owned(KartId::BattleKart2, 2);
    open->Update(true);
    EXPECT_FALSE(open->IsShowSquadButton());  // the squad is full
    only->Update(true);
    EXPECT_TRUE(only->IsShowSquadButton());
    EXPECT_EQ(only->SquadLabel(), localization->GetTranslation("garage_buttons_remove"));
}

TEST_F(KartCardTest, AddingToTheSquadChangesTheMirrorOnlyAndTellsTheList) {
    Owned(KartId::SportKart2);
    auto card = Card(KartId::SportKart2);
    card->Update(true);
    card->OnSquadButtonClicked();
    // Read after the press, to see the new squad place in the player's data.
    const auto& record = User().KartsDataContainer().Get(KartId::SportKart2);
    EXPECT_TRUE(record.favourite);
    EXPECT_EQ(record.favouriteIndex, 1);
    ASSERT_EQ(squadPresses.size(), 1u);
    // The list is told which card was pressed and that the kart was added, exactly once.
    EXPECT_EQ(squadPresses[0].first, card.get());
    EXPECT_TRUE(squadPresses[0].second);
    // A click on the card itself goes through the other callback.
    card->OnClicked();
    EXPECT_EQ(clicked, card.get());
}

TEST_F(KartCardTest, ASkinTheStaticDataLacksShowsTheFirstSkinAndLogsOnce) {
    auto card = Card(KartId::SportKart1);
    EXPECT_EQ(card->KartImage()->name, "kart_0_skin_0");
    // The player's only skin for this kart is now 7, for which the static data has no entry.
    User().KartsDataContainer().Get(KartId::SportKart1).skinData.skinData = {{7, true, true}};
    // Two updates meet the same missing skin, and the log must still hold a single message.
    card->Update(false);
    card->Update(false);
    EXPECT_EQ(card->KartImage()->name, "kart_0_skin_0");
    EXPECT_EQ(logs->Count("has no skin 7"), 1);
}

TEST_F(KartCardTest, TheFactoryAndTheBackgroundStyleRefuseUnknownValues) {
    // The callbacks may be null here because nothing is pressed.
    KartCardSetup setup(staticData->kartStaticData.Get(KartId::SportKart1), &staticData->kartStaticData.kartCardSettings,
                        KartCardBackgroundStyleId::EvenNotEven, 0, nullptr, nullptr);
    Model::UserKartData record(KartId::SportKart1);
    // 7 is no known state, so Create logs the id and throws instead of returning an empty
    // behaviour.
    EXPECT_THROW(Marvane::Contexts::KartCardBehaviourFactory::Create(static_cast<KartCardStateId>(7), record, setup, false,
                                                                    localization),
                 std::out_of_range);
    EXPECT_TRUE(logs->Contains("id = 7"));
    // An unknown style is noticed later than an unknown state: Create succeeds, and the throw
    // comes only when GetSetup needs the style.
    setup.BackgroundStyleId = static_cast<KartCardBackgroundStyleId>(2);
    auto behaviour = Marvane::Contexts::KartCardBehaviourFactory::Create(KartCardStateId::Open, record, setup, false, localization);
    EXPECT_THROW(behaviour->GetSetup(), std::out_of_range);
    EXPECT_TRUE(logs->Contains("BackgroundStyleId = 2"));
}

TEST_F(KartCardTest, TheCardSettingsLookUpRaritiesAndTypes) {
    const auto& settings = staticData->kartStaticData.kartCardSettings;
    using Marvane::Enumerators::KartSkinRarity;
    EXPECT_EQ(settings.GetRarityColor(KartSkinRarity::Rare), Engine::Color(0, 0, 1, 1));
    EXPECT_EQ(settings.GetRarityColor(KartSkinRarity::Default), Engine::Color::White());
    EXPECT_EQ(settings.GetKartTypeSprite(KartTypeId::Offroad)->name, "offroad");
    // Unlike the factory, an unknown type here gives nullptr and a log line, with no exception.
    EXPECT_EQ(settings.GetKartTypeSprite(static_cast<KartTypeId>(9)), nullptr);
    EXPECT_TRUE(logs->Contains("Wrong type:9"));
    // Settings without any rows give white for a colour and nullptr for a sprite or a row.
    Model::StaticDatas::KartCardSettingObject empty;
    EXPECT_EQ(empty.GetRarityColor(KartRarity::Epic), Engine::Color::White());
    EXPECT_EQ(empty.GetRarityPodiumSprite(KartRarity::Epic), nullptr);
    EXPECT_EQ(empty.GetRaritySettings(KartRarity::Epic), nullptr);
}

// Uses a plain TEST, as it reads the default data folder and needs none of the fixture's data. A
// load failure stops it at once and prints the loader's error.
TEST(KartCardContentTest, TheAuthoredCardSettingsHaveOneRowPerKartRarity) {
    Model::StaticDatas::StaticData data;
    std::string error;
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(), data, error))
        << error;
    const auto& settings = data.KartsData().KartCardSettings();
    for (const auto& entry : Marvane::Enumerators::EnumValues<KartRarity>()) {
        SCOPED_TRACE(std::string(entry.name));
        const auto* row = settings.GetRaritySettings(entry.value);
        // Fatal, because the row is dereferenced next.
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->podiumSprite, nullptr);
    }
    // Every rarity was found above, so an equal count also rules out duplicate and surplus rows.
    EXPECT_EQ(settings.kartRaritySettings.size(), Marvane::Enumerators::EnumValues<KartRarity>().size());
    EXPECT_NE(settings.backgroundImageOpen2, nullptr);
    EXPECT_FALSE(settings.blockedMaterial.empty());
}

}  // namespace
}  // namespace GarageTest
