// A field of host-owned bot karts on a map, set up from their karts.json records as the kart
// creator does, for the benchmarks that time the host's handling of in-match events.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "app/AppModel.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Bench {

// The application root the benches' routines and delayed calls run on, without the app's
// own start-up.
class BenchAppRoot : public Marvane::Model::AppModel {
protected:
    void AwakeImpl() override {}
};

// The host's match services on testground, as the benchmarks of in-match events set them up:
// the kart template registered, the map built, the gameplay and kart managers in the registry
// with the default gameplay settings. The round is left to the caller.
struct HostMatchServices {
    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;

    // False (with a message) when testground does not load.
    bool Load(Engine::Engine& engine) {
        TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
        if (!TarnwellKartPhysics::MapLoader::LoadAndBuild("testground")) {
            std::fprintf(stderr, "testground did not load\n");
            return false;
        }
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::GameplayManager>(&gameplay);
        registry->Add<Marvane::KartManager>(&karts);
        gameplay.SetSettings(Marvane::GameplaySettings{});
        return true;
    }
};

// Game karts owned here (the host's bots), each with its player record, registered with the
// kart manager. They stand 100 m apart in rows of five so none touches another.
struct BotKartField {
    std::vector<TarnwellKartPhysics::Kart*> karts;
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> players;

    // The kart template must be registered and the map built. Network ids are (i + 1) << 32 | 1.
    void Spawn(Engine::Engine& engine, Marvane::KartManager& manager, int count) {
        const auto& records = Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection();
        for (int i = 0; i < count; ++i) {
            Engine::GameObject* go = engine.Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
            go->transform()->SetPosition(Engine::Vector3(-200, 0.7f, -150) +
                                         Engine::Vector3(100.0f * (i % 5), 0, 100.0f * (i / 5)));
            TarnwellKartPhysics::Kart* kart = go->GetComponent<TarnwellKartPhysics::Kart>();
            kart->SetKartName("Kart " + std::to_string(i));
            kart->Initialize();
            kart->IsOwner = true;
            kart->Initialize(records[static_cast<std::size_t>(i) % records.size()], {});
            kart->IsBot = true;
            kart->NetworkId = (static_cast<std::uint64_t>(i + 1) << 32) | 1u;
            players.push_back(std::make_unique<Marvane::MatchPlayerData>());
            players.back()->PlayerId = i;
            players.back()->Name = kart->KartName();
            kart->PlayerData = players.back().get();
            manager.AddKart(kart);
            karts.push_back(kart);
        }
    }
};

}  // namespace Bench
