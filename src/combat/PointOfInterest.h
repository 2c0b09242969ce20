#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/WzRandom.h"
#include "combat/LootboxGiver.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {

class GameplayManager;
class ObjectiveZone;
class TutorialManager;
struct Objective;

enum class POIItemType : int {
    // Loot boxes or other items.
    Random = 0,
    Lootbox = 1,
    // Other items only.
    OtherItem = 2,
};

// A hand-placed spawn point of a point of interest. Once anything was spawned on it, it stays
// busy for the rest of the match.
class POISpawnPoint : public Engine::Component {
public:
    POIItemType itemType = POIItemType::Lootbox;
    // Preferred rarity of the loot-box template.
    ItemRarity lootboxRarity = ItemRarity::Common;
    // The loot box spawned here.
    Engine::Ref<LootboxGiver> spawner;

    bool IsBusy() const { return _isBusy || static_cast<bool>(spawner); }
    void SetBusy(bool value) { _isBusy = value; }
    bool WantsUpdate() const override { return false; }

private:
    bool _isBusy = false;
};

// A loot-box template: its engine template name and the rarity its loot box carries.
struct LootboxTemplate {
    std::string name;
    ItemRarity itemRarity = ItemRarity::Common;
};

// A point of interest's editor values.
struct POIConfig {
    // Most loot boxes one pass places.
    int _lootboxesAmount = 1;
    // Most spawn points that may be busy.
    int _totalAmount = 2;
    std::vector<LootboxTemplate> lootboxes;
    // Template names of the other items.
    std::vector<std::string> otherItems;

    int LootboxesAmount() const { return _lootboxesAmount; }
    int TotalAmount() const { return _totalAmount; }
};

// A group of spawn points tied to one objective zone: when that zone becomes the target of a
// reach objective, every peer fills some of its points with loot boxes and the rest with other
// items, once per match. The tutorial spawns its one scripted loot box here instead.
class PointOfInterest : public Engine::Component {
public:
    // The zone whose reach objective triggers the spawn.
    Engine::Ref<ObjectiveZone> _zoneToTrack;
    // Parent whose direct children are the spawn points.
    Engine::Ref<Engine::Transform> _spawnPointsContainer;
    POIConfig _config;

    int SpawnedAmount() const { return _spawnedAmount; }
    const std::vector<Engine::Ref<POISpawnPoint>>& SpawnPoints() const { return _spawnPoints; }

    void Spawn();
    LootboxGiver* SpawnLootbox(POISpawnPoint* point);
    void SpawnOtherItem(POISpawnPoint* point);
    // The first free point that takes loot boxes gets one; none when there is none.
    LootboxGiver* SpawnTutorialLootbox();
    void OnObjectiveStartedHandler(const Objective& objective);
    void OnLootboxGivenHandler(LootboxGiver* lootbox);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void SubscribeOnObjectiveStarted();
    void Unsubscribe();
    // Every peer shuffles alike: the draws come from this point's own generator, seeded from
    // the match's seed and the point's place among the match's points of interest, taken at the
    // first shuffle, when every one of them has woken.
    void Shuffle(std::vector<POISpawnPoint*>& points);
    int PlaceInMatch() const;
    int BusyCount() const;

    int _spawnedAmount = 0;
    int _maxItems = 0;
    std::vector<Engine::Ref<POISpawnPoint>> _spawnPoints;
    GameplayManager* _gameplayManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    Engine::EventToken _objectiveToken = 0;
    Engine::EventToken _roundToken = 0;
    bool _subscribed = false;
    std::unique_ptr<Tools::WzRandom::Generator> _random;
};

}  // namespace Marvane
