/*
 * Checks when a bot's caster fires its weapon or uses its booster. Each test places one other
 * kart, fills the bot's slots, binds a caster to the bot with Init and then calls Update by hand
 * after a frame. Slot callbacks count shots and uses, and the caster's own pause and search
 * counter show its timing. Besides the condition for each powerup, the tests cover the pause
 * shared by both slots, the limit on forward searches, and a kart that is not yet initialised or
 * already gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceLocator.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/AISettings.h"
#include "karts/Kart.h"
#include "karts/KartAICaster.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::PowerupType;
using Marvane::AI::KartAICaster;
using TarnwellKartPhysics::Kart;
using Engine::Vector3;

namespace {

// Links the template registered in SetUp to the weapon properties made in Hold; both must use the
// same name, or the weapon would not find its shot.
constexpr const char* kShotTemplate = "AICasterTestShot";

// A bot facing +Z on testground, one other kart that each case puts somewhere (far away when it
// needs none), and slots the cases fill directly: a shot is seen on the weapon slot, a use on the
// booster slot, and both through the pause the caster starts.
class KartAICasterTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        // Homing shots reach 30 m, need no clear sight, and home on anything ahead.
        engine->Scenes().RegisterTemplate(kShotTemplate, [](Engine::GameObject& root) {
            auto* shot = root.AddComponent<Marvane::SpawnedProjectile>();
            shot->powerupType = PowerupType::SodaLauncher;
            shot->maxHomingDist = 30;
            shot->useLineOfSight = false;
            shot->minHomingAngle = 0.5f;
        });
        bot = AddKart({.offset = {0, 0, 0}, .name = "Bot"});
        other = AddKart({.offset = kFarAway, .name = "Other"});
        karts.AddKart(bot);
        karts.AddKart(other);
        bot->Weapon->OnShootCallback.Subscribe([this](float) { ++shots; });
        bot->Booster->OnUsed.Subscribe([this](Marvane::KartBooster*) { ++boosts; });
        Frame();
        // Read after a frame, so that later placements are relative to where the bot really
        // stands, not to the offset it was created with.
        home = bot->transform()->position();
    }
    void TearDown() override {
        karts.Dispose();
        GameKartFixture::TearDown();
    }

    // The other kart this far from the bot, at the bot's height.
    void PlaceOther(Vector3 offset) {
        other->transform()->SetPosition(home + offset);
        // Makes physics queries see the new position at once; otherwise a ray or range query could
        // still meet the kart at its old place.
        Engine::Physics::SyncTransforms();
    }
    // Fills both slots for a case. An empty slot is written as id -1 with no properties.
    void Hold(PowerupType weapon, PowerupType booster) {
        if (weapon == PowerupType::None) {
            bot->Weapon->UpdateLocally(-1, nullptr);
        } else {
            auto props = std::make_shared<Marvane::WeaponProperties>();
            // Charges cannot run out, so a weapon that stays silent was held back by the caster's
            // test or a pause, not by an earlier shot.
            props->unlimitedCharges = true;
            props->projectileTemplate = kShotTemplate;
            bot->Weapon->UpdateLocally(static_cast<int>(weapon), props);
            // Created on first need and kept, so later cases reuse the same model.
            if (!bot->Weapon->WeaponObject) bot->Weapon->SetObject(MakeObject("Model", bot->rotator.Get()));
        }
        // Cleared so that a target seen afterwards was set by the current case.
        bot->Weapon->CurrentTarget = nullptr;
        if (booster == PowerupType::None)
            bot->Booster->UpdateLocally(-1, nullptr);
        else
            bot->Booster->UpdateLocally(static_cast<int>(booster), std::make_shared<Marvane::BoosterProperties>());
    }
    // The bot's health at this share of its maximum, rounded down.
    void SetHealthPercent(float percent) {
        bot->Health->UpdateFromNetwork(static_cast<int>(std::floor(bot->Health->MaxValue() * percent / 100.0f)));
    }

    // About 212 m away, well past the 40 m within which a kart counts as near.
    static constexpr Vector3 kFarAway{150, 0, 150};
    Marvane::KartManager karts;
    Marvane::AISettings settings;
    Kart* bot = nullptr;
    Kart* other = nullptr;
    Vector3 home;
    int shots = 0;
    int boosts = 0;
};

TEST_F(KartAICasterTest, EachSlotIsUsedOnlyWhenItsTestPasses) {
    struct Case {
        const char* name;
        PowerupType weapon;
        PowerupType booster;
        std::optional<Vector3> otherAt;  // none: far away
        float healthPercent;
        bool fires;
        bool boosts;
        bool targets;  // the slot's CurrentTarget names the other kart
    };
    // Four kinds of test appear here. The pizza shield needs a kart on a ray straight back: 10 m
    // hits, 25 m is too far, and 6 m to the side misses. Mines, ice cannon and several boosters
    // accept any direction within 40 m; (30, 20) is about 36 m away. Homing weapons need a target
    // ahead within the shot's own 30 m, so 35 m fails although it counts as near. Nitro and the
    // repair kit look only at health, which must be below 80 %, not equal to it.
    const Case cases[] = {
        {"pizza shield: a kart 10 m behind is hit by the backward ray", PowerupType::PizzaShield, PowerupType::None,
         Vector3{0, 0, -10}, 100, true, false, false},
        {"pizza shield: 25 m behind is past the ray", PowerupType::PizzaShield, PowerupType::None, Vector3{0, 0, -25},
         100, false, false, false},
        {"pizza shield: a kart ahead does not count", PowerupType::PizzaShield, PowerupType::None, Vector3{0, 0, 10},
         100, false, false, false},
        {"pizza shield: near but beside the ray", PowerupType::PizzaShield, PowerupType::None, Vector3{6, 0, -10}, 100,
         false, false, false},
        {"mines: any kart within 40 m, behind too", PowerupType::DonutMinesDispenser, PowerupType::None,
         Vector3{0, 0, -35}, 100, true, false, false},
        {"mines: 45 m is too far", PowerupType::DonutMinesDispenser, PowerupType::None, Vector3{45, 0, 0}, 100, false,
         false, false},
        {"ice cannon: any kart within 40 m", PowerupType::IceCannon, PowerupType::None, Vector3{30, 0, 20}, 100, true,
         false, false},
        {"soda: a homing target ahead", PowerupType::SodaLauncher, PowerupType::None, Vector3{0, 0, 15}, 100, true,
         false, true},
        {"soda: a kart behind is no target", PowerupType::SodaLauncher, PowerupType::None, Vector3{0, 0, -15}, 100,
         false, false, false},
        {"grill: ahead but past the shot's 30 m", PowerupType::RollerGrillArtillery, PowerupType::None,
         Vector3{0, 0, 35}, 100, false, false, false},
        {"gum: a homing target ahead", PowerupType::MachineGum, PowerupType::None, Vector3{2, 0, 20}, 100, true, false,
         true},
        {"popcorn: a homing target ahead", PowerupType::PopcornShotgun, PowerupType::None, Vector3{0, 0, 8}, 100, true,
         false, true},
        {"nitro: below 80 % with nobody near", PowerupType::None, PowerupType::Nitro, std::nullopt, 79, false, true,
         false},
        {"nitro: at 80 % not even with a kart beside", PowerupType::None, PowerupType::Nitro, Vector3{5, 0, 0}, 80,
         false, false, false},
        {"repair kit: below 80 %", PowerupType::None, PowerupType::RepairKit, std::nullopt, 50, false, true, false},
        {"repair kit: full health", PowerupType::None, PowerupType::RepairKit, Vector3{5, 0, 0}, 100, false, false,
         false},
        {"invincibility: a kart within 40 m", PowerupType::None, PowerupType::Invincibility, Vector3{0, 0, -39}, 100,
         false, true, false},
        {"monster wheels: 45 m is too far", PowerupType::None, PowerupType::MonsterWheels, Vector3{45, 0, 0}, 100,
         false, false, false},
        {"bloodlust: low health alone is no reason", PowerupType::None, PowerupType::Bloodlust, std::nullopt, 10,
         false, false, false},
        {"stat modifier: a kart within 40 m", PowerupType::None, PowerupType::StatModifier, Vector3{20, 0, 0}, 100,
         false, true, false},
        {"empty slots use nothing", PowerupType::None, PowerupType::None, Vector3{0, 0, 10}, 10, false, false, false},
        {"firing and boosting in one frame", PowerupType::IceCannon, PowerupType::Invincibility, Vector3{10, 0, 0},
         100, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceOther(c.otherAt.value_or(kFarAway));
        SetHealthPercent(c.healthPercent);
        Hold(c.weapon, c.booster);
        // The callbacks stay subscribed for the whole test, so the counts have to start again for
        // each case.
        shots = boosts = 0;
        // A new caster for each case starts with no pause and no stored search result; a reused
        // one would still be waiting after the previous use.
        KartAICaster caster;
        caster.Init(bot, &settings);
        Frame();
        caster.Update();
        EXPECT_EQ(shots, c.fires ? 1 : 0);
        EXPECT_EQ(boosts, c.boosts ? 1 : 0);
        const bool used = c.fires || c.boosts;
        EXPECT_FLOAT_EQ(caster.InnerUsageCooldown(), used ? 2.0f : 0.0f) << "any use starts the one 2 s pause";
        // Only the homing weapons leave a target behind; mines and the ice cannon fire without
        // setting one.
        EXPECT_EQ(bot->Weapon->CurrentTarget, c.targets ? other->transform() : nullptr);
    }
}

TEST_F(KartAICasterTest, ACoolingWeaponIsSkippedButTheBoosterStillRunsAndThePauseHoldsBoth) {
    PlaceOther({10, 0, 0});
    Hold(PowerupType::IceCannon, PowerupType::Invincibility);
    // Far longer than the frames that follow, so the weapon cannot become ready by itself before
    // the test stops the cooldown.
    bot->Weapon->StartCooldown(30);
    ASSERT_TRUE(bot->Weapon->IsCooldown());
    KartAICaster caster;
    caster.Init(bot, &settings);
    Frame();
    caster.Update();
    EXPECT_EQ(shots, 0) << "a cooling weapon is never fired";
    EXPECT_EQ(boosts, 1) << "the booster check runs in the same step";
    EXPECT_FLOAT_EQ(caster.InnerUsageCooldown(), 2.0f);

    // The cooldown ends and a new booster arrives: both wait out the pause, then go in one frame.
    Hold(PowerupType::IceCannon, PowerupType::Invincibility);
    bot->Weapon->Cooldown.Stop();
    ASSERT_FALSE(bot->Weapon->IsCooldown());
    // Only the booster's count needs clearing, as the weapon has not fired yet.
    boosts = 0;
    int frames = 0;
    // Ends at the first use of either slot, so the checks below show whether both went in that
    // same frame. The limit of 90 keeps a caster that never acts from looping forever.
    while (shots + boosts == 0 && frames < 90) {
        Frame();
        caster.Update();
        ++frames;
    }
    // At 30 frames a second, 2 s are 60 frames; the upper bound leaves room for two more.
    EXPECT_GE(frames, 60) << "not before 2 s of frames";
    EXPECT_LE(frames, 62);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(boosts, 1) << "in the same frame";
    EXPECT_FLOAT_EQ(caster.InnerUsageCooldown(), 2.0f);
}

TEST_F(KartAICasterTest, TheForwardSearchRunsAtMostEveryFifthOfASecondAndAnswersFromItsLastResult) {
    PlaceOther({0, 0, 15});
    Hold(PowerupType::SodaLauncher, PowerupType::None);
    KartAICaster caster;
    caster.Init(bot, &settings);
    Frame();
    // The question has a side effect: a search that finds a kart also sets it as the weapon's
    // target, and one that finds nothing clears it.
    EXPECT_TRUE(caster.EnemiesInFront());
    EXPECT_EQ(bot->Weapon->CurrentTarget, other->transform());
    EXPECT_EQ(caster.ForwardSearches(), 1);

    // The target leaves: the stored answer stands until the next search, which clears the target.
    PlaceOther(kFarAway);
    int framesStillSeen = 0;
    // Asks once per frame until a second search takes place. Frames answered with yes in the
    // meantime come from the stored result, since the kart has already left.
    while (caster.ForwardSearches() == 1 && framesStillSeen < 30) {
        Frame();
        if (caster.EnemiesInFront()) ++framesStillSeen;
    }
    // 0.2 s are 6 frames, with one frame of tolerance on either side.
    EXPECT_GE(framesStillSeen, 5) << "0.2 s of frames at 30 a second";
    EXPECT_LE(framesStillSeen, 7);
    EXPECT_EQ(bot->Weapon->CurrentTarget, nullptr);

    // Asked every frame for 3 s: never more than one search per 0.2 s, and no long gaps.
    const int before = caster.ForwardSearches();
    for (int frame = 0; frame < 90; ++frame) {
        Frame();
        caster.EnemiesInFront();
    }
    const int searches = caster.ForwardSearches() - before;
    // 3 s hold at most 15 searches at 0.2 s each; at least 10 means the average gap is no longer
    // than about 0.3 s.
    EXPECT_GE(searches, 10);
    EXPECT_LE(searches, 15);
}

TEST_F(KartAICasterTest, SlotsAreTakenOnlyOnceTheKartHasInitialisedAndAGoneKartUsesNothing) {
    PlaceOther({10, 0, 0});
    Hold(PowerupType::IceCannon, PowerupType::None);
    // Cleared before Init, so the caster has to wait for the kart's notice instead of taking the
    // slots right away.
    bot->IsInitialized = false;
    KartAICaster caster;
    caster.Init(bot, &settings);
    Frame();
    caster.Update();
    EXPECT_EQ(shots, 0) << "no slot before the kart's own initialisation";
    bot->IsInitialized = true;
    // Raised by hand in place of the kart's own initialisation; the next Update can already fire,
    // with no further frame between.
    bot->OnInitialized.Raise();
    caster.Update();
    EXPECT_EQ(shots, 1);

    // A caster dropped before its kart initialised leaves no handler behind.
    bot->IsInitialized = false;
    {
        KartAICaster dropped;
        dropped.Init(bot, &settings);
    }
    // The dropped caster is destroyed by now, so a handler left behind would run on an object that
    // no longer exists.
    bot->OnInitialized.Raise();

    KartAICaster late;
    late.Init(bot, &settings);
    // Lets this caster take its slots first, so that what follows tests the loss of a kart already
    // in use.
    bot->OnInitialized.Raise();
    Engine::Object::Destroy(bot->gameObject());
    // The destruction takes effect during this frame; after it the caster still refers to a kart
    // that is gone.
    Frame();
    late.Update();
    EXPECT_FALSE(late.AnyEnemiesNearby());
    // A missing kart does not count as one with low health, which would otherwise be a reason to
    // use a repair kit.
    EXPECT_FALSE(late.LowHealth());
}

}  // namespace
