/*
 * Drives the ice cannon from shot to slow in a simulated round: a shot puts a beam buff on the
 * kart, the beam starts a trail, the trail deals damage and lays freeze areas behind the kart, and
 * an area puts a speed-reducing buff on another kart inside it. The shared fixture builds the
 * sound service, the item catalogue and a shooter standing on the ground; the tests then fire,
 * drive or teleport karts and step time. Durations are checked by reading state shortly before and
 * shortly after a limit, so the lengths and order of the time steps are part of those checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "combat/BuffRegistry.h"
#include "combat/IceCannon.h"
#include "combat/IceCannonAreaBuff.h"
#include "combat/IceCannonBuff.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/IceCannonTrail.h"
#include "combat/IceCannonTriggerArea.h"
#include "combat/IceCannonWeapon.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::IceCannonAreaBuff;
using Marvane::IceCannonBuff;
using Marvane::IceCannonTrail;
using Marvane::IceCannonTriggerArea;
using Marvane::SoundType;
using Marvane::StatModifierBuff;
using Marvane::VehicleStat;
using Kart = TarnwellKartPhysics::Kart;
using Perk = Marvane::Enumerators::Perk;

// A running single-player round on testground with the gameplay scene's ice cannon (the authored
// content: item, model, trail and freeze-area templates) and a sound service; the own kart
// shoots, the others are bots. Frames of 1/32 s.
class IceCannonTest : public GameKartFixture {
protected:
    // The order matters: the sound settings asset is added before the sound manager's Init, the
    // templates are registered before the catalogue is built, and the ItemManager component comes
    // last on its object, when the items it has to find exist. The shooter joins before the
    // gameplay scene starts; further karts are added by the tests in mid-round.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        auto container = std::make_shared<Marvane::SoundSettingsContainer>();
        for (SoundType type : {SoundType::IceCannonShot, SoundType::IceCannonImpact})
            container->soundSettings.sounds.push_back(
                {type, std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"clip", 30}), 1, 1});
        // Volume falls in a straight line from 1 at distance 0 to 0 at 100000, so at the few
        // metres used here distance hardly changes it: at 20 it is still 0.9998.
        container->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 100000, 0);
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", container);
        sounds = MakeObject("Sounds")->AddComponent<Marvane::SoundManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sounds);
        sounds->Init();

        Marvane::IceCannonCatalogue::RegisterTemplates(engine->Scenes());
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        Marvane::IceCannonCatalogue::Build(*catalogue);
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        iceCannon = TarnwellKartPhysics::ItemManager::Instance()->GetItem<Marvane::IceCannon>();
        // A fatal failure here makes gtest skip the test body, so the tests can use iceCannon
        // without checking it again.
        ASSERT_NE(iceCannon, nullptr);

        shooter = Player("Shooter", {0, 0, 0}, true);
        gameplay.Init();
        StartRound();
        // Gives the kart a second to settle on its wheels. The beam ends when its kart is off the
        // ground, so a shot from a kart still in the air would spoil the tests that follow.
        RunFor(1.0);
        ASSERT_TRUE(shooter->grounded || shooter->airGrounded);
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp stopped early, hence the null check. The sounds are
        // disposed while the engine set up by the base fixture still exists.
        if (sounds) sounds->Dispose();
        GameKartFixture::TearDown();
    }
    // Adds a kart together with a player object bound to it. By default it is a bot; mine makes it
    // the local player's kart, which decides whether its shot is heard. Positions are offsets
    // handed to AddKart.
    Kart* Player(const std::string& name, Engine::Vector3 offset, bool mine = false,
                 Marvane::Enumerators::KartId id = Marvane::Enumerators::KartId::SportKart1) {
        Kart* kart = AddKart({.offset = offset, .kart = id, .myVehicle = mine, .name = name});
        auto* player = MakeObject(name + "Player")->AddComponent<Marvane::MatchPlayerBehaviour>();
        player->Bind(kart);
        return kart;
    }
    // A perk needs two things: a value in the title data and the perk in the kart's own set. The
    // value goes through the same JSON text as real title data, so 5.9 for IceBlood is sent as
    // "Value": 5.900000.
    void GivePerk(Kart* kart, Perk perk, float value) {
        const std::string name(Marvane::Enumerators::EnumName(perk));
        Marvane::TitleDataMap map{{"Perks_PROD1", R"({"PerksSettings": [{"Perk": ")" + name + R"(", "Value": )" +
                                                      std::to_string(value) + "}]}"}};
        perks.OnGetTitleData(&map);
        kart->PlayerData->KartPerks.insert(perk);
    }
    void Equip(Kart* kart) { kart->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(iceCannon, 1, true); }
    // No frame runs between the shot and the lookup, so the beam has to be on the kart as soon as
    // Shoot returns. Gives null when the shot added no beam. Each call equips a fresh item first.
    IceCannonBuff* Fire(Kart* kart) {
        Equip(kart);
        kart->Weapon->Shoot();
        return kart->Buffs.Get<IceCannonBuff>();
    }
    // Gives null when the weapon has no model. Callers use the result unchecked, so they may ask
    // only while the cannon is still equipped.
    Engine::Animator* ModelAnimator(Kart* kart) const {
        Engine::GameObject* model = kart->Weapon->WeaponObject.Get();
        return model != nullptr ? model->GetComponentInChildren<Engine::Animator>(true) : nullptr;
    }
    // Hands out shared ownership, so a test can keep the source and look at it after the manager
    // has dropped it. Gives null when no shot sound is live.
    std::shared_ptr<Marvane::SoundSource> Shot() const {
        for (const auto& source : sounds->LiveSources())
            if (source->SoundType() == SoundType::IceCannonShot) return source;
        return nullptr;
    }
    // 1/32 has an exact binary value, so adding up frames brings no rounding error into the timing
    // checks; half a second is 16 frames.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    Marvane::SoundManager* sounds = nullptr;
    Marvane::IceCannon* iceCannon = nullptr;
    Kart* shooter = nullptr;
};

// Equips without firing first, so that the smoke can be seen on while the cannon is ready and off
// right after the shot.
TEST_F(IceCannonTest, FiringPutsTheBeamOnTheShooterWithItsTrailAnimationSmokeAndLoopingSound) {
    Equip(shooter);
    Engine::GameObject* model = shooter->Weapon->WeaponObject.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform()->parent(), shooter->weaponSlotBack->transform()) << "mounted on the back";
    auto* marker = model->GetComponentInChildren<Marvane::IceCannonWeapon>(true);
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->iceSmokeVfx);
    EXPECT_TRUE(marker->iceSmokeVfx->activeSelf());

    shooter->Weapon->Shoot();
    IceCannonBuff* beam = shooter->Buffs.Get<IceCannonBuff>();
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->Trail(), nullptr);
    EXPECT_EQ(beam->Trail()->Target(), shooter);
    EXPECT_TRUE(beam->Trail()->CanDamage()) << "the own kart's trail hurts and lays areas";
    EXPECT_TRUE(ModelAnimator(shooter)->GetBool("Active"));
    EXPECT_FALSE(marker->iceSmokeVfx->activeSelf());
    ASSERT_NE(Shot(), nullptr);
    EXPECT_TRUE(Shot()->Parameters()->Loop);
    // A blend of 0 plays the sound flat, without a position in the world, as suits the kart the
    // player sits in.
    EXPECT_EQ(Shot()->Parameters()->SpatialBlend, 0.0f);
    EXPECT_EQ(shooter->Weapon->Type, Marvane::PowerupType::IceCannon) << "one unlimited charge: the slot keeps it";

    // The cooldown of 5 s brings the smoke back.
    RunFor(5.2);
    // The beam itself is over after about 3.5 s, so smoke at 5.2 s shows the end of the cooldown,
    // not of the beam. The marker is still valid because the slot kept the weapon.
    EXPECT_TRUE(marker->iceSmokeVfx->activeSelf());
}

TEST_F(IceCannonTest, AJumpOneSecondAfterFiringEndsTheBeamTheSoundFadesAndTheTrailGoesAfterItsLifetime) {
    IceCannonBuff* beam = Fire(shooter);
    ASSERT_NE(beam, nullptr);
    // The trail object outlives the beam and is destroyed later. The Ref turns false at that
    // point, where a plain pointer would dangle.
    Engine::Ref<IceCannonTrail> trail(beam->Trail());
    RunFor(1.0);
    // The beam must still run after a second on the ground; otherwise its end below could not be
    // put down to the jump.
    ASSERT_EQ(shooter->Buffs.Get<IceCannonBuff>(), beam);
    auto sound = Shot();
    ASSERT_NE(sound, nullptr);

    // Far enough up that neither the wheels nor the corner probes find the ground.
    shooter->transform()->SetPosition(shooter->transform()->position() + Engine::Vector3{0, 6, 0});
    // Stepping one frame at a time stops the clock at the frame where the beam ends, so the fade
    // and lifetime waits below are counted from there. The cap of 16 frames is half a second;
    // reaching it fails the check after the loop.
    int frames = 0;
    while (shooter->Buffs.Get<IceCannonBuff>() != nullptr && frames < 16) {
        RunFor(1.0 / 32.0);
        ++frames;
    }
    EXPECT_EQ(shooter->Buffs.Get<IceCannonBuff>(), nullptr) << "the beam ends once the kart leaves the ground";
    EXPECT_LT(frames, 16);
    EXPECT_FALSE(ModelAnimator(shooter)->GetBool("Active"));
    ASSERT_TRUE(trail);
    // The ended beam lets go of the trail: it follows no kart any more, but the object stays so
    // its points can fade.
    EXPECT_EQ(trail->Target(), nullptr);
    // The sound is marked disposed at once, while its audio source lives on until the fade is
    // done; the two states have to be checked apart.
    EXPECT_TRUE(sound->Disposed);
    EXPECT_NE(sound->AudioSource(), nullptr) << "fading";
    RunFor(0.4);
    EXPECT_EQ(sound->AudioSource(), nullptr) << "gone after its 0.3 s fade";

    // The stopped trail's points fade over the ice lifetime (4 s), then the object goes.
    RunFor(3.4);
    // 0.4 + 3.4 = 3.8 s after the beam's end is still inside the 4 s lifetime; the next 0.4 s
    // bring it to 4.2 s.
    EXPECT_TRUE(trail);
    RunFor(0.4);
    EXPECT_FALSE(trail);
}

// Brackets the maximum duration: the beam is there after 3.4 s and gone after 3.6 s. The kart
// drives all the while, as the ribbon needs movement to get its points.
TEST_F(IceCannonTest, TheBeamStopsAfterItsMaximumDurationAndTheTrailLaysItsRibbonBehindTheKart) {
    IceCannonBuff* beam = Fire(shooter);
    ASSERT_NE(beam, nullptr);
    Engine::Ref<IceCannonTrail> trail(beam->Trail());
    Drive(shooter, {.accel = 1});
    RunFor(3.4);
    EXPECT_EQ(shooter->Buffs.Get<IceCannonBuff>(), beam);
    ASSERT_TRUE(trail);
    auto* ribbon = trail->GetComponentInChildren<Engine::TrailRenderer>();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->time, iceCannon->Settings().configurable.iceLifetime) << "points live as long as the ice";
    EXPECT_GT(ribbon->positionCount(), 5);
    // Behind the kart, on the ground.
    const Engine::Vector3 local = shooter->transform()->InverseTransformPoint(trail->transform()->position());
    // The trail position is taken into the kart's own frame, so a negative z means behind it
    // whatever way it has turned while driving.
    EXPECT_LT(local.z, -2.0f);
    RunFor(0.2);
    EXPECT_EQ(shooter->Buffs.Get<IceCannonBuff>(), nullptr);
    EXPECT_EQ(trail->Target(), nullptr);
    EXPECT_FALSE(trail->Areas().empty()) << "the own kart's drive tiled its path with freeze areas";
}

// The victim stands 5 m behind the bot, where the trail is laid when the bot drives off. Damage
// must work without a drawn ribbon: the health falls while the ribbon's point count stays 0,
// although a second of driving has passed.
TEST_F(IceCannonTest, OnTheMatchServerABotsTrailStillHurtsButItsRibbonKeepsNoPoints) {
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    Kart* bot = Player("Bot", {0, 0, 30});
    Kart* victim = Player("Victim", {0, 0, 25});
    RunFor(0.5);
    IceCannonBuff* beam = Fire(bot);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->Trail(), nullptr);
    EXPECT_TRUE(beam->Trail()->CanDamage()) << "the host deals its bots' trail damage";
    EXPECT_EQ(Shot(), nullptr) << "no sound for a bot";
    Drive(bot, {.accel = 1});
    RunFor(1.0);
    EXPECT_LT(victim->Health->CurrentValue(), victim->Health->MaxValue());
    EXPECT_EQ(beam->Trail()->GetComponentInChildren<Engine::TrailRenderer>(true)->positionCount(), 0);
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
}

// With hits at least 0.5 s apart, 3 s hold at most seven, at 0, 0.5 and so on to 3.0, and six if
// the first comes a little late. Neither kart drives, so the victim stays in the sphere
// throughout.
TEST_F(IceCannonTest, AKartThreeSecondsInTheDamageSphereIsHitSixOrSevenTimesNeverTwiceWithinTheInterval) {
    Kart* victim = Player("Victim", {0, 0, -5});
    RunFor(0.5);
    std::vector<double> hits;
    // Records the time of each real hit; events with an amount of 0 or less are not hits and would
    // distort both the count and the intervals.
    victim->Health->OnDamage.Subscribe([&](Kart*, int amount) {
        if (amount > 0) hits.push_back(Engine::Time::TimeSinceStart());
    });
    std::vector<int> shooterHits;
    shooter->Health->OnDamage.Subscribe([&](Kart*, int amount) {
        if (amount > 0) shooterHits.push_back(amount);
    });
    // Read after the settling time, so that the loss is measured from the shot on and not from
    // full health.
    const int before = victim->Health->CurrentValue();

    ASSERT_NE(Fire(shooter), nullptr);
    RunFor(3.0);
    EXPECT_GE(hits.size(), 6u);
    EXPECT_LE(hits.size(), 7u);
    // The small tolerance absorbs rounding in the clock's values. Starting at 1 gives every hit a
    // predecessor and leaves an empty list alone.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], 0.5 - 1e-6) << "hit " << i;
    const int taken = before - victim->Health->CurrentValue();
    // Each hit may cost 8 to 10 points, so six hits must add up to 48 to 60 and seven to 56 to 70.
    EXPECT_GE(taken, static_cast<int>(hits.size()) * 8);
    EXPECT_LE(taken, static_cast<int>(hits.size()) * 10);
    EXPECT_TRUE(shooterHits.empty()) << "the shooter is never hurt by its own trail";
}

// The drive of 1.5 s is shorter than the beam's life, so the beam and its trail can still be
// fetched afterwards. The empty input then releases the throttle.
TEST_F(IceCannonTest, TheShooterIsNeitherHurtNorSlowedInItsOwnAreasWhileAnotherKartIsSlowedOnItsOwnSpeed) {
    ASSERT_NE(Fire(shooter), nullptr);
    Drive(shooter, {.accel = 1});
    RunFor(1.5);
    Drive(shooter, {});
    IceCannonTrail* trail = shooter->Buffs.Get<IceCannonBuff>()->Trail();
    ASSERT_NE(trail, nullptr);
    std::vector<IceCannonTriggerArea*> areas = trail->Areas();
    ASSERT_GE(areas.size(), 2u);

    // Two karts of different speeds parked in the first area, and the shooter driven back into it.
    Kart* slow = Player("Slow", {20, 0, 0}, false, Marvane::Enumerators::KartId::BattleKart1);
    Kart* fast = Player("Fast", {25, 0, 0}, false, Marvane::Enumerators::KartId::SportKart1);
    // A precondition of the test: if both karts had the same reduction, a slow shared between them
    // could not be told from one worked out for each.
    ASSERT_NE(IceCannonAreaBuff::SpeedReduction(slow->SpeedStat(), slow->MaxBaseSpeed(), 30),
              IceCannonAreaBuff::SpeedReduction(fast->SpeedStat(), fast->MaxBaseSpeed(), 30));
    const Engine::Vector3 at = areas.front()->transform()->position();
    // The karts are put 2.4 m apart so that they do not overlap, and half a metre up so that they
    // drop into the area.
    slow->transform()->SetPosition(at + Engine::Vector3{-1.2f, 0.5f, 0});
    fast->transform()->SetPosition(at + Engine::Vector3{1.2f, 0.5f, 0});
    Engine::Collider* shooterCollider = shooter->GetComponent<TarnwellKartPhysics::ItemCaster>()->kartCol;
    ASSERT_NE(shooterCollider, nullptr);
    // The shooter is not moved. Its collider is passed to the area's trigger callback by hand,
    // which tests the owner exception without depending on driving.
    areas.front()->OnTriggerStay(*shooterCollider);
    RunFor(0.1);

    EXPECT_EQ(shooter->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), nullptr);
    for (Kart* kart : {slow, fast}) {
        StatModifierBuff* applied = kart->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID);
        ASSERT_NE(applied, nullptr) << kart->KartName();
        ASSERT_EQ(applied->Settings().Modifiers().size(), 1u);
        const Marvane::BuffStatModifier& modifier = applied->Settings().Modifiers()[0];
        EXPECT_EQ(modifier.affectedStat, VehicleStat::MaximumSpeed);
        // The slow is a flat, negative number of points, already worked out from the kart's own
        // speed, not a percentage left for the buff system to apply.
        EXPECT_FALSE(modifier.isPercentage);
        EXPECT_EQ(modifier.effectValue, -IceCannonAreaBuff::SpeedReduction(kart->SpeedStat(), kart->MaxBaseSpeed(), 30))
            << kart->KartName() << " carries its own reduction";
        EXPECT_LT(kart->Health->CurrentValue(), kart->Health->MaxValue()) << "trail damage inside the area";
    }
    EXPECT_EQ(shooter->Health->CurrentValue(), shooter->Health->MaxValue());
}

TEST_F(IceCannonTest, TheSlowTakesItsPercentOfTheKartsUnbuffedTopSpeedAndIceBloodAddsToIt) {
    // The points are far below a plain share of topSpeed: 30 percent of 118 would be about 35, yet
    // 7 is expected. The two rows with speedStat 0 and a percentage above 0 are the rounding ties,
    // 3.5 to 4 at 35 percent and 2.5 to 2 at 25 percent.
    struct Case {
        int speedStat, topSpeed, percent, points;
    };
    // Halves round to even: 3.5 gives 4, 2.5 gives 2.
    for (const Case& c : std::vector<Case>{{6, 118, 30, 7}, {6, 118, 35, 8}, {10, 130, 30, 9}, {10, 130, 40, 11},
                                           {0, 70, 35, 4}, {0, 70, 25, 2}, {3, 100, 0, 0}})
        EXPECT_EQ(IceCannonAreaBuff::SpeedReduction(c.speedStat, c.topSpeed, c.percent), c.points)
            << c.speedStat << " / " << c.topSpeed << " at " << c.percent << " %";

    // Through the registry, as a freeze area or a received event applies it: IceBlood 5 on the
    // area's owner adds 5 percent points; a missing owner kart holds no perk.
    Kart* victim = Player("Victim", {0, 0, 12});
    Marvane::ISyncedBuff* registered = gameplay.BuffRegistry()->Get(IceCannonAreaBuff::BUFF_ID);
    ASSERT_NE(registered, nullptr);
    auto expected = [&](int percent) {
        return -IceCannonAreaBuff::SpeedReduction(victim->SpeedStat(), victim->MaxBaseSpeed(), percent);
    };
    registered->ApplyTo(victim, shooter);
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID)->Settings().Modifiers()[0].effectValue, expected(30));
    // The perk value 5.9 is expected to count as 5 whole points, which makes 30 + 5 = 35 percent.
    GivePerk(shooter, Perk::IceBlood, 5.9f);
    registered->ApplyTo(victim, shooter);
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID)->Settings().Modifiers()[0].effectValue, expected(35));
    EXPECT_EQ(victim->Buffs.Count(), 1u) << "a one-stack slow replaces the running one";
    // Without an owner the slow falls back to 30 percent, so the bonus belongs to the one
    // application and does not stick to the registered buff.
    registered->ApplyTo(victim, nullptr);
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID)->Settings().Modifiers()[0].effectValue, expected(30));
    EXPECT_EQ(iceCannon->Settings().configurable.speedReductionPercentage, 30) << "the perk changed a clone only";
}

// The area is made from its template without a trail, and AddDebuff is called directly, so the
// victim need not stand inside. The owner player exists but was never bound to a kart.
TEST_F(IceCannonTest, AFreezeAreaWhoseOwnerHasNoKartLeftStillSlowsWithoutAPerk) {
    Kart* victim = Player("Victim", {0, 0, 12});
    auto* owner = MakeObject("GonePlayer")->AddComponent<Marvane::MatchPlayerBehaviour>();
    Engine::GameObject* object = engine->Scenes().Instantiate(Marvane::IceCannonCatalogue::FreezeAreaTemplate);
    auto* area = object->GetComponent<IceCannonTriggerArea>();
    ASSERT_NE(area, nullptr);
    area->Init(iceCannon->Settings().Clone(), owner);
    area->AddDebuff(victim);
    EXPECT_NE(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), nullptr);
    // The area goes by itself after the ice lifetime.
    Engine::Ref<Engine::GameObject> ref(object);
    RunFor(4.1);
    EXPECT_FALSE(ref);
}

TEST_F(IceCannonTest, AKartKeepsTheSlowForItsDurationAfterLeavingTheLastAreaAndEnteringOnlyRefreshesIt) {
    Kart* victim = Player("Victim", {0, 0, 20});
    RunFor(0.5);
    const Engine::Vector3 ground = victim->transform()->position();
    // Lays a single area with no beam or trail involved. It is placed before Init and gets its own
    // clone of the settings, so the areas do not share settings with the cannon.
    auto lay = [&](Engine::Vector3 at) {
        Engine::GameObject* object = engine->Scenes().Instantiate(Marvane::IceCannonCatalogue::FreezeAreaTemplate);
        object->transform()->SetPosition(at);
        object->GetComponent<IceCannonTriggerArea>()->Init(iceCannon->Settings().Clone(), shooter->Player);
    };
    const float duration = iceCannon->Settings().buffSettings->effectDuration;
    ASSERT_GT(duration, 1.0f);
    lay(ground);
    RunFor(0.2);
    ASSERT_NE(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), nullptr);

    // Held inside longer than one slow lasts: the kart is slowed again at once.
    RunFor(duration + 0.5);
    StatModifierBuff* slow = victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID);
    ASSERT_NE(slow, nullptr);
    int added = 0;
    // Subscribed after the re-slow above, so the counter sees just what happens from here on. It
    // must stay 0: a refresh adds no buff.
    victim->Buffs.OnBuffAdded.Subscribe([&](Marvane::IBuff*) { ++added; });

    // Out of that area and into a second one while still slowed: the same slow, its timer restarted.
    lay(ground + Engine::Vector3{0, 0, 12});
    victim->transform()->SetPosition(ground + Engine::Vector3{0, 0.3f, 12});
    RunFor(0.2);
    EXPECT_EQ(added, 0);
    // Comparing pointers proves it is the same buff object and not an equal new one. Its time left
    // is near the full duration again, less the 0.2 s just run.
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), slow);
    EXPECT_NEAR(slow->GetExpirationTime(), duration, 0.25f);
    // This wait separates entry from exit. A timer counted from the entry would have run 1.0 +
    // duration - 0.3 s at the next check and be over, so a slow that is still there must have been
    // renewed up to the exit.
    RunFor(0.8);

    // Out of every area: the slow runs its full duration from the exit, then ends.
    victim->transform()->SetPosition(ground + Engine::Vector3{30, 0.3f, 12});
    RunFor(duration - 0.3);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), slow);
    RunFor(0.5);
    EXPECT_EQ(victim->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID), nullptr);
}

TEST_F(IceCannonTest, ABeamEndsWhenTheWeaponIsUnequippedOrTheKartSwitchedOffAndTheRegistryRebuildsOneOnAnyKart) {
    IceCannonBuff* beam = Fire(shooter);
    ASSERT_NE(beam, nullptr);
    shooter->GetComponent<TarnwellKartPhysics::ItemCaster>()->RemoveCurrentItem();
    EXPECT_EQ(shooter->Buffs.Get<IceCannonBuff>(), nullptr);

    // This shot comes well within the first one's 5 s cooldown. It still works because Fire gives
    // the kart a new item.
    ASSERT_NE(Fire(shooter), nullptr);
    shooter->gameObject()->SetActive(false);
    EXPECT_EQ(shooter->Buffs.Get<IceCannonBuff>(), nullptr) << "a kart switched off ends its beam";
    shooter->gameObject()->SetActive(true);

    // Another peer's copy rebuilds the beam from the event: it shows the trail but hurts nobody.
    Kart* bot = Player("Bot", {8, 0, 0});
    // Clearing IsOwner makes this kart the copy of one that another peer controls. That peer deals
    // the damage, so the rebuilt trail must not deal it a second time.
    bot->IsOwner = false;
    Marvane::ISyncedBuff* registered = gameplay.BuffRegistry()->Get(IceCannonBuff::BUFF_ID);
    ASSERT_NE(registered, nullptr);
    registered->ApplyTo(bot, bot);
    IceCannonBuff* rebuilt = bot->Buffs.Get<IceCannonBuff>();
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt->Trail(), nullptr);
    EXPECT_FALSE(rebuilt->Trail()->CanDamage());
    // The rebuilt beam was never fired through the weapon, yet it obeys the same maximum duration
    // and ends by itself.
    RunFor(3.6);
    EXPECT_EQ(bot->Buffs.Get<IceCannonBuff>(), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
