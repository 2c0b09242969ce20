#include <gtest/gtest.h>

#include <functional>

#include "standin/StandinDatabase.h"
#include "standin/integration/StandinEconomyFixture.h"
#include "support/AgentAllocation.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// Builds a PurchaseItem body for the main store. The unused fields are sent as explicit nulls
// rather than left out, so the handler must accept a key that is present and null.
json StorePurchase(const std::string& itemId, int price, const std::string& currency) {
    return {{"CatalogVersion", "PROD1"}, {"ItemId", itemId},     {"Price", price},
            {"StoreId", "MainStore"},    {"VirtualCurrency", currency}, {"CustomTags", nullptr},
            {"CharacterId", nullptr},    {"AuthenticationContext", nullptr}};
}

// The same body with StoreId set to null, which asks for the item at its catalogue price instead
// of a store price. The key is overwritten, not erased, so it is still sent.
json GaragePurchase(const std::string& itemId, int price, const std::string& currency) {
    json body = StorePurchase(itemId, price, currency);
    body["StoreId"] = nullptr;
    return body;
}

// The defaults are the accepted price, 10000 SC, so a case names a price or currency only when it
// wants a refusal.
json Assemble(const std::string& kart, int price = 10000, const std::string& currency = "SC") {
    return {{"CatalogVersion", "PROD1"}, {"ItemId", kart}, {"Price", price}, {"VirtualCurrency", currency}};
}

// An absent perk is sent as null, which differs from perk number 0: Upgrade(3, 0, nullopt) asks
// for perk 0 and is refused, while a null AddPerk simply adds nothing. Both branches of each
// conditional are wrapped in json because they need one common type.
json Upgrade(int kart, std::optional<int> add, std::optional<int> remove) {
    return {{"CatalogVersion", "PROD1"},
            {"Kart", kart},
            {"AddPerk", add ? json(*add) : json(nullptr)},
            {"RemovePerk", remove ? json(*remove) : json(nullptr)}};
}

// A rename is sent as the purchase of a coupon, with the wanted name carried in CustomTags. The
// caller gives the price it expects: 0 for an account's first rename, 100 HC afterwards.
json Rename(const std::string& name, int price, const std::string& currency = "HC") {
    return {{"ItemId", "ChangeNameCoupon"}, {"Price", price}, {"VirtualCurrency", currency},
            {"CatalogVersion", "PROD1"},    {"CustomTags", {{"name", name}}}};
}

// A currency missing from the wallet reads as 0, so a test can expect 0 without knowing whether
// the currency was ever written.
std::int64_t Amount(const json& wallet, const char* currency) { return wallet.value(currency, 0); }

// ---- PurchaseItem -----------------------------------------------------------------------------

TEST_F(StandinEconomyTest, APurchaseWithTooLittleCurrencyIsRefusedAndChangesNothing) {
    // Both balances sit one below the price, 49 of 50 HC and 1999 of 2000 SC, so a comparison that
    // is off by one would let a purchase through.
    Account& player = AddAccount("poor");
    SetWallet(player, "HC", 49);
    SetWallet(player, "SC", 1999);
    Start();
    json refused = Call("PurchaseItem", StorePurchase("SoftBundle1", 50, "HC"), player);
    EXPECT_EQ(Refused(refused), "InsufficientFunds");
    // The numeric code is checked next to the message, as the answer carries both; a missing code
    // reads as 0 and fails.
    EXPECT_EQ(refused["data"].value("Error", 0), 1059);
    json skin = Call("PurchaseItem", GaragePurchase("SportKart1_Skin1", 2000, "SC"), player);
    EXPECT_EQ(Refused(skin), "InsufficientFunds");
    json wallet = Wallet(player);
    EXPECT_EQ(Amount(wallet, "HC"), 49);
    EXPECT_EQ(Amount(wallet, "SC"), 1999);
    EXPECT_TRUE(Inventory(player).empty());
}

// One wallet runs through four purchases, so the later sums depend on the earlier steps. HC goes
// 270 - 50 = 220, then - 150 = 70. SC goes 4000 + 1000 = 5000, then - 2000 - 1500 = 1500. Moving
// or dropping a purchase changes the amounts expected after it.
TEST_F(StandinEconomyTest, APurchaseDebitsTheWalletGrantsTheItemAndCreditsItsBundle) {
    Account& player = AddAccount("buyer");
    SetWallet(player, "HC", 270);
    SetWallet(player, "SC", 4000);
    Start();

    // A currency pack: its currency is credited, never listed as an instance.
    json pack = Call("PurchaseItem", StorePurchase("SoftBundle1", 50, "HC"), player);
    ASSERT_EQ(Refused(pack), "") << pack.dump();
    // The pack's price must show on the listed entries, while the credited 1000 SC is proved by
    // the wallet reads below.
    for (const auto& item : pack["data"]["Items"]) {
        EXPECT_NE(item.value("ItemClass", ""), "SC");
        EXPECT_EQ(item.value("UnitPrice", 0), 50);
    }
    EXPECT_EQ(Amount(Wallet(player), "HC"), 220);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 5000);

    // A driver suit without a store, in the currency of its catalogue price.
    json suit = Call("PurchaseItem", GaragePurchase("Suit3", 150, "HC"), player);
    ASSERT_EQ(Refused(suit), "") << suit.dump();
    ASSERT_EQ(suit["data"]["Items"].size(), 1u);
    EXPECT_EQ(suit["data"]["Items"][0].value("ItemClass", ""), "DriverSuit");
    EXPECT_EQ(Amount(Wallet(player), "HC"), 70);
    // The asked price is 0 and the wallet holds 5000 SC, so lack of funds cannot be the cause; the
    // refusal is about the currency alone.
    EXPECT_EQ(Refused(Call("PurchaseItem", GaragePurchase("Suit1", 0, "SC"), player)), "WrongVirtualCurrency");

    // A skin without a store, at its catalogue price.
    json skin = Call("PurchaseItem", GaragePurchase("SportKart1_Skin1", 2000, "SC"), player);
    ASSERT_EQ(Refused(skin), "") << skin.dump();
    ASSERT_EQ(skin["data"]["Items"].size(), 1u);
    EXPECT_EQ(skin["data"]["Items"][0].value("ItemId", ""), "SportKart1_Skin1");
    EXPECT_EQ(skin["data"]["Items"][0].value("ItemClass", ""), "KartSkin");
    EXPECT_EQ(skin["data"]["Items"][0].value("UnitPrice", 0), 2000);
    EXPECT_EQ(Items(player, "SportKart1_Skin1").size(), 1u);

    // A parts pack: ten bundled parts are one stackable grant of ten.
    json parts = Call("PurchaseItem", StorePurchase("PartsPack_OffTrackKart2", 1500, "SC"), player);
    ASSERT_EQ(Refused(parts), "") << parts.dump();
    // The loop skips entries other than the part, so without this flag an answer that never lists
    // the part would pass unnoticed.
    bool listedParts = false;
    for (const auto& item : parts["data"]["Items"]) {
        if (item.value("ItemId", "") != "OffTrackKart2_Part") continue;
        listedParts = true;
        EXPECT_EQ(item.value("ItemClass", ""), "KartPart");
        EXPECT_EQ(item.value("UsesIncrementedBy", 0), 10);
    }
    EXPECT_TRUE(listedParts) << parts.dump();
    // Ten parts must be one instance with ten uses, not ten instances. UsesIncrementedBy is what
    // this grant added and RemainingUses is the total; both are 10 because the player started with
    // no parts.
    auto stack = Items(player, "OffTrackKart2_Part");
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].value("RemainingUses", 0), 10);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 5000 - 2000 - 1500);
}

// The two requests have identical bodies, so a backend that took the second for a repeat of the
// first would debit once. Two real purchases give 100 - 2 * 50 = 0 HC and 2 * 1000 = 2000 SC, and
// the third then fails for lack of HC.
TEST_F(StandinEconomyTest, TwoIdenticalPurchasesInARowAreTwoPurchases) {
    Account& player = AddAccount("twice");
    SetWallet(player, "HC", 100);
    Start();
    for (int i = 0; i < 2; ++i) {
        json pack = Call("PurchaseItem", StorePurchase("SoftBundle1", 50, "HC"), player);
        ASSERT_EQ(Refused(pack), "") << pack.dump();
    }
    EXPECT_EQ(Amount(Wallet(player), "HC"), 0);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 2000);
    EXPECT_EQ(Refused(Call("PurchaseItem", StorePurchase("SoftBundle1", 50, "HC"), player)), "InsufficientFunds");
}

// The player is rich on purpose, so that no case can be refused for lack of funds and hide the
// rule it is meant to test. The one seeded skin serves the already owned case and is the single
// item expected at the end.
TEST_F(StandinEconomyTest, PurchasesOutsideThePricesAreRefusedAndChangeNothing) {
    Account& player = AddAccount("rules");
    SetWallet(player, "HC", 5000);
    SetWallet(player, "SC", 50000);
    AddItem(player, "BattleKart1_Skin1", "KartSkin");
    Start();
    // One refused request: a label for the failure output, the body to send and the exact message
    // expected.
    struct Case {
        const char* what;
        json body;
        const char* message;
    };
    // The bodies start from requests that would otherwise be plausible and bend one thing, such as
    // 49 HC for a pack the store sells at 50. The unknown store is made by a lambda called on the
    // spot, since the builder has no parameter for the store.
    const Case cases[] = {
        {"a price below the store's", StorePurchase("SoftBundle1", 49, "HC"), "WrongPrice"},
        {"a currency the store does not take", StorePurchase("SoftBundle1", 50, "SC"), "WrongVirtualCurrency"},
        {"an item the store does not sell", StorePurchase("SportKart1_Skin1", 2000, "SC"), "ItemNotFound"},
        {"an unknown store", [] { json b = StorePurchase("SoftBundle1", 50, "HC"); b["StoreId"] = "Other"; return b; }(),
         "StoreNotFound"},
        {"an unknown item", GaragePurchase("NoSuchSkin", 1, "SC"), "ItemNotFound"},
        {"a kart, which is assembled, not bought", GaragePurchase("SportKart1", 5000, "SC"), "ItemNotFound"},
        {"a currency pack outside the store", GaragePurchase("SoftBundle1", 50, "HC"), "ItemNotFound"},
        {"the daily bonus at a price", StorePurchase("DailyBonus", 5, "SC"), "WrongPrice"},
        {"a daily deal for nothing", StorePurchase("DailyDeal1", 0, "SC"), "WrongPrice"},
        {"a parts pack for nothing", StorePurchase("PartsPack_OffTrackKart2", 0, "SC"), "WrongPrice"},
        {"a skin at another price", GaragePurchase("SportKart1_Skin1", 1000, "SC"), "WrongPrice"},
        {"a skin already owned", GaragePurchase("BattleKart1_Skin1", 2000, "SC"), "ItemAlreadyOwned"},
        {"no price", json{{"CatalogVersion", "PROD1"}, {"ItemId", "SoftBundle1"}, {"VirtualCurrency", "HC"}},
         "InvalidParams"},
    };
    for (const Case& c : cases) {
        // Adds the label to a failure inside this pass; without it the output would not say which
        // row of the table failed.
        SCOPED_TRACE(c.what);
        json refused = Call("PurchaseItem", c.body, player);
        EXPECT_EQ(Refused(refused), c.message) << refused.dump();
        // A missing code reads as 200 here, so a refusal that forgets its code fails as well.
        EXPECT_NE(refused.value("code", 200), 200);
        EXPECT_NE(Refused(refused), "SessionLost");
    }
    // Checked once after the loop: a debit or grant made by any of the refused calls would still
    // show in these totals.
    EXPECT_EQ(Amount(Wallet(player), "HC"), 5000);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 50000);
    EXPECT_EQ(Inventory(player).size(), 1u);
}

// ---- AssembleKart -----------------------------------------------------------------------------

TEST_F(StandinEconomyTest, AssemblingAKartFollowsItsRulesAndKeepsTheParts) {
    // The starting state of one player, the request, and the expected message. The kart field
    // names what is seeded and looked up. Empty parts mean that no part item exists at all, which
    // is refused differently from a stack that is too small. Several refusals sit one step under a
    // limit: 599 XP where the level starts at 600, 99 of 100 parts, 9999 of 10000 SC.
    struct Case {
        const char* what;
        std::string kart;
        std::int64_t xp;
        std::optional<std::int64_t> parts;
        std::int64_t soft;
        bool owned;
        json body;
        const char* message;
    };
    // SportKart2: Common (100 parts), unlock level 2 (100 XP). BattleKart3: Rare (50), level 4 (600 XP).
    const std::vector<Case> cases = {
        {"enough of everything", "SportKart2", 100, 120, 10000, false, Assemble("SportKart2"), ""},
        {"a rare kart", "BattleKart3", 600, 50, 12000, false, Assemble("BattleKart3"), ""},
        {"not a kart", "SportKart1_Skin1", 100, 100, 10000, false, Assemble("SportKart1_Skin1"), "ItemIsNotKart"},
        {"an unknown item", "NoSuchKart", 100, 100, 10000, false, Assemble("NoSuchKart"), "ItemIsNotKart"},
        {"already owned", "SportKart2", 100, 100, 10000, true, Assemble("SportKart2"), "ItemAlreadyOwned"},
        {"a level too low", "BattleKart3", 599, 50, 10000, false, Assemble("BattleKart3"), "LevelRequirementNotMet"},
        {"no parts at all", "SportKart2", 100, std::nullopt, 10000, false, Assemble("SportKart2"), "KartPartNotFound"},
        {"one part short", "SportKart2", 100, 99, 10000, false, Assemble("SportKart2"), "InsufficientParts"},
        {"too little soft currency", "SportKart2", 100, 100, 9999, false, Assemble("SportKart2"), "InsufficientFunds"},
        {"another price", "SportKart2", 100, 100, 10000, false, Assemble("SportKart2", 5000), "WrongPrice"},
        {"hard currency", "SportKart2", 100, 100, 10000, false, Assemble("SportKart2", 10000, "HC"),
         "WrongVirtualCurrency"},
    };
    // Pointers to the accounts, by the index of their case. The fixture holds its accounts through
    // unique_ptr, so they stay in place while more are added.
    std::vector<Account*> players;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // One account for each case keeps a purchase in one from changing the funds or items of
        // another. The seeding has its own loop because it has to be finished before Start.
        Account& player = AddAccount("assemble" + std::to_string(i));
        SetXp(player, c.xp);
        SetWallet(player, "SC", c.soft);
        // The part item of a kart is found by name, the kart's id plus "_Part", so "SportKart2"
        // needs "SportKart2_Part".
        if (c.parts) AddItem(player, c.kart + "_Part", "KartPart", *c.parts);
        if (c.owned) AddItem(player, c.kart, "Kart");
        players.push_back(&player);
    }
    Start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Account& player = *players[i];
        // Taken before the call, because the number of seeded items differs by case: none, the
        // parts, or the parts and the kart.
        std::size_t itemsBefore = Inventory(player).size();
        json reply = Call("AssembleKart", c.body, player);
        EXPECT_EQ(Refused(reply), c.message) << reply.dump();
        if (std::string(c.message).empty()) {
            ASSERT_FALSE(reply["data"]["Items"].empty());
            EXPECT_EQ(reply["data"]["Items"][0].value("ItemId", ""), c.kart);
            EXPECT_EQ(reply["data"]["Items"][0].value("ItemClass", ""), "Kart");
            EXPECT_EQ(Items(player, c.kart).size(), 1u);
            // A kart comes with its first skin, so a success must add two items, the kart and its
            // "_Skin0".
            EXPECT_EQ(Items(player, c.kart + "_Skin0").size(), 1u);
            auto left = Items(player, c.kart + "_Part");
            ASSERT_EQ(left.size(), 1u);
            // Parts are a threshold and not a price: the player with 120 parts still has 120 after
            // assembling a kart that needs 100.
            EXPECT_EQ(left[0].value("RemainingUses", 0), *c.parts);
            // Only the soft currency is spent, so 12000 SC leaves 2000 and exactly 10000 leaves 0.
            EXPECT_EQ(Amount(Wallet(player), "SC"), c.soft - 10000);
        } else {
            EXPECT_NE(Refused(reply), "SessionLost");
            EXPECT_EQ(Amount(Wallet(player), "SC"), c.soft);
            // The count alone is enough to show that a refused call granted neither the kart nor
            // its skin and did not remove the parts.
            EXPECT_EQ(Inventory(player).size(), itemsBefore);
        }
    }
}

// ---- UpgradeKart ------------------------------------------------------------------------------

TEST_F(StandinEconomyTest, PerksAreBoughtWithinTheLimitAndKeptOnTheKartItem) {
    // Perk numbers: Amped 1, Aquaman 2, BountyHunter 3, Ghost 6, Monster 8. BattleKart1 is kart 3.
    struct Case {
        // The rows below vary what the kart holds, the parts and the coins. With 400 parts there
        // is room for more than three slots (100 + 3 * 50 = 250), so those rows test the other
        // rules. The expected perks are compared in order: taking 1 out of {1, 2, 3} and adding 6
        // must give {2, 3, 6}. A replacement at 150 parts works because the old perk leaves first;
        // counted as a second slot it would need 200.
        const char* what;
        std::vector<int> held;
        std::int64_t soft;
        bool owned;
        std::int64_t parts;
        json body;
        const char* message;
        std::vector<int> after;
        std::int64_t softAfter;
    };
    const std::vector<Case> cases = {
        {"add a first perk", {}, 1000, true, 400, Upgrade(3, 6, std::nullopt), "", {6}, 0},
        {"replace Ghost by Monster", {6}, 1500, true, 400, Upgrade(3, 8, 6), "", {8}, 500},
        {"remove for free", {1, 2}, 0, true, 400, Upgrade(3, std::nullopt, 1), "", {2}, 0},
        {"replace at the limit", {1, 2, 3}, 1000, true, 400, Upgrade(3, 6, 1), "", {2, 3, 6}, 0},
        {"add past the limit", {1, 2, 3}, 5000, true, 400, Upgrade(3, 6, std::nullopt), "PerksLimitReached",
         {1, 2, 3}, 5000},
        {"add a perk already held", {6}, 5000, true, 400, Upgrade(3, 6, std::nullopt), "PerkAlreadyOwned", {6},
         5000},
        {"remove a perk not held", {6}, 5000, true, 400, Upgrade(3, std::nullopt, 8), "PerkNotOwned", {6}, 5000},
        {"too little soft currency", {}, 999, true, 400, Upgrade(3, 6, std::nullopt), "InsufficientFunds", {}, 999},
        {"a kart not owned", {}, 5000, false, 400, Upgrade(3, 6, std::nullopt), "KartNotOwned", {}, 5000},
        {"no kart of that number", {}, 5000, true, 400, Upgrade(99, 6, std::nullopt), "ItemIsNotKart", {}, 5000},
        {"the perk None", {}, 5000, true, 400, Upgrade(3, 0, std::nullopt), "InvalidParams", {}, 5000},
        // BattleKart1 is Common: 100 parts unlock it, each perk slot takes 50 more.
        {"parts open the first slot", {}, 1000, true, 150, Upgrade(3, 6, std::nullopt), "", {6}, 0},
        {"one part short of the first slot", {}, 1000, true, 149, Upgrade(3, 6, std::nullopt), "InsufficientParts",
         {}, 1000},
        {"parts open the second slot", {6}, 1000, true, 200, Upgrade(3, 8, std::nullopt), "", {6, 8}, 0},
        {"one part short of the second slot", {6}, 1000, true, 199, Upgrade(3, 8, std::nullopt), "InsufficientParts",
         {6}, 1000},
        {"no parts at all", {}, 1000, true, 0, Upgrade(3, 6, std::nullopt), "InsufficientParts", {}, 1000},
        {"a replacement counts the slot freed first", {6}, 1000, true, 150, Upgrade(3, 8, 6), "", {8}, 0},
        {"removing needs no parts", {6}, 0, true, 0, Upgrade(3, std::nullopt, 6), "", {}, 0},
        {"nothing to do", {}, 5000, true, 400, Upgrade(3, std::nullopt, std::nullopt), "InvalidParams", {}, 5000},
    };
    std::vector<Account*> players;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Account& player = AddAccount("upgrade" + std::to_string(i));
        SetWallet(player, "SC", c.soft);
        if (c.owned) {
            // The perks are JSON text stored inside CustomData, which is JSON text itself, so the
            // record is dumped twice. For a kart holding perk 6 the inner text is
            // {"purchasedPerks":[6]} and it becomes a string under "perks".
            json record = {{"purchasedPerks", c.held}};
            AddItem(player, "BattleKart1", "Kart", std::nullopt, json{{"perks", record.dump()}}.dump());
            // Zero parts means no part item is added, rather than a stack with nothing in it. The
            // player without the kart gets no parts either.
            if (c.parts > 0) AddItem(player, "BattleKart1_Part", "KartPart", c.parts);
        }
        players.push_back(&player);
    }
    Start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Account& player = *players[i];
        json reply = Call("UpgradeKart", c.body, player);
        EXPECT_EQ(Refused(reply), c.message) << reply.dump();
        // A refusal has no perk list to compare; its effect on the kart is checked below through
        // the inventory.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(reply["data"]["purchasedPerks"], json(c.after));
        }
        // Runs for successes and refusals alike: adding or replacing costs 1000 SC, while removing
        // costs nothing and must work with an empty wallet.
        EXPECT_EQ(Amount(Wallet(player), "SC"), c.softAfter);
        // Without the kart there is no item to read the perks from.
        if (!c.owned) continue;
        // The next inventory read agrees with the answer.
        auto karts = Items(player, "BattleKart1");
        ASSERT_EQ(karts.size(), 1u);
        // The inventory answer gives CustomData as an object, so just the inner text needs
        // parsing. If the record were gone, the fallback "{}" would yield null, which is not equal
        // to an empty list, so a kart left without perks must still keep its record.
        json perks = json::parse(karts[0]["CustomData"].value("perks", "{}"), nullptr, false);
        EXPECT_EQ(perks["purchasedPerks"], json(c.after));
    }
}

// ---- ChangeNickname and the account lookup --------------------------------------------------

TEST_F(StandinEconomyTest, NamesFollowTheRulesWithError1058) {
    // Two accounts are needed, because the "InUse" cases want a name that belongs to somebody
    // else.
    Account& player = AddAccount("namer");
    Account& other = AddAccount("holder");
    Start();
    // Must come before the table: the other account takes the name that two of the cases ask for,
    // one of them in lower case.
    ASSERT_EQ(Refused(Call("ChangeNickname", Rename("TakenName", 0), other)), "");
    struct Case {
        const char* name;
        const char* reason;
    };
    // The lengths frame the allowed range from outside: "ab" has 2 characters and "ThirteenChars"
    // has 13, while the loop further down uses names of 3 and 12. The escaped bytes are an
    // accented letter in UTF-8, which is refused for its characters and not its length.
    const Case cases[] = {
        {"ab", "TooShort"},       {"ThirteenChars", "TooLong"}, {"bad name", "InvalidCharacters"},
        {"Name_1", "InvalidCharacters"}, {"Jos\xc3\xa9", "InvalidCharacters"}, {"shit", "NotAllowed"},
        {"XxShit", "NotAllowed"},   {"Shit42", "NotAllowed"},   {"takenname", "InUse"},
        {"TakenName", "InUse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent at price 0, the right price as long as the account has not renamed yet, so the
        // price cannot be the reason for a refusal.
        json refused = Call("ChangeNickname", Rename(c.name, 0), player);
        EXPECT_EQ(refused["data"].value("Error", 0), 1058) << refused.dump();
        EXPECT_EQ(refused["data"]["ErrorDetails"]["name"][0], c.reason);
    }
    // No coupon may have been granted by the refused names; otherwise the free rename would be
    // gone before the next loop.
    EXPECT_TRUE(Inventory(player).empty());
    // These names satisfy the rules: the shortest, the longest, one of digits alone, and a longer
    // word that merely begins with a refused one. The first uses up the free rename, so the others
    // are sent at 100 and are expected to fail over money, not over the name.
    for (const char* name : {"abc", "Twelve123456", "123456", "Shitake"}) {
        SCOPED_TRACE(name);
        json accepted = Call("ChangeNickname", Rename(name, std::string(name) == "abc" ? 0 : 100), player);
        if (std::string(name) == "abc") {
            EXPECT_EQ(Refused(accepted), "") << accepted.dump();
        } else {
            // Later renames are paid, and this player has no hard currency.
            EXPECT_EQ(Refused(accepted), "InsufficientFunds") << accepted.dump();
        }
    }
}

// The wallet is sized for one paid rename: 150 stays 150 after the free one, drops to 50 after the
// second, and the third is refused since 50 is less than 100.
TEST_F(StandinEconomyTest, TheFirstRenameIsFreeAndGrantsTheCouponLaterOnesCostItsPrice) {
    Account& player = AddAccount("renamer");
    SetWallet(player, "HC", 150);
    Start();
    // Offering too much is refused too: the price sent must be the one in force, here 0.
    EXPECT_EQ(Refused(Call("ChangeNickname", Rename("FirstName", 100), player)), "WrongPrice");

    json first = Call("ChangeNickname", Rename("FirstName", 0), player);
    ASSERT_EQ(Refused(first), "") << first.dump();
    ASSERT_EQ(first["data"]["Items"].size(), 1u);
    EXPECT_EQ(first["data"]["Items"][0].value("ItemId", ""), "ChangeNameCoupon");
    EXPECT_EQ(Items(player, "ChangeNameCoupon").size(), 1u);
    EXPECT_EQ(Amount(Wallet(player), "HC"), 150);

    // The lookup ignores case but answers with the name as it was written, so "firstname" finds
    // "FirstName".
    json account = Post("Client/GetAccountInfo", {{"TitleDisplayName", "firstname"}}, player);
    ASSERT_EQ(Refused(account), "") << account.dump();
    EXPECT_EQ(account["data"]["AccountInfo"].value("PlayerId", ""), player.playerId);
    EXPECT_EQ(account["data"]["AccountInfo"]["TitleInfo"].value("DisplayName", ""), "FirstName");
    // A name nobody holds gives error 1001, the code used again at the end for a name that was
    // given up.
    json none = Post("Client/GetAccountInfo", {{"TitleDisplayName", "NobodyHere"}}, player);
    EXPECT_EQ(none["data"].value("Error", 0), 1001);

    // The coupon from the first rename ends the free offer, so price 0 is now the wrong one.
    EXPECT_EQ(Refused(Call("ChangeNickname", Rename("SecondName", 0), player)), "WrongPrice");
    json second = Call("ChangeNickname", Rename("SecondName", 100), player);
    ASSERT_EQ(Refused(second), "") << second.dump();
    ASSERT_EQ(second["data"]["Items"].size(), 1u);
    EXPECT_EQ(second["data"]["Items"][0].value("ItemId", ""), "ChangeNameCoupon");
    // The second coupon must not appear as another instance; the inventory still lists one.
    EXPECT_EQ(Items(player, "ChangeNameCoupon").size(), 1u);
    EXPECT_EQ(Amount(Wallet(player), "HC"), 50);
    EXPECT_EQ(Refused(Call("ChangeNickname", Rename("ThirdName", 100), player)), "InsufficientFunds");

    // The new name has to show in the player's own combined info, and the old one must stop
    // finding the account.
    json info = Post("Client/GetPlayerCombinedInfo", {{"InfoRequestParameters", {{"GetUserAccountInfo", true}}}}, player);
    EXPECT_EQ(info["data"]["InfoResultPayload"]["AccountInfo"]["TitleInfo"].value("DisplayName", ""), "SecondName");
    EXPECT_EQ(Post("Client/GetAccountInfo", {{"TitleDisplayName", "FirstName"}}, player)["data"].value("Error", 0), 1001);
}

// ---- EndMatch ---------------------------------------------------------------------------------

json Report(const std::vector<json>& records) { return {{"PlayerData", records}, {"CatalogVersion", "PROD1"}}; }

// One player's line of a report. The statistics are fixed, so totals follow from the number of
// accepted reports: three of them give RamKill 3 * 2 = 6 and Kill 3 * 5 = 15. LayMines is 0 on
// purpose, to show that a zero count leaves no progress row. The events default to an empty
// object, not to null.
json Record(const std::string& player, int trophies, int xp, int soft, json events = json::object()) {
    return {{"BackendPlayerId", player},
            {"GrantTrophies", trophies},
            {"GrantXP", xp},
            {"GrantSC", soft},
            {"QuestStatistics", {{"RamKill", 2}, {"WinAndTakeFirstPlace", 1}, {"LayMines", 0}}},
            {"AchievementStatistics", {{"RamKill", 2}, {"Kill", 5}}},
            {"CalendarEventStatistics", events}};
}

TEST_F(StandinEconomyTest, EndMatchNeedsTheMatchServersCredentialAndThenGrantsEveryReward) {
    Account& player = AddAccount("racer");
    Account& capped = AddAccount("capped");
    // Inside level 2 before and after, so no level reward joins the coins.
    SetXp(player, 140);
    // This player starts with the day's 200 coins already collected. The far expiry keeps that
    // count current, so it is not taken for an earlier day's.
    SetReadOnly(capped, "trophiesRewards",
                json{{"ClaimedItems", json::object()}, {"Count", 7}, {"Expires", "2999-01-01T00:00:00.000Z"},
                     {"CoinsCollectedToday", 200}}
                    .dump());
    Start();
    json body = Report({Record(player.playerId, 12, 60, 50, {{"BattlePass", 3}, {"Christmas", 4}}),
                        Record(capped.playerId, 5, 10, 50)});
    // A fatal assertion inside a helper returns from the helper alone. This wrapper makes the test
    // stop as well, instead of reporting to a session that was never opened.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("session-a", {&player, &capped}));

    // The same body and session are used again for the accepted call below, so the refused
    // attempts must not use up the players' one grant.
    json refused = EndMatch(body, "session-a", false);
    EXPECT_EQ(refused.value("code", 0), 401);
    EXPECT_NE(Refused(refused), "SessionLost");
    // Posted directly because the fixture's EndMatch can send the right credential or none, but
    // not a wrong one.
    Http::HttpResponse forged = Standin().Post("api/EndMatch", body.dump(),
                                               {{"X-ServerCredential", "forged"}, {"X-MatchSessionId", "session-a"}});
    EXPECT_EQ(json::parse(forged.body, nullptr, false).value("code", 0), 401);
    // A player's token is no credential for it.
    Http::HttpResponse asPlayer = Standin().Post("api/EndMatch", body.dump(),
                                                 {{"X-EntityToken", player.entityToken}, {"X-MatchSessionId", "s"}});
    EXPECT_EQ(json::parse(asPlayer.body, nullptr, false).value("code", 0), 401);
    // With the right credential and no session name the call gets past the credential check and
    // fails on the missing session instead.
    EXPECT_EQ(Refused(EndMatch(body, "")), "MissingMatchSession");
    // The XP written before Start does not raise the version, so 0 means that none of the refused
    // calls wrote the player's records.
    std::uint32_t version = 0;
    ReadOnly(player, &version);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 0);

    json granted = EndMatch(body, "session-a");
    ASSERT_EQ(Refused(granted), "") << granted.dump();
    EXPECT_EQ(granted["data"].value("Granted", 0), 2);
    json records = ReadOnly(player, &version);
    // One report changes several records of the player but raises the version by one.
    EXPECT_EQ(version, 1u);
    // The seeded 140 plus 60 from the match. The trophies start from nothing and become 12.
    EXPECT_EQ(records["playerProgress"].value("XP", 0), 200);
    EXPECT_EQ(records["trophiesRewards"].value("Count", 0), 12);
    EXPECT_EQ(records["trophiesRewards"].value("CoinsCollectedToday", 0), 50);
    EXPECT_TRUE(records["trophiesRewards"]["Expires"].is_string());
    // The two events go to different places: BattlePass has a record of its own, while Christmas
    // is filed in the collection of calendar events.
    EXPECT_EQ(records["battlePass"].value("Count", 0), 3);
    EXPECT_EQ(records["calendarEvents"]["Collection"]["Christmas"].value("Count", 0), 4);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 50);

    // The day's coins had reached the cap: trophies and XP still count, coins do not.
    json cappedRecords = ReadOnly(capped);
    // 7 seeded trophies plus 5 from the match; the coin count stays at 200 and the wallet gets
    // nothing.
    EXPECT_EQ(cappedRecords["trophiesRewards"].value("Count", 0), 12);
    EXPECT_EQ(cappedRecords["trophiesRewards"].value("CoinsCollectedToday", 0), 200);
    EXPECT_EQ(Amount(Wallet(capped), "SC"), 0);

    // Below the cap a grant still lands whole (the cap is checked, not clamped).
    ASSERT_NO_FATAL_FAILURE(OpenMatch("session-b", {&player}));
    // Two more sessions are opened because a session grants a player once; a second report to
    // session-b would be ignored as a repeat.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("session-c", {&player}));
    // Before this report the day stands at 50, under 200, so all 180 coins are paid and the count
    // ends at 230. The third report finds 230 and pays nothing.
    json next = EndMatch(Report({Record(player.playerId, 1, 1, 180)}), "session-b");
    ASSERT_EQ(Refused(next), "");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 230);
    EXPECT_EQ(ReadOnly(player)["trophiesRewards"].value("CoinsCollectedToday", 0), 230);
    json third = EndMatch(Report({Record(player.playerId, 1, 1, 50)}), "session-c");
    ASSERT_EQ(Refused(third), "");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 230);

    Stop();
    Standin::StandinDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(folder / "economy.sqlite", error)) << error;
    // Sorting by objective makes the row order certain: RamKill first, WinAndTakeFirstPlace
    // second. There is no third row for LayMines, reported as 0.
    auto quests = database.Query("SELECT objective, progress FROM quest_progress WHERE player_id = ?1 ORDER BY objective",
                                 {player.playerId}, error);
    ASSERT_TRUE(quests.has_value()) << error;
    ASSERT_EQ(quests->size(), 2u);
    EXPECT_EQ(std::get<std::string>((*quests)[0][0]), "RamKill");
    // Three reports were accepted with RamKill 2 in each. The third counts in full although its
    // coins were withheld.
    EXPECT_EQ(std::get<std::int64_t>((*quests)[0][1]), 6);
    auto kills = database.Query(
        "SELECT progress FROM achievement_progress WHERE player_id = ?1 AND objective = 'Kill'", {player.playerId}, error);
    ASSERT_TRUE(kills && kills->size() == 1u) << error;
    EXPECT_EQ(std::get<std::int64_t>((*kills)[0][0]), 15);
}

TEST_F(StandinEconomyTest, AReportIsGrantedOncePerSessionAndPlayerAlsoAcrossARestart) {
    Account& player = AddAccount("once");
    Account& later = AddAccount("later");
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenMatch("session-1", {&player}));
    json first = EndMatch(Report({Record(player.playerId, 10, 20, 30)}), "session-1");
    ASSERT_EQ(Refused(first), "") << first.dump();
    // A repeated report is answered as a success and counted under AlreadyGranted, so a match
    // server that lost the first answer can send it again without paying twice.
    json again = EndMatch(Report({Record(player.playerId, 10, 20, 30)}), "session-1");
    ASSERT_EQ(Refused(again), "") << again.dump();
    EXPECT_EQ(again["data"].value("AlreadyGranted", 0), 1);

    // Read before Stop, to compare with the port after the next Start.
    int port = Standin().Port();
    Stop();
    Start();
    ASSERT_EQ(Standin().Port(), port);
    // The same report after the restart, now with a second player checked in: the session's
    // allocation outlived the restart, and its name stays taken.
    json taken = json::parse(Standin()
                                 .Post("agent/operator/Allocate", json{{"Region", "NorthEurope"}, {"SessionId", "session-1"}}.dump())
                                 .body,
                             nullptr, false);
    EXPECT_EQ(taken["data"].value("ErrorMessage", ""), "SessionNameTaken") << taken.dump();
    // An empty string means the check-in succeeded. It happens before the replay because a record
    // counts only for a player checked in to the session.
    ASSERT_EQ(CheckInPlayer(Standin(), "session-1", later.sessionTicket), "");
    // Grants are remembered by session and player together, so one report can hold a repeat and a
    // new grant: the first player is skipped and the second is paid.
    json replay = EndMatch(Report({Record(player.playerId, 10, 20, 30), Record(later.playerId, 1, 2, 3)}),
                           "session-1");
    ASSERT_EQ(Refused(replay), "") << replay.dump();
    EXPECT_EQ(replay["data"].value("Granted", 0), 1);
    EXPECT_EQ(replay["data"].value("AlreadyGranted", 0), 1);
    EXPECT_EQ(replay["data"].value("UnknownPlayers", 0), 0);
    // One nobody knows was never checked in: its record is skipped and the id logged.
    json nobody = EndMatch(Report({Record("NOSUCHPLAYER01", 9, 9, 9)}), "session-1");
    ASSERT_EQ(Refused(nobody), "") << nobody.dump();
    EXPECT_EQ(nobody["data"].value("NotOfTheSession", 0), 1);
    // The default of -1 makes a missing field fail, where a default of 0 would look like the
    // expected answer.
    EXPECT_EQ(nobody["data"].value("Granted", -1), 0);

    std::uint32_t version = 0;
    json records = ReadOnly(player, &version);
    // Still 1 after the repeat, the restart and the replay: a repeated record does not touch the
    // player's records at all.
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(records["playerProgress"].value("XP", 0), 20);
    EXPECT_EQ(records["trophiesRewards"].value("Count", 0), 10);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 30);
    EXPECT_EQ(Amount(Wallet(later), "SC"), 3);
    // Another match of the same player is granted again.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("session-2", {&player}));
    ASSERT_EQ(Refused(EndMatch(Report({Record(player.playerId, 10, 20, 30)}), "session-2")), "");
    // 20 from each of the two sessions.
    EXPECT_EQ(ReadOnly(player)["playerProgress"].value("XP", 0), 40);

    // The unknown id must appear in the log, while the player's token and the server credential
    // must not.
    std::string log = Standin().Log();
    EXPECT_NE(log.find("NOSUCHPLAYER01"), std::string::npos);
    EXPECT_EQ(log.find(player.entityToken), std::string::npos);
    EXPECT_EQ(log.find(Standin().ServerCredential()), std::string::npos);
}

// The credential is shared by every match server: a report counts only for a session the agent
// allocated, for the players checked in to it, and within what one match can grant.
TEST_F(StandinEconomyTest, AReportIsTakenOnlyForAnAllocatedSessionItsPlayersAndARecordPastTheBoundsIsRefusedAlone) {
    // Three roles: the player always sends a fair record, the mate carries the inflated ones, and
    // the outsider is never checked in.
    Account& player = AddAccount("bounded");
    Account& mate = AddAccount("mate");
    Account& outsider = AddAccount("outsider");
    // Past the last level border already, so the bounded grant crosses no level reward.
    SetXp(mate, 20000);
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenMatch("bounded-1", {&player, &mate}));

    // The credential is valid here, so the refusal comes from the session name alone.
    EXPECT_EQ(Refused(EndMatch(Report({Record(player.playerId, 10, 20, 30)}), "never-allocated")),
              "NotTheSessionServer");

    // Each field past its bound (content/backend/matchbounds.json) refuses that record alone,
    // naming the player and the field; the other player's fair record is granted, once.
    struct Case {
        // The field is the exact name the answer must give, with a dot between group and
        // statistic. The function changes that one value in an otherwise fair record.
        const char* field;
        std::function<void(json&)> inflate;
    };
    // Most values are one past the bound, such as 2001 XP where 2000 is taken further down.
    // Statistics have bounds of their own: 50 for Drive, 60000 for DamageMine.
    const Case cases[] = {
        {"GrantSC", [](json& r) { r["GrantSC"] = 2147483647; }},
        {"GrantTrophies", [](json& r) { r["GrantTrophies"] = 50001; }},
        {"GrantXP", [](json& r) { r["GrantXP"] = 2001; }},
        {"QuestStatistics.RamKill", [](json& r) { r["QuestStatistics"]["RamKill"] = 1001; }},
        {"QuestStatistics.TrophiesSportKart", [](json& r) { r["QuestStatistics"]["TrophiesSportKart"] = 50001; }},
        {"QuestStatistics.DamageMine", [](json& r) { r["QuestStatistics"]["DamageMine"] = 60001; }},
        {"QuestStatistics.Drive", [](json& r) { r["QuestStatistics"]["Drive"] = 51; }},
        {"AchievementStatistics.Kill", [](json& r) { r["AchievementStatistics"]["Kill"] = 99999; }},
        {"CalendarEventStatistics.BattlePass", [](json& r) { r["CalendarEventStatistics"]["BattlePass"] = 1001; }},
    };
    // The session is the same in each pass, so the player's fair record is granted in the first
    // one and counted as already granted afterwards.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Built anew in each pass, so that an earlier inflated value cannot add a second field to
        // the refusal.
        json inflated = Record(mate.playerId, 10, 20, 30);
        c.inflate(inflated);
        json answer = EndMatch(Report({Record(player.playerId, 10, 20, 30), inflated}), "bounded-1");
        ASSERT_EQ(Refused(answer), "") << answer.dump();
        // Refused maps a player id to the list of fields past their bounds. Comparing the whole
        // object also shows that the fair player is not in it.
        EXPECT_EQ(answer["data"]["Refused"], json({{mate.playerId, json::array({c.field})}})) << answer.dump();
        EXPECT_EQ(answer["data"].value("Granted", -1), first ? 1 : 0);
        EXPECT_EQ(answer["data"].value("AlreadyGranted", -1), first ? 0 : 1);
        first = false;
    }
    // A record past two bounds is named with both.
    json twice = Record(mate.playerId, 50001, 2001, 30);
    json both = EndMatch(Report({twice}), "bounded-1");
    EXPECT_EQ(both["data"]["Refused"], json({{mate.playerId, json::array({"GrantTrophies", "GrantXP"})}})) << both.dump();
    // Nine reports carried the player's record and it was paid once.
    EXPECT_EQ(Amount(Wallet(player), "SC"), 30);
    // Version 0 shows that the refused records wrote nothing for the mate, and that the outsider,
    // not named in any report so far, is untouched.
    for (Account* account : {&mate, &outsider}) {
        std::uint32_t version = 0;
        ReadOnly(*account, &version);
        EXPECT_EQ(version, 0u) << account->customId;
        EXPECT_EQ(Amount(Wallet(*account), "SC"), 0) << account->customId;
    }
    EXPECT_NE(Standin().Log().find("EndMatch: record of " + mate.playerId + " refused: GrantTrophies, GrantXP"),
              std::string::npos);

    // At the bounds themselves the record is taken: a trophy quest counts up to the trophies' bound.
    json atBounds = Record(mate.playerId, 50000, 2000, 1000, {{"BattlePass", 1000}});
    // The same statistics as in the table, now exactly at their bounds: 1000 is taken where 1001
    // was refused.
    atBounds["QuestStatistics"]["RamKill"] = 1000;
    atBounds["QuestStatistics"]["TrophiesSportKart"] = 50000;
    atBounds["QuestStatistics"]["DamageMine"] = 60000;
    atBounds["QuestStatistics"]["Drive"] = 50;
    // Sent to the session that refused the mate before. It is granted now, so a refused record
    // must not mark the player as already paid.
    json granted = EndMatch(Report({Record(player.playerId, 10, 20, 30), atBounds}), "bounded-1");
    ASSERT_EQ(Refused(granted), "") << granted.dump();
    EXPECT_EQ(granted["data"].value("Granted", 0), 1);
    EXPECT_EQ(granted["data"].value("AlreadyGranted", 0), 1);
    EXPECT_TRUE(granted["data"]["Refused"].empty()) << granted.dump();
    // The 1000 coins land whole although they pass the daily cap, because the mate had collected
    // none that day.
    EXPECT_EQ(Amount(Wallet(mate), "SC"), 1000);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 30);

    // A record of a player the session never checked in is skipped alone, logged with its grants;
    // the match's own players are granted.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("bounded-2", {&player}));
    json stranger = EndMatch(Report({Record(player.playerId, 10, 20, 30), Record(outsider.playerId, 1, 1, 7)}),
                             "bounded-2");
    ASSERT_EQ(Refused(stranger), "") << stranger.dump();
    EXPECT_EQ(stranger["data"].value("Granted", 0), 1);
    EXPECT_EQ(stranger["data"].value("NotOfTheSession", 0), 1);
    // 30 from the first session and 30 from this one; the stranger's record in the same report
    // does not hold back the player's.
    EXPECT_EQ(Amount(Wallet(player), "SC"), 60);
    EXPECT_EQ(Amount(Wallet(outsider), "SC"), 0);
    EXPECT_NE(Standin().Log().find(outsider.playerId +
                                   " is no player of session bounded-2, record skipped (trophies 1, XP 1, SC 7)"),
              std::string::npos);
}

// The report as the operator reads it, the failure switch the retries are tested with, and the
// XP cap the match server cannot apply itself.
TEST_F(StandinEconomyTest, EachAcceptedReportIsLoggedAndListedWithItsArrivalAndTheXpStopsAtTheLastBorder) {
    Account& player = AddAccount("listed");
    Account& veteran = AddAccount("veteran");
    // The fixture's last level border is 22000 (the authored twentieth level).
    SetXp(veteran, 21900);
    // Set before Start, which is where the arguments are added. With 1 the first EndMatch call
    // fails and the next one works.
    extraArgs = {"--fail-end-match", "1"};
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenMatch("listed-1", {&player, &veteran}));
    // Reads the operator's list for this session. It uses EXPECT and not ASSERT because a fatal
    // assertion cannot be used in a function that returns a value.
    auto operatorView = [&] {
        Http::HttpResponse response =
            Standin().Post("agent/operator/MatchReports", json{{"SessionId", "listed-1"}}.dump(), {});
        EXPECT_EQ(response.statusCode, 200) << response.body;
        return json::parse(response.body, nullptr, false)["data"];
    };
    // The same report is sent three times: it fails, is granted, and is then a repeat. The numbers
    // in the view and the log below follow from that.
    const json report = Report({Record(player.playerId, 10, 20, 30), Record(veteran.playerId, 5, 500, 10)});

    json failed = EndMatch(report, "listed-1");
    EXPECT_EQ(failed.value("code", 0), 500);
    EXPECT_EQ(Refused(failed), "EndMatchFailedOnPurpose");
    EXPECT_EQ(Amount(Wallet(player), "SC"), 0) << "a failed call grants nothing";
    // The failed call must leave no records behind, or the retry would be taken for a repeat and
    // never pay.
    EXPECT_EQ(operatorView()["Records"].size(), 0u);

    ASSERT_EQ(Refused(EndMatch(report, "listed-1")), "");
    // 21900 + 500 would be 22400, so 400 of the reported XP is dropped. The other player is far
    // below the border and gets the full 20.
    EXPECT_EQ(ReadOnly(veteran)["playerProgress"].value("XP", 0), 22000) << "capped at the last border";
    EXPECT_EQ(ReadOnly(player)["playerProgress"].value("XP", 0), 20);
    ASSERT_EQ(EndMatch(report, "listed-1")["data"].value("AlreadyGranted", 0), 2);

    json view = operatorView();
    // The count of calls includes the one that failed, while the list holds just the two records
    // that were granted.
    EXPECT_EQ(view.value("Calls", 0), 3);
    EXPECT_EQ(view.value("RepeatedRecordsIgnored", 0), 2);
    ASSERT_EQ(view["Records"].size(), 2u) << view.dump();
    EXPECT_EQ(view["Records"][0].value("BackendPlayerId", ""), player.playerId);
    EXPECT_EQ(view["Records"][0].value("GrantSC", 0), 30);
    EXPECT_EQ(view["Records"][0]["QuestStatistics"].value("RamKill", 0), 2);
    EXPECT_EQ(view["Records"][1].value("BackendPlayerId", ""), veteran.playerId);
    // Read as a double because a time in milliseconds does not fit an int.
    const double arrived = view["Records"][0].value("ArrivedAtUnixMs", 0.0);
    EXPECT_GT(arrived, 1.7e12) << "wall-clock milliseconds";
    // The default differs from the one above, -1 against 0, so two missing fields cannot pass as
    // equal.
    EXPECT_EQ(view["Records"][1].value("ArrivedAtUnixMs", -1.0), arrived) << "one call, one arrival";
    EXPECT_GE(view["Records"][0].value("StoredAtUnixMs", 0.0), arrived);
    // A session without reports is answered with zero calls and an empty list, not with an error.
    Http::HttpResponse unknown =
        Standin().Post("agent/operator/MatchReports", json{{"SessionId", "never-reported"}}.dump(), {});
    json none = json::parse(unknown.body, nullptr, false)["data"];
    EXPECT_EQ(none.value("Calls", -1), 0);
    EXPECT_TRUE(none["Records"].empty());

    // One JSON line per accepted call, by backend id and numbers; no ticket or token.
    std::string log = Standin().Log();
    std::vector<json> lines;
    // Collects the JSON that follows each marker up to the end of its line. If the last line has
    // no line break, substr simply takes the rest of the log.
    for (std::size_t at = log.find("EndMatch report "); at != std::string::npos; at = log.find("EndMatch report ", at + 1)) {
        std::size_t start = at + std::string("EndMatch report ").size();
        lines.push_back(json::parse(log.substr(start, log.find('\n', start) - start), nullptr, false));
    }
    // Two lines for three calls, since the failed one is not logged as a report.
    ASSERT_EQ(lines.size(), 2u) << log;
    EXPECT_EQ(lines[0].value("SessionId", ""), "listed-1");
    ASSERT_EQ(lines[0]["Granted"].size(), 2u);
    // The log keeps the 500 XP the match server sent, although just 100 was credited because of
    // the border.
    EXPECT_EQ(lines[0]["Granted"][1].value("GrantXP", 0), 500) << "the record as reported";
    // The repeat still gets its line, with nothing granted and two records ignored.
    EXPECT_EQ(lines[1]["Granted"].size(), 0u);
    EXPECT_EQ(lines[1].value("RepeatedRecordsIgnored", 0), 2);
    for (const Account* account : {&player, &veteran}) {
        EXPECT_EQ(log.find(account->sessionTicket), std::string::npos);
        EXPECT_EQ(log.find(account->entityToken), std::string::npos);
    }

    // Past the border already: the next match adds no XP.
    ASSERT_NO_FATAL_FAILURE(OpenMatch("listed-2", {&veteran}));
    ASSERT_EQ(Refused(EndMatch(Report({Record(veteran.playerId, 5, 300, 10)}), "listed-2")), "");
    EXPECT_EQ(ReadOnly(veteran)["playerProgress"].value("XP", 0), 22000);
}

// The session is never opened here, yet the expected message is InvalidParams, so the shape must
// be checked before the session. A different order would change the message.
TEST_F(StandinEconomyTest, AReportOfTheWrongShapeGrantsNothing) {
    Account& player = AddAccount("shape");
    Start();
    // The bodies go from the outside in: no object, no player list, a broken record beside a good
    // one, text in place of an amount, and text inside the statistics.
    const json bodies[] = {
        json::array(),
        json{{"CatalogVersion", "PROD1"}},
        Report({Record(player.playerId, 1, 1, 1), json{{"BackendPlayerId", 7}}}),
        Report({[&] { json r = Record(player.playerId, 1, 1, 1); r["GrantSC"] = "lots"; return r; }()}),
        Report({[&] { json r = Record(player.playerId, 1, 1, 1); r["QuestStatistics"] = {{"RamKill", "x"}}; return r; }()}),
    };
    for (const json& body : bodies) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(Refused(EndMatch(body, "shape")), "InvalidParams");
    }
    // The good record sent next to the broken one must not have been granted either: a wrong shape
    // refuses the whole report, unlike a value past its bound, which refuses one record.
    std::uint32_t version = 0;
    ReadOnly(player, &version);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(Amount(Wallet(player), "SC"), 0);
}

}  // namespace
}  // namespace MarvaneTest
