/*
 * Puts breakable props, shots and pickups into a running round and checks how they react to a
 * touch and how the match's registry of world objects follows them. The tests call OnTriggerEnter
 * themselves instead of waiting for physics contacts, which fixes the toucher and the order of
 * touches. Time then advances through Simulate to see when an object disappears. The fixture
 * supplies two karts, a sound manager and a short effect template that the props refer to by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/ItemGiver.h"
#include "combat/SmallEnvironmentalObject.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/WorldObjects.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/AnimationCurve.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::ExplodingEnvironmentalObject;
using Marvane::SmallEnvironmentalObject;
using Marvane::SoundType;
using Marvane::SpawnedProjectile;
using TarnwellKartPhysics::Kart;

namespace {

// Props on testground beside a driver and a second kart, with the match's sounds heard across
// the map and an explosion effect template of 0.5 s.
class EnvironmentObjectTest : public MarvaneTest::GameKartFixture {
protected:
    // The order matters to what follows: the sound settings are in the asset store and the manager
    // is in the service locator by the time it is initialised, and the karts exist before the
    // round starts. Tests therefore begin inside a running round with `driver` and `other` 4 units
    // apart.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        auto sounds = std::make_shared<Marvane::SoundSettingsContainer>();
        for (SoundType type : {SoundType::DestroyingOrganic})
            sounds->soundSettings.sounds.push_back(
                {type, std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"prop", 30}), 1, 1});
        // Volume falls from 1 to 0 over 100000 units, so at the 10 units used here it is still
        // 0.9999 and distance does not mute a sound.
        sounds->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 100000, 0);
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", sounds);
        sound = MakeObject("Sounds")->AddComponent<Marvane::SoundManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sound);
        sound->Init();
        // The name must match the one Prop assigns. The duration decides how long a broken prop
        // outlives its touch.
        engine->Scenes().RegisterTemplate("TestBreakVFX", [](Engine::GameObject& root) {
            root.AddComponent<Engine::ParticleSystem>()->main.duration = EffectSeconds;
        });
        driver = AddKart({.myVehicle = true, .name = "Driver"});
        other = AddKart({.offset = {0, 0, 4}, .name = "Other"});
        Frame();
        StartRound();
        Frame();
    }

    static constexpr float EffectSeconds = 0.5f;

    // A prop with a trigger sphere and a mesh child, `offset` from the driver.
    template <typename T>
    T* Prop(const std::string& name, Engine::Vector3 offset, float radius = 1.0f) {
        Engine::GameObject* go = MakeObject(name);
        go->transform()->SetPosition(driver->transform()->position() + offset);
        auto* trigger = go->AddComponent<Engine::SphereCollider>();
        trigger->SetRadius(radius);
        trigger->SetTrigger(true);
        MakeObject("Mesh", go->transform())->AddComponent<Engine::MeshRenderer>();
        auto* prop = go->AddComponent<T>();
        // Set after AddComponent, so a test can still clear it before the first touch, as the one
        // for a prop without an effect does.
        prop->explosionEffectTemplate = "TestBreakVFX";
        return prop;
    }
    // A fired shot of `caster`, as a proxy of the caster's peer would hold it.
    SpawnedProjectile* Shot(Kart* caster) {
        Engine::GameObject* go = MakeObject("Shot");
        // Parked 20 units to the side and kinematic, away from the props near the driver, so it
        // touches one only when a test passes its collider in.
        go->transform()->SetPosition(driver->transform()->position() + Engine::Vector3(20, 1, 0));
        go->AddComponent<Engine::Rigidbody>()->SetKinematic(true);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
        auto* shot = go->AddComponent<SpawnedProjectile>();
        shot->Setup(caster);
        return shot;
    }
    int Playing(SoundType type) const {
        int n = 0;
        // Adds 1 for each live source of the type, since the comparison converts to 0 or 1.
        for (const auto& source : sound->LiveSources()) n += source->SoundType() == type;
        return n;
    }
    Engine::Collider* KartCollider(Kart* kart) const { return kart->GetComponentInChildren<Engine::Collider>(); }

    Marvane::SoundManager* sound = nullptr;
    Kart* driver = nullptr;
    Kart* other = nullptr;
};

// Both touchers break the prop and credit the driver, but only the kart's touch makes the sound.
// Each case builds a fresh prop, while the driver's statistic carries over, so it is compared with
// the count taken just before.
TEST_F(EnvironmentObjectTest, AShotBreaksASmallPropSilentlyAndCreditsItsCasterAKartAlsoHearsIt) {
    struct Case {
        const char* name;
        bool byKart;
    };
    for (const Case c : {Case{"a projectile", false}, Case{"a kart", true}}) {
        SCOPED_TRACE(c.name);
        const int before = driver->Statistics.ObjectsDestroyed;
        auto* prop = Prop<SmallEnvironmentalObject>("Crate", {10, 0, 0});
        // This reference tests false once the object is destroyed, which lets the test watch the
        // prop's end without using a dangling pointer.
        Engine::Ref<Engine::GameObject> object(prop->gameObject());
        Engine::Collider* toucher = c.byKart ? KartCollider(driver) : Shot(driver)->GetComponent<Engine::Collider>();
        ASSERT_NE(toucher, nullptr);
        prop->OnTriggerEnter(*toucher);

        EXPECT_EQ(driver->Statistics.ObjectsDestroyed, before + 1);
        EXPECT_EQ(Playing(SoundType::DestroyingOrganic), c.byKart ? 1 : 0);
        EXPECT_TRUE(prop->IsBroken());
        // Breaking hides the mesh and switches the collider off at once, while the object itself
        // lives on to carry the effect.
        EXPECT_FALSE(prop->GetComponentInChildren<Engine::MeshRenderer>(true)->enabled());
        EXPECT_FALSE(prop->GetComponent<Engine::Collider>()->enabled());
        ASSERT_NE(prop->explosionEffect.Get(), nullptr);
        EXPECT_TRUE(prop->explosionEffect->isPlaying());
        // Brackets the 0.5 s effect: at 0.4 s the prop is still there, at 0.6 s it is gone.
        Simulate(EffectSeconds - 0.1);
        EXPECT_TRUE(object) << "the prop stays while its effect plays";
        Simulate(0.2);
        EXPECT_FALSE(object);
        // Ends the sound so that no live source from this case enters the count of a following
        // one.
        sound->StopSound(SoundType::DestroyingOrganic);
    }
}

TEST_F(EnvironmentObjectTest, APropWithoutAnEffectOrTouchedByNoDestructorOrAGoneCaster) {
    // Anything but a kart or a projectile leaves the prop whole.
    auto* crate = Prop<SmallEnvironmentalObject>("Crate", {10, 0, 0});
    Engine::GameObject* rock = MakeObject("Rock");
    auto* rockCollider = rock->AddComponent<Engine::BoxCollider>();
    // The same crate is used again below, which works only because this touch leaves it whole.
    crate->OnTriggerEnter(*rockCollider);
    EXPECT_FALSE(crate->IsBroken());

    // No effect template: broken at once, gone after 1 s.
    crate->explosionEffectTemplate.clear();
    Engine::Ref<Engine::GameObject> object(crate->gameObject());
    crate->OnTriggerEnter(*KartCollider(other));
    EXPECT_TRUE(crate->IsBroken());
    // Checks at 0.9 s and 1.1 s bracket the 1 s delay.
    Simulate(0.9);
    EXPECT_TRUE(object);
    Simulate(0.2);
    EXPECT_FALSE(object);

    // A shot whose caster is gone breaks the barrel and credits nobody.
    const int driverBefore = driver->Statistics.ObjectsDestroyed;
    SpawnedProjectile* orphan = Shot(other);
    // The shot is set up while its caster still exists. The caster is then destroyed and a frame
    // passes before the touch, so the barrel meets a shot that has outlived its kart.
    Engine::Object::Destroy(other->gameObject());
    Frame();
    auto* barrel = Prop<ExplodingEnvironmentalObject>("Barrel", {-10, 0, 0});
    barrel->OnTriggerEnter(*orphan->GetComponent<Engine::Collider>());
    EXPECT_TRUE(barrel->IsExploded());
    EXPECT_EQ(driver->Statistics.ObjectsDestroyed, driverBefore);
}

// The barrel stands at z 2 between the driver at 0 and the other kart at 4, so both are 2 units
// away and inside the blast radius of 6. The third kart at z 20 is 18 units away. The 0.5 passed
// to Prop sizes only the touch trigger, not the blast.
TEST_F(EnvironmentObjectTest, AnExplosiveBreaksOnceAndHurtsEveryKartInItsRadiusOnce) {
    auto* barrel = Prop<ExplodingEnvironmentalObject>("Barrel", {0, 0, 2}, 0.5f);
    barrel->_radius = 6;
    barrel->_damage = 30;
    // Limits the blast to colliders on the kart layer by setting that layer's single bit.
    barrel->_impactMask = 1 << Engine::LayerMask::Kart;
    auto* distant = Prop<ExplodingEnvironmentalObject>("Distant", {40, 0, 0});
    Kart* outside = AddKart({.offset = {0, 0, 20}, .name = "Outside"});
    Frame();
    auto& explosives = gameplay.WorldObjects()->Explosives;
    ASSERT_EQ(explosives.size(), 2u);

    // Health is compared as a difference, so the test does not depend on a kart's starting value.
    // A second explosion would show as 60 instead of 30.
    const int driverHealth = driver->Health->CurrentValue();
    const int otherHealth = other->Health->CurrentValue();
    const int outsideHealth = outside->Health->CurrentValue();
    barrel->OnTriggerEnter(*KartCollider(driver));
    // The same step's second contact, before the colliders are gone, does nothing.
    barrel->OnTriggerEnter(*KartCollider(other));

    EXPECT_TRUE(barrel->IsExploded());
    EXPECT_EQ(driver->Statistics.ObjectsDestroyed, 1) << "the driver set it off";
    EXPECT_EQ(other->Statistics.ObjectsDestroyed, 0);
    // The exploded barrel leaves the registry within the touch itself, as no frame has run since.
    // The untouched one must be the entry that remains.
    ASSERT_EQ(explosives.size(), 1u);
    EXPECT_EQ(explosives.front().Get(), distant);
    // Every kart here is this single player's own: each takes the damage once (its template has
    // one collider on the kart layer), the driver included; reductions are ignored.
    EXPECT_EQ(driverHealth - driver->Health->CurrentValue(), 30);
    EXPECT_EQ(otherHealth - other->Health->CurrentValue(), 30);
    EXPECT_EQ(outside->Health->CurrentValue(), outsideHealth);
}

TEST_F(EnvironmentObjectTest, TheRegistryIsEmptyAfterTheRoundAndTheResnapPausesAfterEveryFifthPickup) {
    // Twelve pickups, listed as they wake (which snaps them in a running round), then lifted 3 m.
    std::vector<Marvane::ItemGiver*> givers;
    // Twelve pickups, 3 units apart from x -18 to 15, are enough to show each stage of the resnap:
    // 1, then 5, then 5, then the last 1.
    for (int i = 0; i < 12; ++i) {
        Engine::GameObject* go = MakeObject("Giver" + std::to_string(i));
        go->transform()->SetPosition(driver->transform()->position() + Engine::Vector3(3.0f * i - 18, 3, -10));
        givers.push_back(go->AddComponent<Marvane::ItemGiver>());
    }
    Marvane::WorldObjects& world = *gameplay.WorldObjects();
    ASSERT_EQ(world.Powerups.size(), 12u);
    // Lifting them undoes the snap from waking, so a pickup back at its old height must have been
    // moved by the call below.
    for (auto* giver : givers) giver->transform()->SetPosition(giver->transform()->position() + Engine::Vector3(0, 3, 0));
    const float standing = givers.front()->FixedPosition().y;
    ASSERT_NE(givers.front()->FixedPosition(), Engine::Vector3{});
    // Counts the pickups within 1 mm of the first one's snapped height. A single height serves for
    // all of them, so this relies on the ground being level along the row.
    const auto snapped = [&givers, standing] {
        int n = 0;
        for (auto* giver : givers) n += std::abs(giver->transform()->position().y - standing) < 1e-3f;
        return n;
    };
    // The first pickup is moved during the call itself. The pauses come after indices 0, 5 and 10:
    // one still holds after 0.04 s and is over by 0.06 s, so the count reaches 6 at 0.06, 11 at
    // 0.12 and 12 at 0.18.
    world.FixPowerupsPosition();
    EXPECT_EQ(snapped(), 1) << "index 0, then a pause";
    Simulate(0.04, 0.01f);
    EXPECT_EQ(snapped(), 1);
    Simulate(0.02, 0.01f);
    EXPECT_EQ(snapped(), 6) << "indices 1 to 5, then a pause";
    Simulate(0.06, 0.01f);
    EXPECT_EQ(snapped(), 11);
    Simulate(0.06, 0.01f);
    EXPECT_EQ(snapped(), 12);

    // Gives the explosives list an entry beside the twelve pickups, so that finding both lists
    // empty afterwards is the work of FinishRound.
    Prop<ExplodingEnvironmentalObject>("Barrel", {0, 0, 30});
    Frame();
    EXPECT_EQ(world.Explosives.size(), 1u);
    gameplay.FinishRound();
    EXPECT_TRUE(world.Explosives.empty());
    EXPECT_TRUE(world.Powerups.empty());
    EXPECT_TRUE(world.Lootboxes.empty());
    EXPECT_TRUE(world.WZStations.empty());
}

}  // namespace
