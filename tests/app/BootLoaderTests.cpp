/*
 * Drives the program's start from the boot scene to the core scene, frame by frame, with the size
 * and received bytes of the download set by the test. The tests follow the loader through the
 * localization data, an optional download with its progress bar and the load of the core scene,
 * reading its widgets and the log. Asset delivery and localization are static state, so both are
 * reset before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/BootLoader.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Find.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

// The program's start: every scene registered, the boot scene loaded first.
class Boot : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(1920, 1080);
        Engine::UI::EventSystem::Reset();
        I18n::LocalizationSystem::ResetForTests();
        Engine::AssetDelivery::ResetForTests();
        // Without "-server" the root is not passive, so it signs in once the core scene has
        // started.
        Engine::Application::SetCommandLine({"marvane"});
        Marvane::ProgramScenes::Register(engine->Scenes());
    }
    void TearDown() override {
        // The engine goes first, so its scenes are torn down before the static state below is
        // reset.
        engine.reset();
        Engine::AssetDelivery::ResetForTests();
        I18n::LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }
    void Start() { ASSERT_NE(engine->Scenes().LoadScene(Marvane::BootScene::Name), nullptr); }

    // Null once the boot scene has been replaced. Caption, SizeText and Bar use it unchecked, so
    // they may be called only while that scene is loaded.
    Marvane::BootLoader* Loader() const { return Engine::FindObjectOfType<Marvane::BootLoader>(true); }
    std::string Caption() const { return Loader()->_assetsDescription->text; }
    std::string SizeText() const { return Loader()->_progressSizeText->text; }
    float Bar() const { return Loader()->_progressFiller->fillAmount(); }
    bool CoreLoaded() const {
        auto* active = engine->Scenes().GetActiveScene();
        return active && active->name() == "CoreScene";
    }
};

TEST_F(Boot, NothingToDownloadLoadsTheCoreSceneAsTheOnlySceneAndItsRootTakesOver) {
    std::vector<std::string> events;
    Engine::EventToken changed = 0, complete = 0;
    // Subscribing from the Initialized handler puts both handlers in place before the first scene
    // change is reported.
    auto ready = Marvane::ServiceLocator::Initialized().Subscribe([&] {
        auto* scenes = Marvane::ServiceLocator::Get<Marvane::SceneManager>();
        changed = scenes->OnSceneChanged.Subscribe([&] { events.push_back("changed"); });
        complete = scenes->OnSceneChangeComplete.Subscribe([&] { events.push_back("complete"); });
    });
    Start();
    Marvane::BootLoader* loader = Loader();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->_loaderObj->activeSelf()) << "hidden until the size is known";
    Frame();
    EXPECT_EQ(Engine::Screen::SleepTimeout(), -1) << "the screen stays awake while booting";

    std::vector<std::string> captions;
    // The limit of 20 frames turns a boot that hangs into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 20 && !CoreLoaded(); ++i) {
        Frame();
        if (Marvane::BootLoader* l = Loader()) captions.push_back(l->_assetsDescription->text + "|" + l->_progressSizeText->text);
    }
    // The handler refers to locals of this test, so it must not outlive them.
    Marvane::ServiceLocator::Initialized().Unsubscribe(ready);
    ASSERT_TRUE(CoreLoaded());
    EXPECT_EQ(engine->Scenes().GetSceneByName("BootScene"), nullptr) << "the boot scene was replaced";
    EXPECT_EQ(Loader(), nullptr);
    ASSERT_FALSE(captions.empty());
    // rfind with position 0 tests for a prefix; each entry is the caption, a bar and the size
    // text.
    EXPECT_EQ(captions.back().rfind("Loading assets|", 0), 0u);
    for (const std::string& caption : captions) EXPECT_EQ(caption.find("Downloading assets"), std::string::npos);
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "complete"}));
    EXPECT_EQ(Engine::Screen::SleepTimeout(), -2) << "the screen may sleep again";

    const auto& lines = logs->Lines();
    // Gives the index of the first log line containing the fragment, or -1. The first fragment
    // needs its own check below, since -1 would pass as "earlier"; a later one that is missing
    // fails its comparison by itself.
    auto at = [&](const std::string& fragment) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("Loading localization data..."), 0);
    EXPECT_LT(at("Loading localization data..."), at("Applying localization data..."));
    EXPECT_LT(at("Applying localization data..."), at("AppModel initialized"));
    EXPECT_LT(at("AppModel initialized"), at("OnSceneLoadedHandler: CoreScene"));
    EXPECT_EQ(I18n::LocalizationSystem::Sources().size(), 1u) << "the core scene takes the table the boot loaded";
    Frame();
    EXPECT_TRUE(logs->Contains("TryLogin")) << "the root's start signs in";
    auto* scenes = Marvane::ServiceLocator::Get<Marvane::SceneManager>();
    // Both handlers write to the local list of events, while the scene manager lives on until
    // TearDown.
    scenes->OnSceneChanged.Unsubscribe(changed);
    scenes->OnSceneChangeComplete.Unsubscribe(complete);
}

TEST_F(Boot, ADownloadShowsRebasedProgressFromItsFirstTenthOn) {
    Engine::AssetDelivery::SetRemoteContent("CoreScene", 12'345'678);
    Start();
    std::shared_ptr<Engine::DownloadOperation> download;
    // The operation exists only once the loader has started the download, which takes a few
    // frames.
    for (int i = 0; i < 10 && !download; ++i) {
        Frame();
        download = Engine::AssetDelivery::ActiveDownload("CoreScene");
    }
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(Caption(), "Downloading assets");
    EXPECT_TRUE(Loader()->_loaderObj->activeSelf());
    // 12,345,678 bytes read as 12.345678, so a megabyte here is 1,000,000 bytes.
    EXPECT_FLOAT_EQ(Loader()->DownloadSizeMegabytes(), 12.345678f);

    // 1,000,000 of 12,345,678 is about 0.081, so no starting point is taken yet.
    download->SetDownloadedBytes(1'000'000);  // below a tenth: the bar waits
    Frames(3);
    EXPECT_FLOAT_EQ(Bar(), 0);
    download->SetDownloadedBytes(3'086'420);  // first seen at a quarter: that is the new zero
    Frame();
    EXPECT_FLOAT_EQ(Bar(), 0);
    EXPECT_EQ(SizeText(), "0%");
    download->SetDownloadedBytes(7'716'049);  // (0.625 - 0.25) / 0.75 = half way
    Frame();
    // The target is 0.5 and the bar stands at 0, so one step adds 0.05 * 0.5 = 0.025. The text
    // cuts 2.5 down to "2%".
    EXPECT_NEAR(Bar(), 0.025f, 1e-4) << "each step closes 5 % of the gap";
    EXPECT_EQ(SizeText(), "2%");
    download->SetDownloadedBytes(12'345'678);
    // One frame ends the download phase and starts the loading phase, with bar and text back at
    // zero.
    Frame();
    EXPECT_EQ(Caption(), "Loading assets");
    EXPECT_EQ(SizeText(), "0%");
    EXPECT_FLOAT_EQ(Bar(), 0);
    EXPECT_FALSE(download->IsValid()) << "the finished download is forgotten";
    ASSERT_TRUE([&] {
        for (int i = 0; i < 10 && !CoreLoaded(); ++i) Frame();
        return CoreLoaded();
    }());
}

TEST_F(Boot, AFirstReadingOfTheWholeDownloadCountsAsFullProgress) {
    // Close enough to the end that the fraction reads 1 before the download is done.
    Engine::AssetDelivery::SetRemoteContent("CoreScene", 100'000'000);
    Start();
    std::shared_ptr<Engine::DownloadOperation> download;
    for (int i = 0; i < 10 && !download; ++i) {
        Frame();
        download = Engine::AssetDelivery::ActiveDownload("CoreScene");
    }
    ASSERT_NE(download, nullptr);
    // 0.99999999 lies closer to 1 than to the next smaller float, so it reads as 1. Rebasing from
    // there would divide 0 by 1 - 1 and give NaN, which the checks on the bar and the text rule
    // out.
    download->SetDownloadedBytes(99'999'999);
    ASSERT_FLOAT_EQ(download->PercentComplete(), 1.0f);
    Frames(2);
    EXPECT_FALSE(download->IsDone());
    EXPECT_TRUE(std::isfinite(Bar()));
    EXPECT_GT(Bar(), 0);
    EXPECT_EQ(SizeText().find("nan"), std::string::npos);
}

TEST_F(Boot, AMissingTranslationTableIsLoggedAndTheBootGoesOn) {
    // Set before Start, because the boot looks for the table as it runs.
    Engine::AssetDelivery::SetContentRoot(dataFolder / "nothing");
    Start();
    for (int i = 0; i < 20 && !CoreLoaded(); ++i) Frame();
    EXPECT_TRUE(logs->Contains("Cant load localization data"));
    EXPECT_FALSE(logs->Contains("Applying localization data..."));
    EXPECT_TRUE(CoreLoaded());
}

TEST_F(Boot, TheBarClosesFivePercentOfTheGapAndShowsItselfInPercent) {
    Start();
    Marvane::BootLoader* loader = Loader();
    // Called directly with no frame in between, so the bar starts from 0 and moves to 0.05.
    loader->UpdateLoader(1);
    EXPECT_FLOAT_EQ(Bar(), 0.05f);
    EXPECT_EQ(SizeText(), "5%");
    for (int i = 0; i < 20; ++i) loader->UpdateLoader(1);
    // Each call leaves 95 % of the gap. After 1 + 20 calls 0.95^21, about 0.341, is left, so the
    // bar stands near 0.659 and the text, cut to a whole number, at 65%.
    EXPECT_NEAR(Bar(), 1 - std::pow(0.95f, 21), 1e-4);
    EXPECT_EQ(SizeText(), std::to_string(static_cast<int>(Bar() * 100)) + "%");
}

}  // namespace
