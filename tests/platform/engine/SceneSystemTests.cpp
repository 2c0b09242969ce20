/*
 * Tests loading and unloading of scenes: replacing or adding them, objects that outlive a load,
 * held-back activation, unknown names and the level clock. The fixture registers two builders that
 * each create one named object, so finding that object by name shows whether its scene is there.
 * LoadScene takes effect before it returns, while the asynchronous calls are completed by later
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class SceneSystemTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An object created inside a builder belongs to the scene being built, even when another
        // scene is active; the unload test relies on this.
        engine->Scenes().RegisterBuilder("Menu", [](Scene&) { GameObject::Create("MenuThing"); });
        engine->Scenes().RegisterBuilder("Level", [](Scene&) { GameObject::Create("LevelThing"); });
    }
};

TEST_F(SceneSystemTest, SingleLoadReplacesScenesButPersistentObjectsSurvive) {
    auto& scenes = engine->Scenes();
    scenes.LoadScene("Menu");
    GameObject* keeper = GameObject::Find("MenuThing");
    ASSERT_NE(keeper, nullptr);
    GameObject* loose = GameObject::Create("Loose");
    GameObject::DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> looseRef = loose;

    scenes.LoadScene("Level");
    EXPECT_EQ(scenes.GetActiveScene()->name(), "Level");
    EXPECT_EQ(GameObject::Find("MenuThing"), keeper);
    // The kept object has moved to the persistent scene, which is why a single load leaves it
    // alone.
    EXPECT_EQ(keeper->scene(), scenes.PersistentScene());
    EXPECT_FALSE(looseRef);
    EXPECT_NE(GameObject::Find("LevelThing"), nullptr);
}

TEST_F(SceneSystemTest, AdditiveLoadKeepsTheActiveScene) {
    auto& scenes = engine->Scenes();
    scenes.LoadScene("Menu");
    scenes.LoadScene("Level", LoadSceneMode::Additive);
    EXPECT_EQ(scenes.GetActiveScene()->name(), "Menu");
    EXPECT_NE(GameObject::Find("MenuThing"), nullptr);
    EXPECT_NE(GameObject::Find("LevelThing"), nullptr);
    EXPECT_EQ(scenes.sceneCount(), 2);
}

TEST_F(SceneSystemTest, AsyncLoadWaitsForActivationAndReportsProgress) {
    auto& scenes = engine->Scenes();
    int loadedEvents = 0;
    scenes.sceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) { loadedEvents += s.name() == "Level"; });
    auto op = scenes.LoadSceneAsync("Level");
    // Must be set before a frame runs, or the load could complete. Progress then stops at 0.9 and
    // the builder has not run.
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("LevelThing"), nullptr);
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_NE(GameObject::Find("LevelThing"), nullptr);
}

TEST_F(SceneSystemTest, UnknownSceneIsLoggedAndLoadsNothing) {
    // An unknown name gives null in both forms, so callers must check the result before using it.
    EXPECT_EQ(engine->Scenes().LoadScene("Nowhere"), nullptr);
    EXPECT_EQ(engine->Scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(logs->Contains("Nowhere"));
}

TEST_F(SceneSystemTest, UnloadDestroysTheScenesObjects) {
    auto& scenes = engine->Scenes();
    scenes.LoadScene("Menu");
    // Loaded additively, so that Menu remains once Level is gone.
    Scene* level = scenes.LoadScene("Level", LoadSceneMode::Additive);
    Ref<GameObject> thing = GameObject::Find("LevelThing");
    auto op = scenes.UnloadSceneAsync(level);
    ASSERT_TRUE(op);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(thing);
    EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
}

TEST_F(SceneSystemTest, TimeSinceLevelLoadRestartsAtEachLoad) {
    Simulate(1.0, 0.1f);
    engine->Scenes().LoadScene("Menu");
    Simulate(0.5, 0.1f);
    // The second simulated before the load must not count, or this would read 1.5.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.5, 1e-4);
}

}  // namespace
