#include "match/KartCreator.h"

#include <memory>

#include "app/AutoPlay.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartCameraManager.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsDataContainer.h"
#include "karts/KartAIController.h"
#include "karts/KartAIControllerTutorial.h"
#include "karts/KartInput.h"
#include "karts/KartInputMobile.h"
#include "karts/KartTemplate.h"
#include "match/GameplayManager.h"
#include "match/KartSpawnPoints.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

namespace {

// This peer created the kart's entity (the own kart, or a bot on the host).
bool OwnedHere(const TarnwellKartPhysics::Kart& kart) {
    const auto* network = kart.GetComponent<NetworkKartBehaviour>();
    return network != nullptr ? network->IsOwner() : kart.IsOwner;
}

Enumerators::DriverSuit RandomSuit() {
    auto suits = Enumerators::EnumValues<Enumerators::DriverSuit>();
    return suits[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(suits.size())))].value;
}

}  // namespace

// A kart has one input bridge at most, so nothing hangs on the order in which bridges update.
// A person's own kart takes the touch and keyboard controls' bridge in place of the template's
// bare one, which would hold its inputs at zero. Any other kart drops the template's bridge: a
// kart the brain drives (a bot, or the own kart of an -autoplay client) gets the brain's driver
// as its bridge on the next frame, and a copy of another peer's kart is driven by its owner.
void KartCreator::FitInputBridge(Kart& kart, bool person) {
    using TarnwellKartPhysics::KartInput;
    using TarnwellKartPhysics::KartInputMobile;
    bool fitted = false;
    for (KartInput* input : kart.gameObject()->GetComponents<KartInput>()) {
        if (person && !fitted && dynamic_cast<KartInputMobile*>(input) != nullptr) {
            fitted = true;
            continue;
        }
        Engine::Object::Destroy(input);
    }
    if (person && !fitted) kart.gameObject()->AddComponent<KartInputMobile>();
}

const ::Model::StaticDatas::StaticData* KartCreator::GameData(DataManager* data) {
    if (data != nullptr && data->StaticData() != nullptr) return data->StaticData();
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

const KartCreator::KartSkinStaticData* KartCreator::SkinOrFirst(const KartStaticData& kart, int skinId) {
    if (const auto* skin = kart.FindSkin(skinId)) return skin;
    if (kart.skins.empty()) return nullptr;
    Engine::Debug::LogWarning("Kart " + std::string(Enumerators::EnumName(kart.id)) + " has no skin " +
                              std::to_string(skinId) + "; its first skin is used");
    return &kart.skins.front();
}

KartCreator::Kart* KartCreator::Create(Enumerators::KartId id, int playerId, const std::string& name, int skinId,
                                       const VehicleSpawnPoint& spawnPoint, bool isMyPlayer) {
    const auto* data = GameData(_data);
    const KartStaticData* record = data != nullptr ? data->KartsData().Get(id) : nullptr;

    std::vector<int> perks;
    Enumerators::DriverSuit suit = Enumerators::DriverSuit::Suit1;
    ::Model::User* user = _data != nullptr ? _data->CurrentUser() : nullptr;
    if (isMyPlayer) {
        // Without a player record the own kart wears the suit every player owns: the host
        // refuses a suit its player does not own.
        if (user != nullptr) {
            std::vector<std::int32_t> owned;
            if (user->PerksDataContainer().TryGetArrayOfPerksForKart(id, owned)) perks.assign(owned.begin(), owned.end());
            suit = user->Customization().SelectedSettings.suit;
        }
    } else {
        suit = RandomSuit();
    }
    Engine::Debug::Log("-- suit for " + name + " is " + std::string(Enumerators::EnumName(suit)));
    if (record == nullptr) return nullptr;
    const KartSkinStaticData* skin = SkinOrFirst(*record, skinId);

    auto token = std::make_shared<ClientProtocolToken>();
    token->playerId = playerId;
    token->kartId = static_cast<std::int32_t>(id);
    token->name = name;
    // Every peer sets the kart up from the token: it names the skin this kart really wears.
    token->skinId = skin != nullptr ? skin->id : skinId;
    token->perks.assign(perks.begin(), perks.end());
    token->suit = static_cast<std::int32_t>(suit);

    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    if (runtime == nullptr) {
        Engine::Debug::LogError("No running match runtime to create the kart of " + name);
        return nullptr;
    }
    Engine::Transform* point = spawnPoint.point.Get();
    Net::NetworkEntity* entity = runtime->Instantiate(SpawnableEntityIds::Kart_Container, token,
                                                      point != nullptr ? point->position() : Engine::Vector3{});
    if (entity == nullptr || entity->gameObject() == nullptr) return nullptr;
    auto* kart = entity->gameObject()->GetComponent<Kart>();
    Setup(kart, name, static_cast<int>(suit), isMyPlayer, skin, record, perks);
    if (kart != nullptr && kart->rotator && point != nullptr) kart->rotator->SetRotation(point->rotation());
    return kart;
}

KartCreator::Kart* KartCreator::Setup(Kart* vehicle, const std::string& name, int suitID, bool isMyPlayer,
                                      const KartSkinStaticData* skin, const KartStaticData* staticData,
                                      const std::vector<int>& perks) {
    if (vehicle == nullptr || skin == nullptr || staticData == nullptr) {
        Engine::Debug::LogError(std::string("Kart Setup failed! Need to destroy and disconnect this user to avoid further "
                                            "errors. vehicle = ") +
                                (vehicle != nullptr ? vehicle->gameObject()->name() : "null") +
                                ", skin = " + (skin != nullptr ? skin->prefab : "null"));
        auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
        if (runtime != nullptr && runtime->IsRunning() && !runtime->IsServer()) runtime->Shutdown();
        return vehicle;
    }
    Engine::Debug::Log("Setup " + name + ", suitId = " + std::to_string(suitID));
    vehicle->gameObject()->SetName(name);
    vehicle->SetKartName(name);
    vehicle->SuitID = suitID;

    if (KartSpawnPoints* points = KartSpawnPoints::Instance())
        vehicle->transform()->SetParent(points->transform(), true);
    else
        Engine::Debug::LogError("KartSpawnPoints.Instance is null!");

    // The kart's body and wheels come with its template; the skin names its look.
    Engine::Debug::Log("<color=#c15ecc>Kart Setup: visual: " + skin->prefab + "</color>");
    TarnwellKartPhysics::KartTemplate::PaintSkin(*vehicle->gameObject(), skin->prefab);
    auto* effects = vehicle->GetComponent<TarnwellKartPhysics::KartEffects>();
    auto* effectsData = vehicle->gameObject()->GetComponentInChildren<TarnwellKartPhysics::KartEffectsDataContainer>(true);
    if (NetworkManager::IsMatchmakingServer()) {
        if (effectsData != nullptr) Engine::Object::Destroy(effectsData);
        if (effects != nullptr) Engine::Object::Destroy(effects);
        effects = nullptr;
    } else {
        Engine::Debug::Log("<color=#c15ecc>Kart Setup: effects: " + skin->prefab + "</color>");
        if (effects != nullptr) effects->DataContainer = effectsData;
    }
    Engine::Debug::Log("<color=#c15ecc>Kart Setup: audio: " + skin->prefab + "</color>");
    auto* audio = vehicle->GetComponent<TarnwellKartPhysics::KartAudio>();
    if (audio != nullptr)
        audio->DataContainer = vehicle->gameObject()->GetComponentInChildren<TarnwellKartPhysics::KartAudioDataContainer>(true);

    auto* gameplay = OptionalService<GameplayManager>();
    const bool tutorial = gameplay != nullptr && gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial;
    // The test driver hands its own kart to the bots' brain; the player stays a person (IsBot).
    const bool autoplayDriven = isMyPlayer && !tutorial && AutoPlay::IsOn();

    vehicle->IsMyVehicle = isMyPlayer;
    vehicle->Initialize();
    if (isMyPlayer)
        if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
            camera->Initialize(vehicle, false);
    FitInputBridge(*vehicle, isMyPlayer && !autoplayDriven && !NetworkManager::IsMatchmakingServer());

    // Marked before the game kart's set-up, which gives bots their health override.
    vehicle->IsBot = !isMyPlayer && OwnedHere(*vehicle);
    vehicle->Initialize(*staticData, perks);
    if (vehicle->IsBot || autoplayDriven) {
        Engine::Ref<Kart> bot = vehicle;
        // A sequence rather than a routine: it needs no application root (the match server and
        // tests run without one).
        Utilities::DoActionDelayed(
            [bot, tutorial, autoplayDriven] {
                Kart* kart = bot.Get();
                if (kart == nullptr) {
                    Engine::Debug::LogError("Failed to attach bot scripts!!! Some kart was created and instantly destryoed?!");
                    return;
                }
                if (tutorial)
                    kart->gameObject()->AddComponent<AI::KartAIControllerTutorial>();
                else
                    kart->gameObject()->AddComponent<AI::KartAIController>();
                if (autoplayDriven) AutoPlay::DrivingOwnKart(kart);
            },
            0.0f);
    }
    if (audio != nullptr) audio->Init(vehicle);
    if (effects != nullptr) effects->Init(vehicle);
    vehicle->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status(true, false), SpawnProtection);
    return vehicle;
}

TarnwellKartPhysics::Kart* KartFactory::CreateVehicle(Enumerators::KartId id, int playerId, const std::string& name, int skinId,
                                 const VehicleSpawnPoint& spawnPoint, bool isMyPlayer) {
    KartCreator creator(OptionalService<GameplayManager>(), OptionalService<DataManager>());
    return creator.Create(id, playerId, name, skinId, spawnPoint, isMyPlayer);
}

}  // namespace Marvane
