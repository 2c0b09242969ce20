/*
 * Checks how karts are set up from their specs and which peer runs their fixed steps. A test adds
 * karts, holds the accelerator, starts the round and runs a number of steps. A targetSpeed above
 * zero then tells a full step from one that only finds the ground.
 */
#include <gtest/gtest.h>

#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEvent.h"
#include "support/GameKartFixture.h"

namespace KartTest {
namespace {

using Marvane::VehicleStat;
using Marvane::Enumerators::KartId;
using MarvaneTest::GameKartSpec;

class KartFixedStepTest : public MarvaneTest::GameKartFixture {};

// Reports the client role to a round that starts while it is current; knows no entity.
class ClientRole : public Marvane::INetworkRuntime {
public:
    Marvane::PeerRole LocalRole() const override { return Marvane::PeerRole::Client; }
    bool IsAttached(Marvane::NetworkId) const override { return false; }
    bool IsOwner(Marvane::NetworkId) const override { return false; }
    Marvane::ConnectionId OwnerConnection(Marvane::NetworkId) const override { return {}; }
    Marvane::ConnectionId ControllerConnection(Marvane::NetworkId) const override { return {}; }
    int SpawnableId(Marvane::NetworkId) const override { return 0; }
    bool OwnsAttachedEntityOf(Marvane::ConnectionId, int) const override { return false; }
    const Marvane::NetworkState* ControlledState(Marvane::ConnectionId, int) const override { return nullptr; }
    // Nothing is sent, but the event still has to be released here, because the caller has handed
    // it over.
    void Send(Marvane::NetworkEvent* evnt) override { evnt->Release(); }
};

TEST_F(KartFixedStepTest, KartsAreSetUpFromTheirRecordsAtTheirMarkers) {
    const int amped = static_cast<int>(Marvane::Enumerators::Perk::Amped);
    Kart* mine = AddKart({.marker = "SpawnRamp", .heading = 90, .kart = KartId::BattleKart1, .perks = {amped},
                          .myVehicle = true, .name = "Pilot"});
    Kart* bot = AddKart({.marker = "SpawnStraight", .offset = {4, 0, 0}, .kart = KartId::SportKart1, .name = "Bot"});
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(bot, nullptr);

    EXPECT_EQ(mine->KartName(), "Pilot");
    EXPECT_TRUE(mine->IsMyVehicle);
    EXPECT_FALSE(mine->IsBot);
    EXPECT_TRUE(mine->IsOwner);
    EXPECT_TRUE(mine->IsInitialized);
    EXPECT_EQ(mine->KartId, KartId::BattleKart1);
    EXPECT_EQ(mine->Health->MaxValue(), 110 + 5 * 10);
    EXPECT_EQ(mine->Stat(VehicleStat::Damage), 8);
    EXPECT_TRUE(mine->KartPerks.contains(Marvane::Enumerators::Perk::Amped));
    EXPECT_LT(Engine::Vector3::Distance(mine->tr->position(), MarkerPosition("SpawnRamp")), 1e-4f);
    // A heading of 90 degrees turns forward from +z to +x, hence x = 1. The heading is read from
    // the rotator, while the position is read from tr.
    EXPECT_NEAR((mine->rotator->rotation() * Engine::Vector3::Forward()).x, 1.0f, 1e-4f);

    EXPECT_TRUE(bot->IsBot);
    EXPECT_FALSE(bot->IsMyVehicle);
    EXPECT_EQ(bot->Health->MaxValue(), 80 + 2 * 10);
    EXPECT_LT(Engine::Vector3::Distance(bot->tr->position(), MarkerPosition("SpawnStraight") + Engine::Vector3(4, 0, 0)),
              1e-4f);
    EXPECT_EQ(gameplay.NetworkState(), Marvane::Enumerators::NetworkState::SinglePlayer);
}

TEST_F(KartFixedStepTest, NothingStepsBeforeTheRoundStarts) {
    Kart* kart = AddKart();
    Hold(kart, {.accel = 1});
    // The accelerator is held and 20 steps run both before and after StartRound, so the start of
    // the round is the only difference. Even the ground contact is not looked for before it.
    Steps(20);
    EXPECT_EQ(kart->targetSpeed, 0.0f);
    EXPECT_FALSE(kart->grounded);
    StartRound();
    Steps(20);
    EXPECT_GT(kart->targetSpeed, 0.0f);
}

// Who simulates a kart: a client every kart it shows; the host its own karts, and only the
// ground contact of its clients' karts.
TEST_F(KartFixedStepTest, HostStepsOnlyItsOwnKartsInFullAndClientsStepEveryKart) {
    // fullStep is the expected result, and it is false only for the host with a client's kart.
    struct Case {
        const char* name;
        bool client;
        bool owner;
        bool fullStep;
    };
    for (const Case& c : {Case{"host, own kart", false, true, true}, Case{"host, a client's kart", false, false, false},
                          Case{"client, own kart", true, true, true}, Case{"client, another's kart", true, false, true}}) {
        SCOPED_TRACE(c.name);
        Kart* kart = AddKart();
        kart->IsOwner = c.owner;
        // Another peer's kart is placed by the replicated state, not by falling onto its box.
        if (!c.owner) kart->rb->SetKinematic(true);
        Hold(kart, {.accel = 1});
        ClientRole clientRole;
        // The role is taken when the round starts, so the client runtime needs to be current only
        // across StartRound. The fixture's own runtime comes back before the steps, and before
        // clientRole goes out of scope.
        if (c.client) Marvane::SetCurrentNetworkRuntime(&clientRole);
        StartRound();
        runtime->MakeCurrent();
        Steps(30);
        EXPECT_TRUE(kart->grounded);
        // The ground is found in all four cases, so only the speed separates a full step from the
        // contact-only one.
        EXPECT_EQ(kart->targetSpeed > 0.0f, c.fullStep);
        if (c.owner) {
            // Distance is checked for owned karts only: the others were made kinematic, so forces
            // do not move them.
            EXPECT_GT(kart->tr->position().z - MarkerPosition("SpawnStraight").z, 0.5f);
        }
        // Remove the kart at once, since the next case spawns at the same marker, and clear the
        // round flag so that the next kart is also added before its round starts.
        Engine::Object::DestroyImmediate(kart->gameObject());
        gameplay.SetRoundStarted(false);
    }
}

}  // namespace
}  // namespace KartTest
