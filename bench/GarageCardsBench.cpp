// A wallet change in the garage's card list: every card of the static data (the authored 23
// karts) is refreshed, the list is sorted into its tiers and laid out again. The player owns four
// karts (three in the squad), holds parts of the others (some enough to assemble) and is at
// level 6, so every state but NotAllowToBuy-by-season appears. Arguments: the squad filter (0 off,
// 1 on) and whether the bound card views are there (0: view models only; 1: the list's
// collection binding rebuilds each card view, with its perk bar, from the new item list, and a
// frame runs to destroy the old views).
//
// Prints the time per wallet change. Target: under 1 ms (view models only).

#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "GarageBenchPlayer.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageViews.h"
#include "garage/KartCardsContainerContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "progression/CalendarEventsManager.h"
#include "progression/PerksManager.h"

namespace {

using Marvane::Enumerators::GameResourceId;

void BM_WalletChangeRedrawsTheCardList(benchmark::State& state) {
    const bool squadFilter = state.range(0) != 0;
    const bool views = state.range(1) != 0;
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    I18n::LocalizationSystem::LoadDefaultSource();

    auto* registry = Marvane::ServiceLocator::Instance();
    registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
    registry->AddOwned(std::make_unique<Marvane::TitleDataManager>());
    auto* perks = registry->AddOwned(std::make_unique<Marvane::PerksManager>());
    registry->AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    registry->AddOwned(std::make_unique<Marvane::TutorialManager>());
    auto* dataObject = Engine::GameObject::CreateInScene("DataManager", engine.Scenes().PersistentScene());
    auto* data = dataObject->AddComponent<Marvane::DataManager>();
    registry->Add<Marvane::DataManager>(data);
    registry->InitServices();
    Marvane::TitleDataMap titleData{{"Perks_PROD1", nlohmann::json{{"AssemblePriceSC", 10000}}.dump()}};
    perks->OnGetTitleData(&titleData);

    Model::User& user = *data->CurrentUser();
    GarageBench::SeedPlayer(user);

    Engine::GameObject* listObject = nullptr;
    Marvane::Contexts::KartCardsContainerContext* list = nullptr;
    {
        // The binding wakes after the list is on the object, so it finds the list's items.
        Engine::BuildScope scope;
        listObject = Engine::GameObject::Create("CardList", nullptr, true);
        list = listObject->AddComponent<Marvane::Contexts::KartCardsContainerContext>();
        if (views) Marvane::Garage::GarageViews::AddCardList(*listObject);
    }
    Marvane::Contexts::KartCardsFilter filter;
    filter.isFavourite = squadFilter;
    list->Init(filter, Marvane::Contexts::KartCardBackgroundStyleId::EachThree);
    engine.RunFrame(0.016f);

    // Coins go up and down across the assembly price, so the affordable cards change state.
    bool up = true;
    for (auto _ : state) {
        if (up)
            user.GameResourceContainer().Add(GameResourceId::SoftCurrency, 2000);
        else
            user.GameResourceContainer().Subtract(GameResourceId::SoftCurrency, 2000);
        up = !up;
        if (views) engine.RunFrame(0.016f);
    }
    state.counters["cards"] = list->KartItems().Count();
    state.counters["views"] = static_cast<double>(listObject->transform()->childCount());
    Engine::Object::Destroy(listObject);
    engine.RunFrame(0.016f);
    registry->Dispose();
}

}  // namespace

BENCHMARK(BM_WalletChangeRedrawsTheCardList)
    ->ArgNames({"squad", "views"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
