/*
 * Opens the item info and purchase popup on the popup stack and checks what its context reports:
 * title, price, content rows, panel width and which buttons show. Small helpers build catalogue
 * items and price lists, the fixture registers texts and static data, and Show wraps an item in a
 * state and opens the popup. A test then reads the popup's accessors or calls its click handlers,
 * and the timed test moves the clock with Simulate. Loops that open one popup per case close it
 * with CloseLast before the next case, so the cases do not stack up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CurrencyBarFixture.h"
#include "app/dialogs/InfoNotificationDialogContext.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/LanguageSource.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Text.h"

using namespace DialogTest;
using Marvane::Dialogs::InfoDialogType;
using Marvane::Dialogs::InfoNotificationDialogContext;
using Marvane::Dialogs::InfoNotificationDialogState;

namespace {

// Builds a price list with exactly one entry. An amount of 0 still makes an entry, which is how
// the cases describe a free item, as opposed to an item that has no price list.
GameBackend::CurrencyAmounts Prices(const std::string& code, std::uint32_t amount) {
    GameBackend::CurrencyAmounts prices;
    prices.entries.push_back({code, amount});
    return prices;
}

GameBackend::CatalogItem Item(const std::string& id, const std::string& itemClass, std::optional<GameBackend::CurrencyAmounts> prices) {
    GameBackend::CatalogItem item;
    item.ItemId = id;
    item.ItemClass = itemClass;
    // DisplayName holds a translation key, not the text to show. For the id Parts it becomes
    // item_name_Parts, which the fixture's table turns into "Catalogue parts name".
    item.DisplayName = "item_name_" + id;
    item.VirtualCurrencyPrices = std::move(prices);
    return item;
}

// The popup on the popup stack, with a translation table of its own keys and a kart in the
// static data whose shop price differs from its catalogue price.
class InfoPopup : public CurrencyBarFixture {
protected:
    void SetUp() override {
        CurrencyBarFixture::SetUp();
        auto source = std::make_shared<I18n::LanguageSource>();
        for (auto [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"shop_button_buy", "Buy"},
                 {"shop_button_get", "Get"},
                 {"item_name_SoftBundle1", "Coin chest"},
                 {"item_name_SportKart2", "Catalogue kart name"},
                 {"item_name_Parts", "Catalogue parts name"},
                 {"kart_name_sport2", "Sprinter"}})
            source->Set(key, "English", text);
        I18n::LocalizationSystem::AddSource(source);

        auto data = std::make_unique<Model::StaticDatas::StaticData>();
        Marvane::StaticDatas::Karts::KartStaticData kart;
        kart.id = Marvane::Enumerators::KartId::SportKart2;
        kart.localizationKey = "kart_name_sport2";
        // Kept different from the catalogue and store prices in the cases, so a price of 2500 on
        // the button can only have come from this record.
        kart.buyPrice.softCurrency = 2500;
        data->KartsData().KartsCollection().push_back(kart);
        // The info_ names belong to the sprites used in the content rows. The price button's
        // sprites are named icon_coins and icon_keys, so a mix-up between the two sets shows in
        // the name checks.
        data->infoPanelContainer.coinsCurrencySprite = Engine::UI::MakeSprite("info_coins");
        data->infoPanelContainer.keysCurrencySprite = Engine::UI::MakeSprite("info_keys");
        data->infoPanelContainer.partsIconSprite = Engine::UI::MakeSprite("info_parts");
        Marvane::ServiceLocator::Get<Marvane::DataManager>()->UseStaticData(std::move(data));
        // Looked up only after the data has been moved into the manager, so the pointer does not
        // refer to the local kart, which dies when SetUp returns.
        kartRecord = Marvane::ServiceLocator::Get<Marvane::DataManager>()->StaticData()->KartsData().Get(kart.id);
    }

    // The cast gives null both when Open returns null and when the opened popup has another
    // context type, so a single null check in the test covers both.
    InfoNotificationDialogContext* Show(std::shared_ptr<InfoNotificationDialogState> state, bool disablePrevious = true) {
        return dynamic_cast<InfoNotificationDialogContext*>(
            notifications->Open(DialogTypeId::InfoNotificationDialog, std::move(state), disablePrevious));
    }
    // Shorthand for tests that need nothing but the four constructor arguments. Tests that also
    // set kartStaticData or ContentLabelOverride build the state themselves and use the other
    // overload.
    InfoNotificationDialogContext* Show(GameBackend::CatalogItem item, InfoDialogType type,
                                        std::optional<GameBackend::StoreItem> store = std::nullopt,
                                        std::function<void()> onConfirm = nullptr) {
        return Show(std::make_shared<InfoNotificationDialogState>(std::move(onConfirm), std::move(item), std::move(store), type));
    }
    static float PanelWidth(InfoNotificationDialogContext* popup) { return popup->infoPanel->rect().width; }

    const Marvane::StaticDatas::Karts::KartStaticData* kartRecord = nullptr;
};

// ConfirmPurchase wraps the name in a question, and Info shows the bare name. The verb follows the
// price: HC 50 gives "Buy", while SC 0 gives "Get".
TEST_F(InfoPopup, TitleNamesTheItemAndAsksToBuyOrGetByPrice) {
    struct Case {
        const char* what;
        GameBackend::CatalogItem item;
        InfoDialogType type;
        bool withKart;
        std::string title;
    };
    // The title is compared with its rich-text tags, and the opening part carries the blank after
    // the verb, so a changed colour or spacing fails the cases as well.
    const std::string open = " <color=#FFCC00>", close = "</color> ?";
    // The last case has a catalogue price of 0, which would read "Get" for other items. It expects
    // "Buy" because the kart's static record costs 2500. Its name still comes from the catalogue,
    // since no kart record is put on the state.
    const std::vector<Case> cases = {
        {"priced", Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::ConfirmPurchase, false,
         "Buy" + open + "Coin chest" + close},
        {"free", Item("SoftBundle1", "CurrencyPack", Prices("SC", 0)), InfoDialogType::ConfirmPurchase, false,
         "Get" + open + "Coin chest" + close},
        {"info only", Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::Info, false, "Coin chest"},
        {"kart parts named by their kart", Item("Parts", "KartParts", Prices("SC", 900)), InfoDialogType::ConfirmPurchase,
         true, "Buy" + open + "Sprinter" + close},
        {"kart parts without a kart record", Item("Parts", "KartParts", Prices("SC", 900)), InfoDialogType::Info, false,
         "Catalogue parts name"},
        {"kart priced from its static record", Item("SportKart2", "Kart", Prices("HC", 0)), InfoDialogType::ConfirmPurchase,
         false, "Buy" + open + "Catalogue kart name" + close},
    };
    for (const Case& c : cases) {
        auto state = std::make_shared<InfoNotificationDialogState>(nullptr, c.item, std::nullopt, c.type);
        // The record on the state is what makes the popup use the kart's own name: the Parts item
        // then reads "Sprinter", and without it the name falls back to the item's DisplayName.
        if (c.withKart) state->kartStaticData = kartRecord;
        auto* popup = Show(state);
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->TitleLabel(), c.title) << c.what;
        // The two types are exact opposites here: a purchase has confirm buttons and a price image
        // but no close button, and an info popup has only the close button.
        const bool info = c.type == InfoDialogType::Info;
        EXPECT_EQ(popup->IsActiveConfirmButtons(), !info) << c.what;
        EXPECT_EQ(popup->IsActiveCloseButton(), info) << c.what;
        EXPECT_EQ(popup->IsPriceImageNeeded(), !info) << c.what;
        notifications->CloseLast();
    }
}

// A store price beats the catalogue price: HC 50 in the catalogue with SC 300 in the store shows
// 300 and the coin icon. A kart ignores both, so 999 and 777 lose to the 2500 of its static
// record.
TEST_F(InfoPopup, PriceComesFromTheStoreItemThenTheCatalogueAndForKartsFromTheStaticData) {
    struct Case {
        const char* what;
        GameBackend::CatalogItem item;
        std::optional<GameBackend::CurrencyAmounts> storePrices;
        std::string text;
        const char* sprite;  // none: no icon
    };
    // SC maps to the coin icon and HC to the key icon. A free item swaps the number for the free
    // text but keeps its currency icon, and a currency such as EV shows its amount with no sprite.
    const std::vector<Case> cases = {
        {"catalogue price", Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), std::nullopt, "50", "icon_keys"},
        {"store price wins", Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), Prices("SC", 300), "300", "icon_coins"},
        {"free shows the free text", Item("SoftBundle1", "CurrencyPack", Prices("SC", 0)), std::nullopt,
         localization->GetTranslation("shop_price_free"), "icon_coins"},
        {"kart ignores the catalogue", Item("SportKart2", "Kart", Prices("HC", 999)), Prices("HC", 777), "2500", "icon_coins"},
        {"other currency has no icon", Item("SoftBundle1", "CurrencyPack", Prices("EV", 12)), std::nullopt, "12", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<GameBackend::StoreItem> store;
        // Filled only when the case has store prices. Otherwise the popup receives nullopt and has
        // to fall back to the catalogue item.
        if (c.storePrices) store = GameBackend::StoreItem{c.item.ItemId, c.storePrices, "", std::nullopt};
        auto* popup = Show(c.item, InfoDialogType::ConfirmPurchase, store);
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->PriceButtonText(), c.text) << c.what;
        EXPECT_TRUE(popup->IsPriceImageNeeded()) << c.what;
        EXPECT_EQ(popup->PriceOffset(), Engine::Vector2(45, 0)) << c.what;
        if (c.sprite) {
            ASSERT_NE(popup->PriceSprite(), nullptr) << c.what;
            EXPECT_EQ(popup->PriceSprite()->name, c.sprite) << c.what;
        } else {
            EXPECT_EQ(popup->PriceSprite(), nullptr) << c.what;
        }
        auto* image = popup->transform()->Find("InfoPanel/Buttons/ConfirmButton/PriceImage");
        // This holds for the EV case too: the image object stays active even though its sprite is
        // null.
        EXPECT_TRUE(image->gameObject()->activeSelf()) << c.what;
        notifications->CloseLast();
    }
}

TEST_F(InfoPopup, PanelWidthGrowsWithTheRowsBetweenTheMinimumAndThePopupsWidth) {
    // Row width 300, spacing 20, panel spacing 50, popup width 1920: 2 x 50 + n x 300 + n x 20 - 1.
    struct Case {
        int rows;
        float width;
    };
    // Two rows work out to 739 and are raised to the minimum of 900, and three give 1059
    // unchanged. Six would give 2019 and are held at 1820, which equals the popup's 1920 less 2 x
    // 50.
    for (const Case& c : {Case{1, 900}, Case{2, 900}, Case{3, 1059}, Case{4, 1379}, Case{5, 1699}, Case{6, 1820}, Case{9, 1820}}) {
        GameBackend::CatalogItem box = Item("Box", "Lootbox", Prices("SC", 10));
        // Bundle and its item list are both optionals, so each must be given a value before the
        // loop can push into it.
        box.Bundle.emplace();
        box.Bundle->BundledItems.emplace();
        for (int i = 0; i < c.rows; ++i) box.Bundle->BundledItems->push_back("Part" + std::to_string(i));
        box.Bundle->BundledItems->push_back("Part0");  // a repeat adds no row
        auto* popup = Show(box, InfoDialogType::Info);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(static_cast<int>(popup->Rows().size()), c.rows);
        EXPECT_FLOAT_EQ(PanelWidth(popup), c.width) << c.rows << " rows";
        notifications->CloseLast();
    }
    // An item class the popup has no rows for is not an error. The row formula would give 99 for
    // zero rows, so the expected 900 also shows that the minimum still holds.
    auto* none = Show(Item("Thing", "NoSuchClass", Prices("SC", 10)), InfoDialogType::Info);
    EXPECT_TRUE(none->Rows().empty());
    EXPECT_FLOAT_EQ(PanelWidth(none), 900) << "no rows leave the panel as it was";
}

// Equal item ids merge into one row whose content is their count, so two KartPartRare entries read
// "2" and the single KartPartEpic reads "1". The currency row comes first and shows its amount,
// 200.
TEST_F(InfoPopup, ALootBoxShowsItsCoinsThenOneRowPerDistinctPartKind) {
    GameBackend::CatalogItem box = Item("Box", "Lootbox", Prices("SC", 10));
    box.Bundle.emplace();
    box.Bundle->BundledVirtualCurrencies = Prices("SC", 200);
    box.Bundle->BundledItems = std::vector<std::string>{"KartPartRare", "KartPartRare", "KartPartEpic"};
    auto* popup = Show(box, InfoDialogType::Info);
    // Fatal on purpose: the loop below indexes Rows by the expected count and would run past the
    // end of a shorter list.
    ASSERT_EQ(popup->Rows().size(), 3u);
    struct Row {
        std::string content, title, icon, rarity;
    };
    const std::vector<Row> expected = {
        {"200", localization->GetTranslation("shop_name_of_item_group_coins"), "info_coins", ""},
        {"2", localization->GetTranslation("shop_parts_text_parts"), "info_parts", localization->GetTranslation("shop_parts_rarity_rare")},
        {"1", localization->GetTranslation("shop_parts_text_parts"), "info_parts", localization->GetTranslation("shop_parts_rarity_epic")},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Marvane::Contexts::InfoItemBaseContext* row = popup->Rows()[i];
        EXPECT_EQ(row->ContentLabel(), expected[i].content) << i;
        EXPECT_EQ(row->TitleLabel(), expected[i].title) << i;
        ASSERT_NE(row->CurrencyIconSprite(), nullptr) << i;
        EXPECT_EQ(row->CurrencyIconSprite()->name, expected[i].icon) << i;
        EXPECT_EQ(row->RarityLabelText(), expected[i].rarity) << i;
        // Row 0 is the coin row, which has no rarity. The part rows after it need the rarity
        // image.
        EXPECT_EQ(row->IsRarityImageNeeded(), i > 0) << i;
        EXPECT_EQ(row->transform()->parent()->gameObject()->name(), "Items") << "rows sit in the row container";
        // Reads the text component itself, so the test also notices when the context holds the
        // right value but the view was not updated.
        auto* amount = row->transform()->Find("RewardGroup/Amount")->gameObject()->GetComponent<Engine::UI::Text>();
        EXPECT_EQ(amount->text, expected[i].content) << "the row's view shows it";
    }
}

TEST_F(InfoPopup, ACurrencyPackShowsTheContentOverrideInsteadOfItsAmount) {
    GameBackend::CatalogItem pack = Item("SoftBundle1", "CurrencyPack", Prices("HC", 50));
    pack.Bundle.emplace();
    pack.Bundle->BundledVirtualCurrencies = Prices("HC", 80);
    // The empty label stands for no override and leaves the bundled amount, 80. The second pass
    // replaces that text, while the icon stays the key sprite in both.
    for (const std::string& label : {std::string(), std::string("80 + 20 bonus")}) {
        auto state = std::make_shared<InfoNotificationDialogState>(nullptr, pack, std::nullopt, InfoDialogType::Info);
        state->ContentLabelOverride = label;
        auto* popup = Show(state);
        ASSERT_EQ(popup->Rows().size(), 1u);
        EXPECT_EQ(popup->Rows()[0]->ContentLabel(), label.empty() ? "80" : label);
        EXPECT_EQ(popup->Rows()[0]->CurrencyIconSprite()->name, "info_keys");
        notifications->CloseLast();
    }
}

// The first click runs the action, hides the confirm buttons and shows the loader. The second
// click must do nothing, or a double tap would confirm the purchase twice.
TEST_F(InfoPopup, ConfirmRunsTheActionOnceAndOffersTheCloseButtonAfterFortySeconds) {
    int confirmed = 0;
    auto* popup = Show(Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::ConfirmPurchase, std::nullopt,
                       [&] { ++confirmed; });
    popup->OnConfirmClick();
    popup->OnConfirmClick();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(popup->IsActiveConfirmButtons());
    EXPECT_TRUE(popup->transform()->Find("InfoPanel/Loader")->gameObject()->activeSelf());
    EXPECT_FALSE(popup->IsActiveCloseButton());
    // The two steps bracket the limit: at 39.9 seconds the close button is still off, and at 40.1
    // it is on.
    Simulate(39.9);
    EXPECT_FALSE(popup->IsActiveCloseButton());
    Simulate(0.2);
    EXPECT_TRUE(popup->IsActiveCloseButton());
    EXPECT_EQ(notifications->GetLast(), popup) << "the caller closes it, not the popup";
}

TEST_F(InfoPopup, DeclineClosesWithoutConfirming) {
    int confirmed = 0;
    // Gives the stack something to fall back to, so the test can tell that declining removed
    // exactly one popup.
    auto* below = Popup(DialogTypeId::DebugDialog, "below");
    auto* popup = Show(Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::ConfirmPurchase, std::nullopt,
                       [&] { ++confirmed; });
    popup->OnDeclineClick();
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(notifications->GetLast(), below);
    Frame();
}

// Decline has to close its own popup wherever it sits in the stack. Closing the topmost one
// instead would remove the debug dialog and leave the info popup in the chain.
TEST_F(InfoPopup, DeclineClosesThisPopupNotOneOpenedAboveIt) {
    auto* popup = Show(Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::Info);
    auto* above = Popup(DialogTypeId::DebugDialog, "above", false);
    popup->OnDeclineClick();
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::DebugDialog}));
    EXPECT_EQ(notifications->GetLast(), above);
}

// The bar's buttons belong to the popup's whole lifetime, not to the time it spends on top. They
// come back only when the info popup itself is closed.
TEST_F(InfoPopup, ResourcePanelButtonsStayOffWhileThePopupLives) {
    Marvane::ResourcePanelContext* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    auto* popup = Show(Item("SoftBundle1", "CurrencyPack", Prices("HC", 50)), InfoDialogType::Info);
    EXPECT_FALSE(bar->IsInteractableButtons());
    // Opening this one disables the info popup, and closing it enables the info popup again. That
    // round trip must not switch the bar's buttons on.
    Popup(DialogTypeId::DebugDialog, "above");
    notifications->CloseLast();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(bar->IsInteractableButtons()) << "re-enabled by the popup closing above it";
    notifications->CloseLast();
    EXPECT_TRUE(bar->IsInteractableButtons());
}

}  // namespace
