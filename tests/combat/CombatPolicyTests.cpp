#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "combat/CombatWireLimits.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netschema/ReceiveRules.h"
#include "netschema/WeaponUsedEvent.h"

using namespace Marvane;
using MarvaneTest::FakeNetworkRuntime;

namespace {

struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

constexpr int EntityEveryone = static_cast<int>(EntityEventTargets::Everyone);
constexpr int EntityOthers = static_cast<int>(EntityEventTargets::EveryoneExceptOwner);

template <typename E>
EventHolder Make(int targets, NetworkId entity, std::function<void(E&)> fill) {
    auto* evnt = static_cast<E*>(E::StaticDescriptor().Take());
    evnt->SetRouting(targets, ConnectionId{}, EventReliability::ReliableOrdered, entity);
    fill(*evnt);
    return EventHolder(evnt);
}

EventHolder WeaponUse(int targets, NetworkId entity, NetworkId user) {
    return Make<WeaponUsedEvent>(targets, entity, [=](WeaponUsedEvent& e) { e.SetWeaponUser(user); });
}

EventHolder BoosterUse(NetworkId entity, NetworkId user, float duration) {
    return Make<BoosterUsedEvent>(EntityOthers, entity, [=](BoosterUsedEvent& e) { e.SetFields(user, duration); });
}

// A host whose policy carries combat's limits, with client connections 2 and 3 and a kart each.
class CombatPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ownKart = runtime.AddEntity(2, 1);
        otherKart = runtime.AddEntity(3, 1);
        CombatWireLimits::Register(policy);
    }
    std::optional<RejectionKind> FromClient2(const EventHolder& e) {
        return policy.Check(*e, EventOrigin::FromClient(ConnectionId{2}), 0.0);
    }

    FakeNetworkRuntime runtime{PeerRole::Host};
    ReceivePolicy policy{runtime, ReceiveRules::All()};
    NetworkId ownKart, otherKart;
};

TEST_F(CombatPolicyTest, LegitimateUsesPass) {
    struct Flow {
        const char* what;
        std::function<EventHolder()> make;
    } flows[] = {
        {"weapon use to everyone", [&] { return WeaponUse(EntityEveryone, ownKart, ownKart); }},
        {"popcorn use to everyone but the owner", [&] { return WeaponUse(EntityOthers, ownKart, ownKart); }},
        {"booster use with its lengthened duration", [&] { return BoosterUse(ownKart, ownKart, 7.5f); }},
    };
    for (const Flow& flow : flows) {
        auto verdict = FromClient2(flow.make());
        EXPECT_FALSE(verdict.has_value()) << flow.what << ": " << RejectionKindName(*verdict);
    }
}

TEST_F(CombatPolicyTest, ForgedUsesAreDropped) {
    struct Case {
        const char* what;
        std::function<EventHolder()> make;
        RejectionKind kind;
    } cases[] = {
        {"weapon use on another connection's kart", [&] { return WeaponUse(EntityEveryone, otherKart, otherKart); },
         RejectionKind::ActorNotSender},
        {"booster use on another connection's kart", [&] { return BoosterUse(otherKart, otherKart, 3.0f); },
         RejectionKind::ActorNotSender},
        {"weapon use naming another's kart on its own entity",
         [&] { return WeaponUse(EntityEveryone, ownKart, otherKart); }, RejectionKind::ActorNotSender},
    };
    for (const Case& c : cases) {
        auto verdict = FromClient2(c.make());
        ASSERT_TRUE(verdict.has_value()) << c.what;
        EXPECT_EQ(*verdict, c.kind) << c.what << ": " << RejectionKindName(*verdict);
    }
}

}  // namespace
