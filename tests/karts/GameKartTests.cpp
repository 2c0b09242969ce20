/*
 * Checks how a game kart turns its static record, buffs and perks into driving numbers and health,
 * and how it then takes damage, boosts, switches on and off and is destroyed. The fixture puts its
 * own gameplay, config and perk managers into the shared registry, and a test steers the karts
 * through them, for example by starting the round or setting a health override. Most tests build a
 * kart with GameKart, which spawns it and then runs Initialize with a record. Anything Initialize
 * reads, such as buffs, the bot flag or the override, has to be in place before that call.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "backend/staticdata/KartStaticData.h"
#include "karts/KartTestSupport.h"
#include "karts/KartEffectsController.h"
#include "match/GameplayManager.h"
#include "platform/engine/Rendering.h"
#include "progression/PerksManager.h"

namespace KartTest {
namespace {

using Marvane::VehicleStat;
using Marvane::Enumerators::KartTypeId;
using Marvane::StaticDatas::Karts::KartStaticData;

// A kart spawned and then set up by the game kart's own initialisation, with the registry
// holding the match services the kart takes.
class GameKartTest : public KartFixture {
protected:
    // The registry receives the addresses of this fixture's members, so it must be emptied before
    // the fixture object goes away; TearDown does that ahead of the base teardown.
    void SetUp() override {
        KartFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::GameplayManager>(&gameplay);
        registry->Add<Core::Managers::GameConfigManager>(&config);
        registry->Add<Marvane::PerksManager>(&perks);
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }

    // With the default durability 3 and health 90 a kart ends up with 90 + 3 * 10 = 120 hit
    // points, the figure many tests below start from.
    static KartStaticData Record(int speed, int acceleration, int maneuverability, int damage = 3, int offroad = 3,
                                 int durability = 3, int health = 90, KartTypeId type = KartTypeId::Sport) {
        KartStaticData props;
        props.type = type;
        props.vehicleStats.speed = speed;
        props.vehicleStats.acceleration = acceleration;
        props.vehicleStats.maneuverability = maneuverability;
        props.vehicleStats.damage = damage;
        props.vehicleStats.offroad = offroad;
        props.vehicleStats.durability = durability;
        props.vehicleStats.health = health;
        return props;
    }

    // Spawns a kart; `buffs` runs before the kart's initialisation, as a buff present then would.
    template <typename Fn>
    Kart* GameKart(const KartStaticData& props, Fn&& buffs, bool isBot = false, std::vector<int> kartPerks = {}) {
        Kart* kart = SpawnKart({0, 1, 0});
        // Clears the flag so that the kart enters Initialize as a kart not yet set up.
        kart->IsInitialized = false;
        // The bot flag and the buffs come before Initialize, which already uses them for the
        // health override and the first stats.
        kart->IsBot = isBot;
        buffs(kart->Buffs);
        kart->Initialize(props, kartPerks);
        return kart;
    }
    // Shorthand for a kart without buffs, bot flag or perks.
    Kart* GameKart(const KartStaticData& props) {
        return GameKart(props, [](Marvane::BuffController&) {});
    }

    Marvane::GameplayManager gameplay;
    Core::Managers::GameConfigManager config;
    Marvane::PerksManager perks;
};

TEST_F(GameKartTest, StatTableTurnsRecordsAndBuffsIntoDrivingNumbers) {
    struct Case {
        const char* name;
        KartStaticData props;
        std::map<VehicleStat, float> multipliers;
        std::map<VehicleStat, int> bonuses;
        float maxSpeed, acceleration, turnFactor;
        int minimumRamSpeed;
    };
    // Maneuverability gets -14 instead of -10 so that even the high steer value 6 falls well below
    // zero, to -8.
    const std::map<VehicleStat, int> minusTen = {
        {VehicleStat::Acceleration, -10}, {VehicleStat::Damage, -10},          {VehicleStat::Durability, -10},
        {VehicleStat::Offroad, -10},      {VehicleStat::Maneuverability, -14},
    };
    // The expected top speeds fit (150 * multiplier + 7 * speed) / 6. Speed 5 gives (150 + 35) / 6
    // = 185 / 6, and with x1.2 it is (180 + 35) / 6 = 215 / 6. The sum before the division is held
    // between 10 and 1000: multiplier 0 with speed 0 gives 0, raised to 10, and multiplier 10
    // gives 1535, cut to 1000. A speed bonus of 2 on speed 3 drives like speed 5.
    const std::vector<Case> cases = {
        {"speed 5 accel 2 steer 6", Record(5, 2, 6), {}, {}, 185.0f / 6, 0.65f, 1.1f, 114},
        {"all zero", Record(0, 0, 0, 0, 0, 0), {}, {}, 25.0f, 0.55f, 0.8f, 93},
        {"base 3", Record(3, 3, 3), {}, {}, 28.5f, 0.70f, 0.95f, 106},
        // The multiplier scales only the maximum base speed, never the speed stat or the ram limit.
        {"speed x1.2", Record(5, 2, 6), {{VehicleStat::MaximumSpeed, 1.2f}}, {}, 215.0f / 6, 0.65f, 1.1f, 114},
        {"negative bonuses", Record(5, 2, 6), {}, minusTen, 185.0f / 6, 0.55f, 0.5f, 114},
        {"clamped low", Record(0, 2, 6), {{VehicleStat::MaximumSpeed, 0.0f}}, {}, 10.0f / 6, 0.65f, 1.1f, 93},
        {"clamped high", Record(5, 2, 6), {{VehicleStat::MaximumSpeed, 10.0f}}, {}, 1000.0f / 6, 0.65f, 1.1f, 114},
        {"speed bonus", Record(3, 3, 3), {}, {{VehicleStat::MaximumSpeed, 2}}, 185.0f / 6, 0.70f, 0.95f, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kart* kart = GameKart(c.props, [&](Marvane::BuffController& buffs) {
            buffs.BonusMultipliers = c.multipliers;
            buffs.BonusStats = c.bonuses;
        });
        // These four stats are recomputed explicitly with the buffs, while top speed and
        // acceleration are checked as Initialize left them.
        kart->UpdateDamage();
        kart->UpdateDurability();
        kart->UpdateManeuverability();
        kart->UpdateOffroad();
        EXPECT_NEAR(kart->maxSpeed, c.maxSpeed, 1e-4f);
        EXPECT_NEAR(kart->maxReverseSpeed, 0.8f * c.maxSpeed, 1e-4f);
        // The accelerations fit 0.55 + 0.05 per point: 2 points give 0.65. With the bonus of -10
        // the stat is floored at 0, which leaves 0.55.
        EXPECT_NEAR(kart->acceleration, c.acceleration, 1e-5f);
        EXPECT_FLOAT_EQ(kart->MaximumAcceleration(), kart->acceleration);
        // The turn factors fit 0.8 + 0.05 per point, so 6 points give 1.1. At -8 points the sum
        // would be 0.4, but the factor does not drop below 0.5.
        EXPECT_NEAR(kart->GetModifiedTurnSpeed(1.0f), c.turnFactor, 1e-5f);
        // The limit follows the record's speed without buffs and fits 0.62 of the unbuffed sum,
        // rounded down: 0.62 * 185 = 114.7 gives 114. The speed bonus row therefore stays at 106,
        // the value for speed 3.
        EXPECT_EQ(kart->MinimumSpeedForRamming(), c.minimumRamSpeed);
        EXPECT_GE(kart->Stat(VehicleStat::Acceleration), 0);
        EXPECT_GE(kart->Stat(VehicleStat::Damage), 0);
        EXPECT_GE(kart->Stat(VehicleStat::Offroad), 0);
    }
}

TEST_F(GameKartTest, NegativeBonusesFloorOnlyAccelerationDamageAndOffroad) {
    Kart* kart = GameKart(Record(5, 2, 6), [](Marvane::BuffController& buffs) {
        buffs.BonusStats = {{VehicleStat::Acceleration, -10}, {VehicleStat::Damage, -10},
                            {VehicleStat::Durability, -10},   {VehicleStat::Offroad, -10},
                            {VehicleStat::Maneuverability, -14}};
    });
    kart->UpdateDamage();
    kart->UpdateDurability();
    kart->UpdateManeuverability();
    kart->UpdateOffroad();
    // 2 - 10 would be -8, but this stat stops at 0, as do damage and offroad.
    EXPECT_EQ(kart->Stat(VehicleStat::Acceleration), 0);
    EXPECT_EQ(kart->Stat(VehicleStat::Damage), 0);
    EXPECT_EQ(kart->Stat(VehicleStat::Offroad), 0);
    // Durability and maneuverability may go negative: 3 - 10 = -7 and 6 - 14 = -8.
    EXPECT_EQ(kart->Stat(VehicleStat::Durability), -7);
    EXPECT_EQ(kart->Stat(VehicleStat::Maneuverability), -8);
}

TEST_F(GameKartTest, MultipliersFloorTowardMinusInfinity) {
    Kart* kart = GameKart(Record(3, 3, 3), [](Marvane::BuffController& buffs) {
        buffs.BonusMultipliers = {{VehicleStat::Damage, 1.5f}, {VehicleStat::Durability, -0.5f}};
    });
    // 3 * 1.5 = 4.5 becomes 4.
    EXPECT_EQ(kart->GetFlooredMultiplier(3.0f, VehicleStat::Damage), 4);
    // 3 * -0.5 = -1.5 becomes -2; cutting off the fraction would give -1.
    EXPECT_EQ(kart->GetFlooredMultiplier(3.0f, VehicleStat::Durability), -2);
    // A stat without a multiplier entry counts as multiplied by 1.
    EXPECT_EQ(kart->GetFlooredMultiplier(3.0f, VehicleStat::Offroad), 3);
    kart->UpdateDamage();
    kart->UpdateDurability();
    EXPECT_EQ(kart->Stat(VehicleStat::Damage), 4);
    EXPECT_EQ(kart->Stat(VehicleStat::Durability), -2);
}

TEST_F(GameKartTest, DriftingTurnsFasterThanTheFactorAlone) {
    Kart* kart = GameKart(Record(5, 2, 6));
    kart->drifting = true;
    // Maneuverability 6 gives the factor 1.1, and drifting adds 15 percent on top. The argument
    // scales the result, as the next check with 2.0 shows.
    EXPECT_NEAR(kart->GetModifiedTurnSpeed(1.0f), 1.1f * 1.15f, 1e-5f);
    EXPECT_NEAR(kart->GetModifiedTurnSpeed(2.0f), 2.0f * 1.1f * 1.15f, 1e-5f);
}

TEST_F(GameKartTest, GroundSpeedFavoursOffroadKartsUpToTheCap) {
    struct Case {
        KartTypeId type;
        int offroad;
        float expected;
    };
    // On a ground speed of 0.8 the values fit 0.03 per offroad point: 0.8 + 2 * 0.03 = 0.86 for
    // the Sport kart. The Offroad type gains another 0.16, giving 1.02. With 5 points that would
    // be 1.11, which the cap holds at 1.1.
    for (const Case& c : {Case{KartTypeId::Offroad, 2, 1.02f}, Case{KartTypeId::Offroad, 5, 1.1f},
                          Case{KartTypeId::Sport, 2, 0.86f}, Case{KartTypeId::Battle, 0, 0.8f}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.offroad);
        Kart* kart = GameKart(Record(3, 3, 3, 3, c.offroad, 3, 90, c.type));
        // Set after initialisation; the ground speed is worked out from the current value at the
        // time of the call.
        kart->maxGroundSpeed = 0.8f;
        EXPECT_NEAR(kart->GetModifiedGroundSpeed(), c.expected, 1e-5f);
    }
}

TEST_F(GameKartTest, InitializeFillsTheStatsHealthAndPerksAndAnnouncesItselfOnce) {
    Kart* kart = SpawnKart({0, 1, 0});
    kart->IsInitialized = false;
    int announced = 0;
    // Subscribed before Initialize, since the announcement is made during that call. By then the
    // kart must already count as initialised.
    kart->OnInitialized.Subscribe([&] {
        ++announced;
        EXPECT_TRUE(kart->IsInitialized);
    });
    KartStaticData props = Record(4, 2, 5, 7, 1, 6, 80, KartTypeId::Battle);
    props.id = Marvane::Enumerators::KartId::SportKart1;
    kart->Initialize(props, {static_cast<int>(Marvane::Enumerators::Perk::Amped),
                             static_cast<int>(Marvane::Enumerators::Perk::Firefighter)});
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(kart->KartType, KartTypeId::Battle);
    EXPECT_EQ(kart->SpeedStat(), 4);
    // The base speed does not depend on the speed stat, which is 4 here.
    EXPECT_EQ(kart->MaxBaseSpeed(), 150);
    ASSERT_NE(kart->Health, nullptr);
    // 80 from the record plus 6 durability points at 10 each. The same sum appears as the
    // MaximumHealth stat below.
    EXPECT_EQ(kart->Health->MaxValue(), 140);
    EXPECT_EQ(kart->Health->CurrentValue(), 140);
    const std::map<VehicleStat, int> expected = {
        {VehicleStat::Acceleration, 2}, {VehicleStat::Damage, 7},         {VehicleStat::Durability, 6},
        {VehicleStat::Maneuverability, 5}, {VehicleStat::MaximumHealth, 140}, {VehicleStat::MaximumSpeed, 4},
        {VehicleStat::Offroad, 1},
    };
    EXPECT_EQ(kart->CurrentStats, expected);
    EXPECT_EQ(kart->KartPerks.size(), 2u);
    EXPECT_TRUE(kart->KartPerks.contains(Marvane::Enumerators::Perk::Amped));
    EXPECT_EQ(kart->OffroadSurfaceMultiplier(), 1.0f);
}

TEST_F(GameKartTest, BotHealthOverrideAppliesToBotsOnlyAndIsCappedToWhatTheStateCarries) {
    struct Case {
        int overrideValue;
        bool isBot;
        int expectedMax;
        bool capped;
    };
    // An override of 0 means none, and a player's kart ignores it. Exactly 2047 is accepted
    // without a warning; anything above, such as 5000, is cut to 2047 and logged.
    for (const Case& c : {Case{500, true, 500, false}, Case{500, false, 120, false}, Case{0, true, 120, false},
                          Case{2047, true, 2047, false}, Case{5000, true, 2047, true}}) {
        SCOPED_TRACE(c.overrideValue * 10 + c.isBot);
        // The log gathers lines across the cases, so a message from an earlier case would
        // otherwise satisfy Contains.
        logs->Clear();
        config.BotsHPOverride = c.overrideValue;
        Kart* kart = GameKart(Record(3, 3, 3), [](Marvane::BuffController&) {}, c.isBot);
        EXPECT_EQ(kart->Health->MaxValue(), c.expectedMax);
        // The message is expected just when the override took effect, that is when the maximum
        // differs from the ordinary 120.
        EXPECT_EQ(logs->Contains("health was overriden to: " + std::to_string(c.expectedMax)),
                  c.expectedMax != 120);
        EXPECT_EQ(logs->Contains("is above what the kart state carries"), c.capped);
    }
}

TEST_F(GameKartTest, DeveloperDisplayMirrorsTheCurrentStats) {
    Kart* kart = SpawnKart({0, 1, 0});
    // Added before Initialize, so that the display is there to be filled by it.
    auto* display = kart->gameObject()->AddComponent<TarnwellKartPhysics::CurrentStatsDisplay>();
    kart->Initialize(Record(5, 2, 6, 7), {});
    EXPECT_EQ(display->speed, 5);
    EXPECT_EQ(display->acceleration, 2);
    EXPECT_EQ(display->maneuverability, 6);
    EXPECT_EQ(display->damage, 7);
    EXPECT_EQ(display->maxHealth, 120);
    // The base speed is shown unscaled, while maxSpeed is the converted driving value from the
    // stat table.
    EXPECT_EQ(display->baseSpeedKmh, 150);
    EXPECT_FLOAT_EQ(display->maxSpeed, kart->maxSpeed);
}

TEST_F(GameKartTest, HealthTakesDamageOnlyOnceTheRoundRunsAndNeverBelowZero) {
    Kart* kart = GameKart(Record(3, 3, 3));  // 120 hit points
    auto& health = *kart->Health;
    std::vector<std::string> order;
    health.OnChanged.Subscribe([&](Kart*) { order.push_back("changed"); });
    health.OnDamage.Subscribe([&](Kart*, int amount) { order.push_back("damage " + std::to_string(amount)); });
    health.OnDamageExtended.Subscribe([&](bool alive, const Marvane::DamageParameters&) {
        order.push_back(alive ? "extended alive" : "extended dead");
    });
    Kart* dead = nullptr;
    health.OnDie.Subscribe([&](Kart* victim, Kart*) { dead = victim; });

    Marvane::DamageParameters hit(50, Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
    // Before the round starts a hit returns 0 and raises no event.
    EXPECT_EQ(health.TakeDamage(hit), 0);
    EXPECT_TRUE(order.empty());

    gameplay.SetRoundStarted(true);
    EXPECT_EQ(health.TakeDamage(hit), 50);
    EXPECT_EQ(health.CurrentValue(), 70);
    // 70 of 120 hit points, on a scale of 0 to 100.
    EXPECT_NEAR(health.CurrentPercent(), 70 * 100.0f / 120, 1e-4f);
    // The order is part of the contract: the new value is announced first, then the amount, then
    // the extended notice with the alive flag.
    EXPECT_EQ(order, (std::vector<std::string>{"changed", "damage 50", "extended alive"}));

    Marvane::DamageParameters graze(0, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    EXPECT_EQ(health.TakeDamage(graze), 0);

    // With both status flags set the kart takes no damage; the default status makes it vulnerable
    // again.
    kart->VehicleStatus = Kart::Status(true, true);
    EXPECT_EQ(health.TakeDamage(hit), 0);
    kart->VehicleStatus = Kart::Status::GetDefault();

    Marvane::DamageParameters big(500, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    // The return value is the damage really taken: of 500 only the remaining 70 count.
    EXPECT_EQ(health.TakeDamage(big), 70);
    EXPECT_EQ(health.CurrentValue(), 0);
    EXPECT_FALSE(health.IsAlive());
    EXPECT_EQ(dead, kart);
    // A dead kart takes nothing more.
    EXPECT_EQ(health.TakeDamage(big), 0);
}

TEST_F(GameKartTest, AmpedKartsTakeLessRamDamageOnly) {
    Marvane::TitleDataMap titleData = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "Amped", "Value": 20}]})"}};
    // The perk's strength comes from the title data, so it is loaded before any hit is dealt.
    perks.OnGetTitleData(&titleData);
    gameplay.SetRoundStarted(true);
    Kart* amped = GameKart(Record(3, 3, 3));
    Marvane::MatchPlayerData player;
    player.KartPerks = {Marvane::Enumerators::Perk::Amped};
    // Points at a local object, and the perk is read from this player data; the kart itself was
    // initialised without perks.
    amped->PlayerData = &player;
    Kart* plain = GameKart(Record(3, 3, 3));

    Marvane::DamageParameters ram(50, Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
    Marvane::DamageParameters shot(50, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    // A value of 20 takes 20 percent off: 50 - 10 = 40.
    EXPECT_EQ(amped->Health->TakeDamage(ram), 40);
    EXPECT_EQ(amped->Health->TakeDamage(shot), 50);
    EXPECT_EQ(plain->Health->TakeDamage(ram), 50);
    // The kart lives on until the teardown, so the pointer to the local player is cleared before
    // that goes out of scope.
    amped->PlayerData = nullptr;
}

TEST_F(GameKartTest, NetworkHealthRaisesTheDifferenceAsDamageAnyWay) {
    Kart* kart = GameKart(Record(3, 3, 3));
    std::vector<int> damages;
    int changed = 0;
    kart->Health->OnChanged.Subscribe([&](Kart*) { ++changed; });
    kart->Health->OnDamage.Subscribe([&](Kart*, int amount) { damages.push_back(amount); });
    // Network values bypass the round check: the round has not started here, yet the health
    // changes.
    kart->Health->UpdateFromNetwork(100);
    kart->Health->UpdateFromNetwork(100);
    kart->Health->UpdateFromNetwork(110);
    // The amount is old minus new, starting from 120: 120 - 100 = 20, no change gives 0, and
    // healing to 110 gives -10. OnChanged is raised even for the unchanged value.
    EXPECT_EQ(damages, (std::vector<int>{20, 0, -10}));
    EXPECT_EQ(changed, 3);
    kart->Health->TriggerOnChanged();
    EXPECT_EQ(changed, 4);
}

TEST_F(GameKartTest, ActivationRespectsOwnershipAndReannouncesHealth) {
    Kart* kart = GameKart(Record(3, 3, 3));
    int changed = 0;
    std::vector<bool> active;
    kart->Health->OnChanged.Subscribe([&](Kart*) { ++changed; });
    kart->OnActiveStateChanged.Subscribe([&](bool value) { active.push_back(value); });

    kart->SetActive(false, true);
    EXPECT_FALSE(kart->gameObject()->activeSelf());
    kart->SetActive(true, true);
    EXPECT_TRUE(kart->gameObject()->activeSelf());
    // One notice for two switches: hiding raises none, showing raises one.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(active, (std::vector<bool>{false, true}));

    kart->IsOwner = false;
    kart->SetActive(false, true);  // a local switch on a copy that does not own the kart
    EXPECT_TRUE(kart->gameObject()->activeSelf());
    kart->SetActive(false, false);  // the network's switch on that copy
    EXPECT_FALSE(kart->gameObject()->activeSelf());
}

TEST_F(GameKartTest, DestroyingTheKartAnnouncesItAfterTheBodyStep) {
    Kart* kart = GameKart(Record(3, 3, 3));
    Kart* destroyed = nullptr;
    // Starts as true so that the check below fails if the handler never runs.
    bool disposedAtNotice = true;
    kart->OnDestroyed.Subscribe([&](Kart* k) {
        destroyed = k;
        // Read inside the handler, because the kart must not be dereferenced once it is destroyed;
        // afterwards only the pointer is compared.
        disposedAtNotice = k->IsDisposed();
    });
    Engine::Object::Destroy(kart->gameObject());
    Frame(kStep);
    EXPECT_EQ(destroyed, kart);
    EXPECT_FALSE(disposedAtNotice);
}

TEST_F(GameKartTest, NitroBoostsLightsTheFlamesAndAnnouncesItsEnd) {
    LoadMap("testground");
    gameplay.SetRoundStarted(true);
    Kart* kart = GameKart(Record(3, 3, 3));
    // Moves the kart from its spawn point onto the loaded map's straight.
    kart->tr->SetPosition(MarkerPosition("SpawnStraight"));
    ASSERT_NE(kart->EffectsController, nullptr);
    auto* flame = MakeObject("Flame", kart->transform())->AddComponent<Engine::Animator>();
    // The flames are handed over before the boost starts, so that IsNitroActive has an animator to
    // go by.
    kart->EffectsController->InitializeNitro({flame});
    int started = 0, finished = 0;
    kart->boostStartEvent.Subscribe([&] { ++started; });
    kart->NitroFinished.Subscribe([&] { ++finished; });
    kart->StartNitro(1.0f, 0.0f);
    // The start is announced within StartNitro itself, before any frame runs.
    EXPECT_EQ(started, 1);
    EXPECT_GT(kart->boostReserve, 0.0f);
    EXPECT_TRUE(kart->EffectsController->IsNitroActive());
    EXPECT_TRUE(StepUntil([&] { return finished > 0; }, 500));
    EXPECT_EQ(finished, 1);
    // The flames close after NitroFinished has been raised, so their state is checked some steps
    // later.
    Steps(30);  // past the flames' closing animation
    EXPECT_FALSE(kart->EffectsController->IsNitroActive());
}

TEST_F(GameKartTest, EnvironmentObjectsBreakOnlyUnderTheKartsTargetSpeed) {
    Kart* kart = GameKart(Record(3, 3, 3));
    kart->targetSpeed = 20.0f;
    // The limit is inclusive: an object that needs exactly the target speed still breaks, one that
    // needs 20.5 does not.
    EXPECT_TRUE(kart->CanDestroyEnvironmentObject(20.0f));
    EXPECT_TRUE(kart->CanDestroyEnvironmentObject(5.0f));
    EXPECT_FALSE(kart->CanDestroyEnvironmentObject(20.5f));
}

}  // namespace
}  // namespace KartTest
