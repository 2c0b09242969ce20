// The match HUD's share of a client frame: the HUD bound to the own kart (meters, speed text,
// health bar, bad-connection flag), the speed label and its ten cells, the damage arrow turning
// and fading, and five floating numbers up at a time, over 20 game karts on testground. Every
// second five bots hit the own kart (3 each, healed back), so the arrow restarts, the bar
// animates and five numbers show for 1.2 s. Each round builds one engine and runs 3,000 frames
// of 20 ms (one physics step each), timed in stretches of 100 frames of which the quickest
// counts; rounds with the HUD and rounds without it alternate (the hits run in both), and the
// HUD's figure is the median of their differences per frame. The reload bar is not part of it
// yet.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ServiceLocator.h"
#include "karts/ControlWidgets.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/MatchControls.h"
#include "match/KartHealth.h"
#include "matchui/DamageFeedbackViews.h"
#include "matchui/DamageIndicator.h"
#include "matchui/FloatingTextController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/SpeedIndicator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Graphic.h"

#include "BenchStats.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using TarnwellKartPhysics::Kart;

constexpr int Karts = 20;
constexpr int Frames = 3000;
constexpr int ChunkFrames = 100;
constexpr int Rounds = 10;
constexpr int HitEvery = 50;

struct RunResult {
    double usPerFrame = 0;
    int numbersShown = 0;
    int numbersSpawned = 0;
    bool arrowPlayed = false;
    bool speedLabel = false;
};

class BenchAppRoot : public Marvane::Model::AppModel {
protected:
    void AwakeImpl() override {}
};

void BuildSpeedIndicators() {
    Engine::GameObject::Create("SpeedIndicator", nullptr, true)->AddComponent<Marvane::SpeedIndicator>();
    Engine::GameObject* bar = Engine::GameObject::Create("SpeedCells", nullptr, true);
    bar->SetActive(false);
    auto* cells = bar->AddComponent<Marvane::SpeedIndicatorCells>();
    for (int i = 0; i < 10; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create("Cell" + std::to_string(i), bar->transform(), true);
        go->AddComponent<Engine::UI::Image>();
        auto* cell = go->AddComponent<Marvane::SpeedCell>();
        cell->isMovingForward = i >= 5;
        cells->speedCells.push_back(cell);
    }
    bar->SetActive(true);
}

RunResult Run(bool withHud) {
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Engine::Random::InitState(11);
    Engine::Screen::SetSize(1920, 1080);
    Engine::GameObject::Create("App")->AddComponent<BenchAppRoot>();
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;

    TarnwellKartPhysics::HUDDialogContext* hud = nullptr;
    Marvane::DamageFeedbackViews::Built feedback;
    if (withHud) {
        const TarnwellKartPhysics::MatchControls controls = TarnwellKartPhysics::MatchControls::Build();
        hud = TarnwellKartPhysics::HUDDialogContext::Build(controls.joystickScheme->brakeBtn.Get(), controls.driftButton);
        feedback = Marvane::DamageFeedbackViews::Build(hud);
    }
    Bench::BotKartField field;
    field.Spawn(engine, match.karts, Karts);
    Kart* own = field.karts[0];
    own->IsBot = false;
    own->IsMyVehicle = true;
    own->transform()->SetPosition(Engine::Vector3(0, 0.7f, 0));
    // The hitting bots stand around the own kart.
    for (int i = 1; i <= 5; ++i)
        field.karts[static_cast<std::size_t>(i)]->transform()->SetPosition(Engine::Vector3(-20.0f + 8.0f * i, 0.7f, 15.0f));
    match.karts.SetMyKart(own);
    if (withHud) BuildSpeedIndicators();
    match.gameplay.StartRound();
    if (hud != nullptr) hud->Initialize(own);
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);

    int frame = 0;
    auto step = [&] {
        if (frame++ % HitEvery == 0) {
            for (int i = 1; i <= 5; ++i) {
                Marvane::DamageParameters hit(3, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
                hit.DamageDealer = field.karts[static_cast<std::size_t>(i)];
                own->Health->TakeDamage(hit);
            }
            own->Health->Heal(15);
        }
        engine.RunFrame(0.02f);
    };
    double best = 1e30;
    for (int chunk = 0; chunk < Frames / ChunkFrames; ++chunk) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < ChunkFrames; ++i) step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    result.usPerFrame = best * 1e6 / ChunkFrames;
    if (withHud) {
        Feedback::EffectSet* self = feedback.floatingTexts->_selfDamageFeedback;
        auto* effect = static_cast<Feedback::FloatingNumberEffect*>(self->effects.front());
        result.numbersShown = static_cast<int>(effect->Shown().size());
        result.numbersSpawned = effect->SpawnCount();
        result.arrowPlayed = feedback.damageIndication->_damageIndicator->_image != nullptr;
        auto* label = Engine::FindObjectOfType<Marvane::SpeedIndicator>();
        result.speedLabel = label != nullptr && !label->SpeedLabel().empty();
    }
    match.karts.Dispose();
    Marvane::ServiceLocator::Instance()->Dispose();
    engine.Shutdown();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    std::vector<double> with, without;
    RunResult last;
    for (int round = 0; round < Rounds; ++round) {
        without.push_back(Run(false).usPerFrame);
        last = Run(true);
        with.push_back(last.usPerFrame);
        std::printf("round %d: %.2f us per frame with the HUD, %.2f without\n", round + 1, with.back(), without.back());
    }
    std::vector<double> share;
    for (std::size_t i = 0; i < with.size(); ++i) share.push_back(with[i] - without[i]);
    const auto [lo, hi] = std::minmax_element(share.begin(), share.end());
    std::printf("\n%d frames of 20 ms, %d karts, %d rounds each: median %.2f us per frame with the HUD, %.2f without; "
                "the match HUD's share: median %.2f us per frame (%.2f .. %.2f by round); %d self numbers spawned, "
                "%d up at the end, speed label %s (target: under 50 us)\n",
                Frames, Karts, Rounds, Bench::Median(with), Bench::Median(without), Bench::Median(share), *lo, *hi,
                last.numbersSpawned, last.numbersShown, last.speedLabel ? "shown" : "NOT shown");
    return 0;
}
