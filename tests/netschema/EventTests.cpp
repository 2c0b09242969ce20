/*
 * Covers the life of a schema event: Create or Post picks the routing and checks who may raise it,
 * setters clamp the fields, Send passes it to the current runtime, and Dispatch delivers it to
 * listeners. A FakeNetworkRuntime in a test's scope acts as the current runtime and records what
 * is sent, so its lifetime decides whether events can be created at all. Tests that need only an
 * event's fields take one straight from its descriptor. Events are reference counted, so those a
 * test keeps are held by a releasing pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "FakeNetworkRuntime.h"
#include "netschema/EntityEventListener.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/KartState.h"
#include "netschema/SchemaTypes.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using MarvaneTest::FakeNetworkRuntime;

namespace {

// Takes the event from its type's pool without going through Create, so neither a runtime nor the
// sender rules are involved. The caller owns the one reference and has to release it.
template <typename E>
E* Fresh() {
    return static_cast<E*>(E::StaticDescriptor().Take());
}

struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
// Runs Release where a plain unique_ptr would delete, which returns the event to its pool at the
// end of the scope.
template <typename E>
using Holder = std::unique_ptr<E, Released>;

}  // namespace

// ---- Create forms ----------------------------------------------------------------------------

TEST(SchemaEvents, GlobalCreateFormsStoreTheirDefaults) {
    FakeNetworkRuntime runtime;
    // Each row is one overload with the routing it must store. Left out, the targets become 2 and
    // the reliability ReliableOrdered; a form with just a connection stores 10 as its targets.
    struct Case {
        const char* form;
        std::function<DamageEvent*()> create;
        int targets;
        std::uint32_t connection;
        EventReliability reliability;
    } cases[] = {
        {"Create()", [] { return DamageEvent::Create(); }, 2, 0, EventReliability::ReliableOrdered},
        {"Create(reliability)", [] { return DamageEvent::Create(EventReliability::Unreliable); }, 2, 0,
         EventReliability::Unreliable},
        {"Create(targets)", [] { return DamageEvent::Create(EventTargets::Others); }, 4, 0,
         EventReliability::ReliableOrdered},
        {"Create(targets, reliability)",
         [] { return DamageEvent::Create(EventTargets::AllClients, EventReliability::Unreliable); }, 8, 0,
         EventReliability::Unreliable},
        {"Create(connection)", [] { return DamageEvent::Create(ConnectionId{5}); }, 10, 5,
         EventReliability::ReliableOrdered},
        {"Create(connection, reliability)",
         [] { return DamageEvent::Create(ConnectionId{7}, EventReliability::Unreliable); }, 10, 7,
         EventReliability::Unreliable},
        {"Create(targets, connection, reliability)",
         [] { return DamageEvent::Create(EventTargets::OnlySelf, ConnectionId{3}, EventReliability::Unreliable); }, 12,
         3, EventReliability::Unreliable},
    };
    for (const Case& c : cases) {
        Holder<DamageEvent> evnt(c.create());
        ASSERT_NE(evnt, nullptr) << c.form;
        EXPECT_EQ(evnt->Targets(), c.targets) << c.form;
        EXPECT_EQ(evnt->TargetConnection().Number, c.connection) << c.form;
        EXPECT_EQ(evnt->Reliability(), c.reliability) << c.form;
        EXPECT_TRUE(evnt->TargetEntity().IsNone());
        EXPECT_TRUE(evnt->IsGlobalEvent());
    }
    // Create only prepares an event; nothing reaches the runtime until Send or Post.
    EXPECT_TRUE(runtime.Sent.empty());
}

TEST(SchemaEvents, EntityCreateFormsAreUnreliableOnTheirEntity) {
    FakeNetworkRuntime runtime;
    NetworkId kart = runtime.AddEntity(1, 1);
    Holder<BuffEvent> everyone(BuffEvent::Create(kart));
    ASSERT_NE(everyone, nullptr);
    // Entity targets use 1 and 3, while the global forms above store even numbers, so the stored
    // value also tells the two forms apart.
    EXPECT_EQ(everyone->Targets(), 1);
    EXPECT_EQ(everyone->Reliability(), EventReliability::Unreliable);
    EXPECT_EQ(everyone->TargetEntity(), kart);
    EXPECT_TRUE(everyone->IsEntityEvent());
    Holder<BuffEvent> others(BuffEvent::Create(kart, EntityEventTargets::EveryoneExceptOwner));
    EXPECT_EQ(others->Targets(), 3);
    EXPECT_EQ(others->Reliability(), EventReliability::Unreliable);
}

TEST(SchemaEvents, PostSetsEveryFieldThroughItsSetterAndSends) {
    FakeNetworkRuntime runtime;
    NetworkId target = NetworkId::Make(3, 1), dealer = NetworkId::Make(2, 1);
    // Damage and projectile type are out of range on purpose. They must come out as 1000 and -1,
    // which shows that Post goes through the clamping setters and does not store its arguments
    // directly.
    EXPECT_TRUE(DamageEvent::Post(EventTargets::Others, target, dealer, 1500, true, -9, false, 3));
    ASSERT_EQ(runtime.Sent.size(), 1u);
    // The runtime keeps sent events in order without their type, so each cast below relies on the
    // order of the Post calls.
    auto* sent = static_cast<DamageEvent*>(runtime.Sent[0]);
    EXPECT_EQ(sent->Targets(), 4);
    EXPECT_EQ(sent->Reliability(), EventReliability::ReliableOrdered);
    EXPECT_EQ(sent->TargetKartId(), target);
    EXPECT_EQ(sent->DamageDealerId(), dealer);
    EXPECT_EQ(sent->Damage(), 1000);
    EXPECT_TRUE(sent->AirProjectileHit());
    EXPECT_EQ(sent->ProjectileType(), -1);
    EXPECT_EQ(sent->Reason(), 3);

    EXPECT_TRUE(RefreshObjectiveData::Post(ConnectionId{4}, -1, 5000.0f));
    auto* refresh = static_cast<RefreshObjectiveData*>(runtime.Sent[1]);
    EXPECT_EQ(refresh->Targets(), 10);
    EXPECT_EQ(refresh->TargetConnection().Number, 4u);
    // 5000 is cut to the field's upper limit, while the id of -1 is passed along as given.
    EXPECT_EQ(refresh->time(), 2048.0f);

    NetworkId own = runtime.AddEntity(1, 2);
    // Added entities do not count as owned by this peer until marked, and a booster event is for
    // the owner to raise.
    runtime.Entities[own.Value].OwnedHere = true;
    EXPECT_TRUE(BoosterUsedEvent::Post(own, EntityEventTargets::EveryoneExceptOwner, own, 200.0f));
    auto* booster = static_cast<BoosterUsedEvent*>(runtime.Sent[2]);
    EXPECT_EQ(booster->buffDuration(), 128.0f);
    EXPECT_EQ(booster->Targets(), 3);

    EXPECT_TRUE(ClientLeaveEvent::Post(EventTargets::Others, 51, 101, "03/03/2025 14:05:09"));
    auto* leave = static_cast<ClientLeaveEvent*>(runtime.Sent[3]);
    EXPECT_EQ(leave->PlayerID(), 50);
    EXPECT_EQ(leave->TotalKills(), 100);
}

TEST(SchemaEvents, NoInstanceMeansNoneAndNothingSent) {
    {
        // Depends on no runtime being current, which is why this block comes before the fake is
        // declared. Post reports the same condition as false and does not throw.
        EXPECT_EQ(DamageEvent::Create(), nullptr);  // no runtime running
        EXPECT_FALSE(KartExplosionEvent::Post(Engine::Vector3{}));
    }
    FakeNetworkRuntime runtime;
    runtime.GiveNoInstance = true;
    EXPECT_EQ(MatchEnded::Create(EventTargets::AllClients), nullptr);
    EXPECT_FALSE(MatchEnded::Post(EventTargets::AllClients, "[]"));
    runtime.GiveNoInstance = false;
    // Here the runtime does hand over an event, but a KillEvent. Create has to notice the wrong
    // type, since casting it to MatchEnded would misread its cells.
    runtime.GiveInstanceOf = &KillEvent::StaticDescriptor();
    EXPECT_EQ(MatchEnded::Create(EventTargets::AllClients), nullptr);
    EXPECT_TRUE(runtime.Sent.empty());
}

TEST(SchemaEvents, SendWithoutARuntimeReleasesTheEvent) {
    DamageEvent* evnt = nullptr;
    {
        FakeNetworkRuntime runtime;
        // The event outlives the runtime that made it, so the Send below finds none running.
        evnt = DamageEvent::Create();
    }
    ASSERT_NE(evnt, nullptr);
    // The count is read before Send because Send gives up the caller's reference even when nothing
    // can be sent; evnt must not be used after it.
    std::size_t pooled = DamageEvent::StaticDescriptor().PooledCount();
    evnt->Send();
    EXPECT_EQ(DamageEvent::StaticDescriptor().PooledCount(), pooled + 1);
}

TEST(SchemaEvents, EveryNewEventReadsZeroFalseAndNone) {
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        if (type->Kind() != TypeKind::Event) continue;
        NetObject* object = type->Take();
        // Each cell is read as all five value kinds, so a leftover from an earlier use of the
        // pooled object is found whichever kind was written.
        for (const ValueCell& cell : object->Cells()) {
            EXPECT_EQ(cell.Int, 0);
            EXPECT_EQ(cell.Float, 0.0f);
            EXPECT_FALSE(cell.Bool);
            EXPECT_EQ(cell.Id, 0u);
            EXPECT_EQ(cell.Vector, Engine::Vector3());
        }
        // Texts are read through TextValue and not from the cells, so the loop above does not
        // cover them.
        for (const PropertyDescriptor& p : type->Properties()) {
            if (p.Kind == PropertyKind::Text) {
                EXPECT_TRUE(object->TextValue(p.Index).empty());
            }
        }
        auto* evnt = static_cast<NetworkEvent*>(object);
        EXPECT_TRUE(evnt->RaisedBy().IsNone());
        object->Release();
    }
}

// ---- Sender rules ------------------------------------------------------------------------------

TEST(SchemaEvents, GlobalSenderRulesFailWithTheirMessagesAndSendNothing) {
    // Turns the outcome of a raise into a string, so that refusals and successes compare the same
    // way. Only SenderRuleError is caught; another exception escapes and fails the test.
    auto message = [](const std::function<void()>& raise) -> std::string {
        try {
            raise();
        } catch (const SenderRuleError& error) {
            return error.what();
        }
        return "no error";
    };
    {
        FakeNetworkRuntime client(PeerRole::Client);
        const std::string notServer = "You are not the server, you can not raise this event";
        // A refused Create throws before it returns an event, so there is nothing to hold or
        // release here.
        EXPECT_EQ(message([] { LoadSceneRequest::Create(); }), notServer);
        // Post obeys the same rule as Create.
        EXPECT_EQ(message([] { MatchStarted::Post(EventTargets::AllClients, "4 5"); }), notServer);
        EXPECT_EQ(message([] { KillEvent::Create(EventTargets::Everyone); }), notServer);
        EXPECT_EQ(message([] { PowerupPickedUp::Create(); }), notServer);
        EXPECT_EQ(message([] { WZStationSlotWasSetted::Create(EventTargets::AllClients); }), notServer);
        EXPECT_EQ(message([] { CalendarEventObjectCreated::Create(ConnectionId{2}); }), notServer);
        // This one is allowed and returns an event, so the Holder is there to release it.
        EXPECT_EQ(message([] { Holder<ClientReadyEvent>(ClientReadyEvent::Create(EventTargets::OnlyServer)); }),
                  "no error");
        EXPECT_EQ(message([] { Holder<DamageEvent>(DamageEvent::Create()); }), "no error");
        EXPECT_TRUE(client.Sent.empty());
    }
    // A single-player peer counts as the server just as a host does: it may raise LoadSceneRequest
    // but none of the client events.
    for (PeerRole role : {PeerRole::Host, PeerRole::SinglePlayer}) {
        FakeNetworkRuntime host(role);
        const std::string notClient = "You are not a client, you can not raise this event";
        EXPECT_EQ(message([] { ClientReadyEvent::Post(EventTargets::OnlyServer); }), notClient);
        EXPECT_EQ(message([] { ClientFocusRestored::Create(); }), notClient);
        EXPECT_EQ(message([] { LoadSceneResponse::Create(EventTargets::OnlyServer); }), notClient);
        EXPECT_EQ(message([] { Holder<LoadSceneRequest>(LoadSceneRequest::Create()); }), "no error");
        EXPECT_TRUE(host.Sent.empty());
    }
}

TEST(SchemaEvents, EntitySenderRulesCheckEntityThenAttachmentThenOwner) {
    FakeNetworkRuntime runtime(PeerRole::Client);
    NetworkId proxy = runtime.AddEntity(3, 1);
    NetworkId detached = runtime.AddEntity(4, 1);
    // This entity is neither attached nor owned here, so it breaks two rules at once and reveals
    // which one is checked first.
    runtime.Entities[detached.Value].Attached = false;

    try {
        // An id of none is a wrong argument and not a broken sender rule, hence the different
        // exception type. It is reported before the entity is looked up.
        WeaponUsedEvent::Create(NetworkId{});
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "entity");
    }
    try {
        // The entity is attached, so the check gets as far as ownership, and the message names the
        // entity as owner:number.
        WeaponUsedEvent::Post(proxy, proxy);
        ADD_FAILURE() << "no error";
    } catch (const SenderRuleError& error) {
        EXPECT_EQ(std::string(error.what()), "You are not the owner of 3:1, you can not raise this event");
    }
    try {
        // The attachment message wins although the owner rule is broken too, so the order is
        // entity, attachment, owner.
        BoosterUsedEvent::Create(detached, EntityEventTargets::EveryoneExceptOwner);
        ADD_FAILURE() << "no error";
    } catch (const SenderRuleError& error) {
        EXPECT_EQ(std::string(error.what()), "You can not raise events on entities which are not attached");
    }
    try {
        KillEvent::Create(NetworkId::Make(9, 9));  // unknown: not attached
        ADD_FAILURE() << "no error";
    } catch (const SenderRuleError& error) {
        EXPECT_EQ(std::string(error.what()), "You can not raise events on entities which are not attached");
    }
    // Any peer may raise the other entity forms on an attached entity, owned here or not.
    EXPECT_TRUE(KillEvent::Post(proxy, NetworkId{}, NetworkId{}, 0, "[]"));
    EXPECT_TRUE(CollisionEvent::Post(proxy, 1, proxy, 12));
    EXPECT_EQ(runtime.Sent.size(), 2u);
}

// ---- Text forms --------------------------------------------------------------------------------

TEST(SchemaEvents, EveryEventHasItsTextForm) {
    NetworkId a = NetworkId::Make(2, 1), b = NetworkId::Make(3, 1);
    struct Case {
        std::function<NetObject*()> make;
        // The texts are compared exactly, so they also fix the field order, True and False for
        // booleans, and none for an empty id. SetFields applies the setters' limits, which is why
        // several numbers come out smaller than they went in.
        std::string text;
    } cases[] = {
        {[] {
             auto* e = Fresh<LoadSceneRequest>();
             e->SetFields("BiomeCity", true);
             return e;
         },
         "[LoadSceneRequest SceneName=BiomeCity Load=True]"},
        {[] {
             auto* e = Fresh<LoadSceneResponse>();
             e->SetFields("Tutorial", false);
             return e;
         },
         "[LoadSceneResponse SceneName=Tutorial Load=False]"},
        {[] {
             auto* e = Fresh<MatchStarted>();
             e->SetFields("4 5");
             return e;
         },
         "[MatchStarted ActiveEvents=4 5]"},
        {[] {
             auto* e = Fresh<ObjectiveChanged>();
             e->SetFields(-1, 0, true);
             return e;
         },
         "[ObjectiveChanged id=-1 duration=0 isLast=True]"},
        {[&] {
             auto* e = Fresh<DamageEvent>();
             e->SetFields(b, NetworkId{}, 40, false, -1, true, 2);
             return e;
         },
         "[DamageEvent TargetKartId=3:1 DamageDealerId=none Damage=40 AirProjectileHit=False ProjectileType=-1 "
         "IgnoreDamageReduction=True Reason=2]"},
        {[&] {
             auto* e = Fresh<WeaponUsedEvent>();
             e->SetFields(a);
             return e;
         },
         "[WeaponUsedEvent weaponUser=2:1]"},
        {[] {
             auto* e = Fresh<MatchEnded>();
             // Quotes inside a text are printed as they are, without escaping.
             e->SetFields("[\"3_1_420_False\"]");
             return e;
         },
         "[MatchEnded Leaderboard=[\"3_1_420_False\"]]"},
        {[&] {
             auto* e = Fresh<BoosterUsedEvent>();
             e->SetFields(a, 1.25f);
             return e;
         },
         "[BoosterUsedEvent boosterUser=2:1 buffDuration=1.25]"},
        {[] {
             auto* e = Fresh<WZStationSlotWasUsed>();
             // The slot number 12 is cut to 10 and the station 60 to 50, while the item id of -1
             // lies within its range.
             e->SetFields(30, 12, 60, -1);
             return e;
         },
         "[WZStationSlotWasUsed Cooldown=30 SlotNumber=10 IDStation=50 CurrentItemID=-1]"},
        {[] {
             auto* e = Fresh<WZStationSlotWasCreated>();
             e->SetFields(200, 100, 3);
             return e;
         },
         "[WZStationSlotWasCreated StationID=200 ItemID=100 SlotNumber=3]"},
        {[&] {
             auto* e = Fresh<CollisionEvent>();
             // Both numbers exceed their limits: type 12 prints as 10 and the magnitude 250 as
             // 100.
             e->SetFields(12, a, 250);
             return e;
         },
         "[CollisionEvent Type=10 Source=2:1 RelativeVelocityMagnitude=100]"},
        {[&] {
             auto* e = Fresh<BuffEvent>();
             // A whole float prints without decimals, so 0.0 becomes 0.
             e->SetFields(a, a, 5, "IceCannonWeaponBuff", true, 0.0f);
             return e;
         },
         "[BuffEvent Target=2:1 Source=2:1 PowerupType=5 BuffId=IceCannonWeaponBuff IsAdded=True UpdatedDuration=0]"},
        {[] { return Fresh<ClientReadyEvent>(); }, "[ClientReadyEvent]"},
        {[] { return Fresh<ClientFocusRestored>(); }, "[ClientFocusRestored]"},
        {[] {
             auto* e = Fresh<RefreshObjectiveData>();
             e->SetFields(7, 12.5f);
             return e;
         },
         "[RefreshObjectiveData id=7 time=12.5]"},
        {[] {
             auto* e = Fresh<PowerupPickedUp>();
             // Only the charges are clamped, from 300 to 255; the powerup type 104 passes
             // unchanged.
             e->SetFields(NetworkId::Make(1, 9), 104, 300);
             return e;
         },
         "[PowerupPickedUp Kart=1:9 PowerupType=104 Charges=255]"},
        {[&] {
             auto* e = Fresh<KillEvent>();
             e->SetFields(a, b, 3, "[1,3]");
             return e;
         },
         "[KillEvent KillerTargetKartId=2:1 VictimTargetKartId=3:1 DamageReasonId=3 Events=[1,3]]"},
        {[&] {
             auto* e = Fresh<WZStationLeaveEvent>();
             e->SetFields(b);
             return e;
         },
         "[WZStationLeaveEvent UserNetworkID=3:1]"},
        {[] {
             auto* e = Fresh<CalendarEventObjectCreated>();
             // One past the limit, so it checks the boundary itself: 256 becomes 255. The next
             // case covers the lower end with 0.
             e->SetFields(256);
             return e;
         },
         "[CalendarEventObjectCreated SpawnPointIndex=255]"},
        {[] {
             auto* e = Fresh<CalendarEventObjectCollected>();
             e->SetFields(0);
             return e;
         },
         "[CalendarEventObjectCollected SpawnPointIndex=0]"},
        {[] {
             auto* e = Fresh<WZStationSlotWasSetted>();
             e->SetFields(255, 0, 3, 5, "{\"SlotItemIDs\":[1,100,5]}");
             return e;
         },
         "[WZStationSlotWasSetted Cooldown=255 SlotNumber=0 IDStation=3 CurrentItemID=5 "
         "SlotItemIDs={\"SlotItemIDs\":[1,100,5]}]"},
        {[] {
             auto* e = Fresh<ClientLeaveEvent>();
             e->SetFields(4, 2, "03/03/2025 14:05:09");
             return e;
         },
         "[ClientLeaveEvent PlayerID=4 TotalKills=2 LeftTime=03/03/2025 14:05:09]"},
        {[] {
             auto* e = Fresh<PlayerStaticValuesInitialized>();
             // Player id 21 becomes 20 and continent code 9 becomes 6. The two-byte letter in the
             // name comes through whole.
             e->SetFields(21, "Zo\xC3\xAB", "ABC123", 0, 3, 0, 9);
             return e;
         },
         "[PlayerStaticValuesInitialized PlayerId=20 Name=Zo\xC3\xAB BackendId=ABC123 DriverHelmet=0 DriverSuit=3 "
         "DriverAnimation=0 ContinentCode=6]"},
        {[&] {
             auto* e = Fresh<PlayerKartChanged>();
             e->SetFields(a, 4);
             return e;
         },
         "[PlayerKartChanged Kart=2:1 PlayerId=4]"},
        {[] {
             auto* e = Fresh<KartExplosionEvent>();
             // Vector components print with exactly two decimals, unlike single floats, which show
             // only the digits they need.
             e->SetFields({1.5f, -2.0f, 30.25f});
             return e;
         },
         "[KartExplosionEvent Position=(1.50, -2.00, 30.25)]"},
    };
    // One case for each event type; a new event needs a row here and a new count.
    EXPECT_EQ(std::size(cases), 25u);
    for (const Case& c : cases) {
        Holder<NetObject> evnt(c.make());
        EXPECT_EQ(evnt->ToString(), c.text);
    }
}

TEST(SchemaEvents, TextSettersKeepTextsWithinTheirEncodingAndCap) {
    Holder<PlayerStaticValuesInitialized> e(Fresh<PlayerStaticValuesInitialized>());
    e->SetBackendId("caf\xC3\xA9");  // ASCII field
    // Replacement works byte by byte: the accented letter is two bytes in UTF-8 and so turns into
    // two question marks, which leaves the length in bytes unchanged.
    EXPECT_EQ(e->BackendId(), "caf??");
    e->SetName("Zo\xC3\xAB \xF0\x9F\x9A\x97");  // UTF-8 field keeps it
    EXPECT_EQ(e->Name(), "Zo\xC3\xAB \xF0\x9F\x9A\x97");
    e->SetName("bad \xFF byte");
    // The byte 0xFF cannot occur in UTF-8, so it alone is replaced and the text around it stays.
    EXPECT_EQ(e->Name(), "bad ? byte");
    // 63 ASCII bytes then a two-byte letter: the letter would cross the cap, so it is left out.
    std::string longName(63, 'n');
    e->SetName(longName + "\xC3\xA9" + "tail");
    // The text ends at the letter that does not fit: 63 + 2 = 65 bytes would exceed 64. The bytes
    // of "tail" are not moved up to fill the free place.
    EXPECT_EQ(e->Name(), longName);
    e->SetBackendId(std::string(100, 'x'));
    EXPECT_EQ(e->BackendId().size(), 64u);
    Holder<MatchEnded> ended(Fresh<MatchEnded>());
    ended->SetLeaderboard(std::string(5000, 'l'));
    // The cap belongs to the field: this text may hold 4096 bytes, the backend id only 64.
    EXPECT_EQ(ended->Leaderboard().size(), 4096u);
}

// ---- Dispatch -----------------------------------------------------------------------------------

namespace {

class DamageCounter : public GlobalEventListener {
public:
    // Adds up instead of overwriting, so an event delivered twice would show as 50 where the test
    // expects 25.
    void OnEvent(const DamageEvent& evnt) override { damage += evnt.Damage(); }
    int damage = 0;
};

// The template argument is the state interface that state() returns once a state is bound.
class KartListener : public EntityEventListener<IKartState> {
public:
    void OnEvent(const WeaponUsedEvent& evnt) override { users.push_back(evnt.weaponUser()); }
    std::vector<NetworkId> users;
};

class Bystander : public Engine::Component {};

}  // namespace

class SchemaDispatch : public MarvaneTest::EngineFixture {};

TEST_F(SchemaDispatch, ReachesOnlyReceiversThatImplementTheListener) {
    Engine::GameObject* object = MakeObject("Listeners");
    auto* counter = object->AddComponent<DamageCounter>();
    auto* kart = object->AddComponent<KartListener>();
    auto* bystander = object->AddComponent<Bystander>();

    Holder<DamageEvent> damage(Fresh<DamageEvent>());
    damage->SetDamage(25);
    const TypeDescriptor& d = DamageEvent::StaticDescriptor();
    d.Dispatch(*damage, *counter);
    // Dispatching to a component that has no matching handler is not an error; the event is simply
    // passed over.
    d.Dispatch(*damage, *kart);       // no damage handler on entity listeners
    d.Dispatch(*damage, *bystander);  // no listener at all
    EXPECT_EQ(counter->damage, 25);

    Holder<WeaponUsedEvent> weapon(Fresh<WeaponUsedEvent>());
    weapon->SetWeaponUser(NetworkId::Make(2, 7));
    WeaponUsedEvent::StaticDescriptor().Dispatch(*weapon, *kart);
    WeaponUsedEvent::StaticDescriptor().Dispatch(*weapon, *counter);
    // A size of one shows that the dispatch to the global listener did not reach this one as well.
    ASSERT_EQ(kart->users.size(), 1u);
    EXPECT_EQ(kart->users[0], NetworkId::Make(2, 7));

    // Handlers a listener does not override are the base's empty ones.
    Holder<KillEvent> kill(Fresh<KillEvent>());
    KillEvent::StaticDescriptor().Dispatch(*kill, *counter);
    KillEvent::StaticDescriptor().Dispatch(*kill, *kart);

    KartState state;
    EXPECT_EQ(kart->state(), nullptr);
    // The listener keeps the pointer it is given, not a copy, so the state has to outlive its use
    // through the listener.
    kart->BindState(&state);
    EXPECT_EQ(kart->state(), &state);
}

TEST_F(SchemaDispatch, GlobalListenersAreListedWhileEnabled) {
    Engine::GameObject* object = MakeObject("Listener");
    auto* counter = object->AddComponent<DamageCounter>();
    // Fetches the list and searches it anew on each call, since enabling and disabling change it
    // between the checks.
    auto listed = [&] {
        const auto& all = GlobalEventListener::EnabledListeners();
        return std::find(all.begin(), all.end(), counter) != all.end();
    };
    EXPECT_TRUE(listed());
    counter->SetEnabled(false);
    EXPECT_FALSE(listed());
    counter->SetEnabled(true);
    EXPECT_TRUE(listed());
    // Deactivating the object takes the listener off the list although the component itself is
    // still enabled, so both switches have to be on for it to be listed.
    object->SetActive(false);
    EXPECT_FALSE(listed());
}
