// Two costs of the garage screens over the authored static data (23 karts):
//  - Opening the current-kart screen through the screen stack up to its first centred frame: the
//    view built from its template (stat bars, toggles, action button, star, handle), the card
//    list made with a card view per kart, the squad handler, the preview set and the frame in
//    which the strip is centred on the previewed card. Closing it again is not timed.
//  - One camera refit of the kart preview whose model never fits, so all ten widening steps run
//    (four overlap-box probes each, plus the first probe), applied at once.
//
// Prints the time per opening and per refit. Targets: under 5 ms and under 0.5 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "GarageBenchPlayer.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/CameraVirtualBox.h"
#include "garage/GarageViews.h"
#include "garage/Kart3dRendererContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Camera.h"
#include "progression/CalendarEventsManager.h"
#include "progression/PerksManager.h"
#include "progression/ResourcePanelManager.h"

namespace {

// The menus' services, a scene with the dialog layer and the preview stage, and a player who owns
// four karts (three in the squad) and holds parts of the rest.
struct GarageWorld {
    GarageWorld() : engine(Options()) {
        Engine::Screen::SetSize(1920, 1080);
        I18n::LocalizationSystem::LoadDefaultSource();
        auto* registry = Marvane::ServiceLocator::Instance();
        auto* dataObject = Engine::GameObject::CreateInScene("DataManager", engine.Scenes().PersistentScene());
        data = dataObject->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
        registry->AddOwned(std::make_unique<Marvane::ResourcePanelManager>());
        registry->AddOwned(std::make_unique<Marvane::TitleDataManager>());
        auto* perks = registry->AddOwned(std::make_unique<Marvane::PerksManager>());
        registry->AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        registry->AddOwned(std::make_unique<Marvane::TutorialManager>());
        Engine::GameObject::DontDestroyOnLoad(Marvane::NotificationsCanvas::Create()->gameObject());
        registry->InitServices();
        Marvane::TitleDataMap titleData{{"Perks_PROD1", nlohmann::json{{"AssemblePriceSC", 10000}}.dump()}};
        perks->OnGetTitleData(&titleData);
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Garage::GarageViews::RegisterTemplates();
        engine.Scenes().RegisterBuilder("GarageBench", [](Engine::Scene&) {
            Marvane::Dialogs::DialogViews::CreateDialogsCanvas();
            Marvane::Garage::GarageViews::BuildPreviewStage();
        });
        engine.Scenes().LoadScene("GarageBench");
        engine.RunFrame(0.016f);

        Model::User& user = *data->CurrentUser();
        GarageBench::SeedPlayer(user);
        engine.RunFrame(0.016f);
    }
    ~GarageWorld() { Marvane::ServiceLocator::Instance()->Dispose(); }

    static Engine::EngineOptions Options() {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::EngineOptions options;
        options.manualClock = true;
        return options;
    }

    Engine::Engine engine;
    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
};

void BM_OpenCurrentKartScreen(benchmark::State& state) {
    GarageWorld world;
    for (auto _ : state) {
        world.dialogs->Open(Marvane::Dialogs::DialogTypeId::CurrentKartDialog);
        world.engine.RunFrame(0.016f);  // the centring routine's frame
        state.PauseTiming();
        world.dialogs->CloseLast();
        world.engine.RunFrame(0.016f);
        world.engine.RunFrame(0.016f);
        state.ResumeTiming();
    }
    state.counters["karts"] =
        static_cast<double>(Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection().size());
}

void BM_CameraRefitTenSteps(benchmark::State& state) {
    GarageWorld world;
    auto* renderer = Marvane::Contexts::Kart3dRendererContext::Instance();
    auto* fit = Engine::GameObject::Find("PreviewStage/CameraFit")->GetComponent<Marvane::Contexts::CameraVirtualBox>();
    fit->animationDuration = 0;
    Engine::GameObject* huge = Engine::GameObject::Create("HugeProp", renderer->parent);
    huge->AddComponent<Engine::BoxCollider>()->SetSize({40, 1, 3});
    world.engine.RunFrame(0.016f);
    for (auto _ : state) fit->Recalculate();
    state.counters["fovRatio"] = fit->currentFOV / fit->initialFOV;
}

}  // namespace

BENCHMARK(BM_OpenCurrentKartScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraRefitTenSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
