// The combat HUD's share of a client frame: the weapon button counting a cooldown down, the
// booster button holding a booster, the aim marker searching the held soda launcher's target
// every third frame and following it on the match camera, and the buff panel with four icons
// counting down, all bound to their widgets. 20 game karts stand on testground, the own one
// first; the 19 others in range in front of it, so every search tests each of them (range, cone,
// a sight cast). Each round builds one engine and runs 3,000 frames of 20 ms (one physics step
// each), timed in stretches of 100 frames of which the quickest counts; rounds with the HUD and
// rounds without it alternate, and the HUD's figure is the median of their differences per
// frame. Left out: the camera rig's own work and the karts' steps, which both kinds of round run
// alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/BoosterCatalogue.h"
#include "combat/BoosterButton.h"
#include "combat/BuffPanel.h"
#include "combat/CombatHud.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/StatModifierBuff.h"
#include "combat/WeaponAimUI.h"
#include "combat/WeaponButton.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include "BenchStats.h"
#include "BotKartField.h"

namespace {

using Clock = std::chrono::steady_clock;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

constexpr int Karts = 20;
constexpr int Frames = 3000;
constexpr int ChunkFrames = 100;
constexpr int Rounds = 10;

struct RunResult {
    double usPerFrame = 0;
    bool aiming = false;
    bool targetFound = false;
    int icons = 0;
    bool countingDown = false;
};

Marvane::BuffSettings Slow(PowerupType source, Marvane::VehicleStat stat) {
    Marvane::BuffSettings settings;
    settings.buffId = "BenchSlow" + std::to_string(static_cast<int>(stat));
    settings.buffSource = source;
    settings.effectDuration = 1000;
    Marvane::BuffStatModifier modifier;
    modifier.affectedStat = stat;
    settings.SetModifiers({modifier});
    return settings;
}

// The application root without its start-up: it hosts the routines the game starts on it.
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
    Marvane::BoosterCatalogue::RegisterTemplates(engine.Scenes());
    Engine::GameObject* catalogue = Engine::GameObject::Create("ItemManager");
    catalogue->SetActive(false);
    Marvane::WeaponCatalogue::Build(*catalogue);
    Marvane::BoosterCatalogue::Build(*catalogue);
    catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
    catalogue->SetActive(true);
    match.gameplay.StartRound();

    Marvane::CombatHud* hud = withHud ? Marvane::CombatHud::Build() : nullptr;
    Bench::BotKartField field;
    field.Spawn(engine, match.karts, Karts);
    Kart* own = field.karts[0];
    own->IsBot = false;
    own->IsMyVehicle = true;
    own->transform()->SetPosition(Engine::Vector3(0, 0.7f, 0));
    own->transform()->SetRotation(Engine::Quaternion::Identity());
    // Five columns 4 m apart, four rows 5 m apart, from 10 m ahead.
    for (int i = 1; i < Karts; ++i) {
        Kart* kart = field.karts[static_cast<std::size_t>(i)];
        kart->transform()->SetPosition(Engine::Vector3(-8.0f + 4.0f * (i % 5), 0.7f, 10.0f + 5.0f * (i / 5)));
        kart->transform()->SetRotation(Engine::Quaternion::Identity());
    }
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
    match.karts.SetMyKart(own);
    camera->Initialize(own, true);

    // The field's karts are the plain kart template; the own one gets the caster a kart container
    // carries, which equips the items below.
    auto* caster = own->gameObject()->AddComponent<TarnwellKartPhysics::ItemCaster>();
    auto* items = TarnwellKartPhysics::ItemManager::Instance();
    caster->GiveItem(items->GetItem(PowerupType::SodaLauncher), 1, true);
    caster->GiveItem(items->GetItem(PowerupType::Nitro), 1, true);
    using Marvane::VehicleStat;
    const std::pair<PowerupType, VehicleStat> buffs[] = {{PowerupType::SodaLauncher, VehicleStat::MaximumSpeed},
                                                        {PowerupType::IceCannon, VehicleStat::Acceleration},
                                                        {PowerupType::DonutMinesDispenser, VehicleStat::Damage},
                                                        {PowerupType::MonsterWheels, VehicleStat::Durability}};
    for (const auto& [source, stat] : buffs) {
        auto* buff = own->Buffs.Add(std::make_shared<Marvane::StatModifierBuff>(Slow(source, stat)));
        buff->Apply(own, nullptr);
    }
    if (hud != nullptr) hud->weaponButton->ShootCooldown(1000);
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);

    // The machine's other load only ever adds time: each round keeps its quietest stretch.
    double best = 1e30;
    for (int chunk = 0; chunk < Frames / ChunkFrames; ++chunk) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < ChunkFrames; ++i) engine.RunFrame(0.02f);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    result.usPerFrame = best * 1e6 / ChunkFrames;
    if (hud != nullptr) {
        result.aiming = hud->weaponAim->IsAiming();
        result.targetFound = own->Weapon->CurrentTarget != nullptr;
        for (auto* item : hud->buffPanel->pool) result.icons += item->IsBusy ? 1 : 0;
        result.countingDown = hud->weaponButton->CountdownVisible();
    }
    match.karts.Dispose();
    Marvane::ServiceLocator::Instance()->Dispose();
    // The scene goes while the services and players it points at still live: the camera rig
    // leaves the gameplay manager's round event when it is destroyed, and the match services and
    // players of this round are locals that go before the engine would.
    engine.Shutdown();
    return result;
}

}  // namespace

int main() {
    Engine::Debug::SetConsoleEnabled(false);
    Bench::Share share;
    const RunResult last = Bench::Interleave(Rounds, "the HUD", share, Run);
    std::printf("\n%d frames of 20 ms, %d karts, %d rounds each: median %.2f us per frame with the HUD, %.2f without; "
                "the combat HUD's share: median %.2f us per frame (%.2f .. %.2f by round); marker %s, target %s, "
                "%d buff icons, weapon countdown %s (target: under 30 us)\n",
                Frames, Karts, Rounds, Bench::Median(share.with), Bench::Median(share.without), share.MedianShare(),
                share.Lowest(), share.Highest(), last.aiming ? "aiming" : "NOT aiming",
                last.targetFound ? "found" : "NOT found", last.icons, last.countingDown ? "running" : "NOT running");
    return 0;
}
