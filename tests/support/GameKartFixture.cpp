#include "support/GameKartFixture.h"

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netschema/MatchSchema.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/net/NetworkEntity.h"

namespace MarvaneTest {

using TarnwellKartPhysics::Kart;

const Marvane::StaticDatas::Karts::KartStaticData& KartRecord(Marvane::Enumerators::KartId id) {
    static const Marvane::StaticDatas::Karts::KartStaticData none;
    const auto* record = Model::StaticDatas::StaticDataLoader::Current()->KartsData().Get(id);
    EXPECT_NE(record, nullptr) << "no kart record " << static_cast<int>(id);
    return record ? *record : none;
}

Kart* SetUpGameKart(Kart& kart, const GameKartSpec& spec) {
    kart.gameObject()->SetName(spec.name);
    kart.SetKartName(spec.name);
    kart.IsMyVehicle = spec.myVehicle;
    kart.Initialize();
    kart.Initialize(KartRecord(spec.kart), spec.perks);
    kart.rotator->SetRotation(Engine::Quaternion::Euler(0, spec.heading, 0));
    if (!spec.myVehicle && kart.IsOwner) kart.IsBot = true;
    return &kart;
}

Kart* CreateGameKart(Net::NetworkRuntime& runtime, const GameKartSpec& spec) {
    Engine::GameObject* marker = Engine::GameObject::Find(spec.marker);
    EXPECT_NE(marker, nullptr) << "no marker " << spec.marker;
    const Engine::Vector3 at = (marker ? marker->transform()->position() : Engine::Vector3{}) + spec.offset;
    Net::NetworkEntity* entity = runtime.Instantiate(Marvane::SpawnableEntityIds::Kart_Container, nullptr, at);
    EXPECT_NE(entity, nullptr) << "the runtime made no kart entity";
    if (entity == nullptr) return nullptr;
    Kart* kart = entity->gameObject()->GetComponent<Kart>();
    kart->IsOwner = entity->IsOwner();
    return SetUpGameKart(*kart, spec);
}

void GameKartFixture::SetUp() {
    KartFixture::SetUp();
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->Add<Marvane::GameplayManager>(&gameplay);
    registry->Add<Core::Managers::GameConfigManager>(&config);
    registry->Add<Marvane::PerksManager>(&perks);
    runtime = std::make_unique<Net::NetworkRuntime>();
    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    runtime->StartSinglePlayer(settings);
    Frame(kStep);
    LoadMap("testground");
}

void GameKartFixture::TearDown() {
    runtime->Shutdown();
    runtime.reset();
    if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    KartFixture::TearDown();
}

Kart* GameKartFixture::AddKart(const GameKartSpec& spec) { return CreateGameKart(*runtime, spec); }

}  // namespace MarvaneTest
