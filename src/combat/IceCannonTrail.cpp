/*
 * Drags an ice ribbon along the ground behind a kart, hurts karts close behind it and drops freeze
 * areas on the way. Init must run before SetTarget; after that Update moves the trail, and
 * distance, damage and stop checks follow from the new position. Beam hits and area touches both
 * end in Damage, which shares one list of karts that can't be hit at the moment. Each way of
 * stopping goes through SetTarget(nullptr), which notifies listeners and leaves the object in
 * place until the ice has faded.
 */
#include "combat/IceCannonTrail.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "combat/IceCannonTriggerArea.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

IceCannonTrail::~IceCannonTrail() {
    for (auto& sequence : _damageSequences) Utilities::KillSequence(sequence);
    _destroySequence = Utilities::KillSequence(_destroySequence);
}

// Pending releases and the delayed destruction have no more work once the component goes, so they
// are cancelled here, and again in the destructor if any remain.
void IceCannonTrail::OnDestroy() {
    for (auto& sequence : _damageSequences) Utilities::KillSequence(sequence);
    _damageSequences.clear();
    _destroySequence = Utilities::KillSequence(_destroySequence);
}

void IceCannonTrail::Init(const IceCannonSettings& settings) {
    _eventsManager = ServiceLocator::TryGet<CalendarEventsManager>();
    _settings = settings;
    _lifetime = _settings.configurable.iceLifetime;
    _duration = _settings.configurable.maximumDuration;
    _renderer = gameObject()->GetComponentInChildren<Engine::TrailRenderer>(true);
    if (Engine::TrailRenderer* renderer = _renderer.Get()) {
        renderer->time = _lifetime;
        // The ribbon is only seen; the match server keeps no points.
        if (NetworkManager::IsMatchmakingServer()) {
            renderer->Clear();
            renderer->SetEnabled(false);
        }
    }
    // The area's length along the path doubles as the distance between two areas, so changing the
    // scale's z also changes how often they are laid.
    _triggerLength = triggerAreaScale.z;
    _triggerSpawnDistance = 0;
}

// A null kart stops the trail, and does nothing if it has stopped already, so OnStopped is raised
// once for each kart followed.
void IceCannonTrail::SetTarget(Kart* kart) {
    if (kart == nullptr) {
        if (_target) StopFollowing();
        return;
    }
    // Listing the shooter as already hit keeps the beam from hurting its own kart while it follows
    // it.
    _damageTargets.emplace_back(kart);
    _target = kart;
    _owner = kart;
    // Restricts damage and area spawning to the peer that owns the kart. Elsewhere the trail still
    // moves and is drawn, but those methods return early, so a hit isn't dealt once per peer.
    _canDamage = kart->IsOwner && (kart->IsMyVehicle || kart->IsBot);
    Engine::GameObject* back = kart->weaponSlotBack.Get();
    _backSlot = back != nullptr ? back->transform() : nullptr;
    // The first placement runs before _initialized is set. The jump from the spawn point to the
    // kart then neither counts as distance travelled nor trips the threshold that ends the beam.
    UpdatePosition();
    _initialized = true;
}

void IceCannonTrail::Update() {
    UpdatePosition();
    // The target is checked again because UpdatePosition may have just stopped the trail. A
    // duration that starts at zero or less is not counted down here.
    if (_duration > 0 && _target) {
        _duration -= Engine::Time::DeltaTime();
        if (_duration <= 0) SetTarget(nullptr);
    }
}

void IceCannonTrail::UpdatePosition() {
    Kart* kart = _target.Get();
    Engine::Transform* back = _backSlot.Get();
    // Once following has stopped both are null, so the ribbon rests where it was while its last
    // stretch fades.
    if (back == nullptr || kart == nullptr) return;
    // The beam ends as soon as the shooter leaves the ground.
    if (!kart->grounded && !kart->airGrounded) {
        SetTarget(nullptr);
        return;
    }
    Engine::Transform* self = transform();
    // A negative zOffset moves the start behind the slot: with -2 the ray goes down from a point 2
    // units to its rear.
    const Engine::Vector3 origin = back->position() + back->forward() * zOffset;
    Engine::RaycastHit hit;
    // When the ray finds no ground the trail keeps its last position, yet damage is still dealt
    // below, since that is measured from the kart's back slot.
    if (Engine::Physics::Raycast(origin, Engine::Vector3::Down(), hit, static_cast<float>(MAX_RAY_DISTANCE), groundMask)) {
        const Engine::Vector3 previous = self->position();
        self->SetPosition(hit.point + Engine::Vector3::Up() * yOffset);
        if (_initialized) CheckAndSpawnTrigger(previous);
    }
    DealDamage();
    // Damage can end the match's round and with it this kart's beam.
    if (!_target) return;
    // A step longer than the threshold between two updates means the kart was moved rather than
    // driven, or ground was found again far away. The beam ends instead of continuing from the new
    // place.
    if (_initialized && Engine::Vector3::Distance(self->position(), _prevPosition) > TRAIL_THRESHOLD_DISTANCE) {
        SetTarget(nullptr);
        return;
    }
    _prevPosition = self->position();
}

void IceCannonTrail::CheckAndSpawnTrigger(Engine::Vector3 previousPosition) {
    if (!_canDamage) return;
    Engine::Transform* self = transform();
    // With a length of 3 and steps of 1.2 the sum goes 1.2, 2.4, 3.6, and the third step lays an
    // area. The sum restarts at 0, so the extra 0.6 isn't carried over. It is also reset when
    // spawning then fails, which delays the next try by a full length.
    _triggerSpawnDistance += Engine::Vector3::Distance(self->position(), previousPosition);
    if (_triggerSpawnDistance < _triggerLength) return;
    _triggerSpawnDistance = 0;
    Engine::Engine* engine = Engine::Engine::Current();
    Kart* kart = _target.Get();
    if (engine == nullptr || kart == nullptr || triggerAreaTemplate.empty()) return;
    Engine::GameObject* object = engine->Scenes().Instantiate(triggerAreaTemplate);
    auto* area = object != nullptr ? object->GetComponent<IceCannonTriggerArea>() : nullptr;
    if (area == nullptr) return;
    object->transform()->SetPosition(self->position());
    Engine::Transform* rotator = kart->rotator.Get();
    // Turned with the kart's rotator, so the area's long side lies along the direction of travel;
    // the kart's own rotation stands in when there is no rotator.
    object->transform()->SetRotation(rotator != nullptr ? rotator->rotation() : kart->transform()->rotation());
    area->Init(_settings, kart->Player);
    // Refs to destroyed areas resolve to null; dropping them keeps the list from growing over a
    // long beam.
    std::erase_if(_areas, [](const Engine::Ref<IceCannonTriggerArea>& a) { return !a; });
    _areas.emplace_back(area);
    // The area's callback resolves this reference at each touch, so an area that outlives the
    // trail calls nothing.
    Engine::Ref<IceCannonTrail> self_(this);
    area->OnKartInArea.Subscribe(
        [self_](Kart* touched) {
            if (IceCannonTrail* trail = self_.Get()) trail->DealTrailDamageTo(touched);
        },
        this);
}

void IceCannonTrail::DealDamage() {
    // A minimum of zero or less switches the direct beam damage off, whatever the maximum is.
    if (_settings.configurable.damage.min <= 0 || !_canDamage) return;
    Engine::Transform* back = _backSlot.Get();
    if (back == nullptr) return;
    const float aoe = _settings.configurable.damageAOE;
    // The sphere starts one unit below the back slot and sweeps backwards. With damageAOE 4 its
    // radius is 2 and the sweep 4, so it reaches 6 units behind the start.
    _targets = Engine::Physics::SphereCastAll(back->position() + Engine::Vector3::Down(), aoe / 2, -back->forward(),
                                              aoe, damageMask);
    // A kart with several colliders may appear more than once. The first hit puts it on the list
    // of hit karts, and Damage ignores the rest.
    for (const Engine::RaycastHit& hit : _targets) {
        if (hit.collider == nullptr) continue;
        Kart* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<Kart>(hit.collider->transform());
        Damage(kart, _settings.configurable.damage.GetValue(), _settings.configurable.damageInterval);
    }
}

// Called when a kart touches one of the laid areas. It shares the hit list with the beam, so a
// kart just hurt by one is spared by the other until that hit's interval is over.
void IceCannonTrail::DealTrailDamageTo(Kart* kart) {
    if (_settings.configurable.trailDamage.min <= 0 || !_canDamage) return;
    Damage(kart, _settings.configurable.trailDamage.GetValue(), _settings.configurable.trailDamageInterval);
}

// Refs to destroyed karts resolve to null and would match a null argument, so Damage rules out
// null before asking.
bool IceCannonTrail::IsDamageTarget(const Kart* kart) const {
    return std::any_of(_damageTargets.begin(), _damageTargets.end(),
                       [kart](const Engine::Ref<Kart>& k) { return k.Get() == kart; });
}

void IceCannonTrail::Damage(Kart* kart, int damage, float interval) {
    if (kart == nullptr || IsDamageTarget(kart)) return;
    DamageParameters parameters(damage, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    parameters.DamageDealer = _owner.Get();
    parameters.ProjectyleType = PowerupType::IceCannon;
    parameters.AirProjectileHit = false;
    if (_eventsManager != nullptr) _eventsManager->CheckDamageEvents(parameters.Reason.Id, parameters.Damage);
    // Applied here first, then sent to the other peers. Both callers have checked _canDamage, so
    // the event goes out from the owning peer alone.
    if (kart->Health) kart->Health->TakeDamage(parameters);
    if (NetworkGameplayManager* network = NetworkGameplayManager::Current())
        network->SendDamageEvent(kart, parameters, EventTargets::Others, EventReliability::ReliableOrdered);

    // The kart stays listed until the delayed action below removes it. With an interval of 0.5 s,
    // a hit at 2.0 s blocks further ones until 2.5 s.
    _damageTargets.emplace_back(kart);
    Engine::Ref<IceCannonTrail> self(this);
    Engine::Ref<Kart> hit(kart);
    // The call finds its own handle through a weak slot, so it holds no cycle on itself.
    auto own = std::make_shared<std::weak_ptr<Tweening::Sequence>>();
    Tweening::SequenceHandle release = Utilities::DoActionDelayed(
        [self, hit, own] {
            IceCannonTrail* trail = self.Get();
            if (trail == nullptr) return;
            // Removes a single entry. If the kart has been destroyed meanwhile, both sides resolve
            // to null and a dead entry goes instead.
            auto it = std::find_if(trail->_damageTargets.begin(), trail->_damageTargets.end(),
                                   [&hit](const Engine::Ref<Kart>& k) { return k.Get() == hit.Get(); });
            if (it != trail->_damageTargets.end()) trail->_damageTargets.erase(it);
            if (auto handle = own->lock()) std::erase(trail->_damageSequences, handle);
        },
        std::max(interval, 0.0f));
    *own = release;
    // Kept so that StopFollowing and OnDestroy can cancel releases still pending; one that has run
    // takes itself off this list.
    _damageSequences.push_back(std::move(release));
}

void IceCannonTrail::StopFollowing() {
    // Cleared before the event is raised, so a listener that calls SetTarget(nullptr) in response
    // finds nothing to stop and can't recurse.
    _target = nullptr;
    _backSlot = nullptr;
    OnStopped.Raise();
    // The releases are cancelled along with the list they would edit; left running, one could
    // remove an entry made by a later hit from a laid area.
    for (auto& sequence : _damageSequences) Utilities::KillSequence(sequence);
    _damageSequences.clear();
    _damageTargets.clear();
    Engine::Ref<Engine::GameObject> object(gameObject());
    _destroySequence = Utilities::KillSequence(_destroySequence);
    // The object outlives the beam by the ice's lifetime, the time a ribbon point lasts, so the
    // newest stretch can fade before it is destroyed.
    _destroySequence = Utilities::DoActionDelayed(
        [object] {
            if (Engine::GameObject* go = object.Get()) Engine::Object::Destroy(go);
        },
        std::max(_lifetime, 0.0f));
}

// Returns the areas still alive in the order they were laid. The raw pointers hold no ownership,
// so use them at once rather than store them.
std::vector<IceCannonTriggerArea*> IceCannonTrail::Areas() const {
    std::vector<IceCannonTriggerArea*> live;
    for (const auto& area : _areas)
        if (IceCannonTriggerArea* a = area.Get()) live.push_back(a);
    return live;
}

}  // namespace Marvane
