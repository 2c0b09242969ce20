/*
 * Builds the scenery stored in the desert and city map files into a scene and checks that the
 * game's own components find what they need there. Data runs from the map's JSON through SceneryOf
 * to the scenery builder, and one frame then lets the new objects start before a test looks at
 * them. The render settings are global rather than part of the scene, so they are reset between
 * maps and after each test. A last test feeds the calendar file to the events manager instead,
 * with the clock set to a chosen moment.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "backend/TitleDataApi.h"
#include "combat/ChistmasGiftSpawner.h"
#include "combat/CullDistance.h"
#include "combat/CullManager.h"
#include "combat/EnrivonmentMoodsController.h"
#include "combat/MapScenery.h"
#include "combat/TrainSetup.h"
#include "combat/TumbleweedMovement.h"
#include "karts/MapLoader.h"
#include "karts/TiresPhysics.h"
#include "netschema/FakeNetworkRuntime.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Camera.h"
#include "progression/CalendarEventsManager.h"
#include "support/EngineFixture.h"

namespace {

using json = nlohmann::json;

// Parsing runs with exceptions off, so a file that is missing or malformed gives a discarded value
// and the caller gets a null json. Build rejects that with its is_object check. A worldObjects
// entry must itself be an object, since value() throws on other types.
json SceneryOf(const std::string& map) {
    std::ifstream in(TarnwellKartPhysics::MapLoader::MapPath(map), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.contains("worldObjects")) return json();
    return root["worldObjects"].value("scenery", json());
}

// A client's gameplay scene with its main camera, the map's scenery built into it.
class SceneryContentTest : public MarvaneTest::EngineFixture {
protected:
    // The tagged camera has to exist before the scenery is built, because the first test expects
    // the build to leave a CullDistance on it. A failed assertion here returns from Build alone,
    // so callers must test HasFatalFailure before they go on.
    void Build(const std::string& map) {
        Engine::GameObject* camera = MakeObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::UI::Camera>();
        const json scenery = SceneryOf(map);
        ASSERT_TRUE(scenery.is_object()) << map;
        Marvane::MapScenery::Build(scenery, nullptr);
        Frame();
    }
    void TearDown() override {
        Engine::RenderSettings::Reset();
        EngineFixture::TearDown();
    }
    // The peer is a client because the mood checks need one: a host picks no mood and would leave
    // CurrentMoodPreset null.
    MarvaneTest::FakeNetworkRuntime client{Marvane::PeerRole::Client};
};

TEST_F(SceneryContentTest, BothBiomesCullTheirPropsDrawTheCameraLayersPickAMoodAndHaveGifts) {
    for (const char* map : {"BiomeDesert", "BiomeCity"}) {
        SCOPED_TRACE(map);
        Build(map);
        if (HasFatalFailure()) return;
        auto* manager = Engine::FindObjectOfType<Marvane::CullManager>();
        ASSERT_NE(manager, nullptr);
        const std::size_t props = Engine::FindObjectsOfType<Marvane::Cullable>().size();
        EXPECT_GE(props, 10u);
        // Equality matters here: a prop that the scene holds but the manager does not track would
        // never be culled.
        EXPECT_EQ(manager->TrackedCount(), props);
        EXPECT_GT(Engine::FindObjectsOfType<Marvane::TiresPhysics>().size(), 0u);
        EXPECT_EQ(Engine::UI::Camera::main()->layerCullDistances[29], 300.0f);
        EXPECT_NE(Engine::UI::Camera::main()->gameObject()->GetComponent<Marvane::CullDistance>(), nullptr);
        auto* moods = Engine::FindObjectOfType<Marvane::EnrivonmentMoodsController>();
        ASSERT_NE(moods, nullptr);
        ASSERT_NE(moods->CurrentMoodPreset(), nullptr);
        EXPECT_GE(moods->_presets.size(), 2u);
        ASSERT_NE(Engine::RenderSettings::sun(), nullptr);
        EXPECT_FALSE(Engine::RenderSettings::skybox().name.empty());
        auto* gifts = Engine::FindObjectOfType<Marvane::ChistmasGiftSpawner>();
        ASSERT_NE(gifts, nullptr);
        EXPECT_GE(gifts->SpawnPoints().size(), 10u);
        EXPECT_EQ(gifts->giftTemplates.size(), 2u);
        for (const std::string& look : gifts->giftTemplates) EXPECT_TRUE(engine->Scenes().HasTemplate(look)) << look;
        // The second map must start from nothing. Objects left from the desert would add to the
        // city's counts and could satisfy its lookups, and a sun or skybox left in the render
        // settings could hide that the city set none.
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects()) Engine::Object::DestroyImmediate(root);
        Engine::RenderSettings::Reset();
    }
}

TEST_F(SceneryContentTest, TheDesertHasItsTrainAndTumbleweedsTheCityNeither) {
    Build("BiomeDesert");
    if (HasFatalFailure()) return;
    EXPECT_GE(Engine::FindObjectsOfType<Marvane::TumbleweedMovement>().size(), 10u);
    auto* train = Engine::FindObjectOfType<Marvane::TrainSetup>();
    ASSERT_NE(train, nullptr);
    ASSERT_TRUE(train->startPoint && train->targetPoint);
    // Both points are checked for null first, so the length of the track can be taken without a
    // crash when the content lacks one of them.
    EXPECT_GT((train->targetPoint->position() - train->startPoint->position()).Magnitude(), 100.0f);
    EXPECT_TRUE(engine->Scenes().HasTemplate("Train"));
    EXPECT_FALSE(SceneryOf("BiomeCity").contains("train"));
    EXPECT_FALSE(SceneryOf("BiomeCity").contains("tumbleweeds"));
}

// The stand-in serves the content's calendar: Christmas runs over this season's holidays.
TEST_F(SceneryContentTest, TheContentsCalendarRunsChristmasOverTheHolidays) {
    std::ifstream in(std::string(MARVANE_SOURCE_DIR) + "/content/titledata/CalendarEvents_PROD1.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Marvane::TitleDataMap titleData = {{"CalendarEvents_PROD1", text.str()}};
    // The clock is set before the calendar exists, so the active events are worked out for this
    // moment. GetActiveEventsString picks them from the title data, and SetActiveEvents must take
    // that string before CurrentMatchEvents is read.
    SetUtc(2026, 12, 28, 12, 0, 0);
    Marvane::CalendarEventsManager calendar;
    calendar.OnGetTitleData(&titleData);
    calendar.SetActiveEvents(calendar.GetActiveEventsString());
    bool christmas = false;
    // Other events may run at the same time, so one match anywhere in the list is enough.
    for (const auto& evnt : calendar.CurrentMatchEvents())
        christmas = christmas || evnt->Type() == Marvane::Enumerators::CalendarEventType::Christmas;
    EXPECT_TRUE(christmas);
}

}  // namespace
