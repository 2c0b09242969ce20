#pragma once

#include "match/KartStatistics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Marvane {

// Rarity of a loot-box template, matched against a spawn point's preferred rarity.
enum class ItemRarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

// A loot box on the map: a plain scene object every peer spawns and removes itself. Driving
// through it gives the kart's player victory points, counted on the host; more inside the zone
// of the current objective.
class LootboxGiver : public Engine::Component {
public:
    // Raised when any loot box starts, and when any is destroyed.
    static Engine::Event<LootboxGiver*>& OnAwaken();
    static Engine::Event<LootboxGiver*>& OnDestroyed();

    // Raised when a kart took this loot box.
    Engine::Event<LootboxGiver*> OnItemGiven;
    // Victory points it gives; fixed when it starts by the objective current then.
    int Reward = 0;
    GameEventTypeId LootBoxType = GameEventTypeId::LootBoxReward;
    ItemRarity itemRarity = ItemRarity::Common;

    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    bool _taken = false;
};

}  // namespace Marvane
