/*
 * Checks how a kart's state becomes visible effects. Boost count, drift side, speed and reserve
 * are picked up when a frame runs, whereas health changes, boost starts and collisions take effect
 * at once through calls and events. EffectsKart builds the kart, its health and its controller,
 * may strip the effects container, and then runs Init, which connects them. The explosion fixture
 * works without a kart: static data reached through the service locator names a template, and a
 * static call spawns a copy with a limited life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "KartTestSupport.h"
#include "platform/physics/Mesh.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsController.h"
#include "karts/KartEffectsDataContainer.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "platform/engine/Rendering.h"

namespace {

using Engine::ParticleSystem;
using Engine::Vector3;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartBoostType;
using TarnwellKartPhysics::KartEffects;
using TarnwellKartPhysics::KartEffectsDataContainer;

// A kart of the template with its effects set up as the kart creator does, the vehicle itself
// switched off so that the test writes its boost, drift, speed and health readings.
class KartEffectsTest : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
        Marvane::GameplaySettings settings;
        // The kart's health starts with a maximum of 100, so these thresholds split it into a
        // clear, a light-smoke and a heavy-smoke range.
        settings.mediumHealthThreshold = 60;
        settings.lowHealthThreshold = 30;
        gameplay.SetSettings(settings);
    }
    void TearDown() override {
        // The locator was given the address of the gameplay member, so it is emptied before the
        // fixture and that member go away.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }

    // `strip` may take parts out of the container before the set-up.
    template <typename Strip>
    KartEffects* EffectsKart(bool withContainer, Strip&& strip) {
        Kart* kart = SpawnKart({0, 1, 0});
        kart->SetEnabled(false);
        // Init receives only the kart, so what it connects has to be there already: the health
        // whose changes drive the smoke, and the controller that takes over the flames and the
        // shell.
        kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
        kart->EffectsController = std::make_unique<Marvane::KartEffectsController>(kart);
        auto* effects = kart->GetComponent<KartEffects>();
        // Passing true includes inactive objects in the search.
        auto* container = kart->gameObject()->GetComponentInChildren<KartEffectsDataContainer>(true);
        if (withContainer) {
            // Strip before Init, so that the set-up meets the container with its parts already
            // missing. Without a container the callback is not run and DataContainer stays unset.
            strip(*container, *kart);
            effects->DataContainer = container;
        }
        effects->Init(kart);
        return effects;
    }
    KartEffects* EffectsKart() {
        return EffectsKart(true, [](KartEffectsDataContainer&, Kart&) {});
    }
    // Dereferences without a check, so use it only for karts that were set up with a container.
    static KartEffectsDataContainer& Container(KartEffects* effects) { return *effects->DataContainer.Get(); }

    Marvane::GameplayManager gameplay;
};

TEST_F(KartEffectsTest, DriftSparksShowTheBoostLevelOnlyWithAutomaticDriftBoosts) {
    struct Case {
        KartBoostType type;
        int boostCount;
        int lit;  // entry expected to emit, -1 for none
    } cases[] = {
        {KartBoostType::DriftAuto, 0, -1}, {KartBoostType::DriftAuto, 1, 0}, {KartBoostType::DriftAuto, 2, 1},
        {KartBoostType::DriftAuto, 3, 2},  {KartBoostType::DriftManual, 2, -1}, {KartBoostType::Manual, 2, -1},
    };
    KartEffects* effects = EffectsKart();
    Kart* kart = effects->theKart.Get();
    auto& entries = Container(effects).driftBoostParticles;
    ASSERT_EQ(entries.size(), 3u);
    // With automatic drift boosts a count of n lights entry n - 1 alone: a count of 2 lights entry
    // 1. The same count under the other two types lights none.
    for (const Case& c : cases) {
        kart->boostType = c.type;
        kart->boostCount = c.boostCount;
        kart->driftDir = 1;
        Frame(kStep);
        // All three entries are compared, so a lit value of -1 matches no index and expects every
        // one dark.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entries[i].particles->isEmitting(), i == c.lit)
                << static_cast<int>(c.type) << " count " << c.boostCount << " entry " << i;
        // A frame with a count of 0 puts the sparks out between cases, so that one still lit from
        // the last case cannot satisfy the next.
        kart->boostType = KartBoostType::DriftAuto;
        kart->boostCount = 0;
        Frame(kStep);
    }
}

// The sparks are authored on the right; a drift to the left mirrors their place and direction
// across the kart's length axis, and back.
TEST_F(KartEffectsTest, ADriftToTheOtherSideMirrorsTheSparks) {
    // The pose is written in the strip callback, before Init, so that it counts as the authored
    // one that the mirroring starts from.
    KartEffects* effects = EffectsKart(true, [](KartEffectsDataContainer& c, Kart&) {
        Engine::Transform* sparks = c.driftBoostParticles[1].particles->transform();
        sparks->SetLocalPosition({0.8f, 0.1f, -1.2f});
        sparks->SetLocalRotation(Engine::Quaternion::Euler(0, 30, 0));
    });
    Kart* kart = effects->theKart.Get();
    Engine::Transform* sparks = Container(effects).driftBoostParticles[1].particles->transform();
    // A count of 2 lights entry 1, the one posed above.
    kart->boostCount = 2;
    kart->driftDir = -1;
    Frame(kStep);
    EXPECT_NEAR(sparks->localPosition().x, -0.8f, 1e-5f);
    EXPECT_NEAR(sparks->localPosition().z, -1.2f, 1e-5f);
    const Vector3 forward = sparks->localRotation() * Vector3::Forward();
    // A yaw of 30 degrees points forward to (0.5, 0, 0.866). Mirrored across the length axis, x
    // changes sign and z stays: (-0.5, 0, 0.866). The position goes from x = 0.8 to -0.8 in the
    // same way.
    EXPECT_NEAR(forward.x, -std::sin(30 * 3.14159265f / 180), 1e-4f);
    EXPECT_NEAR(forward.z, std::cos(30 * 3.14159265f / 180), 1e-4f);

    // Turning back must restore the authored pose exactly, which catches a mirror that flips
    // whatever pose it finds instead of following the drift side.
    kart->driftDir = 1;
    Frame(kStep);
    EXPECT_NEAR(sparks->localPosition().x, 0.8f, 1e-5f);
    EXPECT_NEAR((sparks->localRotation() * Vector3::Forward()).x, std::sin(30 * 3.14159265f / 180), 1e-4f);
}

TEST_F(KartEffectsTest, BoostFlamesBurnAtRammingSpeedButNotWhileInvincible) {
    KartEffects* effects = EffectsKart();
    Kart* kart = effects->theKart.Get();
    const auto& flames = Container(effects).boostParticles.particles;
    // True only when both flames emit; a false result can still mean that one of them does.
    auto burning = [&] { return flames[0]->isEmitting() && flames[1]->isEmitting(); };
    Frame(kStep);
    EXPECT_FALSE(burning());

    kart->velMag = (kart->MinimumSpeedForRamming() + 1) / 6.0f;
    // The sign of velMagBasedOnDirection tells forward from backwards, while velMag stays
    // positive. Both are set, so that only the sign differs between this step and the next.
    kart->velMagBasedOnDirection = kart->velMag;
    Frame(kStep);
    EXPECT_TRUE(burning()) << "forward at ramming speed";

    kart->velMagBasedOnDirection = -kart->velMag;
    // A reserve alone lights the flames, as the last step shows, so it is cleared here to leave
    // the direction as the only cause.
    kart->boostReserve = 0;
    Frame(kStep);
    EXPECT_FALSE(burning()) << "backwards at that speed";

    kart->velMagBasedOnDirection = kart->velMag;
    // The speed is back at forward ramming speed, so only the status can keep the flames out.
    kart->VehicleStatus = Kart::Status(true, true);
    Frame(kStep);
    EXPECT_FALSE(burning()) << "invincible after a respawn";

    kart->VehicleStatus = Kart::Status::GetDefault();
    // At standstill the ramming condition is out of play, and the reserve set next is the only
    // reason to burn.
    kart->velMag = kart->velMagBasedOnDirection = 0;
    kart->boostReserve = 1;
    Frame(kStep);
    EXPECT_FALSE(burning()) << "a set waits for its stopped flames to fade before it restarts them";
    Simulate(0.4, kStep);
    EXPECT_TRUE(burning()) << "a boost reserve alone";
}

// The exhaust switches between its two sets by whether a boost is ready.
TEST_F(KartEffectsTest, TheExhaustShowsWhetherABoostIsReady) {
    KartEffects* effects = EffectsKart();
    Kart* kart = effects->theKart.Get();
    Frame(kStep);
    // Readiness is read from the kart, not set, so the test holds for either answer: one exhaust
    // set has to emit and the other must not.
    const bool ready = kart->IsBoostReady();
    EXPECT_EQ(Container(effects).exhaustParticles.particles[0]->isEmitting(), !ready);
    EXPECT_EQ(Container(effects).exhaustBoostReadyParticles.particles[1]->isEmitting(), ready);
}

TEST_F(KartEffectsTest, TheSmokeFollowsTheHealthThresholds) {
    KartEffects* effects = EffectsKart();
    Kart* kart = effects->theKart.Get();
    ParticleSystem* light = Container(effects).lightSmokeHealthParticle.Get();
    ParticleSystem* heavy = Container(effects).heavySmokeHealthParticle.Get();
    // Both thresholds are inclusive: 60 still gives light smoke, 30 already gives heavy smoke, and
    // 61 gives none. Heavy smoke replaces the light one instead of joining it. Health goes down
    // and up between cases, so smoke also has to go out again.
    struct Case {
        int health;
        bool light, heavy;
    } cases[] = {{45, true, false}, {60, true, false}, {30, false, true}, {61, false, false}, {10, false, true}};
    for (const Case& c : cases) {
        // No frame is run before the checks: the health change itself switches the smoke.
        kart->Health->UpdateFromNetwork(c.health);
        EXPECT_EQ(light->isEmitting(), c.light) << c.health;
        EXPECT_EQ(heavy->isEmitting(), c.heavy) << c.health;
    }
}

TEST_F(KartEffectsTest, TheBoostBurstAndTheCollisionSparksPlayOnTheKartsEvents) {
    KartEffects* effects = EffectsKart();
    Kart* kart = effects->theKart.Get();
    kart->boostStartEvent.Raise();
    EXPECT_TRUE(Container(effects).boostStartParticles->isEmitting());

    // The first argument is the contact's place and the second its direction. A direction of
    // length 5 along -z has to end as a forward of z = -1, so only its heading counts.
    kart->collisionEvent.Raise(Vector3{3, 1, 2}, Vector3{0, 0, -5});
    ParticleSystem* sparks = Container(effects).collisionParticles.Get();
    EXPECT_TRUE(sparks->isEmitting());
    EXPECT_NEAR(sparks->transform()->position().x, 3, 1e-5f);
    EXPECT_NEAR(sparks->transform()->forward().z, -1, 1e-5f);
}

// The controller gets the container's objects: the flames on the rear wheels, the shell in the
// kart's shape, the explosion switched off.
TEST_F(KartEffectsTest, TheSetUpHandsTheControllerItsObjects) {
    auto mesh = std::make_shared<Engine::Mesh>();
    KartEffects* effects = EffectsKart(true, [&](KartEffectsDataContainer&, Kart& kart) {
        // The mesh is set on the vehicle model before Init, so the shell can later be checked for
        // sharing this very mesh and not merely an equal one.
        kart.vehicleModel->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh = mesh;
    });
    Kart* kart = effects->theKart.Get();
    Marvane::KartEffectsController& controller = *kart->EffectsController;
    KartEffectsDataContainer& container = Container(effects);
    // Wheels 1 and 3 each get their own copy of the nitro template, at the wheel's origin and
    // inactive until the nitro starts. InstanceName gives the name that a spawned copy bears.
    for (size_t wheel : {size_t{1}, size_t{3}}) {
        Engine::Transform* flame = kart->wheels[wheel]->transform()->Find(Engine::SceneSystem::InstanceName("KartNitro"));
        ASSERT_NE(flame, nullptr) << wheel;
        EXPECT_FALSE(flame->gameObject()->activeSelf());
        EXPECT_EQ(flame->localPosition(), Vector3{});
    }
    // The copy is looked up as the wheel's last child, so this check depends on nothing being
    // attached to the wheel after it.
    EXPECT_EQ(kart->wheels[1]->transform()->GetChild(kart->wheels[1]->transform()->childCount() - 1)->localRotation(),
              Engine::Quaternion::Euler(90, 0, 180));
    // From here the switches are thrown on the controller and the results read from the container,
    // which shows that both refer to the same objects.
    controller.SetNitroState(true);
    EXPECT_TRUE(controller.IsNitroActive());

    EXPECT_EQ(container.invincibility->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh, mesh);
    controller.SetInvincibilityState(true);
    EXPECT_TRUE(container.invincibility->gameObject()->activeSelf());
    controller.SetMonsterWheelsState(true);
    EXPECT_TRUE(container.monsterWheels->gameObject()->activeSelf());
    controller.SetBloodLustState(true, 10);
    EXPECT_TRUE(container.bloodLustPart[0]->isEmitting());
    EXPECT_FALSE(container.explosionParticles->gameObject()->activeSelf());
}

// Each container has a part left out: the rest works, nothing reads the missing part.
TEST_F(KartEffectsTest, ContainersWithPartsLeftOutSkipThem) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to a plain function pointer, which
        // EffectsKart takes as its strip callback.
        void (*strip)(KartEffectsDataContainer&, Kart&);
    } cases[] = {
        {"no drift-boost entries", [](KartEffectsDataContainer& c, Kart&) { c.driftBoostParticles.clear(); }},
        {"an entry without particles", [](KartEffectsDataContainer& c, Kart&) { c.driftBoostParticles[0].particles = nullptr; }},
        {"a set without systems", [](KartEffectsDataContainer& c, Kart&) { c.boostParticles.particles.clear(); }},
        {"no smoke, sparks or burst",
         [](KartEffectsDataContainer& c, Kart&) {
             c.lightSmokeHealthParticle = c.heavySmokeHealthParticle = c.collisionParticles = c.boostStartParticles = nullptr;
         }},
        {"no nitro template", [](KartEffectsDataContainer& c, Kart&) { c.nitroPrefab.clear(); }},
        {"two wheels", [](KartEffectsDataContainer&, Kart& k) { k.wheels.resize(2); }},
        {"no shell, wheels, explosion or bloodlust",
         [](KartEffectsDataContainer& c, Kart&) {
             c.invincibility = c.monsterWheels = nullptr;
             c.explosionParticles = nullptr;
             c.bloodLustPart.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KartEffects* effects = EffectsKart(true, c.strip);
        Kart* kart = effects->theKart.Get();
        // These readings call for the parts the cases remove: a count of 1 asks for entry 0, which
        // the second case leaves without particles, a reserve asks for the boost flames, and a
        // health of 20 lies below 30 and asks for heavy smoke.
        kart->boostCount = 1;
        kart->boostReserve = 1;
        Frame(kStep);
        kart->Health->UpdateFromNetwork(20);
        kart->boostStartEvent.Raise();
        kart->collisionEvent.Raise(Vector3{}, Vector3{0, 0, 1});
        // The loop has no expectations of its own: a case passes by getting through every call
        // without reading what is missing.
        kart->EffectsController->SetNitroState(true);
        kart->EffectsController->SetInvincibilityState(true);
        kart->EffectsController->SetBloodLustState(true, 3);
        Frame(kStep);
        // Taking the kart down has to work without the parts too, and it clears the scene for the
        // next case.
        Engine::Object::Destroy(kart->gameObject());
        Frame(kStep);
    }
    // Nitro only on the wheels there are: with two wheels the copy on wheel 1 is the only one.
    KartEffects* effects = EffectsKart(true, [](KartEffectsDataContainer&, Kart& k) { k.wheels.resize(2); });
    Kart* kart = effects->theKart.Get();
    kart->EffectsController->SetNitroState(true);
    EXPECT_TRUE(kart->EffectsController->IsNitroActive());
    // The resize shortened only the list; the wheel objects stay in the hierarchy. The rear right
    // wheel therefore exists but has no copy under it.
    EXPECT_EQ(kart->gameObject()->transform()->Find("Rotator/VisualHolder/Visual/WheelRR/KartNitro(Clone)"), nullptr);
}

TEST_F(KartEffectsTest, WithoutAContainerNothingPlaysAndNothingBreaks) {
    KartEffects* effects = EffectsKart(false, [](KartEffectsDataContainer&, Kart&) {});
    Kart* kart = effects->theKart.Get();
    kart->boostReserve = 1;
    Frame(kStep);
    // Called directly, not through the kart's events, so both methods have to handle the unset
    // container themselves.
    effects->PlayCollisionParticles({}, {0, 0, 1});
    effects->PlayBoostStartParticles();
    kart->Health->UpdateFromNetwork(10);
    // The container and its systems still hang under the kart and were just never assigned, so
    // this search finds them and shows that none was played.
    for (auto* system : kart->gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        EXPECT_EQ(system->PlayCount(), 0) << system->gameObject()->name();
}

class KartExplosionTest : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        data = MakeObject("Data")->AddComponent<Marvane::DataManager>();
        // SpawnExplosionVfx is static and is handed nothing but a position, so it depends on this
        // registration to reach the template's name.
        Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
        auto owned = std::make_unique<Model::StaticDatas::StaticData>();
        owned->vfxStaticData.general.kartExplosion = "Boom";
        // Ownership moves to the data manager; the tests change the name afterwards through
        // data->StaticData().
        data->UseStaticData(std::move(owned));
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }
    Marvane::DataManager* data = nullptr;
};

TEST_F(KartExplosionTest, TheExplosionCopyPlaysWhereTheEventSaysAndLivesAtLeastFiveSeconds) {
    // One duration on each side of the five-second minimum: max(2, 5) = 5 s and max(7, 5) = 7 s.
    for (float duration : {2.0f, 7.0f}) {
        SCOPED_TRACE(duration);
        // Each duration gets its own template name, "Boom2" or "Boom7", so that the lookup by name
        // below cannot pick up the copy from the other round.
        engine->Scenes().RegisterTemplate("Boom" + std::to_string(static_cast<int>(duration)), [duration](Engine::GameObject& root) {
            root.AddComponent<ParticleSystem>()->main.duration = duration;
        });
        data->StaticData()->vfxStaticData.general.kartExplosion = "Boom" + std::to_string(static_cast<int>(duration));
        Marvane::KartEffectsController::SpawnExplosionVfx({4, 0, 2});
        Engine::GameObject* copy = Engine::GameObject::Find(Engine::SceneSystem::InstanceName(data->StaticData()->vfxStaticData.general.kartExplosion));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->position(), (Vector3{4, 0, 2}));
        EXPECT_TRUE(copy->GetComponent<ParticleSystem>()->isEmitting());
        // The Ref turns false once the object is destroyed. The raw pointer gives no such sign and
        // must not be used after the simulation below.
        Engine::Ref<Engine::GameObject> ref(copy);
        const double lifetime = std::max(duration, 5.0f);
        // The copy is checked 0.1 s before and 0.1 s after its end: at 4.9 and 5.1 s for the short
        // effect, at 6.9 and 7.1 s for the long one.
        Simulate(lifetime - 0.1);
        EXPECT_TRUE(ref) << "alive before its time";
        Simulate(0.2);
        EXPECT_FALSE(ref);
    }
}

TEST_F(KartExplosionTest, AMissingExplosionTemplateIsLoggedAndShowsNothing) {
    data->StaticData()->vfxStaticData.general.kartExplosion.clear();
    Marvane::KartEffectsController::SpawnExplosionVfx({});
    // The message is compared word for word, so rewording it in the controller means changing it
    // here as well.
    EXPECT_TRUE(logs->Contains("SetExplosionState: explosion is null (object not set in StaticData.VFXData.General.kartExplosion?)"));
}

}  // namespace
