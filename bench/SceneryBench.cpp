// The scenery's costs, three figures:
//  1. culling: CullManager over 2,000 tracked props spread over 400 x 400 m, one slice of 500
//     distance tests (distribution 4) around a reference point that moves, so some props switch
//     each slice. Timed: RunSlice alone. Target: under 50 us a slice.
//  2. tumbleweeds on a client: 30 tumbleweeds rolling on testground for 60 s at 30 frames and 50
//     fixed steps a second, against the same field without them, run in turn for several rounds
//     (the machine is shared and noisy). Timed: whole frames (their pushes, the physics step with
//     their bodies and contacts); the figure is the extra per fixed step. Target: under 0.1 ms.
//  3. the train on the host: a train running 10 s runs with 20 s stops over a 100 m track beside
//     20 parked karts (one within its 200 m test) on a grid of 200 x 200 nodes (the desert's), its
//     obstacle updates on, and two contacts a second with a kart; against the same field without
//     the train. Timed: whole frames; the figure is the extra per match second. The contacts are
//     also timed alone.
//
//   SceneryBench [--rounds N (3)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "app/ServiceLocator.h"
#include "combat/CullManager.h"
#include "combat/Cullable.h"
#include "combat/TrainMovement.h"
#include "combat/TrainSetup.h"
#include "combat/TumbleweedMovement.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/nav/DynamicGridObstacle.h"
#include "platform/nav/GridGraph.h"
#include "platform/nav/Pathfinder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr double MeasuredSeconds = 60.0;
constexpr double FixedStepsPerSecond = 50.0;

class BenchProp : public Marvane::Cullable {
public:
    void Activate(bool activate) override { shown = activate; }
    bool WantsUpdate() const override { return false; }
    bool shown = true;
};

std::uint32_t seed = 99;
float Next() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

class Field : public MarvaneTest::GameKartFixture {
public:
    void TestBody() override {}

    // Median microseconds of one slice of 500.
    double Culling() {
        SetUp();
        double result = -1;
        if (!HasFatalFailure()) {
            for (int i = 0; i < 2000; ++i) {
                Engine::GameObject* go = MakeObject("Prop");
                go->transform()->SetPosition({400 * Next() - 200, 0, 400 * Next() - 200});
                go->AddComponent<BenchProp>();
            }
            auto* manager = MakeObject("CullManager")->AddComponent<Marvane::CullManager>();
            manager->ResetPass();
            std::vector<double> slices;
            for (int s = 0; s < 4000; ++s) {
                const Engine::Vector3 reference(150 * std::sin(0.01f * s), 0, 150 * std::cos(0.013f * s));
                const auto t0 = Clock::now();
                manager->RunSlice(reference);
                slices.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
            result = manager->SliceSize() == 500 ? Bench::Median(slices) : -1;
        }
        TearDown();
        return result;
    }

    // Microseconds per fixed step of the field, with or without 30 tumbleweeds.
    double Tumbleweeds(bool weeds) {
        SetUp();
        double result = -1;
        if (!HasFatalFailure()) {
            Engine::Random::InitState(5);
            for (int i = 0; weeds && i < 30; ++i) {
                Engine::GameObject* go = MakeObject("Tumbleweed");
                go->SetLayer(30);
                go->transform()->SetPosition({-150.0f + 10.0f * i, 1.5f, 40.0f + 8.0f * (i % 5)});
                go->AddComponent<Engine::Rigidbody>()->SetMass(1);
                go->AddComponent<Engine::SphereCollider>()->SetRadius(0.6f);
                auto* trigger = go->AddComponent<Engine::SphereCollider>();
                trigger->SetRadius(0.72f);
                trigger->SetTrigger(true);
                auto* weed = go->AddComponent<Marvane::TumbleweedMovement>();
                weed->_directionChangeDelay = 6.0f;
            }
            result = TimedMinute() * 1e6 / (MeasuredSeconds * FixedStepsPerSecond);
        }
        TearDown();
        return result;
    }

    // Microseconds per match second of the field, with or without the train; `contactUs` gets the
    // contacts' own time per match second.
    double Train(bool train, double& contactUs) {
        SetUp();
        double result = -1;
        contactUs = 0;
        if (!HasFatalFailure()) {
            Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
            Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
            auto* finder = MakeObject("Pathfinder")->AddComponent<Nav::Pathfinder>();
            Nav::GridGraphSettings grid;
            grid.width = grid.depth = 200;
            grid.nodeSize = 2;
            Nav::GridGraph& graph = finder->AddGraph(grid);
            graph.SetWalkable(std::vector<bool>(static_cast<std::size_t>(graph.NodeCount()), true));
            std::vector<Kart*> parked;
            const Engine::Vector3 marker(0, 0.7f, -270);
            for (int i = 0; i < 20; ++i) {
                MarvaneTest::GameKartSpec spec;
                spec.offset = Engine::Vector3(-160.0f + 16.0f * i, 0.7f, 150) - marker;
                spec.name = "Kart " + std::to_string(i);
                Kart* kart = AddKart(spec);
                if (kart == nullptr) break;
                karts.AddKart(kart);
                parked.push_back(kart);
            }
            Frame();
            StartRound();
            TrainMovement* movement = nullptr;
            if (train) {
                Marvane::TrainSetup::RegisterTemplate(engine->Scenes());
                Engine::GameObject* object = engine->Scenes().Instantiate("Train");
                Engine::GameObject* start = MakeObject("Start");
                start->transform()->SetPosition({-50, 0, 60});
                Engine::GameObject* target = MakeObject("Target");
                target->transform()->SetPosition({50, 0, 60});
                movement = object->GetComponent<TrainMovement>();
                movement->Attached();
                movement->Init(target->transform(), start->transform());
            }
            double seconds = 0;
            const int frames = static_cast<int>(MeasuredSeconds / FrameSeconds + 0.5);
            for (int i = 0; i < frames; ++i) {
                const auto t0 = Clock::now();
                engine->RunFrame(FrameSeconds);
                if (movement != nullptr && i % 15 == 0 && !parked.empty()) {
                    Kart* kart = parked[static_cast<std::size_t>(i / 15) % parked.size()];
                    Engine::Collision collision;
                    collision.gameObject = kart->gameObject();
                    collision.rigidbody = kart->rb.Get();
                    collision.contacts.push_back({kart->rb->position() + Engine::Vector3(0, -0.5f, 1), {}});
                    const int layer = kart->gameObject()->layer();
                    kart->gameObject()->SetLayer(Engine::LayerMask::Kart);
                    const auto c0 = Clock::now();
                    movement->OnCollisionEnter(collision);
                    contactUs += std::chrono::duration<double, std::micro>(Clock::now() - c0).count();
                    kart->gameObject()->SetLayer(layer);
                }
                seconds += std::chrono::duration<double>(Clock::now() - t0).count();
                logs->Clear();
            }
            if (movement != nullptr && movement->Obstacle() != nullptr)
                std::printf("         train: %d grid updates in the minute, obstacle %s\n", movement->Obstacle()->UpdateCount(),
                            movement->Obstacle()->UpdatesEnabled() ? "on" : "off");
            contactUs /= MeasuredSeconds;
            result = seconds * 1e6 / MeasuredSeconds;
        }
        TearDown();
        return result;
    }

private:
    using TrainMovement = Marvane::TrainMovement;

    double TimedMinute() {
        Frame();
        StartRound();
        for (int i = 0; i < 60; ++i) Frame(FrameSeconds);
        double seconds = 0;
        const int frames = static_cast<int>(MeasuredSeconds / FrameSeconds + 0.5);
        for (int i = 0; i < frames; ++i) {
            const auto t0 = Clock::now();
            engine->RunFrame(FrameSeconds);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            logs->Clear();
        }
        return seconds;
    }

    Marvane::KartManager karts;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> slices, weeds, train, contacts;
    for (int round = 0; round < rounds; ++round) {
        const double slice = Field().Culling();
        const double none = Field().Tumbleweeds(false);
        const double with = Field().Tumbleweeds(true);
        double contactUs = 0, unused = 0;
        const double noTrain = Field().Train(false, unused);
        const double withTrain = Field().Train(true, contactUs);
        if (slice < 0 || none < 0 || with < 0 || noTrain < 0 || withTrain < 0) {
            std::fprintf(stderr, "round %d: a field did not come together\n", round + 1);
            return 1;
        }
        slices.push_back(slice);
        weeds.push_back(with - none);
        train.push_back(withTrain - noTrain);
        contacts.push_back(contactUs);
        std::printf("round %d: culling slice of 500: %.1f us; tumbleweeds: %.1f us per fixed step without, %.1f with "
                    "(extra %.1f); train: %.0f us per match second without, %.0f with (extra %.0f, contacts %.1f)\n",
                    round + 1, slice, none, with, with - none, noTrain, withTrain, withTrain - noTrain, contactUs);
        std::fflush(stdout);
    }
    std::printf("median: culling slice %.1f us (target under 50 us); 30 tumbleweeds %.1f us per fixed step (target under "
                "100 us); train %.0f us per match second on the host, of which contacts %.1f us\n",
                Bench::Median(slices), Bench::Median(weeds), Bench::Median(train), Bench::Median(contacts));
    return 0;
}
