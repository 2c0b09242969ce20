/*
 * Buffs are put on a controller, refreshed and disposed, and the tests compare its bonus points,
 * its multipliers and the kart's own stats after each step. Except for the bare controller in the
 * first test, the buffs sit on a kart in a simulated scene, where adding a buff lists it and a
 * separate Apply binds it to the kart. Time passes only through simulated frames, so expiry is
 * checked just before and just after the expected moment. The last fixture adds a title data
 * manager and feeds it JSON text, to see what Initialize keeps or replaces in a settings record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/BuffController.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "platform/engine/GameObject.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::BuffController;
using Marvane::BuffSettings;
using Marvane::BuffStatModifier;
using Marvane::StatModifierBuff;
using Marvane::VehicleStat;
using TarnwellKartPhysics::Kart;

namespace {

// The loops below cover just the stats listed here, so a new stat must be added by hand or its
// neutral value goes unchecked.
constexpr VehicleStat kAllStats[] = {VehicleStat::Acceleration,    VehicleStat::Damage,        VehicleStat::Durability,
                                     VehicleStat::Maneuverability, VehicleStat::MaximumSpeed,  VehicleStat::MaximumHealth,
                                     VehicleStat::Offroad};

// A buff of another kind: only its place in the list matters.
class MarkerBuff : public Marvane::IBuff {
public:
    Marvane::BuffType BuffType() const override { return Marvane::BuffType::Positive; }
    Kart* BuffTarget() const override { return target; }
    const std::function<void()>& OnDisposeAction() const override { return callback; }
    void Apply(Kart* kart, std::function<void()> onDispose) override {
        target = kart;
        callback = std::move(onDispose);
    }
    void Dispose() override {
        // Counted ahead of the early return, so a repeated Dispose shows up in the count although
        // it does nothing else.
        ++disposals;
        if (target == nullptr) return;
        Kart* kart = target;
        // The target is cleared before Remove, so a Dispose that comes back in from a removal
        // handler stops at the null check. Remove stays last because the list may hold the last
        // owner of this object.
        target = nullptr;
        kart->Buffs.Remove(this);
    }
    Kart* target = nullptr;
    std::function<void()> callback;
    int disposals = 0;
};
// Adds nothing but a second type, so a lookup by the base type has a derived buff to find.
class OtherMarkerBuff : public MarkerBuff {};

// A duration of 0 makes a buff that stays until it is disposed.
BuffSettings Settings(const std::string& id, float duration, std::vector<BuffStatModifier> modifiers) {
    BuffSettings settings;
    settings.buffId = id;
    settings.effectDuration = duration;
    settings.SetModifiers(std::move(modifiers));
    return settings;
}

// With percent set, 20 adds 0.20 to the stat's multiplier. Without it, the value is added as whole
// points.
BuffStatModifier Change(VehicleStat stat, int value, bool percent) {
    BuffStatModifier modifier;
    modifier.affectedStat = stat;
    modifier.effectValue = value;
    modifier.isPercentage = percent;
    return modifier;
}

class BuffControllerTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        kart = AddKart({.myVehicle = true, .name = "Pilot"});
        Frame();
    }
    // The shared pointer made here is a temporary and the kart's list keeps the buff alive, so the
    // returned pointer must not be used after the buff expires or is disposed.
    StatModifierBuff* AddStat(const BuffSettings& settings) {
        auto* buff = kart->Buffs.Add(std::make_shared<StatModifierBuff>(settings));
        buff->Apply(kart, nullptr);
        return buff;
    }
    // A step of 1/32 s is exact in binary, so frame times add up without rounding drift.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    Kart* kart = nullptr;
};

TEST(BuffControllerTables, ANewControllerHasNoBuffsAndNeutralTables) {
    BuffController controller;
    EXPECT_FALSE(controller.HasAnyBuffs());
    for (VehicleStat stat : kAllStats) {
        EXPECT_EQ(controller.BonusStats.at(stat), 0);
        EXPECT_FLOAT_EQ(controller.BonusMultipliers.at(stat), 1.0f);
    }
    EXPECT_EQ(controller.Get<MarkerBuff>(), nullptr);
    EXPECT_EQ(controller.GetStatModifier("UnknownBuff"), nullptr);
}

// The percentages are summed before they scale: 1 + 0.20 - 0.05 = 1.15, where multiplying 1.20 by
// 0.95 would give 1.14. The points give 4 - 1 = 3.
TEST_F(BuffControllerTest, PercentagesAndPointsAddUpAcrossBuffsWithoutCompounding) {
    AddStat(Settings("Fast", 0, {Change(VehicleStat::Acceleration, 20, true), Change(VehicleStat::Offroad, 4, false)}));
    AddStat(Settings("Slow", 0, {Change(VehicleStat::Acceleration, -5, true), Change(VehicleStat::Offroad, -1, false)}));
    EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(VehicleStat::Acceleration), 1.15f);
    EXPECT_EQ(kart->Buffs.Bonus(VehicleStat::Offroad), 3);
    EXPECT_EQ(kart->Buffs.Count(), 2u);

    // Leaving recomputes from what is left.
    kart->Buffs.GetStatModifier("Fast")->Dispose();
    EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(VehicleStat::Acceleration), 0.95f);
    EXPECT_EQ(kart->Buffs.Bonus(VehicleStat::Offroad), -1);
}

TEST_F(BuffControllerTest, AStatBuffChangesTheKartsStatAndGivesItBackWhenItEnds) {
    // Read before the buff is added, so the test doesn't depend on the value in the kart's record.
    const int before = kart->CurrentStats.at(VehicleStat::Offroad);
    AddStat(Settings("Grip", 2, {Change(VehicleStat::Offroad, 3, false)}));
    EXPECT_EQ(kart->CurrentStats.at(VehicleStat::Offroad), before + 3);
    RunFor(2.1);
    EXPECT_FALSE(kart->Buffs.HasAnyBuffs());
    EXPECT_EQ(kart->CurrentStats.at(VehicleStat::Offroad), before);
}

// SetModifiers is not called on this record, so it covers a modifier list that was never set. The
// buff is still listed and found by its id.
TEST_F(BuffControllerTest, ARecordWithoutModifiersChangesNoStat) {
    BuffSettings bare;
    bare.buffId = "Bare";
    AddStat(bare);
    for (VehicleStat stat : kAllStats) {
        EXPECT_EQ(kart->Buffs.Bonus(stat), 0);
        EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(stat), 1.0f);
    }
    EXPECT_NE(kart->Buffs.GetStatModifier("Bare"), nullptr);
}

TEST_F(BuffControllerTest, GetFindsTheFirstAddedOfAKindAndGetStatModifierMatchesTheIdExactly) {
    // The derived kind goes in first. A lookup that compared exact types would skip it and return
    // the second buff for MarkerBuff.
    auto first = std::make_shared<OtherMarkerBuff>();
    auto second = std::make_shared<MarkerBuff>();
    kart->Buffs.Add(first)->Apply(kart, nullptr);
    kart->Buffs.Add(second)->Apply(kart, nullptr);
    AddStat(Settings("Soda", 0, {}));
    EXPECT_EQ(kart->Buffs.Get<MarkerBuff>(), first.get());  // a derived kind counts
    EXPECT_EQ(kart->Buffs.Get<OtherMarkerBuff>(), first.get());
    EXPECT_NE(kart->Buffs.GetStatModifier("Soda"), nullptr);
    EXPECT_EQ(kart->Buffs.GetStatModifier("soda"), nullptr);
}

TEST_F(BuffControllerTest, AddRaisesBeforeApplyAndRemoveRaisesEvenForAnUnlistedBuff) {
    std::vector<std::string> log;
    // BuffTarget is null until Apply runs, so a plain "added" in the log proves that the event
    // came before the binding.
    kart->Buffs.OnBuffAdded.Subscribe([&](Marvane::IBuff* b) { log.push_back(b->BuffTarget() ? "added bound" : "added"); });
    kart->Buffs.OnBuffRemoved.Subscribe([&](Marvane::IBuff*) { log.push_back("removed"); });
    auto buff = std::make_shared<MarkerBuff>();
    kart->Buffs.Add(buff)->Apply(kart, nullptr);
    // Never added to the list: its removal raises the event, yet the count stays at the one listed
    // buff.
    MarkerBuff stranger;
    kart->Buffs.Remove(&stranger);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "removed"}));
    EXPECT_EQ(kart->Buffs.Count(), 1u);
}

TEST_F(BuffControllerTest, EveryDeathDisposesEveryBuffAlsoAfterAReviveInPlace) {
    int removed = 0;
    kart->Buffs.OnBuffRemoved.Subscribe([&](Marvane::IBuff*) { ++removed; });
    // The second round shows that the controller still reacts to a death after the first one has
    // emptied it.
    for (int life = 0; life < 2; ++life) {
        removed = 0;
        // The test keeps its own shared pointer, so the disposal count can be read after the list
        // has dropped the buff.
        auto marker = std::make_shared<MarkerBuff>();
        kart->Buffs.Add(marker)->Apply(kart, nullptr);
        AddStat(Settings("A", 0, {Change(VehicleStat::Damage, 2, false)}));
        AddStat(Settings("B", 30, {}));
        // The death event is raised directly, without damage. The marker, A and B each raise one
        // removal, which gives 3, whether or not they had a duration.
        kart->Health->OnDie.Raise(kart, nullptr);
        EXPECT_FALSE(kart->Buffs.HasAnyBuffs()) << "life " << life;
        EXPECT_EQ(removed, 3) << "life " << life;
        EXPECT_EQ(marker->disposals, 1);
        EXPECT_EQ(kart->Buffs.Bonus(VehicleStat::Damage), 0);
        // Revived in place: health back, the same kart, no second InitByKart.
        kart->Health->Heal(kart->Health->MaxValue());
    }
}

TEST_F(BuffControllerTest, ADurationOfZeroNeverExpiresAndARefreshRestartsTheTimer) {
    auto* endless = AddStat(Settings("Endless", 0, {}));
    RunFor(30);
    EXPECT_EQ(kart->Buffs.GetStatModifier("Endless"), endless);
    // A buff without an end reports -1 as its remaining time.
    EXPECT_FLOAT_EQ(endless->GetExpirationTime(), -1.0f);

    auto* timed = AddStat(Settings("Timed", 2, {}));
    std::vector<float> updates;
    timed->OnDurationUpdated.Subscribe([&](float d) { updates.push_back(d); });
    RunFor(1.0);
    EXPECT_NEAR(timed->GetExpirationTime(), 1.0f, 0.05f);
    // The refresh comes 1 s in and counts 3 s from now, so the end moves from 2 s to 4 s. The buff
    // is still there at 3.9 s and gone at 4.1 s.
    timed->UpdateEffectDuration(3);
    // One entry: the event reports the refresh, and the second of plain running before it raised
    // nothing.
    EXPECT_EQ(updates, std::vector<float>{3.0f});
    RunFor(2.9);
    EXPECT_NE(kart->Buffs.GetStatModifier("Timed"), nullptr);
    RunFor(0.2);
    EXPECT_EQ(kart->Buffs.GetStatModifier("Timed"), nullptr);
}

TEST_F(BuffControllerTest, ACloneSharesTheModifierList) {
    BuffSettings settings = Settings("S", 1, {Change(VehicleStat::Damage, 1, false)});
    BuffSettings copy = settings.Clone();
    // Both records point at one list, so a change made to that list in place shows through either.
    EXPECT_EQ(copy.statModifiers.get(), settings.statModifiers.get());
}

// "BuffSettings_PROD1" replaces the whole record named by the id.
class BuffTitleDataTest : public BuffControllerTest {
protected:
    void SetUp() override {
        BuffControllerTest::SetUp();
        // The locator takes ownership, and the fixture keeps a plain pointer for Install.
        titleData = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::TitleDataManager>());
        titleData->Init();
    }
    void Install(const std::string& text) {
        Marvane::TitleDataMap map{{"BuffSettings_PROD1", text}};
        titleData->Refresh(&map, false);
        titleData->SetContainsTitleDataKeys(&map);
    }
    // Its duration, stack limit, source and modifiers differ from the constructor's defaults, so a
    // test can tell a kept value from a reset one.
    BuffSettings Authored() {
        BuffSettings settings = Settings("Soda", 9, {Change(VehicleStat::Acceleration, -30, true)});
        settings.maxStacks = 4;
        settings.buffSource = Marvane::PowerupType::SodaLauncher;
        return settings;
    }
    Marvane::TitleDataManager* titleData = nullptr;
};

TEST_F(BuffTitleDataTest, AnEntryNamingOnlyItsDurationTakesTheConstructorDefaultsForTheRest) {
    Install(R"({"Soda": {"buffId": "Soda", "effectDuration": 2.5}})");
    BuffSettings settings = Authored();
    // The record is both the target and the argument. Fields missing from the entry fall back to
    // defaults instead of keeping the authored values: maxStacks goes from 4 to 1.
    settings.Initialize(settings);
    EXPECT_FLOAT_EQ(settings.effectDuration, 2.5f);
    EXPECT_EQ(settings.maxStacks, 1);
    EXPECT_EQ(settings.buffSource, Marvane::PowerupType::None);
    EXPECT_TRUE(settings.Modifiers().empty());
    AddStat(settings);
    // The authored -30 % would have given 0.7 here.
    EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(VehicleStat::Acceleration), 1.0f);
}

TEST_F(BuffTitleDataTest, AnEntryWithModifiersAndOtherIdsLeaveTheRecordAsTheyShould) {
    Install(R"({"Other": {"effectDuration": 1},
                "Soda": {"buffId": "Soda", "statModifiers": [{"affectedStat": 0, "effectValue": -10, "isPercentage": true}]}})");
    BuffSettings settings = Authored();
    settings.Initialize(settings);
    ASSERT_EQ(settings.Modifiers().size(), 1u);
    EXPECT_EQ(settings.Modifiers()[0].effectValue, -10);

    BuffSettings unnamed = Authored();
    unnamed.buffId = "Missing";
    unnamed.Initialize(unnamed);
    // No entry carries this id, so the authored 9 stays and the 1 of "Other" is not picked up.
    EXPECT_FLOAT_EQ(unnamed.effectDuration, 9.0f);
}

TEST_F(BuffTitleDataTest, ANegativeDurationKeepsTheCurrentOneAndTheRestOfTheEntryApplies) {
    Install(R"({"Soda": {"buffId": "Soda", "effectDuration": -3, "maxStacks": 2}})");
    BuffSettings settings = Authored();
    settings.Initialize(settings);
    // Only the duration is turned down: 9 stays in place of -3, while maxStacks from the same
    // entry still becomes 2.
    EXPECT_FLOAT_EQ(settings.effectDuration, 9.0f);
    EXPECT_EQ(settings.maxStacks, 2);
}

}  // namespace
