/*
 * Fills the spawn points around one zone when a reach objective for that zone starts. Start
 * collects the points and subscribes to the objectives, or first to the round's start if the
 * controller is not there yet; the matching objective ends the subscription and runs Spawn. Spawn
 * places loot boxes first and other items in the room left, both in an order drawn from one seeded
 * generator, so the sequence of Shuffle calls and the sizes of their lists must match between
 * peers. A tutorial match stops before subscribing and relies on SpawnTutorialLootbox.
 */
#include "combat/PointOfInterest.h"

#include <cstdint>
#include <utility>

#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace Marvane {

namespace {

Engine::GameObject* InstantiateUnder(const std::string& name, Engine::Transform* parent) {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr || !engine->Scenes().HasTemplate(name)) return nullptr;
    return engine->Scenes().Instantiate(name, parent);
}

}  // namespace

// The match's services as the map's objects wake with them; Start takes them if they came later.
void PointOfInterest::Awake() {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _tutorialManager = ServiceLocator::TryGet<TutorialManager>();
}

void PointOfInterest::Start() {
    if (_gameplayManager == nullptr) _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    if (_tutorialManager == nullptr) _tutorialManager = ServiceLocator::TryGet<TutorialManager>();
    _spawnPoints.clear();
    if (Engine::Transform* container = _spawnPointsContainer.Get()) {
        // Each direct child becomes a spawn point. One that lacks the component gets it with the
        // defaults, so it takes loot boxes and prefers common ones.
        for (int i = 0; i < container->childCount(); ++i) {
            Engine::GameObject* child = container->GetChild(i)->gameObject();
            auto* point = child->GetComponent<POISpawnPoint>();
            if (point == nullptr) point = child->AddComponent<POISpawnPoint>();
            _spawnPoints.emplace_back(point);
        }
    }
    // Checked after the points are collected, because the tutorial's loot box needs them.
    if (_tutorialManager != nullptr && _tutorialManager->IsTutorial()) return;
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // The match makes its objectives when the scene is entered, which may come after this start:
    // then the round's start, before any objective, is the last moment to listen.
    if (objectives == nullptr && _gameplayManager != nullptr && !_gameplayManager->RoundStarted()) {
        // The handler goes through a Ref, so it does nothing once this component is gone.
        Engine::Ref<PointOfInterest> self(this);
        _roundToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
            if (PointOfInterest* poi = self.Get()) poi->SubscribeOnObjectiveStarted();
        });
        return;
    }
    SubscribeOnObjectiveStarted();
}

void PointOfInterest::SubscribeOnObjectiveStarted() {
    if (_roundToken != 0 && _gameplayManager != nullptr) _gameplayManager->OnRoundStarted.Unsubscribe(_roundToken);
    _roundToken = 0;
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // Without a zone or a controller no subscription is made, and _subscribed stays false so that
    // Unsubscribe has nothing to do.
    if (!_zoneToTrack || objectives == nullptr) {
        Engine::Debug::LogError("Impossible to SubscribeOnObjectiveStarted!!!");
        if (objectives == nullptr) {
            Engine::Debug::LogError("ObjectivesController is null!!!");
        } else {
            Engine::Transform* parent = transform()->parent();
            Engine::Debug::LogError("Check <b>zoneToTrack</b> field of " +
                                    (parent != nullptr ? parent->gameObject()->name() : std::string()) + "/" +
                                    gameObject()->name() + ". It should not be null.");
        }
        return;
    }
    Engine::Ref<PointOfInterest> self(this);
    _objectiveToken = objectives->OnObjectiveStarted.Subscribe([self](Objective& objective) {
        if (PointOfInterest* poi = self.Get()) poi->OnObjectiveStartedHandler(objective);
    });
    _subscribed = true;
}

void PointOfInterest::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    if (objectives != nullptr) objectives->OnObjectiveStarted.Unsubscribe(_objectiveToken);
}

void PointOfInterest::OnDestroy() {
    // Unsubscribe covers the objective event alone, so a wait for the round's start is ended here.
    if (_roundToken != 0 && _gameplayManager != nullptr) _gameplayManager->OnRoundStarted.Unsubscribe(_roundToken);
    _roundToken = 0;
    Unsubscribe();
}

void PointOfInterest::OnObjectiveStartedHandler(const Objective& objective) {
    if (objective.type != Enumerators::ObjectiveType::ReachZone) return;
    if (!_zoneToTrack || objective.zone.Get() != _zoneToTrack.Get()) return;
    // Ended before spawning, so a second reach objective on the same zone does not fill the points
    // again.
    Unsubscribe();
    Spawn();
}

// Counts the points of interest of the same match found before this one: the third gets 2. The
// number goes into the shuffle seed, so peers need the same find order to draw alike.
int PointOfInterest::PlaceInMatch() const {
    int index = 0;
    for (PointOfInterest* other : Engine::FindObjectsOfType<PointOfInterest>()) {
        if (other == this) break;
        if (other->_gameplayManager == _gameplayManager) ++index;
    }
    return index;
}

void PointOfInterest::Shuffle(std::vector<POISpawnPoint*>& points) {
    if (!_random) {
        // Spread apart so neighbouring points do not share a sequence's start.
        const auto seed = static_cast<std::uint32_t>(Tools::WzRandom::Seed()) +
                          7919u * static_cast<std::uint32_t>(PlaceInMatch() + 1);
        // A match seed of 1000 and place 2 give 1000 + 7919 * 3 = 24757. The sum is unsigned, so a
        // large one wraps without undefined behaviour, and the mask clears the top bit to keep the
        // int from turning negative.
        _random = std::make_unique<Tools::WzRandom::Generator>(static_cast<int>(seed & 0x7fffffffu));
    }
    // Swaps from the end: with four points k is drawn from 0 to 3, then 0 to 2, then 0 to 1. A
    // list of n points uses n - 1 draws, and an empty or single one uses none, so a different list
    // length on one peer would shift its later shuffles.
    for (int n = static_cast<int>(points.size()); n > 1;) {
        const int k = _random->Next(n);
        --n;
        std::swap(points[static_cast<std::size_t>(k)], points[static_cast<std::size_t>(n)]);
    }
}

int PointOfInterest::BusyCount() const {
    int busy = 0;
    for (const auto& ref : _spawnPoints)
        if (const POISpawnPoint* point = ref.Get(); point != nullptr && point->IsBusy()) ++busy;
    return busy;
}

// With the default limits of one loot box and two busy points, five free points get one box and
// then one other item; if one point is already busy, the box alone uses up the room.
void PointOfInterest::Spawn() {
    if (_config.lootboxes.empty() && _config.otherItems.empty()) {
        Engine::Debug::LogError("No lootboxes/other items assigned in: " + gameObject()->name());
        return;
    }
    _maxItems = _config.TotalAmount();
    const int busy = BusyCount();
    if (busy >= _maxItems) return;
    const auto freePoints = [this] {
        std::vector<POISpawnPoint*> free;
        for (const auto& ref : _spawnPoints)
            if (POISpawnPoint* point = ref.Get(); point != nullptr && !point->IsBusy()) free.push_back(point);
        return free;
    };
    std::vector<POISpawnPoint*> free = freePoints();
    Shuffle(free);
    std::vector<POISpawnPoint*> boxPoints;
    // Filtered after the shuffle, so the number of draws depends on the free points and not on
    // their item types.
    for (POISpawnPoint* point : free)
        if (point->itemType != POIItemType::OtherItem) boxPoints.push_back(point);
    for (int i = 0; i < static_cast<int>(boxPoints.size()) && i < _config.LootboxesAmount() && i < _maxItems - busy; ++i)
        SpawnLootbox(boxPoints[static_cast<std::size_t>(i)]);

    // Counted anew because a loot box may have failed to spawn; its point is then free for the
    // second pass, which ignores itemType.
    const int busyNow = BusyCount();
    if (busyNow >= _maxItems) return;
    free = freePoints();
    Shuffle(free);
    for (int i = 0; i < static_cast<int>(free.size()) && i < _maxItems - busyNow; ++i)
        SpawnOtherItem(free[static_cast<std::size_t>(i)]);
    Engine::Debug::Log("<color=green>Lootbox spawned in: " + (_zoneToTrack ? _zoneToTrack->zoneName : std::string()) +
                       "</color>");
}

LootboxGiver* PointOfInterest::SpawnLootbox(POISpawnPoint* point) {
    if (point == nullptr) return nullptr;
    if (_config.lootboxes.empty()) {
        Engine::Debug::LogError("Failed to spawn a POI " + gameObject()->name() +
                                " Lootbox, because the lootboxes list is empty!");
        return nullptr;
    }
    std::vector<const LootboxTemplate*> templates;
    // The point's rarity is a preference: when no template has it, the choice is made among the
    // whole list.
    for (const auto& entry : _config.lootboxes)
        if (entry.itemRarity == point->lootboxRarity) templates.push_back(&entry);
    if (templates.empty())
        for (const auto& entry : _config.lootboxes) templates.push_back(&entry);
    // The look only: the engine's own numbers, not the match's.
    const LootboxTemplate* chosen = templates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(templates.size())))];
    Engine::GameObject* object = InstantiateUnder(chosen->name, point->transform());
    auto* box = object != nullptr ? object->GetComponent<LootboxGiver>() : nullptr;
    if (box == nullptr) {
        if (object != nullptr) Engine::Object::Destroy(object);
        Engine::Debug::LogError("Failed to spawn a lootbox");
        return nullptr;
    }
    box->itemRarity = chosen->itemRarity;
    point->spawner = box;
    Engine::Ref<PointOfInterest> self(this);
    box->OnItemGiven.Subscribe(
        [self](LootboxGiver* taken) {
            if (PointOfInterest* poi = self.Get()) poi->OnLootboxGivenHandler(taken);
        },
        this);
    // Keeps the point taken after the box is gone, when the spawner Ref no longer does.
    point->SetBusy(true);
    ++_spawnedAmount;
    return box;
}

void PointOfInterest::SpawnOtherItem(POISpawnPoint* point) {
    if (point == nullptr) return;
    if (_config.otherItems.empty()) {
        Engine::Debug::LogError("Failed to spawn a POI " + gameObject()->name() +
                                " Item, because the otherItems list is empty!");
        return;
    }
    const std::string& name =
        _config.otherItems[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(_config.otherItems.size())))];
    InstantiateUnder(name, point->transform());
    point->SetBusy(true);
    ++_spawnedAmount;
}

// Lowers the count but leaves the point busy, so a taken box is not replaced.
void PointOfInterest::OnLootboxGivenHandler(LootboxGiver* lootbox) {
    if (lootbox != nullptr) lootbox->OnItemGiven.UnsubscribeOwner(this);
    --_spawnedAmount;
}

// Goes in container order without a shuffle, so the seeded generator is not touched.
LootboxGiver* PointOfInterest::SpawnTutorialLootbox() {
    for (const auto& ref : _spawnPoints) {
        POISpawnPoint* point = ref.Get();
        if (point != nullptr && !point->IsBusy() && point->itemType != POIItemType::OtherItem) return SpawnLootbox(point);
    }
    return nullptr;
}

}  // namespace Marvane
