/*
 * Checks when a process strips its gameplay scene of drawing and decoration, and that a camera
 * with the server's renderer records no work. The fixture registers a match service and an arena
 * builder. A stripping test then picks a process role, loads the arena, starts a round with a
 * session or an optimizer listening, and looks at what is left. The arena has to be loaded before
 * the round starts, because the stripping acts once, on what exists at that moment. The last test
 * needs neither role nor session: it renders the arena through two renderers and compares the
 * recorded work.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/SmallEnvironmentalObject.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/RendererServerData.h"
#include "netsession/ServerNetworkManager.h"
#include "netsession/ServerOptimizer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"
#include "support/EngineFixture.h"

namespace {

using Engine::GameObject;
using Engine::MeshFilter;
using Engine::ParticleSystemRenderer;

// Splits on spaces only, with no quoting. The space appended to the input flushes the last word,
// and the empty check drops repeated spaces: "-server -batchmode" gives {"marvane", "-server",
// "-batchmode"}, and "" gives just {"marvane"}.
std::vector<std::string> CommandLine(const std::string& switches) {
    std::vector<std::string> line{"marvane"};
    std::string word;
    for (char c : switches + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            line.push_back(word);
            word.clear();
        }
    }
    return line;
}

// A gameplay scene with one of each kind the stripping looks at, in the process role the test
// picks, with the match service registered as the host session finds it.
class ServerStripping : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry takes ownership; the fixture's plain pointer is good only until TearDown
        // disposes the registry.
        gameplay = registry->AddOwned(std::make_unique<Marvane::GameplayManager>());
        registry->InitServices();
        // Nothing is built yet: BuildArena runs at each load of "Arena", so a test that loads it
        // again gets new objects and the references below are set anew.
        engine->Scenes().RegisterBuilder("Arena", [this](Engine::Scene&) { BuildArena(); });
    }
    void TearDown() override {
        // The session goes first, while the match service it may be subscribed to still exists.
        session.reset();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    // The network service of a process started with these switches.
    void Role(const std::string& switches) {
        // The switches are in place before the service is created and initialised, so it starts in
        // the role the test asked for.
        Engine::Application::SetCommandLine(CommandLine(switches));
        Engine::GameObject::Create("NetworkManager")->AddComponent<Marvane::NetworkManager>()->Init();
    }

    void BuildArena() {
        // One mesh is shared by the filter and the collider, so a test can tell clearing the
        // filter's reference from losing the collision shape.
        groundMesh = std::make_shared<Engine::Mesh>();
        rock = GameObject::Create("Rock");
        auto* filter = rock->AddComponent<MeshFilter>();
        filter->sharedMesh = groundMesh;
        // Both mesh slots of the filter are filled, since the stripping has to empty both.
        filter->mesh = std::make_shared<Engine::Mesh>();
        rock->AddComponent<Engine::MeshRenderer>()->material = "Stone";
        rock->AddComponent<Engine::MeshCollider>()->SetSharedMesh(groundMesh);
        rock->AddComponent<Engine::Rigidbody>()->SetKinematic(true);

        sparks = GameObject::Create("Sparks");
        sparks->AddComponent<Engine::ParticleSystem>()->Play();
        sparks->AddComponent<ParticleSystemRenderer>()->material = "Sparks";

        crate = GameObject::Create("Crate");
        crate->AddComponent<Marvane::SmallEnvironmentalObject>();
        crate->AddComponent<Engine::BoxCollider>();
        // The lid carries no decoration component of its own, so it can only go as a child of the
        // crate.
        auto* lid = GameObject::Create("Lid", crate->transform());
        lid->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Engine::Mesh>();

        // The zone has nothing to draw and is no decoration: it must come through the stripping
        // untouched.
        zone = GameObject::Create("Zone");
        zone->AddComponent<TarnwellKartPhysics::MapMarker>()->kind = "zone";
        zone->AddComponent<Engine::BoxCollider>()->SetTrigger(true);
    }

    // A failed assertion returns from this helper only; the test is marked as failed but goes on.
    void LoadArena() { ASSERT_NE(engine->Scenes().LoadScene("Arena"), nullptr); }

    // The host session of this process, made as the network service makes it at the role start.
    void StartSession() { session = std::make_unique<Marvane::ServerNetworkManager>(); }

    // Nothing of the arena was touched.
    void ExpectIntact() {
        // The references read null once their object is destroyed, so this stops the helper before
        // the lines below dereference them.
        ASSERT_TRUE(rock.Get() && sparks.Get() && crate.Get());
        EXPECT_TRUE(rock->GetComponent<MeshFilter>()->mesh);
        EXPECT_EQ(rock->GetComponent<MeshFilter>()->sharedMesh, groundMesh);
        auto* renderer = sparks->GetComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->material, "Sparks");
        EXPECT_EQ(Engine::FindObjectsOfType<Marvane::SmallEnvironmentalObject>().size(), 1u);
    }

    Marvane::GameplayManager* gameplay = nullptr;
    // Held by the test and not by the scene, so a test decides when the session starts, is
    // disposed or is destroyed.
    std::unique_ptr<Marvane::ServerNetworkManager> session;
    std::shared_ptr<Engine::Mesh> groundMesh;
    Engine::Ref<GameObject> rock, sparks, crate, zone;
};

TEST_F(ServerStripping, TheMatchServerStripsDrawingAndDecorationAtRoundStartAndKeepsPhysicsAndRules) {
    Role("-server -batchmode -nographics");
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    LoadArena();
    StartSession();
    Frame();
    ExpectIntact();  // the round has not started yet

    // The counter is compared by difference, so unloads from earlier work do not matter.
    auto unloads = Engine::Resources::UnloadUnusedAssetsCount();
    gameplay->StartRound();
    // Destroyed objects are only gone after a frame, so the checks below need this step.
    Frame();

    for (auto* filter : Engine::FindObjectsOfType<MeshFilter>(true)) {
        EXPECT_FALSE(filter->mesh) << filter->name();
        EXPECT_FALSE(filter->sharedMesh) << filter->name();
    }
    EXPECT_TRUE(Engine::FindObjectsOfType<ParticleSystemRenderer>(true).empty());
    EXPECT_FALSE(crate.Get()) << "a decoration goes with its whole object";
    // The arena was built with Rock, Sparks, Crate with its Lid, and Zone. A count of 3 leaves no
    // room for Crate, nor for the NetworkManager object that Role made.
    EXPECT_EQ(engine->Scenes().GetActiveScene()->ObjectCount(), 3u) << "Rock, Sparks and Zone";
    EXPECT_EQ(Engine::Resources::UnloadUnusedAssetsCount(), unloads + 1);

    // Physics and the rules run on what stays.
    ASSERT_TRUE(rock.Get() && sparks.Get() && zone.Get());
    EXPECT_EQ(rock->GetComponent<Engine::MeshCollider>()->sharedMesh(), groundMesh) << "the collider keeps its mesh";
    EXPECT_NE(rock->GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_NE(rock->GetComponent<Engine::MeshRenderer>(), nullptr);
    EXPECT_TRUE(sparks->GetComponent<Engine::ParticleSystem>()->isPlaying()) << "only the renderer goes";
    EXPECT_EQ(zone->GetComponent<TarnwellKartPhysics::MapMarker>()->kind, "zone");
    EXPECT_TRUE(zone->GetComponent<Engine::BoxCollider>()->isTrigger());
}

// The cases drop one half of the server's switches at a time: the role needs -server together with
// the headless pair, and neither half is enough alone.
TEST_F(ServerStripping, EveryOtherProcessKeepsItsSceneWhole) {
    struct Case {
        const char* what;
        const char* switches;
    };
    const Case cases[] = {
        // A phone: its in-app host of single-player and tutorial matches, or a client.
        {"phone", ""},
        {"headless process without -server", "-batchmode -nographics"},
        {"-server with graphics", "-server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Role(c.switches);
        ASSERT_FALSE(Marvane::NetworkManager::IsMatchmakingServer());
        LoadArena();
        StartSession();
        auto unloads = Engine::Resources::UnloadUnusedAssetsCount();
        gameplay->StartRound();
        Frame();
        ExpectIntact();
        EXPECT_EQ(Engine::Resources::UnloadUnusedAssetsCount(), unloads);

        // Each case has to leave a clean start for the next. The round is finished because a
        // session made during a running round would strip in its constructor, and the network
        // service is destroyed at once so that the next Role call does not add a second one.
        session.reset();
        gameplay->FinishRound();
        for (auto* network : Engine::FindObjectsOfType<Marvane::NetworkManager>(true))
            Engine::Object::DestroyImmediate(network->gameObject());
    }
}

TEST_F(ServerStripping, ObjectsMadeAfterTheRoundStartKeepTheirMeshesAndParticles) {
    Role("-server -batchmode -nographics");
    LoadArena();
    StartSession();
    gameplay->StartRound();
    Frame();

    // The kart has one of each kind the stripping removes, so a second run would show in at least
    // one of the checks at the end.
    auto* kart = GameObject::Create("Kart");
    auto body = std::make_shared<Engine::Mesh>();
    kart->AddComponent<MeshFilter>()->sharedMesh = body;
    kart->AddComponent<ParticleSystemRenderer>()->material = "Exhaust";
    kart->AddComponent<Marvane::SmallEnvironmentalObject>();
    Frame();

    // A later round start of the same session strips nothing more: the stripping ran once.
    gameplay->FinishRound();
    gameplay->StartRound();
    Frame();
    ASSERT_EQ(kart->GetComponent<MeshFilter>()->sharedMesh, body);
    ASSERT_NE(kart->GetComponent<ParticleSystemRenderer>(), nullptr);
    EXPECT_EQ(kart->GetComponent<ParticleSystemRenderer>()->material, "Exhaust");
    EXPECT_FALSE(kart->IsDestroyPending());
}

// With the round already running there is no start left to wait for, so the constructor itself has
// to do the work.
TEST_F(ServerStripping, ASessionMadeAfterTheRoundStartStripsAtOnce) {
    Role("-server -batchmode -nographics");
    LoadArena();
    gameplay->StartRound();
    auto unloads = Engine::Resources::UnloadUnusedAssetsCount();
    StartSession();
    EXPECT_FALSE(rock->GetComponent<MeshFilter>()->sharedMesh) << "stripped inside the session's construction";
    // Meshes are cleared at once, but destruction is deferred: the crate can still be read here,
    // marked as pending, and is null only after the next frame.
    EXPECT_TRUE(crate->IsDestroyPending());
    EXPECT_EQ(Engine::Resources::UnloadUnusedAssetsCount(), unloads + 1);
    Frame();
    EXPECT_FALSE(crate.Get());
}

TEST_F(ServerStripping, ADisposedSessionNoLongerWaitsForTheRoundStart) {
    Role("-server -batchmode -nographics");
    LoadArena();
    StartSession();
    // The session object stays alive until TearDown, so it is Dispose, not destruction, that ends
    // the wait for the round.
    session->Dispose();
    gameplay->StartRound();
    Frame();
    ExpectIntact();
}

TEST_F(ServerStripping, AnOptimizerOutlivedByItsSubscriptionDoesNothing) {
    // A match service the registry does not hold is never unsubscribed from; the subscription it
    // keeps must find the optimizer gone.
    Role("-server -batchmode -nographics");
    LoadArena();
    Marvane::GameplayManager stray;
    {
        // The stray service is declared outside this block so that it outlives the optimizer,
        // which is destroyed at the closing brace after Init has subscribed. The server role is
        // set so that the role is not what keeps the arena intact.
        Marvane::ServerOptimizer optimizer(&stray);
        optimizer.Init();
    }
    stray.StartRound();
    Frame();
    ExpectIntact();
}

// ---- The match server's renderer --------------------------------------------------------------

// A renderer that draws every mesh renderer of the loaded scenes and its lights: what a camera
// would record without the server's renderer.
class DrawingRenderer : public Engine::ScriptableRenderer {
public:
    void Setup(Engine::ScriptableRenderContext&, Engine::RenderingData&) override {
        // Setup only queues this pass. It runs later in the render, after the lights and before
        // the finish step, which gives the order the test expects.
        EnqueuePass([](Engine::ScriptableRenderContext& context, const Engine::RenderingData&) {
            for (auto* renderer : Engine::FindObjectsOfType<Engine::MeshRenderer>()) context.Record("draw " + renderer->name());
        });
    }
    void SetupLights(Engine::ScriptableRenderContext& context, Engine::RenderingData&) override { context.Record("lights"); }
    void FinishRendering(Engine::ScriptableRenderContext& context) override { context.Record("finish"); }
};

TEST_F(ServerStripping, ACameraWithTheServerRendererRecordsNoDrawingWork) {
    LoadArena();
    auto* camera = GameObject::Create("Main Camera")->AddComponent<Engine::UI::Camera>();

    camera->renderer = std::make_shared<DrawingRenderer>();
    Engine::ScriptableRenderContext drawn;
    camera->Render(drawn);
    // Rock is the only object with a mesh renderer, hence the single draw entry. This baseline
    // shows that the empty record further down is not due to an empty scene.
    ASSERT_EQ(drawn.RecordedWork(), (std::vector<std::string>{"lights", "draw Rock", "finish"})) << "the scene has work to draw";

    Marvane::RendererServerData data;
    camera->renderer = data.Create();
    ASSERT_NE(camera->renderer, nullptr);
    Engine::ScriptableRenderContext server;
    for (int frame = 0; frame < 3; ++frame) camera->Render(server);
    EXPECT_TRUE(server.RecordedWork().empty());
    EXPECT_EQ(server.Submits(), 3) << "the camera still renders each frame, through the empty steps";
    // Both temporaries live until the end of the statement, so the addresses cannot match through
    // reuse of freed memory.
    EXPECT_NE(data.Create().get(), data.Create().get()) << "each Create makes a new renderer";
}

}  // namespace
