/*
 * Checks how driver suits are shown, focused, bought and equipped, by tapping tiles and pressing
 * the action button and then reading sprites, labels, popups and the player's stored suit. A test
 * first edits static data, wallet or calendar, then opens the panel, because the tiles are built
 * from that state. Tapping a tile moves the focus and redraws the button; pressing the button
 * equips an owned suit or opens a popup. Tile pointers are borrowed from the current panel and
 * must be looked up again after it is rebuilt. The later tests put the same tiles inside the real
 * dialogs and follow the slide and fade of the items screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DriverSuitsHost.h"
#include "GarageScreensFixture.h"
#include "app/OptionalService.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogStates.h"
#include "garage/DialogActionButton.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/DriverItemActionButton.h"
#include "garage/DriverItemsDialogContext.h"
#include "garage/DriverItemsPanel.h"
#include "garage/DriverViews.h"
#include "garage/GarageTexts.h"
#include "menus/CustomizeDriverDialogContext.h"
#include "menus/ProfileViews.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::CardBackgroundStyleId;
using Marvane::Contexts::CustomizeDriverDialogContext;
using Marvane::Contexts::DialogActionButtonState;
using Marvane::Contexts::DriverItemActionButton;
using Marvane::Contexts::DriverItemsDialogContext;
using Marvane::Contexts::DriverItemsPanel;
using Marvane::Contexts::DriverSuitItem;
using Marvane::Enumerators::DriverSuit;
using Marvane::Enumerators::GameResourceId;
using Marvane::Garage::DriverViews;
using Marvane::StaticDatas::Drivers::DriverSuitStaticData;

// The helmet sprite is named after the enum's number, so each suit's picture can be told apart by
// name. The defaults describe a suit that is for sale and tied to season 0.
DriverSuitStaticData SuitRecord(DriverSuit suit, int soft, int hard, bool forSale = true, int season = 0) {
    DriverSuitStaticData record;
    record.suit = suit;
    record.name = "driver_suit_" + Marvane::Garage::Lower(std::string(Marvane::Enumerators::EnumName(suit)));
    record.price.softCurrency = soft;
    record.price.hardCurrency = hard;
    record.availableToPurchase = forSale;
    record.SetRewardForSeason(season);
    record.helmetIcon = Engine::UI::MakeSprite("helmet_" + std::to_string(static_cast<int>(suit)));
    return record;
}

// The suits panel and its buy/equip button wired as the driver customisation screen wires them,
// over named tile pictures: Suit1 worn and owned, Suit2 for 3000 soft currency, Suit3 for 150
// hard currency, PredatorSkin the reward of season 2 and not for sale; a wallet that pays for
// both.
class DriverSuitsTest : public GarageScreensFixture {
protected:
    // The base runs first because the lines below write into the static data and the player it
    // sets up. Nothing is opened here, so a test can still change records before the tiles are
    // built.
    void SetUp() override {
        GarageScreensFixture::SetUp();
        auto& looks = staticData->customizeDialogData;
        // The order matters: the affordable badge comes first, then the unaffordable one, then the
        // coin and key icons. Tests recognise the badge on a tile by these names.
        looks.priceSprites = {Engine::UI::MakeSprite("badge_can"), Engine::UI::MakeSprite("badge_cannot"),
                              Engine::UI::MakeSprite("coin"), Engine::UI::MakeSprite("key")};
        looks.generalSprites.clear();
        // Each set holds the plain tile, the focused tile and the frame, in that order. The set
        // number is part of the name, so "tile1_focused" can come from set 1 alone.
        for (int set = 0; set < 2; ++set) {
            const std::string n = std::to_string(set);
            looks.generalSprites.push_back({Engine::UI::MakeSprite("tile" + n), Engine::UI::MakeSprite("tile" + n + "_focused"),
                                            Engine::UI::MakeSprite("frame" + n)});
        }
        staticData->driverStaticData.suits = {SuitRecord(DriverSuit::Suit1, 0, 0, false),
                                              SuitRecord(DriverSuit::Suit2, 3000, 0),
                                              SuitRecord(DriverSuit::Suit3, 0, 150),
                                              SuitRecord(DriverSuit::PredatorSkin, 0, 0, false, 2)};
        Customization().Settings.Suits = {{DriverSuit::Suit1, true, true}};
        Customization().SelectedSettings.suit = DriverSuit::Suit1;
        SetCoins(5000, 500);
    }
    void TearDown() override {
        // The host sits on the dialogs' canvas and calls back into this fixture for the
        // customization data, so it has to go before the base tears those down.
        host.reset();
        GarageScreensFixture::TearDown();
    }

    Model::CustomizationSettingsContainer& Customization() { return User().Customization(); }

    // Builds a fresh panel and button and runs one frame. The old host goes first, so two hosts do
    // not share the canvas, and any tile pointer taken earlier must be fetched again.
    void OpenSuits(CardBackgroundStyleId style = CardBackgroundStyleId::EachThree) {
        host.reset();
        // The host gets a function instead of a reference, so the customization data is looked up
        // at each call. It captures this fixture, which owns the host and so outlives it.
        host = std::make_unique<DriverSuitsHost>(
            *dialogs->Canvas()->gameObject(), [this]() -> Model::CustomizationSettingsContainer& { return Customization(); },
            style);
        panel = host->panel;
        button = host->button.get();
        Frame();
    }
    // Returns the first tile of that suit, or null when the panel has none. With repeated suits
    // the later tiles can't be reached this way, so such a test indexes Suits() directly.
    DriverSuitItem* Tile(DriverSuit suit) {
        for (const auto& tile : panel->Suits())
            if (tile->Type() == suit) return tile.get();
        return nullptr;
    }
    // The path is relative to the tile's own object. A missing child gives null, which SpriteName
    // accepts.
    static Engine::GameObject* Part(DriverSuitItem* tile, const std::string& path) {
        Engine::Transform* found = tile->SelfObject()->transform()->Find(path);
        return found ? found->gameObject() : nullptr;
    }
    // A missing object, image or sprite all give an empty name, so a comparison fails with
    // readable text instead of crashing.
    static std::string SpriteName(Engine::GameObject* go) {
        auto* image = go ? go->GetComponent<Engine::UI::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : std::string();
    }
    // The host's Tap is called on the class, not on an instance, so this also works for tiles of a
    // dialog when no host exists. The frame lets the effects of the tap settle before a test reads
    // them.
    void Tap(DriverSuitItem* tile) {
        DriverSuitsHost::Tap(tile);
        Frame();
    }
    // Needs a host, so OpenSuits must have run first.
    void PressButton() {
        host->PressButton();
        Frame();
    }
    std::string Text(const std::string& key) { return Marvane::Garage::Translate(localization, key); }
    // Feeds the calendar service directly, as if the title data had just arrived. The map is local
    // and is passed by address, so it lives only for the length of the call.
    void Deliver(const std::string& events) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", events}};
        Marvane::OptionalService<Marvane::CalendarEventsManager>()->OnGetTitleData(&map);
    }

    // Owns the panel and button that OpenSuits hands out. The two pointers below are borrowed; the
    // dialog tests point panel at a panel owned by a screen instead.
    std::unique_ptr<DriverSuitsHost> host;
    DriverItemsPanel* panel = nullptr;
    DriverItemActionButton* button = nullptr;
};

// Covers both ways of picking a sprite set from a tile's position, then a style value that neither
// of them handles.
TEST_F(DriverSuitsTest, TilesTakeTheirSpriteSetByTheBackgroundStyle) {
    // Nine records give three full groups of three, enough to see the third group return to set 0.
    // The suits repeat, so the tiles are checked by index and not by suit.
    staticData->driverStaticData.suits.clear();
    for (int i = 0; i < 9; ++i)
        staticData->driverStaticData.suits.push_back(SuitRecord(static_cast<DriverSuit>(i % 4), 100, 0));
    struct Case {
        CardBackgroundStyleId style;
        std::vector<int> sets;
    };
    // EachThree changes set after every third tile: index 4 is in group 1 and takes set 1, index 7
    // is in group 2 and takes set 0 again. EvenNotEven follows the parity of the index, so 4 takes
    // set 0 and 7 takes set 1.
    const Case cases[] = {{CardBackgroundStyleId::EachThree, {0, 0, 0, 1, 1, 1, 0, 0, 0}},
                          {CardBackgroundStyleId::EvenNotEven, {0, 1, 0, 1, 0, 1, 0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        OpenSuits(c.style);
        ASSERT_EQ(panel->Suits().size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const std::string set = std::to_string(c.sets[i]);
            DriverSuitItem* tile = panel->Suits()[i].get();
            EXPECT_EQ(SpriteName(Part(tile, "Border")), "frame" + set);
            // The focused tile wears the other picture of the same set, so the expected name
            // depends on the tile's own focus.
            EXPECT_EQ(SpriteName(tile->SelfObject()), tile->IsFocused() ? "tile" + set + "_focused" : "tile" + set);
        }
        // Removes the panel at once, so the next style starts without the old tiles.
        Engine::Object::DestroyImmediate(panel->gameObject());
    }
    OpenSuits();
    // The panel is first built with a valid style and only then given the unknown one, so the
    // exception comes from PickEvenOrOdd and not from building the tiles.
    panel->backgroundStyleId = static_cast<CardBackgroundStyleId>(7);
    EXPECT_THROW(panel->PickEvenOrOdd(0), std::out_of_range);
}

// Opening the panel gives the worn suit both the focus and the selection. When that suit has no
// tile, the first tile takes over both roles.
TEST_F(DriverSuitsTest, TheWornSuitIsSelectedAndAWornSuitWithoutATileFallsBackToTheFirst) {
    OpenSuits();
    DriverSuitItem* worn = Tile(DriverSuit::Suit1);
    EXPECT_TRUE(worn->IsSelected());
    EXPECT_TRUE(worn->IsFocused());
    EXPECT_TRUE(Part(worn, "Checkmark")->activeSelf());
    EXPECT_FALSE(Part(Tile(DriverSuit::Suit2), "Checkmark")->activeSelf());
    Engine::Object::DestroyImmediate(panel->gameObject());

    // Worn but not among the records: the first record's tile is focused, selected and stored.
    staticData->driverStaticData.suits = {SuitRecord(DriverSuit::Suit2, 3000, 0), SuitRecord(DriverSuit::Suit3, 0, 150)};
    // PredatorSkin has just lost its record, so no tile can match the stored suit.
    Customization().SelectedSettings.suit = DriverSuit::PredatorSkin;
    OpenSuits();
    DriverSuitItem* first = panel->Suits().front().get();
    EXPECT_TRUE(first->IsFocused());
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(panel->Suits()[1]->IsFocused());
    // Opening alone changes the player's stored suit here, with no tap or press: it goes from
    // PredatorSkin to Suit2, the first record.
    EXPECT_EQ(Customization().SelectedSettings.suit, DriverSuit::Suit2);
    EXPECT_EQ(panel->GetFocusedSuit(), first);
}

// Focus is what the player looks at, selection is what the driver wears. A tap moves the first and
// must leave the second, and the stored suit, where they were.
TEST_F(DriverSuitsTest, FocusAndSelectionStayWithOneTile) {
    OpenSuits();
    Tap(Tile(DriverSuit::Suit3));
    int focused = 0, selected = 0;
    for (const auto& tile : panel->Suits()) {
        // Each flag adds 0 or 1, so a total of 1 rules out both a second holder and none at all.
        focused += tile->IsFocused();
        selected += tile->IsSelected();
    }
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(panel->GetFocusedSuit(), Tile(DriverSuit::Suit3));
    EXPECT_TRUE(Tile(DriverSuit::Suit1)->IsSelected());  // a look is not a choice
    EXPECT_EQ(Customization().SelectedSettings.suit, DriverSuit::Suit1);
}

// The two deliveries differ in when season 2 begins, a month earlier in the second. The test
// relies on the fixture's clock standing between those two starts, with season 1 over.
TEST_F(DriverSuitsTest, ASeasonRewardNotForSaleIsLockedGreyAndShownFromItsSeasonsStart) {
    Deliver(R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2025-12-01 00:00", "endDate": "2026-01-01 00:00", "seasonNumber": 1},
        {"startDate": "2026-02-01 00:00", "endDate": "2026-03-01 00:00", "seasonNumber": 2}]}])");
    OpenSuits();
    // The tile exists before its season begins; it is merely inactive, so the lookup succeeds and
    // visibility is checked apart.
    DriverSuitItem* reward = Tile(DriverSuit::PredatorSkin);
    EXPECT_FALSE(reward->SelfObject()->activeSelf());  // season 2 has not started
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->SelfObject()->activeSelf());
    Engine::Object::DestroyImmediate(panel->gameObject());

    Deliver(R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2025-12-01 00:00", "endDate": "2026-01-01 00:00", "seasonNumber": 1},
        {"startDate": "2026-01-01 00:00", "endDate": "2026-03-01 00:00", "seasonNumber": 2}]}])");
    OpenSuits();
    // The earlier pointer went with the destroyed panel, so the tile is looked up again.
    reward = Tile(DriverSuit::PredatorSkin);
    ASSERT_TRUE(reward->SelfObject()->activeSelf());
    EXPECT_TRUE(reward->IsLocked());
    EXPECT_TRUE(Part(reward, "Lock")->activeSelf());
    EXPECT_EQ(reward->IconMaterial(), DriverViews::GrayscaleMaterial);
    // A reward that is not for sale has no price to show; the lock takes its place.
    EXPECT_FALSE(Part(reward, "Price")->activeSelf());
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->IconMaterial().empty());
    EXPECT_FALSE(Part(Tile(DriverSuit::Suit2), "Lock")->activeSelf());

    Tap(reward);
    EXPECT_EQ(button->State(), DialogActionButtonState::Locked);
    EXPECT_FALSE(button->Button()->interactable());
    // The season number is put into the translated text before the whole label is put in capitals.
    // The next check makes sure the raw text with its unfilled place is not what appears.
    EXPECT_EQ(button->Label()->text, Marvane::Garage::Upper(Marvane::Garage::FormatFirst(Text("label_season_reward"), "2")));
    EXPECT_NE(button->Label()->text, Text("label_season_reward"));
    // The button is not interactable in this state, so the press must open neither a purchase nor
    // a shop offer.
    PressButton();
    EXPECT_TRUE(Popups().empty());
}

// Runs one suit per currency through a wallet that is too small and then through one that
// suffices, without reopening the panel in between.
TEST_F(DriverSuitsTest, AShortWalletShowsTheCannotBuyBadgeAndOffersTheShopOfTheSuitsCurrency) {
    struct Case {
        DriverSuit suit;
        int soft, hard;
        const char* icon;
        const char* amount;
        const char* shopGroup;
    };
    // The other currency is plentiful in both rows, so it must not count. Suit3 needs 150 hard and
    // finds 100; Suit2 needs 3000 soft and finds 2999, a single coin short.
    const Case cases[] = {{DriverSuit::Suit3, 5000, 100, "icon_keys", "150", "shop_name_of_item_group_keys"},
                          {DriverSuit::Suit2, 2999, 500, "icon_coins", "3000", "shop_name_of_item_group_coins"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        SetCoins(c.soft, c.hard);
        OpenSuits();
        DriverSuitItem* tile = Tile(c.suit);
        EXPECT_EQ(SpriteName(Part(tile, "Price")), "badge_cannot");
        Tap(tile);
        EXPECT_EQ(button->State(), DialogActionButtonState::CannotBuy);
        // In this state the price replaces the label, so the label is switched off and the amount
        // and icon are checked instead.
        EXPECT_FALSE(button->Label()->enabled());
        ASSERT_TRUE(button->PriceObject()->activeSelf());
        EXPECT_EQ(button->PriceText()->text, c.amount);
        EXPECT_EQ(button->PriceIcon()->sprite->name, c.icon);
        PressButton();
        ASSERT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::ConfirmationDialog}));
        // The cast gives null for another kind of dialog, and the check below then stops the test
        // before the text is read.
        auto* offer = dynamic_cast<Marvane::Dialogs::ConfirmationDialogContext*>(notifications->GetLast());
        ASSERT_NE(offer, nullptr);
        EXPECT_NE(offer->ContentText().find(Text(c.shopGroup)), std::string::npos) << offer->ContentText();
        // Closed here so that the next row again finds exactly one popup.
        notifications->CloseLast();

        // Paid in: the badge redraws with the wallet, the button with the next focus.
        SetCoins(5000, 500);
        EXPECT_EQ(SpriteName(Part(tile, "Price")), "badge_can");
        // The tile already has the focus, so this also shows that tapping it again makes the
        // button read the wallet anew.
        Tap(tile);
        EXPECT_EQ(button->State(), DialogActionButtonState::CanBuy);
        EXPECT_TRUE(button->Label()->enabled());
        EXPECT_EQ(button->Label()->text, Text("customization_buttons_buy"));
        Engine::Object::DestroyImmediate(panel->gameObject());
        Frame();
    }
}

// Follows an owned suit from Select to Selected, and shows that equipping needs no popup, unlike
// buying.
TEST_F(DriverSuitsTest, TheWornSuitsButtonTakesNoTapAndABoughtOneIsEquippedBySelect) {
    // Added before opening, so the tile is built as a bought one and shows no price.
    Customization().Settings.Suits.push_back({DriverSuit::Suit2, true, false});
    OpenSuits();
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->IsBought());
    EXPECT_FALSE(Part(Tile(DriverSuit::Suit2), "Price")->activeSelf());
    // The first focus is the worn suit.
    EXPECT_EQ(button->State(), DialogActionButtonState::Selected);
    EXPECT_FALSE(button->Button()->interactable());
    EXPECT_EQ(button->Label()->text, Text("customization_equipped_text_field_equipped"));
    // Pressing the button of the worn suit must leave the stored suit as it is.
    PressButton();
    EXPECT_EQ(Customization().SelectedSettings.suit, DriverSuit::Suit1);

    Tap(Tile(DriverSuit::Suit2));
    EXPECT_EQ(button->State(), DialogActionButtonState::Select);
    EXPECT_TRUE(button->Button()->interactable());
    EXPECT_EQ(button->Label()->text, Text("customization_buttons_equip"));
    EXPECT_FALSE(button->PriceObject()->activeSelf());
    // One press stores the suit, moves the selection from one tile to the other and turns the
    // button to Selected, all without a new tap.
    PressButton();
    EXPECT_EQ(Customization().SelectedSettings.suit, DriverSuit::Suit2);
    EXPECT_TRUE(Tile(DriverSuit::Suit2)->IsSelected());
    EXPECT_FALSE(Tile(DriverSuit::Suit1)->IsSelected());
    EXPECT_EQ(button->State(), DialogActionButtonState::Selected);
    EXPECT_FALSE(button->Button()->interactable());
    EXPECT_TRUE(Popups().empty());
}

// Pressing Buy must bring up the confirmation first. The second half checks that the button copes
// with its tile being destroyed under it.
TEST_F(DriverSuitsTest, BuyingGoesThroughTheConfirmPopupAndAnUnknownTileBuysNothing) {
    OpenSuits();
    Tap(Tile(DriverSuit::Suit2));
    ASSERT_EQ(button->State(), DialogActionButtonState::CanBuy);
    PressButton();
    EXPECT_EQ(Popups(), (std::vector<DialogTypeId>{DialogTypeId::InfoNotificationDialog}));
    notifications->CloseLast();

    // A tile the panel no longer holds is forgotten by the button.
    Engine::Object::DestroyImmediate(panel->gameObject());
    EXPECT_EQ(button->Suit(), nullptr);
    // Called directly, past the button's own press handling, so it is BuyItem itself that has to
    // cope with having no tile.
    button->BuyItem();
    EXPECT_TRUE(Popups().empty());
}

// The tab starts switched off. Clicks come at 0, 0.1 and 0.2 s: the first turns it on, the second
// falls within the resize and is ignored, the third turns it off.
TEST_F(DriverSuitsTest, ASecondTabSwitchWithinTheResizeIsNotTaken) {
    Engine::GameObject* tab =
        Engine::UI::ViewTemplates::Instantiate(DriverViews::TabToggleTemplate, dialogs->Canvas()->transform());
    auto* toggle = tab->GetComponent<Engine::UI::Toggle>();
    auto* look = tab->GetComponent<Marvane::Contexts::DriverTabToggle>();
    Engine::UI::PointerEventData tap;
    toggle->OnPointerClick(tap);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(look->text->gameObject()->activeSelf());
    EXPECT_EQ(look->icon->color, look->activeColor);
    EXPECT_EQ(look->backgroundImage->sprite, look->backgroundActiveSprite);
    Frame(0.1f);
    toggle->OnPointerClick(tap);  // within the 0.15 s resize
    EXPECT_TRUE(toggle->isOn());
    Frame(0.1f);
    // After 0.2 s the 0.15 s resize is over, so the handle has its full active size and the next
    // click counts.
    EXPECT_EQ(look->uiHandleRectTran->sizeDelta, (Engine::Vector2{260, 100}));
    toggle->OnPointerClick(tap);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(look->text->gameObject()->activeSelf());
    EXPECT_EQ(look->icon->color, look->defaultColor);
    // Switching off must undo everything that switching on changed: the text, the icon's colour
    // and the background.
    EXPECT_EQ(look->backgroundImage->sprite, look->backgroundDefaultSprite);
}

// Works on a single tile without a panel, so the test plays the panel's part and calls SetFocused
// and SetSelected itself.
TEST_F(DriverSuitsTest, AnEmoteTileShowsItsIconAndTintsItGreyWhileFocused) {
    Engine::GameObject* view =
        Engine::UI::ViewTemplates::Instantiate(DriverViews::SuitTileTemplate, dialogs->Canvas()->transform());
    // Set 1 is passed on purpose: the sprite names checked below then prove that the tile uses the
    // set it was given.
    auto item = std::make_shared<Marvane::Contexts::DriverMoveItem>(
        view, Marvane::Contexts::DriverCustomizationItemSettings{staticData->customizeDialogData.generalSprites[1],
                                                                 staticData->customizeDialogData.priceSprites});
    Marvane::StaticDatas::Drivers::DriverMoveStaticData record;
    record.move = Marvane::Enumerators::DriverMove::Cheer;
    record.icon = Engine::UI::MakeSprite("move_cheer");
    item->Init(record);
    std::vector<Marvane::Contexts::DriverMoveItem*> focusAsked;
    item->OnFocus.Subscribe([&focusAsked](Marvane::Contexts::DriverMoveItem* tile) { focusAsked.push_back(tile); });
    auto* icon = view->transform()->Find("Icon")->gameObject()->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(item->Type(), Marvane::Enumerators::DriverMove::Cheer);
    EXPECT_EQ(icon->sprite->name, "move_cheer");
    EXPECT_EQ(icon->color, Marvane::Contexts::DriverMoveItem::DefaultColor);
    view->GetComponent<Engine::UI::Button>()->Press();
    // A press raises OnFocus once, with the tile itself as the argument, so a listener knows which
    // tile asks for the focus.
    EXPECT_EQ(focusAsked, (std::vector<Marvane::Contexts::DriverMoveItem*>{item.get()}));
    item->SetFocused(true);
    EXPECT_EQ(icon->color, Marvane::Contexts::DriverMoveItem::FocusedColor);
    EXPECT_EQ(SpriteName(view), "tile1_focused");
    // Clearing the selection also drops the focused look: the icon's tint and the tile's picture
    // both return to normal without a call to SetFocused(false).
    item->SetSelected(false);
    EXPECT_EQ(icon->color, Marvane::Contexts::DriverMoveItem::DefaultColor);
    EXPECT_EQ(SpriteName(view), "tile1");
}

// The generic button with its state set from outside, counting the parts prices it is handed.
class ProbeActionButton : public Marvane::Contexts::DialogActionButton {
public:
    using DialogActionButton::DialogActionButton;
    using DialogActionButton::SetState;
    int partsPrices = 0;
    // Writes no amount, which is why the row with a price in parts expects the text "unset".
    void SetPartsPrice(const Marvane::Model::Prices::Price&) override { ++partsPrices; }
};

// One button is led through every row in turn, so a row also proves that leftovers of the row
// before are cleared.
TEST_F(DriverSuitsTest, TheGenericButtonDrawsEachStateWithItsBackgroundLabelAndPrice) {
    using Marvane::Model::Prices::PartPrice;
    using Marvane::Model::Prices::Price;
    Engine::GameObject* view =
        Engine::UI::ViewTemplates::Instantiate(DriverViews::ActionButtonTemplate, dialogs->Canvas()->transform());
    ProbeActionButton probe(view->transform(), DriverViews::ActionButtonSprites());
    const Price soft{250, 0, std::nullopt};
    // Has both currencies set, 250 soft and 40 hard. The button must show the keys icon with 40
    // and ignore the 250.
    const Price hard{250, 40, std::nullopt};
    const Price parts{0, 0, std::vector<PartPrice>{{KartId::SportKart2, 10}}};
    struct Case {
        const char* what;
        DialogActionButtonState state;
        Price price;
        const char* background;
        bool labelShown;
        const char* label;  // a key, or "" for an empty label
        const char* icon;   // "" for no price
        const char* amount;
    };
    // The label returns in the last row after being hidden in the one before, and the price object
    // goes from shown to hidden there.
    const Case cases[] = {
        {"select shows no price", DialogActionButtonState::Select, soft, "button_blue", true, "customization_buttons_select", "", ""},
        {"selected", DialogActionButtonState::Selected, soft, "button_grey", true, "customization_buttons_selected", "", ""},
        {"hard currency comes first", DialogActionButtonState::CanBuy, hard, "button_green", true, "customization_buttons_buy", "icon_keys", "40"},
        {"soft currency", DialogActionButtonState::CanBuy, soft, "button_green", true, "customization_buttons_buy", "icon_coins", "250"},
        {"parts", DialogActionButtonState::CanBuy, parts, "button_green", true, "customization_buttons_buy", "icon_parts", "unset"},
        {"cannot buy hides the label", DialogActionButtonState::CannotBuy, soft, "button_locked", false, "", "icon_coins", "250"},
        {"free: no price", DialogActionButtonState::CanBuy, Price{}, "button_green", true, "customization_buttons_buy", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe.SetState(c.state);
        probe.UpdateView(c.price);
        EXPECT_EQ(probe.Background()->sprite->name, c.background);
        EXPECT_EQ(probe.Label()->enabled(), c.labelShown);
        EXPECT_EQ(probe.Label()->text, std::string(c.label).empty() ? std::string() : Text(c.label));
        EXPECT_EQ(probe.PriceObject()->activeSelf(), std::string(c.icon) != "");
        // With no price shown there is no icon or amount worth checking.
        if (std::string(c.icon).empty()) continue;
        EXPECT_EQ(probe.PriceIcon()->sprite->name, c.icon);
        EXPECT_EQ(probe.PriceText()->text, c.amount);
    }
    // Exactly one row has a price in parts, so the hook must have run once and not for the other
    // prices.
    EXPECT_EQ(probe.partsPrices, 1);
    // Locked keeps the label its owner wrote.
    probe.Label()->SetText("SEASON 3");
    probe.SetState(DialogActionButtonState::Locked);
    // A real price is passed and must still stay hidden, because a locked item can't be bought.
    probe.UpdateView(soft);
    EXPECT_EQ(probe.Label()->text, "SEASON 3");
    EXPECT_EQ(probe.Background()->sprite->name, "button_locked");
    EXPECT_FALSE(probe.PriceObject()->activeSelf());
}

// The driver items screen above the driver customisation screen that opened it.
class DriverItemsScreenTest : public DriverSuitsTest {
protected:
    // The view templates must be registered before the dialog is opened. The cast leaves null when
    // another dialog or none comes back, so a test that uses customize checks it first.
    void SetUp() override {
        DriverSuitsTest::SetUp();
        Marvane::Contexts::ProfileViews::RegisterAll();
        customize = dynamic_cast<CustomizeDriverDialogContext*>(dialogs->Open(DialogTypeId::CustomizeDriverDialog));
    }
    // Opens the items screen on top and points panel at its tiles, so Tile and Tap act on it. No
    // host is made here, so PressButton can't be used.
    DriverItemsDialogContext* OpenItems(bool fromDrag) {
        auto* screen = dynamic_cast<DriverItemsDialogContext*>(dialogs->Open(
            DialogTypeId::DriverItemsDialog, std::make_shared<Marvane::Dialogs::DriverItemsDialogState>(fromDrag)));
        if (screen) panel = screen->itemsPanel.Get();
        return screen;
    }
    // This group belongs to the canvas shared by the dialogs, so its alpha affects more than the
    // items screen.
    Engine::UI::CanvasGroup* Layer() { return dialogs->Canvas()->gameObject()->GetComponent<Engine::UI::CanvasGroup>(); }

    CustomizeDriverDialogContext* customize = nullptr;
};

// Choosing a suit on the upper screen closes it and passes the focus down, but does not equip the
// suit.
TEST_F(DriverItemsScreenTest, TappingASuitClosesTheScreenAndHasTheCustomiseScreenFocusIt) {
    ASSERT_NE(customize, nullptr);
    DriverItemsDialogContext* screen = OpenItems(false);
    ASSERT_NE(screen, nullptr);
    Frame();
    // The first focus, made while the screen builds, does not close it.
    EXPECT_EQ(Screens().front(), DialogTypeId::DriverItemsDialog);
    ASSERT_EQ(panel->Suits().size(), 4u);
    Tap(Tile(DriverSuit::Suit3));
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CustomizeDriverDialog}));
    // The tap closed the items screen, so its panel must no longer be used. Tile has to search the
    // lower screen's panel from here on.
    panel = customize->itemsPanel.Get();
    Frame();
    EXPECT_EQ(panel->GetFocusedSuit(), Tile(DriverSuit::Suit3));
    EXPECT_TRUE(Tile(DriverSuit::Suit1)->IsSelected());
    // Drops the borrowed pointer before the dialogs are torn down.
    panel = nullptr;
}

// The screen starts a full SlideHeight above its rest position with the layer invisible, and the
// alpha must match the height on each frame of the way down.
TEST_F(DriverItemsScreenTest, DraggedOpenTheLayerFadesWithTheSlideEveryFrameAndEndsShown) {
    DriverItemsDialogContext* screen = OpenItems(true);
    ASSERT_NE(screen, nullptr);
    auto* rect = static_cast<Engine::RectTransform*>(screen->transform());
    const float rest = 0;
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, rest + DriverItemsDialogContext::SlideHeight);
    EXPECT_FLOAT_EQ(Layer()->alpha, 0);
    int partlyShown = 0;
    // The cap of 12 frames, 0.48 s in all, ends the loop even if the slide doesn't finish; the
    // check after it then fails instead of the test hanging.
    for (int frame = 0; frame < 12 && screen->IsSliding(); ++frame) {
        Frame(0.04f);
        // The frame that ends the slide is left out, since the resting values are checked
        // separately below.
        if (!screen->IsSliding()) break;
        const float height = rect->anchoredPosition.y - rest;
        EXPECT_FLOAT_EQ(Layer()->alpha, DriverItemsDialogContext::FadeAlpha(height)) << height;
        if (Layer()->alpha > 0 && Layer()->alpha < 1) ++partlyShown;
    }
    Frame(0.04f);
    EXPECT_FALSE(screen->IsSliding());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, rest);
    EXPECT_FLOAT_EQ(Layer()->alpha, 1);
    // At least two frames in between show a gradual fade and not a jump from 0 to 1.
    EXPECT_GE(partlyShown, 2);

    struct Case {
        float height, alpha;
    };
    // These points fit 1 - height / 400 held between 0 and 1: 200 gives 0.5, 800 would give -1 and
    // is held at 0, and -50 would give 1.125 and is held at 1.
    for (Case c : {Case{800, 0}, Case{400, 0}, Case{200, 0.5f}, Case{0, 1}, Case{-50, 1}})
        EXPECT_FLOAT_EQ(DriverItemsDialogContext::FadeAlpha(c.height), c.alpha) << c.height;
}

// Closing during the slide must restore the shared layer, or the customisation screen beneath
// would stay faded.
TEST_F(DriverItemsScreenTest, ClosedMidSlideTheLayerIsLeftFullyShown) {
    DriverItemsDialogContext* screen = OpenItems(true);
    ASSERT_NE(screen, nullptr);
    // 0.2 s has to fall inside the slide. The two checks below stop the test if the timing
    // changes, because closing would then prove nothing.
    Frame(0.2f);
    ASSERT_TRUE(screen->IsSliding());
    ASSERT_LT(Layer()->alpha, 1);
    dialogs->CloseLast();
    Frame();
    EXPECT_FLOAT_EQ(Layer()->alpha, 1);
    panel = nullptr;
}

}  // namespace
}  // namespace GarageTest
