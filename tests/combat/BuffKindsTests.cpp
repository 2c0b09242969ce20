/*
 * Each kind of buff is given to a kart in a running single-player round, and the tests follow its
 * timer, its effect on health, stats and scale, and the models it shows. Most tests build the
 * scene objects they need, give the buff, then alternate simulated time with checks placed shortly
 * before and after an expected change. Hits go through the kart's health, which is where
 * invincibility, pizza slices and bloodlust come into play. Quest and achievement steps count only
 * after a test has switched the peer to match server mode.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/BloodlustBuff.h"
#include "combat/BuffController.h"
#include "combat/BuffTester.h"
#include "combat/ContinuousKartHeal.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemFamilies.h"
#include "combat/ItemManager.h"
#include "combat/MonsterWheelsBuff.h"
#include "combat/PizzaShieldBuff.h"
#include "combat/StatModifierBuff.h"
#include "backend/TitleDataManager.h"
#include "karts/Kart.h"
#include "karts/KartEffectsController.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::BloodlustBuff;
using Marvane::BuffSettings;
using Marvane::BuffStatModifier;
using Marvane::DamageIgnoredType;
using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::InvincibilityBuff;
using Marvane::MonsterWheelsBuff;
using Marvane::PizzaShieldBuff;
using Marvane::PowerupType;
using Marvane::VehicleStat;
using Kart = TarnwellKartPhysics::Kart;

// Builds a record with a single modifier. Its stack limit is left at the default of 1, which the
// replacement test further down depends on.
BuffSettings StatSettings(const std::string& id, float duration, VehicleStat stat, int value, bool percent) {
    BuffSettings settings;
    settings.buffId = id;
    settings.effectDuration = duration;
    BuffStatModifier modifier;
    modifier.affectedStat = stat;
    modifier.effectValue = value;
    modifier.isPercentage = percent;
    settings.SetModifiers({modifier});
    return settings;
}

// Karts of a single-player match whose round runs, each with a player record; frames of 1/32 s.
class BuffKindsTest : public GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        StartRound();
        kart = Player("Pilot", true);
        Frame();
    }
    void TearDown() override {
        // Only tests that called BeMatchServer have a network manager. Its mode is put back before
        // the base fixture tears down, so the server role doesn't reach the next test.
        if (network) network->SetModeId(Marvane::MultiplayerModeId::Unknown);
        GameKartFixture::TearDown();
    }
    Kart* Player(const std::string& name, bool mine = false) {
        // Karts stand 6 units apart along x: the first at 0, the second at 6. The count is read
        // before the new record is pushed.
        Kart* added = AddKart({.offset = {static_cast<float>(players.size()) * 6.0f, 0, 0}, .myVehicle = mine, .name = name});
        players.push_back(std::make_unique<Marvane::MatchPlayerData>());
        players.back()->Name = name;
        // The kart gets a plain pointer to a record owned by the players list. Each record has its
        // own allocation, so it stays put when the list grows.
        added->PlayerData = players.back().get();
        return added;
    }
    // Adds first and applies second, as two steps. The list keeps the buff alive, so the returned
    // pointer is good only while the buff is listed.
    template <typename T, typename... Args>
    T* Give(Kart* target, Args&&... args) {
        T* buff = target->Buffs.Add(std::make_shared<T>(std::forward<Args>(args)...));
        buff->Apply(target, nullptr);
        return buff;
    }
    // Returns the health really taken, which can be less than the amount: 0 for an absorbed or
    // ignored hit, or what was left when the victim had less. The dealer may be null.
    static int Hit(Kart* victim, Kart* dealer, int amount, bool air = false, PowerupType type = PowerupType::SodaLauncher) {
        DamageParameters hit(amount, DamageReason(DamageReasonId::WeaponFromAnotherKart));
        hit.DamageDealer = dealer;
        hit.AirProjectileHit = air;
        hit.ProjectyleType = type;
        return victim->Health->TakeDamage(hit);
    }
    // The peer counts quest and achievement steps from here on, as the match server does.
    void BeMatchServer() {
        // Kept in the fixture so that TearDown can reset the mode.
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    }
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    Kart* kart = nullptr;
    Marvane::NetworkManager* network = nullptr;
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> players;
};

TEST_F(BuffKindsTest, AnInvincibilityClosesItsShellBeforeItsEndAndEndsOnTime) {
    auto* shellObject = MakeObject("Invincibility");
    // Hidden at the start, so the later check proves that the buff itself switched the shell on.
    shellObject->SetActive(false);
    Engine::Animator* shell = shellObject->AddComponent<Engine::Animator>();
    ASSERT_NE(kart->EffectsController, nullptr);
    kart->EffectsController->invincibility = shell;

    auto* buff = Give<InvincibilityBuff>(kart, 6.0f, false);
    EXPECT_TRUE(shellObject->activeSelf());
    RunFor(4.4);
    // The closing trigger falls between 4.4 s and 4.6 s of the 6 s. The buff still protects while
    // the shell closes: it is listed at 5.9 s and gone at 6.1 s.
    EXPECT_TRUE(shell->FiredTriggers().empty());
    RunFor(0.2);
    // Comparing the whole list also proves that the trigger fired just once.
    EXPECT_EQ(shell->FiredTriggers(), std::vector<std::string>{"End"});
    RunFor(1.3);
    EXPECT_EQ(kart->Buffs.Get<InvincibilityBuff>(), buff);
    RunFor(0.2);
    EXPECT_EQ(kart->Buffs.Get<InvincibilityBuff>(), nullptr);
    EXPECT_FALSE(shellObject->activeSelf());
}

TEST_F(BuffKindsTest, APizzaShieldGetsItsSlicesBackOnePerPeriodFromTheFirstLoss) {
    // The pizza weapon's model: four slices and the absorption particles.
    auto* model = MakeObject("PizzaShield");
    for (int i = 0; i < 4; ++i) MakeObject("Slice" + std::to_string(i), model->transform());
    // The holder's children must be the four slices alone. The size check runs after the particles
    // have joined the same model, so it also shows that they are not counted as a slice.
    auto* holder = model->AddComponent<Marvane::WeaponPartsHolder>();
    auto* particles = MakeObject("Absorbtion", model->transform())->AddComponent<Engine::ParticleSystem>();
    ASSERT_EQ(holder->Children().size(), 4u);
    // The shield reaches its slices and particles through the kart's weapon object, so this must
    // be set before the buff is given.
    kart->Weapon->WeaponObject = model;
    // Counts the slices that are visible, to compare the model with the shield's own number.
    auto shown = [&] {
        int count = 0;
        for (int i = 0; i < 4; ++i) count += holder->Children()[i]->gameObject()->activeSelf() ? 1 : 0;
        return count;
    };

    // Four slices, one back every 6 s. Losses at 0 s and 3 s leave 2. The first returns at 6 s and
    // the second at 12 s, since the second loss doesn't restart the running period.
    auto* shield = Give<PizzaShieldBuff>(kart, 4, 6.0f);
    EXPECT_TRUE(kart->Health->HasPizzaProtection());
    EXPECT_TRUE(shield->UseCharge());
    EXPECT_TRUE(particles->isPlaying());
    RunFor(3);
    EXPECT_TRUE(shield->UseCharge());
    EXPECT_EQ(shield->SlicesAmount, 2);
    EXPECT_EQ(shown(), 2);
    RunFor(2.9);
    EXPECT_EQ(shield->SlicesAmount, 2);
    RunFor(0.2);
    EXPECT_EQ(shield->SlicesAmount, 3) << "6 s after the first hit, not the second";
    EXPECT_EQ(shown(), 3);
    RunFor(5.8);
    EXPECT_EQ(shield->SlicesAmount, 3);
    RunFor(0.2);
    EXPECT_EQ(shield->SlicesAmount, 4);
    EXPECT_EQ(shown(), 4);
    // Two more periods pass with a full shield, and the number stays at its total.
    RunFor(12);
    EXPECT_EQ(shield->SlicesAmount, 4) << "no slice beyond the total";
}

TEST_F(BuffKindsTest, AnEmptyPizzaShieldAbsorbsNothingAndAShieldWithoutItsModelStillWorks) {
    // One slice and no model on the weapon: the shield logs what it misses but still takes hits.
    // No frames run in this test, so the slice cannot come back between the two hits.
    auto* shield = Give<PizzaShieldBuff>(kart, 1, 10.0f);
    EXPECT_TRUE(logs->Contains("weaponPartsHolder == null"));
    Kart* shooter = Player("Shooter");
    const int before = kart->Health->CurrentValue();
    // The last slice absorbs the whole hit. The same hit then costs 10, because an empty shield
    // has no charge to use.
    EXPECT_EQ(Hit(kart, shooter, 10, true), 0);
    EXPECT_EQ(shield->SlicesAmount, 0);
    EXPECT_FALSE(kart->Health->HasPizzaProtection());
    EXPECT_TRUE(logs->Contains("Pizza Absorbtion vfx not found! Target: Pilot"));
    EXPECT_FALSE(shield->UseCharge());
    EXPECT_EQ(Hit(kart, shooter, 10, true), 10);
    EXPECT_EQ(kart->Health->CurrentValue(), before - 10);
}

TEST_F(BuffKindsTest, BloodlustHealsTheDealerByAShareOfTheNominalDamage) {
    Kart* victim = Player("Victim");
    // Lowered first, so the heals have room below the maximum and show in full.
    kart->Health->UpdateFromNetwork(40);
    Give<BloodlustBuff>(kart, 15.0f, 0.5f);

    // Half of 15 is 7.5, rounded to 8, which lifts the dealer from 40 to 48.
    EXPECT_EQ(Hit(victim, kart, 15), 15);
    EXPECT_EQ(kart->Health->CurrentValue(), 48) << "round(0.5 x 15) = 8";
    // Leaves the victim less health than the hit is worth, so the damage taken (5) and the nominal
    // damage (15) differ. The heal is 8 again, not one worked out from 5.
    victim->Health->UpdateFromNetwork(5);
    EXPECT_EQ(Hit(victim, kart, 15), 5);
    EXPECT_EQ(kart->Health->CurrentValue(), 56) << "the nominal 15 counts, not the 5 taken";
    // Without the buff a hit heals nothing.
    kart->Buffs.Get<BloodlustBuff>()->Dispose();
    Hit(Player("Other"), kart, 15);
    EXPECT_EQ(kart->Health->CurrentValue(), 56);
}

TEST_F(BuffKindsTest, BloodlustOnTheMatchServerStillEndsAndLeavesTheController) {
    // Stands for a peer without effects: the buff must run its 3 s and leave the list with no
    // effects controller to call.
    kart->EffectsController.reset();
    auto* buff = Give<BloodlustBuff>(kart, 3.0f, 0.35f);
    RunFor(2.9);
    EXPECT_EQ(kart->Buffs.Get<BloodlustBuff>(), buff);
    RunFor(0.2);
    EXPECT_FALSE(kart->Buffs.HasAnyBuffs());
}

TEST_F(BuffKindsTest, TheFirefightersHealStartsFiveSecondsAfterTheLastHit) {
    // 100 of the record plus 20 points: a maximum of 120, so 4 % is 4.8, cut to 4.
    Give<Marvane::StatModifierBuff>(kart, StatSettings("Tough", 0, VehicleStat::MaximumHealth, 20, false));
    ASSERT_EQ(kart->Stat(VehicleStat::MaximumHealth), 120);
    kart->Health->UpdateFromNetwork(60);
    // This heal is not a buff in the controller's list but a local object tied to the kart, and it
    // works for as long as it lives.
    Marvane::ContinuousKartHeal heal(kart, 4.0f);

    // The first heal comes 5 s in and then one follows each second: 64, 68, 72 and 76 at 5, 6, 7
    // and 8 s.
    RunFor(4.9);
    EXPECT_EQ(kart->Health->CurrentValue(), 60);
    RunFor(0.2);
    EXPECT_EQ(kart->Health->CurrentValue(), 64);
    RunFor(1.0);
    EXPECT_EQ(kart->Health->CurrentValue(), 68);
    RunFor(2.8);  // 9.0 s: a hit
    EXPECT_EQ(kart->Health->CurrentValue(), 76);
    // Takes 10 and starts the 5 s wait again, so the health stays at 66 until the wait is over and
    // then goes on to 70.
    Hit(kart, Player("Shooter"), 10);
    EXPECT_EQ(kart->Health->CurrentValue(), 66);
    RunFor(4.9);
    EXPECT_EQ(kart->Health->CurrentValue(), 66) << "no heal until 14 s";
    RunFor(0.2);
    EXPECT_EQ(kart->Health->CurrentValue(), 70);

    // A fatal hit ends it for good, also after a heal back to life.
    Hit(kart, nullptr, 500);
    EXPECT_FALSE(heal.IsHealing());
    kart->Health->Heal(50);
    // Longer than the 5 s wait, so a heal that had only been paused would have raised the 50.
    RunFor(7);
    EXPECT_EQ(kart->Health->CurrentValue(), 50);
}

TEST_F(BuffKindsTest, AFirefighterBoundToItsPlayerGetsItsHealAndOthersDoNot) {
    // The perk's strength comes from title data, and the 4 given here is the amount read back from
    // the heal below.
    Marvane::TitleDataMap titleData = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "Firefighter", "Value": 4}]})"}};
    perks.OnGetTitleData(&titleData);
    kart->PlayerData->KartPerks.insert(Marvane::Enumerators::Perk::Firefighter);
    kart->Player = MakeObject("PilotPlayer")->AddComponent<Marvane::MatchPlayerBehaviour>();
    Kart* other = Player("Other");
    other->Player = MakeObject("OtherPlayer")->AddComponent<Marvane::MatchPlayerBehaviour>();

    // The perk must already be in the player's record, because the heal is set up while this event
    // is handled.
    Marvane::NetworkKartBehaviour::PlayerChanged.Raise(kart);
    ASSERT_NE(kart->ContinuousHeal(), nullptr);
    EXPECT_FLOAT_EQ(kart->ContinuousHeal()->HealAmount(), 4.0f);
    EXPECT_TRUE(kart->ContinuousHeal()->IsHealing());
    EXPECT_EQ(other->ContinuousHeal(), nullptr) << "no perk, no heal";
}

TEST_F(BuffKindsTest, MonsterWheelsDisposedInItsFirstSecondShrinksBackOverOneSecond) {
    auto* wheelsObject = MakeObject("MonsterWheels");
    wheelsObject->SetActive(false);
    kart->EffectsController->monsterWheels = wheelsObject->AddComponent<Engine::Animator>();
    // Read before the buff, so the stat can be compared both with its bonus and after its return.
    const int speed = kart->Stat(VehicleStat::MaximumSpeed);

    auto* wheels = Give<MonsterWheelsBuff>(kart, 1.3f, StatSettings("Monster", 6, VehicleStat::MaximumSpeed, 2, false));
    EXPECT_TRUE(wheelsObject->activeSelf());
    EXPECT_EQ(kart->Buffs.Count(), 2u) << "the wheels and their stat buff";
    EXPECT_EQ(kart->Stat(VehicleStat::MaximumSpeed), speed + 2);
    RunFor(0.5);
    const float grown = kart->transform()->localScale().x;
    // Growth to 1.3 takes one second, so half a second in, the scale is 1 + 0.3 x 0.5 = 1.15.
    EXPECT_NEAR(grown, 1.15f, 0.02f);

    // The stat bonus, the wheels and both list entries go at once, and only the scale takes time.
    // Half a second later it must lie between 1.02 and the size at disposal, and after 1.1 s it is
    // back to 1.
    wheels->Dispose();
    EXPECT_FALSE(kart->Buffs.HasAnyBuffs());
    EXPECT_EQ(kart->Stat(VehicleStat::MaximumSpeed), speed);
    EXPECT_FALSE(wheelsObject->activeSelf());
    RunFor(0.5);
    EXPECT_LT(kart->transform()->localScale().x, grown);
    EXPECT_GT(kart->transform()->localScale().x, 1.02f);
    RunFor(0.6);
    EXPECT_NEAR(kart->transform()->localScale().x, 1.0f, 0.02f);
    // Long enough for a growth still running to show: disposing halfway must stop it as well as
    // start the shrinking.
    RunFor(2);
    EXPECT_NEAR(kart->transform()->localScale().y, 1.0f, 0.02f) << "the growth does not resume";
}

TEST_F(BuffKindsTest, MonsterWheelsEndWithTheirTimerAndReplaceAOneStackStatBuffOfTheirId) {
    const BuffSettings settings = StatSettings("Monster", 6, VehicleStat::MaximumSpeed, 2, false);
    // The record allows one stack, so the stat buff that comes with the wheels takes the place of
    // this one. The count is 2, not 3.
    Give<Marvane::StatModifierBuff>(kart, settings);
    Give<MonsterWheelsBuff>(kart, 1.3f, settings);
    EXPECT_EQ(kart->Buffs.Count(), 2u);
    RunFor(1.5);
    EXPECT_NEAR(kart->transform()->localScale().z, 1.3f, 0.02f);
    // The clock stands at 5.9 s of 6 here. At 6.1 s the wheels and their stat buff are both gone.
    RunFor(4.4);
    EXPECT_NE(kart->Buffs.Get<MonsterWheelsBuff>(), nullptr);
    RunFor(0.2);
    EXPECT_FALSE(kart->Buffs.HasAnyBuffs());
}

// The hit under an invincibility is ignored and reported by the kind of invincibility.
TEST_F(BuffKindsTest, AHitUnderInvincibilityIsIgnoredAndReportedByItsKind) {
    struct Case {
        bool afterStation;
        DamageIgnoredType expected;
    };
    Kart* shooter = Player("Shooter");
    // The flag handed to the buff decides which kind of ignored damage is reported, while the hit
    // is stopped in both cases.
    for (Case c : {Case{false, DamageIgnoredType::InvincibilityBuff}, Case{true, DamageIgnoredType::InvincibilityWZ}}) {
        std::vector<DamageIgnoredType> ignored;
        // The handler writes to a list that lives for one pass of the loop, so it has to be
        // unsubscribed before the pass ends.
        auto token = kart->Health->OnDamageIgnored.Subscribe([&](Kart*, DamageIgnoredType type) { ignored.push_back(type); });
        auto* buff = Give<InvincibilityBuff>(kart, 10.0f, c.afterStation);
        const int before = kart->Health->CurrentValue();
        EXPECT_EQ(Hit(kart, shooter, 30), 0);
        EXPECT_EQ(kart->Health->CurrentValue(), before);
        EXPECT_EQ(ignored, std::vector<DamageIgnoredType>{c.expected});
        buff->Dispose();
        // The same hit lands in full once the buff is disposed, and adds no entry to the list.
        EXPECT_EQ(Hit(kart, shooter, 30), 30);
        EXPECT_EQ(ignored.size(), 1u);
        kart->Health->OnDamageIgnored.Unsubscribe(token);
    }
}

TEST_F(BuffKindsTest, AnAirHitOfAProjectileSpendsASliceAndOnlyTheMatchServerCountsIt) {
    Kart* shooter = Player("Shooter");
    auto* shield = Give<PizzaShieldBuff>(kart, 3, 30.0f);
    std::vector<DamageIgnoredType> ignored;
    kart->Health->OnDamageIgnored.Subscribe([&](Kart*, DamageIgnoredType type) { ignored.push_back(type); });
    const int before = kart->Health->CurrentValue();

    // A slice is spent only when the hit is both in the air and from a projectile. Each of these
    // two hits misses one condition, so both cost 20 and the 3 slices stay.
    EXPECT_EQ(Hit(kart, shooter, 20, false), 20) << "a ground hit";
    EXPECT_EQ(Hit(kart, shooter, 20, true, PowerupType::None), 20) << "an air hit of no projectile";
    EXPECT_EQ(shield->SlicesAmount, 3);
    EXPECT_EQ(Hit(kart, shooter, 20, true), 0);
    EXPECT_EQ(shield->SlicesAmount, 2);
    EXPECT_EQ(ignored, std::vector<DamageIgnoredType>{DamageIgnoredType::Pizza});
    // The slice was spent, but this peer is not yet the match server, so the progress stays at 0.
    EXPECT_EQ(kart->PlayerData->QuestsProgress[Marvane::Enumerators::QuestObjective::DefendWithPizza], 0);

    BeMatchServer();
    EXPECT_EQ(Hit(kart, shooter, 20, true), 0);
    // Of the four hits only the first two cost health, 20 each. The absorbed ones left it alone.
    EXPECT_EQ(kart->Health->CurrentValue(), before - 40);
    EXPECT_EQ(kart->PlayerData->QuestsProgress[Marvane::Enumerators::QuestObjective::DefendWithPizza], 1);
    EXPECT_EQ(kart->PlayerData->AchievementsProgress[Marvane::Enumerators::AchievementObjective::DefendWithPizza], 1);
}

#ifdef MARVANE_DEV_TOOLS
TEST_F(BuffKindsTest, TheBuffTesterGivesTheStatBuffOfItsKindOnceAndThenRefreshesIt) {
    auto* root = MakeObject("ItemManager");
    // The root stays off while it is filled and is switched on once the items are under it and the
    // manager is on it.
    root->SetActive(false);
    auto* soda = MakeObject("Soda", root->transform())->AddComponent<TestBuffApplier>();
    soda->settings.buffId = "Slow";
    soda->settings.effectDuration = 5;
    // This item is found for its kind but has no buff settings, which leads to the second message
    // below.
    MakeObject("Nitro", root->transform())->AddComponent<TestNitro>();
    root->AddComponent<TarnwellKartPhysics::ItemManager>();
    root->SetActive(true);
    auto* tester = MakeObject("BuffTester")->AddComponent<Marvane::BuffTester>();
    Engine::Collider* body = kart->gameObject()->GetComponentInChildren<Engine::Collider>();
    ASSERT_NE(body, nullptr);

    // The trigger is called by hand with the kart's collider, so no physics contact is needed.
    tester->OnTriggerEnter(*body);
    Marvane::StatModifierBuff* slow = kart->Buffs.GetStatModifier("Slow");
    ASSERT_NE(slow, nullptr);
    RunFor(3);
    // Of the 5 s, 2 are left by now. The second touch finds the buff by its id and sets it back to
    // 5 s instead of adding another.
    tester->OnTriggerEnter(*body);
    EXPECT_EQ(kart->Buffs.Count(), 1u);
    EXPECT_NEAR(slow->GetExpirationTime(), 5.0f, 0.05f);

    // No item of this kind exists under the root. This case and the one with empty settings each
    // log a message and give no buff, so the count stays at 1.
    tester->buffSource = PowerupType::RollerGrillArtillery;
    tester->OnTriggerEnter(*body);
    EXPECT_TRUE(logs->Contains("item for RollerGrillArtillery not found!"));
    tester->buffSource = PowerupType::Nitro;
    tester->OnTriggerEnter(*body);
    EXPECT_TRUE(logs->Contains("<color=yellow>Nitro settings is null</color>"));
    EXPECT_EQ(kart->Buffs.Count(), 1u);
}
#endif

}  // namespace
}  // namespace MarvaneTest
