/*
 * Puts trains on a map in two ways. On the server, TrainSetup waits for the round start, has the
 * network runtime create the train from its template and hands it the two track ends; on other
 * peers it subscribes to nothing. TrainCreator waits out a delay and instantiates a template
 * through the scene system, doing nothing if that template is not registered by then.
 * RegisterTemplate builds the body, model, obstacle and steam of the game's own train.
 */
#include "combat/TrainSetup.h"

#include "app/ServiceLocator.h"
#include "combat/TrainMovement.h"
#include "match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/MeshShapes.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/nav/DynamicGridObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "netschema/SpawnableEntityIds.h"

namespace Marvane {

void TrainSetup::Awake() {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    if (runtime == nullptr || !runtime->IsServer() || _gameplayManager == nullptr) return;
    Engine::Ref<TrainSetup> self(this);
    // The handler holds a Ref and tests it, so it does not rely on this component outliving the
    // event.
    _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
        if (TrainSetup* setup = self.Get()) setup->SpawnTrain();
    });
}

void TrainSetup::OnDestroy() {
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
}

void TrainSetup::SpawnTrain() {
    // Dropped before spawning, so a later round start does not bring a second train.
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _roundStartedToken = 0;
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    if (runtime == nullptr) return;
    Engine::Transform* start = startPoint.Get();
    // Without a start point the train appears at this object and stays there, as Init starts no
    // run unless it has both ends.
    const Engine::Vector3 at = start != nullptr ? start->position() : transform()->position();
    Net::NetworkEntity* entity = runtime->Instantiate(trainTemplate, nullptr, at, transform()->rotation());
    Engine::GameObject* object = entity != nullptr ? entity->gameObject() : nullptr;
    TrainMovement* train = object != nullptr ? object->GetComponent<TrainMovement>() : nullptr;
    // One test covers three failures: no entity, an entity without an object, and an object
    // without a TrainMovement.
    if (train == nullptr) {
        Engine::Debug::LogError("TrainSetup: the train template " + trainTemplate + " made no train");
        return;
    }
    object->transform()->SetRotation(transform()->rotation());
    _train = Engine::Ref<TrainMovement>(train);
    train->Init(targetPoint.Get(), start);
}

// A locomotive and carriages of 4 x 4.5 x 24 m, running along its own z axis.
void TrainSetup::RegisterTemplate(Engine::SceneSystem& scenes) {
    const std::string name(SpawnableEntityIds::Names[SpawnableEntityIds::Train]);
    if (scenes.HasTemplate(name)) return;
    scenes.RegisterTemplate(name, [](Engine::GameObject& root) {
        root.SetLayer(Engine::LayerMask::Obstacle);
        auto* body = root.AddComponent<Engine::Rigidbody>();
        // TrainMovement writes the position itself each frame of a run, so forces and gravity must
        // not move the body as well.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        const Engine::Vector3 size(4, 4.5f, 24);
        auto* box = root.AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        // Raised by half its height, 2.25 m, the box spans 0 to 4.5 m and the root's origin lies
        // at the train's foot. The model below is raised alike, so what is seen matches what is
        // hit.
        box->SetCenter({0, size.y * 0.5f, 0});
        Engine::GameObject* model = Engine::GameObject::Create("Model", root.transform());
        model->AddComponent<Engine::MeshRenderer>()->materialColor = {0.45f, 0.12f, 0.1f};
        Engine::MeshShapes::Shape(*model, Engine::MeshShapes::Box(), size);
        model->transform()->SetLocalPosition({0, size.y * 0.5f, 0});
        auto* obstacle = root.AddComponent<Nav::DynamicGridObstacle>();
        // Half the size is (2, 2.25, 12); the added metre on x and z gives (3, 2.25, 13), a margin
        // around the sides and ends but none in height.
        obstacle->halfExtents = size * 0.5f + Engine::Vector3(1, 0, 1);
        auto* train = root.AddComponent<TrainMovement>();
        Engine::GameObject* front = Engine::GameObject::Create("FrontSteam", root.transform());
        // On the roof line at the front end, z = 12; the rear steam sits at z = -12.
        front->transform()->SetLocalPosition({0, size.y, size.z * 0.5f});
        Engine::GameObject* rear = Engine::GameObject::Create("RearSteam", root.transform());
        rear->transform()->SetLocalPosition({0, size.y, -size.z * 0.5f});
        // TrainMovement::Init reads both references when it starts the first run, so they are set
        // while the template is built.
        train->_frontSteam = Engine::Ref<Engine::ParticleSystem>(front->AddComponent<Engine::ParticleSystem>());
        train->_rearSteam = Engine::Ref<Engine::ParticleSystem>(rear->AddComponent<Engine::ParticleSystem>());
    });
}

void TrainCreator::Start() { StartCoroutine(CreateAfterDelay()); }

Engine::Routine TrainCreator::CreateAfterDelay() {
    co_await Engine::WaitForSeconds(creationDelay);
    // Looked up after the wait rather than held across it, since the engine may be gone by then.
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine != nullptr && engine->Scenes().HasTemplate(trainTemplate)) engine->Scenes().Instantiate(trainTemplate, transform());
}

}  // namespace Marvane
