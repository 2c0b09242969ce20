// A field of host-owned bot karts on a map, set up from their karts.json records as the kart
// creator does, for the benchmarks that time the host's handling of in-match events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Bench {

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
