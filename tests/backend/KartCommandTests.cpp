/*
 * Kart commands run against a loaded user, and the tests then compare three things: the local kart
 * data, the events raised and the records sent to the backend. The fixture subscribes to the
 * container's events before anything is loaded, LoadFour supplies a known starting state, and
 * Execute does the work under test. Local state changes first and does not wait for the backend,
 * so signing out or a refused write leaves it changed.
 */
#include <gtest/gtest.h>

#include "MirrorKartsFixture.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/commands/KartSelectCommand.h"
#include "backend/commands/KartSkinSelectCommand.h"

namespace MarvaneTest {
namespace {

using namespace Model::Commands::UserCommands;
using Model::User;
using Model::UserKartData;

class KartCommandTest : public MirrorKartsFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first; the handlers then only record what was raised, in
        // order, for the tests to compare.
        MirrorKartsFixture::SetUp();
        karts().OnSelectedChanged.Subscribe([this](UserKartData& kart) { selected.push_back(kart.id); });
        karts().OnDataChanged.Subscribe([this] { ++dataChanged; });
        karts().OnFavoriteKartsChanged.Subscribe([this] { ++squadChanged; });
        karts().OnSkinChanged.Subscribe([this](UserKartData& kart, Model::UserKartSkinData& skin) {
            skins.emplace_back(kart.id, skin.id);
        });
    }

    Model::UserKartsDataContainer& karts() { return user.KartsDataContainer(); }

    // Starter kart and BattleKart1..3 bought; BattleKart2 selected (which also puts it in the squad).
    void LoadFour(std::vector<std::pair<std::string, std::string>> extra = {}) {
        // The record arguments are kart number, selected, favourite and place in the squad, where
        // -1 means no place, followed by the skins with their selected flags.
        auto data = Data({{"kart_0", KartRecord(0, false, false, -1)},
                          {"kart_3", KartRecord(3, false, false, -1)},
                          {"kart_4", KartRecord(4, true, false, -1, {{0, true}, {2, false}})},
                          {"kart_7", KartRecord(7, false, false, -1)}});
        // An extra entry replaces the whole record under its key, so a test must spell out each
        // field it relies on. This has to happen before the load reads the data.
        for (auto& [key, text] : extra) data[key].Value = text;
        Load(user, data, {Item("Kart", "BattleKart1"), Item("Kart", "BattleKart2"), Item("Kart", "BattleKart3")});
        // Loading raises events of its own, so these are reset to leave only what the command
        // causes. squadChanged is not reset, and the tests that expect 1 from it also rely on
        // loading not raising it.
        selected.clear();
        dataChanged = 0;
    }

    // Karts come in the order FavoriteKarts gives them, so one comparison checks membership, order
    // and the stored place numbers together.
    std::vector<std::pair<KartId, int>> SquadPlaces() {
        std::vector<std::pair<KartId, int>> places;
        for (const auto& kart : karts().FavoriteKarts()) places.emplace_back(kart->id, kart->favouriteIndex);
        return places;
    }

    User user;
    std::vector<KartId> selected;
    std::vector<std::pair<KartId, int>> skins;
    int dataChanged = 0;
    int squadChanged = 0;
};

TEST_F(KartCommandTest, SelectingAKartStoresTheOneThatLostTheSelectionFirst) {
    LoadFour();
    KartSelectCommand(user, KartId::BattleKart1).Execute();
    // Each entry is one request, so the two karts are written separately, with the old selection
    // going out before the new one.
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_4", "kart_3"}));
    // The record is stored as a JSON string inside the request's JSON, which is why it has to be
    // parsed a second time.
    EXPECT_FALSE(nlohmann::json::parse(Writes()[0]["kart_4"].get<std::string>())["selected"].get<bool>());
    EXPECT_TRUE(nlohmann::json::parse(Writes()[1]["kart_3"].get<std::string>())["selected"].get<bool>());
    EXPECT_EQ(selected, (std::vector<KartId>{KartId::BattleKart1}));
    EXPECT_EQ(dataChanged, 1);
    EXPECT_EQ(karts().SelectedKart()->id, KartId::BattleKart1);

    // The kart that is already selected is stored again.
    http->sent.clear();
    KartSelectCommand(user, KartId::BattleKart1).Execute();
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_3"}));
    // selected was not cleared after the first command, so 2 means that choosing the same kart
    // again raises the event again.
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(KartCommandTest, SelectingAKartWithoutARecordOnlyStoresTheUnselectedOne) {
    LoadFour();
    // SportKart8 is not among the four loaded karts. BattleKart2 loses its selection all the same,
    // so the user is left with none.
    KartSelectCommand(user, KartId::SportKart8).Execute();
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_4"}));
    EXPECT_EQ(karts().SelectedKart(), nullptr);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(dataChanged, 1);
}

TEST_F(KartCommandTest, SelectingASkin) {
    LoadFour();
    KartSkinSelectCommand(user, KartId::BattleKart2, 2).Execute();
    // Both skins live in the one record of their kart, so moving the selection from skin 0 to skin
    // 2 takes a single write.
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_4"}));
    EXPECT_EQ(skins, (std::vector<std::pair<KartId, int>>{{KartId::BattleKart2, 2}}));
    EXPECT_EQ(karts().Find(KartId::BattleKart2)->skinData.CurrentKartSkin().id, 2);
    EXPECT_FALSE(karts().Find(KartId::BattleKart2)->skinData.Find(0)->selected);
    EXPECT_EQ(dataChanged, 1);

    // A skin number the record lacks: no skin stays selected, nothing is stored, no skin event.
    http->sent.clear();
    KartSkinSelectCommand(user, KartId::BattleKart2, 3).Execute();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(skins.size(), 1u);
    for (const auto& skin : karts().Find(KartId::BattleKart2)->skinData.skinData) EXPECT_FALSE(skin.selected);
    EXPECT_EQ(dataChanged, 2);
}

TEST_F(KartCommandTest, TakingAKartOutOfTheSquadRenumbersTheOthers) {
    LoadFour({{"kart_0", KartRecord(0, true, true, 0)},
              {"kart_3", KartRecord(3, false, true, 1)},
              {"kart_4", KartRecord(4, false, false, -1)},
              {"kart_7", KartRecord(7, false, true, 2)}});
    // The arguments after the kart are favourite, place, change-local and store. Here the kart
    // leaves, the others are renumbered locally and nothing is sent.
    KartFavouriteCommand(user, KartId::BattleKart1, false, -1, true, false).Execute();
    // BattleKart1 held place 1, so BattleKart3 moves from 2 to 1 and the places run from 0 without
    // a gap.
    EXPECT_EQ(SquadPlaces(), (std::vector<std::pair<KartId, int>>{{KartId::SportKart1, 0}, {KartId::BattleKart3, 1}}));
    EXPECT_EQ(karts().Find(KartId::BattleKart1)->favouriteIndex, -1);
    EXPECT_EQ(squadChanged, 1);
    EXPECT_EQ(dataChanged, 1);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KartCommandTest, AppendingTakesTheNextPlaceAndStoresWhenAsked) {
    // kart_4 is overridden as not selected because a selected kart joins the squad on loading,
    // which would take the place this test expects to be free.
    LoadFour({{"kart_0", KartRecord(0, true, true, 0)}, {"kart_4", KartRecord(4, false, false, -1)}});
    // Place -1 asks for the next free one: with only SportKart1 at 0, that is 1.
    KartFavouriteCommand(user, KartId::BattleKart1, true, -1, true, true).Execute();
    EXPECT_EQ(SquadPlaces(), (std::vector<std::pair<KartId, int>>{{KartId::SportKart1, 0}, {KartId::BattleKart1, 1}}));
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"kart_3"}));
    auto stored = nlohmann::json::parse(Writes()[0]["kart_3"].get<std::string>());
    EXPECT_TRUE(stored["favourite"].get<bool>());
    EXPECT_EQ(stored["favouriteIndex"].get<int>(), 1);
    EXPECT_EQ(squadChanged, 1);

    // Without change-local the squad is not told and nothing is renumbered.
    KartFavouriteCommand(user, KartId::BattleKart3, true, 2, false, false).Execute();
    EXPECT_EQ(squadChanged, 1);
    // A place passed explicitly is stored on the kart as given.
    EXPECT_EQ(karts().Find(KartId::BattleKart3)->favouriteIndex, 2);
}

TEST_F(KartCommandTest, AFullSquadRefusesAFourthKart) {
    LoadFour({{"kart_0", KartRecord(0, true, true, 0)},
              {"kart_3", KartRecord(3, false, true, 1)},
              {"kart_4", KartRecord(4, false, false, -1)},
              {"kart_7", KartRecord(7, false, true, 2)}});
    // SquadPlaces returns copies of the ids and places, so this still holds the old state after
    // the command.
    const auto before = SquadPlaces();
    KartFavouriteCommand(user, KartId::BattleKart2, true, -1, true, true).Execute();
    EXPECT_EQ(SquadPlaces(), before);
    EXPECT_FALSE(karts().Find(KartId::BattleKart2)->favourite);
    EXPECT_EQ(karts().Find(KartId::BattleKart2)->favouriteIndex, -1);
    EXPECT_EQ(karts().FavoriteKarts().size(), 3u);
    EXPECT_TRUE(logs->Contains("already holds 3 karts"));
    // The toggle that asked is told, so it shows the kart as out of the squad again.
    EXPECT_EQ(squadChanged, 1);
    // Storing was asked for, but a refused kart must not reach the backend.
    EXPECT_TRUE(Writes().empty());

    // A place in the squad is free again after a kart leaves.
    KartFavouriteCommand(user, KartId::BattleKart1, false, -1, true, false).Execute();
    KartFavouriteCommand(user, KartId::BattleKart2, true, -1, true, false).Execute();
    EXPECT_EQ(SquadPlaces(), (std::vector<std::pair<KartId, int>>{
                                 {KartId::SportKart1, 0}, {KartId::BattleKart3, 1}, {KartId::BattleKart2, 2}}));
}

TEST_F(KartCommandTest, NothingIsStoredWhileSignedOut) {
    LoadFour();
    // Credentials go only after loading, so the karts are there and just the sending is cut off.
    Marvane::BackendSession::ForgetAllCredentials();
    KartSelectCommand(user, KartId::BattleKart1).Execute();
    KartSkinSelectCommand(user, KartId::BattleKart1, 0).Execute();
    EXPECT_TRUE(http->sent.empty());
    EXPECT_EQ(karts().SelectedKart()->id, KartId::BattleKart1);
}

TEST_F(KartCommandTest, AFailedWriteKeepsTheLocalChange) {
    LoadFour();
    KartSelectCommand(user, KartId::BattleKart1).Execute();
    // Both requests leave before either has been answered. The check also guards index 1 below,
    // which is the write of the newly selected kart.
    ASSERT_EQ(http->sent.size(), 2u);
    http->ReplyEnvelope(1, 400, {{"Error", 1000}, {"ErrorMessage", "Data too large"}});
    // The reply takes effect when a frame runs, so the log can only be checked after this.
    Frame();
    EXPECT_TRUE(logs->Contains("Data too large"));
    EXPECT_EQ(karts().SelectedKart()->id, KartId::BattleKart1);
}

}  // namespace
}  // namespace MarvaneTest
