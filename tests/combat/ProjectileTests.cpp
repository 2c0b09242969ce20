/*
 * Checks the life of a fired projectile: its launch, how long it lasts, what it may hit and how it
 * ends. Shot assembles one by hand in front of the caster and, for an owner, launches it with
 * Initialize, while another peer's copy gets only Setup. Many tests then call ProcessCollision
 * directly instead of waiting for physics to bring two bodies together. The hits, explosions and
 * impacts are counted in the fixture across the shots of a test, so later expectations include
 * earlier shots unless a counter is reset. Frames must be stepped between actions, because
 * destruction and the caster's collider lookup take effect there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/ItemCaster.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "karts/SpawnedProjectileItem.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::ProjectileType;
using Marvane::SpawnedProjectile;
using TarnwellKartPhysics::Kart;

namespace {

// A caster and a target 20 m apart on testground; shots made as a template would make them.
class ProjectileTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        caster = AddKart({.myVehicle = true, .name = "Caster"});
        target = AddKart({.offset = {0, 0, 20}, .name = "Target"});
        // The builder runs once for each impact effect that is spawned, which makes it a counter.
        engine->Scenes().RegisterTemplate("TestImpact", [this](Engine::GameObject&) { ++impacts; });
        Frame();
        StartRound();
    }
    // The height is dropped before normalising, so a difference in how the karts rest does not
    // tilt the shot. With the target 20 m ahead the result is (0, 0, 1). The karts must not share
    // the same horizontal position, or there would be no direction.
    Engine::Vector3 TowardsTarget() const {
        Engine::Vector3 d = target->transform()->position() - caster->transform()->position();
        d.y = 0;
        return d.Normalized();
    }
    // An owned shot 3 m in front of the caster, flying at the target.
    SpawnedProjectile* Shot(ProjectileType type, float speed, float range, bool owner = true) {
        Engine::GameObject* go = MakeObject("Shot");
        const Engine::Vector3 from = caster->transform()->position() + TowardsTarget() * 3.0f + Engine::Vector3::Up();
        go->transform()->SetPosition(from);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
        go->AddComponent<Marvane::SpawnedProjectileItem>();
        auto* shot = go->AddComponent<SpawnedProjectile>();
        shot->projectileType = type;
        shot->projectileImpactVFX = "TestImpact";
        // Homing, added gravity and the kart's speed are switched off so that flight depends on
        // the given speed and range alone.
        shot->useHoming = false;
        shot->gravityAdd = 0;
        shot->inheritKartSpeed = false;
        shot->maintainKartSpeed = false;
        shot->IsOwner = owner;
        // Subscribed before the launch, so no event of the shot can be missed.
        shot->OnKartCollision.Subscribe([this](SpawnedProjectile*, Kart* kart) { hits.push_back(kart); });
        shot->OnExplosion.Subscribe([this](SpawnedProjectile*) { ++explosions; });
        TarnwellKartPhysics::ItemCastProperties props =
            caster->GetComponent<TarnwellKartPhysics::ItemCaster>()->GetCastProps();
        props.castPoint = from;
        props.castDirection = TowardsTarget();
        props.castKartVelocity = {};
        props.projectileSpeed = speed;
        props.projectileRange = range;
        // Speed and range reach the shot through Initialize; a copy that is not owned gets just
        // its caster, and the values passed to Shot have no effect on it.
        if (owner)
            shot->Initialize(props);
        else
            shot->Setup(caster);
        return shot;
    }
    // A reference turns false once its object is destroyed, while a raw pointer would merely
    // dangle.
    static bool Gone(const Engine::Ref<SpawnedProjectile>& shot) { return !shot; }

    Kart* caster = nullptr;
    Kart* target = nullptr;
    // Counts for the whole test, not for one shot.
    int impacts = 0;
    int explosions = 0;
    std::vector<Kart*> hits;
};

TEST_F(ProjectileTest, TheLifespanIsRangeOverSpeedNoneAtSpeedZeroAndAForcedOneReplacesIt) {
    struct Case {
        const char* name;
        float speed, range;
        int forced;
        float lifespan;
    };
    // Range over speed gives 60 / 40 = 1.5 s. Speed 0 must not be divided by and means no
    // lifespan, unless a forced one is set afterwards.
    const Case cases[] = {
        {"range / speed", 40, 60, 0, 1.5f},
        {"speed 0", 0, 60, 0, 0.0f},
        {"a mine's forced lifespan", 0, 60, 20, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnedProjectile* shot = Shot(ProjectileType::Ground, c.speed, c.range);
        shot->gravityAdd = 0;
        // Moved 30 m aside and 30 m up and brought to rest, so that time, and not a collision,
        // decides when it ends.
        shot->transform()->SetPosition(caster->transform()->position() + Engine::Vector3(30, 30, 0));
        shot->Body()->SetVelocity({});
        shot->targetSpeed = 0;
        if (c.forced > 0) shot->SetForcedLifeSpan(c.forced);
        EXPECT_FLOAT_EQ(shot->Lifespan(), c.lifespan);
        Engine::Ref<SpawnedProjectile> ref(shot);
        if (c.lifespan > 0) {
            // Brackets the end by a tenth of a second: a lifespan of 1.5 is checked at 1.4 and
            // again at 1.6.
            Simulate(c.lifespan - 0.1f);
            EXPECT_FALSE(Gone(ref));
            Simulate(0.2);
            EXPECT_TRUE(Gone(ref));
        } else {
            // Longer than the longest lifespan in the table, 20 s, so an unintended countdown
            // would show.
            Simulate(25);
            EXPECT_FALSE(Gone(ref)) << "no countdown without a lifespan";
            Engine::Object::Destroy(shot->gameObject());
            Frame();
        }
    }
}

TEST_F(ProjectileTest, TheCasterIsIgnoredForHalfASecondAndHittableAfter) {
    Engine::Collider* kartCol = caster->GetComponent<TarnwellKartPhysics::ItemCaster>()->kartCol;
    ASSERT_NE(kartCol, nullptr);
    // Speed 0 and range 0 give a shot that hangs in place and does not expire during the test.
    SpawnedProjectile* shot = Shot(ProjectileType::Air, 0, 0);
    EXPECT_EQ(shot->casterCol.Get(), kartCol) << "the rotator's box the caster names";
    Frame(0.02f);
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(shot->col.Get(), kartCol));
    // Called directly, this bypasses the ignored pair in the physics, so the shot itself has to
    // refuse its caster as well.
    shot->ProcessCollision(kartCol);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(explosions, 0);
    // Together with the first step this makes 0.62 s, past the half second in which the caster is
    // ignored.
    Simulate(0.6);
    EXPECT_FALSE(Engine::Physics::GetIgnoreCollision(shot->col.Get(), kartCol));
    shot->ProcessCollision(kartCol);
    EXPECT_EQ(hits, std::vector<Kart*>{caster});

    // A shot that may never hit its caster keeps ignoring it.
    SpawnedProjectile* friendly = Shot(ProjectileType::Air, 0, 0);
    friendly->canHitCaster = false;
    Simulate(0.6);
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(friendly->col.Get(), kartCol));
    friendly->ProcessCollision(kartCol);
    // The one hit is still the first shot's; the friendly one added none even though the same 0.6
    // s have passed.
    EXPECT_EQ(hits.size(), 1u);
}

// The caster's kart goes while its shots fly (killed, or its player left): a shot inside its
// ignore window and one past it both forget the collider, fly on and die without touching it.
TEST_F(ProjectileTest, AShotOutlivesItsCastersKartAndForgetsItsCollider) {
    SpawnedProjectile* early = Shot(ProjectileType::Ground, 0, 0);
    // Takes the first shot past its ignore window before the second is made, so that one of each
    // kind is in flight when the kart goes.
    Simulate(0.6);
    SpawnedProjectile* late = Shot(ProjectileType::Ground, 0, 0);
    Frame(0.02f);
    ASSERT_NE(early->casterCol.Get(), nullptr);
    ASSERT_NE(late->casterCol.Get(), nullptr);
    Engine::Ref<SpawnedProjectile> earlyRef(early), lateRef(late);

    Engine::Object::Destroy(caster->gameObject());
    Frame(0.02f);
    ASSERT_TRUE(earlyRef && lateRef);
    EXPECT_EQ(early->casterCol.Get(), nullptr);
    EXPECT_EQ(late->casterCol.Get(), nullptr);
    EXPECT_EQ(early->Caster(), nullptr);
    // Carries the late shot over the end of its window, when it would otherwise restore collisions
    // with a collider that no longer exists.
    Simulate(0.6);
    EXPECT_TRUE(early->IsActive && late->IsActive);

    // The two shots end in different ways: destroying one removes its object, while deactivating
    // the other leaves the object alive and its reference valid.
    early->DestroyProjectile();
    late->gameObject()->SetActive(false);
    Frame(0.02f);
    EXPECT_TRUE(Gone(earlyRef));
    EXPECT_TRUE(lateRef);
}

// Without a box its caster names, a shot looks under the kart's visual holder each step; the
// kart's shots share one search a step, and a collider that appears there is taken next step.
TEST_F(ProjectileTest, ACasterWithoutAColliderIsLookedForAgainEachStepByEveryShot) {
    // Without a named box the shots have to search under the visual holder, which has no collider
    // to offer yet.
    caster->GetComponent<TarnwellKartPhysics::ItemCaster>()->kartCol = nullptr;
    SpawnedProjectile* first = Shot(ProjectileType::Air, 0, 0, false);
    SpawnedProjectile* second = Shot(ProjectileType::Air, 0, 0, false);
    // Kept 3 m apart so that the two shots do not run into each other.
    second->transform()->SetPosition(first->transform()->position() + Engine::Vector3(3, 0, 0));
    Frame(0.02f);
    ASSERT_TRUE(first->IsActive && second->IsActive);
    EXPECT_EQ(first->casterCol.Get(), nullptr);
    EXPECT_EQ(second->casterCol.Get(), nullptr);

    Engine::GameObject* part = MakeObject("Part", caster->visualHolder.Get());
    // Deactivated before the collider is added, so no step sees it active too early.
    part->SetActive(false);
    auto* mesh = part->AddComponent<Engine::MeshCollider>();
    Frame(0.02f);
    EXPECT_EQ(first->casterCol.Get(), nullptr) << "an inactive collider is not taken";
    part->SetActive(true);
    Frame(0.02f);
    EXPECT_EQ(first->casterCol.Get(), mesh);
    EXPECT_EQ(second->casterCol.Get(), mesh);
    EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(second->col.Get(), mesh));
}

TEST_F(ProjectileTest, AnAirShotDiesOnAWallAndAGroundShotGoesOn) {
    Engine::GameObject* wall = MakeObject("Wall");
    // Far from the karts and shots, so the wall is met only through the direct calls below.
    wall->transform()->SetPosition({500, 500, 500});
    auto* box = wall->AddComponent<Engine::BoxCollider>();

    struct Case {
        const char* name;
        ProjectileType type;
        bool destroyOnWallHit;
        bool dies;
    };
    // An air shot dies whatever the flag says; for a ground shot the flag decides.
    const Case cases[] = {
        {"air", ProjectileType::Air, false, true},
        {"ground", ProjectileType::Ground, false, false},
        {"ground, destroyed on walls", ProjectileType::Ground, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, while impacts keeps adding up for the check after the loop.
        explosions = 0;
        SpawnedProjectile* shot = Shot(c.type, 0, 0);
        shot->destroyOnWallHit = c.destroyOnWallHit;
        Engine::Ref<SpawnedProjectile> ref(shot);
        shot->ProcessCollision(box);
        Frame();
        EXPECT_EQ(Gone(ref), c.dies);
        EXPECT_EQ(explosions, c.dies ? 1 : 0) << "OnExplosion only after a death";
        // The survivor is removed by hand, which also brings its impact: with the two that died
        // that makes three.
        if (!c.dies) Engine::Object::Destroy(shot->gameObject());
        Frame();
    }
    EXPECT_EQ(impacts, 3) << "one impact per shot, the survivor's when its object goes";
}

TEST_F(ProjectileTest, AKartHitIsReportedOnceTheOwnerHidesAndDestroysLaterOtherPeersAtOnce) {
    SpawnedProjectile* shot = Shot(ProjectileType::Air, 40, 100);
    Engine::Ref<SpawnedProjectile> ref(shot);
    // The shot starts 3 m ahead, so about 17 m remain; at 40 m/s that takes roughly 0.43 s, or 22
    // steps. The limit of 60 steps keeps a miss from looping forever, and the lifespan of 100 / 40
    // = 2.5 s does not run out first.
    for (int i = 0; i < 60 && hits.empty(); ++i) Frame(0.02f);
    ASSERT_EQ(hits, std::vector<Kart*>{target});
    EXPECT_EQ(shot->HittedKart(), target);
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(impacts, 1);
    EXPECT_FALSE(Gone(ref));
    EXPECT_TRUE(shot->DyingPending());
    EXPECT_FALSE(shot->col->enabled()) << "hidden at once";
    // The object still exists while it is dying, so a further contact can arrive and must not be
    // reported again.
    shot->ProcessCollision(target->GetComponent<TarnwellKartPhysics::ItemCaster>()->kartCol);
    EXPECT_EQ(hits.size(), 1u) << "once";
    // The owner's object outlives the hit by more than 0.2 s and is gone by 0.3 s.
    Simulate(0.2, 0.02f);
    EXPECT_FALSE(Gone(ref));
    Simulate(0.1, 0.02f);
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(impacts, 1) << "one impact, however it ends";

    // Another peer's copy of a shot is a kinematic trigger; it deactivates at once on a kart.
    SpawnedProjectile* proxy = Shot(ProjectileType::Air, 0, 0, false);
    proxy->MakeProxy();
    EXPECT_TRUE(proxy->Body()->isKinematic());
    EXPECT_TRUE(proxy->col->isTrigger());
    proxy->ProcessCollision(target->GetComponent<TarnwellKartPhysics::ItemCaster>()->kartCol);
    EXPECT_FALSE(proxy->IsActive);
    EXPECT_FALSE(proxy->gameObject()->activeSelf());
    // One hit from the owned shot and one from the copy, as the list spans both.
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(impacts, 2);
}

// Built without Shot, because that helper turns off the inherited speed this test is about.
TEST_F(ProjectileTest, InheritingTheKartsSpeedLaunchesFromItsVelocityAndTheWeaponSpeedOnlySetsTheLifespan) {
    Engine::GameObject* go = MakeObject("Can");
    go->transform()->SetPosition(caster->transform()->position() + Engine::Vector3(0, 30, 0));
    go->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    auto* shot = go->AddComponent<SpawnedProjectile>();
    shot->startSpeed = 5;
    TarnwellKartPhysics::ItemCastProperties props;
    props.castKartVelocity = {0, 0, 10};
    props.castDirection = {1, 0, 0};
    props.castSpeed = 2;
    props.projectileSpeed = 50;
    props.projectileRange = 100;
    shot->Initialize(props);
    // The start speed and cast speed add up along the cast direction, 5 + 2 = 7 on x, and the
    // kart's velocity adds 10 on z. The weapon's speed of 50 shows up only in the lifespan: 100 /
    // 50 = 2 s.
    const Engine::Vector3 v = shot->Body()->velocity();
    EXPECT_NEAR(v.x, 7, 1e-4f);
    EXPECT_NEAR(v.z, 10, 1e-4f);
    EXPECT_FLOAT_EQ(shot->Lifespan(), 2.0f);
    EXPECT_FLOAT_EQ(shot->targetSpeed, 0.0f);
}

}  // namespace
