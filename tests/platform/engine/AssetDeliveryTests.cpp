/*
 * Drives AssetDelivery through typed loads, text reads, downloads and scene loads, and checks
 * SpriteAtlas parsing at the end. Most tests start an operation, run frames by hand and then read
 * its status, result or error, because operations finish on a later frame and not inside the call.
 * The delivery state is static, so the fixture resets it before and after each test and points it
 * at a content folder of its own. Scenes come from builders registered with the engine, while
 * notes come from files or from objects added in code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteAtlas.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// The smallest asset type that can tell a good load from a bad one: its loader refuses empty text
// and keeps other text unchanged.
struct Note {
    std::string text;
};

class AssetDeliveryTest : public MarvaneTest::EngineFixture {
protected:
    // The base set-up runs first because the lines after it use the fixture's dataFolder and
    // engine.
    void SetUp() override {
        EngineFixture::SetUp();
        AssetDelivery::ResetForTests();
        content = dataFolder / "content";
        // An ofstream does not create folders, so Write needs the notes folder to exist already.
        std::filesystem::create_directories(content / "notes");
        AssetDelivery::SetContentRoot(content);
        // The loader reports failure by filling error and returning a null pointer. That text is
        // what a caller later finds in the operation's Error, as the "notes/empty" case shows.
        AssetDelivery::RegisterLoader<Note>([](const std::string& text, std::string& error) {
            if (text.empty()) {
                error = "empty note";
                return std::shared_ptr<Note>();
            }
            return std::make_shared<Note>(Note{text});
        });
        // Each builder captures the pointer to a string literal by value, so the name stays valid
        // after the loop. Scene "First" then holds one object, "FirstObject".
        for (const char* name : {"First", "Second"})
            engine->Scenes().RegisterBuilder(name, [name](Scene&) { GameObject::Create(std::string(name) + "Object"); });
    }
    void TearDown() override {
        AssetDelivery::ResetForTests();
        EngineFixture::TearDown();
    }
    // The path carries the .json ending, while the keys given to AssetDelivery leave it out. The
    // stream is a temporary, so the file is closed by the end of the statement and the next line
    // can load it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(content / relative, std::ios::binary) << text; }

    std::filesystem::path content;
};

TEST_F(AssetDeliveryTest, ContentLoadsOnALaterFrameNeverInsideTheCall) {
    Write("notes/hello.json", "hi");
    auto op = AssetDelivery::LoadAssetAsync<Note>("notes/hello");
    bool completed = false;
    // The callback is attached before any frame runs, so the two checks below show that neither
    // the load call nor the subscription completes the operation.
    op->OnCompleted([&](AssetOperation&) { completed = true; });
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(completed);
    Frame();
    ASSERT_TRUE(completed);
    EXPECT_EQ(op->Status(), AsyncOperationStatus::Succeeded);
    ASSERT_NE(op->Result(), nullptr);
    EXPECT_EQ(op->Result()->text, "hi");
    AssetDelivery::Release(op);
    // The test's own shared pointer keeps the operation object alive after the release, but the
    // handle turns invalid and gives a null result.
    EXPECT_FALSE(op->IsValid());
    EXPECT_EQ(op->Result(), nullptr);
}

TEST_F(AssetDeliveryTest, FailuresCarryTheirReason) {
    Write("notes/empty.json", "");
    // The reason is looked up as a part of the error, so a case may give just the start of the
    // message.
    struct Case {
        std::string key;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"notes/missing", "No content at address 'notes/missing'"},
        {"notes/empty", "empty note"},
        {"../outside", "Invalid address '../outside'"},
        {"notes/../../outside", "Invalid address"},
        {"/etc/passwd", "Invalid address"},
        {"", "Invalid address"},
    };
    std::vector<std::shared_ptr<AssetLoadOperation<Note>>> ops;
    // All loads are started before the one Frame below, so each must have failed by the end of
    // that frame.
    for (const Case& c : cases) ops.push_back(AssetDelivery::LoadAssetAsync<Note>(c.key));
    // No loader is registered for int, and the file itself exists, so the error concerns the type
    // and not the address.
    auto untyped = AssetDelivery::LoadAssetAsync<int>("notes/empty");
    Frame();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(ops[i]->Status(), AsyncOperationStatus::Failed) << cases[i].key;
        EXPECT_NE(ops[i]->Error().find(cases[i].reason), std::string::npos) << ops[i]->Error();
        EXPECT_EQ(ops[i]->Result(), nullptr);
    }
    EXPECT_NE(untyped->Error().find("No loader"), std::string::npos);
}

// Catalogues and clip lists read their text at once, on the same address rules as the loads.
TEST_F(AssetDeliveryTest, TextIsReadAtOnceOrRefusedWithItsReason) {
    Write("notes/hello.json", "hi");
    std::string error;
    EXPECT_EQ(AssetDelivery::ReadText("notes/hello", error), std::optional<std::string>("hi"));
    for (const char* key : {"notes/missing", "../outside", ""}) {
        // Clearing first keeps the reason of the previous key from satisfying the check for this
        // one.
        error.clear();
        EXPECT_EQ(AssetDelivery::ReadText(key, error), std::nullopt) << key;
        EXPECT_FALSE(error.empty()) << key;
    }
}

TEST_F(AssetDeliveryTest, AnAssetAddedInCodeComesBeforeTheFolder) {
    // File and code asset share one key, so the text shows which source won.
    Write("notes/hello.json", "from file");
    AssetDelivery::AddAsset("notes/hello", std::make_shared<Note>(Note{"from code"}));
    auto op = AssetDelivery::LoadAssetAsync<Note>("notes/hello");
    Frame();
    EXPECT_EQ(op->Result()->text, "from code");
}

TEST_F(AssetDeliveryTest, LocalContentNeedsNoDownload) {
    auto size = AssetDelivery::GetDownloadSizeAsync("First");
    auto download = AssetDelivery::DownloadDependenciesAsync("First");
    Frame();
    EXPECT_EQ(size->Result(), 0);
    EXPECT_TRUE(download->IsDone());
    // With zero total bytes there is nothing to divide by, and the finished download still reports
    // a full 1.
    EXPECT_FLOAT_EQ(download->PercentComplete(), 1);
    EXPECT_EQ(download->GetDownloadStatus().TotalBytes, 0);
}

TEST_F(AssetDeliveryTest, RemoteContentDownloadsWithProgressAndIsThenLocal) {
    // Without a third argument the download advances just as far as SetDownloadedBytes says.
    AssetDelivery::SetRemoteContent("First", 12'345'678);
    auto size = AssetDelivery::GetDownloadSizeAsync("First");
    Frame();
    EXPECT_EQ(size->Result(), 12'345'678);
    auto download = AssetDelivery::DownloadDependenciesAsync("First", false);
    EXPECT_EQ(AssetDelivery::ActiveDownload("First"), download);
    EXPECT_EQ(download->GetDownloadStatus().TotalBytes, 12'345'678);
    // 3,086,419 of 12,345,678 bytes is a hair under a quarter, hence the tolerance on 0.25 below.
    download->SetDownloadedBytes(3'086'419);
    Frame();
    EXPECT_NEAR(download->PercentComplete(), 0.25f, 1e-4);
    EXPECT_FALSE(download->IsDone());
    download->SetDownloadedBytes(12'345'678);
    Frame();
    EXPECT_TRUE(download->IsDone());
    EXPECT_TRUE(download->IsValid()) << "not released unless asked";
    auto again = AssetDelivery::GetDownloadSizeAsync("First");
    Frame();
    EXPECT_EQ(again->Result(), 0);

    // The third argument moves the download along by 40 bytes a frame: two frames give 80 of 100,
    // or 0.8, and the third covers the remaining 20.
    AssetDelivery::SetRemoteContent("Second", 100, 40);
    auto automatic = AssetDelivery::DownloadDependenciesAsync("Second", true);
    Frames(2);
    EXPECT_NEAR(automatic->PercentComplete(), 0.8f, 1e-6);
    Frames(2);
    EXPECT_TRUE(automatic->IsDone());
    EXPECT_FALSE(automatic->IsValid()) << "released once done";
}

TEST_F(AssetDeliveryTest, AnActivatedSceneLoadCompletesAfterTheEngineReportsTheScene) {
    std::vector<std::string> order;
    engine->Scenes().sceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) { order.push_back("reported " + s.name()); });
    auto op = AssetDelivery::LoadSceneAsync("First", LoadSceneMode::Single, true, 100);
    op->OnCompleted([&](AssetOperation&) { order.push_back("completed"); });
    // The limit of five frames makes a load that never completes fail the checks below instead of
    // hanging the run.
    for (int i = 0; i < 5 && !op->IsDone(); ++i) Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"reported First", "completed"}));
    ASSERT_NE(op->Result().scene(), nullptr);
    EXPECT_EQ(op->Result().scene()->name(), "First");
    EXPECT_EQ(engine->Scenes().GetActiveScene(), op->Result().scene());
}

TEST_F(AssetDeliveryTest, ASceneLoadedWithoutActivationWaitsForIt) {
    auto op = AssetDelivery::LoadSceneAsync("First", LoadSceneMode::Single, false, 100);
    int reports = 0;
    engine->Scenes().sceneLoaded().Subscribe([&](Scene&, LoadSceneMode) { ++reports; });
    for (int i = 0; i < 5 && !op->IsDone(); ++i) Frame();
    // Done here means loaded and ready, not active: the operation succeeds while the engine has
    // neither reported the scene nor lists it by name.
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(op->Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(op->Result().IsActivated());
    EXPECT_EQ(engine->Scenes().GetSceneByName("First"), nullptr);
    Frames(3);
    EXPECT_EQ(reports, 0) << "held until activated";

    auto activation = op->Result().ActivateAsync();
    ASSERT_NE(activation, nullptr);
    bool activated = false;
    // The flag is set from the report count at the moment of completion, so it is true only if the
    // engine's report came first.
    activation->completed.Subscribe([&](AsyncOperation&) { activated = reports == 1; });
    Frames(2);
    EXPECT_TRUE(activated) << "the engine reported the scene before the activation completed";
    EXPECT_TRUE(op->Result().IsActivated());
}

TEST_F(AssetDeliveryTest, UnloadReleasesTheLoadAndAWaitingSceneIsDropped) {
    auto first = AssetDelivery::LoadSceneAsync("First", LoadSceneMode::Single, true);
    Frames(3);
    ASSERT_TRUE(first->Result().IsActivated());
    // The second argument also releases the load operation, which is why first is no longer valid
    // afterwards.
    auto unload = AssetDelivery::UnloadSceneAsync(first, true);
    Frames(2);
    EXPECT_EQ(unload->Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(first->IsValid());
    EXPECT_EQ(engine->Scenes().GetSceneByName("First"), nullptr);

    // A scene never activated holds back every load after it, unless it is unloaded.
    auto waiting = AssetDelivery::LoadSceneAsync("Second", LoadSceneMode::Single, false);
    Frames(3);
    ASSERT_TRUE(waiting->IsDone());
    // Dropping the waiting scene frees the queue, so the load of "First" below can activate.
    AssetDelivery::UnloadSceneAsync(waiting, true);
    auto next = AssetDelivery::LoadSceneAsync("First", LoadSceneMode::Single, true);
    Frames(4);
    EXPECT_TRUE(next->Result().IsActivated());
    EXPECT_EQ(engine->Scenes().GetSceneByName("Second"), nullptr);

    // The handle was already released by the earlier unload. A second unload still returns an
    // operation, and that operation fails.
    auto twice = AssetDelivery::UnloadSceneAsync(waiting, true);
    Frame();
    EXPECT_EQ(twice->Status(), AsyncOperationStatus::Failed);
}

TEST_F(AssetDeliveryTest, ASingleLoadInvalidatesTheSceneItReplaced) {
    // Nothing releases this operation by hand; loading "Second" in Single mode is what makes it
    // invalid.
    auto first = AssetDelivery::LoadSceneAsync("First", LoadSceneMode::Single, true);
    Frames(3);
    auto second = AssetDelivery::LoadSceneAsync("Second", LoadSceneMode::Single, true);
    Frames(3);
    EXPECT_FALSE(first->IsValid());
    EXPECT_TRUE(second->IsValid());
}

TEST_F(AssetDeliveryTest, ASceneNotInTheBuildFailsOnALaterFrame) {
    // Even a name that can be refused straight away keeps to the later-frame rule, so callers have
    // time to attach their handlers.
    auto op = AssetDelivery::LoadSceneAsync("Nowhere");
    EXPECT_FALSE(op->IsDone());
    Frame();
    EXPECT_EQ(op->Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(op->Error(), "Scene 'Nowhere' is not in the build");
}

TEST_F(AssetDeliveryTest, AtlasesReadTheirSpritesAndRejectMalformedText) {
    std::string error;
    auto atlas = SpriteAtlas::FromJson(R"({"name":"IconsAtlas","sprites":[{"name":"icon_coin","width":64,"height":32},{"name":"x","width":"wide"}]})", error);
    ASSERT_NE(atlas, nullptr) << error;
    EXPECT_EQ(atlas->spriteCount(), 2);
    EXPECT_EQ(atlas->GetSprite("icon_coin")->height(), 32);
    EXPECT_EQ(atlas->GetSprite("x")->width(), 100) << "a size that is not a number takes the default";
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
    // In order: a root that is not an object, a missing atlas name, sprites that are not an array,
    // a sprite without a name, and text cut short.
    for (const char* bad : {"[]", R"({"sprites":[]})", R"({"name":"A","sprites":{}})", R"({"name":"A","sprites":[{"width":3}]})", "{"}) {
        error.clear();
        EXPECT_EQ(SpriteAtlas::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(SpriteAtlasManager::RequestAtlas("Icons", nullptr)) << "nobody listens";
}

}  // namespace
