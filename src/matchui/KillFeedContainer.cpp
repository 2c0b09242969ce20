/*
 * Turns the kills registered in the own kart's statistics into rows of the kill feed. Awake looks
 * up the services and waits for the own kart to spawn; from then on a kill passes through
 * OnKillRegistered to TryToShow, which either shows it or queues it. A row that reports its
 * disposal makes the others move up and lets one queued kill in, so the queue drains without any
 * per-frame update. The end of the round and the destruction of the feed both detach it from the
 * kart.
 */
#include "matchui/KillFeedContainer.h"

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/KartStatistics.h"
#include "matchui/KillFeedItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

// Used for the log text. A value without a case leaves the switch and is returned as its number.
std::string GameEventName(GameEventTypeId id) {
    switch (id) {
        case GameEventTypeId::None: return "None";
        case GameEventTypeId::LootBoxReward: return "LootBoxReward";
        case GameEventTypeId::LootBoxRewardInZone: return "LootBoxRewardInZone";
        case GameEventTypeId::TheftPoints: return "TheftPoints";
        case GameEventTypeId::SeasonEventItemCollected: return "SeasonEventItemCollected";
        case GameEventTypeId::TrophiesAwarding: return "TrophiesAwarding";
    }
    return std::to_string(static_cast<int>(id));
}

}  // namespace

// When the HUD is created: its services are the ones current while the scene is built.
void KillFeedContainer::Awake() {
    _dataManager = ServiceLocator::TryGet<DataManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    // The loader's current data is used when there is no data manager. If neither source gives
    // data, _hudSettings stays null and both TryToShow overloads return false.
    const auto* staticData = _dataManager != nullptr ? _dataManager->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    if (staticData != nullptr) _hudSettings = &staticData->HUDSettingsData();
    // Callbacks capture a Ref instead of `this`, so one that arrives after the feed is destroyed
    // does nothing.
    Engine::Ref<KillFeedContainer> self(this);
    if (_kartManager != nullptr) {
        _spawnedToken = _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (KillFeedContainer* feed = self.Get()) feed->OnMyKartSpawned(kart);
        });
    }
    if (_gameplayManager != nullptr)
        _roundFinishedToken = _gameplayManager->OnRoundFinished.Subscribe(
            [self](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
                if (KillFeedContainer* feed = self.Get()) feed->OnRoundFinished();
            });
}

void KillFeedContainer::OnMyKartSpawned(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr) return;
    // Detaching first keeps a single subscription: a respawn replaces the old kart, and the same
    // kart spawning again does not show its kills twice.
    UnsubscribeFromKart();
    _myKart = kart;
    Engine::Ref<KillFeedContainer> self(this);
    kart->Statistics.OnKillRegistered.Subscribe(
        [self](const KartKillEventsParam& kill) {
            if (KillFeedContainer* feed = self.Get()) feed->OnKillRegistered(kill);
        },
        this);
}

void KillFeedContainer::UnsubscribeFromKart() {
    // The kart subscription is keyed by owner, so no token is stored for it. A kart that is
    // already gone just has its Ref cleared.
    if (TarnwellKartPhysics::Kart* kart = _myKart.Get()) kart->Statistics.OnKillRegistered.UnsubscribeOwner(this);
    _myKart.Reset();
}

void KillFeedContainer::OnKillRegistered(const KartKillEventsParam& kill) {
    if (kill.Events.empty()) return;
    // One kill gives at most one row: if it carries several events, the first decides the icon.
    TryToShow(KartKillEvent(kill.Events.front(), kill.Killer, kill.Victim, kill.Reason));
}

bool KillFeedContainer::TryToShow(const KartKillEvent& killData) {
    if (_hudSettings == nullptr) return false;
    const BattleNotificationIcon* found = nullptr;
    for (const BattleNotificationIcon& row : _hudSettings->killFeed)
        if (row.killEvent == killData.KillEvent) {
            // The first settings row for the kill kind wins; later duplicates are ignored.
            found = &row;
            break;
        }
    if (found == nullptr) return false;

    // Names, icon row and points are stored by value now, because a queued kill may be shown after
    // its karts have gone.
    KillFeedInfo info;
    info.data = *found;
    if (killData.Killer != nullptr) info.killerName = killData.Killer->KartName();
    if (killData.Victim != nullptr) info.victimName = killData.Victim->KartName();
    info.showTrophies = killData.Killer != nullptr && killData.Killer->IsMyVehicle;
    // Points are worked out just for the own kart's kills; otherwise, or without gameplay static
    // data, the amount stays 0.
    if (info.showTrophies) {
        auto* staticData = _dataManager != nullptr ? _dataManager->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
        if (staticData != nullptr && staticData->gamePlayProcessStaticData)
            info.trophiesAmount =
                staticData->GamePlayProcess().GetKillPoints({killData.KillEvent}, killData.Victim, killData.Killer, true).Total();
    }

    // With three rows on screen, a fourth kill waits in the queue. It still counts as accepted, so
    // the result is true.
    if (static_cast<int>(_items.size()) < MAX_ITEMS)
        Show(info);
    else
        _queue.push_back(std::move(info));
    return true;
}

bool KillFeedContainer::TryToShow(GameEventTypeId gameEvent, const std::string& playerName) {
    if (_hudSettings == nullptr) return false;
    for (const BattleNotificationIcon& row : _hudSettings->killFeed)
        if (row.gameEvent == gameEvent) {
            // The first row matching the event settles the answer; an empty name is logged and
            // refused.
            if (!playerName.empty()) return true;
            Engine::Debug::LogError("KillFeed: " + GameEventName(gameEvent) + " player name missing!");
            return false;
        }
    return false;
}

void KillFeedContainer::Show(const KillFeedInfo& info) {
    Engine::GameObject* row = Engine::UI::ViewTemplates::Instantiate(itemTemplate, transform());
    KillFeedItem* item = row != nullptr ? row->GetComponent<KillFeedItem>() : nullptr;
    // A template that has no KillFeedItem on its root gives no row: the new object is destroyed
    // again and the kill is dropped.
    if (item == nullptr) {
        if (row != nullptr) Engine::Object::Destroy(row);
        return;
    }
    Engine::Ref<KillFeedContainer> self(this);
    item->OnDispose.Subscribe(
        [self](KillFeedItem* disposed) {
            if (KillFeedContainer* feed = self.Get()) feed->OnItemDisposed(disposed);
        },
        this);
    // The size is read before the new row is added, so it equals the row's index: rows 0, 1 and 2
    // rest at -50, -100 and -150.
    item->Init(info, Y_OFFSET - ITEM_HEIGHT * static_cast<float>(_items.size()));
    _items.emplace_back(item);
}

void KillFeedContainer::OnItemDisposed(KillFeedItem* item) {
    if (item != nullptr) item->OnDispose.UnsubscribeOwner(this);
    // Also clears out Refs whose row has vanished, so that they do not take up one of the
    // MAX_ITEMS places.
    std::erase_if(_items, [item](const Engine::Ref<KillFeedItem>& ref) { return ref.Get() == item || ref.Get() == nullptr; });
    // Moving all remaining rows up fits because rows live equally long and so leave from the top:
    // the one at -100 goes to -50.
    for (const Engine::Ref<KillFeedItem>& ref : _items)
        if (KillFeedItem* other = ref.Get()) other->ShiftY(ITEM_HEIGHT);
    // Runs after the removal, so that Show counts the remaining rows: with two left, the queued
    // kill enters at -150.
    if (!_queue.empty()) {
        KillFeedInfo next = std::move(_queue.front());
        _queue.pop_front();
        Show(next);
    }
}

// Stops new kills from arriving; visible rows and queued ones still play out.
void KillFeedContainer::OnRoundFinished() { UnsubscribeFromKart(); }

void KillFeedContainer::OnDestroy() {
    UnsubscribeFromKart();
    // The stored pointer may be stale by now. It is used only if the locator still returns the
    // same service.
    if (_kartManager != nullptr && ServiceLocator::TryGet<KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnedToken);
    if (_gameplayManager != nullptr && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundFinished.Unsubscribe(_roundFinishedToken);
    _spawnedToken = _roundFinishedToken = 0;
}

}  // namespace Marvane
