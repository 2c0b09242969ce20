/*
 * Sets a loot box's reward when it starts and hands it to the first kart that touches it. Start
 * compares the box's position with the current objective's zone once, so a later change of
 * objective does not alter the reward. The trigger then records the pickup, tells listeners and
 * destroys the box; the static events let others follow boxes as they come and go.
 */
#include "combat/LootboxGiver.h"

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "progression/DailyRewardsManager.h"

namespace Marvane {

// The event lives in a function-local static, so it is built at the first call, whichever file
// makes it.
Engine::Event<LootboxGiver*>& LootboxGiver::OnAwaken() {
    static Engine::Event<LootboxGiver*> event;
    return event;
}

Engine::Event<LootboxGiver*>& LootboxGiver::OnDestroyed() {
    static Engine::Event<LootboxGiver*> event;
    return event;
}

void LootboxGiver::Start() {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    ::Model::StaticDatas::GamePlayProcess::GamePlayProcessStaticData defaults;
    const auto& points = data != nullptr && data->gamePlayProcessStaticData ? *data->gamePlayProcessStaticData : defaults;
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    ObjectivesController* objectives = gameplay != nullptr ? gameplay->ObjectivesController() : nullptr;
    const Objective* current = objectives != nullptr ? objectives->CurrentObjective() : nullptr;
    const ObjectiveZone* zone = current != nullptr ? current->zone.Get() : nullptr;
    if (zone != nullptr && zone->ContainsPoint(transform()->position())) {
        Reward = points.lootboxRewardInZone;
        LootBoxType = GameEventTypeId::LootBoxRewardInZone;
    } else {
        Reward = points.lootboxReward;
        LootBoxType = GameEventTypeId::LootBoxReward;
    }
    OnAwaken().Raise(this);
}

// Taken at any health: a loot box is no item for the kart's slots.
void LootboxGiver::OnTriggerEnter(Engine::Collider& other) {
    // Further trigger contacts after the first kart's, even from its other colliders, must not pay
    // out again.
    if (_taken) return;
    auto* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform());
    if (kart == nullptr) return;
    _taken = true;
    auto* tutorial = ServiceLocator::TryGet<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) {
        // The tutorial player lands exactly on the first trophy-road threshold.
        auto* rewards = ServiceLocator::TryGet<DailyRewardsManager>();
        const int threshold = rewards != nullptr ? rewards->GetFirstContainerTrophies() : 0;
        const int points = kart->PlayerData != nullptr ? kart->PlayerData->PlayerStatistics.victoryPoints : 0;
        // Replaces the reward chosen in Start: with a threshold of 100 and 30 points held, the box
        // gives 70.
        Reward = threshold - points;
    }
    // The statistics receive the box itself, so Reward must be final by now. Destroying comes last
    // because the listeners still get a pointer to the box.
    kart->Statistics.AddPickedItem(*this);
    OnItemGiven.Raise(this);
    Engine::Object::Destroy(gameObject());
}

void LootboxGiver::OnDestroy() { OnDestroyed().Raise(this); }

}  // namespace Marvane
