/*
 * Puts game karts into a single-player network runtime, so tests can drive them on a loaded map.
 * The fixture registers its managers, starts the runtime and loads the map, and after that AddKart
 * spawns a kart entity at a marker and sets it up from its spec. Set-up can also be used alone on
 * a kart that already exists. Teardown undoes this in reverse, with the base fixture last.
 */
#include "support/GameKartFixture.h"

#include "app/ServiceLocator.h"
#include "karts/KartInput.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netschema/MatchSchema.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/net/NetworkEntity.h"

namespace MarvaneTest {

using TarnwellKartPhysics::Kart;

const Marvane::StaticDatas::Karts::KartStaticData& KartRecord(Marvane::Enumerators::KartId id) {
    // Being static, the empty record can be returned by reference. An unknown id fails the test
    // but leaves the caller something valid to read.
    static const Marvane::StaticDatas::Karts::KartStaticData none;
    const auto* record = Model::StaticDatas::StaticDataLoader::Current()->KartsData().Get(id);
    EXPECT_NE(record, nullptr) << "no kart record " << static_cast<int>(id);
    return record ? *record : none;
}

namespace {
// What the kart's set-up will read from its entity; a kart without one keeps what it was given.
bool OwnedHere(const Kart& kart) {
    // This answer tells a bot from another peer's kart: when `myVehicle` is false, a kart owned
    // here becomes a bot, and one owned elsewhere is neither the player's nor a bot.
    const auto* network = kart.GetComponent<Marvane::NetworkKartBehaviour>();
    return network != nullptr ? network->IsOwner() : kart.IsOwner;
}
}  // namespace

Kart* SetUpGameKart(Kart& kart, const GameKartSpec& spec) {
    kart.gameObject()->SetName(spec.name);
    kart.SetKartName(spec.name);
    kart.IsMyVehicle = spec.myVehicle;
    kart.Initialize();
    // Only the own kart keeps the player's input bridge; a bot's driver brings its own.
    if (!spec.myVehicle)
        if (auto* input = kart.GetComponent<TarnwellKartPhysics::KartInput>()) Engine::Object::Destroy(input);
    // Marked before the game kart's set-up, which reads the flag (the bots' test health).
    kart.IsBot = !spec.myVehicle && OwnedHere(kart);
    kart.Initialize(KartRecord(spec.kart), spec.perks);
    // The heading turns the kart's rotator about the y axis and leaves the kart's own transform
    // alone.
    kart.rotator->SetRotation(Engine::Quaternion::Euler(0, spec.heading, 0));
    return &kart;
}

Kart* CreateGameKart(Net::NetworkRuntime& runtime, const GameKartSpec& spec) {
    Engine::GameObject* marker = Engine::GameObject::Find(spec.marker);
    EXPECT_NE(marker, nullptr) << "no marker " << spec.marker;
    // A missing marker has already failed the test, and the kart then goes to the origin plus the
    // offset.
    const Engine::Vector3 at = (marker ? marker->transform()->position() : Engine::Vector3{}) + spec.offset;
    Net::NetworkEntity* entity = runtime.Instantiate(Marvane::SpawnableEntityIds::Kart_Container, spec.token, at);
    EXPECT_NE(entity, nullptr) << "the runtime made no kart entity";
    // EXPECT_NE does not leave the function, so the null entity needs its own return before it is
    // used below.
    if (entity == nullptr) return nullptr;
    return SetUpGameKart(*entity->gameObject()->GetComponent<Kart>(), spec);
}

void GameKartFixture::SetUp() {
    KartFixture::SetUp();
    auto* registry = Marvane::ServiceLocator::Instance();
    // The registry gets addresses of the fixture's own managers, so TearDown disposes it before
    // they are destroyed.
    registry->Add<Marvane::GameplayManager>(&gameplay);
    registry->Add<Core::Managers::GameConfigManager>(&config);
    registry->Add<Marvane::PerksManager>(&perks);
    runtime = std::make_unique<Net::NetworkRuntime>();
    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    runtime->StartSinglePlayer(settings);
    Frame(kStep);
    LoadMap(mapName);
}

void GameKartFixture::TearDown() {
    // The runtime shuts down while the registered services and the base fixture are still there.
    runtime->Shutdown();
    runtime.reset();
    if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
    KartFixture::TearDown();
}

Kart* GameKartFixture::AddKart(const GameKartSpec& spec) { return CreateGameKart(*runtime, spec); }

void GameKartFixture::Drive(Kart* kart, Inputs inputs) {
    auto* input = kart->GetComponent<TarnwellKartPhysics::KartInput>();
    // A kart without an input bridge, such as one whose bridge SetUpGameKart destroyed, gets its
    // inputs through the base fixture's Hold.
    if (input == nullptr) return Hold(kart, inputs);
    input->targetAccel = inputs.accel;
    input->targetBrake = inputs.brake;
    input->targetSteer = inputs.steer;
    input->drifting = inputs.drift;
}

}  // namespace MarvaneTest
