/*
 * Runs a pickup from waking to removal: it snaps to the ground, becomes ready through a flag or a
 * timer, and is handed over when a kart touches its trigger. On the peer that owns the entity a
 * touch sets the taken flag, posts the pickup event, adds progress and removes the entity; other
 * peers only hide their copy. Disabling the object plays the effect and, with the taken flag set,
 * tells the listeners, so that flag must be set before removal. The set-up and countdown timers
 * hold a weak reference to the pickup and are stopped when it is destroyed.
 */
#include "combat/ItemGiver.h"

#include <string>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "backend/BackendEnumerators.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/PowerupsController.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "match/KartStateGuard.h"
#include "matchui/PowerupCountdownPanel.h"
#include "netschema/PowerupPickedUp.h"
#include "netsession/NetworkPowerupBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TweenExtensions.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"

namespace Marvane {

namespace {

std::string Describe(const Engine::GameObject* object) { return object != nullptr ? object->name() : "null"; }

const GameplaySettings& SettingsOf(const GameplayManager* gameplay) {
    static const GameplaySettings defaults;
    return gameplay != nullptr ? gameplay->Settings() : defaults;
}

}  // namespace

Engine::Event<ItemGiver*>& ItemGiver::OnAwaken() {
    static Engine::Event<ItemGiver*> event;
    return event;
}

Engine::Event<ItemGiver*>& ItemGiver::OnDestroyed() {
    static Engine::Event<ItemGiver*> event;
    return event;
}

void ItemGiver::Configure(const ::Model::StaticDatas::ItemGiver& record) {
    powerupType = record.powerupType;
    buffId = record.buffId;
    charges = record.charges;
    cooldown = record.cooldown;
    interactEffect = record.interactEffect;
}

// The gameplay manager is fetched before the snap, which asks it for the round and the role, and
// the event comes last so that listeners find the snapped position.
void ItemGiver::Awake() {
    _itemManager = TarnwellKartPhysics::ItemManager::Instance();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _countdownPanel = GetComponentInChildren<PowerupCountdownPanel>(true);
    FixPosition();
    OnAwaken().Raise(this);
}

// Looked up on each call and not kept from Awake, because ItemGiverTemplates::Build adds the
// network behaviour after the giver. Callers must handle null.
Net::NetworkEntity* ItemGiver::Entity() const {
    auto* behaviour = GetComponent<NetworkPowerupBehaviour>();
    return behaviour != nullptr ? behaviour->entity() : nullptr;
}

// Pickups are the host's entities: the host is the peer that owns this one.
bool ItemGiver::IsHostCopy() const {
    Net::NetworkEntity* entity = Entity();
    return entity != nullptr && entity->IsOwner();
}

void ItemGiver::SetCanBeGiven(bool value) {
    // Writing the same value again raises nothing, and the new value is stored before the event so
    // that a listener asking CanBeGiven() gets it.
    if (_canBeGiven == value) return;
    _canBeGiven = value;
    OnCanBeGivenChanged.Raise(value);
}

void ItemGiver::SetReadyState(bool ready) {
    // A set-up timer left running would make the pickup givable later, even after a call with
    // false.
    _setup = Utilities::KillSequence(_setup);
    SetCanBeGiven(ready);
}

void ItemGiver::StartSetupSequence(float setupTime) {
    _setup = Utilities::KillSequence(_setup);
    SetCanBeGiven(false);
    Engine::Ref<ItemGiver> self(this);
    _setup = Utilities::DoActionDelayed(
        [self] {
            if (ItemGiver* giver = self.Get()) {
                // The handle is cleared before the event goes out: a listener may start a new
                // set-up, and its handle must not be overwritten.
                giver->_setup = nullptr;
                giver->SetCanBeGiven(true);
            }
        },
        setupTime);
}

// The pickup is made before its entity attaches, so the host is told by the round's role: a
// running round on a peer that is no client.
void ItemGiver::FixPosition() {
    GameplayManager* gameplay = _gameplayManager != nullptr ? _gameplayManager : ServiceLocator::TryGet<GameplayManager>();
    if (gameplay == nullptr || !gameplay->RoundStarted()) return;
    if (gameplay->NetworkState() == Enumerators::NetworkState::Client) return;
    Engine::RaycastHit hit;
    const int ground = 1 << Engine::LayerMask::NameToLayer("Default");
    if (!Engine::Physics::Raycast(transform()->position(), Engine::Vector3::Down(), hit, SnapCastLength, ground,
                                  Engine::QueryTriggerInteraction::Ignore))
        return;
    // Ground hit at height 1.0 puts the pickup at 3.2; the point is kept because DropAnimation
    // lands on it.
    _fixedPosition = hit.point + Engine::Vector3::Up() * SnapHeight;
    transform()->SetPosition(_fixedPosition);
}

void ItemGiver::PlaceAt(Engine::Vector3 position) {
    // Zero means not snapped. With the old point left in, DropAnimation would carry the pickup
    // back to where its template stood.
    _fixedPosition = {};
    transform()->SetPosition(position);
}

// With time 5 set at second 100 the end is 105: CountdownLeft() gives 3 at second 102, the shrink
// starts at 105, and the owner removes the pickup about 0.3 s later. A second call replaces the
// running timer.
void ItemGiver::SetCountdown(float time) {
    if (PowerupCountdownPanel* panel = _countdownPanel.Get()) panel->SetCountdown(time);
    _countdown = Utilities::KillSequence(_countdown);
    _countdownEnd = Engine::Time::TimeSinceStart() + time;
    Engine::Ref<ItemGiver> self(this);
    _countdown = Utilities::DoActionDelayed(
        [self] {
            ItemGiver* giver = self.Get();
            if (giver == nullptr) return;
            giver->_countdown = nullptr;
            giver->_countdownEnd = -1;
            Tweening::DOScale(giver->transform(), 0.0f, ShrinkDuration)->SetEase(Tweening::Ease::InSine).OnComplete([self] {
                if (ItemGiver* shrunk = self.Get()) shrunk->Deactivate();
            });
        },
        time);
}

float ItemGiver::CountdownLeft() const {
    if (_countdownEnd < 0) return -1;
    return static_cast<float>(_countdownEnd - Engine::Time::TimeSinceStart());
}

void ItemGiver::Deactivate() {
    Net::NetworkEntity* entity = Entity();
    if (entity == nullptr || !entity->IsOwner()) return;
    // An attached entity is removed through the network runtime; one that is not attached has just
    // its local object to destroy.
    if (entity->IsAttached())
        entity->Destroy();
    else
        Engine::Object::Destroy(gameObject());
}

void ItemGiver::DropAnimation(Engine::Vector3 finalPosition) {
    const GameplaySettings& settings = SettingsOf(_gameplayManager);
    // The rise takes 60 percent and the fall the remainder, so the two add up to the setting: 1.0
    // s gives 0.6 up and 0.4 down.
    const float upTime = settings.dropWeaponOnDeathDuration * 0.6f;
    const float downTime = settings.dropWeaponOnDeathDuration - upTime;
    const Engine::Vector3 top = transform()->position() + Engine::Vector3::Up() * settings.dropWeaponOnDeathHeight;
    Engine::Ref<ItemGiver> self(this);
    Tweening::DOMove(transform(), top, upTime)->SetEase(Tweening::Ease::OutSine).OnComplete([self, finalPosition, downTime] {
        ItemGiver* giver = self.Get();
        if (giver == nullptr) return;
        Engine::Vector3 landing = finalPosition;
        // Read at the top of the toss and not at its start, so a snap made during the rise still
        // decides the landing.
        if (giver->_fixedPosition != Engine::Vector3{}) landing = giver->_fixedPosition;
        Tweening::DOMove(giver->transform(), landing + Engine::Vector3::Up() * DropLandingHeight, downTime)
            ->SetEase(Tweening::Ease::InSine);
    });
}

void ItemGiver::DropItem(PowerupType item, int itemCharges) {
    const Engine::Vector3 here = transform()->position();
    int near = 0;
    // This pickup's own trigger lies in the sphere and counts too, so one is the normal result;
    // one other pickup nearby makes two and the drop is refused. Triggers must be included, since
    // pickups carry trigger colliders.
    for (Engine::Collider* collider : Engine::Physics::OverlapSphere(here, DropPlaceRadius, Engine::Physics::AllLayers,
                                                                     Engine::QueryTriggerInteraction::Collide))
        if (collider != nullptr && collider->gameObject()->GetComponent<ItemGiver>() != nullptr) ++near;
    if (near > 1) {
        Engine::Debug::Log("<color=red>Prevented DropItem</color>: " + PowerupName(item) + ", too many (" +
                           std::to_string(near) + ") items already in that place.");
        return;
    }
    ItemGiver* dropped = PowerupsController::CreateGiver(item, here + transform()->forward(), nullptr);
    if (dropped != nullptr) dropped->charges = itemCharges;
}

// The caster is searched from the collider up to its topmost parent, so a collider on a child part
// of the kart works as well. `found` feeds the log even when the pickup is not ready; `caster`
// stays null then.
void ItemGiver::OnTriggerEnter(Engine::Collider& other) {
    auto* found = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::ItemCaster>(other.transform());
    TarnwellKartPhysics::ItemCaster* caster = _canBeGiven ? found : nullptr;
    TarnwellKartPhysics::Kart* kart = caster != nullptr ? caster->GetKart() : nullptr;
    if (_gameplayManager != nullptr && _gameplayManager->RoundStarted()) {
        TarnwellKartPhysics::Kart* seen = found != nullptr ? found->GetKart() : nullptr;
        const std::string alive = seen != nullptr && seen->Health ? (seen->Health->IsAlive() ? "True" : "False") : "";
        Engine::Debug::Log(std::string("<color=#e3b240>ItemGiver->OnTriggerEnter</color>, CanBeGiven = ") +
                           (_canBeGiven ? "True" : "False") + ", Collider = " + Describe(other.gameObject()) +
                           ", caster = " + Describe(found != nullptr ? found->gameObject() : nullptr) + ", alive = " +
                           alive + "," + " _itemManager = " + Describe(_itemManager != nullptr ? _itemManager->gameObject() : nullptr) + ", " + gameObject()->name());
    }
    // The taken flag turns away a second kart whose touch comes before the removal is done.
    if (!_canBeGiven || _isItemGiven) return;
    if (!IsHostCopy()) {
        // Hiding sets no taken flag: OnDisable plays the effect here but does not raise
        // OnItemGiven.
        if (caster != nullptr) gameObject()->SetActive(false);
        return;
    }
    // Awake may have run before the catalogue existed, so a missing one is looked up again.
    // Without a catalogue the pickup stays, still ready.
    if (_itemManager == nullptr) _itemManager = TarnwellKartPhysics::ItemManager::Instance();
    if (_itemManager == nullptr) {
        Engine::Debug::LogError("ItemGiver->OnTriggerEnter: ItemManager is null on Server");
        return;
    }
    if (caster == nullptr || kart == nullptr) return;
    if (kart->Health && !kart->Health->IsAlive())
        Engine::Debug::LogWarning(
            "ItemGiver->OnTriggerEnter: caster.Kart.Health.IsAlive == false, but trying to pickup an item");
    _isItemGiven = true;
    Give(kart, powerupType, charges);
    AddProgress(kart);
    Deactivate();
}

bool ItemGiver::Give(TarnwellKartPhysics::Kart* kart, PowerupType type, int charges) {
    if (kart == nullptr || kart->NetworkEntity == nullptr) {
        Engine::Debug::LogError("Failed to send a PowerupPickedUp event, target entity is null!");
        return false;
    }
    // The owner's word of the new kind comes back in its state: the guard expects it.
    KartStateGuard::OpenPickupForHostCopy(kart, static_cast<int>(type));
    // The kart travels as its network id, since a pointer means nothing on another peer. The guard
    // has to be open by now, because the owner's answer follows this event.
    PowerupPickedUp::Post(EventTargets::Everyone, EventReliability::ReliableOrdered, kart->NetworkEntity->NetworkId(),
                          static_cast<int>(type), charges);
    return true;
}

// Counts on the server only, and for karts with player data. The booster achievement sits outside
// the switch, so a Nitro pickup that IsBooster accepts adds to CollectBoosters and then to the
// CollectNitro quest.
void ItemGiver::AddProgress(TarnwellKartPhysics::Kart* kart) const {
    if (!QuestManager::IsServer() || kart == nullptr || kart->PlayerData == nullptr) return;
    using Enumerators::AchievementObjective;
    using Enumerators::QuestObjective;
    MatchPlayerData* player = kart->PlayerData;
    if (PowerupsController::IsBooster(powerupType))
        AchievementManager::AddAchievementProgress(player, AchievementObjective::CollectBoosters, 1);
    switch (powerupType) {
        case PowerupType::SodaLauncher:
            AchievementManager::AddAchievementProgress(player, AchievementObjective::CollectSodaLauncher, 1);
            break;
        case PowerupType::PizzaShield:
            AchievementManager::AddAchievementProgress(player, AchievementObjective::CollectPizza, 1);
            break;
        case PowerupType::RollerGrillArtillery:
            AchievementManager::AddAchievementProgress(player, AchievementObjective::CollectRollerGrill, 1);
            break;
        case PowerupType::DonutMinesDispenser:
            AchievementManager::AddAchievementProgress(player, AchievementObjective::CollectMine, 1);
            break;
        case PowerupType::Nitro: QuestManager::AddQuestProgress(player, QuestObjective::CollectNitro, 1); break;
        case PowerupType::RepairKit: QuestManager::AddQuestProgress(player, QuestObjective::CollectRepair, 1); break;
        case PowerupType::Invincibility:
            QuestManager::AddQuestProgress(player, QuestObjective::CollectShield, 1);
            break;
        default: break;
    }
}

void ItemGiver::PlayInteractEffect() {
    if (interactEffect.empty()) return;
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr || !engine->Scenes().HasTemplate(interactEffect)) return;
    Engine::GameObject* effect = engine->Scenes().Instantiate(interactEffect);
    if (effect == nullptr) return;
    effect->transform()->SetPosition(transform()->position() + Engine::Vector3::Up() * EffectHeight);
    auto* particles = effect->GetComponentInChildren<Engine::ParticleSystem>(true);
    // A particle system on the effect's root wins over one found in a child; with neither, the
    // effect lives one second.
    if (auto* own = effect->GetComponent<Engine::ParticleSystem>()) particles = own;
    float duration = 1.0f;
    if (particles != nullptr) {
        particles->Play();
        duration = particles->main.duration;
    }
    // This timer holds the effect and not the pickup, because the pickup may be gone before it
    // fires.
    Engine::Ref<Engine::GameObject> spawned(effect);
    Utilities::DoActionDelayed(
        [spawned] {
            if (Engine::GameObject* o = spawned.Get()) Engine::Object::Destroy(o);
        },
        duration);
}

void ItemGiver::OnDisable() {
    PlayInteractEffect();
    if (_isItemGiven) OnItemGiven.Raise(this);
}

void ItemGiver::OnDestroy() {
    // Raised first, while the pickup's state is still whole. The toss and shrink tweens have no
    // handle here, so they are stopped by their target, the transform.
    OnDestroyed().Raise(this);
    _setup = Utilities::KillSequence(_setup);
    _countdown = Utilities::KillSequence(_countdown);
    Tweening::TweenManager::KillByTarget(transform());
}

}  // namespace Marvane
