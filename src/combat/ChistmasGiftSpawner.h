#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkId.h"

namespace Engine {
class Transform;
}

namespace Marvane {

class CalendarEventObjectCollected;
class CalendarEventObjectCreated;
class CalendarEventsManager;
class ChristmasGift;
class GameplayManager;

// Places each human player's private Christmas gifts while the Christmas event runs in the match.
// Its direct children are the gift points, numbered by their place; the host shuffles them anew
// for every client, keeps its own copy of each client's gifts and tells each client alone where
// its gifts lie and which it has collected.
class ChistmasGiftSpawner : public Engine::Component {
public:
    // The gift points an index on the wire can name (the events carry 0..255).
    static constexpr std::size_t MaxSpawnPoints = 256;

    // Templates of the gift looks; one is drawn for every gift on the engine's random.
    std::vector<std::string> giftTemplates;

    void Awake() override;
    void Start() override;
    void OnEnable() override { Subscribe(); }
    void OnDisable() override { Unsubscribe(); }
    void OnDestroy() override { Dispose(); }
    bool WantsUpdate() const override { return false; }

    void Subscribe();
    void Unsubscribe();
    void Dispose();
    // Host, at round start: every client's gifts, when the Christmas event runs in this match.
    void SpawnGifts();
    // The gift points from the children, at most MaxSpawnPoints (more are logged once and left out).
    void InitSpawnPoints();
    void OnGiftCollectedHandler(ChristmasGift* gift);
    // Host: tells the client, counts the gift for its player and hides the host's copy.
    void CollectGift(ConnectionId connection, ChristmasGift* gift);
    void OnObjectCreated(const CalendarEventObjectCreated& evnt);
    void OnObjectCollected(const CalendarEventObjectCollected& evnt);

    const std::vector<Engine::Ref<Engine::Transform>>& SpawnPoints() const { return _spawnPoints; }
    // Client: the own gifts.
    const std::vector<Engine::Ref<ChristmasGift>>& ClientGifts() const { return _clientGifts; }
    // Host: the gifts of that client.
    std::vector<ChristmasGift*> GiftsOf(ConnectionId connection) const;

private:
    ChristmasGift* CreateGift(Engine::Transform* point);
    void Listen(ChristmasGift* gift);

    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    bool _spawnPointsBuilt = false;
    std::vector<Engine::Ref<ChristmasGift>> _clientGifts;
    // Host: by client connection number, in the order they were placed.
    std::map<std::uint32_t, std::vector<Engine::Ref<ChristmasGift>>> _gifts;
    std::map<const ChristmasGift*, Engine::EventToken> _giftTokens;
    CalendarEventsManager* _eventsManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    bool _subscribed = false;
    // The session whose events the handlers answer: several peers may share one process in tests.
    const void* _runtime = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    Engine::EventToken _createdToken = 0;
    Engine::EventToken _collectedToken = 0;
};

}  // namespace Marvane
