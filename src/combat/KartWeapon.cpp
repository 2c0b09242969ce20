/*
 * Runs one kart's weapon slot, from equipping to the last charge. Give and UpdateFromNetwork look
 * up an item and hand it to the caster, while UpdateLocally writes the held id, kind and record
 * and loads the pacing that Shoot obeys. Shoot casts the item and spends a charge; Use plays the
 * sound and effects, and on a kart this peer does not own it also repeats what exists only
 * locally. Dispose ends the input, and the delayed reload animations check a shared lifetime flag
 * before they touch the slot.
 */
#include "combat/KartWeapon.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "app/TweensKiller.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "combat/IceCannonWeapon.h"
#include "combat/ItemCaster.h"
#include "combat/ItemGiver.h"
#include "combat/PowerupsController.h"
#include "combat/ItemManager.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "match/WZStationsController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PowerupProtocolToken.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane {

KartWeapon::KartWeapon(TarnwellKartPhysics::ItemCaster* caster, bool isMyVehicle) : KartItemSlot(caster, isMyVehicle) {
    Id = -1;
    Type = PowerupType::None;
    _itemManager = TarnwellKartPhysics::ItemManager::Instance();
    _soundManager = ServiceLocator::TryGet<SoundManager>();
    // The ice cannon's smoke shows again once it can fire again.
    Cooldown.OnAllChargesReady.Subscribe([this] {
        // The kind is checked when the event comes, because this one subscription stays while the
        // slot's weapon changes.
        if (Type != PowerupType::IceCannon) return;
        Engine::GameObject* model = WeaponObject.Get();
        auto* weapon = model != nullptr ? model->GetComponentInChildren<IceCannonWeapon>(true) : nullptr;
        if (Engine::GameObject* smoke = weapon != nullptr ? weapon->iceSmokeVfx.Get() : nullptr) smoke->SetActive(true);
    });
    if (isMyVehicle)
        _pressToken = TarnwellKartPhysics::InputManager::OnWeaponPressCallback.Subscribe([this] { Shoot(); }, this);
}

// Reload calls still waiting for the next frame hold _alive weakly; clearing it keeps them from
// using a destroyed slot. After Dispose the token is already 0 here.
KartWeapon::~KartWeapon() {
    *_alive = false;
    TarnwellKartPhysics::InputManager::OnWeaponPressCallback.Unsubscribe(_pressToken);
}

// Clearing OnAllChargesReady drops every subscriber, not only the constructor's. The held weapon,
// its record and its model are left as they are.
void KartWeapon::Dispose() {
    TarnwellKartPhysics::InputManager::OnWeaponPressCallback.Unsubscribe(_pressToken);
    _pressToken = 0;
    Cooldown.OnAllChargesReady.Clear();
    KartItemSlot::Dispose();
}

TarnwellKartPhysics::Kart* KartWeapon::OwnKart() const { return Caster() != nullptr ? Caster()->kart : nullptr; }

// An empty slot is reported before the cooldown is looked at, so firing without a weapon raises
// OnChargesRanOutCallback even while a cooldown runs. With a weapon, a press during the cooldown
// does nothing.
void KartWeapon::Shoot() {
    if (!Props) {
        OnChargesRanOutCallback.Raise();
        return;
    }
    if (Cooldown.IsCooldown()) return;
    // The cast may replace or empty the slot; keep the record it fired with.
    std::shared_ptr<WeaponProperties> fired = Props;
    if (Caster() != nullptr && fired->item != nullptr) Caster()->Cast(fired->item);
    if (Props) {
        // Three charges become two and the cooldown is used; one becomes zero and the item is
        // unequipped instead. An unlimited weapon keeps its count, so it stays on the cooldown
        // path while that count is above zero.
        if (!Props->unlimitedCharges) Props->charges = std::max(0, Props->charges - 1);
        if (Props->charges > 0) {
            Cooldown.UseCharge();
        } else if (Props->item != nullptr) {
            Props->item->Unequip(Caster());
        }
        if (!Props || Props->charges <= 0) OnChargesRanOutCallback.Raise();
    } else {
        OnChargesRanOutCallback.Raise();
    }
    // Raised last, so the time passed on already includes what this shot did to the cooldown.
    OnShootCallback.Raise(Cooldown.RemainingCooldown());
}

void KartWeapon::StartCooldown(float customCooldown) {
    // Written as a negation so that NaN, like -1, spends a charge; 0 and 2.5 both go to
    // StartCustom.
    if (!(customCooldown >= 0)) {
        Cooldown.UseCharge();
        return;
    }
    Cooldown.StartCustom(customCooldown);
    Engine::GameObject* model = WeaponObject.Get();
    if (model == nullptr) return;
    if (Type == PowerupType::RollerGrillArtillery) {
        Engine::Transform* tr = model->transform();
        for (int i = 0; i < tr->childCount(); ++i) tr->GetChild(i)->SetLocalScale(Engine::Vector3::One());
    } else if (Type == PowerupType::DonutMinesDispenser) {
        if (auto* donut = model->GetComponentInChildren<TweensKiller>()) donut->transform()->SetLocalScale(Engine::Vector3::One());
    }
}

void KartWeapon::Drop(bool setOnCountdown) {
    TarnwellKartPhysics::Kart* kart = OwnKart();
    if (kart == nullptr || Type == PowerupType::None) return;
    auto* behaviour = kart->GetComponent<NetworkKartBehaviour>();
    INetworkRuntime* runtime = behaviour != nullptr && behaviour->Runtime() != nullptr ? behaviour->Runtime()
                                                                                        : CurrentNetworkRuntime();
    if (runtime == nullptr || !runtime->IsServer()) return;
    if (auto* tutorial = ServiceLocator::TryGet<TutorialManager>(); tutorial != nullptr && tutorial->IsTutorial()) return;
    auto token = std::make_shared<PowerupProtocolToken>();
    token->droppedOnDeath = true;
    if (setOnCountdown) {
        auto* gameplay = kart->_gameplayManager != nullptr ? kart->_gameplayManager : ServiceLocator::TryGet<GameplayManager>();
        // Without a gameplay manager the lifetime comes from default-built settings. When no
        // countdown is asked for, the token's own default stays.
        token->lifetime = gameplay != nullptr ? gameplay->Settings().dropWeaponOnDeathLifetime : GameplaySettings{}.dropWeaponOnDeathLifetime;
    }
    Engine::Vector3 at = kart->transform()->position();
    if (Engine::GameObject* model = WeaponObject.Get())
        at = model->transform()->position();
    else if (Engine::GameObject* roof = kart->weaponSlotRoof.Get())
        at = roof->transform()->position();
    ItemGiver* giver = PowerupsController::CreateGiver(Type, at, std::move(token), dynamic_cast<Net::NetworkRuntime*>(runtime));
    if (giver == nullptr) return;
    // Snapped where it was dropped, the toss ends just above that ground.
    giver->FixPosition();
    giver->DropAnimation(kart->transform()->position() + Engine::Vector3::Up());
}

// Writes none of the slot's fields itself: it finds the item and hands it to the caster, which
// must be set by then. An unknown kind or a missing roof attachment is logged, and the slot keeps
// what it held.
void KartWeapon::Give(PowerupType type, int charges, const std::string& buffId) {
    TarnwellKartPhysics::Kart* kart = OwnKart();
    const std::string kartName = kart != nullptr ? kart->KartName() : std::string();
    TarnwellKartPhysics::Item* item = _itemManager != nullptr ? _itemManager->GetItem(type, buffId) : nullptr;
    if (item == nullptr) {
        Engine::Debug::LogError("Failed to give the weapon: " + PowerupName(type) + ", it was not found! Kart = " +
                                kartName);
        return;
    }
    if (item->GetAttachmentSlot(TarnwellKartPhysics::WeaponAttachmentSlot::Roof, kart) == nullptr) {
        Engine::Debug::LogError("Failed to give the weapon: " + PowerupName(type) +
                                ". Attachment slot not found! Kart = " + kartName);
        return;
    }
    Caster()->GiveItem(item, charges, type != PowerupType::PizzaShield);
}

// Id, Type and Props change together so that the held kind and its record agree. The old cooldown
// is stopped before the new pacing is loaded, except for a kart that left a station recently,
// where no Stop is made. A null record skips the Init.
void KartWeapon::UpdateLocally(int value, std::shared_ptr<WeaponProperties> props) {
    Props = std::move(props);
    Id = value;
    Type = static_cast<PowerupType>(value);
    if (!WZStationsController::LeftStationRecently(OwnKart())) Cooldown.Stop();
    if (Props) {
        const CompositeCooldown& pacing = Props->Cooldown;
        Cooldown.Init(pacing.UsageCooldown, pacing.ChargeCooldown, pacing.Charges, pacing.IncreaseChargesAfterCooldown);
    }
}

// The slot is emptied and its model destroyed before OnWeaponRemoved, so listeners find no weapon.
// The Stop after the event also ends a cooldown that a listener started, unless the kart left a
// station recently.
void KartWeapon::RemoveLocally() {
    UpdateLocally(-1, nullptr);
    SetObject(nullptr);
    OnWeaponRemoved.Raise();
    if (!WZStationsController::LeftStationRecently(OwnKart())) Cooldown.Stop();
}

// Passing OnProxy also proves that a caster and a kart exist, which the GiveItem call relies on.
// Accepted values are -1 and 1 to 99: 5 equips kind 5, while 0 and 100 leave the slot as it was.
void KartWeapon::UpdateFromNetwork(int value) {
    if (!OnProxy()) return;
    const bool weapon = value > 0 && value < 100;
    if (value != -1 && !weapon) return;
    Id = value;
    Type = static_cast<PowerupType>(value);
    if (value == -1) {
        RemoveLocally();
        return;
    }
    TarnwellKartPhysics::Item* item = _itemManager != nullptr ? _itemManager->GetItem(Type) : nullptr;
    Caster()->GiveItem(item, 1, true);
}

// WeaponObject is stored before the events, so listeners can read the new model. Null destroys the
// old model and raises nothing; announcing the removal is left to RemoveLocally.
void KartWeapon::SetObject(Engine::GameObject* model) {
    if (model == nullptr) {
        if (Engine::GameObject* old = WeaponObject.Get()) Engine::Object::Destroy(old);
    }
    WeaponObject = model;
    if (model == nullptr) return;
    if (IsMyVehicle() && _soundManager != nullptr) {
        auto parameters = std::make_shared<SoundParameters>();
        parameters->DropOldSound = true;
        _soundManager->PlaySound(SoundType::WeaponEquip, parameters);
    }
    WeaponEquipped.Raise(OwnKart());
    OnWeaponEquipped.Raise();
}

std::optional<SoundType> KartWeapon::UseSound(PowerupType type) {
    // The machine gum shares the soda launcher's shot; kinds without a case, such as the ice
    // cannon, get no sound here.
    switch (type) {
        case PowerupType::SodaLauncher: return SoundType::SodaLauncherShot;
        case PowerupType::PizzaShield: return SoundType::PizzaShieldShot;
        case PowerupType::RollerGrillArtillery: return SoundType::RollerGrillShot;
        case PowerupType::DonutMinesDispenser: return SoundType::DonutMinesDrop;
        case PowerupType::MachineGum: return SoundType::SodaLauncherShot;
        case PowerupType::PopcornShotgun: return SoundType::PopcornShotgunShot;
        default: return std::nullopt;
    }
}

void KartWeapon::PlayAt(SoundType sound, Engine::Vector3 position) const {
    if (_soundManager == nullptr) return;
    auto parameters = std::make_shared<SoundParameters>();
    parameters->HighPriority = IsMyVehicle();
    _soundManager->PlaySound3D(sound, position, parameters);
}

void KartWeapon::Use() {
    TarnwellKartPhysics::Kart* kart = OwnKart();
    // A replayed use can come before the state that equips the weapon, or name a kind this peer's
    // catalogue lacks: then there is no record and no effect to show.
    if (Props && !Props->usageVFX.empty()) ShowUsageEffect(Props->usageVFX);
    const Engine::Vector3 position = kart != nullptr ? kart->transform()->position() : Engine::Vector3{};
    const bool owner = kart != nullptr && kart->IsOwner;
    if (auto sound = UseSound(Type)) {
        std::shared_ptr<SoundSource> source;
        if (_soundManager != nullptr) {
            auto parameters = std::make_shared<SoundParameters>();
            parameters->HighPriority = IsMyVehicle();
            source = _soundManager->PlaySound3D(*sound, position, parameters);
        }
        // The reload sound waits for the length of the shot's clip. The lambda copies the manager,
        // position and priority instead of the slot, so it does not need the slot to live on and
        // plays where the shot was fired.
        if (Type == PowerupType::PopcornShotgun && source && source->Sound()) {
            const bool high = IsMyVehicle();
            SoundManager* sounds = _soundManager;
            Utilities::DoActionDelayed(
                [sounds, position, high] {
                    auto parameters = std::make_shared<SoundParameters>();
                    parameters->HighPriority = high;
                    if (sounds != nullptr) sounds->PlaySound3D(SoundType::PopcornShotgunReload, position, parameters);
                },
                source->Sound()->length);
        }
    }
    // The reloads run a frame later, when the slot may be gone, so they check this weak pointer
    // before using the slot.
    std::weak_ptr<bool> alive = _alive;
    switch (Type) {
        case PowerupType::RollerGrillArtillery:
            Utilities::DoActionNextFrame([this, alive] {
                if (alive.lock() && *alive.lock()) RollerGrillReload();
            });
            break;
        case PowerupType::DonutMinesDispenser:
            Utilities::DoActionNextFrame([this, alive] {
                if (alive.lock() && *alive.lock()) DonutMinesReload();
            });
            break;
        case PowerupType::MachineGum:
            // On the owner, Shoot raises this itself. A replay does not pass through Shoot, so
            // without this line the gum's barrel would not spin on the other peers.
            if (!owner) OnShootCallback.Raise(Cooldown.RemainingCooldown());
            break;
        case PowerupType::PopcornShotgun:
            // The pellets are local objects on every peer: the others cast them again.
            if (!owner && kart != nullptr) {
                if (Props && Props->item != nullptr && Caster() != nullptr) {
                    Caster()->Cast(Props->item);
                } else {
                    Engine::Debug::LogError(std::string("PopcornShotgun usage error: Props = ") +
                                            (Props ? "set" : "null") + ", item = " +
                                            (Props && Props->item ? "set" : "null"));
                }
            }
            break;
        default: break;
    }
    if (kart != nullptr) kart->OnSoundAction.Raise(kart);
}

// The effect is placed at the model but not attached to it here, so it does not follow the kart.
// The Ref lets the delayed call skip an effect that was destroyed earlier.
void KartWeapon::ShowUsageEffect(const std::string& effect) {
    Engine::GameObject* model = WeaponObject.Get();
    Engine::Engine* engine = Engine::Engine::Current();
    if (model == nullptr || engine == nullptr || NetworkManager::IsMatchmakingServer()) return;
    Engine::GameObject* shown = engine->Scenes().Instantiate(effect);
    if (shown == nullptr) return;
    shown->transform()->SetPosition(model->transform()->position());
    Engine::Ref<Engine::GameObject> ref(shown);
    Utilities::DoActionDelayed(
        [ref] {
            if (Engine::GameObject* go = ref.Get()) Engine::Object::Destroy(go);
        },
        4.0f);
}

// The next dispensed donut grows back over the charge cooldown, a second after the drop.
void KartWeapon::DonutMinesReload() {
    Engine::GameObject* model = WeaponObject.Get();
    auto* donut = model != nullptr ? model->GetComponentInChildren<TweensKiller>() : nullptr;
    if (donut == nullptr) return;
    Engine::Transform* tr = donut->transform();
    Tweening::TweenManager::KillByTarget(tr);
    tr->SetLocalScale(Engine::Vector3::Zero());
    // With a charge cooldown of 3 s the donut stays hidden for 1 s and is back at full size 4 s
    // after this call.
    auto tween = Tweening::DOScale(tr, 1.0f, Cooldown.ChargeCooldown);
    tween->SetEase(Tweening::Ease::OutSine);
    tween->SetDelay(1.0f);
}

// Each call hides one sausage, the first at exactly full size, and ends there; those still
// regrowing are passed over. Two quick shots from a full grill thus take child 0, then child 1.
// With none at full size nothing happens.
void KartWeapon::RollerGrillReload() {
    Engine::GameObject* model = WeaponObject.Get();
    if (model == nullptr) return;
    Engine::Transform* tr = model->transform();
    for (int i = 0; i < tr->childCount(); ++i) {
        Engine::Transform* sausage = tr->GetChild(i);
        if (sausage->localScale() != Engine::Vector3::One()) continue;
        Tweening::TweenManager::KillByTarget(sausage);
        sausage->SetLocalScale(Engine::Vector3::Zero());
        auto tween = Tweening::DOScale(sausage, 1.0f, 0.2f);
        tween->SetEase(Tweening::Ease::OutSine);
        // Growth ends at 95% of the charge cooldown: for 4 s the delay is 4 * 0.95 - 0.2 = 3.6 s,
        // and the 0.2 s growth is done at 3.8 s.
        tween->SetDelay(Cooldown.ChargeCooldown * 0.95f - 0.2f);
        return;
    }
}

}  // namespace Marvane
