/*
 * Checks what a kart does with a reported contact: ram damage, the push that slows it, the events
 * it raises and the events it sends. No real crash is simulated; a test spawns karts, sets their
 * velocities with Drive, builds a collision with Contact and passes it to OnCollisionEnter, then
 * reads health, subscriber counts and the list kept by the fake host runtime. Speeds in km/h are
 * six times the simulation speed, so 25 units are 150 km/h. Simulation steps are run only where
 * time or distance matters, as for the push's re-arm and for forgetting a rammed target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/KartStaticData.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/TumbleweedMovement.h"
#include "karts/KartTestSupport.h"
#include "karts/SpawnedProjectileItem.h"
#include "karts/Wall.h"
#include "match/GameplayManager.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/FakeNetworkRuntime.h"
#include "matchui/FeedbackController.h"
#include "netsession/NetworkManager.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace KartTest {
namespace {

using Engine::Vector3;
using Marvane::StaticDatas::Karts::KartStaticData;

// Game karts in a running round on a host whose runtime keeps what it is asked to send; contacts
// are handed to a kart the way the physics layer reports them.
class KartContactTest : public KartFixture {
protected:
    // The contact tests need the running round, the in-match sender and the host runtime together:
    // the karts post their hits through the sender, and the runtime records them.
    void SetUp() override {
        KartFixture::SetUp();
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        gameplay.SetRoundStarted(true);
        // The in-match sender the karts post their hits through.
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetEnabled(false);
        network->StartAsServer(false);
        runtime = std::make_unique<MarvaneTest::FakeNetworkRuntime>(Marvane::PeerRole::Host);
    }
    void TearDown() override {
        // The runtime goes first, then the registry, which still points at this fixture's gameplay
        // manager, and the scene last.
        runtime.reset();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }

    // Clears IsInitialized so that Initialize applies these stats to a kart the base fixture has
    // already spawned. Each kart gets a new network id, so the sender and target of a recorded
    // event can be told apart.
    Kart* GameKart(Vector3 at, int damage = 3) {
        Kart* kart = SpawnKart(at);
        kart->IsInitialized = false;
        kart->NetworkId = ++_lastId;
        KartStaticData props;
        props.vehicleStats.speed = 3;  // rams from 106 km/h
        props.vehicleStats.damage = damage;
        props.vehicleStats.durability = 3;
        props.vehicleStats.health = 200;  // 230 hit points
        kart->Initialize(props, {});
        return kart;
    }

    // Moving along `velocity` (simulation units); velMag follows it as the owner's step would.
    static void Drive(Kart* kart, Vector3 velocity) {
        // Contacts are handed over before any step has run, so the speed has to be put in place by
        // hand; a magnitude of 25 stands for 150 km/h.
        kart->rb->SetVelocity(velocity);
        kart->velMag = velocity.Magnitude();
    }

    // The box sits on the rotator's object, not on the kart's root, so a contact names the rotator
    // as the object hit.
    static Engine::Collider* ColliderOf(Kart* kart) { return kart->rotator->gameObject()->GetComponent<Engine::BoxCollider>(); }

    // The events the karts sent, of one kind.
    template <typename T>
    std::vector<const T*> Sent() const {
        // Keeps the order of sending. The pointers are borrowed from the runtime's list, so they
        // are fetched anew after further contacts or a ClearSent.
        std::vector<const T*> out;
        for (const Marvane::NetworkEvent* e : runtime->Sent)
            if (const auto* t = dynamic_cast<const T*>(e)) out.push_back(t);
        return out;
    }

    // A wall of testground's kind: a box with the wall marker.
    Engine::Collider* Wall(Vector3 at) {
        // The caller destroys the wall's object when it makes one per case; otherwise it would
        // still stand there in the next one.
        Engine::GameObject* go = MakeObject("Wall");
        go->transform()->SetPosition(at);
        go->AddComponent<TarnwellKartPhysics::Wall>();
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize({10, 3, 1});
        return box;
    }

    // Builds the report as seen by `from`: its own box is thisCollider and `other` is what it hit.
    // `relative` is taken as given and is not worked out from the karts' velocities, so impact
    // strength and driving speed can be varied separately.
    static Engine::Collision Contact(Kart* from, Engine::Collider* other, Vector3 relative, int points = 1) {
        Engine::Collision c;
        c.collider = other;
        c.gameObject = other->gameObject();
        c.transform = other->transform();
        c.thisCollider = ColliderOf(from);
        c.relativeVelocity = relative;
        for (int i = 0; i < points; ++i) {
            Engine::ContactPoint p;
            // All points share one place, 1.5 ahead of the kart, with a normal facing back at it.
            // For a target at z = 3 that is halfway; several points let a test check that one
            // contact counts once.
            p.point = from->tr->position() + Vector3(0, 0, 1.5f);
            p.normal = Vector3(0, 0, -1);
            p.thisCollider = c.thisCollider;
            p.otherCollider = other;
            c.contacts.push_back(p);
        }
        return c;
    }

    Marvane::GameplayManager gameplay;
    Marvane::NetworkManager* network = nullptr;
    std::unique_ptr<MarvaneTest::FakeNetworkRuntime> runtime;

private:
    // Ids start above the 32-bit range, so they have to be carried as 64-bit values; the first
    // kart gets 0x100000002.
    std::uint64_t _lastId = 0x100000001ull;
};

TEST_F(KartContactTest, RamDamageGrowsWithSpeedAndDamageUpToItsCaps) {
    struct Case {
        float kmh;
        int damage;
        int expected;
    };
    // The last case and the third both give 84: beyond some speed and damage, neither 300 instead
    // of 250 km/h nor 14 instead of 12 adds anything.
    for (const Case c : {Case{150, 2, 23}, Case{180, 10, 56}, Case{300, 14, 84}, Case{200, 5, 43}, Case{250, 12, 84}}) {
        SCOPED_TRACE(c.kmh);
        EXPECT_EQ(Kart::RamDamage(c.kmh, c.damage), c.expected);
    }
    // The sum for a damage of 12 is 1.54 + 0.85 = 2.39, just under the limit of 2.4; for 14 it
    // would be 2.67 and the limit would decide.
    EXPECT_NEAR(std::min(2.4f, 11 * 0.14f + 0.85f), 2.39f, 1e-5f);
}

TEST_F(KartContactTest, RamTakesHealthOnceAndReportsIt) {
    Kart* rammer = GameKart({0, 1, 0}, 2);
    Kart* target = GameKart({0, 1, 3});
    std::vector<TarnwellKartPhysics::KartRammingParam> rams;
    // Subscribed before the contact, since the events are raised inside OnCollisionEnter.
    rammer->OnVehicleRammed.Subscribe([&](const TarnwellKartPhysics::KartRammingParam& p) {
        rams.push_back(p);
    });
    int kartHits = 0, obstacleHits = 0;
    rammer->OnKartCollision.Subscribe([&](Vector3) { ++kartHits; });
    rammer->OnObstacleCollision.Subscribe([&](Vector3, Engine::GameObject*) { ++obstacleHits; });

    Drive(rammer, {0, 0, 25});  // 150 km/h; the target is at rest
    // Three contact points in one report must still make one hit. 150 km/h with a damage of 2
    // costs 23, so 230 falls to 207.
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}, 3));
    EXPECT_EQ(target->Health->CurrentValue(), 230 - 23);
    EXPECT_EQ(kartHits, 1);
    EXPECT_EQ(obstacleHits, 0);
    const auto damages = Sent<Marvane::DamageEvent>();
    ASSERT_EQ(damages.size(), 1u);
    EXPECT_EQ(damages[0]->Reason(), static_cast<int>(Marvane::DamageReasonId::RamKill));
    // No projectile is involved in a ram, which the event marks with -1.
    EXPECT_EQ(damages[0]->ProjectileType(), -1);
    EXPECT_EQ(damages[0]->Damage(), 23);
    EXPECT_EQ(damages[0]->DamageDealerId(), Marvane::NetworkId{rammer->NetworkId});
    EXPECT_EQ(damages[0]->TargetKartId(), Marvane::NetworkId{target->NetworkId});
    const auto contacts = Sent<Marvane::CollisionEvent>();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->Type(), static_cast<int>(Marvane::CollisionType::Kart));
    EXPECT_EQ(contacts[0]->Source(), Marvane::NetworkId{rammer->NetworkId});
    // The impact speed of 25.4 is sent as the whole number 25.
    EXPECT_EQ(contacts[0]->RelativeVelocityMagnitude(), 25);
    ASSERT_EQ(rams.size(), 1u);
    EXPECT_EQ(rams[0].damage, 23);
    EXPECT_FALSE(rams[0].killed);
    EXPECT_EQ(rams[0].targetId, "");  // no bound player
    EXPECT_TRUE(rammer->IsDamageTarget(target));

    // The same target again only once it has left.
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}));
    EXPECT_EQ(Sent<Marvane::DamageEvent>().size(), 1u);
    target->tr->SetPosition({0, 1, 4.9f});
    Steps(1);
    // Speed is restored after the step, so the contact would be fast enough to ram; only the
    // remembered target holds it back.
    Drive(rammer, {0, 0, 25});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}));
    EXPECT_EQ(Sent<Marvane::DamageEvent>().size(), 1u);
    // Moved further off, the target is forgotten during the next step. At 4.9 it was still
    // remembered, so the release needs more than a small gap.
    target->tr->SetPosition({0, 1, 6.0f});
    Steps(1);
    EXPECT_FALSE(rammer->IsDamageTarget(target));
}

TEST_F(KartContactTest, RamNeedsOutpacingOrAnAngleAndEnoughSpeed) {
    // The first case misses both ways in, speed ratio and angle, by a little; the next two meet
    // one each. The last two outpace the target twofold but fail on impact strength (12.9) or on
    // speed, 105 where this kart needs 106 km/h.
    struct Case {
        const char* name;
        float ratio;
        float angle;
        float relative;
        float kmh;
        bool rams;
    };
    for (const Case c : {Case{"ratio 1.29 at 19", 1.29f, 19, 20, 150, false},
                         Case{"ratio 1.31", 1.31f, 0, 20, 150, true},
                         Case{"21 degrees", 1.0f, 21, 20, 150, true},
                         Case{"soft impact", 2.0f, 0, 12.9f, 150, false},
                         Case{"too slow", 2.0f, 0, 20, 105, false}}) {
        SCOPED_TRACE(c.name);
        Kart* rammer = GameKart({0, 1, 0});
        Kart* target = GameKart({0, 1, 3});
        const float speed = c.kmh / 6;
        const float rad = c.angle * 3.14159265f / 180;
        // The angle is measured from +z, the target's heading. At 150 km/h the speed is 25, and a
        // ratio of 1.29 gives the target 25 / 1.29 = 19.4.
        Drive(rammer, Vector3(std::sin(rad), 0, std::cos(rad)) * speed);
        Drive(target, Vector3(0, 0, speed / c.ratio));
        rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -c.relative}));
        EXPECT_EQ(target->Health->CurrentValue() < 230, c.rams);
        // Destroyed at once, not at the end of a frame, because no frame runs between the cases
        // and the next pair spawns in the same places.
        Engine::Object::DestroyImmediate(rammer->gameObject());
        Engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(KartContactTest, InvincibleOrFrozenSidesNeitherRamNorAreRammed) {
    // Cases 0 and 1 change the rammer, 2 and 3 the target; even cases set both status flags, odd
    // cases clear both.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        Kart* rammer = GameKart({0, 1, 0});
        Kart* target = GameKart({0, 1, 3});
        const Kart::Status status = which % 2 == 0 ? Kart::Status(true, true) : Kart::Status(false, false);
        (which < 2 ? rammer : target)->VehicleStatus = status;
        // 180 km/h against a standing target, enough to ram if neither side's status prevented it.
        Drive(rammer, {0, 0, 30});
        rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -30}));
        EXPECT_EQ(target->Health->CurrentValue(), 230);
        Engine::Object::DestroyImmediate(rammer->gameObject());
        Engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(KartContactTest, PushSlowsTheKartAtMostOnceASecond) {
    Kart* rammer = GameKart({0, 1, 0});
    Kart* target = GameKart({0, 1, 3});
    Marvane::GameplaySettings settings;
    settings.collisionForce = 0.5f;
    gameplay.SetSettings(settings);
    // The magnitude is √109 = 10.44, and 10.44 × 6 gives about 63 km/h, above the 50 that a push
    // needs.
    Drive(rammer, {3, 0, 10});  // 63 km/h
    // An impact of 2 is far too soft for a ram, so only the push acts.
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -2}));
    // The push uses up the readiness at once, within the contact itself.
    EXPECT_FALSE(rammer->CollisionForceReady());
    Steps(1);
    EXPECT_LT(rammer->rb->velocity().z, 6.0f);  // about half of 10 after the kick
    // Still blocked after 26 steps in all and ready again after 56, which brackets the one-second
    // pause.
    Steps(25);
    EXPECT_FALSE(rammer->CollisionForceReady());
    Steps(30);
    EXPECT_TRUE(rammer->CollisionForceReady());
}

TEST_F(KartContactTest, PushReArmAfterTheKartIsGoneRunsNothing) {
    Kart* rammer = GameKart({0, 1, 0});
    Kart* target = GameKart({0, 1, 3});
    // 60 km/h, so the contact does push and leaves a re-arm pending when the kart is destroyed.
    Drive(rammer, {0, 0, 10});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -2}));
    Engine::Object::Destroy(rammer->gameObject());
    Steps(70);  // past the re-arm; sanitizers catch a use of the destroyed kart
    SUCCEED();
}

TEST_F(KartContactTest, TerrainAndTumbleweedContactsAreIgnored) {
    Kart* rammer = GameKart({0, 1, 0});
    Kart* target = GameKart({0, 1, 3});
    // The marker goes on the rotator's object, the one the contact names. Without it this contact,
    // at 180 km/h on a standing kart, would ram; with it there is neither damage nor a push.
    target->rotator->gameObject()->AddComponent<Marvane::TumbleweedMovement>();
    Drive(rammer, {0, 0, 30});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -30}));
    EXPECT_EQ(target->Health->CurrentValue(), 230);
    EXPECT_TRUE(rammer->CollisionForceReady());
}

// What each kind of contact raises and sends, from one report at a speed that could ram.
TEST_F(KartContactTest, ContactsRaiseAndSendWhatTheirKindCalls) {
    LoadMap("terrainpatch");
    auto* terrain = Engine::GameObject::Find("Terrain")->GetComponent<Engine::Collider>();
    ASSERT_NE(terrain, nullptr);
    struct Case {
        const char* name;
        int bodyHits, obstacleHits, kartHits, collisionType;  // -1: no CollisionEvent
        bool pushed;
    };
    // The projectile case uses a box that carries the wall marker as well, so it shows that being
    // a projectile decides. The bump raises the body event and pushes, but the kart event and the
    // CollisionEvent are left to a real ram.
    const Case cases[] = {
        {"wall", 1, 1, 0, static_cast<int>(Marvane::CollisionType::Obstacle), false},
        {"projectile", 0, 0, 0, -1, false},
        {"bump without a ram", 1, 0, 0, -1, true},
        {"terrain", 0, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runtime lives through all the cases, so its list is emptied before each one.
        runtime->ClearSent();
        Kart* kart = GameKart({0, 1, 0});
        Kart* other = GameKart({0, 1, 3});
        Drive(kart, {0, 0, 25});
        Drive(other, {0, 0, 25});  // the same speed and heading: no ram
        Engine::Collider* collider = nullptr;
        const std::string name = c.name;
        if (name == "wall") collider = Wall({0, 1.5f, 2});
        if (name == "projectile") {
            collider = Wall({0, 1.5f, 2});
            collider->gameObject()->AddComponent<Marvane::SpawnedProjectileItem>();
        }
        if (name == "bump without a ram") collider = ColliderOf(other);
        if (name == "terrain") collider = terrain;
        int bodyHits = 0, obstacleHits = 0, kartHits = 0;
        kart->collisionEvent.Subscribe([&](Vector3, Vector3) { ++bodyHits; });
        kart->OnObstacleCollision.Subscribe([&](Vector3, Engine::GameObject* obstacle) {
            ++obstacleHits;
            // `collider` is captured by reference and is already set when the event comes; the
            // obstacle reported has to be the object hit, not the kart.
            EXPECT_EQ(obstacle, collider->gameObject());
        });
        kart->OnKartCollision.Subscribe([&](Vector3) { ++kartHits; });

        // Two points in one report, yet each event may be raised once at most; 20.4 is sent as 20.
        kart->OnCollisionEnter(Contact(kart, collider, {0, 0, -20.4f}, 2));
        EXPECT_EQ(bodyHits, c.bodyHits);
        EXPECT_EQ(obstacleHits, c.obstacleHits);
        EXPECT_EQ(kartHits, c.kartHits);
        EXPECT_TRUE(Sent<Marvane::DamageEvent>().empty());
        const auto contacts = Sent<Marvane::CollisionEvent>();
        ASSERT_EQ(contacts.size(), c.collisionType < 0 ? 0u : 1u);
        if (!contacts.empty()) {
            EXPECT_EQ(contacts[0]->Type(), c.collisionType);
            EXPECT_EQ(contacts[0]->RelativeVelocityMagnitude(), 20);
        }
        // The push is read off its pause: a kart that has pushed is no longer ready.
        EXPECT_EQ(!kart->CollisionForceReady(), c.pushed);
        Engine::Object::DestroyImmediate(kart->gameObject());
        Engine::Object::DestroyImmediate(other->gameObject());
        // Only these cases made an object of their own. The terrain belongs to the loaded map, and
        // in the bump case the collider has just gone with the other kart.
        if (name == "wall" || name == "projectile") Engine::Object::DestroyImmediate(collider->gameObject());
    }
}

TEST_F(KartContactTest, PushNeedsFiftyKilometresAnHour) {
    for (const float kmh : {49.0f, 51.0f}) {
        SCOPED_TRACE(kmh);
        Kart* kart = GameKart({0, 1, 0});
        Kart* other = GameKart({0, 1, 3});
        // 49 km/h is 8.17 units and 51 is 8.5. The other kart stands still and the impact is soft,
        // so no ram interferes.
        Drive(kart, {0, 0, kmh / 6});
        kart->OnCollisionEnter(Contact(kart, ColliderOf(other), {0, 0, -2}));
        EXPECT_EQ(kart->CollisionForceReady(), kmh < 50);
        Engine::Object::DestroyImmediate(kart->gameObject());
        Engine::Object::DestroyImmediate(other->gameObject());
    }
}

TEST_F(KartContactTest, ARamThatKillsReportsWhatTheHealthTookAndTheKill) {
    Kart* rammer = GameKart({0, 1, 0}, 2);
    Kart* target = GameKart({0, 1, 3});
    rammer->SetKartName("Rammer");
    target->SetKartName("Target");
    // Lowers the health to 10 without a hit, so the ram's 23 is more than what is left.
    target->Health->UpdateFromNetwork(10);
    std::vector<TarnwellKartPhysics::KartRammingParam> rams;
    rammer->OnVehicleRammed.Subscribe([&](const TarnwellKartPhysics::KartRammingParam& p) { rams.push_back(p); });
    Drive(rammer, {0, 0, 25});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25}));
    EXPECT_FALSE(target->Health->IsAlive());
    ASSERT_EQ(rams.size(), 1u);
    // The local report carries what the health really lost, 10 of the 23.
    EXPECT_EQ(rams[0].damage, 10);
    EXPECT_TRUE(rams[0].killed);
    EXPECT_TRUE(logs->Contains("<color=orange>Rammer</color> killed <color=yellow>Target</color>"));
    // The other peers apply the ram's own amount; their copies cut it to what is left.
    ASSERT_EQ(Sent<Marvane::DamageEvent>().size(), 1u);
    EXPECT_EQ(Sent<Marvane::DamageEvent>()[0]->Damage(), 23);

    // A bot's ram is no player's: nothing for the analytics.
    rams.clear();
    // A fresh pair ten units to the side, clear of the first two karts.
    Kart* bot = GameKart({10, 1, 0}, 2);
    Kart* victim = GameKart({10, 1, 3});
    bot->IsBot = true;
    bot->OnVehicleRammed.Subscribe([&](const TarnwellKartPhysics::KartRammingParam& p) { rams.push_back(p); });
    Drive(bot, {0, 0, 25});
    bot->OnCollisionEnter(Contact(bot, ColliderOf(victim), {0, 0, -25}));
    // The bot's ram does full damage, 230 to 207; what falls away is the ramming report.
    EXPECT_EQ(victim->Health->CurrentValue(), 230 - 23);
    EXPECT_TRUE(rams.empty());
}

TEST_F(KartContactTest, AnExplodingPropsHitIsSentForTheOwnerCopyOnly) {
    auto* prop = MakeObject("Barrel")->AddComponent<Marvane::ExplodingEnvironmentalObject>();
    prop->_damage = 30;
    Kart* owner = GameKart({0, 1, 0});
    Kart* copy = GameKart({10, 1, 0});
    // Makes this kart a copy owned by another peer: it loses no health here and nothing is sent
    // for it.
    copy->IsOwner = false;
    prop->Accept(*owner);
    prop->Accept(*copy);
    // 230 less the prop's 30. The full amount is taken, and the event tells receivers to leave
    // damage reduction out too.
    EXPECT_EQ(owner->Health->CurrentValue(), 200);
    EXPECT_EQ(copy->Health->CurrentValue(), 230);
    const auto damages = Sent<Marvane::DamageEvent>();
    ASSERT_EQ(damages.size(), 1u);
    EXPECT_EQ(damages[0]->Reason(), static_cast<int>(Marvane::DamageReasonId::CollisionWithEnvironment));
    EXPECT_EQ(damages[0]->Damage(), 30);
    EXPECT_TRUE(damages[0]->IgnoreDamageReduction());
    EXPECT_EQ(damages[0]->ProjectileType(), -1);
    // No kart caused the hit, so the event has a target but no dealer.
    EXPECT_TRUE(damages[0]->DamageDealerId().IsNone());
    EXPECT_EQ(damages[0]->TargetKartId(), Marvane::NetworkId{owner->NetworkId});
}

// The own kart's wall hit zooms the camera from the hub's minimum displayed speed on; another
// kart's hit never does.
TEST_F(KartContactTest, TheOwnKartsHitZoomsTheCameraFromThirtyKilometresAnHour) {
    Engine::GameObject* hubObject = MakeObject("Feedback");
    // Inactive until the zoom effect is assigned, so that the hub becomes active with it in place.
    hubObject->SetActive(false);
    auto* hub = hubObject->AddComponent<Marvane::FeedbackController>();
    hub->_zoomCameraFeedbacks = MakeObject("Zoom")->AddComponent<Feedback::EffectSet>();
    hubObject->SetActive(true);
    // The table is built around this setting; if the default changes, the test stops here instead
    // of failing case by case.
    ASSERT_EQ(hub->settings.minimumKartSpeedToZoom, 30);
    const struct {
        // The limit is inclusive: 30 zooms and 29.9 does not. The last case is well above it but
        // is not the own kart.
        float kmh;
        bool own;
        bool zooms;
    } cases[] = {{29.9f, true, false}, {30, true, true}, {30.1f, true, true}, {80, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kmh);
        Kart* kart = GameKart({0, 1, 0});
        kart->IsMyVehicle = c.own;
        Engine::Collider* wall = Wall({0, 1.5f, 2});
        Drive(kart, {0, 0, c.kmh / 6});
        // The play count runs on across the cases, so each one compares the difference.
        const int before = hub->_zoomCameraFeedbacks->PlayCount();
        kart->OnCollisionEnter(Contact(kart, wall, {0, 0, -20.4f}));
        EXPECT_EQ(hub->_zoomCameraFeedbacks->PlayCount() - before, c.zooms ? 1 : 0);
        Engine::Object::DestroyImmediate(kart->gameObject());
        Engine::Object::DestroyImmediate(wall->gameObject());
    }
}

}  // namespace
}  // namespace KartTest
