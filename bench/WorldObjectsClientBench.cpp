// A client's cost of the world objects: 20 game karts drive for 60 s round circles (throttle 1,
// steering 0.2 to 0.5) in the open north of testground, 80 m apart, through 400 small props, 20
// explosives and 40 givers laid over the ground they cover (within 30 m of each kart's start: 20
// props, one explosive and two givers each). The same field without the objects is the base;
// the two run in turn for several rounds (the machine is shared and noisy). Timed: whole frames
// (30 a second, so the karts' and objects' steps, the physics step with the objects' triggers,
// the breaks, blasts and pickups), per fixed step (50 a second).
//
// The peer is a single-player one (tests/support/GameKartFixture: the match's schema, the kart
// creator's set-up, the round running), so the givers are its own entities and a pickup or a
// blast also runs what a host would: more than a client does, never less. Small props stay, as on
// a client (the server alone removes them). Target: under 0.1 ms extra per fixed step. The same
// pair with the karts parked (nothing touched) shows what the objects cost by standing there.
//
//   WorldObjectsClientBench [--rounds N (3)] [--only objects|none|parked-objects|parked-none]
// Under callgrind (--collect-atstart=no) only the measured minute is collected.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchStats.h"
#include "CallgrindMarkers.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/MapWorldObjects.h"
#include "combat/PowerupsController.h"
#include "combat/SmallEnvironmentalObject.h"
#include "karts/Kart.h"
#include "netschema/WireEnums.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkInGameEventListener.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using json = nlohmann::json;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

constexpr int Karts = 20;
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr double WarmUpSeconds = 2.0;
constexpr double MeasuredSeconds = 60.0;
constexpr double FixedStepsPerSecond = 50.0;

Engine::Vector3 StartOf(int i) { return {-160.0f + 80.0f * static_cast<float>(i % 5), 0.7f, 60.0f * static_cast<float>(i / 5)}; }

struct Figures {
    bool ok = false;
    double usPerStep = 0;
    int propsLeft = 0, explosivesLeft = 0, giversLeft = 0;
};

class ClientField : public MarvaneTest::GameKartFixture {
public:
    ClientField(bool objects, bool drive) : _objects(objects), _drive(drive) {}
    void TestBody() override {}

    Figures Run() {
        Figures out;
        SetUp();
        if (!HasFatalFailure()) out = Play();
        TearDown();
        return out;
    }

private:
    Figures Play() {
        Figures out;
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        Frame();
        catalogue = MarvaneTest::CreateTestCatalogue();
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        Marvane::ItemGiverTemplates::Register(engine->Scenes(), Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        MakeObject("Listener")->AddComponent<Marvane::NetworkInGameEventListener>()->UseRuntime(runtime.get());
        const Engine::Vector3 marker(0, 0.7f, -270);  // SpawnStraight
        std::vector<Kart*> karts;
        for (int i = 0; i < Karts; ++i) {
            MarvaneTest::GameKartSpec spec;
            spec.offset = StartOf(i) - marker;
            spec.myVehicle = i == 0;
            spec.name = "Kart " + std::to_string(i);
            Kart* kart = AddKart(spec);
            if (kart == nullptr) return out;
            karts.push_back(kart);
        }
        Frame();
        StartRound();
        if (_objects) {
            std::uint32_t seed = 99;
            auto next = [&] {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
            };
            auto near = [&](int i, float y) {
                const float r = 30.0f * std::sqrt(next()), a = 6.2831853f * next();
                const Engine::Vector3 c = StartOf(i);
                return json::array({c.x + r * std::sin(a), y, c.z + r * std::cos(a)});
            };
            json section = {{"props", json::array()}, {"explosives", json::array()}};
            for (int i = 0; i < Karts; ++i) {
                for (int p = 0; p < 20; ++p)
                    section["props"].push_back({{"name", "Crate"}, {"position", near(i, 0.5f)}, {"radius", 1.0f}});
                section["explosives"].push_back({{"name", "Barrel"}, {"position", near(i, 0.6f)}, {"triggerRadius", 1.0f},
                                                 {"radius", 6.0f}, {"damage", 40}, {"impactLayers", {8}}});
            }
            Marvane::MapWorldObjects::Build(section);
            const PowerupType kinds[] = {PowerupType::SodaLauncher, PowerupType::RollerGrillArtillery, PowerupType::Nitro};
            for (int i = 0; i < Karts; ++i)
                for (int g = 0; g < 2; ++g) {
                    const json at = near(i, 1.0f);
                    Marvane::PowerupsController::CreateGiver(kinds[(2 * i + g) % 3], {at[0], at[1], at[2]}, nullptr, runtime.get());
                }
        }
        for (int i = 0; i < Karts && _drive; ++i) Drive(karts[static_cast<std::size_t>(i)], {1.0f, 0.0f, 0.2f + 0.3f * static_cast<float>(i % 4) / 3.0f});
        for (int i = 0; i < static_cast<int>(WarmUpSeconds / FrameSeconds); ++i) Frame(FrameSeconds);
        double seconds = 0;
        const int frames = static_cast<int>(MeasuredSeconds / FrameSeconds + 0.5);
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->RunFrame(FrameSeconds);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            logs->Clear();
        }
        CALLGRIND_TOGGLE_COLLECT;
        out.usPerStep = seconds * 1e6 / (MeasuredSeconds * FixedStepsPerSecond);
        for (Engine::Scene* scene : engine->Scenes().LoadedScenes())
            for (const auto& object : scene->Objects()) {
                out.propsLeft += object->GetComponent<Marvane::SmallEnvironmentalObject>() != nullptr;
                out.explosivesLeft += object->GetComponent<Marvane::ExplodingEnvironmentalObject>() != nullptr;
                out.giversLeft += object->GetComponent<Marvane::ItemGiver>() != nullptr;
            }
        out.ok = true;
        return out;
    }

    bool _objects;
    bool _drive;
    MarvaneTest::TestCatalogue catalogue;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        // One field alone (for callgrind): objects, none, parked-objects or parked-none.
        if (std::strcmp(argv[i], "--only") == 0) {
            const std::string which = argv[i + 1];
            const bool parked = which.rfind("parked-", 0) == 0;
            Figures f = ClientField(which.find("objects") != std::string::npos, !parked).Run();
            std::printf("%s: %.1f us per fixed step\n", which.c_str(), f.usPerStep);
            return f.ok ? 0 : 1;
        }
    }
    std::vector<double> none, with, extra, parkedExtra;
    for (int round = 0; round < rounds; ++round) {
        Figures base = ClientField(false, true).Run();
        Figures objects = ClientField(true, true).Run();
        Figures parkedBase = ClientField(false, false).Run();
        Figures parked = ClientField(true, false).Run();
        if (!base.ok || !objects.ok || !parkedBase.ok || !parked.ok) {
            std::fprintf(stderr, "round %d: the field did not come together\n", round + 1);
            return 1;
        }
        none.push_back(base.usPerStep);
        with.push_back(objects.usPerStep);
        extra.push_back(objects.usPerStep - base.usPerStep);
        std::printf("round %d: without objects %.1f us per fixed step, with them %.1f (extra %.1f); left after the minute: "
                    "%d of 400 props, %d of 20 explosives, %d of 40 givers\n",
                    round + 1, base.usPerStep, objects.usPerStep, extra.back(), objects.propsLeft, objects.explosivesLeft,
                    objects.giversLeft);
        parkedExtra.push_back(parked.usPerStep - parkedBase.usPerStep);
        std::printf("         karts parked: without %.1f us, with %.1f (extra %.1f); %d props left\n", parkedBase.usPerStep,
                    parked.usPerStep, parkedExtra.back(), parked.propsLeft);
        std::fflush(stdout);
    }
    // A verdict only where every round agrees: the rounds' spread on this machine can be larger
    // than the target.
    auto verdict = [](const std::vector<double>& rounds) -> std::string {
        const auto [lo, hi] = std::minmax_element(rounds.begin(), rounds.end());
        if (*hi < 100) return "met";
        if (*lo >= 100) return "NOT met";
        return "not resolved by the timings (rounds from " + std::to_string(*lo).substr(0, 5) + " to " +
               std::to_string(*hi).substr(0, 5) + " us; see the instruction counts)";
    };
    const double e = Bench::Median(extra);
    std::printf("\nmedians of %d interleaved rounds: without %.1f us, with %.1f us per fixed step; extra %.1f us "
                "(target under 100 us: %s)\n",
                rounds, Bench::Median(none), Bench::Median(with), e, verdict(extra).c_str());
    std::printf("with the karts parked (the objects standing, nothing touched): extra %.1f us per fixed step (%s)\n",
                Bench::Median(parkedExtra), verdict(parkedExtra).c_str());
    return 0;
}
