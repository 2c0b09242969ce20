#include <gtest/gtest.h>

#include "platform/net/support/EntityTestKit.h"

using namespace MarvaneTest;
using Marvane::NetworkId;

namespace {

// The host encodes an entity's update once per send pass and copies it into every packet due the
// same properties: what each connection gets must still follow its own acknowledgements, its
// filter and its scene, never another connection's.
class EntitySharedUpdateTest : public EntityFixture {};

TEST_F(EntitySharedUpdateTest, EachClientGetsWhatItsOwnAcknowledgementsFilterAndSceneCallFor) {
    // A packet to every client each frame: every send pass writes to all of them.
    Net::RuntimeSettings settings = Settings();
    settings.HostPacketsPerSecond = 30;
    EntityPeer& host = StartEntityHost(settings);
    // The lagging client first: its packets are written first in each pass, so an update made
    // for its larger due set would be what the controller's packet copies, were it shared.
    EntityPeer& lagging = JoinEntityClient("Lagging");
    EntityPeer& controller = JoinEntityClient("Controller");
    EntityPeer& owner = JoinEntityClient("Owner");
    EntityPeer& elsewhere = JoinEntityClient("Elsewhere", false);
    elsewhere->SceneLoaded("Lobby");
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("SceneLoadRemoteDone") == 4; }, 2.0));

    // A pod the controller controls (its Open flag is for proxies only), a car of the host's, and
    // a client's car the host relays.
    Net::NetworkEntity* pod = host->Instantiate("Beacon");
    pod->AssignControl(*HostSideOf(host, controller));
    Net::NetworkEntity* tram = host->Instantiate("Tram");
    Net::NetworkEntity* kart = owner->Instantiate("Car");
    ASSERT_NE(kart, nullptr);
    const std::vector<NetworkId> ids{pod->NetworkId(), tram->NetworkId(), kart->NetworkId()};
    ASSERT_TRUE(RunUntil([&] {
        for (NetworkId id : ids) {
            if (controller.Find(id) == nullptr || lagging.Find(id) == nullptr) return false;
        }
        return host.Find(kart->NetworkId()) != nullptr;
    }, 3.0));

    // The lagging client hears nothing for a while, so its acknowledged values fall behind the
    // controller's: in the same send passes it is due every property written since, the
    // controller only the newest ones.
    const Net::Endpoint laggingEnd = HostSideOf(host, lagging)->RemoteEndPoint();
    network.SetConditions(HostEndpoint(), laggingEnd, Net::LinkConditions{0.0, 0.0, 1.0, 0.0});
    auto* podState = pod->GetState<PodState>();
    auto* tramState = tram->GetState<CarState>();
    auto* kartState = kart->GetState<CarState>();
    for (int i = 1; i <= 6; ++i) {
        if (i % 2 == 0) {
            tramState->SetHealth(100 + i);
        } else {
            tramState->SetWeapon(i);
        }
        tramState->SetPitch(0.25f * static_cast<float>(i));
        podState->SetSeat(i);
        podState->SetOpen(i % 2 == 0);
        kartState->SetWeapon(10 + i);
        Simulate(0.25);
        EXPECT_FALSE(controller.Find(pod->NetworkId())->GetState<PodState>()->Open())
            << "a proxy-only property reached the controller";
    }
    auto* controllerTram = controller.Find(tram->NetworkId())->GetState<CarState>();
    EXPECT_EQ(controllerTram->Health(), 106);
    EXPECT_EQ(controllerTram->Weapon(), 5);
    EXPECT_EQ(controller.Find(pod->NetworkId())->GetState<PodState>()->Seat(), 6);
    EXPECT_EQ(lagging.Find(pod->NetworkId())->GetState<PodState>()->Seat(), 0) << "the blocked link carried updates";

    network.SetConditions(HostEndpoint(), laggingEnd, Net::LinkConditions{});
    ASSERT_TRUE(RunUntil([&] {
        return lagging.Find(pod->NetworkId())->GetState<PodState>()->Seat() == 6 &&
               lagging.Find(tram->NetworkId())->GetState<CarState>()->Health() == 106 &&
               lagging.Find(kart->NetworkId())->GetState<CarState>()->Weapon() == 16;
    }, 3.0));
    Simulate(0.5);

    // Both end with every value the owners wrote last, each within its own filter.
    for (EntityPeer* peer : {&controller, &lagging}) {
        const char* name = peer == &controller ? "controller" : "lagging";
        auto* t = peer->Find(tram->NetworkId())->GetState<CarState>();
        EXPECT_EQ(t->Health(), 106) << name;
        EXPECT_EQ(t->Weapon(), 5) << name;
        EXPECT_FLOAT_EQ(t->Pitch(), tramState->Pitch()) << name;
        EXPECT_EQ(peer->Find(pod->NetworkId())->GetState<PodState>()->Seat(), 6) << name;
        EXPECT_EQ(peer->Find(kart->NetworkId())->GetState<CarState>()->Weapon(), 16) << name;
    }
    // The proxy-only flag: open at the proxy, never at the controller.
    EXPECT_TRUE(lagging.Find(pod->NetworkId())->GetState<PodState>()->Open());
    EXPECT_FALSE(controller.Find(pod->NetworkId())->GetState<PodState>()->Open());
    EXPECT_TRUE(controller.Find(pod->NetworkId())->HasControl());

    // What a client gets of its own entity stays as it was: nothing comes back to the owner.
    EXPECT_TRUE(owner.Find(kart->NetworkId())->IsOwner());
    EXPECT_EQ(owner.Find(kart->NetworkId())->UpdatesReceived(), 0u);
    EXPECT_EQ(owner.Find(kart->NetworkId())->GetState<CarState>()->Weapon(), 16);

    // A client in another scene gets nothing of any of them.
    for (NetworkId id : ids) EXPECT_EQ(elsewhere.Find(id), nullptr);
    EXPECT_TRUE(elsewhere.Listener->Attached.empty());
}

}  // namespace
