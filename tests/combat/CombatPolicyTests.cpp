/*
 * Builds network events by hand and asks a host's ReceivePolicy whether client 2 may send them,
 * with no connection or second peer running. The fixture sets up a fake host runtime, an item
 * catalogue, perks and calendar events, then registers combat's limits on the policy. Tests make
 * an event with one of the small builders, pass it to FromClient2 and compare the answer: an empty
 * optional means the event passes, otherwise it holds the reason for the refusal. Time is the
 * fixture's own number, so a test moves it by hand, and a refused event also raises a count per
 * connection and kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "combat/CombatWireLimits.h"
#include "combat/IceCannon.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/ItemManager.h"
#include "combat/ProjectileActivator.h"
#include "combat/SodaLauncher.h"
#include "combat/StatModifier.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/DamageEvent.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netschema/PowerupPickedUp.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SpawnableEntityIds.h"
#include "netschema/WeaponUsedEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataApi.h"
#include "progression/CalendarEventsManager.h"
#include "progression/PerksManager.h"
#include "support/CombatTestItems.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using MarvaneTest::FakeNetworkRuntime;

namespace {

// Gives the event back through Release() where unique_ptr would call delete, because the object
// came from its descriptor's Take() and not from new.
struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

// Held as plain ints because SetRouting takes its targets as an int, for entity events and global
// events alike.
constexpr int EntityEveryone = static_cast<int>(EntityEventTargets::Everyone);
constexpr int EntityOthers = static_cast<int>(EntityEventTargets::EveryoneExceptOwner);

// Routing is set before the fields are filled. Entity events pass the entity they are addressed
// to; global events such as BuffEvent pass an empty NetworkId. The targets value must come from
// the enum that fits the kind of event, since as an int the compiler can't tell the two apart.
template <typename E>
EventHolder Make(int targets, NetworkId entity, std::function<void(E&)> fill) {
    // The cast relies on E's own descriptor handing out an E.
    auto* evnt = static_cast<E*>(E::StaticDescriptor().Take());
    evnt->SetRouting(targets, ConnectionId{}, EventReliability::ReliableOrdered, entity);
    fill(*evnt);
    return EventHolder(evnt);
}

// The addressed entity and the user named in the event are separate arguments, so that a test can
// make them disagree.
EventHolder WeaponUse(int targets, NetworkId entity, NetworkId user) {
    return Make<WeaponUsedEvent>(targets, entity, [=](WeaponUsedEvent& e) { e.SetWeaponUser(user); });
}

EventHolder BoosterUse(NetworkId entity, NetworkId user, float duration) {
    return Make<BoosterUsedEvent>(EntityOthers, entity, [=](BoosterUsedEvent& e) { e.SetFields(user, duration); });
}

constexpr int ToOthers = static_cast<int>(EventTargets::Others);

// The defaults, added with no duration, are the form in which the soda, donut and beam buffs are
// accepted. A removal has to be asked for, and passes for the ice slow alone.
EventHolder Buff(NetworkId target, NetworkId source, PowerupType type, const std::string& id, bool added = true,
                 float duration = 0.0f) {
    return Make<BuffEvent>(ToOthers, NetworkId{}, [=](BuffEvent& e) {
        e.SetFields(target, source, static_cast<int>(type), id, added, duration);
    });
}

// The reason is fixed to a weapon from another kart, so setting ignoreReduction on such a hit
// makes cause and flag contradict each other, which the policy answers with CauseMismatch.
EventHolder Hit(NetworkId target, NetworkId dealer, PowerupType type, int amount, bool ignoreReduction = false) {
    return Make<DamageEvent>(ToOthers, NetworkId{}, [=](DamageEvent& e) {
        e.SetFields(target, dealer, amount, false, static_cast<int>(type), ignoreReduction,
                    static_cast<int>(DamageReasonId::WeaponFromAnotherKart));
    });
}

// A blast of a map explosive on a kart, as the kart's owner sends it.
EventHolder Blast(NetworkId target, int amount) {
    // Differs from Hit in four ways: no dealer, -1 in place of a powerup type, the damage
    // reduction ignored, and the environment as the reason. With that reason the flag is accepted.
    return Make<DamageEvent>(ToOthers, NetworkId{}, [=](DamageEvent& e) {
        e.SetFields(target, NetworkId{}, amount, false, -1, true, static_cast<int>(DamageReasonId::CollisionWithEnvironment));
    });
}

// A host whose policy carries combat's limits, with client connections 2 and 3 and a kart each,
// and a catalogue whose soda launcher and donut dispenser carry their debuffs, beside the stat
// booster with its own and an ice cannon of its own settings.
class CombatPolicyTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The first argument is the owning connection and the second tells its entities apart. The
        // same pair given to NetworkId::Make yields the entity's id.
        ownKart = runtime.AddEntity(2, 1);
        otherKart = runtime.AddEntity(3, 1);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        auto* soda = MakeObject("Soda", catalogue->transform())->AddComponent<MarvaneTest::TestBuffApplier>();
        soda->settings.buffId = SodaBuff;
        auto* donut = MakeObject("Donut", catalogue->transform())->AddComponent<MarvaneTest::TestBuffApplier>();
        donut->powerupType = PowerupType::DonutMinesDispenser;
        donut->settings.buffId = DonutBuff;
        auto* stats = MakeObject("Stats", catalogue->transform())->AddComponent<StatModifier>();
        // The id is really carried by an item, so the refusal of the stat booster's pair cannot be
        // put down to an unknown id.
        stats->_buffSettings.buffId = BoosterBuff;
        stats->cooldown = 10.0f;
        // The host's soda launcher and ice cannon, tuned away from the defaults.
        MakeObject("Launcher", catalogue->transform())->AddComponent<TarnwellKartPhysics::SodaLauncher>()->_sodaLauncherSettings.damage =
            MinMax(8, 14);
        auto* ice = MakeObject("Ice", catalogue->transform())->AddComponent<IceCannon>();
        // These 2 seconds and the 3 of iceLifetime add up to the window of 5 seconds in which ice
        // hits without a dealer pass after a beam.
        ice->_settings.configurable.maximumDuration = 2.0f;
        ice->_settings.configurable.iceLifetime = 3.0f;
        // The upper end sets the limit: an ice hit of 12 passes and one of 13 is dropped.
        ice->_settings.configurable.trailDamage = MinMax(8, 12);
        // Becomes the longest duration a refreshed slow may name, 2.5 seconds.
        ice->_settings.buffSettings->effectDuration = 2.5f;
        // Added after the item children, so that the whole catalogue is already under the manager
        // when it starts.
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        // The clock is a callback that reads the fixture's now at each call. FromClient2 hands the
        // same value to Check, so changing now moves both together.
        CombatWireLimits::Register(policy, runtime, [this] { return now; });
        // The locator gets the address of a fixture member and does not own it, as with the
        // calendar below.
        ServiceLocator::Instance()->Add<PerksManager>(&perks);
        ServiceLocator::Instance()->Add<CalendarEventsManager>(&calendar);
        // The value is not whole so that the rounding shows: the pizza limit becomes 95, not 96.
        TitleDataMap titleData = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "PizzaChef", "Value": 95.7}]})"}};
        perks.OnGetTitleData(&titleData);
    }
    void TearDown() override {
        // Runs while perks and calendar are still alive, since the fixture's members are destroyed
        // after TearDown. The locator must not outlast the objects it points to.
        if (ServiceLocator::Exists()) ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    // A Friday brawl of that damage factor runs in this match.
    void Brawl(float multiplier) {
        // The clock has to stand within the event's dates before the active events are asked for;
        // noon falls inside its single day.
        SetUtc(2026, 12, 4, 12, 0, 0);
        TitleDataMap titleData = {{"CalendarEvents_PROD1", R"([{"$type": "Marvane.DTO.FridayBrawlEvent", "DamageMultiplier": )" +
                                                               std::to_string(multiplier) +
                                                               R"(, "Dates": [{"startDate": "2026-12-04 00:00", "endDate": "2026-12-05 00:00"}]}])"}};
        calendar.OnGetTitleData(&titleData);
        // The active events are passed back in as their string form, which makes them the events
        // of the current match.
        calendar.SetActiveEvents(calendar.GetActiveEventsString());
        // A failed ASSERT leaves this helper but not the test that called it, which is why callers
        // check HasFatalFailure() right after.
        ASSERT_EQ(calendar.CurrentMatchEvents().size(), 1u);
    }
    // Each call is a full check, so a refusal also adds to client 2's count. Tests that compare
    // totals must account for every refused event they send.
    std::optional<RejectionKind> FromClient2(const EventHolder& e) {
        return policy.Check(*e, EventOrigin::FromClient(ConnectionId{2}), now);
    }
    // Client 2's ice cannon fires: its beam reaches the host.
    void Beam() { ASSERT_FALSE(FromClient2(Buff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff)).has_value()); }

    static constexpr const char* SodaBuff = "SodaSlow";
    static constexpr const char* DonutBuff = "DonutSticky";
    static constexpr const char* BoosterBuff = "StatBoost";
    // SetUp writes this id and the next on no item, so they must equal what the ice rules already
    // expect. A near miss such as "IceCannonBuff" is refused.
    static constexpr const char* BeamBuff = "IceCannonWeaponBuff";
    static constexpr const char* AreaBuff = "IceCannonAreaBuff";

    PerksManager perks;
    CalendarEventsManager calendar;
    double now = 100.0;
    // Must stay declared above policy, which is constructed with it: members are initialised in
    // the order of declaration.
    FakeNetworkRuntime runtime{PeerRole::Host};
    ReceivePolicy policy{runtime, ReceiveRules::All()};
    NetworkId ownKart, otherKart;
};

TEST_F(CombatPolicyTest, LegitimateUsesPass) {
    struct Flow {
        const char* what;
        std::function<EventHolder()> make;
    } flows[] = {
        {"weapon use to everyone", [&] { return WeaponUse(EntityEveryone, ownKart, ownKart); }},
        {"popcorn use to everyone but the owner", [&] { return WeaponUse(EntityOthers, ownKart, ownKart); }},
        {"booster use with its lengthened duration", [&] { return BoosterUse(ownKart, ownKart, 7.5f); }},
    };
    for (const Flow& flow : flows) {
        auto verdict = FromClient2(flow.make());
        // The streamed text is evaluated only when the expectation fails, which is exactly when
        // verdict holds a value to dereference.
        EXPECT_FALSE(verdict.has_value()) << flow.what << ": " << RejectionKindName(*verdict);
    }
}

// The third case is addressed to the sender's own kart and names another's as the user. It shows
// that the user in the event is checked too, not just the entity it is routed to.
TEST_F(CombatPolicyTest, ForgedUsesAreDropped) {
    struct Case {
        const char* what;
        std::function<EventHolder()> make;
        RejectionKind kind;
    } cases[] = {
        {"weapon use on another connection's kart", [&] { return WeaponUse(EntityEveryone, otherKart, otherKart); },
         RejectionKind::ActorNotSender},
        {"booster use on another connection's kart", [&] { return BoosterUse(otherKart, otherKart, 3.0f); },
         RejectionKind::ActorNotSender},
        {"weapon use naming another's kart on its own entity",
         [&] { return WeaponUse(EntityEveryone, ownKart, otherKart); }, RejectionKind::ActorNotSender},
    };
    for (const Case& c : cases) {
        auto verdict = FromClient2(c.make());
        // ASSERT ends the test on an empty verdict, so the dereference below it has a value.
        ASSERT_TRUE(verdict.has_value()) << c.what;
        EXPECT_EQ(*verdict, c.kind) << c.what << ": " << RejectionKindName(*verdict);
    }
}

TEST_F(CombatPolicyTest, TheBuffPairsOfTheTablePass) {
    // 2.5 seconds here, from the effectDuration in SetUp. A refresh naming exactly that passes, so
    // the limit is inclusive.
    const float slow = CombatWireLimits::IceSlowSeconds();
    struct Flow {
        const char* what;
        std::function<EventHolder()> make;
    } flows[] = {
        {"soda debuff an item carries", [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, SodaBuff); }},
        {"donut debuff an item carries",
         [&] { return Buff(otherKart, ownKart, PowerupType::DonutMinesDispenser, DonutBuff); }},
        {"the beam on its own kart", [&] { return Buff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff); }},
        {"the slow added on another kart", [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff); }},
        {"the slow refreshed on leaving, at its duration",
         [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff, false, slow); }},
    };
    for (const Flow& flow : flows) {
        auto verdict = FromClient2(flow.make());
        EXPECT_FALSE(verdict.has_value()) << flow.what << ": " << RejectionKindName(*verdict);
    }
}

// Many cases change one detail of a pair that passes, such as the target, the id, the added flag
// or the duration. That way an accepted case points to the detail the table no longer checks.
TEST_F(CombatPolicyTest, BuffsOutsideTheTableAreDroppedOverLimit) {
    const float slow = CombatWireLimits::IceSlowSeconds();
    struct Case {
        const char* what;
        std::function<EventHolder()> make;
    } cases[] = {
        {"the stat booster's own pair", [&] { return Buff(ownKart, ownKart, PowerupType::StatModifier, BoosterBuff); }},
        {"the stat booster's id on another kart",
         [&] { return Buff(otherKart, ownKart, PowerupType::StatModifier, BoosterBuff); }},
        {"another booster type", [&] { return Buff(otherKart, ownKart, PowerupType::Nitro, SodaBuff); }},
        {"a soda id no item carries", [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, "Frozen"); }},
        {"the donut's id under the soda", [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, DonutBuff); }},
        {"a soda debuff removed", [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, SodaBuff, false); }},
        {"a soda debuff with a duration",
         [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, SodaBuff, true, 30.0f); }},
        {"a weapon type with no buffs", [&] { return Buff(otherKart, ownKart, PowerupType::MachineGum, SodaBuff); }},
        {"the beam on another kart", [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, BeamBuff); }},
        {"the beam removed", [&] { return Buff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff, false, 1.0f); }},
        {"the slow on its own kart", [&] { return Buff(ownKart, ownKart, PowerupType::IceCannon, AreaBuff); }},
        {"the slow refreshed above its duration",
         [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff, false, slow + 0.02f); }},
        {"the slow added with a duration",
         [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff, true, slow); }},
        {"the slow under another type", [&] { return Buff(otherKart, ownKart, PowerupType::SodaLauncher, AreaBuff); }},
        {"an unknown ice id", [&] { return Buff(otherKart, ownKart, PowerupType::IceCannon, "IceCannonBuff"); }},
        {"no target", [&] { return Buff(NetworkId{}, ownKart, PowerupType::SodaLauncher, SodaBuff); }},
    };
    for (const Case& c : cases) {
        auto verdict = FromClient2(c.make());
        ASSERT_TRUE(verdict.has_value()) << c.what;
        EXPECT_EQ(*verdict, RejectionKind::OverLimit) << c.what << ": " << RejectionKindName(*verdict);
    }
    // Every refused event is counted once, 16 for the 16 cases, with none filed under another
    // kind.
    EXPECT_EQ(policy.RejectionCount(ConnectionId{2}, RejectionKind::OverLimit), static_cast<int>(std::size(cases)));
}

// A freeze area outlives its shooter's kart; its ticks and slows then name no dealer or source.
TEST_F(CombatPolicyTest, DealerlessIceHitsAndSlowsPassOnlyInsideTheWindowAfterTheLastBeam) {
    const double window = CombatWireLimits::IceAreaWindowSeconds();
    // Both lambdas build a fresh event and read now by reference when called, so the same tick can
    // be judged again after time has moved.
    auto tick = [&] { return FromClient2(Hit(otherKart, NetworkId{}, PowerupType::IceCannon, 8)); };
    auto slow = [&] { return FromClient2(Buff(otherKart, NetworkId{}, PowerupType::IceCannon, AreaBuff)); };
    // An optional compared with a kind is equal only if it holds that kind, so an event that
    // passed would fail here too.
    EXPECT_EQ(tick(), RejectionKind::ActorNotSender) << "no beam yet";
    EXPECT_EQ(slow(), RejectionKind::ActorNotSender) << "no beam yet";

    Beam();
    // The beam must come first, as it names this kart as target and source. Removing the kart
    // afterwards leaves the window open, because it belongs to the connection.
    runtime.Entities.erase(ownKart.Value);
    // With a window of 5 seconds and the beam at 100, this is 104.9; the later step of 0.2 reaches
    // 105.1, just past the end.
    now += window - 0.1;
    EXPECT_FALSE(tick().has_value()) << "inside the window";
    EXPECT_FALSE(slow().has_value()) << "inside the window";
    // Client 2 has no live projectile here, which is what would let a dealerless hit of another
    // weapon pass.
    EXPECT_EQ(FromClient2(Hit(otherKart, NetworkId{}, PowerupType::SodaLauncher, 8)), RejectionKind::ActorNotSender)
        << "only the ice cannon's hits";
    EXPECT_EQ(FromClient2(Buff(otherKart, NetworkId{}, PowerupType::SodaLauncher, SodaBuff)), RejectionKind::ActorNotSender)
        << "only the ice cannon's slow";
    EXPECT_EQ(policy.Check(*Hit(otherKart, NetworkId{}, PowerupType::IceCannon, 8), EventOrigin::FromClient(ConnectionId{3}), now),
              RejectionKind::ActorNotSender)
        << "another connection's window is its own";

    now += 0.2;
    EXPECT_EQ(tick(), RejectionKind::ActorNotSender) << "past the window";
    EXPECT_EQ(slow(), RejectionKind::ActorNotSender) << "past the window";

    // A beam the table drops opens nothing.
    ownKart = runtime.AddEntity(2, 3);
    // Refused because the beam names another kart as its target. The window of the first beam has
    // already run out, so the tick below would pass only if this one had opened a new window.
    EXPECT_TRUE(FromClient2(Buff(otherKart, ownKart, PowerupType::IceCannon, BeamBuff)).has_value());
    EXPECT_EQ(tick(), RejectionKind::ActorNotSender);
    Beam();
    EXPECT_FALSE(tick().has_value()) << "the last beam counts";
}

TEST_F(CombatPolicyTest, AWeaponHitNeverIgnoresTheDamageReductionNotEvenAsTheDevelopersKillAll) {
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::SodaLauncher, 8, true)), RejectionKind::CauseMismatch);
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::PizzaShield, 299, true)), RejectionKind::CauseMismatch);
    // There is neither a dealer nor a live projectile here, which alone gives a plain soda hit
    // ActorNotSender. The contradicting flag is what gets reported.
    EXPECT_EQ(FromClient2(Hit(otherKart, NetworkId{}, PowerupType::PizzaShield, 300, true)), RejectionKind::CauseMismatch);
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::PizzaShield, ReceiveRules::KillAllBotsDamage, true)),
              RejectionKind::CauseMismatch)
        << "only a host sends the cheat";
}

// The host's own records: at their defaults but for the soda launcher's draw, up to 14, and the
// ice cannon's trail, up to 12. On this runtime no dealer's kart is found, so every hit counts
// every perk as held: Aquaman doubles the soda, PizzaChef's 95.7 outdoes the throw's 90.
TEST_F(CombatPolicyTest, EachWeaponsHitPassesAtItsLimitAndDropsOnePointAbove) {
    // The limits follow from SetUp where it tunes a weapon: soda 14 doubled is 28, pizza 95.7 cut
    // to 95, ice 12.
    struct Row {
        PowerupType type;
        int limit;
    } rows[] = {
        {PowerupType::SodaLauncher, 28},        {PowerupType::PizzaShield, 95}, {PowerupType::RollerGrillArtillery, 15},
        {PowerupType::DonutMinesDispenser, 36}, {PowerupType::IceCannon, 12},   {PowerupType::MachineGum, 10},
        {PowerupType::PopcornShotgun, 7},
    };
    int dropped = 0;
    for (const Row& row : rows) {
        for (NetworkId dealer : {ownKart, NetworkId{}}) {
            // A dealer-less hit needs a live projectile, or, for the ice cannon, a recent beam.
            runtime.Entities.erase(NetworkId::Make(2, 9).Value);
            // The projectile need not match the weapon of the row: a ground mine stands behind
            // hits of every type here. The id is the one erased at the top of the loop, so rows
            // with a dealer run without it.
            if (dealer.IsNone()) runtime.AddEntity(2, 9, SpawnableEntityIds::GroundDonutMineProjectile);
            // Sent for every dealerless row though only the ice cannon needs it. It passes, so it
            // leaves the count of refusals alone.
            if (dealer.IsNone()) Beam();
            const char* who = dealer.IsNone() ? "without a dealer" : "with a dealer";
            EXPECT_FALSE(FromClient2(Hit(otherKart, dealer, row.type, row.limit)).has_value())
                << PowerupName(row.type) << " at " << row.limit << " " << who;
            EXPECT_EQ(FromClient2(Hit(otherKart, dealer, row.type, row.limit + 1)), RejectionKind::OverLimit)
                << PowerupName(row.type) << " at " << row.limit + 1 << " " << who;
            ++dropped;
        }
    }
    // Seven weapons, each with and without a dealer, make 14 refusals; the hits at the limit add
    // none.
    EXPECT_EQ(policy.RejectionCount(ConnectionId{2}, RejectionKind::OverLimit), dropped);
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::PizzaShield, 0)), std::nullopt) << "a throw without a shield";
}

TEST_F(CombatPolicyTest, AFridayBrawlThatRaisesDamageRaisesTheLimitsRoundedAsTheHits) {
    Brawl(1.25f);
    if (HasFatalFailure()) return;
    struct Row {
        PowerupType type;
        int limit;
    } rows[] = {{PowerupType::SodaLauncher, 35}, {PowerupType::PopcornShotgun, 9}, {PowerupType::MachineGum, 12},
                {PowerupType::RollerGrillArtillery, 19}};
    for (const Row& row : rows) {
        EXPECT_FALSE(FromClient2(Hit(otherKart, ownKart, row.type, row.limit)).has_value()) << PowerupName(row.type);
        EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, row.type, row.limit + 1)), RejectionKind::OverLimit)
            << PowerupName(row.type);
    }
}

// Halving would bring the soda down to 14, yet 28 still passes: a factor below one does not
// tighten the limit.
TEST_F(CombatPolicyTest, AFridayBrawlThatLowersDamageLeavesTheLimits) {
    Brawl(0.5f);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(FromClient2(Hit(otherKart, ownKart, PowerupType::SodaLauncher, 28)).has_value());
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::SodaLauncher, 29)), RejectionKind::OverLimit);
}

TEST_F(CombatPolicyTest, TheIceWindowAndTheSlowsLimitComeFromTheHostsIceCannon) {
    EXPECT_FLOAT_EQ(CombatWireLimits::IceAreaWindowSeconds(), 5.0f) << "its follow and its areas' lifetime";
    EXPECT_FLOAT_EQ(CombatWireLimits::IceSlowSeconds(), 2.5f);
    EXPECT_FALSE(FromClient2(Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff, false, 2.5f)).has_value());
    EXPECT_EQ(FromClient2(Buff(otherKart, ownKart, PowerupType::IceCannon, AreaBuff, false, 2.52f)),
              RejectionKind::OverLimit);

    Beam();
    // Still inside the window of 2 + 3 seconds. The next step makes it 5.1 seconds after the beam,
    // and the same hit is refused for its missing dealer, not for its amount.
    now += 4.9;
    EXPECT_FALSE(FromClient2(Hit(otherKart, NetworkId{}, PowerupType::IceCannon, 12)).has_value());
    now += 0.2;
    EXPECT_EQ(FromClient2(Hit(otherKart, NetworkId{}, PowerupType::IceCannon, 12)), RejectionKind::ActorNotSender);
}

// A mine template that deals its own hits may deal more than its kind's draw, and a Friday brawl
// does not scale it.
TEST_F(CombatPolicyTest, ATypeARegisteredTemplatesActivatorNamesMayCarryItsDamage) {
    // The template is registered after SetUp has registered the limits, and its damage still
    // counts, so templates are not read once at registration.
    engine->Scenes().RegisterTemplate(std::string(SpawnableEntityIds::Names[SpawnableEntityIds::GroundDonutMineProjectile]),
                                      [](Engine::GameObject& root) {
                                          auto* activator = root.AddComponent<ProjectileActivator>();
                                          activator->_damage = 50;
                                          activator->_powerupType = PowerupType::DonutMinesDispenser;
                                      });
    // The factor tells the two sources apart. The donut draw of 36 would rise to 45 and a scaled
    // 50 to 62, but the limit is exactly 50: the larger source wins and the template's damage
    // stays unscaled.
    Brawl(1.25f);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(FromClient2(Hit(otherKart, ownKart, PowerupType::DonutMinesDispenser, 50)).has_value());
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::DonutMinesDispenser, 51)), RejectionKind::OverLimit);
    EXPECT_EQ(FromClient2(Hit(otherKart, ownKart, PowerupType::MachineGum, 50)), RejectionKind::OverLimit)
        << "only the type it names";
}

}  // namespace

namespace {

TEST_F(CombatPolicyTest, ABlastPassesUpToTheScenesLargestExplosiveAndAClientsPickupEventDrops) {
    // Without an explosive the limit is zero, so even one point is too much.
    EXPECT_EQ(FromClient2(Blast(ownKart, 1)), RejectionKind::OverLimit) << "no explosives in the scene";
    // Placed after the first check on purpose: the blast of 40 then passes, so the scene is looked
    // at again for later events. The limit is the larger of the two damages, not their sum of 65.
    for (int damage : {25, 40}) MakeObject("Barrel")->AddComponent<ExplodingEnvironmentalObject>()->_damage = damage;
    EXPECT_EQ(FromClient2(Blast(ownKart, 40)), std::nullopt) << "the largest explosive, on the sender's own kart";
    EXPECT_EQ(FromClient2(Blast(ownKart, 41)), RejectionKind::OverLimit);
    // The blasts of 1 and of 41; the accepted 40 is not counted.
    EXPECT_EQ(policy.RejectionCount(ConnectionId{2}, RejectionKind::OverLimit), 2);

    // The event names the sender's own kart and a real weapon, so what gets it refused is its
    // type, which a host alone may send.
    auto pickup = Make<PowerupPickedUp>(static_cast<int>(EventTargets::Everyone), NetworkId{}, [this](PowerupPickedUp& e) {
        e.SetFields(ownKart, static_cast<int>(PowerupType::SodaLauncher), 3);
    });
    EXPECT_EQ(FromClient2(pickup), RejectionKind::HostOnlyEvent);
    EXPECT_EQ(policy.RejectionCount(ConnectionId{2}, RejectionKind::HostOnlyEvent), 1);
}

TEST_F(CombatPolicyTest, AClientsGiftEventsAreDroppedAsTheHostsAlone) {
    const int everyone = static_cast<int>(EventTargets::Everyone);
    auto created = Make<CalendarEventObjectCreated>(everyone, NetworkId{}, [](CalendarEventObjectCreated& e) { e.SetFields(3); });
    auto collected = Make<CalendarEventObjectCollected>(everyone, NetworkId{}, [](CalendarEventObjectCollected& e) { e.SetFields(3); });
    EXPECT_EQ(FromClient2(created), RejectionKind::HostOnlyEvent);
    EXPECT_EQ(FromClient2(collected), RejectionKind::HostOnlyEvent);
    // Both gift events share one count under the same kind, one refusal each.
    EXPECT_EQ(policy.RejectionCount(ConnectionId{2}, RejectionKind::HostOnlyEvent), 2);
}

}  // namespace
