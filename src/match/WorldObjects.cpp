/*
 * Keeps lists of the explosives, lootboxes, powerups, stations and floating number pools in play,
 * fed by events those types raise. The constructor subscribes and the destructor unsubscribes;
 * Dispose only empties the lists, so the same registry can fill again afterwards. The powerup
 * position pass is a coroutine that may outlive the registry, so it shares an alive flag with the
 * destructor.
 */
#include "match/WorldObjects.h"

#include <algorithm>

#include "app/Utilities.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/ItemGiver.h"
#include "combat/LootboxGiver.h"
#include "match/WZStation.h"
#include "platform/engine/Find.h"
#include "platform/feedback/FeedbackEffects.h"

namespace Marvane {

namespace {

template <typename T>
void Remove(std::vector<Engine::Ref<T>>& list, const T* object) {
    // Entries whose reference is already empty go too, so each removal also sweeps out dead ones.
    // An object not in the list is no error.
    std::erase_if(list, [object](const Engine::Ref<T>& entry) { return entry.Get() == object || !entry; });
}

}  // namespace

WorldObjects::WorldObjects() {
    _explosiveEnabled = ExplodingEnvironmentalObject::OnEnabled().Subscribe(
        [this](ExplodingEnvironmentalObject* explosive) {
            Explosives.emplace_back(explosive);
            // This maximum only rises: after damages 40 and 25 it stays 40, even once the 40 is
            // removed. Dispose alone resets it.
            _largestExplosiveDamage = std::max(_largestExplosiveDamage, explosive->GetDamage());
        },
        this);
    _explosiveDisabled = ExplodingEnvironmentalObject::OnDisabled().Subscribe(
        [this](ExplodingEnvironmentalObject* explosive) { Remove(Explosives, explosive); }, this);
    // An activated explosive leaves the list at once; if it is disabled later, that second removal
    // finds nothing.
    _explosiveActivated = ExplodingEnvironmentalObject::OnActivated().Subscribe(
        [this](ExplodingEnvironmentalObject* explosive) { Remove(Explosives, explosive); }, this);
    _lootboxAwaken = LootboxGiver::OnAwaken().Subscribe([this](LootboxGiver* box) { Lootboxes.emplace_back(box); }, this);
    _lootboxDestroyed = LootboxGiver::OnDestroyed().Subscribe([this](LootboxGiver* box) { Remove(Lootboxes, box); }, this);
    _powerupAwaken = ItemGiver::OnAwaken().Subscribe([this](ItemGiver* giver) { Powerups.emplace_back(giver); }, this);
    _powerupDestroyed = ItemGiver::OnDestroyed().Subscribe([this](ItemGiver* giver) { Remove(Powerups, giver); }, this);
    _stationAwaken = WZStation::OnAwaken().Subscribe([this](WZStation* station) { WZStations.emplace_back(station); }, this);
    // The HUD's pools may wake with the scene, before the match service makes this registry.
    for (Feedback::FloatingNumberPool* pool : Engine::FindObjectsOfType<Feedback::FloatingNumberPool>(true)) FloatingTexts.emplace_back(pool);
    _poolAwake = Feedback::FloatingNumberPool::OnPoolAwake.Subscribe(
        [this](Feedback::FloatingNumberPool* pool) {
            // The scan above may already have listed a pool that raises its awake event
            // afterwards, so it is added only if absent.
            if (std::none_of(FloatingTexts.begin(), FloatingTexts.end(), [pool](const auto& ref) { return ref.Get() == pool; }))
                FloatingTexts.emplace_back(pool);
        },
        this);
    _poolDestroyed = Feedback::FloatingNumberPool::OnPoolDestroyed.Subscribe(
        [this](Feedback::FloatingNumberPool* pool) { Remove(FloatingTexts, pool); }, this);
}

WorldObjects::~WorldObjects() {
    *_alive = false;
    // The handlers capture a raw this, so none may stay subscribed once the registry is gone.
    ExplodingEnvironmentalObject::OnEnabled().Unsubscribe(_explosiveEnabled);
    ExplodingEnvironmentalObject::OnDisabled().Unsubscribe(_explosiveDisabled);
    ExplodingEnvironmentalObject::OnActivated().Unsubscribe(_explosiveActivated);
    LootboxGiver::OnAwaken().Unsubscribe(_lootboxAwaken);
    LootboxGiver::OnDestroyed().Unsubscribe(_lootboxDestroyed);
    ItemGiver::OnAwaken().Unsubscribe(_powerupAwaken);
    ItemGiver::OnDestroyed().Unsubscribe(_powerupDestroyed);
    WZStation::OnAwaken().Unsubscribe(_stationAwaken);
    Feedback::FloatingNumberPool::OnPoolAwake.Unsubscribe(_poolAwake);
    Feedback::FloatingNumberPool::OnPoolDestroyed.Unsubscribe(_poolDestroyed);
}

void WorldObjects::Dispose() {
    Explosives.clear();
    Lootboxes.clear();
    Powerups.clear();
    FloatingTexts.clear();
    WZStations.clear();
    // Below zero, so the first explosive with a damage of 0 or more sets the maximum anew.
    _largestExplosiveDamage = -1;
}

void WorldObjects::FixPowerupsPosition() { Utilities::StartCoroutine(FixPowerupsRoutine(this, _alive)); }

// Each pickup's own snap decides whether this peer is the host.
Engine::Routine WorldObjects::FixPowerupsRoutine(WorldObjects* registry, std::shared_ptr<bool> alive) {
    // The flag is tested before the registry is touched, on each pass and so after each pause, as
    // the registry may be destroyed meanwhile. The shared pointer is held by value to keep the
    // flag itself readable.
    for (std::size_t i = 0; *alive && i < registry->Powerups.size(); ++i) {
        if (ItemGiver* giver = registry->Powerups[i].Get()) giver->FixPosition();
        // Pauses follow indexes 0, 5, 10 and so on: twelve powerups are handled in groups of 1, 5,
        // 5 and 1.
        if (i % 5 == 0) {
            co_await Engine::WaitForSeconds(FixPowerupsPause);
        }
    }
}

}  // namespace Marvane
