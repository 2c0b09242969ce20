/*
 * Checks the hook through which a host looks at a client's state update, and may change it, before
 * the update takes effect. The tests register callbacks by state type, write to a Car's state on
 * the peer that owns it, and step frames until the value shows on another peer. The callbacks
 * record into locals captured by reference, so the assertions can compare what arrived with the
 * owner's value, the host's copy and the copy relayed to a second client.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/support/EntityTestKit.h"

using namespace MarvaneTest;
using Marvane::NetworkId;

namespace {

class ClientStateCheckTest : public EntityFixture {};

// What the check saw of one update.
struct Seen {
    std::uint32_t sender = 0;
    bool carriesHealth = false;
    int arriving = 0;
    int before = 0;
};

TEST_F(ClientStateCheckTest, TheHostsCheckChangesAClientsUpdateBeforeItIsAppliedAndRelayed) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    std::vector<Seen> seen;
    host->SetClientStateCheck(CarState::TypeIdValue, [&](Net::ClientStateUpdate& update) {
        // An update may carry only some of the properties, so one without health is skipped before
        // its value is read.
        if (!update.Carries(CarState::HealthProperty)) return;
        // The cast relies on the check being registered for CarState::TypeIdValue; registered for
        // another type, it would read the wrong state class.
        const auto& current = static_cast<const CarState&>(update.Current());
        seen.push_back({update.Sender().Id().Number, true, update.IntValue(CarState::HealthProperty), current.Health()});
        // Runs after the push above, so seen keeps what the client sent: 500 is recorded as 500
        // and then lowered to 100, while 80 goes through unchanged.
        if (update.IntValue(CarState::HealthProperty) > 100) update.SetIntValue(CarState::HealthProperty, 100);
    });
    Net::NetworkEntity* car = a->Instantiate("Car");
    NetworkId id = car->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(id) != nullptr; }, 3.0));
    auto* own = car->GetState<CarState>();

    own->SetHealth(80);
    // 80 has to get through before 500 is written. It leaves the host's copy at 80, the value
    // expected in before; written back to back, the 80 could be overwritten before it was sent.
    ASSERT_TRUE(RunUntil([&] { return b.Find(id)->GetState<CarState>()->Health() == 80; }, 2.0));
    own->SetHealth(500);
    // The weapon serves as a marker. The check leaves it alone, so 7 at B shows that the writes
    // made with the 500 have arrived; waiting for a health of 500 there would time out.
    own->SetWeapon(7);
    ASSERT_TRUE(RunUntil([&] { return b.Find(id)->GetState<CarState>()->Weapon() == 7; }, 2.0));
    Simulate(0.3);

    // The host applied and relayed the checked value; the rest of the update came through.
    EXPECT_EQ(host.Find(id)->GetState<CarState>()->Health(), 100);
    EXPECT_EQ(b.Find(id)->GetState<CarState>()->Health(), 100);
    // The cap does not travel back: the owner keeps what it wrote.
    EXPECT_EQ(own->Health(), 500);
    // Guards front() and back(), which are undefined on an empty vector. More than two entries are
    // fine, as only the first and the last are compared.
    ASSERT_GE(seen.size(), 2u);
    std::uint32_t aNumber = a->ServerConnection()->Id().Number;
    EXPECT_EQ(seen.front().sender, aNumber);
    EXPECT_EQ(seen.front().arriving, 80);
    EXPECT_EQ(seen.back().arriving, 500);
    // The check sees the host's copy as it was before the update.
    EXPECT_EQ(seen.back().before, 80);
}

TEST_F(ClientStateCheckTest, ACheckHearsOnlyItsStateTypeAndANoneCheckLetsUpdatesPass) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    int podChecks = 0;
    host->SetClientStateCheck(PodState::TypeIdValue, [&](Net::ClientStateUpdate&) { ++podChecks; });
    int carChecks = 0;
    host->SetClientStateCheck(CarState::TypeIdValue, [&](Net::ClientStateUpdate& update) {
        ++carChecks;
        update.SetIntValue(CarState::HealthProperty, 1);
        // Out of range is kept within the property's range; a property not carried stays alone.
        update.SetIntValue(CarState::WeaponProperty, 999);
    });
    Net::NetworkEntity* car = a->Instantiate("Car");
    NetworkId id = car->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return host.Find(id) != nullptr; }, 3.0));
    car->GetState<CarState>()->SetHealth(900);
    ASSERT_TRUE(RunUntil([&] { return carChecks > 0; }, 2.0));
    Simulate(0.3);
    EXPECT_EQ(host.Find(id)->GetState<CarState>()->Health(), 1);
    // The update carried only health: 900 became 1, and the 999 meant for the weapon was dropped.
    EXPECT_EQ(host.Find(id)->GetState<CarState>()->Weapon(), 0);
    car->GetState<CarState>()->SetWeapon(300);
    Simulate(0.5);
    // Now the weapon is carried, so the check's 999 replaces the owner's value and is cut to 255.
    EXPECT_EQ(host.Find(id)->GetState<CarState>()->Weapon(), 255);
    EXPECT_EQ(podChecks, 0);

    // A null callback removes the check. Were it still in place, 901 would arrive as 1 and the
    // wait below would time out.
    host->SetClientStateCheck(CarState::TypeIdValue, nullptr);
    car->GetState<CarState>()->SetHealth(901);
    ASSERT_TRUE(RunUntil([&] { return host.Find(id)->GetState<CarState>()->Health() == 901; }, 2.0));
}

// The host's own entities never go through the check: it is for what clients claim.
TEST_F(ClientStateCheckTest, TheHostsOwnEntitiesAndClientsCopiesAreNotChecked) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    int checks = 0;
    auto count = [&](Net::ClientStateUpdate&) { ++checks; };
    host->SetClientStateCheck(CarState::TypeIdValue, count);
    a->SetClientStateCheck(CarState::TypeIdValue, count);
    Net::NetworkEntity* car = host->Instantiate("Car");
    NetworkId id = car->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return a.Find(id) != nullptr; }, 3.0));
    car->GetState<CarState>()->SetHealth(1500);
    // Seeing 1500 on the client proves that an update did travel, so the zero count below does not
    // come from silence.
    ASSERT_TRUE(RunUntil([&] { return a.Find(id)->GetState<CarState>()->Health() == 1500; }, 2.0));
    EXPECT_EQ(checks, 0);
}

// A check may hold a flag its owner set earlier and no longer sends: it adds the flag to an
// update that does not carry it, and the host applies and relays it like any other value.
TEST_F(ClientStateCheckTest, ACheckCanPutAFlagTheUpdateDoesNotCarry) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    bool hold = false;
    std::vector<bool> carried;
    // hold is captured by reference, so flipping it later changes what this check does without
    // registering it again.
    host->SetClientStateCheck(CarState::TypeIdValue, [&](Net::ClientStateUpdate& update) {
        carried.push_back(update.Carries(CarState::InvincibleProperty));
        if (hold) update.PutBoolValue(CarState::InvincibleProperty, false);
    });
    Net::NetworkEntity* car = a->Instantiate("Car");
    NetworkId id = car->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(id) != nullptr; }, 3.0));
    auto* own = car->GetState<CarState>();
    own->SetInvincible(true);
    // B has to show true first; otherwise a false read at the end could be the value it had from
    // the start.
    ASSERT_TRUE(RunUntil([&] { return b.Find(id)->GetState<CarState>()->Invincible(); }, 2.0));

    hold = true;
    // Drops the records of earlier updates, so front() is the first one seen since the hold began.
    carried.clear();
    own->SetHealth(40);
    ASSERT_TRUE(RunUntil([&] { return b.Find(id)->GetState<CarState>()->Health() == 40; }, 2.0));
    Simulate(0.3);
    ASSERT_FALSE(carried.empty());
    EXPECT_FALSE(carried.front()) << "the owner sent only its health";
    EXPECT_FALSE(host.Find(id)->GetState<CarState>()->Invincible());
    EXPECT_FALSE(b.Find(id)->GetState<CarState>()->Invincible());
    EXPECT_TRUE(own->Invincible());
}

}  // namespace
