/*
 * Runs a kart's booster slot: an equip fills it, and a use casts the item, starts the cooldown,
 * tells listeners and the other peers, and then empties it. On the player's own vehicle a booster
 * press leads to Use(); a use with outside properties comes in through UseWithProps and needs a
 * Type set beforehand, as UpdateFromNetwork does. The cooldown belongs to the slot and not to the
 * held booster, so it runs on after the slot is emptied.
 */
#include "combat/KartBooster.h"

#include <string>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "netschema/BoosterUsedEvent.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkEntity.h"
#include "progression/PerksManager.h"
#include "progression/QuestManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

KartBooster::KartBooster(TarnwellKartPhysics::ItemCaster* caster, bool isMyVehicle)
    : KartItemSlot(caster, isMyVehicle) {
    Id = -1;
    Type = PowerupType::None;
    _itemManager = TarnwellKartPhysics::ItemManager::Instance();
    _perksManager = ServiceLocator::TryGet<PerksManager>();
    _soundManager = ServiceLocator::TryGet<SoundManager>();
    if (isMyVehicle) {
        _pressToken = TarnwellKartPhysics::InputManager::OnBoosterPressCallback.Subscribe([this] { Use(); }, this);
        if (auto* analytics = ServiceLocator::TryGet<AnalyticsManager>())
            _usedToken = OnUsed.Subscribe([analytics](KartBooster* booster) { analytics->BoosterUsed(*booster); });
    }
}

// The press event is static and its handler holds a bare pointer to this slot, as does the
// cooldown timer; either one left behind would call into a destroyed object.
KartBooster::~KartBooster() {
    TarnwellKartPhysics::InputManager::OnBoosterPressCallback.Unsubscribe(_pressToken);
    _cooldownSequence = Utilities::KillSequence(_cooldownSequence);
}

void KartBooster::Dispose() {
    TarnwellKartPhysics::InputManager::OnBoosterPressCallback.Unsubscribe(_pressToken);
    _pressToken = 0;
    OnUsed.Unsubscribe(_usedToken);
    _usedToken = 0;
    KartItemSlot::Dispose();
}

TarnwellKartPhysics::Kart* KartBooster::OwnKart() const { return Caster() != nullptr ? Caster()->kart : nullptr; }

void KartBooster::UpdateLocally(int value, std::shared_ptr<BoosterProperties> props) {
    Props = std::move(props);
    Id = value;
    Type = static_cast<PowerupType>(value);
    // Emptying returns before ResetCooldown, so the cooldown begun by Use() keeps running; an
    // equip goes on and clears it.
    if (value == -1) {
        OnRemoved.Raise();
        return;
    }
    OnEquipped.Raise();
    ResetCooldown(true);
    if (IsMyVehicle() && _soundManager != nullptr) {
        auto parameters = std::make_shared<SoundParameters>();
        parameters->DropOldSound = true;
        _soundManager->PlaySound(SoundType::BoosterPickedUp, parameters);
    }
}

void KartBooster::UseWithProps(std::shared_ptr<BoosterProperties> props) {
    Props = std::move(props);
    Use();
}

void KartBooster::Use() {
    TarnwellKartPhysics::Kart* kart = OwnKart();
    if (Caster() == nullptr || kart == nullptr) {
        Engine::Debug::LogWarning(std::string("KART_BOOSTER->Caster is null: ") + (Caster() == nullptr ? "True" : "False") +
                                  ", kart: " + (kart == nullptr ? "True" : "False"));
        return;
    }
    // An emptied slot has no Props, so a second press after a use stops here.
    if (!Props) {
        Engine::Debug::LogWarning("KART_BOOSTER->Props is Null for: " + kart->KartName());
        return;
    }
    if (Type == PowerupType::None) return;

    auto* item = dynamic_cast<BoosterItem*>(_itemManager != nullptr ? _itemManager->GetItem(Type) : nullptr);
    // A replayed use (no item in its record) already carries the owner's lengthened duration.
    if (Props->item != nullptr && _perksManager != nullptr) {
        // A booster of 8 s with a perk value of 2 becomes 10 s, both for the local timer and for
        // the duration sent to the other peers.
        const Enumerators::Perk perk = PerksManager::GetPerkForBoosterType(Type);
        float value = 0;
        if (perk != Enumerators::Perk::None && _perksManager->TryCheckKartForPerk(kart, perk, value))
            Props->durationOrCooldown += value;
    }
    // Any replicated booster kind reaches here; a kind this catalogue lacks casts nothing.
    if (item != nullptr) {
        Caster()->Cast(item);
    } else {
        Engine::Debug::LogWarning("KART_BOOSTER->No booster item of type " + PowerupName(Type) +
                                  " for: " + kart->KartName());
    }
    // Comes after the perk, which lengthens the value it reads. It runs for a kind without an item
    // too, so the use is still spent.
    StartCooldown(-1);
    BoosterUsed.Raise(kart);
    OnUsed.Raise(this);
    if (kart->IsOwner && kart->NetworkEntity != nullptr) {
        const NetworkId entity = kart->NetworkEntity->NetworkId();
        // The owner is left out because it has just done the use itself.
        BoosterUsedEvent::Post(entity, EntityEventTargets::EveryoneExceptOwner, entity, Props->durationOrCooldown);
    }
    AddQuestProgress();
    // Last, because it drops Props and overwrites Type, which the event and the quest count above
    // still read.
    UpdateLocally(-1, nullptr);
}

void KartBooster::StartCooldown(float customCooldown) {
    if (!Props) return;
    IsCooldown = true;
    _cooldownSequence = Utilities::KillSequence(_cooldownSequence);
    // Exactly -1 stands for the booster's own duration; other values are taken as the delay in
    // seconds, including 0.
    const float delay = customCooldown == -1 ? Props->durationOrCooldown : customCooldown;
    _cooldownSequence = Utilities::DoActionDelayed([this] { ResetCooldown(true); }, delay);
}

void KartBooster::ResetCooldown(bool throwEvent) {
    IsCooldown = false;
    _cooldownSequence = Utilities::KillSequence(_cooldownSequence);
    if (throwEvent) OnCooldownExpired.Raise();
}

void KartBooster::UpdateFromNetwork(int id) {
    // Ids from 100 to 255 pass; 99, 256 and the empty slot's -1 leave the last kind in place. No
    // event is raised and Props is untouched.
    if (!OnProxy() || id < 100 || id >= 256) return;
    Id = id;
    Type = static_cast<PowerupType>(id);
}

void KartBooster::Give(PowerupType type) {
    if (Caster() == nullptr) return;
    Caster()->GiveItem(_itemManager != nullptr ? _itemManager->GetItem(type) : nullptr, 1, true);
}

void KartBooster::AddQuestProgress() {
    if (!NetworkManager::IsMatchmakingServer() || Caster() == nullptr) return;
    Enumerators::QuestObjective objective;
    if (Type == PowerupType::Nitro)
        objective = Enumerators::QuestObjective::UseNitro;
    else if (Type == PowerupType::MonsterWheels)
        objective = Enumerators::QuestObjective::UseWheel;
    else
        return;
    TarnwellKartPhysics::Kart* kart = OwnKart();
    QuestManager::AddQuestProgress(kart != nullptr ? kart->PlayerData : nullptr, objective, 1);
}

}  // namespace Marvane
