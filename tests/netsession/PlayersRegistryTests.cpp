#include <gtest/gtest.h>

#include "netschema/MatchPlayerState.h"
#include "netsession/PlayersTestFixture.h"
#include "platform/engine/Transform.h"

namespace PlayersTest {
namespace {

using Marvane::DisconnectProtocolToken;
using Marvane::DisconnectReason;
using Marvane::MatchPlayerBehaviour;
using Marvane::PlayersRegistry;

class PlayersRegistryTest : public PlayersFixture {};

TEST_F(PlayersRegistryTest, TheHostCreatesTwentyPlayersInOrderAndAClientReportsReadyOnceAtTheTwentieth) {
    PlayersPeer& host = StartPlayersHost();
    PlayersPeer& client = JoinPlayersClient("A", TokenFor("id-a"));
    client.scene->Init();
    EXPECT_EQ(client->Entities().size(), 0u) << "a client creates no players";

    CreatePlayers(host);
    for (int id = 0; id < PlayersRegistry::MaxPlayers; ++id) {
        MatchPlayerBehaviour* player = host.Player(id);
        ASSERT_NE(player, nullptr) << id;
        EXPECT_EQ(player->Data().PlayerId, id);
        EXPECT_EQ(player->state()->PlayerId(), id);
        EXPECT_EQ(player->gameObject()->name(), "MatchPlayerEntity_" + std::to_string(id));
        EXPECT_EQ(player->transform()->parent(), host.scene->transform());
        // The client holds each at the host's number.
        ASSERT_NE(client.Player(id), nullptr) << id;
        EXPECT_EQ(client.Player(id)->entity()->NetworkId(), player->entity()->NetworkId());
    }
    Frames(5);
    EXPECT_TRUE(logs->Contains("Player entities created: 19/20"));
    EXPECT_EQ(logs->Count("Sending ready event!"), 1);
    EXPECT_EQ(logs->Count("---- ClientReadyEvent by: " + std::to_string(client->ServerConnection()->Id().Number)), 1);

    host.scene->Init();
    EXPECT_TRUE(logs->Contains("Player Entities already initialized!"));
    EXPECT_EQ(host->Entities().size(), 20u);
}

TEST_F(PlayersRegistryTest, FreePlacesAreTakenInOrderUntilNoneIsLeftAndNoneAfterDispose) {
    PlayersPeer& host = StartPlayersHost();
    CreatePlayers(host);
    MatchPlayerBehaviour* first = host.registry.GetFreePlayer();
    ASSERT_EQ(first, host.Player(0));
    first->Initialize("Bot", nullptr, 0);
    EXPECT_EQ(host.registry.GetFreePlayer(), host.Player(1));
    for (int id = 1; id < PlayersRegistry::MaxPlayers; ++id) host.Player(id)->Initialize("Bot", nullptr, 0);
    EXPECT_EQ(host.registry.GetFreePlayer(), nullptr);
    EXPECT_EQ(logs->Count("No free MatchPlayerBehaviour entities left!"), 1);

    host.registry.Dispose();
    EXPECT_EQ(host.registry.Count(), 0);
    EXPECT_EQ(host.registry.GetFreePlayer(), nullptr);
    EXPECT_EQ(logs->Count("No free MatchPlayerBehaviour entities left!"), 2);
}

TEST_F(PlayersRegistryTest, ADedicatedServerSeatsConnectionNOnPlaceNMinusTwoAndLeavesTheRestForBots) {
    PlayersPeer& host = StartPlayersHost();
    PlayersPeer& a = JoinPlayersClient("A", TokenFor("id-a"));
    PlayersPeer& b = JoinPlayersClient("B", TokenFor("id-b"));
    PlayersPeer& c = JoinPlayersClient("C", TokenFor("id-c"));
    CreatePlayers(host);
    host.scene->AssignControl();
    ASSERT_TRUE(RunUntil([&] { return a.Player(0)->entity()->HasControl() && b.Player(1)->entity()->HasControl() &&
                                      c.Player(2)->entity()->HasControl(); },
                         3.0));
    for (int id = 0; id < 3; ++id) {
        MatchPlayerBehaviour* seat = host.Player(id);
        EXPECT_TRUE(seat->IsInitialized());
        ASSERT_NE(seat->entity()->Controller(), nullptr);
        EXPECT_EQ(seat->entity()->Controller()->Id().Number, static_cast<std::uint32_t>(id + 2));
    }
    EXPECT_EQ(host.Player(1)->Data().BackendId, "id-b");
    EXPECT_EQ(host.Player(1)->Data().ContinentCode, 3);
    EXPECT_EQ(host.Player(1)->Data().BackendClientSessionTicket, "ticket-of-id-b");
    for (int id = 3; id < PlayersRegistry::MaxPlayers; ++id) {
        EXPECT_FALSE(host.Player(id)->IsInitialized()) << id;
        EXPECT_EQ(host.Player(id)->entity()->Controller(), nullptr) << id;
    }
    EXPECT_EQ(host.registry.MyPlayer(), nullptr) << "no own player on the dedicated server";
    EXPECT_EQ(host.registry.GetFreePlayer(), host.Player(3));

    // Each client made its place its own player, and every peer learnt the others' static values.
    EXPECT_EQ(b.registry.MyPlayer(), b.Player(1));
    ASSERT_TRUE(RunUntil([&] { return a.Player(2)->Data().BackendId == "id-c"; }, 3.0));
    EXPECT_EQ(a.Player(1)->Data().BackendId, "id-b");
    EXPECT_EQ(static_cast<int>(a.Player(1)->Data().SelectedCustomization.suit), 2);
    EXPECT_TRUE(a.Player(1)->Data().BackendClientSessionTicket.empty()) << "the ticket stays on the host";
    EXPECT_TRUE(a.Player(0)->Data().IsMyPlayer);
    EXPECT_FALSE(a.Player(1)->Data().IsMyPlayer);
}

TEST_F(PlayersRegistryTest, AnInAppHostTakesTheLastPlaceForItsOwnPlayer) {
    PlayersPeer& host = StartPlayersHost();
    host.scene->dedicated = false;
    CreatePlayers(host);
    host.scene->AssignControl();
    Frame();
    MatchPlayerBehaviour* own = host.Player(19);
    EXPECT_EQ(host.registry.MyPlayer(), own);
    EXPECT_EQ(host.registry.MyPlayerData(), &own->Data());
    EXPECT_TRUE(own->entity()->HasControl());
    EXPECT_TRUE(own->Data().IsMyPlayer);
    EXPECT_EQ(own->Data().PlayerStatistics.maxDeathCount, 3);
    EXPECT_TRUE(logs->Contains("Initializing My Player"));
    for (int id = 0; id < 19; ++id) EXPECT_FALSE(host.Player(id)->IsInitialized()) << id;
    // The record outlives the round's registry until the next own player.
    host.registry.Dispose();
    EXPECT_EQ(host.registry.MyPlayer(), nullptr);
    EXPECT_NE(host.registry.MyPlayerData(), nullptr);
}

// A client of another build is dropped and its place is left for a bot: no record, no static
// values, no control.
TEST_F(PlayersRegistryTest, AVersionMismatchDropsTheClientAndLeavesItsPlaceFree) {
    PlayersPeer& host = StartPlayersHost();
    auto old = TokenFor("id-old");
    old->buildNumber -= 1;
    PlayersPeer& stale = JoinPlayersClient("Old", old);
    DropWatcher& drops = WatchDrops(stale);
    PlayersPeer& fresh = JoinPlayersClient("New", TokenFor("id-new"));
    CreatePlayers(host);
    host.scene->AssignControl();
    ASSERT_TRUE(RunUntil([&] { return !drops.reasons.empty(); }, 3.0));
    EXPECT_EQ(drops.reasons, std::vector<DisconnectReason>{DisconnectReason::VersionMismatch});
    EXPECT_TRUE(logs->Contains("Pilot id-old client version mismatch (" + std::to_string(old->buildNumber) + " PROD1)"));
    MatchPlayerBehaviour* place = host.Player(0);
    EXPECT_FALSE(place->IsInitialized());
    EXPECT_TRUE(place->Data().BackendId.empty());
    EXPECT_TRUE(place->Data().BackendClientSessionTicket.empty());
    EXPECT_EQ(place->entity()->Controller(), nullptr);
    EXPECT_EQ(host.registry.GetFreePlayer(), place) << "a bot takes the seat";
    // The other client is seated as usual and never hears of the dropped one.
    ASSERT_TRUE(RunUntil([&] { return fresh.Player(1)->entity()->HasControl(); }, 3.0));
    Frames(10);
    EXPECT_TRUE(fresh.Player(0)->Data().BackendId.empty());
}

TEST_F(PlayersRegistryTest, AConnectionWithNoPlaceIsDroppedWithMatchStarted) {
    PlayersPeer& host = StartPlayersHost();
    PlayersPeer& client = JoinPlayersClient("A", TokenFor("id-a"));
    DropWatcher& drops = WatchDrops(client);
    // The host has no players yet, so connection 2 finds no place.
    host.scene->AssignControl();
    EXPECT_TRUE(logs->Contains("Received Unexpected index = $0 when assigning control for MatchPlayerEntity. "
                               "PlayerEntities.Count = 0"));
    ASSERT_TRUE(RunUntil([&] { return !drops.reasons.empty(); }, 3.0));
    EXPECT_EQ(drops.reasons, std::vector<DisconnectReason>{DisconnectReason::MatchStarted});
}

}  // namespace
}  // namespace PlayersTest
