/*
 * Fires weapon kinds from the authored catalogue on simulated karts and checks the damage, buffs,
 * sounds and projectiles that result. SetUp builds the catalogue, a shooter and a target, and
 * subscribes to the target's damage event. A test then usually hands over a weapon with Give,
 * shoots through Fire, and either lets the simulation carry the projectile or calls the kind's
 * collision handler directly. Hits land in the shared hits map, which tests clear and Heal between
 * repetitions so that each one counts from zero. Random damage is checked as a range, or replayed
 * from a seed where the exact value matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "backend/TitleDataManager.h"
#include "combat/DonutMinesDispenser.h"
#include "combat/ItemCaster.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/MachineGum.h"
#include "combat/PizzaShield.h"
#include "combat/PizzaShieldBuff.h"
#include "combat/PopcornShotgun.h"
#include "combat/ProjectileActivator.h"
#include "combat/RollerGrillArtillery.h"
#include "combat/SodaLauncher.h"
#include "combat/SpawnedProjectile.h"
#include "combat/StatModifierBuff.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "karts/SpawnedProjectileItem.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Physics.h"
#include "progression/CalendarEventsManager.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"
#include "ProjectPaths.h"

using Marvane::DamageParameters;
using Marvane::PowerupType;
using Marvane::SpawnedProjectile;
using Perk = Marvane::Enumerators::Perk;
using TarnwellKartPhysics::Kart;

namespace {

// A shooter and a target 20 m ahead of it on testground, the catalogue of the authored weapon
// kinds and their templates; every hit the target takes is recorded.
class WeaponKindsTest : public MarvaneTest::GameKartFixture {
protected:
    // Templates and network tokens are registered before any kart or weapon exists, because later
    // steps spawn by them. The round starts last, once both karts have their player data and a
    // frame has passed.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        Marvane::WeaponCatalogue::RegisterTemplates(engine->Scenes());
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        catalogue = MakeObject("ItemManager");
        // Held inactive while the kinds and the ItemManager are attached, so that activation finds
        // the whole tree in place instead of a half-filled one.
        catalogue->SetActive(false);
        Marvane::WeaponCatalogue::Build(*catalogue);
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        catalogue->SetActive(true);
        shooter = AddKart({.myVehicle = true, .name = "Shooter"});
        shooter->PlayerData = &shooterPlayer;
        target = AddKart({.offset = {0, 0, 20}, .name = "Target"});
        target->PlayerData = &targetPlayer;
        // Only the target is recorded by default. A test that expects hits, or their absence, on
        // another kart has to call Record for it.
        Record(target);
        Frame();
        StartRound();
    }
    // Gives the catalogue's own instance, not a copy, so a setting changed through it holds for
    // every later use in the same test. The result is null when the catalogue has no such kind.
    template <typename T>
    T* Kind() const {
        return catalogue->GetComponentInChildren<T>();
    }
    // Appends to the kart's list on every damage event. Call it once per kart: a second
    // subscription would list each hit twice and break the size checks.
    void Record(Kart* kart) {
        kart->Health->OnDamageExtended.Subscribe(
            [this, kart](bool, const DamageParameters& hit) { hits[kart].push_back(hit); });
    }
    // The defaults keep a weapon firing through a whole test. The pizza shield is given with one
    // charge and no refill instead, so that a single throw empties the slot.
    static void Give(Kart* kart, TarnwellKartPhysics::Item* item, int charges = 100, bool unlimited = true) {
        kart->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(item, charges, unlimited);
    }
    // The perks' values, and the shooter's player holding them.
    void GivePerks(std::vector<std::pair<Perk, float>> values) {
        // Builds the perks' title data as JSON text and feeds it to the perk service. For Aquaman
        // at 25 the list entry is {"Perk": "Aquaman", "Value": 25.000000}.
        std::string list;
        for (const auto& [perk, value] : values) {
            list += std::string(list.empty() ? "" : ",") + R"({"Perk": ")" +
                    std::string(Marvane::Enumerators::EnumName(perk)) + R"(", "Value": )" + std::to_string(value) + "}";
            // The set only gains entries here, so a perk stays with the shooter for the rest of
            // the test. Tables that mix cases with and without a perk must therefore put the cases
            // without it first.
            shooterPlayer.KartPerks.insert(perk);
        }
        Marvane::TitleDataMap map{{"Perks_PROD1", R"({"PerksSettings": [)" + list + "]}"}};
        perks.OnGetTitleData(&map);
    }
    // The live projectiles of the kind, in creation order.
    std::vector<SpawnedProjectile*> Projectiles(PowerupType type) const {
        // Looks at scene roots only, so a projectile parented under another object would not be
        // found. Objects already marked destroyed are skipped, even if the scene still lists them.
        std::vector<SpawnedProjectile*> found;
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            if (auto* p = root->GetComponent<SpawnedProjectile>(); p != nullptr && p->powerupType == type && !p->IsDestroyed())
                found.push_back(p);
        return found;
    }
    // Fires the held weapon once and returns the projectiles it created.
    std::vector<SpawnedProjectile*> Fire(Kart* kart, PowerupType type) {
        // The new projectiles are told from the old by position: everything past the earlier
        // count. With 18 pellets live before and 36 after, the last 18 are returned. This needs
        // the creation order that Projectiles keeps.
        const std::size_t before = Projectiles(type).size();
        kart->Weapon->Shoot();
        std::vector<SpawnedProjectile*> all = Projectiles(type);
        // The clamp keeps the range valid if fewer projectiles are live after the shot than
        // before. A weapon that did not fire gives an empty list, which is why callers assert the
        // size or use at(0).
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
    }
    // Healing by the full maximum covers any loss, so a long run of hits does not wear the kart
    // down.
    void Heal(Kart* kart) { kart->Health->Heal(kart->Health->MaxValue()); }
    // A sound service whose every impact sound has a clip, so a played one stays live.
    Marvane::SoundManager* StartSounds() {
        // The settings asset has to be registered before Init, which starts loading it.
        auto container = std::make_shared<Marvane::SoundSettingsContainer>();
        for (Marvane::SoundType type : {Marvane::SoundType::SodaLauncherImpact, Marvane::SoundType::PizzaShieldImpact,
                                        Marvane::SoundType::DonutMinesImpact, Marvane::SoundType::PopcornShotgunImpact})
            container->soundSettings.sounds.push_back(
                {type, std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"impact", 30}), 1, 1});
        // The volume falls from 1 to 0 over 100000 units, so at the distances used here it stays
        // practically at 1 and no impact is lost to range.
        container->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 100000, 0);
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", container);
        auto* sounds = MakeObject("Sounds")->AddComponent<Marvane::SoundManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sounds);
        sounds->Init();
        // The settings arrive over some frames, so this waits for them, at most 30 frames. It
        // returns the manager even if they never came; the caller has to check Settings().
        for (int i = 0; i < 30 && sounds->Settings() == nullptr; ++i) Frame();
        return sounds;
    }
    // Counts what is live now, including clips left from earlier impacts. Compare the counts
    // before and after a hit instead of expecting an absolute number.
    static int Playing(const Marvane::SoundManager* sounds, Marvane::SoundType type) {
        int n = 0;
        for (const auto& source : sounds->LiveSources()) n += source->SoundType() == type;
        return n;
    }
    // Steps at a fixed 20 ms, so 0.5 s is 25 steps. Times checked against a cooldown should stay
    // at least a few steps away from its end.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 50.0f); }

    Engine::GameObject* catalogue = nullptr;
    // Registered by the tests that need title data; outlives the kinds that read it.
    Marvane::TitleDataManager titleData;
    // A member and not a local, because the title data manager is handed its address and should
    // not be left with a pointer to a finished scope.
    Marvane::TitleDataMap titleMap;
    // The karts' PlayerData points at these two objects. GivePerks changes the shooter's perks by
    // writing to shooterPlayer directly.
    Marvane::MatchPlayerData shooterPlayer, targetPlayer;
    Kart* shooter = nullptr;
    Kart* target = nullptr;
    // Hits per kart in the order they arrived. Indexing with a kart that was never recorded
    // creates an empty list, so it looks the same as a kart that was never hit.
    std::map<Kart*, std::vector<DamageParameters>> hits;
};

TEST_F(WeaponKindsTest, ASodaCanFliesIntoItsTargetAndDealsItsDamageWithTheDebuff) {
    auto* soda = Kind<TarnwellKartPhysics::SodaLauncher>();
    ASSERT_NE(soda, nullptr);
    Give(shooter, soda);
    const std::vector<SpawnedProjectile*> cans = Fire(shooter, PowerupType::SodaLauncher);
    ASSERT_EQ(cans.size(), 1u);
    EXPECT_EQ(cans[0]->Caster(), shooter);
    // About 0.92 s, longer than the half second simulated below, so the can must end on the target
    // and not by running out of time.
    EXPECT_FLOAT_EQ(cans[0]->Lifespan(), 110.0f / 120.0f);
    RunFor(0.5);
    ASSERT_EQ(hits[target].size(), 1u);
    const DamageParameters& hit = hits[target][0];
    EXPECT_GE(hit.Damage, 8);
    EXPECT_LE(hit.Damage, 10);
    EXPECT_EQ(hit.DamageDealer, shooter);
    EXPECT_EQ(hit.ProjectyleType, PowerupType::SodaLauncher);
    EXPECT_TRUE(hit.AirProjectileHit);
    // Ties the event to the health itself: the amount reported is exactly the amount taken off a
    // full bar.
    EXPECT_EQ(target->Health->CurrentValue(), target->Health->MaxValue() - hit.Damage);
    EXPECT_NE(target->Buffs.GetStatModifier(soda->_buffSettings.buffId), nullptr);
}

// The perk's value v against a draw r of 0..99: critical when v >= r, so 26 of the 100 draws
// for 25. The draws are replayed from the seeded engine random in the order the hit takes them.
TEST_F(WeaponKindsTest, AquamanMakesTheDrawsUpToItsValueCriticalAtDoubleDamage) {
    GivePerks({{Perk::Aquaman, 25}});
    auto* soda = Kind<TarnwellKartPhysics::SodaLauncher>();
    Give(shooter, soda);
    // No frame runs after this shot, so the can stays live in front of the shooter and the same
    // one can be passed to the handler for every seed.
    SpawnedProjectile* can = Fire(shooter, PowerupType::SodaLauncher).at(0);
    std::set<int> criticalDraws, plainDraws;
    for (int seed = 1; seed <= 400; ++seed) {
        // Seeding twice lets the test see the handler's draws in advance. The integer Range leaves
        // out its upper bound, so the first call gives 8 to 10 and the second 0 to 99. The replay
        // holds only while the handler draws the damage first and the critical chance second, with
        // nothing drawn before them.
        Engine::Random::InitState(seed);
        const int base = Engine::Random::Range(8, 11);
        const int draw = Engine::Random::Range(0, 100);
        Engine::Random::InitState(seed);
        hits[target].clear();
        soda->OnProjectileCollisionHandler(can, target);
        ASSERT_EQ(hits[target].size(), 1u);
        const DamageParameters& hit = hits[target][0];
        (hit.IsCriticalHit ? criticalDraws : plainDraws).insert(draw);
        // With a base of 9, a draw of 25 must deal 18 and a draw of 26 must deal 9.
        EXPECT_EQ(hit.Damage, hit.IsCriticalHit ? 2 * base : base) << "draw " << draw;
        Heal(target);
    }
    // The two sets must split cleanly at the perk's value: the highest critical draw is no more
    // than 25 and the lowest plain draw no less than 26. A single draw on the wrong side fails one
    // of the two bounds.
    ASSERT_FALSE(criticalDraws.empty());
    EXPECT_LE(*criticalDraws.rbegin(), 25);
    EXPECT_GE(*plainDraws.begin(), 26);
}

TEST_F(WeaponKindsTest, APizzaShieldTakesASodaHitOnASliceWithoutTheDebuff) {
    // Giving the pizza shield also puts its buff on the kart at once, with all 8 slices, so the
    // buff can be read without running a frame.
    Give(target, Kind<TarnwellKartPhysics::PizzaShield>(), 1, false);
    auto* shield = target->Buffs.Get<Marvane::PizzaShieldBuff>();
    ASSERT_NE(shield, nullptr);
    ASSERT_EQ(shield->SlicesAmount, 8);
    auto* soda = Kind<TarnwellKartPhysics::SodaLauncher>();
    Give(shooter, soda);
    Fire(shooter, PowerupType::SodaLauncher);
    RunFor(0.5);
    EXPECT_EQ(shield->SlicesAmount, 7);
    // The slice takes the whole hit: no damage event is raised at all, as opposed to one with a
    // damage of 0.
    EXPECT_TRUE(hits[target].empty());
    EXPECT_EQ(target->Health->CurrentValue(), target->Health->MaxValue());
    EXPECT_EQ(target->Buffs.GetStatModifier(soda->_buffSettings.buffId), nullptr);
}

// One base draw plus one per slice left; nothing without a shield; the chef's value instead.
TEST_F(WeaponKindsTest, ThePizzaThrowDealsItsSlicesAndEmptiesTheSlotAndTheShield) {
    // Each case sets the shield's slices by hand, throws, and then calls the collision handler
    // itself, so the flight plays no part in the result.
    auto* pizza = Kind<TarnwellKartPhysics::PizzaShield>();
    struct Case {
        const char* name;
        int slicesLeft;  // -1: no shield
        float chef;      // 0: no perk
        int min, max;
    } cases[] = {
        {"five slices left", 5, 0, 54, 60},
        {"no shield", -1, 0, 0, 0},
        {"the pizza chef", 3, 37.9f, 37, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chef's case stands last in the table because the perk cannot be taken back once
        // given.
        if (c.chef > 0) GivePerks({{Perk::PizzaChef, c.chef}});
        // The damage is drawn at random, so each case is thrown ten times. Every throw needs a new
        // pizza, since the one before emptied the slot.
        for (int throwIndex = 0; throwIndex < 10; ++throwIndex) {
            Give(shooter, pizza, 1, false);
            auto* shield = shooter->Buffs.Get<Marvane::PizzaShieldBuff>();
            ASSERT_NE(shield, nullptr);
            // Disposing takes the shield away while the weapon stays in the slot, which gives a
            // throw with nothing to count. The pointer must not be used after that.
            if (c.slicesLeft < 0)
                shield->Dispose();
            else
                shield->SlicesAmount = c.slicesLeft;
            const std::vector<SpawnedProjectile*> thrown = Fire(shooter, PowerupType::PizzaShield);
            ASSERT_EQ(thrown.size(), 1u);
            // For the chef both bounds are 37, which pins the value: 37.9 is cut to 37 and not
            // rounded to 38, and the three slices left add nothing.
            EXPECT_GE(thrown[0]->Damage, c.min);
            EXPECT_LE(thrown[0]->Damage, c.max);
            EXPECT_EQ(shooter->Weapon->Type, PowerupType::None) << "one throw empties the slot";
            EXPECT_EQ(shooter->Buffs.Get<Marvane::PizzaShieldBuff>(), nullptr);
            if (c.slicesLeft >= 0) {
                // The thrown pizza shows what the shield had left. With five slices remaining,
                // exactly five of the holder's children are active.
                auto* holder = thrown[0]->GetComponentInChildren<Marvane::WeaponPartsHolder>(true);
                ASSERT_NE(holder, nullptr);
                int shown = 0;
                for (Engine::Transform* slice : holder->Children()) shown += slice->gameObject()->activeSelf() ? 1 : 0;
                EXPECT_EQ(shown, c.slicesLeft);
            }
            hits[target].clear();
            pizza->OnProjectileCollisionHandler(thrown[0], target);
            if (c.max > 0) {
                ASSERT_EQ(hits[target].size(), 1u);
                EXPECT_EQ(hits[target][0].Damage, static_cast<int>(thrown[0]->Damage));
            } else {
                EXPECT_TRUE(hits[target].empty()) << "a throw of 0 deals nothing";
            }
            Heal(target);
            // The thrown pizza is removed and a frame run before the next throw, so that Fire
            // counts from a scene without it.
            Engine::Object::Destroy(thrown[0]->gameObject());
            Frame();
        }
    }
}

TEST_F(WeaponKindsTest, TheRollerGrillThrowsThreeSausagesSideBySidePitchedUpAndTheThrowerReachesFurther) {
    auto* grill = Kind<TarnwellKartPhysics::RollerGrillArtillery>();
    struct Case {
        float thrower;  // 0: no perk
        // The perk's percent becomes a factor of 1 + 20 / 100 = 1.2. It multiplies the lifespan,
        // from 2.5 s to 3 s, and divides the gravity, from -10 to about -8.33, so the sausages fly
        // longer and drop more slowly.
        float lifespan, gravity;
    } cases[] = {{0, 150.0f / 60.0f, -10.0f}, {20, 150.0f * 1.2f / 60.0f, -10.0f / 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrower);
        if (c.thrower > 0) GivePerks({{Perk::SausageThrower, c.thrower}});
        Give(shooter, grill);
        // Position and rotation are taken before the shot, because the expected spawn points are
        // relative to the kart as it stood when it fired.
        const Engine::Vector3 from = shooter->transform()->position();
        const Engine::Quaternion frame = shooter->rotator->rotation();
        const std::vector<SpawnedProjectile*> salvo = Fire(shooter, PowerupType::RollerGrillArtillery);
        ASSERT_EQ(salvo.size(), 3u);
        const float offsets[] = {-1.5f, 0.0f, 1.5f};
        for (std::size_t i = 0; i < salvo.size(); ++i) {
            // Turns the world offset back into the kart's own frame and takes off the common spawn
            // offset. What remains is the sideways spread alone: -1.5, 0 and 1.5 along x, in
            // creation order, with nothing along z.
            const Engine::Vector3 local = Engine::Quaternion::Inverse(frame) * (salvo[i]->transform()->position() - from) -
                                          grill->_projectileSpawnOffset;
            EXPECT_NEAR(local.x, offsets[i], 1e-3f);
            EXPECT_NEAR(local.z, 0.0f, 1e-3f);
            // The forward vector has length 1, so its y component is the sine of the pitch, and
            // the arcsine in degrees can be compared with the authored angle.
            const float pitch = std::asin(salvo[i]->transform()->forward().y) * 180.0f / 3.1415927f;
            EXPECT_NEAR(pitch, grill->_rollerGrillArtillerySettings.zAngle, 0.01f);
            EXPECT_NEAR(salvo[i]->Lifespan(), c.lifespan, 1e-4f);
            EXPECT_NEAR(salvo[i]->gravityAdd, c.gravity, 1e-4f);
        }
        // Clears the salvo and the weapon, so the next case gets a newly given grill and an empty
        // scene.
        for (SpawnedProjectile* sausage : salvo) Engine::Object::Destroy(sausage->gameObject());
        Frame();
        shooter->Weapon->RemoveLocally();
    }
}

// One draw for the blast, once on each kart in reach, never on the caster.
TEST_F(WeaponKindsTest, ASausageBlastHitsEachKartInReachOnceWithOneDraw) {
    // This kart stands 4 m to the side of the target, so a blast halfway between them is 2 m from
    // each. The far kart is 25 m behind the target and has to stay out of reach.
    Kart* beside = AddKart({.offset = {4, 0, 20}, .name = "Beside"});
    Kart* far = AddKart({.offset = {0, 0, 45}, .name = "Far"});
    // All karts are recorded, because the empty lists expected below would prove nothing for a
    // kart without a subscription.
    Record(beside);
    Record(far);
    Record(shooter);
    Frame();
    auto* grill = Kind<TarnwellKartPhysics::RollerGrillArtillery>();
    Give(shooter, grill);
    const std::vector<SpawnedProjectile*> salvo = Fire(shooter, PowerupType::RollerGrillArtillery);
    ASSERT_EQ(salvo.size(), 3u);
    const Engine::Vector3 between = (target->transform()->position() + beside->transform()->position()) * 0.5f;
    salvo[0]->transform()->SetPosition(between);
    // The sausage was moved through its transform, so the physics world must be brought up to date
    // before the blast looks for karts in reach.
    Engine::Physics::SyncTransforms();
    grill->OnExplosionHandler(salvo[0]);
    ASSERT_EQ(hits[target].size(), 1u);
    ASSERT_EQ(hits[beside].size(), 1u);
    // The handler draws once for the blast, so both karts must show the same amount.
    EXPECT_EQ(hits[target][0].Damage, hits[beside][0].Damage);
    EXPECT_GE(hits[target][0].Damage, 13);
    EXPECT_LE(hits[target][0].Damage, 15);
    EXPECT_EQ(hits[target][0].ProjectyleType, PowerupType::RollerGrillArtillery);
    EXPECT_TRUE(hits[far].empty());

    // A second sausage is set off right on top of the shooter, where only the rule about the
    // caster can keep it from being hit.
    salvo[1]->transform()->SetPosition(shooter->transform()->position());
    Engine::Physics::SyncTransforms();
    grill->OnExplosionHandler(salvo[1]);
    EXPECT_TRUE(hits[shooter].empty()) << "the caster's own blast spares it";
}

TEST_F(WeaponKindsTest, ADonutMineLiesTwentySecondsSlowsThroughAShieldAndTheSweetToothShortensTheCooldown) {
    GivePerks({{Perk::SweetTooth, 50}});
    auto* donut = Kind<TarnwellKartPhysics::DonutMinesDispenser>();
    Give(shooter, donut);
    const std::vector<SpawnedProjectile*> mines = Fire(shooter, PowerupType::DonutMinesDispenser);
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_FLOAT_EQ(mines[0]->Lifespan(), 20.0f);
    EXPECT_EQ(mines[0]->projectileType, Marvane::ProjectileType::Ground);
    // The cooldown is 2 s * (1 - 50 / 100) = 1 s. It is checked at 0.9 s, when it must still run,
    // and at 1.1 s, when it must be over. Without the perk the second check would fail.
    RunFor(0.9);
    EXPECT_TRUE(shooter->Weapon->IsCooldown());
    RunFor(0.2);
    EXPECT_FALSE(shooter->Weapon->IsCooldown()) << "2 s less the perk's 50 %";

    // The shield goes on before the contact, and all three effects are then checked: full damage,
    // the slow applied, and 8 slices still there.
    Give(target, Kind<TarnwellKartPhysics::PizzaShield>(), 1, false);
    donut->OnProjectileCollisionHandler(mines[0], target);
    ASSERT_EQ(hits[target].size(), 1u);
    EXPECT_GE(hits[target][0].Damage, 34);
    EXPECT_LE(hits[target][0].Damage, 36);
    EXPECT_NE(target->Buffs.GetStatModifier(donut->_buffSettings.buffId), nullptr) << "a shield does not stop the mine";
    EXPECT_EQ(target->Buffs.Get<Marvane::PizzaShieldBuff>()->SlicesAmount, 8) << "a ground hit spends no slice";
}

TEST_F(WeaponKindsTest, TheMachineGumFiresItsMagazineFallsSilentForTheChargeCooldownAndSpinsItsBarrel) {
    auto* gum = Kind<TarnwellKartPhysics::MachineGum>();
    Give(shooter, gum);
    auto* rotator = shooter->Weapon->WeaponObject->GetComponentInChildren<
        TarnwellKartPhysics::Weapons::MachineGum::MachineGumBarrelRotator>();
    ASSERT_NE(rotator, nullptr);
    std::vector<double> shots;
    // Simulated time, advanced by the loop below. The callback captures it and the list by
    // reference and notes when each shot really left.
    double now = 0;
    shooter->Weapon->OnShootCallback.Subscribe([&](float) { shots.push_back(now); });
    const float step = 1.0f / 50.0f;
    bool spunAfterFirstShot = false;
    // Shoot is called every frame, as if the trigger were held, but only shots that the cooldowns
    // let through reach the callback.
    for (; now < 22.0; now += step) {
        shooter->Weapon->Shoot();
        // Sampled only between the first and the second shot, so it shows that a single shot is
        // enough to start the barrel.
        if (shots.size() == 1) spunAfterFirstShot = spunAfterFirstShot || rotator->Spinning();
        Frame(step);
    }
    EXPECT_TRUE(spunAfterFirstShot);
    const int magazine = gum->_machineGumSettings.chargesAmount;
    // Two full magazines are needed, since the loop below reads the shots up to index 2 * magazine
    // - 1.
    ASSERT_GE(shots.size(), static_cast<std::size_t>(2 * magazine));
    for (int i = 1; i < 2 * magazine; ++i) {
        const double gap = shots[i] - shots[i - 1];
        // Gap i lies between shots i - 1 and i, so i == magazine is the pause before the second
        // magazine. With a magazine of 3, gaps 1, 2, 4 and 5 would be ordinary and gap 3 the
        // pause. The lower bound takes off the time spent firing, as the charge cooldown may
        // already run during the magazine. Ordinary gaps may be off by two frames, because shots
        // fall only on frame steps.
        if (i == magazine)
            EXPECT_GT(gap, gum->_machineGumSettings.singleChargeCooldown - gum->_machineGumSettings.cooldown * magazine)
                << "silence between the magazines";
        else
            EXPECT_NEAR(gap, gum->_machineGumSettings.cooldown, 2 * step) << "shot " << i;
    }
    // The spin ends half a second after the shots stop.
    shooter->Weapon->RemoveLocally();
    Give(shooter, gum);
    // The barrel is looked up again because the weapon object was replaced; the earlier pointer
    // belongs to the one that was removed.
    rotator = shooter->Weapon->WeaponObject->GetComponentInChildren<
        TarnwellKartPhysics::Weapons::MachineGum::MachineGumBarrelRotator>();
    RunFor(9);
    shooter->Weapon->Shoot();
    Frame(step);
    EXPECT_TRUE(rotator->Spinning());
    // One second is twice the time the spin lasts after a shot, so the barrel must have come to
    // rest.
    RunFor(1);
    EXPECT_FALSE(rotator->Spinning());

    // Another peer's copy spins on the replayed use alone.
    shooter->IsOwner = false;
    // Calls Use directly and not Shoot, with the kart marked as not owned, so the spin cannot
    // depend on the local trigger.
    shooter->Weapon->Use();
    Frame(step);
    EXPECT_TRUE(rotator->Spinning());
    shooter->IsOwner = true;
}

TEST_F(WeaponKindsTest, EachGumShotTakesOneColourForItsMeshTrailAndImpact) {
    Give(shooter, Kind<TarnwellKartPhysics::MachineGum>());
    std::set<int> chosen;
    for (int shot = 0; shot < 8; ++shot) {  // within one magazine
        const std::vector<SpawnedProjectile*> fired = Fire(shooter, PowerupType::MachineGum);
        ASSERT_EQ(fired.size(), 1u);
        auto* colour = fired[0]->GetComponent<TarnwellKartPhysics::Weapons::MachineGum::MachineGumProjectileRandomColor>();
        ASSERT_NE(colour, nullptr);
        // The index is checked before anything is read with it, because materials and vfxObjects
        // are both indexed by it below. The two lists must keep the same order for mesh, trail and
        // impact to match.
        ASSERT_GE(colour->Chosen(), 0);
        ASSERT_LT(colour->Chosen(), static_cast<int>(colour->materials.size()));
        chosen.insert(colour->Chosen());
        const Engine::Material& material = colour->materials[static_cast<std::size_t>(colour->Chosen())];
        EXPECT_EQ(colour->meshRenderer->material, material.name);
        EXPECT_EQ(colour->trailRenderer->startColor, material.color);
        // The trail ends at 90 % of the material's red, green and blue but stays opaque: a channel
        // of 1.0 ends at 0.9, while alpha remains 1.
        const Engine::Color end = colour->trailRenderer->endColor;
        EXPECT_NEAR(end.r, material.color.r * 0.9f, 1e-5f);
        EXPECT_NEAR(end.g, material.color.g * 0.9f, 1e-5f);
        EXPECT_NEAR(end.b, material.color.b * 0.9f, 1e-5f);
        EXPECT_FLOAT_EQ(end.a, 1.0f);
        EXPECT_EQ(fired[0]->projectileImpactVFX, colour->vfxObjects[static_cast<std::size_t>(colour->Chosen())]);
        Engine::Object::Destroy(fired[0]->gameObject());
        // Gives the cooldown time to pass, so that the next Fire really returns one shot.
        RunFor(0.8);
    }
    // Eight shots must show at least two different colours. A colour picked once per weapon would
    // leave a single entry in the set.
    EXPECT_GT(chosen.size(), 1u) << "the colour is drawn per shot";
}

TEST_F(WeaponKindsTest, APopcornShotFiresItsPelletsEverywhereButOnlyTheShootersPeerDeals) {
    auto* popcorn = Kind<TarnwellKartPhysics::PopcornShotgun>();
    Give(shooter, popcorn);
    const std::vector<SpawnedProjectile*> pellets = Fire(shooter, PowerupType::PopcornShotgun);
    ASSERT_EQ(pellets.size(), 18u);
    // Two steps of 20 ms: long enough for pellets that start close together to touch, and too
    // short for the cooldown to matter.
    RunFor(0.04);
    EXPECT_EQ(Projectiles(PowerupType::PopcornShotgun).size(), 18u) << "pellets of one shot do not end each other";
    for (SpawnedProjectile* pellet : pellets) {
        EXPECT_TRUE(pellet->IsOwner) << "each peer flies its own";
        EXPECT_EQ(pellet->GetComponent<Marvane::NetworkProjectileBehaviour>(), nullptr) << "pellets are local";
        // Each pellet is handed to the handler by itself, with the list cleared first, so the
        // range of 6 to 7 holds for one pellet and not for the whole shot.
        hits[target].clear();
        popcorn->OnProjectileCollisionHandler(pellet, target);
        ASSERT_EQ(hits[target].size(), 1u);
        EXPECT_GE(hits[target][0].Damage, 6);
        EXPECT_LE(hits[target][0].Damage, 7);
        Heal(target);
    }

    // The same shot replayed on a peer that does not own the shooter shows pellets that deal nothing.
    shooter->IsOwner = false;
    std::vector<SpawnedProjectile*> before = Projectiles(PowerupType::PopcornShotgun);
    // Activate runs the shot from the cast properties without going through the weapon's trigger.
    // The 18 pellets from before are still live, so the total must be 36.
    popcorn->Activate(shooter->GetComponent<TarnwellKartPhysics::ItemCaster>()->GetCastProps());
    std::vector<SpawnedProjectile*> all = Projectiles(PowerupType::PopcornShotgun);
    ASSERT_EQ(all.size(), before.size() + 18);
    hits[target].clear();
    // Projectiles are listed in creation order, so the last one surely belongs to the replayed
    // shot and not to the first.
    popcorn->OnProjectileCollisionHandler(all.back(), target);
    EXPECT_TRUE(hits[target].empty());
    shooter->IsOwner = true;
}

// The own kart hears a hit's impact; a slice that holds silences all but the mine's.
TEST_F(WeaponKindsTest, TheOwnKartHearsItsImpactUnlessASliceHoldsButAMineAlways) {
    Marvane::SoundManager* sounds = StartSounds();
    ASSERT_NE(sounds->Settings(), nullptr);
    struct Case {
        // The rows pair each kind with the impact sound it plays; the machine gum shares the soda
        // launcher's.
        PowerupType type;
        TarnwellKartPhysics::Item* kind;
        Marvane::SoundType sound;
        bool shielded, heard;
    } cases[] = {
        {PowerupType::SodaLauncher, Kind<TarnwellKartPhysics::SodaLauncher>(), Marvane::SoundType::SodaLauncherImpact, false, true},
        {PowerupType::SodaLauncher, Kind<TarnwellKartPhysics::SodaLauncher>(), Marvane::SoundType::SodaLauncherImpact, true, false},
        {PowerupType::MachineGum, Kind<TarnwellKartPhysics::MachineGum>(), Marvane::SoundType::SodaLauncherImpact, true, false},
        {PowerupType::PopcornShotgun, Kind<TarnwellKartPhysics::PopcornShotgun>(), Marvane::SoundType::PopcornShotgunImpact, false, true},
        {PowerupType::PopcornShotgun, Kind<TarnwellKartPhysics::PopcornShotgun>(), Marvane::SoundType::PopcornShotgunImpact, true, false},
        {PowerupType::DonutMinesDispenser, Kind<TarnwellKartPhysics::DonutMinesDispenser>(), Marvane::SoundType::DonutMinesImpact, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Drops the shield left from the case before, so that an unshielded case really is one.
        shooter->Buffs.RemoveAll();
        // The buff is added directly and not through Give, so the shooter gets a shield without
        // holding a pizza.
        if (c.shielded) shooter->Buffs.Add(std::make_shared<Marvane::PizzaShieldBuff>(8, 10.0f))->Apply(shooter, nullptr);
        // The target's shot, turned on the own kart.
        Give(target, c.kind);
        // The shot comes from the target because the shooter is the own kart, and here it has to
        // be the one that is hit, not the caster.
        const std::vector<SpawnedProjectile*> shot = Fire(target, c.type);
        ASSERT_FALSE(shot.empty());
        const int before = Playing(sounds, c.sound);
        c.kind->OnProjectileCollisionHandler(shot[0], shooter);
        // Compares against the count taken just before the hit, since sounds of earlier cases may
        // still be live. One contact adds one sound, even for popcorn, where only the first pellet
        // is used.
        EXPECT_EQ(Playing(sounds, c.sound) - before, c.heard ? 1 : 0);
        for (SpawnedProjectile* p : shot) Engine::Object::Destroy(p->gameObject());
        target->Weapon->RemoveLocally();
        Heal(shooter);
        Frame();
    }
}

TEST_F(WeaponKindsTest, AFridayBrawlScalesAWeaponHitRoundedToTheNearest) {
    // Sets the clock to noon inside the event's only day, before the calendar reads its dates.
    SetUtc(2024, 12, 5, 12, 0, 0);
    Marvane::CalendarEventsManager calendar;
    Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", R"([{"$type": "Marvane.DTO.FridayBrawlEvent",
        "DamageMultiplier": 1.25, "Dates": [{"startDate": "2024-12-05 00:00", "endDate": "2024-12-06 00:00"}]}])"}};
    calendar.OnGetTitleData(&map);
    calendar.GetActiveEventsString();
    auto* soda = Kind<TarnwellKartPhysics::SodaLauncher>();
    soda->SetEventsManager(&calendar);
    Give(shooter, soda);
    SpawnedProjectile* can = Fire(shooter, PowerupType::SodaLauncher).at(0);
    // Both products end in a half, which goes to the even neighbour: 10 * 1.25 = 12.5 gives 12,
    // and 14 * 1.25 = 17.5 gives 18. Cutting off would give 17 for the second, and rounding halves
    // up would give 13 for the first.
    for (auto [damage, scaled] : {std::pair{10, 12}, std::pair{14, 18}}) {
        // Equal lower and upper bounds take the chance out of the draw, so the scaled result is
        // exact.
        soda->_sodaLauncherSettings.damage = {damage, damage};
        hits[target].clear();
        soda->OnProjectileCollisionHandler(can, target);
        ASSERT_EQ(hits[target].size(), 1u);
        EXPECT_EQ(hits[target][0].Damage, scaled) << damage;
        Heal(target);
    }
    // The calendar is local to this test while the soda belongs to the catalogue, so the pointer
    // is taken back before the calendar goes away.
    soda->SetEventsManager(nullptr);
}

TEST_F(WeaponKindsTest, TheGroundMineDealsItsOwnHitUnlessASliceOrInvincibilityStopsIt) {
    struct Case {
        const char* name;
        bool shield, invincible;
        bool owner;  // false: another peer's copy of the mine, which hears the same contact
        bool hit;
    } cases[] = {{"bare", false, false, true, true},
                 {"a pizza slice", true, false, true, false},
                 {"invincible", false, true, true, false},
                 {"another peer's copy", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->Buffs.RemoveAll();
        hits[target].clear();
        if (c.shield) Give(target, Kind<TarnwellKartPhysics::PizzaShield>(), 1, false);
        if (c.invincible) target->Buffs.Add(std::make_shared<Marvane::InvincibilityBuff>(30.0f, false))->Apply(target, nullptr);
        // Spawned 10 m behind the shooter, away from both karts, so the only contacts are the ones
        // raised by hand below.
        Net::NetworkEntity* entity = runtime->Instantiate(Marvane::SpawnableEntityIds::GroundDonutMineProjectile, nullptr,
                                                          shooter->transform()->position() + Engine::Vector3(0, 0, -10));
        ASSERT_NE(entity, nullptr);
        auto* mine = entity->gameObject()->GetComponent<SpawnedProjectile>();
        auto* activator = entity->gameObject()->GetComponent<Marvane::ProjectileActivator>();
        ASSERT_NE(activator, nullptr);
        Frame();
        // Setup makes the shooter the caster, which is the damage dealer checked below.
        mine->Setup(shooter);
        mine->IsOwner = c.owner;
        // The contact is raised twice on purpose. The second must change nothing: the bare kart
        // takes one hit, and the shielded one loses one slice, not two.
        mine->OnKartCollision.Raise(mine, target);
        mine->OnKartCollision.Raise(mine, target);
        const bool slowed = target->Buffs.GetStatModifier(activator->_buffSettings.buffId) != nullptr;
        EXPECT_EQ(slowed, c.hit);
        if (c.hit) {
            ASSERT_EQ(hits[target].size(), 1u) << "one hit per mine";
            EXPECT_EQ(hits[target][0].Damage, activator->_damage);
            EXPECT_EQ(hits[target][0].DamageDealer, shooter);
        } else {
            EXPECT_TRUE(hits[target].empty());
        }
        if (c.shield) {
            // Down from 8, unlike the dispenser's mine, which passes the shield and spends no
            // slice.
            EXPECT_EQ(target->Buffs.Get<Marvane::PizzaShieldBuff>()->SlicesAmount, 7);
        }
        Heal(target);
        mine->IsOwner = true;
        entity->Destroy();
        Frame();
    }
}

TEST_F(WeaponKindsTest, AtWakeTheKindsTakeTheirSettingsAndDebuffsFromTheTitleData) {
    // Order matters: the service is added and filled before the second catalogue is built, because
    // the kinds read their settings once, when they wake. The fixture's own catalogue woke
    // earlier, without this data, so it cannot be used here.
    Marvane::ServiceLocator::Instance()->Add<Marvane::TitleDataManager>(&titleData);
    titleData.Init();
    titleMap = {{"WeaponSettings_PROD1", R"({"SodaLauncherSettings": {"cooldown": 2},
                                           "DonutMinesDispenserSettings": {"lifeSpan": 12}})"},
                {"BuffSettings_PROD1", R"({"SodaLauncherSlow": {"buffSource": 1, "buffId": "SodaLauncherSlow",
                     "effectDuration": 7, "maxStacks": 2,
                     "statModifiers": [{"buffTarget": 0, "affectedStat": 4, "effectValue": -5, "isPercentage": false}]}})"}};
    titleData.Refresh(&titleMap, false);
    titleData.SetContainsTitleDataKeys(&titleMap);
    Engine::GameObject* later = MakeObject("LaterCatalogue");
    Marvane::WeaponCatalogue::Build(*later);
    auto* soda = later->GetComponentInChildren<TarnwellKartPhysics::SodaLauncher>();
    auto* donut = later->GetComponentInChildren<TarnwellKartPhysics::DonutMinesDispenser>();
    ASSERT_NE(soda, nullptr);
    ASSERT_NE(donut, nullptr);
    EXPECT_FLOAT_EQ(soda->Settings().cooldown, 2.0f);
    EXPECT_EQ(donut->Settings().lifeSpan, 12);
    EXPECT_FLOAT_EQ(soda->_buffSettings.effectDuration, 7.0f);
    EXPECT_EQ(soda->_buffSettings.maxStacks, 2);
    ASSERT_EQ(soda->_buffSettings.Modifiers().size(), 1u);
    EXPECT_EQ(soda->_buffSettings.Modifiers()[0].effectValue, -5);
    EXPECT_EQ(donut->_buffSettings.buffId, "DonutMineSlow") << "an id without an entry keeps the authored record";
    EXPECT_FLOAT_EQ(donut->_buffSettings.effectDuration, 3.0f);

    // Checks that the weapon follows the loaded value and not just the settings object: with a
    // cooldown of 2 s it is still busy at 1.9 s and ready at 2.1 s.
    Give(shooter, soda);
    shooter->Weapon->Shoot();
    RunFor(1.9);
    EXPECT_TRUE(shooter->Weapon->IsCooldown());
    RunFor(0.2);
    EXPECT_FALSE(shooter->Weapon->IsCooldown());
}

TEST_F(WeaponKindsTest, TheAuthoredCatalogueHasTheSixWeaponsTheirProjectileTemplatesAndTheirBuffEntries) {
    auto* items = TarnwellKartPhysics::ItemManager::Instance();
    ASSERT_NE(items, nullptr);
    for (PowerupType type : {PowerupType::SodaLauncher, PowerupType::PizzaShield, PowerupType::RollerGrillArtillery,
                             PowerupType::DonutMinesDispenser, PowerupType::MachineGum, PowerupType::PopcornShotgun})
        EXPECT_NE(items->GetItem(type), nullptr) << static_cast<int>(type);

    namespace Ids = Marvane::SpawnableEntityIds;
    // The kind expected for each networked projectile. The donut mine has two entries, dispensed
    // and lying on the ground, and popcorn has none because its pellets are local. An id added to
    // Ids::Projectiles needs a row here, or at() throws.
    const std::map<int, PowerupType> kinds = {
        {Ids::DonutMinesDispenserProjectile, PowerupType::DonutMinesDispenser},
        {Ids::GroundDonutMineProjectile, PowerupType::DonutMinesDispenser},
        {Ids::MachineGumItemProjectile, PowerupType::MachineGum},
        {Ids::PizzaShieldProjectile, PowerupType::PizzaShield},
        {Ids::RollerGrillArtilleryProjectile, PowerupType::RollerGrillArtillery},
        {Ids::SodaLauncherProjectile, PowerupType::SodaLauncher},
    };
    for (int id : Ids::Projectiles) {
        // Names is indexed by the entity id, and the template is registered under that same name.
        const std::string name(Ids::Names[id]);
        SCOPED_TRACE(name);
        Engine::GameObject* made = engine->Scenes().Instantiate(name);
        ASSERT_NE(made, nullptr);
        auto* projectile = made->GetComponent<SpawnedProjectile>();
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->powerupType, kinds.at(id));
        // The hit test tells projectiles from walls by this component.
        EXPECT_NE(made->GetComponent<Marvane::SpawnedProjectileItem>(), nullptr);
        EXPECT_NE(made->GetComponent<Marvane::NetworkProjectileBehaviour>(), nullptr);
        Engine::Object::Destroy(made);
    }
    Frame();

    // The debuffs the hits carry have their title-data entries, by their own ids.
    std::ifstream in(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/BuffSettings_PROD1.json");
    std::map<std::string, Marvane::BuffSettings> entries;
    std::string error;
    ASSERT_TRUE(JsonRecords::ReadText(std::string(std::istreambuf_iterator<char>(in), {}), entries, error)) << error;
    auto* soda = Kind<TarnwellKartPhysics::SodaLauncher>();
    auto* donut = Kind<TarnwellKartPhysics::DonutMinesDispenser>();
    // The ids must differ because GetItem also looks a weapon up by its buff id, as checked below.
    EXPECT_NE(soda->_buffSettings.buffId, donut->_buffSettings.buffId);
    for (const Marvane::BuffSettings* buff : {&soda->_buffSettings, &donut->_buffSettings}) {
        SCOPED_TRACE(buff->buffId);
        // Stops here when the entry is missing, since the at() calls that follow would throw.
        ASSERT_TRUE(entries.contains(buff->buffId));
        EXPECT_EQ(entries.at(buff->buffId).buffSource, buff->buffSource);
        EXPECT_FALSE(entries.at(buff->buffId).Modifiers().empty());
    }
    EXPECT_EQ(items->GetItem(PowerupType::SodaLauncher, soda->_buffSettings.buffId), soda);

    // The weapons' perks read as percents: a factor such as 1.2 would add 1.2 %.
    std::ifstream perksFile(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/Perks_PROD1.json");
    Marvane::TitleDataMap map{{"Perks_PROD1", std::string(std::istreambuf_iterator<char>(perksFile), {})}};
    perks.OnGetTitleData(&map);
    for (Perk perk : {Perk::Aquaman, Perk::SausageThrower, Perk::SweetTooth}) {
        // The lower bound catches a factor written where a percent belongs: 1.2 fails and 20
        // passes. The upper bound keeps Sweet Tooth from cutting a cooldown to zero, as 100 %
        // would.
        EXPECT_GE(perks.GetValueForPerk(perk), 5.0f) << static_cast<int>(perk);
        EXPECT_LT(perks.GetValueForPerk(perk), 100.0f) << static_cast<int>(perk);
    }
    EXPECT_EQ(items->GetItem(PowerupType::DonutMinesDispenser, donut->_buffSettings.buffId), donut);
}

}  // namespace
