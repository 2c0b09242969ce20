/*
 * Checks the homing search, and a shot that relies on it, against karts, colliders and physics
 * frames. The fixture registers one kart list with the service locator and puts the karts into
 * both the scene and that list; Search then asks for a target without storing it on the
 * projectile. The first three tests initialise the aim assist, lay out a scene, run a Frame and
 * compare the chosen transform, so direction, health, range, sight and kind of target are each
 * tried. The last test flies a real projectile into a kart and then calls the spin-out rule
 * directly for different buffs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ServiceLocator.h"
#include "combat/AimAssist.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemCaster.h"
#include "combat/PizzaShieldBuff.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/WorldObjects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::PowerupType;
using Marvane::ProjectileType;
using Marvane::SpawnedProjectile;
using Perk = Marvane::Enumerators::Perk;
using TarnwellKartPhysics::Kart;

namespace {

// A caster facing +Z on testground with karts placed around it in the match's kart list.
class AimAssistTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        // Registered by address, so karts that Add puts into the list later in a test are visible
        // through the locator without registering again.
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        caster = Add("Caster", {0, 0, 0});
        caster->PlayerData = &player;
        Frame();
    }
    void TearDown() override {
        // The list is disposed while the base fixture is still up, the reverse of the order in
        // SetUp.
        karts.Dispose();
        GameKartFixture::TearDown();
    }
    Kart* Add(const std::string& name, Engine::Vector3 offset) {
        Kart* kart = AddKart({.offset = offset, .name = name});
        karts.AddKart(kart);
        return kart;
    }
    // A projectile template: homing values as the tests set them.
    SpawnedProjectile* Template(PowerupType type = PowerupType::SodaLauncher) {
        auto* projectile = MakeObject("Template")->AddComponent<SpawnedProjectile>();
        projectile->powerupType = type;
        return projectile;
    }
    // Passes false for the assign argument, so a search leaves the projectile's Target alone and
    // can be repeated with the same projectile. It starts at the caster's position, not at a
    // muzzle.
    Engine::Transform* Search(SpawnedProjectile* projectile, Engine::Vector3 forward = {0, 0, 1}) {
        return aim.FindHomingTargetFor(caster, projectile, false, caster->transform()->position(), forward);
    }
    // A perk needs two halves: its value, fed in as title data holding this one perk, and its
    // membership in the player's set. For SausageThrower and 50 the JSON carries "Value":
    // 50.000000, as std::to_string writes it. Clearing KartPerks takes the perk away although the
    // value stays loaded.
    void GivePerk(Perk perk, float value) {
        const std::string name(Marvane::Enumerators::EnumName(perk));
        Marvane::TitleDataMap map{{"Perks_PROD1", R"({"PerksSettings": [{"Perk": ")" + name + R"(", "Value": )" +
                                                      std::to_string(value) + "}]}"}};
        perks.OnGetTitleData(&map);
        player.KartPerks.insert(perk);
    }

    Marvane::KartManager karts;
    // The caster points at this record, so a change to its perks counts from the next search.
    Marvane::MatchPlayerData player;
    Marvane::AimAssist aim;
    Kart* caster = nullptr;
};

TEST_F(AimAssistTest, OnlyALivingActiveEnemyInFrontIsChosenTheNearestFirst) {
    aim.Init();
    Kart* behind = Add("Behind", {0, 0, -8});
    Kart* dead = Add("Dead", {0, 0, 6});
    Kart* hidden = Add("Hidden", {0, 0, 7});
    Kart* far = Add("Far", {2, 0, 20});
    Kart* near = Add("Near", {-2, 0, 12});
    Frame();
    // Dead and Hidden are the nearest karts in front, at 6 and 7 units, so a search that ignored
    // health or the active flag would pick one of them before Near, which is about 12.2 away. Far
    // is about 20.1 away.
    dead->Health->UpdateFromNetwork(0);
    hidden->gameObject()->SetActive(false);
    SpawnedProjectile* projectile = Template();
    EXPECT_EQ(Search(projectile), near->transform());
    EXPECT_EQ(aim.LastTested(), 4) << "every kart but the caster and the inactive one";
    EXPECT_EQ(Search(projectile, {0, 0, -1}), behind->transform()) << "behind is chosen only looking back";

    // Assigning sets the projectile's target; the 2-argument form assigns from its cast point.
    near->gameObject()->SetActive(false);
    // With Near inactive too, Far is the one living, active kart left ahead.
    EXPECT_EQ(aim.FindHomingTargetFor(caster, projectile, true, caster->transform()->position(), {0, 0, 1}),
              far->transform());
    EXPECT_EQ(projectile->Target.Get(), far->transform());
}

TEST_F(AimAssistTest, AWallBlocksOnlyWhenSightIsNeededAndTheRangeIsTheProjectiles) {
    aim.Init();
    Kart* front = Add("Front", {0, 0, 20});
    Frame();
    Engine::GameObject* wall = MakeObject("Wall");
    // The wall stands halfway to Front and spans x from -10 to 10, so the straight line between
    // the two karts must cross it.
    wall->transform()->SetPosition(caster->transform()->position() + Engine::Vector3(0, 1, 10));
    wall->AddComponent<Engine::BoxCollider>()->SetSize({20, 10, 1});
    Frame();
    SpawnedProjectile* projectile = Template();
    EXPECT_EQ(Search(projectile), nullptr);
    projectile->useLineOfSight = false;
    EXPECT_EQ(Search(projectile), front->transform());

    struct Case {
        const char* name;
        PowerupType type;
        bool perk;
        bool found;
    };
    // Front is 20 units away and the shots reach 15. A perk of 50 stretches that to 15 x 1.5 =
    // 22.5, enough for the grill, while the soda launcher stays at 15.
    const Case cases[] = {
        {"out of range", PowerupType::RollerGrillArtillery, false, false},
        {"a sausage thrower's grill reaches 1.5 x", PowerupType::RollerGrillArtillery, true, true},
        {"the perk lengthens only the grill", PowerupType::SodaLauncher, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the perk of one row would carry over into the next.
        player.KartPerks.clear();
        if (c.perk) GivePerk(Perk::SausageThrower, 50);
        SpawnedProjectile* shot = Template(c.type);
        // The wall still stands, so sight is switched off to leave range as the one thing that can
        // refuse the kart.
        shot->useLineOfSight = false;
        shot->maxHomingDist = 15;
        EXPECT_EQ(Search(shot) != nullptr, c.found);
    }

    SpawnedProjectile* off = Template();
    // This projectile still needs sight, so the wall alone would already give null. The count of 0
    // is what shows that the search ended before looking at a kart.
    off->homingAccuracy = 0;
    EXPECT_EQ(Search(off), nullptr);
    EXPECT_EQ(aim.LastTested(), 0) << "homing off tests nothing";
}

TEST_F(AimAssistTest, WithNoKartToHomeOnTheNearestExplosiveInRangeAndInSightIsTheTarget) {
    gameplay.Init();
    aim.Init();
    auto barrel = [this](const char* name, Engine::Vector3 offset) {
        Engine::GameObject* go = MakeObject(name);
        go->transform()->SetPosition(caster->transform()->position() + offset);
        auto* explosive = go->AddComponent<Marvane::ExplodingEnvironmentalObject>();
        go->AddComponent<Engine::SphereCollider>()->SetTrigger(true);
        return explosive;
    };
    // Hidden is 8 units away and Seen about 11.7. The wall covers x from -1.5 to 1.5 at z = 5,
    // where the line to Seen has already reached x = 3 and so passes beside it.
    auto* hidden = barrel("Hidden", {0, 0, 8});
    auto* seen = barrel("Seen", {6, 0, 10});
    barrel("Far", {0, 0, 80});
    barrel("Behind", {0, 0, -5});
    Engine::GameObject* wall = MakeObject("Wall");
    wall->transform()->SetPosition(caster->transform()->position() + Engine::Vector3(0, 1, 5));
    wall->AddComponent<Engine::BoxCollider>()->SetSize({3, 10, 1});
    Frame();
    // Confirms that Far and Behind are registered as well, so their absence from the results is
    // the search's choice.
    ASSERT_EQ(gameplay.WorldObjects()->Explosives.size(), 4u);

    SpawnedProjectile* projectile = Template();
    projectile->minHomingAngle = 0;
    EXPECT_EQ(Search(projectile), seen->transform()) << "the nearer barrel is behind the wall";
    projectile->useLineOfSight = false;
    EXPECT_EQ(Search(projectile), hidden->transform());

    // A kart in front wins over every barrel.
    Kart* front = Add("Front", {0, 0, 20});
    Frame();
    EXPECT_EQ(Search(projectile), front->transform());
}

TEST_F(AimAssistTest, AFlyingShotHomesOntoItsTargetAndSpinsItOutUnlessShieldedOrInvincible) {
    Kart* target = Add("Target", {0, 0, 20});
    Frame();
    StartRound();
    Engine::GameObject* go = MakeObject("Shot");
    go->transform()->SetPosition(caster->transform()->position() + Engine::Vector3(0, 1, 3));
    go->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    auto* shot = go->AddComponent<SpawnedProjectile>();
    shot->IsOwner = true;
    // With gravity off as well, the shot keeps its height and only homing can steer it.
    shot->gravityAdd = 0;
    shot->moveInAir = true;
    shot->inheritKartSpeed = false;
    shot->maintainKartSpeed = false;
    shot->useLineOfSight = false;
    Kart* hit = nullptr;
    shot->OnKartCollision.Subscribe([&hit](SpawnedProjectile*, Kart* kart) { hit = kart; });
    TarnwellKartPhysics::ItemCastProperties props = caster->GetComponent<TarnwellKartPhysics::ItemCaster>()->GetCastProps();
    props.castPoint = go->transform()->position();
    // Flying straight on, the shot would be 17 units to the side when it reaches the target's z,
    // so a hit proves that it turned.
    props.castDirection = Engine::Vector3(1, 0, 1).Normalized();  // 45 degrees off
    props.castKartVelocity = {};
    props.projectileSpeed = 25;
    props.projectileRange = 100;
    caster->IsBot = true;  // a bot's shot searches at spawn
    shot->Initialize(props);
    EXPECT_EQ(shot->Target.Get(), target->transform());
    // At most 150 x 0.02 = 3 s of flight. At 25 units a second that is 75 units, inside the range
    // of 100 and far more than the 17 to the target.
    for (int i = 0; i < 150 && hit == nullptr; ++i) Frame(0.02f);
    EXPECT_EQ(hit, target);

    struct Case {
        const char* name;
        ProjectileType type;
        int slices;  // -1: no shield
        bool invincible;
        bool spins;
    };
    const Case cases[] = {
        {"bare", ProjectileType::Air, -1, false, true},
        {"invincible", ProjectileType::Ground, -1, true, false},
        {"air on a shield with slices", ProjectileType::Air, 3, false, false},
        {"air on an empty shield", ProjectileType::Air, 0, false, true},
        {"ground on a shield with slices", ProjectileType::Ground, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->Buffs.RemoveAll();
        if (c.slices >= 0) {
            auto shield = std::make_shared<Marvane::PizzaShieldBuff>(8, 10.0f);
            // Overwrites the count given to the constructor. Zero leaves a shield that is present
            // but empty, which differs from -1, where no shield is added.
            shield->SlicesAmount = c.slices;
            target->Buffs.Add(shield);
        }
        if (c.invincible) target->Buffs.Add(std::make_shared<Marvane::InvincibilityBuff>(5.0f, false));
        int spins = 0;
        const auto token = target->spinOutEvent.Subscribe([&spins] { ++spins; });
        SpawnedProjectile* spinner = MakeObject("Spinner")->AddComponent<SpawnedProjectile>();
        spinner->projectileType = c.type;
        spinner->TrySpinKart(true, target);
        // The two calls share one counter, so a spinning row expects 1 in total, not 2.
        spinner->TrySpinKart(false, target);
        EXPECT_EQ(spins, c.spins ? 1 : 0);
        // The lambda holds a reference to this row's counter, which ends with the loop body, so it
        // must be gone before the target can spin again.
        target->spinOutEvent.Unsubscribe(token);
        // Gives a spin-out time to pass before the next row starts counting on the same kart.
        Simulate(3);
    }
}

}  // namespace
