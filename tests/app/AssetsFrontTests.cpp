/*
 * Tests the assets service inside the booted core scene: scene records looked up by name, scenes
 * loaded and unloaded with their callbacks and events, and sprite atlas requests answered by a
 * name match. Where work finishes in later frames, the tests run frames until the expected
 * callback has arrived. Where they run none, they also prove that the answer came within the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSceneFixture.h"
#include "platform/engine/SpriteAtlas.h"

using Marvane::SceneName;

namespace {

class AssetsFront : public SceneTest::CoreSceneFixture {
protected:
    // Answers of atlas requests, by requested tag.
    std::vector<std::string> answers;
    // The tag is copied because the answer may come frames later. An empty atlas is recorded as
    // "none", which keeps it apart from a request that got no answer.
    Engine::SpriteAtlasManager::Answer Record(const std::string& tag) {
        return [this, tag](Engine::SpriteAtlasRef atlas) { answers.push_back(tag + "=" + (atlas ? atlas->name : "none")); };
    }
};

TEST_F(AssetsFront, TheFirstRecordOfANameIsUsedAndAMissingOneIsLogged) {
    // The duplicate has the same name but another asset key, so the key of the record found tells
    // which one was used.
    auto duplicate = std::make_shared<Marvane::SceneInfo>(SceneName::MainScene, Engine::AssetReference("BiomeCity"));
    assets->_scenesInfo.push_back(duplicate);
    Marvane::SceneInfo* found = assets->GetSceneInfoByName(SceneName::MainScene);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sceneReference().Key(), "MainScene");
    std::erase_if(assets->_scenesInfo, [](auto& info) { return info->sceneName() == SceneName::BiomeCity; });
    EXPECT_EQ(assets->GetSceneInfoByName(SceneName::BiomeCity), nullptr);
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> No sceneInfo found for BiomeCity"));
    bool failed = false, loaded = false;
    // No frame runs before the checks, so the failure callback has to arrive within the call.
    assets->LoadScene(SceneName::BiomeCity, true, [&] { loaded = true; }, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(loaded);
}

TEST_F(AssetsFront, ASceneStillLoadedCompletesAtOnceAndTheCallbackPrecedesTheEvent) {
    std::vector<std::string> order;
    assets->OnSceneLoaded.Subscribe([&](Marvane::SceneInfo* info) { order.push_back("event " + ToString(info->sceneName())); });
    assets->LoadScene(SceneName::MainScene, true, [&] { order.push_back("callback"); });
    // Both entries of the first load must be in before the second load, or the order checked below
    // would mix the two.
    ASSERT_TRUE(FramesUntil([&] { return order.size() == 2; }));
    // No frame follows, so a scene already loaded has to add its callback and its event within
    // this call.
    assets->LoadScene(SceneName::MainScene, true, [&] { order.push_back("callback"); });
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event MainScene", "callback", "event MainScene"}));
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> MainScene was already loaded. Activating"));
}

TEST_F(AssetsFront, UnloadingCallsBackWithTheRecordAndFailuresAreLogged) {
    bool loaded = false;
    assets->LoadScene(SceneName::BiomeDesert, true, [&] { loaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    Marvane::SceneInfo* unloaded = nullptr;
    assets->UnloadScene(SceneName::BiomeDesert, [&](Marvane::SceneInfo* info) { unloaded = info; });
    ASSERT_TRUE(FramesUntil([&] { return unloaded != nullptr; }));
    EXPECT_EQ(unloaded->sceneName(), SceneName::BiomeDesert);
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> unloaded scene: BiomeDesert"));

    // The record still exists but its scene is gone. The two frames give a wrongly queued callback
    // time to run and fail the test.
    assets->UnloadScene(SceneName::BiomeDesert, [&](Marvane::SceneInfo*) { FAIL() << "nothing left to unload"; });
    Frames(2);
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> Cannot unload BiomeDesert scene"));
    // A scene never loaded gets its own log text, unlike one that was loaded and then unloaded.
    assets->UnloadScene(SceneName::BiomeCity);
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> Cannot unload BiomeCity scene: it was never loaded"));
}

TEST_F(AssetsFront, AtlasesLoadOnceAndAnswerByPartOfTheirName) {
    EXPECT_FALSE(assets->AtlasLoadingStarted());
    // The first request starts the loading; the second joins it, which is why "Loading atlases" is
    // counted once below.
    EXPECT_TRUE(Engine::SpriteAtlasManager::RequestAtlas("Icons", Record("Icons")));
    EXPECT_TRUE(Engine::SpriteAtlasManager::RequestAtlas("Common", Record("Common")));
    EXPECT_TRUE(answers.empty()) << "both wait for the same loads";
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"Icons=IconsAtlas", "Common=CommonAtlas"}));
    EXPECT_EQ(logs->Count("<color=magenta>Assets:</color> Loading atlases"), 1);
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> Atlas loaded: <b>Icons</b>"));
    // Both IconsAtlas and CommonAtlas contain "Atlas", so only the list order can decide between
    // them.
    Engine::SpriteAtlasManager::RequestAtlas("Atlas", Record("Atlas"));
    EXPECT_EQ(answers.back(), "Atlas=CommonAtlas") << "answered at once with the first match in list order";
    EXPECT_EQ(logs->Count("Loading atlases"), 1);
}

TEST_F(AssetsFront, AnAtlasThatMatchesNothingLeavesOnlyThatRequestUnanswered) {
    Engine::SpriteAtlasManager::RequestAtlas("Shop", Record("Shop"));
    // Lets the atlases finish loading: only then is the missing match logged, and the Icons
    // request below can be answered without another frame.
    Frames(3);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(logs->Contains("No atlas matches <b>Shop</b>"));
    Engine::SpriteAtlasManager::RequestAtlas("Icons", Record("Icons"));
    EXPECT_EQ(answers, std::vector<std::string>{"Icons=IconsAtlas"}) << "the front still answers later requests";
}

TEST_F(AssetsFront, ADestroyedFrontNoLongerListens) {
    // Destroyed at once, not at the end of a frame, so the listener is already gone for the next
    // line; false means nobody took the request.
    Engine::Object::DestroyImmediate(assets->gameObject());
    EXPECT_FALSE(Engine::SpriteAtlasManager::RequestAtlas("Icons", Record("Icons")));
}

}  // namespace
