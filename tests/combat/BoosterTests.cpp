/*
 * Tests the six boosters on a single kart without a network. Title data may be installed before
 * Start, where the boosters read it as they wake, or after it, where it reaches them through an
 * event. Start builds the catalogue and then the kart, and Use gives the kart a booster and fires
 * it from its slot. Most tests then run the clock to just before and just after a deadline and
 * look at buffs, cooldown or health. The last test reads the authored catalogue and perk data and
 * checks that their values suit the boosters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/Bloodlust.h"
#include "combat/BloodlustBuff.h"
#include "combat/BoosterCatalogue.h"
#include "combat/InvincibilityBuff.h"
#include "combat/MonsterWheelsBuff.h"
#include "combat/Invincibility.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/MonsterWheels.h"
#include "combat/Nitro.h"
#include "combat/RepairKit.h"
#include "combat/StatModifier.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"
#include "ProjectPaths.h"

using Marvane::PowerupType;
using Marvane::VehicleStat;
using TarnwellKartPhysics::Kart;
using Perk = Marvane::Enumerators::Perk;

namespace {

// One pilot on testground, a battle kart of 160 health, with its player record, and a catalogue
// of the six boosters made after the title data the test installs.
class BoosterTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        // Outlives the catalogue, whose records stop listening to it when they go.
        Marvane::ServiceLocator::Instance()->Add<Marvane::TitleDataManager>(titleData);
        titleData->Init();
    }
    // The catalogue wakes first, as in the gameplay scene; the kart's slots find it then.
    void Start() {
        BuildCatalogue();
        kart = AddKart({.kart = Marvane::Enumerators::KartId::BattleKart1, .myVehicle = true, .name = "Pilot"});
        kart->PlayerData = &player;
        Frame();
    }
    // The map moves into a member because the manager is handed its address, which has to stay
    // valid after this call. The event is raised last, when the manager already holds the new
    // data, so boosters that are awake hear of it; before Start there are none.
    void InstallTitleData(Marvane::TitleDataMap map) {
        titleMap = std::move(map);
        titleData->Refresh(&titleMap, false);
        titleData->SetContainsTitleDataKeys(&titleMap);
        titleData->OnGetTitleData.Raise(&titleMap);
    }
    // Loads title data with this one perk and adds the perk to the pilot's set. The value alone
    // does nothing for a player who does not own the perk.
    void GivePerk(Perk perk, float value) {
        const std::string name(Marvane::Enumerators::EnumName(perk));
        Marvane::TitleDataMap map{{"Perks_PROD1", R"({"PerksSettings": [{"Perk": ")" + name + R"(", "Value": )" +
                                                      std::to_string(value) + "}]}"}};
        perks.OnGetTitleData(&map);
        player.KartPerks.insert(perk);
    }

    void BuildCatalogue() {
        Engine::GameObject* root = MakeObject("Catalogue");
        nitro = MakeObject("Nitro", root->transform())->AddComponent<Marvane::Nitro>();
        repair = MakeObject("RepairKit", root->transform())->AddComponent<Marvane::RepairKit>();
        invincibility = MakeObject("Invincibility", root->transform())->AddComponent<Marvane::Invincibility>();
        wheels = MakeObject("MonsterWheels", root->transform())->AddComponent<Marvane::MonsterWheels>();
        bloodlust = MakeObject("Bloodlust", root->transform())->AddComponent<Powerups::Boosters::Bloodlust>();
        stat = MakeObject("StatModifier", root->transform())->AddComponent<StatModifier>();
        // Comes after the boosters, so all six are already children of the root when the manager
        // is added.
        root->AddComponent<TarnwellKartPhysics::ItemManager>();
    }
protected:
    // The kart picks the booster up and uses it from its slot.
    void Use(Marvane::BoosterItem* booster) {
        // Gives a fresh item each time, so Use also works while the last cooldown is still
        // running; the Bloodlust test depends on this when it calls Use twice in a row.
        kart->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(booster, 1, true);
        ASSERT_EQ(kart->Booster->Type, booster->powerupType);
        kart->Booster->Use();
    }
    // A step of 1/32 s is exact in binary, so adding steps up does not drift. The tests stay about
    // 0.1 s away from a deadline, which is roughly three steps.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    Marvane::TitleDataManager titleDataService;
    // Points at the member above, so both names mean the same manager.
    Marvane::TitleDataManager* titleData = &titleDataService;
    Marvane::TitleDataMap titleMap;
    Marvane::MatchPlayerData player;
    Kart* kart = nullptr;
    Marvane::Nitro* nitro = nullptr;
    Marvane::RepairKit* repair = nullptr;
    Marvane::Invincibility* invincibility = nullptr;
    Marvane::MonsterWheels* wheels = nullptr;
    Powerups::Boosters::Bloodlust* bloodlust = nullptr;
    StatModifier* stat = nullptr;
};

TEST_F(BoosterTest, EachKindTakesItsSlotCooldownFromItsSettingsAtWake) {
    // Only three values are given. The rest, Bloodlust's cooldown among them although its entry is
    // present, keep their defaults.
    InstallTitleData({{"BoosterSettings_PROD1", R"({"NitroSettings": {"cooldown": 7, "duration": 3},
                                                    "BloodlustSettings": {"restoreHpMult": 0.5}})"}});
    Start();
    EXPECT_FLOAT_EQ(nitro->cooldown, 7.0f);
    EXPECT_FLOAT_EQ(nitro->_nitroSettings.duration, 3.0f);
    EXPECT_FLOAT_EQ(repair->cooldown, 0.5f);
    EXPECT_FLOAT_EQ(invincibility->cooldown, 10.0f);
    EXPECT_FLOAT_EQ(wheels->cooldown, 20.0f);
    EXPECT_FLOAT_EQ(bloodlust->cooldown, 15.0f);
    EXPECT_FLOAT_EQ(bloodlust->_bloodlustSettings.restoreHpMult, 0.5f);
    Use(nitro);
    // 6.9 s and then 7.1 s after the use, either side of the installed 7 s, shows that the slot
    // follows the setting and not the default of 5.
    RunFor(6.9);
    EXPECT_TRUE(kart->Booster->IsCooldown);
    RunFor(0.2);
    EXPECT_FALSE(kart->Booster->IsCooldown);
}

TEST_F(BoosterTest, TitleDataArrivingAfterTheWakeChangesTheRecordsButNotTheSlotCooldown) {
    Start();
    InstallTitleData({{"BoosterSettings_PROD1", R"({"NitroSettings": {"cooldown": 9},
                                                    "MonsterWheelsSettings": {"cooldown": 2, "carScale": 1.6}})"}});
    // The record takes the new 9 s while the cooldown next to it keeps the 5 s copied at wake.
    EXPECT_FLOAT_EQ(nitro->_nitroSettings.cooldown, 9.0f);
    EXPECT_FLOAT_EQ(nitro->cooldown, 5.0f);
    EXPECT_FLOAT_EQ(wheels->_monsterWheelsSettings.carScale, 1.6f);
    EXPECT_FLOAT_EQ(wheels->cooldown, 20.0f);
    Use(nitro);
    // 4.9 s and then 5.1 s: the slot opens after the old 5 s, not after the 9 s now in the record.
    RunFor(4.9);
    EXPECT_TRUE(kart->Booster->IsCooldown);
    RunFor(0.2);
    EXPECT_FALSE(kart->Booster->IsCooldown) << "the slot's cooldown is the copy taken at wake";
}

TEST_F(BoosterTest, ANegativeTimeScaleOrHealFactorKeepsTheCurrentValueAndNamesRecordAndMember) {
    // Each entry is one record of the settings JSON, and error is the text its refusal must log,
    // naming the record and the member.
    struct Case {
        const char* entry;
        const char* error;
    } cases[] = {
        {R"("NitroSettings": {"cooldown": -1, "duration": 2})", "BoosterSettings_PROD1: NitroSettings.cooldown"},
        {R"("InvincibilityKitSettings": {"duration": -4})", "BoosterSettings_PROD1: InvincibilityKitSettings.duration"},
        {R"("RepairKitSettings": {"restorePercent": -25})", "BoosterSettings_PROD1: RepairKitSettings.restorePercent"},
        {R"("MonsterWheelsSettings": {"carScale": -0.5})", "BoosterSettings_PROD1: MonsterWheelsSettings.carScale"},
        {R"("BloodlustSettings": {"restoreHpMult": -0.1})", "BoosterSettings_PROD1: BloodlustSettings.restoreHpMult"},
    };
    std::string all;
    // Joins the entries with commas; the empty check keeps a comma from leading the first one.
    for (const Case& c : cases) all += std::string(all.empty() ? "" : ",") + c.entry;
    InstallTitleData({{"BoosterSettings_PROD1", "{" + all + "}"}});
    // Cleared after the data is installed and before the boosters wake, so each count of 1 belongs
    // to Start alone.
    logs->Clear();
    Start();
    for (const Case& c : cases) EXPECT_EQ(logs->Count(c.error), 1) << c.error;
    // A refused member keeps its default, here 5 and not -1 or 0. The checks below do the same for
    // the other records.
    EXPECT_FLOAT_EQ(nitro->cooldown, 5.0f);
    EXPECT_FLOAT_EQ(nitro->_nitroSettings.duration, 2.0f) << "the entry's other member applies";
    EXPECT_FLOAT_EQ(invincibility->_invincibilityKitSettings.duration, 10.0f);
    EXPECT_FLOAT_EQ(repair->_repairKitSettings.restorePercent, 25.0f);
    EXPECT_FLOAT_EQ(wheels->_monsterWheelsSettings.carScale, 1.3f);
    EXPECT_FLOAT_EQ(bloodlust->_bloodlustSettings.restoreHpMult, 0.35f);
}

TEST_F(BoosterTest, TheRepairKitHealsItsShareOfTheMaximumOrThePerksShareCappedAtTheMaximum) {
    struct Case {
        int from;
        float repairMaster;  // 0: no perk
        // With a maximum of 160, the kit's 25 % is 40: 60 becomes 100, and 150 stops at 160
        // instead of 190. The perk's 30 % is 48 and replaces the kit's share, giving 108; adding
        // both would give 148.
        int to;
    } cases[] = {{60, 0, 100}, {60, 30, 108}, {150, 0, 160}};
    Start();
    // The expected values in the table hold only for this maximum, so another one ends the test
    // here.
    ASSERT_EQ(kart->Stat(VehicleStat::MaximumHealth), 160);
    for (const Case& c : cases) {
        player.KartPerks.clear();
        if (c.repairMaster > 0) GivePerk(Perk::RepairMaster, c.repairMaster);
        kart->Health->UpdateFromNetwork(c.from);
        Use(repair);
        EXPECT_EQ(kart->Health->CurrentValue(), c.to) << c.from << " with RepairMaster " << c.repairMaster;
    }
}

TEST_F(BoosterTest, TheRepairKitShowsItsEffectOnTheRoofEndsItAfterASecondAndRemovesItAfterFour) {
    // The authored effect of the static data, as a template whose animator records its triggers.
    Engine::Engine::Current()->Scenes().RegisterTemplate("VFX_RepairKit", [](Engine::GameObject& root) {
        root.AddComponent<Engine::Animator>();
    });
    Start();
    Engine::GameObject* roof = kart->weaponSlotRoof.Get();
    ASSERT_NE(roof, nullptr);
    // The effect is added as the last child, so the old count is also its index.
    const int before = roof->transform()->childCount();
    Use(repair);
    ASSERT_EQ(roof->transform()->childCount(), before + 1);
    Engine::Transform* effect = roof->transform()->GetChild(before);
    EXPECT_NEAR(effect->localPosition().y, -0.7f, 1e-5f);
    auto* animator = effect->gameObject()->GetComponent<Engine::Animator>();
    // The effect is destroyed later in the test, and this reference then reads as null, whereas
    // the plain pointers must not be used after that.
    Engine::Ref<Engine::GameObject> instance(effect->gameObject());
    // The four runs add up to 0.9, 1.1, 3.9 and 4.1 s, either side of the trigger at one second
    // and the removal at four.
    RunFor(0.9);
    EXPECT_TRUE(animator->FiredTriggers().empty());
    RunFor(0.2);
    EXPECT_EQ(animator->FiredTriggers(), std::vector<std::string>{"End"});
    RunFor(2.8);
    EXPECT_NE(instance.Get(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(instance.Get(), nullptr);
}

TEST_F(BoosterTest, TheStatBoosterStacksUpToNothingAboveOneStackAndReplacesAtOne) {
    Start();
    Marvane::BuffStatModifier faster;
    faster.affectedStat = VehicleStat::Acceleration;
    faster.effectValue = 10;
    faster.isPercentage = true;
    stat->_buffSettings.buffId = "Rush";
    stat->_buffSettings.effectDuration = 6;
    stat->_buffSettings.SetModifiers({faster});

    stat->_buffSettings.maxStacks = 3;
    for (int i = 0; i < 3; ++i) Use(stat);
    EXPECT_EQ(kart->Buffs.Count(), 3u);
    // Stacks add up: three of 10 % give 1 + 0.3 = 1.3. Multiplying them would give 1.331.
    EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(VehicleStat::Acceleration), 1.3f);
    kart->Buffs.RemoveAll();

    // The same booster is changed between uses, so the new limit applies from the next use.
    stat->_buffSettings.maxStacks = 1;
    Use(stat);
    // Kept only to tell the two buffs apart; the second use removes this one.
    Marvane::StatModifierBuff* first = kart->Buffs.GetStatModifier("Rush");
    RunFor(2);
    Use(stat);
    EXPECT_EQ(kart->Buffs.Count(), 1u);
    EXPECT_NE(kart->Buffs.GetStatModifier("Rush"), first);
    EXPECT_FLOAT_EQ(kart->Buffs.Multiplier(VehicleStat::Acceleration), 1.1f);
    // The first buff would have 4 of its 6 s left after the 2 s run, so a reading near 6 shows
    // that its time was not carried over.
    EXPECT_NEAR(kart->Buffs.GetStatModifier("Rush")->GetExpirationTime(), 6.0f, 0.05f) << "the new buff's own timer";
}

TEST_F(BoosterTest, NitroOnAKartThatCannotBoostChangesNothingYetSpendsTheSlot) {
    Start();
    int boosts = 0;
    kart->boostStartEvent.Subscribe([&boosts] { ++boosts; });
    kart->canBoost = false;
    Use(nitro);
    EXPECT_EQ(boosts, 0);
    // The item is gone and the cooldown runs although no boost began, so a refused nitro is still
    // spent.
    EXPECT_EQ(kart->Booster->Type, PowerupType::None);
    EXPECT_TRUE(kart->Booster->IsCooldown);

    kart->canBoost = true;
    // Follows at once, with the first cooldown still running. The total of 1 counts only this use,
    // made after canBoost was restored.
    Use(nitro);
    EXPECT_EQ(boosts, 1);
}

TEST_F(BoosterTest, ASecondInvincibilityReplacesTheFirstAndLastsAFullDurationFromIt) {
    Start();
    Use(invincibility);
    Marvane::InvincibilityBuff* first = kart->Buffs.Get<Marvane::InvincibilityBuff>();
    ASSERT_NE(first, nullptr);
    // Leaves the first buff with 6 of its 10 s, so its end and that of the second lie well apart.
    RunFor(4);
    Use(invincibility);
    EXPECT_EQ(kart->Buffs.Count(), 1u);
    EXPECT_NE(kart->Buffs.Get<Marvane::InvincibilityBuff>(), first);
    // By now 13.9 s have passed since the first use, so a buff still on the kart must be timed
    // from the second.
    RunFor(9.9);
    EXPECT_NE(kart->Buffs.Get<Marvane::InvincibilityBuff>(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(kart->Buffs.Get<Marvane::InvincibilityBuff>(), nullptr) << "10 s after the second use";
}

TEST_F(BoosterTest, TheShieldmasterPerkLengthensTheInvincibilityOfThisUseOnly) {
    Start();
    GivePerk(Perk::Shieldmaster, 2);
    Use(invincibility);
    // The 10 s of the settings and the perk's 2 make 12, tried at 11.9 and 12.1 s.
    RunFor(11.9);
    EXPECT_NE(kart->Buffs.Get<Marvane::InvincibilityBuff>(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(kart->Buffs.Get<Marvane::InvincibilityBuff>(), nullptr);
    // The perk's seconds go into the buff and not into the settings; otherwise each further use
    // would start from a longer base.
    EXPECT_FLOAT_EQ(invincibility->_invincibilityKitSettings.duration, 10.0f);
}

TEST_F(BoosterTest, TheMonsterPerkLengthensTheWheelsWhileTheTemplateKeepsItsDuration) {
    Start();
    wheels->_buffSettings.buffId = "Wheels";
    // Set on the booster itself after the wake, so the sum of 6 + 3 = 9 s does not depend on the
    // catalogue.
    wheels->_buffSettings.effectDuration = 6;
    GivePerk(Perk::Monster, 3);
    Use(wheels);
    ASSERT_NE(kart->Buffs.Get<Marvane::MonsterWheelsBuff>(), nullptr);
    RunFor(8.9);
    EXPECT_NE(kart->Buffs.Get<Marvane::MonsterWheelsBuff>(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(kart->Buffs.Get<Marvane::MonsterWheelsBuff>(), nullptr) << "6 s and the perk's 3";
    // Still 6 after a use that lasted 9, so the extension does not build up from use to use.
    EXPECT_FLOAT_EQ(wheels->_buffSettings.effectDuration, 6.0f);
}

TEST_F(BoosterTest, BloodlustReplacesItsRunningBuffAndWarnsWithoutAKart) {
    Start();
    Use(bloodlust);
    Marvane::BloodlustBuff* first = kart->Buffs.Get<Marvane::BloodlustBuff>();
    ASSERT_NE(first, nullptr);
    Use(bloodlust);
    EXPECT_EQ(kart->Buffs.Count(), 1u);
    EXPECT_NE(kart->Buffs.Get<Marvane::BloodlustBuff>(), first);
    // No time passes between the two uses, so this is 0.1 s past the 15 s of the second buff. An
    // empty list also shows that nothing of the first remains.
    RunFor(15.1);
    EXPECT_FALSE(kart->Buffs.HasAnyBuffs()) << "its lifetime is the settings' cooldown";

    logs->Clear();
    // Empty properties carry no kart. The booster must log one warning and return, and the log is
    // cleared first so that only this call is counted.
    bloodlust->Activate({});
    EXPECT_EQ(logs->Count("Target is null"), 1);
}

// The authored catalogue and perks read in the units the boosters use.
TEST_F(BoosterTest, TheAuthoredCatalogueHasTheSixBoostersAndThePerksReadInTheirUnits) {
    Marvane::BoosterCatalogueRecord record;
    std::string error;
    // Stops here with the reader's own message, since the checks below need a complete record.
    ASSERT_TRUE(Marvane::BoosterCatalogue::Read(record, error)) << error;
    Engine::GameObject* root = MakeObject("Authored");
    Marvane::BoosterCatalogue::Build(*root, record);
    std::vector<PowerupType> types;
    for (auto* item : root->GetComponentsInChildren<Marvane::BoosterItem>(false)) types.push_back(item->powerupType);
    // Comparing vectors fixes the order as well as the kinds, so a reordered, doubled or absent
    // booster fails.
    EXPECT_EQ(types, (std::vector<PowerupType>{PowerupType::Nitro, PowerupType::RepairKit, PowerupType::Invincibility,
                                               PowerupType::MonsterWheels, PowerupType::Bloodlust,
                                               PowerupType::StatModifier}));
    auto* stat = root->GetComponentInChildren<StatModifier>();
    EXPECT_GT(stat->cooldown, 0.0f);
    EXPECT_FALSE(stat->_buffSettings.Modifiers().empty());
    EXPECT_EQ(stat->_buffSettings.buffSource, PowerupType::StatModifier);
    auto* wheels = root->GetComponentInChildren<Marvane::MonsterWheels>();
    EXPECT_FALSE(wheels->_buffSettings.Modifiers().empty());
    EXPECT_EQ(wheels->_buffSettings.buffSource, PowerupType::MonsterWheels);

    std::ifstream in(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/Perks_PROD1.json");
    // The whole file is read into one string and passed on under the key the perks expect, as it
    // would come from title data.
    Marvane::TitleDataMap map{{"Perks_PROD1", std::string(std::istreambuf_iterator<char>(in), {})}};
    perks.OnGetTitleData(&map);
    // A percent that replaces the kit's 25 % of the maximum.
    EXPECT_GT(perks.GetValueForPerk(Perk::RepairMaster), Marvane::RepairKitSettings{}.restorePercent);
    // The value is a share of the maximum, so more than 100 would mean it was written in another
    // unit.
    EXPECT_LE(perks.GetValueForPerk(Perk::RepairMaster), 100.0f);
    // Percent a second of the maximum, cut to whole points: at least one on the smallest kart (100).
    EXPECT_GE(perks.GetValueForPerk(Perk::Firefighter), 1.0f);
    // Seconds added to the effects they lengthen.
    struct Seconds {
        Perk perk;
        float lengthened;
    } seconds[] = {{Perk::Ghost, Marvane::NitroSettings{}.duration},
                   {Perk::Shieldmaster, Marvane::InvincibilityKitSettings{}.duration},
                   {Perk::Monster, wheels->_buffSettings.effectDuration}};
    // Zero would make a perk useless, and a value as long as the effect itself hints at the wrong
    // unit: 50 meant as a percentage would fail against the invincibility's 10 s.
    for (const Seconds& s : seconds) {
        EXPECT_GT(perks.GetValueForPerk(s.perk), 0.0f) << static_cast<int>(s.perk);
        EXPECT_LT(perks.GetValueForPerk(s.perk), s.lengthened) << static_cast<int>(s.perk);
    }
}

}  // namespace
