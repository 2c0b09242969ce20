/*
 * Checks which incoming network events a peer accepts and which it refuses, and for what reason.
 * The tests build events through small helpers, pair them with an origin (local, from a client,
 * from the host, relayed by the host) and hand them to a ReceivePolicy that works against a fake
 * runtime of entities and controlled players. An empty verdict means the event passes; a filled
 * one names the rejection. The policy keeps limit checks, rate buckets and rejection counts
 * between calls, so the order of calls inside a test matters, while gtest builds a fresh fixture
 * for each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeNetworkRuntime.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/KillEvent.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SchemaTypes.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netschema/WeaponUsedEvent.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using MarvaneTest::FakeNetworkRuntime;

namespace {

// Events come from a type descriptor's Take(), so they go back through Release() and not through
// delete. A unique_ptr skips its deleter when it holds null, so no check is needed here.
struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

// SetRouting() takes a plain int, so two numberings meet in one type: EventTargets for the global
// form and EntityEventTargets for events raised on an entity. After the cast only the name prefix
// tells them apart.
constexpr int ToOthers = static_cast<int>(EventTargets::Others);
constexpr int ToEveryone = static_cast<int>(EventTargets::Everyone);
constexpr int ToServer = static_cast<int>(EventTargets::OnlyServer);
constexpr int EntityEveryone = static_cast<int>(EntityEventTargets::Everyone);
constexpr int EntityOthers = static_cast<int>(EntityEventTargets::EveryoneExceptOwner);

// The caller has to name E, since it can't be deduced from a lambda. That also fixes the parameter
// type of std::function<void(E&)>, which is why generic lambdas with auto& can be passed as fill.
template <typename E>
EventHolder Make(int targets, std::function<void(E&)> fill = {}, NetworkId entity = {}) {
    auto* evnt = static_cast<E*>(E::StaticDescriptor().Take());
    // The entity id goes with the Entity... targets only. With the global targets it stays at its
    // default, and a row that picks an entity target must pass the entity as the last argument.
    evnt->SetRouting(targets, ConnectionId{}, EventReliability::ReliableOrdered, entity);
    // Calling an empty std::function throws, so events that need no fields, such as the ready
    // event, skip this step and keep what Take() gave them.
    if (fill) fill(*evnt);
    return EventHolder(evnt);
}

// In the tables below reason 1 is a ram, 2 environment damage and 3 a weapon hit, and a projectile
// of -1 means that none was involved. Damage(otherKart, ownKart, 3, 1) is thus a weapon hit for 40
// dealt by the sender's kart.
EventHolder Damage(NetworkId target, NetworkId dealer, int reason, int projectile, bool ignoreReduction = false,
                   int amount = 40) {
    return Make<DamageEvent>(ToOthers, [=](DamageEvent& e) {
        e.SetFields(target, dealer, amount, false, projectile, ignoreReduction, reason);
    });
}

// The source, not the target, ties a buff to its sender: from connection 2, Buff(otherKart,
// ownKart) passes while Buff(otherKart, otherKart) is refused.
EventHolder Buff(NetworkId target, NetworkId source, bool added = true, float duration = 0.0f) {
    return Make<BuffEvent>(ToOthers,
                           [=](BuffEvent& e) { e.SetFields(target, source, 5, "IceCannonAreaBuff", added, duration); });
}

// The type decides how strictly the source is held to the sender. Type 0, a ram, needs the
// sender's own kart; type 1, an obstacle hit, may show another client's kart or a bot, but not a
// projectile.
EventHolder Collision(int type, NetworkId source) {
    return Make<CollisionEvent>(ToOthers, [=](CollisionEvent& e) { e.SetFields(type, source, 30); });
}

}  // namespace

// A host with two client connections (2 and 3), each with its kart, a bot kart of its own,
// and the match player that connection 2 controls.
class ReceivePolicyTest : public ::testing::Test {
protected:
    // Runs once from gtest and again for each table row, after the loop has cleared the entities.
    // It must therefore stay repeatable: it assigns all three kart ids anew and puts back the
    // controlled player that a row may have removed. It does not touch the policy, whose counts
    // run on across rows.
    void SetUp() override {
        // The first argument is the owning connection: 2 is the sender, 3 the other client and 1
        // the host itself, whose kart plays the bot.
        ownKart = runtime.AddEntity(2, 1);
        otherKart = runtime.AddEntity(3, 1);
        botKart = runtime.AddEntity(1, 1);
        // Leave events are matched against this number: one that names player 4 passes from
        // connection 2, one that names player 5 is refused.
        player.SetPlayerId(4);
        runtime.ControlledPlayers[2] = &player;
    }
    // A live projectile of the sender can vouch for a hit or buff that names no dealer or source.
    // It can't take a kart's place as the source: the rows that pass this id as a buff's or
    // collision's source expect ActorNotSender.
    NetworkId AddOwnProjectile() { return runtime.AddEntity(2, 2, SpawnableEntityIds::SodaLauncherProjectile); }
    // Only the entity goes; ownKart keeps its id. Rows can therefore still name the kart
    // afterwards, which is how an event looks that was sent just before the kart was destroyed.
    void RemoveOwnKart() { runtime.Entities.erase(ownKart.Value); }

    // Takes the holder by const reference so that a temporary can be passed directly: it lives
    // until the end of the full expression and is released after the check. An empty optional
    // means the event passed.
    std::optional<RejectionKind> FromClient2(const EventHolder& e, double now = 0.0) {
        return policy.Check(*e, EventOrigin::FromClient(sender), now);
    }

    // Has to be declared before the policy, because members are built in declaration order and the
    // policy's constructor is given this runtime.
    FakeNetworkRuntime runtime{PeerRole::Host};
    ReceivePolicy policy{runtime, ReceiveRules::All()};
    MatchPlayerState player;
    ConnectionId sender{2};
    NetworkId ownKart, otherKart, botKart;
};

// Guards against rules that grow too strict: each row is an event that connection 2 may send in
// normal play, including late ones whose kart is already gone.
TEST_F(ReceivePolicyTest, LegitimateFlowsPass) {
    struct Flow {
        const char* what;
        // Left empty where the standard scene is enough. Otherwise it changes the scene before the
        // event is built, for example by removing the sender's kart.
        std::function<void()> setUp;
        std::function<EventHolder()> make;
    };
    // The lambdas capture by reference, so they read the kart ids when they are called, after
    // SetUp() has filled them in for that row. Capturing by value would freeze the ids from before
    // the loop.
    Flow flows[] = {
        {"station purchase",
         {},
         [] { return Make<WZStationSlotWasUsed>(ToServer, [](auto& e) { e.SetFields(30, 2, 7, 5); }); }},
        {"projectile hit on another kart", {}, [&] { return Damage(otherKart, ownKart, 3, 1); }},
        {"projectile hit on a bot", {}, [&] { return Damage(botKart, ownKart, 3, 4); }},
        {"projectile hit on its caster", {}, [&] { return Damage(ownKart, ownKart, 3, 7); }},
        {"ice cannon's own buff", {}, [&] { return Buff(ownKart, ownKart); }},
        {"ice-area buff added", {}, [&] { return Buff(otherKart, ownKart, true); }},
        {"ice-area buff removed", {}, [&] { return Buff(otherKart, ownKart, false, 3.5f); }},
        {"hit without dealer after the caster's kart is gone",
         [&] {
             // With its kart gone the client can name no dealer, so the live projectile is the
             // only thing that links the hit to connection 2. The same kind of hit without a
             // projectile is expected to fail with ActorNotSender in the next test.
             RemoveOwnKart();
             AddOwnProjectile();
         },
         [&] { return Damage(otherKart, NetworkId{}, 3, 3); }},
        {"buff without source after the caster's kart is gone",
         [&] {
             // Same situation as the hit above: the buff has an empty source, and the sender's
             // projectile stands in for it.
             RemoveOwnKart();
             AddOwnProjectile();
         },
         [&] { return Buff(otherKart, NetworkId{}); }},
        {"ram damage", {}, [&] { return Damage(otherKart, ownKart, 1, -1); }},
        {"ram damage by a kart destroyed meanwhile", [&] { RemoveOwnKart(); },
         [&] { return Damage(otherKart, ownKart, 1, -1); }},
        {"ram collision", {}, [&] { return Collision(0, ownKart); }},
        {"environment damage on its own kart", {}, [&] { return Damage(ownKart, NetworkId{}, 2, -1, true); }},
        {"obstacle collision of another kart shown", {}, [&] { return Collision(1, otherKart); }},
        {"obstacle collision of a bot shown", {}, [&] { return Collision(1, botKart); }},
        {"obstacle collision of its own kart", {}, [&] { return Collision(1, ownKart); }},
        {"weapon use on its own kart",
         {},
         [&] {
             // The kart appears twice, as the weapon user in the fields and as the entity the
             // event is raised on. Both have to belong to the sender; a mismatch between them is
             // one of the refused cases.
             return Make<WeaponUsedEvent>(
                 EntityEveryone, [&](auto& e) { e.SetWeaponUser(ownKart); }, ownKart);
         }},
        {"popcorn shotgun use, not to the owner",
         {},
         [&] {
             return Make<WeaponUsedEvent>(
                 EntityOthers, [&](auto& e) { e.SetWeaponUser(ownKart); }, ownKart);
         }},
        {"booster use at its longest",
         {},
         [&] {
             return Make<BoosterUsedEvent>(
                 EntityOthers, [&](auto& e) { e.SetFields(ownKart, 128.0f); }, ownKart);
         }},
        {"station leave of its own kart",
         {},
         [&] { return Make<WZStationLeaveEvent>(ToOthers, [&](auto& e) { e.SetUserNetworkID(ownKart); }); }},
        {"its own kart's explosion",
         {},
         [] { return Make<KartExplosionEvent>(ToEveryone, [](auto& e) {
                  e.SetPosition({1, 2, 3});
              }); }},
        {"its own player leaving",
         {},
         [] { return Make<ClientLeaveEvent>(ToOthers, [](auto& e) { e.SetFields(4, 3, "03/03/2025 14:05:09"); }); }},
        {"scene loaded",
         {},
         [] { return Make<LoadSceneResponse>(ToServer, [](auto& e) { e.SetFields("BiomeCity", true); }); }},
        {"ready", {}, [] { return Make<ClientReadyEvent>(ToServer); }},
        {"ready again", {}, [] { return Make<ClientReadyEvent>(ToServer); }},
        {"focus restored", {}, [] { return Make<ClientFocusRestored>(ToServer); }},
    };
    // Each row starts from a clean scene, so a kart removed or a projectile added by one row can't
    // influence the next.
    for (const Flow& flow : flows) {
        runtime.Entities.clear();
        SetUp();
        if (flow.setUp) flow.setUp();
        EventHolder e = flow.make();
        auto verdict = FromClient2(e);
        // The message dereferences the verdict, which is fine because gtest evaluates the streamed
        // part only when the expectation fails, that is, when a verdict is present.
        EXPECT_FALSE(verdict.has_value()) << flow.what << ": " << RejectionKindName(*verdict);
    }
    // The policy is shared by all rows, so this total also shows that no accepted event was
    // counted as a rejection on the side.
    EXPECT_EQ(policy.RejectionCount(sender), 0);
}

// The counterpart of the accepted flows. The exact reason is compared, not just the refusal, so a
// row also fails when the event is dropped by a different rule than the one it is meant to
// exercise.
TEST_F(ReceivePolicyTest, ForbiddenEventsAreDroppedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<EventHolder()> make;
        RejectionKind kind;
    };
    using K = RejectionKind;
    // Many rows take an accepted event and change one thing. Environment damage passes with the
    // sender's kart as target, no dealer, no projectile and ignoreReduction set; adding a dealer,
    // a projectile or clearing the flag each gives CauseMismatch, while aiming it at another kart
    // gives ActorNotSender.
    Case cases[] = {
        // Targets a client's events never use.
        {"damage to everyone",
         {},
         [&] {
             auto e = Damage(otherKart, ownKart, 3, 1);
             // Routes the finished event a second time. The fields stay those of an accepted
             // weapon hit, so the targets alone can cause the refusal.
             e->SetRouting(ToEveryone, {}, EventReliability::ReliableOrdered, {});
             return e;
         },
         K::TargetsNotAllowed},
        {"damage to the host only",
         {},
         [&] {
             auto e = Damage(otherKart, ownKart, 3, 1);
             e->SetRouting(ToServer, {}, EventReliability::ReliableOrdered, {});
             return e;
         },
         K::TargetsNotAllowed},
        {"collision to one connection",
         {},
         [&] {
             auto e = Collision(1, otherKart);
             // Target number 10 comes with a connection id, here 3, instead of addressing a whole
             // group.
             e->SetRouting(10, ConnectionId{3}, EventReliability::ReliableOrdered, {});
             return e;
         },
         K::TargetsNotAllowed},
        {"explosion to the others", {}, [] { return Make<KartExplosionEvent>(ToOthers); }, K::TargetsNotAllowed},
        {"ready to everyone", {}, [] { return Make<ClientReadyEvent>(ToEveryone); }, K::TargetsNotAllowed},
        {"scene loaded to the others", {}, [] { return Make<LoadSceneResponse>(ToOthers); }, K::TargetsNotAllowed},
        {"weapon use only to the owner",
         {},
         [&] {
             // An entity form is allowed for this event and the kart is the sender's own, so only
             // the choice of the owner as sole receiver is left to refuse.
             return Make<WeaponUsedEvent>(
                 static_cast<int>(EntityEventTargets::OnlyOwner), [&](auto& e) { e.SetWeaponUser(ownKart); }, ownKart);
         },
         K::TargetsNotAllowed},
        // Entity forms the game never raises.
        {"buff in its entity form",
         {},
         [&] {
             // Source and entity are both the sender's kart, which keeps the actor rule out of the
             // way and leaves the form itself as the reason.
             return Make<BuffEvent>(
                 EntityEveryone, [&](auto& e) { e.SetSource(ownKart); }, ownKart);
         },
         K::UnusedEntityForm},
        {"collision in its entity form",
         {},
         [&] {
             return Make<CollisionEvent>(
                 EntityOthers, [&](auto& e) { e.SetSource(ownKart); }, ownKart);
         },
         K::UnusedEntityForm},
        // Actors that are not the sender's.
        {"weapon use on another's kart",
         {},
         [&] {
             return Make<WeaponUsedEvent>(
                 EntityEveryone, [&](auto& e) { e.SetWeaponUser(otherKart); }, otherKart);
         },
         K::ActorNotSender},
        {"weapon user of another on its own entity",
         {},
         [&] {
             // Differs from the row before in the entity: it is the sender's own kart, and only
             // the user field names somebody else's. Checking the entity alone would let this
             // through.
             return Make<WeaponUsedEvent>(
                 EntityEveryone, [&](auto& e) { e.SetWeaponUser(otherKart); }, ownKart);
         },
         K::ActorNotSender},
        {"booster use on a bot",
         {},
         [&] {
             // The bot's kart belongs to connection 1, so for a client it is as foreign as another
             // player's kart.
             return Make<BoosterUsedEvent>(
                 EntityOthers, [&](auto& e) { e.SetFields(botKart, 5.0f); }, botKart);
         },
         K::ActorNotSender},
        {"damage dealt by another's kart", {}, [&] { return Damage(ownKart, otherKart, 3, 1); }, K::ActorNotSender},
        {"damage dealt by a bot", {}, [&] { return Damage(otherKart, botKart, 1, -1); }, K::ActorNotSender},
        {"weapon hit without dealer and no live projectile",
         {},
         [&] { return Damage(otherKart, NetworkId{}, 3, 1); },
         K::ActorNotSender},
        {"environment damage on another's kart",
         {},
         [&] { return Damage(otherKart, NetworkId{}, 2, -1, true); },
         K::ActorNotSender},
        {"environment damage without a target",
         {},
         [&] { return Damage(NetworkId{}, NetworkId{}, 2, -1, true); },
         K::ActorNotSender},
        {"buff from another's kart", {}, [&] { return Buff(otherKart, otherKart); }, K::ActorNotSender},
        {"buff without source and no live projectile",
         {},
         [&] { return Buff(otherKart, NetworkId{}); },
         K::ActorNotSender},
        {"buff whose source is a projectile, not a kart",
         {},
         [&] { return Buff(otherKart, AddOwnProjectile()); },
         K::ActorNotSender},
        {"ram collision of another's kart", {}, [&] { return Collision(0, otherKart); }, K::ActorNotSender},
        {"obstacle collision of no kart", {}, [&] { return Collision(1, AddOwnProjectile()); }, K::ActorNotSender},
        {"station leave of another's kart",
         {},
         [&] { return Make<WZStationLeaveEvent>(ToOthers, [&](auto& e) { e.SetUserNetworkID(otherKart); }); },
         K::ActorNotSender},
        {"another player leaving",
         {},
         [] { return Make<ClientLeaveEvent>(ToOthers, [](auto& e) { e.SetPlayerID(5); }); },
         K::ActorNotSender},
        {"leaving while controlling no player", [&] { runtime.ControlledPlayers.clear(); },
         [] { return Make<ClientLeaveEvent>(ToOthers, [](auto& e) { e.SetPlayerID(4); }); }, K::ActorNotSender},
        // Causes.
        {"suicide travelling", {}, [&] { return Damage(ownKart, ownKart, 0, -1); }, K::CauseMismatch},
        {"out of zone travelling", {}, [&] { return Damage(ownKart, ownKart, 4, -1); }, K::CauseMismatch},
        {"train damage travelling", {}, [&] { return Damage(ownKart, NetworkId{}, 5, -1, true); }, K::CauseMismatch},
        {"unknown reason", {}, [&] { return Damage(otherKart, ownKart, 9, 1); }, K::CauseMismatch},
        {"ram with a projectile", {}, [&] { return Damage(otherKart, ownKart, 1, 3); }, K::CauseMismatch},
        {"ram without dealer", {}, [&] { return Damage(otherKart, NetworkId{}, 1, -1); }, K::CauseMismatch},
        {"environment damage with a dealer",
         {},
         [&] { return Damage(ownKart, ownKart, 2, -1, true); },
         K::CauseMismatch},
        {"environment damage with reduction",
         {},
         [&] { return Damage(ownKart, NetworkId{}, 2, -1, false); },
         K::CauseMismatch},
        {"environment damage with a projectile",
         {},
         [&] { return Damage(ownKart, NetworkId{}, 2, 5, true); },
         K::CauseMismatch},
        {"weapon hit without a weapon", {}, [&] { return Damage(otherKart, ownKart, 3, -1); }, K::CauseMismatch},
        {"weapon hit by a booster", {}, [&] { return Damage(otherKart, ownKart, 3, 100); }, K::CauseMismatch},
        {"collision of a type the game never sends", {}, [&] { return Collision(2, ownKart); }, K::CauseMismatch},
    };
    for (const Case& c : cases) {
        runtime.Entities.clear();
        SetUp();
        if (c.setUp) c.setUp();
        EventHolder e = c.make();
        auto verdict = FromClient2(e);
        // Has to be an ASSERT: the next line dereferences the verdict. It ends the whole test at
        // the first row that is wrongly accepted, so later rows are not reached then.
        ASSERT_TRUE(verdict.has_value()) << c.what;
        EXPECT_EQ(*verdict, c.kind) << c.what << ": " << RejectionKindName(*verdict);
    }
}

// Sends each host-only type from a client with two different target sets. Both give HostOnlyEvent,
// so the direction of an event is judged whatever its targets are.
TEST_F(ReceivePolicyTest, EventsOnlyTheHostRaisesAreRefusedFromClients) {
    const int hostOnly[] = {13, 16, 17, 20, 28, 29, 30, 32, 33, 34, 23, 36, 37};
    for (int typeId : hostOnly) {
        const TypeDescriptor* type = SchemaTypes::Find(typeId);
        ASSERT_NE(type, nullptr);
        // The fields are left as Take() gives them, since the verdict is expected to depend on the
        // type and the origin only.
        EventHolder e(static_cast<NetworkEvent*>(type->Take()));
        e->SetRouting(ToOthers, {}, EventReliability::ReliableOrdered, {});
        // Comparing an optional with a plain value is false when the optional is empty, so an
        // accepted event fails here without a separate has_value() check.
        EXPECT_EQ(FromClient2(e), RejectionKind::HostOnlyEvent) << type->Name();
        e->SetRouting(ToEveryone, {}, EventReliability::ReliableOrdered, {});
        EXPECT_EQ(FromClient2(e), RejectionKind::HostOnlyEvent) << type->Name();
        // The host's own events (its bots, its match flow) are never checked.
        EXPECT_FALSE(policy.Check(*e, EventOrigin::Local(), 0.0).has_value()) << type->Name();
    }
    // 13 types, each refused twice, make 26. The local checks in the loop add nothing to the
    // count.
    EXPECT_EQ(policy.RejectionCount(sender, RejectionKind::HostOnlyEvent), 26);
}

// Uses events that a client could not send: the same ram by the bot's kart is refused with
// ActorNotSender when it comes from connection 2. The local origin makes the difference.
TEST_F(ReceivePolicyTest, HostsOwnBotEventsPassUnchecked) {
    EventHolder ram = Damage(otherKart, botKart, 1, -1);
    EXPECT_FALSE(policy.Check(*ram, EventOrigin::Local(), 0.0).has_value());
    EventHolder use = Make<WeaponUsedEvent>(
        EntityEveryone, [&](auto& e) { e.SetWeaponUser(botKart); }, botKart);
    EXPECT_FALSE(policy.Check(*use, EventOrigin::Local(), 0.0).has_value());
}

// Looks at the rules from the other side. A client has two kinds of origin to tell apart, events
// the host raised itself and events it passed on for another client, and the same type can be fine
// from one and refused from the other.
TEST_F(ReceivePolicyTest, AClientAcceptsTheHostsEventsAndDropsClientToHostOnes) {
    // No entities are added to this runtime, although the events below name karts of the
    // fixture's. They still pass, so a client does not depend on finding the actors itself.
    FakeNetworkRuntime client(PeerRole::Client);
    ReceivePolicy clientPolicy(client, ReceiveRules::All());
    ConnectionId host{2};
    auto kill = Make<KillEvent>(ToEveryone, [&](auto& e) { e.SetFields(ownKart, otherKart, 3, "[1]"); });
    EXPECT_FALSE(clientPolicy.Check(*kill, EventOrigin::FromHostPeer(host), 0.0).has_value());
    auto bot = Make<WeaponUsedEvent>(
        EntityEveryone, [&](auto& e) { e.SetWeaponUser(botKart); }, botKart);
    EXPECT_FALSE(clientPolicy.Check(*bot, EventOrigin::FromHostPeer(host), 0.0).has_value());
    // Another client's events, relayed by the host that checked their actors.
    auto relayed = Damage(ownKart, otherKart, 3, 2);
    EXPECT_FALSE(clientPolicy.Check(*relayed, EventOrigin::RelayedByHost(host), 0.0).has_value());

    // These types go from client to host only. A client refuses them from the host under both
    // origins, even though their targets are the ones they normally use.
    for (int typeId : {14, 22, 26, 27}) {
        EventHolder e(static_cast<NetworkEvent*>(SchemaTypes::Find(typeId)->Take()));
        e->SetRouting(ToServer, {}, EventReliability::ReliableOrdered, {});
        EXPECT_EQ(clientPolicy.Check(*e, EventOrigin::FromHostPeer(host), 0.0), RejectionKind::ClientOnlyEvent);
        EXPECT_EQ(clientPolicy.Check(*e, EventOrigin::RelayedByHost(host), 0.0), RejectionKind::ClientOnlyEvent);
    }
    // The same type was accepted above as the host's own event. As a relayed one it would have to
    // stem from another client, which may not raise it.
    auto hostOnlyRelayed = Make<KillEvent>(ToEveryone);
    EXPECT_EQ(clientPolicy.Check(*hostOnlyRelayed, EventOrigin::RelayedByHost(host), 0.0),
              RejectionKind::HostOnlyEvent);
    // Being the host does not lift the rule on forms: a kill raised on an entity is refused even
    // when it comes straight from the host.
    auto unusedForm = Make<KillEvent>(EntityEveryone, {}, ownKart);
    EXPECT_EQ(clientPolicy.Check(*unusedForm, EventOrigin::FromHostPeer(host), 0.0), RejectionKind::UnusedEntityForm);
    // Relayed events are still held to the target sets that clients may use, and for a collision
    // these don't include everyone.
    auto badTargets = Make<CollisionEvent>(ToEveryone);
    EXPECT_EQ(clientPolicy.Check(*badTargets, EventOrigin::RelayedByHost(host), 0.0), RejectionKind::TargetsNotAllowed);
}

// A limit check returns true for an acceptable event. This one covers reason 1 only, so 84 passes
// and 85 is refused as a ram, while a weapon hit for 500 is none of its business and passes.
TEST_F(ReceivePolicyTest, RegisteredLimitsDropAmountsPastThem) {
    // The ram's limit as the combat code registers it: floor(35 x 2.4) = 84.
    policy.SetLimitCheck(DamageEvent::TypeIdValue, [](const NetworkEvent& evnt, ConnectionId) {
        // The downcast relies on the check being registered under DamageEvent's type id, so it
        // must only ever be handed events of that type.
        const auto& e = static_cast<const DamageEvent&>(evnt);
        return e.Reason() != 1 || e.Damage() <= 84;
    });
    EXPECT_FALSE(FromClient2(Damage(otherKart, ownKart, 1, -1, false, 84)).has_value());
    EXPECT_EQ(FromClient2(Damage(otherKart, ownKart, 1, -1, false, 85)), RejectionKind::OverLimit);
    EXPECT_FALSE(FromClient2(Damage(otherKart, ownKart, 3, 1, false, 500)).has_value());
}

// Limits are kept per type and owner name. An event has to satisfy every registered check, and
// registering under a name already in use replaces that owner's check alone.
TEST_F(ReceivePolicyTest, LimitsOfTwoOwnersOnOneTypeBothApplyAndEachReplacesOnlyItsOwn) {
    auto amountAtMost = [](int most) {
        return [most](const NetworkEvent& evnt, ConnectionId) {
            return static_cast<const DamageEvent&>(evnt).Damage() <= most;
        };
    };
    auto projectileNot = [](int forbidden) {
        return [forbidden](const NetworkEvent& evnt, ConnectionId) {
            return static_cast<const DamageEvent&>(evnt).ProjectileType() != forbidden;
        };
    };
    policy.SetLimitCheck(DamageEvent::TypeIdValue, "rams", amountAtMost(84));
    policy.SetLimitCheck(DamageEvent::TypeIdValue, "combat", projectileNot(4));
    struct Row {
        int amount, projectile;
        bool passes;
    };
    auto check = [&](std::initializer_list<Row> rows, const char* stage) {
        for (const Row& row : rows) {
            // Uses reason 3 because the rows vary the projectile: a ram that carries one is
            // refused with CauseMismatch, which would hide what the limits do.
            auto verdict = FromClient2(Damage(otherKart, ownKart, 3, row.projectile, false, row.amount));
            EXPECT_EQ(!verdict.has_value(), row.passes) << stage << ": " << row.amount << " by " << row.projectile;
        }
    };
    // The first row satisfies both checks, the second breaks only the amount, the third only the
    // projectile and the last one both.
    check({{84, 1, true}, {85, 1, false}, {40, 4, false}, {85, 4, false}}, "both owners");
    // The ram owner registers again: the combat owner's limit stays.
    policy.SetLimitCheck(DamageEvent::TypeIdValue, "rams", amountAtMost(200));
    // 150 was over the old limit of 84 and passes now, and 201 shows that the new limit of 200 is
    // in force. Projectile 4 is still refused, although nobody registered that check again.
    check({{150, 1, true}, {201, 1, false}, {40, 4, false}}, "rams replaced");
    // An empty check takes only that owner's limit away.
    policy.SetLimitCheck(DamageEvent::TypeIdValue, "rams", {});
    check({{500, 1, true}, {40, 4, false}}, "rams removed");
}

// Goes through Accept() with explicit times, so the refill can be computed exactly and the test
// never has to wait.
TEST_F(ReceivePolicyTest, RateLimitsArePerConnectionTokenBuckets) {
    auto collisions = [&](ConnectionId from, int count, double now) {
        int accepted = 0;
        for (int i = 0; i < count; ++i) {
            EventHolder e = Collision(1, otherKart);
            accepted += policy.Accept(*e, EventOrigin::FromClient(from), now) ? 1 : 0;
        }
        return accepted;
    };
    // The bucket starts full with 40 tokens, so the first 40 of 45 simultaneous events pass and
    // the other 5 are counted as RateLimited.
    EXPECT_EQ(collisions(sender, 45, 0.0), 40);
    EXPECT_EQ(policy.RejectionCount(sender, RejectionKind::RateLimited), 5);
    EXPECT_EQ(collisions(ConnectionId{3}, 40, 0.0), 40);  // a bucket of its own
    EXPECT_EQ(collisions(sender, 30, 0.5), 20);           // 40 a second refills 20 in half a second
    // 9.5 seconds at 40 a second would give 380 tokens, but the bucket holds no more than 40, so
    // 10 of the 50 events are refused.
    EXPECT_EQ(collisions(sender, 50, 10.0), 40);          // never above the burst

    // Time starts at 0.0 again although the collisions already reached 10.0. That works because
    // each event type has a bucket of its own for the connection.
    auto focus = [&](double now) {
        EventHolder e = Make<ClientFocusRestored>(ToServer);
        return policy.Accept(*e, EventOrigin::FromClient(sender), now);
    };
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(focus(0.0));
    EXPECT_FALSE(focus(0.0));
    // After a burst of five the bucket is empty. Half a second brings back one whole token but not
    // two, so one event passes and the next is refused.
    EXPECT_TRUE(focus(0.5));
    EXPECT_FALSE(focus(0.5));

    auto explosion = [&](double now) {
        EventHolder e = Make<KartExplosionEvent>(ToEveryone);
        return policy.Accept(*e, EventOrigin::FromClient(sender), now);
    };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(explosion(0.0));
    EXPECT_FALSE(explosion(0.0));
    // At 0.9 the refill has not yet reached a whole token. The refused attempt must not cost what
    // has built up, or the event at 1.0 would fail as well.
    EXPECT_FALSE(explosion(0.9));
    EXPECT_TRUE(explosion(1.0));

    // Unlimited events stay unlimited.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(policy.Accept(*Make<ClientReadyEvent>(ToServer), EventOrigin::FromClient(sender), 0.0));
}

// Counting and logging are separate: each refusal raises the count, while the log gets a line only
// for the first of its kind, so a client that keeps sending can't flood it.
TEST_F(ReceivePolicyTest, RejectionsAreCountedPerConnectionAndLoggedOncePerKind) {
    // Has to exist before the first refusal, since the lines expected below are written while the
    // events are checked.
    MarvaneTest::LogCapture logs;
    for (int i = 0; i < 3; ++i) FromClient2(Make<KillEvent>(ToEveryone));
    FromClient2(Damage(ownKart, otherKart, 3, 1));
    policy.Check(*Make<KillEvent>(ToEveryone), EventOrigin::FromClient(ConnectionId{3}), 0.0);
    EXPECT_EQ(policy.RejectionCount(sender, RejectionKind::HostOnlyEvent), 3);
    EXPECT_EQ(policy.RejectionCount(sender, RejectionKind::ActorNotSender), 1);
    // The total without a kind adds up all kinds of that connection: 3 kills and 1 damage event
    // make 4. The refusal of connection 3 is kept apart.
    EXPECT_EQ(policy.RejectionCount(sender), 4);
    EXPECT_EQ(policy.RejectionCount(ConnectionId{3}), 1);
    EXPECT_EQ(logs.Count("Dropped KillEvent from connection 2: HostOnlyEvent"), 1);
    EXPECT_EQ(logs.Count("Dropped DamageEvent from connection 2: ActorNotSender"), 1);
    EXPECT_EQ(logs.Count("Dropped KillEvent from connection 3: HostOnlyEvent"), 1);

    // Forgetting a connection clears its counts and also the memory of what was logged. The next
    // kill is therefore logged again, which makes two lines, as the capture still holds the first.
    policy.ForgetConnection(sender);
    EXPECT_EQ(policy.RejectionCount(sender), 0);
    FromClient2(Make<KillEvent>(ToEveryone));
    EXPECT_EQ(logs.Count("Dropped KillEvent from connection 2: HostOnlyEvent"), 2);
}

// Keeps the rule table in step with the schema. Each event type must have a rule and the table
// must be exactly as long as the number of event types, which together leave no room for a
// missing, doubled or surplus rule.
TEST(ReceivePolicyTable, CoversEveryEventOnce) {
    int events = 0;
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        if (type->Kind() != TypeKind::Event) continue;
        ++events;
        const ReceivePolicy::Rule* rule = ReceiveRules::Find(type->TypeId());
        ASSERT_NE(rule, nullptr) << type->Name();
        // Types 19 and 21 are the only ones that a client may raise on an entity; for the others
        // the entity targets in the rule must be zero.
        bool entityUsed = type->TypeId() == 19 || type->TypeId() == 21;
        EXPECT_EQ(rule->ClientEntityTargets != 0, entityUsed) << type->Name();
    }
    EXPECT_EQ(static_cast<int>(ReceiveRules::All().size()), events);
    // 45 is the id of a state and not of an event, so a lookup by id has to come back empty for
    // it.
    EXPECT_EQ(ReceiveRules::Find(45), nullptr);
}
