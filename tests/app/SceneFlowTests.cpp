#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CoreSceneFixture.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/fading/FadeDialogContext.h"
#include "app/fading/FadeSetting.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/DisconnectManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Random.h"
#include "platform/ui/ViewTemplates.h"

using Marvane::SceneName;
using Marvane::SceneType;
using Marvane::ServiceLocator;

namespace {

// Counts the fader's fade-outs.
class CountingFade : public Marvane::Contexts::FadingSettings::FadeSetting {
public:
    int fadeOuts = 0;
    Marvane::Contexts::FadingSettings::FadeSettingsTypeId SettingsType() const override {
        return Marvane::Contexts::FadingSettings::FadeSettingsTypeId::SimpleFade;
    }
    // Ignores the duration and fades nothing; the cases only need to know how often a fade-out was
    // asked for.
    void FadeOut(float) override { ++fadeOuts; }
};

// An empty context is enough for the dialog manager to open the match starter from a template.
class MatchStarterView : public Marvane::Dialogs::BaseDialogContext {};

class SceneFlow : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        // Registered before any case can open the dialog, with a root that carries only the empty
        // view.
        Engine::UI::ViewTemplates::Register("MatchStarterDialog", [](Engine::GameObject& root) { root.AddComponent<MatchStarterView>(); });
        dialogs = ServiceLocator::Get<Marvane::Dialogs::DialogManager>();
        gameplay = ServiceLocator::Get<Marvane::GameplayManager>();
        dialogs->OnOpened.Subscribe([this](Marvane::Dialogs::DialogTypeId id) {
            if (id == Marvane::Dialogs::DialogTypeId::MatchStarterDialog) ++matchStarters;
        });
    }

    // Loads the main scene and waits for it.
    void EnterMainScene() {
        bool loaded = false;
        scenes->TryLoadMainMenu([&] { loaded = true; });
        // A failed ASSERT leaves only this helper, so the calling case would go on in whatever
        // scene is loaded.
        ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    }

    // The handlers keep a reference to the vector, so it has to outlive the scene events of the
    // case. Called after EnterMainScene, it leaves that first load out of the journal.
    void Journal(std::vector<std::string>& journal) {
        scenes->OnBeforeSceneLoad.Subscribe([&journal] { journal.push_back("before"); });
        scenes->OnSceneChanged.Subscribe([&journal] { journal.push_back("changed"); });
        scenes->OnSceneChangeComplete.Subscribe([&journal] { journal.push_back("complete"); });
        scenes->OnSceneActivated.Subscribe([&journal] { journal.push_back("activated"); });
        assets->OnSceneLoaded.Subscribe([&journal](Marvane::SceneInfo* info) { journal.push_back("assets " + ToString(info->sceneName())); });
    }

    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
    int matchStarters = 0;
};

TEST_F(SceneFlow, TheCoreScenesOwnReportIsTheFirstHandledWithNoKindStep) {
    EXPECT_TRUE(logs->Contains(" - OnSceneLoadedHandler: CoreScene</color>"));
    // The core scene's report must not be taken for a kind change: both the current and the loaded
    // kind stay at Boot.
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Boot);
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Boot);
    EXPECT_FALSE(scenes->IsLoading());
    EXPECT_FALSE(logs->Contains("DialogsCanvas not found!")) << "the core scene has its own dialog layer";
}

TEST_F(SceneFlow, AMainSceneLoadRaisesChangedThenCompleteThenTheCallbackThenTheFrontsEvent) {
    std::vector<std::string> journal;
    Journal(journal);
    bool loaded = false;
    // The callback writes into the same journal, which shows its place among the events.
    scenes->TryLoadMainMenu([&] {
        journal.push_back("loaded");
        loaded = true;
    });
    // The loading flag and the requested kind are set inside the call, before any frame runs,
    // while the loaded kind follows only on arrival.
    EXPECT_TRUE(scenes->IsLoading());
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Main);
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    // The callback runs after the scene manager's events but before the assets front's own event,
    // so code in a callback cannot count on listeners of that last event having run.
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "changed", "complete", "loaded", "assets MainScene"}));
    EXPECT_FALSE(scenes->IsLoading());
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Main);
    EXPECT_EQ(scenes->PreloadedScene(), SceneType::Main);
    EXPECT_EQ(scenes->CurrentSceneName(), SceneName::MainScene);
    EXPECT_EQ(engine->Scenes().GetActiveScene()->name(), "MainScene");
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> Scene loaded: <b>MainScene</b>"));
    EXPECT_NE(Marvane::AssetsManager::LogPrefix, nullptr);
    EXPECT_NE(ServiceLocator::Get<Marvane::AssetsManager>(), nullptr) << "the services outlive the core scene";
}

TEST_F(SceneFlow, ALoadWhileLoadingAndTheBootSceneAreRefusedWithTheRequestedName) {
    std::vector<SceneName> loaded;
    scenes->LoadScene(SceneName::MainScene, [&] { loaded.push_back(SceneName::MainScene); });
    // Asked for in the same frame as the first load. It is refused and not queued: its callback is
    // dropped, as the three extra frames below confirm.
    scenes->LoadScene(SceneName::BiomeCity, [&] { loaded.push_back(SceneName::BiomeCity); });
    EXPECT_TRUE(logs->Contains(
        "<b>SceneManager</b> Trying to load scene but LoadSceneInternal returns. IsLoading = True; name = BiomeCity"));
    ASSERT_TRUE(FramesUntil([&] { return !loaded.empty(); }));
    Frames(3);
    EXPECT_EQ(loaded, std::vector<SceneName>{SceneName::MainScene});

    bool bootLoaded = false;
    // Refused although nothing is loading, as the logged IsLoading = False shows.
    scenes->LoadScene(SceneName::BootScene, [&] { bootLoaded = true; });
    EXPECT_TRUE(logs->Contains(
        "<b>SceneManager</b> Trying to load scene but LoadSceneInternal returns. IsLoading = False; name = BootScene"));
    EXPECT_FALSE(scenes->IsLoading());
    Frames(3);
    EXPECT_FALSE(bootLoaded);
}

TEST_F(SceneFlow, SceneNamesAsTextAreParsedByValueName) {
    scenes->LoadScene(std::string("Nowhere"));
    EXPECT_TRUE(logs->Contains("Cant parse Nowhere to SceneEnum type"));
    EXPECT_FALSE(scenes->IsLoading());
    // Only the case of the letters differs from a real scene name, and that is enough to be
    // refused.
    scenes->UnloadScene(std::string("mainscene"));
    EXPECT_TRUE(logs->Contains("Cant parse mainscene to SceneEnum type"));
    bool loaded = false;
    scenes->LoadScene(std::string("BiomeDesert"), [&] { loaded = true; });
    EXPECT_TRUE(FramesUntil([&] { return loaded; }));
    EXPECT_EQ(scenes->CurrentSceneName(), SceneName::BiomeDesert);
}

TEST_F(SceneFlow, AFailedLoadClearsLoadingLogsTheSceneAndRunsNoCallback) {
    // A record whose scene is not in the build.
    for (auto& info : assets->_scenesInfo)
        if (info->sceneName() == SceneName::BiomeCity)
            info = std::make_shared<Marvane::SceneInfo>(SceneName::BiomeCity, Engine::AssetReference("NoSuchScene"));
    std::vector<std::string> journal;
    Journal(journal);
    bool loaded = false;
    scenes->LoadScene(SceneName::BiomeCity, [&] { loaded = true; });
    // Waits on the loading flag, because no callback comes after a failure.
    ASSERT_TRUE(FramesUntil([&] { return !scenes->IsLoading(); }));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(journal, std::vector<std::string>{"before"}) << "no scene event and no front event for a failure";
    const auto errors = logs->Lines(Engine::LogType::Error);
    // Compares only the start of the line, since the rest is the engine's own reason for the
    // failure.
    auto front = std::find_if(errors.begin(), errors.end(), [](const std::string& line) {
        return line.rfind("<color=magenta>Assets:</color> Cannot load BiomeCity scene: ", 0) == 0;
    });
    ASSERT_NE(front, errors.end());
    // The search begins at the front's line, so it succeeds only if the scene manager's line comes
    // later.
    auto flow = std::find(front, errors.end(), "<b>SceneManager</b> Failed to load scene BiomeCity");
    EXPECT_NE(flow, errors.end()) << "the scene flow logs after the front";

    // If the failure had left the loading flag set, this load would be refused and the wait would
    // run out.
    scenes->LoadScene(SceneName::MainScene, [&] { loaded = true; });
    EXPECT_TRUE(FramesUntil([&] { return loaded; })) << "later loads are accepted again";
}

TEST_F(SceneFlow, ASceneWithoutARecordFailsTheSameWay) {
    std::erase_if(assets->_scenesInfo, [](auto& info) { return info->sceneName() == SceneName::Tutorial; });
    scenes->LoadScene(SceneName::Tutorial);
    // Without a record the failure is known inside the call, so neither the log nor the cleared
    // flag needs a frame.
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> No sceneInfo found for Tutorial"));
    EXPECT_FALSE(scenes->IsLoading());
}

TEST_F(SceneFlow, ANetworkClientLoadsItsGameplaySceneInactiveUntilItIsActivated) {
    EnterMainScene();
    std::vector<std::string> journal;
    Journal(journal);
    scenes->SetCurrentScene(SceneType::Gameplay);  // as the client start does after its second
    Marvane::SceneInfo* loadedInfo = nullptr;
    assets->OnSceneLoaded.Subscribe([&](Marvane::SceneInfo* info) { loadedInfo = info; });
    bool loaded = false;
    // The callback means loaded, not visible: it runs for the client while the main scene is still
    // the active one.
    scenes->LoadScene(SceneName::BiomeDesert, [&] { loaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    Frames(3);
    // The changed and complete events are held back until activation. Only the start of the load
    // and the front's report appear here.
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "assets BiomeDesert"}));
    EXPECT_EQ(scenes->PreloadedScene(), SceneType::Gameplay) << "counts as preloaded before activation";
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Main);
    EXPECT_EQ(engine->Scenes().GetActiveScene()->name(), "MainScene");
    ASSERT_NE(loadedInfo, nullptr);
    EXPECT_FALSE(loadedInfo->SceneInstance.IsActivated());

    journal.clear();
    // The second half of a client's load. It raises the events held back above, followed by the
    // activated event, and only then do the loaded kind and the engine's active scene move on.
    scenes->ActivateScene(loadedInfo);
    ASSERT_TRUE(FramesUntil([&] { return !journal.empty() && journal.back() == "activated"; }));
    EXPECT_EQ(journal, (std::vector<std::string>{"changed", "complete", "activated"}));
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Gameplay);
    EXPECT_EQ(engine->Scenes().GetActiveScene()->name(), "BiomeDesert");
    EXPECT_TRUE(loadedInfo->SceneInstance.IsActivated());
}

TEST_F(SceneFlow, TheDisconnectWatchdogActivatesTheClientsSceneWhileOnline) {
    EnterMainScene();
    auto* watchdog = ServiceLocator::Get<Marvane::DisconnectManager>();
    // Tracking has to be on before the load, because here nothing but the watchdog activates the
    // scene.
    watchdog->StartTracking();
    EXPECT_TRUE(watchdog->IsTracking());
    scenes->SetCurrentScene(SceneType::Gameplay);
    int activations = 0;
    scenes->OnSceneActivated.Subscribe([&] { ++activations; });
    scenes->LoadScene(SceneName::BiomeCity);
    // No case code calls ActivateScene, so a count of 1 can come only from the watchdog.
    ASSERT_TRUE(FramesUntil([&] { return activations == 1; }));
    EXPECT_EQ(engine->Scenes().GetActiveScene()->name(), "BiomeCity");

    // Offline, the scene stays inactive and the limit counts as exceeded.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    scenes->LoadScene(SceneName::BiomeDesert);
    // The online load has shown that activation happens by itself within some frames; here the
    // count must stay at 1.
    Frames(6);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(logs->Contains("Failed to activate BiomeDesert scene!"));
    EXPECT_TRUE(watchdog->SceneLoadingLimitExceeded());
}

TEST_F(SceneFlow, AHostLoadsTheSameGameplaySceneActivated) {
    EnterMainScene();
    // The server flag is what sets this apart from the client case. With it the changed and
    // complete events come with the load itself, before the front's report.
    network->server = true;
    scenes->SetCurrentScene(SceneType::Gameplay);
    std::vector<std::string> journal;
    Journal(journal);
    bool loaded = false;
    scenes->LoadScene(SceneName::BiomeDesert, [&] { loaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "changed", "complete", "assets BiomeDesert"}));
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Gameplay);
}

TEST_F(SceneFlow, TryLoadMainMenuInTheMainSceneHandlesItAgainWithoutLoading) {
    EnterMainScene();
    std::vector<std::string> journal;
    Journal(journal);
    // The handle identifies one loaded instance. If the scene were loaded again under the same
    // name, the comparison at the end would fail.
    const int handle = engine->Scenes().GetActiveScene()->handle();
    scenes->TryLoadMainMenu([&] { journal.push_back("loaded"); });
    // Complete without a single frame, and with neither a start of loading nor a front report,
    // since only the arrival handling is repeated.
    EXPECT_EQ(journal, (std::vector<std::string>{"changed", "complete", "loaded"}));
    Frames(3);
    EXPECT_EQ(engine->Scenes().GetActiveScene()->handle(), handle);
}

TEST_F(SceneFlow, GoingBackToTheMenuShutsTheRuntimeDownBeforeAndAfterTheLoad) {
    EnterMainScene();
    network->server = true;
    scenes->SetCurrentScene(SceneType::Gameplay);
    scenes->LoadScene(SceneName::BiomeDesert);
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }));
    // Set by hand, because a running session is what the return to the menu has to shut down.
    network->running = true;
    scenes->TryLoadMainMenu();
    EXPECT_EQ(network->shutdowns, 1) << "before the load starts";
    network->running = true;  // started again while loading
    bool background = true;
    // Starts at true, so the final false proves that the event was raised. The event is static and
    // the handler refers to a local variable, so it is unsubscribed before the case ends.
    auto token = Marvane::BackGroundContext::onLoadingBackgroundChanged.Subscribe([&](bool on) { background = on; });
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Main; }));
    Marvane::BackGroundContext::onLoadingBackgroundChanged.Unsubscribe(token);
    EXPECT_EQ(network->shutdowns, 2) << "and again when the main scene arrives";
    EXPECT_FALSE(background);
}

TEST_F(SceneFlow, LoadingTheSceneThatIsStillLoadedCompletesAtOnce) {
    EnterMainScene();
    std::vector<std::string> journal;
    Journal(journal);
    // Takes the normal load path, but the front finds the scene already loaded. The changed and
    // complete events stay out, so listeners that set a scene up on those are not run again.
    scenes->RestartCurrentScene();
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "assets MainScene"})) << "no new load, no scene report";
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> MainScene was already loaded. Activating"));
    EXPECT_FALSE(scenes->IsLoading());
}

TEST_F(SceneFlow, EverySceneArrivalTurnsTheListenerOn) {
    // Muted first, so the volume of 1 must come from the scene's arrival.
    Engine::AudioListener::SetVolume(0);
    EnterMainScene();
    EXPECT_FLOAT_EQ(Engine::AudioListener::Volume(), 1);
}

TEST_F(SceneFlow, AClientStartWaitsOneSecondThenStartsTheClient) {
    EnterMainScene();
    bool called = false;
    // The mode and the disconnect tracking are set at once; the client start and the change of
    // kind wait for the second to pass.
    scenes->LoadClientGameScene([&] { called = true; });
    EXPECT_TRUE(logs->Contains("SceneManager: LoadClientGameScene!"));
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal);
    EXPECT_TRUE(ServiceLocator::Get<Marvane::DisconnectManager>()->IsTracking());
    // 0.9 s is just short of the wait, and the further 0.2 s make 1.1 s.
    Simulate(0.9);
    EXPECT_TRUE(network->starts.empty());
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Main);
    Simulate(0.2);
    EXPECT_EQ(network->starts, std::vector<std::string>{"client"});
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay);
    // The callback follows the start of the client, not the arrival of a map: no gameplay scene
    // has been loaded at this point.
    EXPECT_TRUE(called);
    EXPECT_TRUE(logs->Contains("-- waiting 1 second(s) --"));
    EXPECT_TRUE(logs->Contains("-- triggering loading callbacks --"));
}

TEST_F(SceneFlow, StoppingWithinTheFirstSecondNeverStartsTheClient) {
    EnterMainScene();
    scenes->LoadClientGameScene();
    // Halfway through the wait. The 2 s simulated after the stop would pass the rest of it, so an
    // empty start list means the start was cancelled and not just late.
    Simulate(0.5);
    scenes->StopSceneLoading();
    EXPECT_TRUE(logs->Contains("<b>SceneManager:</b> Stopped scene loading, current fully loaded scene is Main"));
    Simulate(2);
    EXPECT_TRUE(network->starts.empty());
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Main);
    EXPECT_EQ(scenes->PreloadedScene(), SceneType::Main);
    scenes->StopSceneLoading();  // nothing pending: harmless
}

TEST_F(SceneFlow, ASinglePlayerMatchStartsOneFrameLaterAndItsHostSetsUpThePlayers) {
    EnterMainScene();
    auto* fadeObject = Engine::GameObject::Create("Fade");
    // The fader has to survive the change from the main scene to the map, or it would be destroyed
    // with the old scene and its count could not be read.
    Engine::GameObject::DontDestroyOnLoad(fadeObject);
    auto* fade = fadeObject->AddComponent<CountingFade>();
    Marvane::Contexts::FadingSettings::FadeDialogContext::Instance()->SetFadeSetting(fade);
    scenes->LoadSinglePlayerGameScene();
    // Unlike the client start there is no wait of a second, but the kind still changes only with
    // the next frame.
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Main);
    Frame();
    EXPECT_EQ(network->starts, std::vector<std::string>{"single player"});
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay);

    // The host then loads the map, activated.
    scenes->LoadScene(scenes->GetGameplaySceneName());
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }));
    EXPECT_EQ(fade->fadeOuts, 1);
    Marvane::ServerNetworkManager* server = network->Server();
    ASSERT_NE(server, nullptr);
    // The arrival only schedules the set-up of the players; it must have run once, not repeatedly,
    // after the frames below.
    EXPECT_EQ(server->PlayersRegistryInits(), 0) << "one frame later";
    Frames(2);
    EXPECT_EQ(server->PlayersRegistryInits(), 1);
    // The player of this match is its own host, so the dialog for network clients stays closed.
    EXPECT_EQ(matchStarters, 0);

    // Back to the menu without a new start: no second fade.
    bool back = false;
    scenes->TryLoadMainMenu([&] { back = true; });
    ASSERT_TRUE(FramesUntil([&] { return back; }));
    // The fade-out belongs to the start of a match. Returning to the menu is an arrival too, but
    // must not use it a second time.
    EXPECT_EQ(fade->fadeOuts, 1);
}

TEST_F(SceneFlow, OnANetworkClientTheGameplaySceneOpensTheMatchStarter) {
    EnterMainScene();
    network->running = true;  // a client session
    scenes->SetCurrentScene(SceneType::Gameplay);
    network->server = true;   // loaded activated here to keep the test short
    scenes->LoadScene(SceneName::BiomeCity);
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }));
    // The dialog is scheduled by the arrival, so it is not open yet and appears within the next
    // two frames.
    EXPECT_EQ(matchStarters, 0);
    Frames(2);
    EXPECT_EQ(matchStarters, 1);
}

TEST_F(SceneFlow, InTheTutorialTheGameplaySceneSchedulesNothing) {
    // The registry's tutorial service, with the tutorial running.
    auto* tutorial = ServiceLocator::Get<Marvane::TutorialManager>();
    // The tutorial state and the mode are both set before the match start, which otherwise puts a
    // mode of its own in place.
    tutorial->SetIsTutorial(true);
    gameplay->SetMode(Marvane::Enumerators::GameplayMode::Tutorial);
    EnterMainScene();
    scenes->LoadSinglePlayerGameScene(true);
    Frame();
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Tutorial) << "the tutorial keeps its own mode";
    EXPECT_EQ(scenes->GetGameplaySceneName(), SceneName::Tutorial);
    scenes->LoadScene(SceneName::Tutorial);
    ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }));
    Frames(3);
    // Neither of the two follow-ups of a gameplay arrival happens: no set-up of players, as on a
    // host, and no match starter, as on a client.
    EXPECT_EQ(network->Server()->PlayersRegistryInits(), 0);
    EXPECT_EQ(matchStarters, 0);
    tutorial->Stop();
}

TEST_F(SceneFlow, TheMatchServerStartIsImmediate) {
    // Called straight from the boot state, with no main scene first and no frame or simulated time
    // before the checks.
    scenes->LoadServerGameScene(true);
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal);
    EXPECT_EQ(network->starts, std::vector<std::string>{"server"});
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay);
    ASSERT_NE(network->Server(), nullptr);
}

TEST_F(SceneFlow, MapChoiceFollowsEachEntrysOwnChance) {
    struct Case {
        std::vector<Marvane::SceneSettings> scenes;
        double cityShare;
    };
    // The entries are tried in order, each with its own percentage, and a draw that none of them
    // takes falls to the default, BiomeDesert. With 50 and 100 the city gets half; shared weights
    // would give it a third. With 100 and 100 the first entry takes every draw, and a lone 30
    // leaves 70 percent to the default.
    const std::vector<Case> cases = {
        {{{SceneName::BiomeCity, 50}, {SceneName::BiomeDesert, 100}}, 0.5},
        {{{SceneName::BiomeCity, 30}}, 0.3},
        {{{SceneName::BiomeCity, 0}, {SceneName::BiomeDesert, 0}}, 0.0},
        {{{SceneName::BiomeCity, 100}, {SceneName::BiomeDesert, 100}}, 1.0},
        {{}, 0.0},
    };
    constexpr int draws = 20000;
    for (const Case& c : cases) {
        Marvane::GameplaySettings settings;
        settings.sceneLoadingSettings.gameplayScenes = c.scenes;
        gameplay->SetSettings(settings);
        // The same seed before each row, so a row's result does not depend on the rows before it.
        Engine::Random::InitState(1234);
        std::map<SceneName, int> counts;
        for (int i = 0; i < draws; ++i) ++counts[scenes->GetGameplaySceneName()];
        const double city = static_cast<double>(counts[SceneName::BiomeCity]) / draws;
        // For a share of 0.5 over 20,000 draws the standard deviation is about 0.0035, so 0.015
        // allows some four of them and still tells 0.5 from a third.
        EXPECT_NEAR(city, c.cityShare, 0.015) << c.scenes.size();
        EXPECT_EQ(counts[SceneName::BiomeCity] + counts[SceneName::BiomeDesert], draws) << "only the two biomes";
    }
    // The mode is asked first: the last row's empty list would otherwise give the default map.
    gameplay->SetMode(Marvane::Enumerators::GameplayMode::Tutorial);
    EXPECT_EQ(scenes->GetGameplaySceneName(), SceneName::Tutorial);
}

TEST_F(SceneFlow, TheMatchSettingsComeFromContent) {
    const auto& maps = gameplay->Settings().sceneLoadingSettings;
    // The fallback for a draw that no listed map takes. The city is listed first with 50, so it is
    // tried before the other entry.
    EXPECT_EQ(maps.defaultGameplayScene, SceneName::BiomeDesert);
    ASSERT_EQ(maps.gameplayScenes.size(), 2u);
    EXPECT_EQ(maps.gameplayScenes[0].sceneName, SceneName::BiomeCity);
    EXPECT_EQ(maps.gameplayScenes[0].loadProbability, 50);
}

TEST_F(SceneFlow, UnloadingGoesThroughTheFrontAndLeavesTheStateAlone) {
    EnterMainScene();
    engine->Scenes().LoadScene("BiomeCity", Engine::LoadSceneMode::Additive);  // not through the front
    // Has no check of its own; the state compared at the end must not have moved because of it
    // either.
    scenes->UnloadScene(SceneName::BootScene);  // never unloaded
    bool unloaded = false;
    scenes->UnloadScene(SceneName::MainScene, [&] { unloaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return unloaded; }));
    EXPECT_TRUE(logs->Contains("<color=magenta>Assets:</color> unloaded scene: MainScene"));
    EXPECT_EQ(engine->Scenes().GetSceneByName("MainScene"), nullptr);
    // The names still point to the main scene although the engine no longer has it. They record
    // the last scene handled, so they do not prove that it is still loaded.
    EXPECT_EQ(scenes->CurrentSceneName(), SceneName::MainScene);
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Main);
}

}  // namespace
