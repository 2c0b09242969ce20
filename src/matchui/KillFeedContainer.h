#pragma once

#include <deque>
#include <string>
#include <vector>

#include "matchui/KillFeedInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Model::StaticDatas {
struct HUDSettingObject;
}

namespace Marvane {

class DataManager;
class GameplayManager;
class KartManager;
class KillFeedItem;
struct KartKillEvent;
struct KartKillEventsParam;
enum class GameEventTypeId : int;

// The HUD's list of recent kills: at most MAX_ITEMS rows, the oldest on top; further kills
// wait in a queue and take the bottom place as rows leave. Every kill of the match reaches it
// through the own kart's statistics.
class KillFeedContainer : public Engine::Component {
public:
    // Rows visible at once.
    static constexpr int MAX_ITEMS = 3;
    // UI units between two rows.
    static constexpr float ITEM_HEIGHT = 50;
    // The first row's vertical position.
    static constexpr float Y_OFFSET = -50;

    // The row template's name (a KillFeedItem on its root).
    std::string itemTemplate;

    // False when the kill kind has no kill-feed icon; otherwise shows or queues a row.
    bool TryToShow(const KartKillEvent& killData);
    // True when an icon matches the event and the name is not empty; it adds no row.
    bool TryToShow(GameEventTypeId gameEvent, const std::string& playerName);

    // The visible rows, oldest first, and the kills waiting.
    const std::vector<Engine::Ref<KillFeedItem>>& Items() const { return _items; }
    std::size_t QueuedCount() const { return _queue.size(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnMyKartSpawned(TarnwellKartPhysics::Kart* kart);
    void OnKillRegistered(const KartKillEventsParam& kill);
    void OnRoundFinished();
    void Show(const KillFeedInfo& info);
    void OnItemDisposed(KillFeedItem* item);
    void UnsubscribeFromKart();

    const ::Model::StaticDatas::HUDSettingObject* _hudSettings = nullptr;
    std::vector<Engine::Ref<KillFeedItem>> _items;
    std::deque<KillFeedInfo> _queue;
    DataManager* _dataManager = nullptr;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    Engine::EventToken _spawnedToken = 0;
    Engine::EventToken _roundFinishedToken = 0;
};

}  // namespace Marvane
