/*
 * Checks how seven weapon records take their values from the title-data entry
 * WeaponSettings_PROD1. The fixture puts one title-data service in the service locator, and a test
 * feeds it JSON text and initializes the records, in either order: records initialized first pick
 * the values up when the data event is raised, later ones while initializing. The tests then read
 * the record fields and the captured log. Between them they cover the authored file, partial
 * entries, refused values, the limits themselves and copies of a record.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/WeaponSettings.h"
#include "support/EngineFixture.h"
#include "ProjectPaths.h"

using namespace Marvane;

namespace {

// The seven weapon records on a title-data service the test fills.
class WeaponSettingsTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ServiceLocator::Instance()->Add<TitleDataManager>(&titleData);
        titleData.Init();
    }
    void TearDown() override {
        // Runs before the locator is disposed, so the records let go of the service while it is
        // still registered.
        ForEach([](Core::Managers::TitleDataConfigurableBase& record) { record.UnsubscribeFromTitleData(); });
        if (ServiceLocator::Exists()) ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    // Can be called repeatedly in one test. Each call replaces the whole map, so an entry from an
    // earlier call is gone, though values the records already took from it stay. Raising the event
    // is what reaches records that are already initialized.
    void Install(const std::string& weaponSettings) {
        map = {{"WeaponSettings_PROD1", weaponSettings}};
        titleData.Refresh(&map, false);
        titleData.SetContainsTitleDataKeys(&map);
        titleData.OnGetTitleData.Raise(&map);
    }
    void InitializeAll() {
        ForEach([](Core::Managers::TitleDataConfigurableBase& record) { record.Initialize(); });
    }
    // The one list of records: both initialization and teardown go through it, so a record left
    // out here would be neither initialized nor unsubscribed.
    void ForEach(const std::function<void(Core::Managers::TitleDataConfigurableBase&)>& each) {
        each(soda), each(pizza), each(grill), each(donut), each(ice), each(gum), each(popcorn);
    }

public:
    // Public because the lambdas in the out-of-range test read the records through a const
    // WeaponSettingsTest&, and a class derived from the fixture, as each TEST_F is, cannot reach
    // protected members through a reference to its base. The service is declared ahead of the
    // records, so it is destroyed after them.
    TitleDataManager titleData;
    TitleDataMap map;
    SodaLauncherSettings soda;
    PizzaShieldSettings pizza;
    RollerGrillArtillerySettings grill;
    DonutMinesDispenserSettings donut;
    IceCannonConfigurableSettings ice;
    MachineGumSettings gum;
    PopcornShotgunSettings popcorn;
};

// A file that cannot be opened yields an empty string, not a failure; the caller has to check for
// that.
std::string AuthoredWeaponSettings() {
    std::ifstream in(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/WeaponSettings_PROD1.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WeaponSettingsTest, TheAuthoredEntryNamesOnlyKnownMembersAndKeepsTheDefaults) {
    const std::string authored = AuthoredWeaponSettings();
    ASSERT_FALSE(authored.empty());
    Install(authored);
    // Drops what setup and Install logged, so the checks below see only what initializing the
    // records reports.
    logs->Clear();
    InitializeAll();
    // The front() in the message is evaluated only when the expectation fails, that is, when there
    // is a line to show.
    EXPECT_TRUE(logs->Lines(Engine::LogType::Warning).empty()) << logs->Lines(Engine::LogType::Warning).front();
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty()) << logs->Lines(Engine::LogType::Error).front();
    EXPECT_FLOAT_EQ(soda.projectileSpeed, 120);
    EXPECT_EQ(pizza.damagePerSlice.min, 9);
    EXPECT_EQ(grill.chargesAmount, 3);
    EXPECT_FLOAT_EQ(grill.zAngle, 7);
    EXPECT_EQ(donut.damage.max, 36);
    EXPECT_EQ(donut.lifeSpan, 20);
    EXPECT_FLOAT_EQ(ice.maximumDuration, 3.5f);
    EXPECT_EQ(ice.speedReductionPercentage, 30);
    EXPECT_EQ(gum.chargesAmount, 10);
    EXPECT_EQ(popcorn.numberOfProjectiles, 18);
    EXPECT_EQ(popcorn.damage.min, 6);
}

TEST_F(WeaponSettingsTest, AnEntryOverwritesOnlyWhatItNamesAndARangeChangesMemberByMember) {
    InitializeAll();  // before any title data: the records wait for it
    // The soda damage names only max, so the range goes from 8..10 style defaults to a mix of old
    // and new: min stays 8 and max becomes 14.
    Install(R"({"SodaLauncherSettings": {"projectileRange": 90, "damage": {"max": 14}},
                "PopcornShotgunSettings": {"numberOfProjectiles": 12, "spreadAngle": 12.5},
                "IceCannonConfigurableSettings": {"trailDamage": {"min": 3, "max": 4}, "iceLifetime": 6}})");
    EXPECT_FLOAT_EQ(soda.projectileRange, 90);
    EXPECT_FLOAT_EQ(soda.projectileSpeed, 120) << "a member the entry leaves out keeps its value";
    EXPECT_EQ(soda.damage.min, 8);
    EXPECT_EQ(soda.damage.max, 14);
    EXPECT_EQ(popcorn.numberOfProjectiles, 12);
    EXPECT_FLOAT_EQ(popcorn.spreadAngle, 12.5f);
    EXPECT_EQ(ice.trailDamage.min, 3);
    EXPECT_EQ(ice.trailDamage.max, 4);
    EXPECT_FLOAT_EQ(ice.iceLifetime, 6);
    EXPECT_EQ(ice.damage.min, 8);
    EXPECT_FLOAT_EQ(gum.cooldown, 0.7f) << "a record the entry does not name is untouched";
}

TEST_F(WeaponSettingsTest, AValueOutOfRangeKeepsTheCurrentOneWithAnErrorNamingTheMember) {
    // One refused member per case. A null entry means the member sits in the JSON of the nearest
    // case above that has one, since a record's key should appear once in the joined object.
    struct Case {
        const char* entry;
        const char* error;
        // Tells whether the old value survived. The soda check also wants projectileRange at 80,
        // so a refused member must not block its valid neighbour. A range is judged after merging:
        // donut damage with min 37 meets the current max 36, is refused as a whole, and stays
        // 34..36.
        std::function<bool(const WeaponSettingsTest&)> kept;
    } cases[] = {
        {R"("SodaLauncherSettings": {"cooldown": 0, "projectileRange": 80})", "SodaLauncherSettings.cooldown",
         [](auto& t) { return t.soda.cooldown == 0.7f && t.soda.projectileRange == 80; }},
        {R"("PizzaShieldSettings": {"sliceRegenerateTime": -1, "baseDamage": {"min": 12, "max": 3}})",
         "PizzaShieldSettings.sliceRegenerateTime",
         [](auto& t) { return t.pizza.sliceRegenerateTime == 10 && t.pizza.baseDamage.min == 9; }},
        {nullptr, "PizzaShieldSettings.baseDamage", [](auto& t) { return t.pizza.baseDamage.max == 10; }},
        {R"("RollerGrillArtillerySettings": {"chargesAmount": 51, "singleChargeCooldown": 0})",
         "RollerGrillArtillerySettings.chargesAmount", [](auto& t) { return t.grill.chargesAmount == 3; }},
        {nullptr, "RollerGrillArtillerySettings.singleChargeCooldown",
         [](auto& t) { return t.grill.singleChargeCooldown == 8; }},
        {R"("DonutMinesDispenserSettings": {"lifeSpan": 0, "damage": {"min": 37}})",
         "DonutMinesDispenserSettings.lifeSpan", [](auto& t) { return t.donut.lifeSpan == 20; }},
        {nullptr, "DonutMinesDispenserSettings.damage",
         [](auto& t) { return t.donut.damage.min == 34 && t.donut.damage.max == 36; }},
        {R"("IceCannonConfigurableSettings": {"damageInterval": 0, "iceLifetime": -4, "trailDamageInterval": -0.5,
                                              "maximumDuration": 0, "trailDamage": {"max": 2}})",
         "IceCannonConfigurableSettings.damageInterval", [](auto& t) { return t.ice.damageInterval == 0.5f; }},
        {nullptr, "IceCannonConfigurableSettings.iceLifetime", [](auto& t) { return t.ice.iceLifetime == 4; }},
        {nullptr, "IceCannonConfigurableSettings.trailDamageInterval",
         [](auto& t) { return t.ice.trailDamageInterval == 0.5f; }},
        {nullptr, "IceCannonConfigurableSettings.maximumDuration", [](auto& t) { return t.ice.maximumDuration == 3.5f; }},
        {nullptr, "IceCannonConfigurableSettings.trailDamage", [](auto& t) { return t.ice.trailDamage.max == 10; }},
        {R"("MachineGumSettings": {"chargesAmount": 0, "projectileSpeed": -120})", "MachineGumSettings.chargesAmount",
         [](auto& t) { return t.gum.chargesAmount == 10; }},
        {nullptr, "MachineGumSettings.projectileSpeed", [](auto& t) { return t.gum.projectileSpeed == 120; }},
        {R"("PopcornShotgunSettings": {"numberOfProjectiles": 100000, "cooldown": -5})",
         "PopcornShotgunSettings.numberOfProjectiles", [](auto& t) { return t.popcorn.numberOfProjectiles == 18; }},
        {nullptr, "PopcornShotgunSettings.cooldown", [](auto& t) { return t.popcorn.cooldown == 5; }},
    };
    // Joins the entries that are present into one object, so a single Install carries all the bad
    // values at once.
    std::string all;
    for (const Case& c : cases)
        if (c.entry != nullptr) all += std::string(all.empty() ? "" : ",") + c.entry;
    Install("{" + all + "}");
    logs->Clear();
    InitializeAll();
    for (const Case& c : cases) {
        // The trailing space ends the member name; without it the text for trailDamage would also
        // match the error for trailDamageInterval and the count would be 2.
        EXPECT_EQ(logs->Count(std::string("WeaponSettings_PROD1: ") + c.error + " "), 1) << c.error;
        EXPECT_TRUE(c.kept(*this)) << c.error;
    }
    // The total catches errors beyond the listed ones, such as one for a valid neighbour.
    EXPECT_EQ(logs->Lines(Engine::LogType::Error).size(), std::size(cases)) << "one error per refused member";
}

TEST_F(WeaponSettingsTest, TheBoundsThemselvesAndAnEmptyRangePass) {
    // 64 and 50 are the upper limits and 1 is a permitted charge count; the test above has 51 and
    // 0 refused. A range with min equal to max is valid too.
    Install(R"({"PopcornShotgunSettings": {"numberOfProjectiles": 64},
                "MachineGumSettings": {"chargesAmount": 50, "damage": {"min": 9, "max": 9}},
                "RollerGrillArtillerySettings": {"chargesAmount": 1}})");
    logs->Clear();
    InitializeAll();
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty());
    EXPECT_EQ(popcorn.numberOfProjectiles, WeaponSettingsRange::MaxProjectilesPerShot);
    EXPECT_EQ(gum.chargesAmount, WeaponSettingsRange::MaxCharges);
    // With 9 at both ends, the draw has just one possible result, so the check is exact.
    EXPECT_EQ(gum.damage.GetValue(), 9);
    EXPECT_EQ(grill.chargesAmount, 1);
}

// A kind copies its record for one cast: the copy must neither hear title data nor, when
// disposed, silence the record it came from.
TEST_F(WeaponSettingsTest, ACopyTakesTheValuesButNotTheSubscription) {
    InitializeAll();
    Install(R"({"IceCannonConfigurableSettings": {"iceLifetime": 6}})");
    IceCannonConfigurableSettings copy = ice;
    EXPECT_FLOAT_EQ(copy.iceLifetime, 6);
    EXPECT_EQ(copy.TitleDataManager(), nullptr);
    // Disposed before the next Install on purpose: had this cut the original's subscription, ice
    // would stay at 6 below.
    copy.Dispose();
    Install(R"({"IceCannonConfigurableSettings": {"iceLifetime": 7}})");
    EXPECT_FLOAT_EQ(ice.iceLifetime, 7);
    EXPECT_FLOAT_EQ(copy.iceLifetime, 6);
    ice.Dispose();
    Install(R"({"IceCannonConfigurableSettings": {"iceLifetime": 8}})");
    EXPECT_FLOAT_EQ(ice.iceLifetime, 7) << "a disposed record stops listening";
}

}  // namespace
