#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/support/SimNetFixture.h"
#include "platform/net/support/TestSchema.h"

namespace MarvaneTest {

// The component every test entity template carries: it writes down what the runtime calls,
// keeps the state as it was when Attached ran, binds the state's transform to its object, and
// plays a pod's command rules (the controller sends its Deaths each step, the owner copies a
// command's Deaths into the state) when asked to.
class EntityProbe : public Net::EntityBehaviour<>, public IHitListener {
public:
    // Run on every probe at attach, after the probe's own handling (tests set what they need).
    static inline std::function<void(EntityProbe&)> AttachedHook;
    // Run on every probe at detach: a destroyed entity's probe goes with its object, so a test
    // that counts detaches after the destroy counts them here.
    static inline std::function<void(EntityProbe&)> DetachedHook;

    std::vector<std::string> Calls;
    std::vector<Marvane::ValueCell> CellsAtAttach;
    // Controller: queue one command a step, its Deaths taken from here.
    bool SendCommands = false;
    int NextDeathCount = 0;
    // Each Deaths value goes in this many commands in a row.
    int DeathRun = 1;
    int DeathRunSent = 0;
    int QueueRefusals = 0;
    // Deaths of every command executed here (reset flag clear), in order.
    std::vector<int> Executed;
    // The input part of every command executed here (reset flag clear), as text.
    std::vector<std::string> ExecutedInputs;
    int Corrections = 0;
    int OwnerSteps = 0;
    int ControllerSteps = 0;
    // The target of every hit raised on the entity that reached it here.
    std::vector<Marvane::NetworkId> HitTargets;

    void Attached() override {
        Calls.push_back("Attached");
        auto cells = networkState()->Cells();
        CellsAtAttach.assign(cells.begin(), cells.end());
        if (Marvane::NetworkTransform* binding = networkState()->Binding()) binding->SetTransforms(transform());
        if (AttachedHook) AttachedHook(*this);
    }
    void Detached() override {
        Calls.push_back("Detached");
        if (DetachedHook) DetachedHook(*this);
    }
    void ControlGained() override { Calls.push_back("ControlGained"); }
    void ControlLost() override { Calls.push_back("ControlLost"); }
    void SimulateOwner() override { ++OwnerSteps; }
    void SimulateController() override {
        ++ControllerSteps;
        if (!SendCommands) return;
        StepCommand* command = StepCommand::Create();
        command->InputPart().SetDeaths(NextDeathCount);
        if (entity()->QueueCommand(command)) {
            if (++DeathRunSent >= DeathRun) {
                DeathRunSent = 0;
                NextDeathCount = (NextDeathCount + 1) % 10;
            }
        } else {
            ++QueueRefusals;
        }
    }
    void ExecuteCommand(Marvane::NetObject* command, bool resetState) override {
        auto* c = static_cast<StepCommand*>(command);
        if (resetState) {
            ++Corrections;
            return;
        }
        if (!c->IsFirstExecution()) return;
        Executed.push_back(c->InputPart().Deaths());
        ExecutedInputs.push_back(c->InputPart().ToString());
        c->ResultPart().SetDeaths(c->InputPart().Deaths());
        if (entity()->IsOwner()) {
            if (auto* pod = dynamic_cast<PodState*>(networkState())) pod->SetDeaths(c->ResultPart().Deaths());
        }
    }
    void OnEvent(const HitEvent& evnt) override { HitTargets.push_back(evnt.Target()); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : Calls) n += c == call ? 1 : 0;
        return n;
    }
};

// Moves its object each fixed step along a circle of the given radius while `moving`, and
// turns it to face along the way.
class CircleMover : public Engine::Component {
public:
    bool moving = true;
    float radius = 20.0f;
    float speed = 15.0f;  // metres a second
    float angle = 0.0f;

    void FixedUpdate() override {
        if (!moving) return;
        angle += speed / radius * Engine::Time::DeltaTime();
        transform()->SetLocalPosition({radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
        transform()->SetLocalRotation(Engine::Quaternion::Euler(0.0f, -angle * 57.29578f, 0.0f));
    }
};

// A global listener that also writes down the entity and scene callbacks.
class EntityListener : public RecordingListener {
public:
    std::vector<Marvane::NetworkId> Attached, Received, Detached;
    std::function<void(Net::NetworkEntity&)> OnAttachedHook;

    void EntityAttached(Net::NetworkEntity& e) override {
        Attached.push_back(e.NetworkId());
        Calls.push_back("EntityAttached " + e.NetworkId().ToString());
        if (OnAttachedHook) OnAttachedHook(e);
    }
    void EntityReceived(Net::NetworkEntity& e) override {
        Received.push_back(e.NetworkId());
        Calls.push_back("EntityReceived " + e.NetworkId().ToString());
    }
    void EntityDetached(Net::NetworkEntity& e) override {
        Detached.push_back(e.NetworkId());
        Calls.push_back("EntityDetached " + e.NetworkId().ToString());
    }
    void ControlOfEntityGained(Net::NetworkEntity& e) override {
        Calls.push_back("ControlGained " + e.NetworkId().ToString());
    }
    void ControlOfEntityLost(Net::NetworkEntity& e) override { Calls.push_back("ControlLost " + e.NetworkId().ToString()); }
    void SceneLoadLocalDone(const std::string& scene) override { Calls.push_back("SceneLoadLocalDone " + scene); }
    void SceneLoadRemoteDone(Net::Connection& c) override {
        Calls.push_back("SceneLoadRemoteDone " + std::to_string(c.Id().Number));
    }
};

// A runtime with an EntityListener.
struct EntityPeer : PeerOf<EntityListener> {
    using PeerOf::PeerOf;

    // This peer's copy of the entity, or none.
    Net::NetworkEntity* Find(Marvane::NetworkId id) const { return Runtime->FindEntity(id); }
    EntityProbe* Probe(Marvane::NetworkId id) const {
        Net::NetworkEntity* e = Find(id);
        return e != nullptr && e->gameObject() != nullptr ? e->gameObject()->GetComponent<EntityProbe>() : nullptr;
    }
};

// The simulated network with every template of the peers' schema registered (each carries an EntityProbe),
// a host in the scene "Arena", and clients that join and report that scene.
class EntityFixture : public SimNetFixture {
protected:
    static constexpr const char* Scene = "Arena";

    void SetUp() override {
        SimNetFixture::SetUp();
        EntityProbe::AttachedHook = nullptr;
        EntityProbe::DetachedHook = nullptr;
        for (const Net::SpawnableTemplate& t : PeerSchema()->Spawnables) {
            engine->Scenes().RegisterTemplate(std::string(t.Name),
                                              [](Engine::GameObject& root) { root.AddComponent<EntityProbe>(); });
        }
    }
    void TearDown() override {
        EntityProbe::AttachedHook = nullptr;
        EntityProbe::DetachedHook = nullptr;
        entityPeers.clear();
        SimNetFixture::TearDown();
    }

    EntityPeer& AddEntityPeer(const std::string& name) {
        entityPeers.push_back(std::make_unique<EntityPeer>(name));
        return *entityPeers.back();
    }

    EntityPeer& StartEntityHost(Net::RuntimeSettings settings) {
        EntityPeer& host = AddEntityPeer("Host");
        host->StartHost(settings);
        Frame();
        host->SceneLoaded(Scene);
        Frame();
        return host;
    }
    EntityPeer& StartEntityHost() { return StartEntityHost(Settings()); }

    // A client joined by address; with `report` it reports the host's scene once connected.
    EntityPeer& JoinEntityClient(const std::string& name, bool report = true) {
        EntityPeer& client = AddEntityPeer(name);
        client->StartClient(Settings());
        Frame();
        client->Connect(HostEndpoint(), std::make_shared<TestToken>(0, name));
        EXPECT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5.0)) << name << " did not connect";
        if (report) client->SceneLoaded(Scene);
        Frame();
        return client;
    }

    // The host's connection to the client.
    Net::Connection* HostSideOf(EntityPeer& host, EntityPeer& client) {
        return host->FindConnection(client->ServerConnection()->Id());
    }

    std::vector<std::unique_ptr<EntityPeer>> entityPeers;
};

}  // namespace MarvaneTest
