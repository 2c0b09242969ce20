// The match HUD's share of a client frame: the HUD bound to the own kart (meters, speed text,
// health bar, bad-connection flag), the speed label and its ten cells, the damage arrow turning
// and fading, and five floating numbers up at a time, over 20 game karts on testground. Every
// second five bots hit the own kart (3 each, healed back), so the arrow restarts, the bar
// animates and five numbers show for 1.2 s. Each round builds one engine and runs 3,000 frames
// of 20 ms (one physics step each), timed in stretches of 100 frames of which the quickest
// counts; rounds with the HUD and rounds without it alternate (the hits run in both), and the
// HUD's figure is the median of their differences per frame. The own kart carries a soda
// launcher and fires its three charges whenever it may, so the reload bar shows charges and
// counts the reload down most of the time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/WeaponCatalogue.h"
#include "karts/ControlWidgets.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/MatchControls.h"
#include "match/KartHealth.h"
#include "matchui/DamageFeedbackViews.h"
#include "matchui/DamageIndicator.h"
#include "matchui/FloatingTextController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/ReloadBarView.h"
#include "matchui/SpeedIndicator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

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
    int reloadCountdowns = 0;
    int shots = 0;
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
    Engine::GameObject::Create("App")->AddComponent<Bench::BenchAppRoot>();
    RunResult result;
    Bench::HostMatchServices match;
    if (!match.Load(engine)) return result;
    Marvane::WeaponCatalogue::RegisterTemplates(engine.Scenes());
    Engine::GameObject* catalogue = Engine::GameObject::Create("ItemManager");
    catalogue->SetActive(false);
    Marvane::WeaponCatalogue::Build(*catalogue);
    catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
    catalogue->SetActive(true);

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
    // The indicators learn of the own kart from its spawn, as in a match.
    Marvane::UI::ReloadBarView* reload = nullptr;
    if (withHud) {
        BuildSpeedIndicators();
        reload = Marvane::UI::ReloadBarView::Build(nullptr, nullptr);
    }
    match.gameplay.StartRound();
    match.karts.SetMyKart(own);
    if (hud != nullptr) hud->Initialize(own);
    // The field's karts are the plain kart template; the own one gets the caster a kart container
    // carries, which equips the launcher. The template has no roof slot to mount its model on, so
    // the equip that the mount raises is raised here.
    auto* caster = own->gameObject()->AddComponent<TarnwellKartPhysics::ItemCaster>();
    caster->GiveItem(TarnwellKartPhysics::ItemManager::Instance()->GetItem(Marvane::PowerupType::SodaLauncher), 10, true);
    own->Weapon->OnWeaponEquipped.Raise();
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
        if (own->Weapon != nullptr && !own->Weapon->IsCooldown()) {
            own->Weapon->Shoot();
            ++result.shots;
        }
        if (reload != nullptr && reload->IsShown() && !reload->_reloadText->text.empty()) ++result.reloadCountdowns;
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
    Bench::Share share;
    const RunResult last = Bench::Interleave(Rounds, "the HUD", share, Run);
    std::printf("\n%d frames of 20 ms, %d karts, %d rounds each: median %.2f us per frame with the HUD, %.2f without; "
                "the match HUD's share: median %.2f us per frame (%.2f .. %.2f by round); %d self numbers spawned, "
                "%d up at the end, speed label %s, %d shots, reload countdown shown in %d frames (target: under 50 us)\n",
                Frames, Karts, Rounds, Bench::Median(share.with), Bench::Median(share.without), share.MedianShare(),
                share.Lowest(), share.Highest(), last.numbersSpawned, last.numbersShown,
                last.speedLabel ? "shown" : "NOT shown", last.shots, last.reloadCountdowns);
    return 0;
}
