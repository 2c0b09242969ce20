/*
 * Heals the casting kart by a percentage, then shows a timed effect and reports achievement
 * progress. Activate runs the base activation first, which also plays the sound, and then reads
 * the kart from castProps. Sound and effect are skipped on the matchmaking server, while the heal
 * and the progress are not. Both delayed callbacks on the effect hold a reference that they
 * resolve when they fire.
 */
#include "combat/RepairKit.h"

#include <memory>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "progression/AchievementManager.h"
#include "progression/PerksManager.h"

namespace Marvane {

void RepairKit::Awake() {
    BoosterItem::Awake();
    _repairKitSettings.Initialize();
    // Copied after Initialize so that it takes the loaded value.
    cooldown = _repairKitSettings.cooldown;
}

void RepairKit::OnDestroy() {
    _repairKitSettings.UnsubscribeFromTitleData();
    // Stops only the pending "End" trigger. The removal timer's handle is not kept, so a running
    // effect is still removed after the kit itself is destroyed.
    _vfxSequence = Utilities::KillSequence(_vfxSequence);
}

// Runs inside the base activation, so before the heal.
void RepairKit::PlayCastSound() {
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr || NetworkManager::IsMatchmakingServer()) return;
    auto* sounds = ServiceLocator::TryGet<SoundManager>();
    if (sounds == nullptr) return;
    std::shared_ptr<SoundSource> sound = sounds->PlaySound(SoundType::RepairKitUsed, kart);
    if (!sound) return;
    // The sound may end within the second before the callback; a weak pointer neither keeps it
    // alive nor touches it once it is gone.
    std::weak_ptr<SoundSource> playing = sound;
    Utilities::DoActionDelayed(
        [playing] {
            if (auto source = playing.lock(); source && source->AudioSource() != nullptr) source->Dispose(0.3f);
        },
        1.0f);
}

float RepairKit::RestorePercent(const TarnwellKartPhysics::Kart* kart) const {
    float repairMaster = 0;
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Enumerators::Perk::RepairMaster, repairMaster))
        return repairMaster;
    return _repairKitSettings.restorePercent;
}

int RepairKit::HealAmount(const TarnwellKartPhysics::Kart* kart) const {
    if (kart == nullptr) return 0;
    // The cast drops the fraction: 25 percent of a maximum of 150 is 37.5 and gives 37.
    return static_cast<int>(RestorePercent(kart) / 100.0f * static_cast<float>(kart->Stat(VehicleStat::MaximumHealth)));
}

void RepairKit::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    BoosterItem::Activate(props);
    TarnwellKartPhysics::Kart* kart = castProps.castKart;
    if (kart == nullptr) return;
    if (kart->Health != nullptr) {
        const int before = kart->Health->CurrentValue();
        // Heal takes the percentage, not the points that HealAmount computes.
        kart->Health->Heal(RestorePercent(kart));
        // The owner's copy rose by the same use; its word of it reaches the host in its state.
        if (kart->Health->CurrentValue() > before) KartStateGuard::OpenForHostCopy(kart, KartStateGuard::WindowKind::Heal);
    }
    ShowEffect(kart);
    AchievementManager::AddAchievementProgress(kart->PlayerData, Enumerators::AchievementObjective::CollectRepair, 1);
}

void RepairKit::ShowEffect(TarnwellKartPhysics::Kart* kart) {
    if (NetworkManager::IsMatchmakingServer()) return;
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    Engine::Engine* engine = Engine::Engine::Current();
    if (data == nullptr || engine == nullptr) return;
    const std::string& effect = data->VFXData().boosters.repairKit;
    if (effect.empty() || !engine->Scenes().HasTemplate(effect)) return;
    Engine::GameObject* roof = kart->weaponSlotRoof.Get();
    // The effect is parented to the roof slot, or to the kart itself when there is no roof object,
    // so the offset below is relative to whichever was chosen.
    Engine::GameObject* vfx = engine->Scenes().Instantiate(effect, roof != nullptr ? roof->transform() : kart->transform());
    if (vfx == nullptr) return;
    vfx->transform()->SetLocalPosition(Engine::Vector3(0, -0.7f, 0));
    Engine::Ref<Engine::GameObject> spawned(vfx);
    _vfxSequence = Utilities::DoActionDelayed(
        [spawned] {
            if (Engine::GameObject* object = spawned.Get())
                if (auto* animator = object->GetComponentInChildren<Engine::Animator>(true)) animator->SetTrigger("End");
        },
        EffectEndDelay);
    // Counted from the spawn like the trigger above, so the object stays three more seconds after
    // "End" for its closing animation.
    Utilities::DoActionDelayed(
        [spawned] {
            if (Engine::GameObject* object = spawned.Get()) Engine::Object::Destroy(object);
        },
        EffectLifetime);
}

}  // namespace Marvane
