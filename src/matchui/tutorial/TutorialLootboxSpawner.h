#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {

class LootboxGiver;
class PointOfInterest;
class TutorialManager;

// Spawns the match lesson's loot box at its point of interest when the reach-zone step starts,
// hidden, and shows it when that step is done.
class TutorialLootboxSpawner : public Engine::Component {
public:
    // Editor data.
    Engine::Ref<PointOfInterest> pointOfInterest;

    // None until the reach-zone step started, or when the point had no free place.
    LootboxGiver* Lootbox() const { return _lootbox.Get(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Unsubscribe();

    TutorialManager* _tutorialManager = nullptr;
    Engine::Ref<LootboxGiver> _lootbox;
    bool _subscribed = false;
};

}  // namespace Marvane
