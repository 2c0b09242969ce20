/*
 * Settings in JSON are applied here to C++ objects, and the results are checked on two sides: the
 * values the object ends with and the warnings that were logged. The objects are a real config
 * manager and two local structs whose member tables tie JSON keys to fields. A path call first
 * walks down to the named object and then overrides its members, while Apply skips the walk. The
 * last two tests cover enum-keyed dictionaries and the array wrapper.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backend/EnumDictionary.h"
#include "backend/GameConfigManager.h"
#include "backend/JsonOverrides.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::JsonOverrides;
using Marvane::JsonOverrideTable;
using nlohmann::json;

// Two members are enough to tell a merge from a replacement: when JSON sets one of them, the other
// shows whether the old value or a default remains.
struct Inner {
    int a = 1;
    int b = 2;
    static const JsonOverrideTable<Inner>& OverrideMembers() {
        // The table is built on the first call and kept as a function static, so the returned
        // reference stays valid for later calls. The strings are the JSON keys to match.
        static const auto table = JsonOverrideTable<Inner>("Inner").Member("a", &Inner::a).Member("b", &Inner::b);
        return table;
    }
};

// The defaults differ from the values the tests apply, so a kept value and an applied one can't be
// confused. limit starts filled so that clearing it shows, and maybe starts empty so that creating
// it shows.
struct Outer {
    Inner inner;
    std::optional<Inner> maybe;
    std::vector<Inner> list{Inner{5, 5}, Inner{6, 6}};
    std::vector<int> numbers{5, 6, 7};
    float ratio = 0.5f;
    int count = 10;
    bool flag = false;
    std::string name = "x";
    std::optional<int> limit = 3;
    int hidden = 42;  // deliberately not in the table

    static const JsonOverrideTable<Outer>& OverrideMembers() {
        // A field can be reached from JSON only through a Member entry here; adding it to the
        // struct alone leaves its key reported as unknown.
        static const auto table = JsonOverrideTable<Outer>("Outer")
                                      .Member("inner", &Outer::inner)
                                      .Member("maybe", &Outer::maybe)
                                      .Member("list", &Outer::list)
                                      .Member("numbers", &Outer::numbers)
                                      .Member("ratio", &Outer::ratio)
                                      .Member("count", &Outer::count)
                                      .Member("flag", &Outer::flag)
                                      .Member("name", &Outer::name)
                                      .Member("limit", &Outer::limit);
        return table;
    }
};

class JsonOverridesTest : public EngineFixture {
protected:
    // Each call starts from a fresh Outer, so whatever the JSON leaves out must come back with its
    // default.
    Outer Apply(const json& object) {
        Outer outer;
        JsonOverrides::OverrideObjectData(outer, &object);
        return outer;
    }
};

TEST_F(JsonOverridesTest, OnlyNamedMembersChangeAndAnUnknownOneWarns) {
    Core::Managers::GameConfigManager config;
    json settings = {{"GameConfigManager", {{"KartRespawnTime", 8}, {"Unknown", 1}}}};
    JsonOverrides::OverrideObjectByPath(config, &settings, "GameConfigManager");
    EXPECT_EQ(config.KartRespawnTime, 8);
    EXPECT_EQ(config.KartInvincibilityDuration, 5);
    EXPECT_EQ(config.MaxCommonZones, 3);
    EXPECT_FLOAT_EQ(config.HealthFixInterval, 0.3f);
    EXPECT_TRUE(config.HealthFixEnabled);
    EXPECT_EQ(logs->Count("JSON deserialization: <b>GameConfigManager</b> doesn't have a field named <i>Unknown</i>"), 1);
}

TEST_F(JsonOverridesTest, AValueInsteadOfAnObjectWarnsTwiceAndChangesNothing) {
    Core::Managers::GameConfigManager config;
    json settings = {{"GameConfigManager", 5}};
    JsonOverrides::OverrideObjectByPath(config, &settings, "GameConfigManager");
    EXPECT_EQ(config.KartRespawnTime, 6);
    // One bad value gives two warnings: the path walk reports the type it found, then the override
    // step reports that it got no object to work with.
    ASSERT_EQ(logs->Lines(Engine::LogType::Warning).size(), 2u);
    EXPECT_TRUE(logs->Contains("JSON path <b>GameConfigManager</b> holds a value of type integer"));
    EXPECT_TRUE(logs->Contains("No JSON to deserialize for <b>GameConfigManager</b>"));
}

TEST_F(JsonOverridesTest, AWronglyTypedMemberIsSkippedAndTheRestStillApplies) {
    Core::Managers::GameConfigManager config;
    // In key order both bad entries come before MaxCommonZones, so a walk in that order which
    // stopped at the first failure would leave it at 3 instead of 2.
    json settings = {{"GameConfigManager", {{"KartRespawnTime", "soon"}, {"MaxCommonZones", 2}, {"HealthFixEnabled", {}}}}};
    JsonOverrides::OverrideObjectByPath(config, &settings, "GameConfigManager");
    EXPECT_EQ(config.KartRespawnTime, 6);
    EXPECT_EQ(config.MaxCommonZones, 2);
    EXPECT_TRUE(config.HealthFixEnabled);
    EXPECT_TRUE(logs->Contains("<b>GameConfigManager</b> kept its value of <i>KartRespawnTime</i>"));
    EXPECT_TRUE(logs->Contains("<b>GameConfigManager</b> kept its value of <i>HealthFixEnabled</i>"));
}

TEST_F(JsonOverridesTest, MemberNamesAreCaseSensitiveAndUnlistedMembersUnreachable) {
    Outer outer = Apply({{"Count", 1}, {"hidden", 0}});
    EXPECT_EQ(outer.count, 10);
    EXPECT_EQ(outer.hidden, 42);
    // Both keys get the same warning: Count differs from the listed count only in case, and hidden
    // is a real field without a table entry.
    EXPECT_EQ(logs->Count("doesn't have a field named"), 2);
}

TEST_F(JsonOverridesTest, ValuesConvertLikeTheStandardConversion) {
    struct Case {
        json object;
        std::function<bool(const Outer&)> holds;
        bool warns;
    };
    // Halves round to the even neighbour, so 3.5 gives 4 and 2.5 gives 2. Null depends on the
    // target: an int refuses it and stays 10, a string becomes empty and an optional is cleared.
    // 1e12 is beyond a 32-bit int, and "7x" fails as a whole instead of yielding 7.
    const Case cases[] = {
        {{{"ratio", 3}}, [](const Outer& o) { return o.ratio == 3.0f; }, false},
        {{{"ratio", "0.25"}}, [](const Outer& o) { return o.ratio == 0.25f; }, false},
        {{{"count", 3.5}}, [](const Outer& o) { return o.count == 4; }, false},
        {{{"count", 2.5}}, [](const Outer& o) { return o.count == 2; }, false},
        {{{"count", "7"}}, [](const Outer& o) { return o.count == 7; }, false},
        {{{"count", true}}, [](const Outer& o) { return o.count == 1; }, false},
        {{{"count", nullptr}}, [](const Outer& o) { return o.count == 10; }, true},
        {{{"count", 1e12}}, [](const Outer& o) { return o.count == 10; }, true},
        {{{"count", "7x"}}, [](const Outer& o) { return o.count == 10; }, true},
        {{{"count", json::array({1})}}, [](const Outer& o) { return o.count == 10; }, true},
        {{{"flag", "true"}}, [](const Outer& o) { return o.flag; }, false},
        {{{"flag", 1}}, [](const Outer& o) { return o.flag; }, false},
        {{{"name", 5}}, [](const Outer& o) { return o.name == "5"; }, false},
        {{{"name", nullptr}}, [](const Outer& o) { return o.name.empty(); }, false},
        {{{"limit", nullptr}}, [](const Outer& o) { return !o.limit.has_value(); }, false},
        {{{"limit", 8}}, [](const Outer& o) { return o.limit == 8; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.dump());
        // Without this, the warning from the null count row would still be there when the later
        // rows that expect none are checked.
        logs->Clear();
        Outer outer = Apply(c.object);
        EXPECT_TRUE(c.holds(outer));
        EXPECT_EQ(!logs->Lines(Engine::LogType::Warning).empty(), c.warns);
    }
}

TEST_F(JsonOverridesTest, NestedObjectsMergeMemberByMemberAndArraysReplaceWhole) {
    Outer outer = Apply({{"inner", {{"a", 5}}},
                         {"maybe", {{"b", 9}}},
                         {"list", json::array({{{"a", 7}}})},
                         {"numbers", json::array({1, 2})}});
    EXPECT_EQ(outer.inner.a, 5);
    EXPECT_EQ(outer.inner.b, 2);
    // This has to stop the test on failure, because reading through an empty optional below would
    // be undefined behaviour.
    ASSERT_TRUE(outer.maybe.has_value());
    EXPECT_EQ(outer.maybe->a, 1);  // created with its defaults, then filled
    EXPECT_EQ(outer.maybe->b, 9);
    ASSERT_EQ(outer.list.size(), 1u);
    EXPECT_EQ(outer.list[0].a, 7);
    EXPECT_EQ(outer.list[0].b, 2);  // a new element, not merged with the old first one
    // Nothing is left of the default 5, 6, 7, not even the third element that the shorter array
    // has no counterpart for.
    EXPECT_EQ(outer.numbers, (std::vector<int>{1, 2}));
}

TEST_F(JsonOverridesTest, PathWalkWarnsWhereItStops) {
    Outer outer;
    JsonOverrides::OverrideObjectByPath(outer, nullptr, "Outer");
    EXPECT_TRUE(logs->Contains("Unable to traverse a null JSON"));
    json settings = {{"Other", {}}, {"Deep", 3}};
    JsonOverrides::OverrideObjectByPath(outer, &settings, "Outer");
    EXPECT_TRUE(logs->Contains("Unable to traverse JSON path <b>Outer</b>"));
    // Deep holds the number 3, so the walk can't step through it to Outer. The warning names the
    // whole path joined with dots.
    JsonOverrides::OverrideObjectByPath(outer, &settings, std::vector<std::string>{"Deep", "Outer"});
    EXPECT_TRUE(logs->Contains("JSON path <b>Deep.Outer</b> is not an object"));
    // The log is not cleared between the calls, so this counts one closing warning from each of
    // the three failed walks, next to the specific one each gave.
    EXPECT_EQ(logs->Count("No JSON to deserialize for <b>Outer</b>"), 3);
}

TEST_F(JsonOverridesTest, EnumDictionaryDropsUnknownKeysSilently) {
    std::map<Marvane::Enumerators::KartId, int> out;
    std::string error;
    // sportkart2 differs from an enum name only in case and is dropped like NoKart, while the call
    // still succeeds.
    ASSERT_TRUE(Marvane::EnumDictionary::DeserializeObject(R"({"SportKart1": 3, "NoKart": 4, "sportkart2": 5})", out,
                                                           error));
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(Marvane::Enumerators::KartId::SportKart1), 3);
    EXPECT_TRUE(logs->Lines(Engine::LogType::Warning).empty());
    // A top level that isn't an object is a failure of the whole call, told through the return
    // value.
    EXPECT_FALSE(Marvane::EnumDictionary::DeserializeObject("[1]", out, error));
}

TEST_F(JsonOverridesTest, ArrayWrapperRoundTrips) {
    std::string text = Marvane::JsonUtilityArrays::ToJson(std::vector<int>{1, 2, 3});
    // The text is compared exactly, so the key name Items and the compact spacing are both fixed
    // by this test.
    EXPECT_EQ(text, R"({"Items":[1,2,3]})");
    std::vector<int> back;
    std::string error;
    ASSERT_TRUE(Marvane::JsonUtilityArrays::FromJson(text, back, error));
    EXPECT_EQ(back, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace MarvaneTest
