#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/KartStaticData.h"
#include "combat/TumbleweedMovement.h"
#include "karts/KartTestSupport.h"
#include "match/GameplayManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace KartTest {
namespace {

using Engine::Vector3;
using Marvane::StaticDatas::Karts::KartStaticData;

// Two game karts side by side in a running round; contacts are handed to the rammer the way the
// physics layer reports them.
class KartContactTest : public KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        gameplay.SetRoundStarted(true);
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }

    Kart* GameKart(Vector3 at, int damage = 3) {
        Kart* kart = SpawnKart(at);
        kart->IsInitialized = false;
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
        kart->rb->SetVelocity(velocity);
        kart->velMag = velocity.Magnitude();
    }

    static Engine::Collider* ColliderOf(Kart* kart) { return kart->rotator->gameObject()->GetComponent<Engine::BoxCollider>(); }

    static Engine::Collision Contact(Kart* from, Engine::Collider* other, Vector3 relative, int points = 1) {
        Engine::Collision c;
        c.collider = other;
        c.gameObject = other->gameObject();
        c.transform = other->transform();
        c.thisCollider = ColliderOf(from);
        c.relativeVelocity = relative;
        for (int i = 0; i < points; ++i) {
            Engine::ContactPoint p;
            p.point = from->tr->position() + Vector3(0, 0, 1.5f);
            p.normal = Vector3(0, 0, -1);
            p.thisCollider = c.thisCollider;
            p.otherCollider = other;
            c.contacts.push_back(p);
        }
        return c;
    }

    Marvane::GameplayManager gameplay;
};

TEST_F(KartContactTest, RamDamageGrowsWithSpeedAndDamageUpToItsCaps) {
    struct Case {
        float kmh;
        int damage;
        int expected;
    };
    for (const Case c : {Case{150, 2, 23}, Case{180, 10, 56}, Case{300, 14, 84}, Case{200, 5, 43}, Case{250, 12, 84}}) {
        SCOPED_TRACE(c.kmh);
        EXPECT_EQ(Kart::RamDamage(c.kmh, c.damage), c.expected);
    }
    EXPECT_NEAR(std::min(2.4f, 11 * 0.14f + 0.85f), 2.39f, 1e-5f);
}

TEST_F(KartContactTest, RamTakesHealthOnceAndReportsIt) {
    Kart* rammer = GameKart({0, 1, 0}, 2);
    Kart* target = GameKart({0, 1, 3});
    std::vector<TarnwellKartPhysics::KartRammingParam> rams;
    rammer->OnVehicleRammed.Subscribe([&](const TarnwellKartPhysics::KartRammingParam& p) {
        rams.push_back(p);
    });
    int dealt = 0, kartHits = 0;
    std::vector<std::pair<int, int>> reported;
    rammer->RamDealt.Subscribe([&](Kart& k, const Marvane::DamageParameters& p) {
        ++dealt;
        EXPECT_EQ(&k, target);
        EXPECT_EQ(p.Reason.Id, Marvane::DamageReasonId::RamKill);
        EXPECT_EQ(p.ProjectyleType, Marvane::PowerupType::None);
        EXPECT_EQ(p.DamageDealer, rammer);
    });
    rammer->ContactReported.Subscribe([&](int type, int magnitude) { reported.emplace_back(type, magnitude); });
    rammer->OnKartCollision.Subscribe([&](Vector3) { ++kartHits; });

    Drive(rammer, {0, 0, 25});  // 150 km/h; the target is at rest
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}, 3));
    EXPECT_EQ(target->Health->CurrentValue(), 230 - 23);
    EXPECT_EQ(dealt, 1);
    EXPECT_EQ(kartHits, 1);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{0, 25}}));
    ASSERT_EQ(rams.size(), 1u);
    EXPECT_EQ(rams[0].damage, 23);
    EXPECT_FALSE(rams[0].killed);
    EXPECT_EQ(rams[0].targetId, "");  // no bound player
    EXPECT_TRUE(rammer->IsDamageTarget(target));

    // The same target again only once it has left.
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}));
    EXPECT_EQ(dealt, 1);
    target->tr->SetPosition({0, 1, 4.9f});
    Steps(1);
    Drive(rammer, {0, 0, 25});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -25.4f}));
    EXPECT_EQ(dealt, 1);
    target->tr->SetPosition({0, 1, 6.0f});
    Steps(1);
    EXPECT_FALSE(rammer->IsDamageTarget(target));
}

TEST_F(KartContactTest, RamNeedsOutpacingOrAnAngleAndEnoughSpeed) {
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
        Drive(rammer, Vector3(std::sin(rad), 0, std::cos(rad)) * speed);
        Drive(target, Vector3(0, 0, speed / c.ratio));
        rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -c.relative}));
        EXPECT_EQ(target->Health->CurrentValue() < 230, c.rams);
        Engine::Object::DestroyImmediate(rammer->gameObject());
        Engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(KartContactTest, InvincibleOrFrozenSidesNeitherRamNorAreRammed) {
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        Kart* rammer = GameKart({0, 1, 0});
        Kart* target = GameKart({0, 1, 3});
        const Kart::Status status = which % 2 == 0 ? Kart::Status(true, true) : Kart::Status(false, false);
        (which < 2 ? rammer : target)->VehicleStatus = status;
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
    Drive(rammer, {3, 0, 10});  // 63 km/h
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -2}));
    EXPECT_FALSE(rammer->CollisionForceReady());
    Steps(1);
    EXPECT_LT(rammer->rb->velocity().z, 6.0f);  // about half of 10 after the kick
    Steps(25);
    EXPECT_FALSE(rammer->CollisionForceReady());
    Steps(30);
    EXPECT_TRUE(rammer->CollisionForceReady());
}

TEST_F(KartContactTest, PushReArmAfterTheKartIsGoneRunsNothing) {
    Kart* rammer = GameKart({0, 1, 0});
    Kart* target = GameKart({0, 1, 3});
    Drive(rammer, {0, 0, 10});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -2}));
    Engine::Object::Destroy(rammer->gameObject());
    Steps(70);  // past the re-arm; sanitizers catch a use of the destroyed kart
    SUCCEED();
}

TEST_F(KartContactTest, TerrainAndTumbleweedContactsAreIgnored) {
    Kart* rammer = GameKart({0, 1, 0});
    Kart* target = GameKart({0, 1, 3});
    target->rotator->gameObject()->AddComponent<Marvane::TumbleweedMovement>();
    Drive(rammer, {0, 0, 30});
    rammer->OnCollisionEnter(Contact(rammer, ColliderOf(target), {0, 0, -30}));
    EXPECT_EQ(target->Health->CurrentValue(), 230);
    EXPECT_TRUE(rammer->CollisionForceReady());
}

}  // namespace
}  // namespace KartTest
