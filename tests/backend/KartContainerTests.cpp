/*
 * The kart container is built from stored records and inventory items, and these tests check how
 * the two combine. Records supply selection, squad place and skins, while items decide what is
 * bought and how many parts there are. The later tests change that state, through a catalogue
 * update or by hand, and check which records are written back. The last one checks prices against
 * the user's currencies and parts. Update must run before karts are looked up, because it fills
 * the list.
 */
#include <gtest/gtest.h>

#include "MirrorKartsFixture.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/staticdata/Price.h"

namespace MarvaneTest {
namespace {

using Model::User;
using Model::UserKartData;
using KartId = Marvane::Enumerators::KartId;

// The tests make their own User instead of sharing one, so handlers can be subscribed before the
// first Update and see the events it raises.
class KartContainerTest : public MirrorKartsFixture {};

std::vector<KartId> Ids(const Model::UserKartsDataContainer::KartList& karts) {
    std::vector<KartId> ids;
    for (const auto& kart : karts) ids.push_back(kart->id);
    return ids;
}

TEST_F(KartContainerTest, TheStoredSelectionWinsAndTheStarterKartIsAlwaysBought) {
    User user;
    auto& karts = user.KartsDataContainer();
    std::vector<KartId> selectedRaised;
    karts.OnSelectedChanged.Subscribe([&](UserKartData& kart) { selectedRaised.push_back(kart.id); });
    int dataChanged = 0;
    karts.OnDataChanged.Subscribe([&] { ++dataChanged; });
    karts.Update(Data({{"kart_0", KartRecord(0, false, true, 0)}, {"kart_3", KartRecord(3, true, false, -1)}}), {});

    EXPECT_EQ(Ids(karts.Karts), (std::vector<KartId>{KartId::SportKart1, KartId::BattleKart1}));
    ASSERT_NE(karts.SelectedKart(), nullptr);
    EXPECT_EQ(karts.SelectedKart()->id, KartId::BattleKart1);
    // The record says this kart is not a favourite, but being selected puts it among the
    // favourites on loading.
    EXPECT_TRUE(karts.Find(KartId::BattleKart1)->favourite);
    // The event comes once, for the stored selection; the starter kart is not announced as
    // selected on the way.
    EXPECT_EQ(selectedRaised, (std::vector<KartId>{KartId::BattleKart1}));
    EXPECT_TRUE(karts.Find(KartId::SportKart1)->bought);
    // Selection doesn't need ownership here: no inventory item names this kart, and it is still
    // the selected one.
    EXPECT_FALSE(karts.Find(KartId::BattleKart1)->bought);
    EXPECT_EQ(dataChanged, 1);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KartContainerTest, ANewPlayerHasTheStarterKartOnly) {
    User user;
    user.KartsDataContainer().Update({}, {});
    const auto& karts = user.KartsDataContainer().Karts;
    ASSERT_EQ(karts.size(), 1u);
    const UserKartData& kart = *karts[0];
    EXPECT_EQ(kart.id, KartId::SportKart1);
    EXPECT_TRUE(kart.bought && kart.selected && kart.favourite);
    // The starter kart is a favourite without a numbered place, so favourite and a place of 0 or
    // more don't always go together.
    EXPECT_EQ(kart.favouriteIndex, -1);
    ASSERT_EQ(kart.skinData.skinData.size(), 1u);
    EXPECT_TRUE(kart.skinData.skinData[0].bought && kart.skinData.skinData[0].selected);
}

TEST_F(KartContainerTest, InventoryItemsBuyKartsSkinsAndParts) {
    User user;
    auto& karts = user.KartsDataContainer();
    // BattleKart1 has a record but no kart item, BattleKart2 has an item but no record, and
    // OffTrackKart2 has only parts. This shows what each source adds by itself.
    karts.Update(Data({{"kart_3", KartRecord(3, false, false, -1, {{0, false}, {1, true}})}}),
                 {Item("Kart", "BattleKart2"), Item("KartSkin", "BattleKart1_Skin3"),
                  Item("KartPart", "OffTrackKart2_Part", 12), Item("KartPart", "OffTrackKart2_Part", 40)});

    const UserKartData* bought = karts.Find(KartId::BattleKart2);
    ASSERT_NE(bought, nullptr);
    EXPECT_TRUE(bought->bought);
    EXPECT_FALSE(bought->favourite);
    // A kart known only from its item starts with one skin that is both bought and selected.
    ASSERT_EQ(bought->skinData.skinData.size(), 1u);
    EXPECT_TRUE(bought->skinData.skinData[0].bought && bought->skinData.skinData[0].selected);

    UserKartData& battle = *karts.Find(KartId::BattleKart1);
    // Skin 0 counts as bought without an item. Skin 1 stays selected although it is not bought.
    EXPECT_TRUE(battle.skinData.Find(0)->bought);
    EXPECT_FALSE(battle.skinData.Find(1)->bought);
    EXPECT_TRUE(battle.skinData.Find(1)->selected);
    ASSERT_NE(battle.skinData.Find(3), nullptr);
    EXPECT_TRUE(battle.skinData.Find(3)->bought);
    // The skin item adds skin 3 to the stored record's skins but leaves the selection on skin 1.
    EXPECT_FALSE(battle.skinData.Find(3)->selected);

    const UserKartData* parts = karts.Find(KartId::OffTrackKart2);
    ASSERT_NE(parts, nullptr);
    // Two items for the same part don't add up: the result is 40, not 52.
    EXPECT_EQ(parts->partsCount, 40);
    // Holding parts creates an entry for the kart without making it bought.
    EXPECT_FALSE(parts->bought);
}

TEST_F(KartContainerTest, TheSquadHoldsBoughtFavouritesInSquadOrder) {
    User user;
    auto& karts = user.KartsDataContainer();
    // The starter kart comes first by key but has place 2, so it must end up last in the squad. It
    // needs no item to count as bought.
    karts.Update(Data({{"kart_0", KartRecord(0, true, true, 2)},
                       {"kart_3", KartRecord(3, false, true, 0)},
                       {"kart_4", KartRecord(4, false, true, 1)},
                       {"kart_7", KartRecord(7, false, true, 1)}}),
                 {Item("Kart", "BattleKart1"), Item("Kart", "BattleKart3")});
    // BattleKart2 is a favourite but not bought; BattleKart3 shares place 1 and comes later in the list.
    EXPECT_EQ(Ids(karts.FavoriteKarts()), (std::vector<KartId>{KartId::BattleKart1, KartId::BattleKart3, KartId::SportKart1}));
}

TEST_F(KartContainerTest, TheSameKartUnderTwoKeysTakesTheLaterOne) {
    User user;
    auto& karts = user.KartsDataContainer();
    // The kart is identified by the id inside the record, not by the key, so both entries describe
    // BattleKart1.
    karts.Update(Data({{"kart_3", KartRecord(3, false, true, 0)}, {"kart_3_old", KartRecord(3, false, false, -1)}}), {});
    // The starter kart and one BattleKart1; the second record must not add another entry.
    ASSERT_EQ(karts.Karts.size(), 2u);
    EXPECT_FALSE(karts.Find(KartId::BattleKart1)->favourite);
}

TEST_F(KartContainerTest, UnreadableAndUnknownStoredKartsAndItemsAreSkippedAndTheUpdateFinishes) {
    User user;
    int shortUpdates = 0;
    user.OnShortUpdated.Subscribe([&](User&) { ++shortUpdates; });
    User::Payload payload;
    // The failures differ: text that isn't JSON, a field of the wrong type and a kart number the
    // enum lacks. kart_5 is the one good record and has to get through.
    payload.UserData = Data({{"kart_3", "{broken"},
                             {"kart_4", R"({"id":"BattleKart2","selected":"yes"})"},
                             {"kart_99", KartRecord(99, true, true, 0)},
                             {"kart_5", KartRecord(5, false, true, 0)}});
    // OffTrackKart2 stands after three items with unknown names, so it is bought only if the loop
    // carries on past them. The last item names a known kart but gives no count.
    payload.UserInventory = {Item("Kart", "RocketKart"), Item("KartSkin", "Rocket_Skin2"),
                             Item("KartPart", "Rocket_Part", 3), Item("Kart", "OffTrackKart2"),
                             Item("KartPart", "SportKart2_Part")};
    payload.UserVirtualCurrency.Set("SC", 7);
    user.UpdateDataShort(payload);

    // The closing event and the currency below show that the bad entries did not cut the update
    // short.
    EXPECT_EQ(shortUpdates, 1);
    EXPECT_EQ(user.GameResourceContainer().GetCount("SC"), 7);
    auto& karts = user.KartsDataContainer();
    // SportKart2 is missing because its part item was skipped, and a skipped item must not leave
    // an empty kart behind.
    EXPECT_EQ(Ids(karts.Karts), (std::vector<KartId>{KartId::SportKart1, KartId::OffTrackKart2}));
    EXPECT_TRUE(karts.Find(KartId::OffTrackKart2)->bought);
    EXPECT_EQ(karts.SelectedKart()->id, KartId::SportKart1);
    for (const char* key : {"'kart_3'", "'kart_4'", "'kart_99'", "'RocketKart'", "Rocket to KartId", "'SportKart2_Part'"}) {
        EXPECT_TRUE(logs->Contains(key)) << key;
    }
    // The broken records stay as they are stored: nothing is written back.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KartContainerTest, TheFavouritesSaveWritesTheChangedRecordsInOneUpdate) {
    User user;
    Load(user, Data({{"kart_3", KartRecord(3, false, true, 1)}, {"kart_4", KartRecord(4, false, false, -1)}}),
         {Item("Kart", "BattleKart1"), Item("Kart", "BattleKart2")});
    auto& karts = user.KartsDataContainer();
    std::vector<UserKartData> snapshot;
    // The list's entries are changed in place below, so the comparison needs copies. Skins are
    // left out of a snapshot, as the next check shows, so it can't stand in for a full record.
    for (const auto& kart : karts.Karts) snapshot.push_back(UserKartData::SnapshotOf(*kart));
    EXPECT_TRUE(snapshot[1].skinData.skinData.empty());

    karts.TrySendUpdatedFavKarts(snapshot);
    // Nothing differs from the snapshot yet, so saving must cost no request.
    EXPECT_TRUE(Writes().empty());

    // For kart_3 only the place changes, from 1 to 0, which shows that a new place is enough for a
    // write. kart_4 changes in both fields.
    karts.Find(KartId::BattleKart1)->favouriteIndex = 0;
    karts.Find(KartId::BattleKart2)->favourite = true;
    karts.Find(KartId::BattleKart2)->favouriteIndex = 1;
    // A kart the snapshot does not know counts as having been out of the squad.
    karts.Get(KartId::SportKart2);
    karts.TrySendUpdatedFavKarts(snapshot);
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    // The comma joins the keys of one request, so both karts travel together. SportKart2 is not in
    // the squad, matches its assumed earlier state and is left out.
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_3,kart_4"}));
    auto stored = nlohmann::json::parse(writes[0]["kart_4"].get<std::string>());
    // The whole object is compared, so this fixes the stored shape: the kart is written by number,
    // and bought and the parts count are not part of it.
    EXPECT_EQ(stored, nlohmann::json::parse(R"({"id":4,"selected":false,"favourite":true,"favouriteIndex":1,
                                               "skinData":{"skinData":[{"id":0,"selected":true}]}})"));
}

TEST_F(KartContainerTest, TheCatalogueCheckPutsWithdrawnSkinsAndSquadKartsOutOfUse) {
    // Owned by the registry, which the fixture disposes after this body has returned.
    auto& catalog = *Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Core::Managers::CatalogKartsDataManager>());

    struct Case {
        const char* name;
        bool otherAvailable;
        KartId selectedAfter;
    };
    for (const Case& c : {Case{"another squad kart", true, KartId::BattleKart2}, Case{"no squad kart", false, KartId::SportKart1}}) {
        SCOPED_TRACE(c.name);
        // Cleared before the load, so the written keys checked below cover loading as well as the
        // catalogue check.
        http->sent.clear();
        // The flags are set before the user is loaded and the event raised, since the check reads
        // them from the static records. SportKart1 has its skin 2 withdrawn as well, and that is
        // the skin its record selects.
        StaticKart(KartId::BattleKart1).availableInGame = false;
        StaticKart(KartId::BattleKart2).availableInGame = c.otherAvailable;
        StaticKart(KartId::SportKart1).skins[2].availableInGame = false;
        User user;
        Load(user,
             Data({{"kart_0", KartRecord(0, false, false, -1, {{0, false}, {2, true}})},
                   {"kart_3", KartRecord(3, true, true, 0)},
                   {"kart_4", KartRecord(4, false, true, 1)}}),
             {Item("Kart", "BattleKart1"), Item("Kart", "BattleKart2"), Item("KartSkin", "SportKart1_Skin2")});
        auto& karts = user.KartsDataContainer();
        int squadChanges = 0;
        karts.OnFavoriteKartsChanged.Subscribe([&] { ++squadChanges; });
        // The container is not called directly: raising the catalogue's event is what starts the
        // check.
        catalog.OnDataUpdatedFromCatalog.Raise();

        EXPECT_FALSE(karts.Find(KartId::BattleKart1)->favourite);
        EXPECT_EQ(karts.Find(KartId::BattleKart1)->favouriteIndex, -1);
        EXPECT_FALSE(karts.Find(KartId::BattleKart1)->selected);
        ASSERT_NE(karts.SelectedKart(), nullptr);
        EXPECT_EQ(karts.SelectedKart()->id, c.selectedAfter);
        // The withdrawn skin falls back to the default skin's number.
        EXPECT_EQ(karts.Find(KartId::SportKart1)->skinData.CurrentKartSkin().id, 0);
        if (c.otherAvailable) {
            EXPECT_EQ(Ids(karts.FavoriteKarts()), (std::vector<KartId>{KartId::BattleKart2}));
            // With BattleKart1 gone from place 0, BattleKart2 moves up from 1 to 0.
            EXPECT_EQ(karts.Find(KartId::BattleKart2)->favouriteIndex, 0);
            EXPECT_EQ(squadChanges, 1);
        } else {
            // SportKart1 is the selected kart now, yet the squad is empty. Falling back to it here
            // doesn't add it to the squad, unlike loading a record that is already selected.
            EXPECT_TRUE(karts.FavoriteKarts().empty());
            EXPECT_EQ(squadChanges, 3);
        }
        // Only the selection is stored: the kart that became selected (the withdrawn one lost it locally).
        std::string selectedKey = UserKartData::KeyOf(c.selectedAfter);
        EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{selectedKey}));
        StaticKart(KartId::BattleKart2).availableInGame = true;
        StaticKart(KartId::BattleKart1).availableInGame = true;
    }
}

TEST_F(KartContainerTest, TheCatalogueCheckSkipsKartsWithoutAStaticRecord) {
    // Removing the static record leaves the user's own record for the kart in place, which is the
    // mismatch under test.
    std::erase_if(staticData->kartStaticData.karts, [](const auto& kart) { return kart.id == KartId::BattleKart1; });
    User user;
    Load(user, Data({{"kart_3", KartRecord(3, true, true, 0)}}), {Item("Kart", "BattleKart1")});
    // Called directly here, so no catalogue manager has to be registered.
    user.KartsDataContainer().OnCatalogUpdated();
    // Without static data the check can't tell whether the kart was withdrawn, so it logs that and
    // leaves selection and squad as they were.
    EXPECT_TRUE(user.KartsDataContainer().Find(KartId::BattleKart1)->favourite);
    EXPECT_TRUE(user.KartsDataContainer().Find(KartId::BattleKart1)->selected);
    EXPECT_TRUE(logs->Contains("No static record for kart BattleKart1"));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KartContainerTest, EnoughOn) {
    using Marvane::Model::Prices::PartPrice;
    using Marvane::Model::Prices::Price;
    User user;
    GameBackend::CurrencyAmounts amounts;
    amounts.Set("SC", 100);
    amounts.Set("HC", 10);
    user.GameResourceContainer().Update(amounts);
    // This gives the user 5 parts of BattleKart1, next to balances of 100 and 10, and the cases
    // sit on or just past those limits.
    user.KartsDataContainer().Update({}, {Item("KartPart", "BattleKart1_Part", 5)});
    struct Case {
        const char* name;
        Price price;
        bool enough;
    };
    // A Price holds the soft amount, the hard amount and an optional parts list. Exact amounts are
    // enough: 100 passes and 101 fails. Rows asking for 0 parts are skipped and the first other
    // row settles the answer, so with 5 of 5 for BattleKart1 the row asking for 99 is not reached.
    // A kart without a record counts as having too few parts.
    const std::vector<Case> cases = {
        {"currencies only", Price{100, 10, std::nullopt}, true},
        {"soft short", Price{101, 0, std::nullopt}, false},
        {"hard short", Price{0, 11, std::nullopt}, false},
        {"empty parts list", Price{0, 0, std::vector<PartPrice>{}}, true},
        {"only zero rows", Price{0, 0, std::vector<PartPrice>{{KartId::SportKart2, 0}}}, true},
        {"first counted row decides",
         Price{0, 0, std::vector<PartPrice>{{KartId::SportKart2, 0}, {KartId::BattleKart1, 5}, {KartId::BattleKart3, 99}}},
         true},
        {"too few parts", Price{0, 0, std::vector<PartPrice>{{KartId::BattleKart1, 6}}}, false},
        {"no record of the kart", Price{0, 0, std::vector<PartPrice>{{KartId::BattleKart4, 1}}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.price.EnoughOn(user), c.enough) << c.name;
    // Asking must not create a record for the kart.
    EXPECT_EQ(user.KartsDataContainer().Find(KartId::BattleKart4), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
