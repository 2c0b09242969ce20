/*
 * Runs the gift exchange between the host and its clients, with the gift point's child index as
 * the link between the two sides. On the host the round start leads to SpawnGifts, which places
 * copies for a connection and posts each point's index to it; a touched copy then goes through
 * OnGiftCollectedHandler to CollectGift, which posts the index back and counts the gift. On a
 * client the created event builds the gift at that index, and the collected event lifts it away
 * and hides it. Both sides therefore need the same children in the same order under this object.
 */
#include "combat/ChistmasGiftSpawner.h"

#include <algorithm>

#include "app/ServiceLocator.h"
#include "app/extensions/ListExtensions.h"
#include "backend/dto/CalendarEvent.h"
#include "combat/ChristmasGift.h"
#include "match/GameplayManager.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/Connection.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenExtensions.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

namespace {

// Without a runtime the answer is false, so callers then take the client path.
bool IsHost() {
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    return runtime != nullptr && runtime->IsServer();
}

std::string ActiveSceneName() {
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::Scene* scene = engine != nullptr ? engine->Scenes().GetActiveScene() : nullptr;
    return scene != nullptr ? scene->name() : std::string();
}

}  // namespace

// Either service may still be missing here; Subscribe asks again for the gameplay manager and
// SpawnGifts for the events manager.
void ChistmasGiftSpawner::Awake() {
    _eventsManager = ServiceLocator::TryGet<CalendarEventsManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
}

void ChistmasGiftSpawner::Start() { InitSpawnPoints(); }

void ChistmasGiftSpawner::Subscribe() {
    // A repeated call would overwrite the tokens and leave the earlier subscriptions with nothing
    // to remove them by.
    if (_subscribed) return;
    if (_gameplayManager == nullptr) _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _subscribed = true;
    // The handlers hold a reference that is checked at every call, so an event arriving after the
    // spawner is gone does nothing.
    Engine::Ref<ChistmasGiftSpawner> self(this);
    // The role is settled at this moment: the host listens to the round start and returns before
    // the two network events, which are for clients.
    if (IsHost()) {
        if (_gameplayManager != nullptr)
            _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
                if (ChistmasGiftSpawner* spawner = self.Get()) spawner->SpawnGifts();
            });
        return;
    }
    _runtime = CurrentNetworkRuntime();
    if (NetworkManager* network = NetworkManager::Instance()) {
        _createdToken = network->OnCalendarEventObjectCreated.Subscribe([self](const CalendarEventObjectCreated& evnt) {
            if (ChistmasGiftSpawner* spawner = self.Get()) spawner->OnObjectCreated(evnt);
        });
        _collectedToken = network->OnCalendarEventObjectCollected.Subscribe([self](const CalendarEventObjectCollected& evnt) {
            if (ChistmasGiftSpawner* spawner = self.Get()) spawner->OnObjectCollected(evnt);
        });
    }
}

void ChistmasGiftSpawner::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    // A zero token means there is no subscription. After SpawnGifts has run, the round-start token
    // is already zero and this step is skipped.
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    if (NetworkManager* network = NetworkManager::Instance()) {
        if (_createdToken != 0) network->OnCalendarEventObjectCreated.Unsubscribe(_createdToken);
        if (_collectedToken != 0) network->OnCalendarEventObjectCollected.Unsubscribe(_collectedToken);
    }
    _roundStartedToken = _createdToken = _collectedToken = 0;
}

// The event sources are cut first, so no handler adds a gift while the lists are emptied. The gift
// objects themselves are not destroyed here; they merely lose their listener.
void ChistmasGiftSpawner::Dispose() {
    Unsubscribe();
    const auto release = [this](const Engine::Ref<ChristmasGift>& ref) {
        // A gift that no longer exists took its event with it, so there is nothing left to
        // unsubscribe.
        ChristmasGift* gift = ref.Get();
        if (gift == nullptr) return;
        if (auto it = _giftTokens.find(gift); it != _giftTokens.end()) gift->OnCollected.Unsubscribe(it->second);
    };
    for (auto& [connection, list] : _gifts)
        for (const auto& ref : list) release(ref);
    for (const auto& ref : _clientGifts) release(ref);
    _giftTokens.clear();
    _gifts.clear();
    _clientGifts.clear();
}

// An index travels in one byte: a spawner with more points would send some of them as another
// point, so only the first MaxSpawnPoints are used.
void ChistmasGiftSpawner::InitSpawnPoints() {
    // Start, SpawnGifts and both client handlers call this, and whichever comes first builds the
    // list. Children added later are not picked up.
    if (_spawnPointsBuilt) return;
    _spawnPointsBuilt = true;
    _spawnPoints.clear();
    const int count = transform()->childCount();
    if (static_cast<std::size_t>(count) > MaxSpawnPoints)
        Engine::Debug::LogError("ChistmasGiftSpawner: the scene " + ActiveSceneName() + " has " + std::to_string(count) +
                                " gift points; only the first " + std::to_string(MaxSpawnPoints) + " are used");
    const int used = std::min(count, static_cast<int>(MaxSpawnPoints));
    // A point's place in this list equals its child index, which is the number the events carry.
    // With 300 children the list holds points 0 to 255.
    for (int i = 0; i < used; ++i) _spawnPoints.emplace_back(transform()->GetChild(i));
}

std::vector<ChristmasGift*> ChistmasGiftSpawner::GiftsOf(ConnectionId connection) const {
    std::vector<ChristmasGift*> gifts;
    // Looking up with find keeps a question about an unknown connection from adding an empty entry
    // to the map.
    if (auto it = _gifts.find(connection.Number); it != _gifts.end())
        for (const auto& ref : it->second)
            if (ChristmasGift* gift = ref.Get()) gifts.push_back(gift);
    return gifts;
}

// Returns null when there is no engine, no template name, no point, or the drawn template is
// unknown; callers skip that gift. The look is drawn on each side separately, since the client is
// told the point alone, so the host's copy and the client's gift can look different.
ChristmasGift* ChistmasGiftSpawner::CreateGift(Engine::Transform* point) {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr || giftTemplates.empty() || point == nullptr) return nullptr;
    const std::string& name = giftTemplates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(giftTemplates.size())))];
    if (!engine->Scenes().HasTemplate(name)) return nullptr;
    Engine::GameObject* object = engine->Scenes().Instantiate(name, point);
    if (object == nullptr) return nullptr;
    // The gift stays a child of its point. CollectGift reads the index from that parent, and
    // OnObjectCollected finds the gift through it.
    object->transform()->SetLocalPosition({});
    ChristmasGift* gift = object->GetComponent<ChristmasGift>();
    if (gift == nullptr) gift = object->AddComponent<ChristmasGift>();
    return gift;
}

void ChistmasGiftSpawner::Listen(ChristmasGift* gift) {
    Engine::Ref<ChistmasGiftSpawner> self(this);
    // The token is stored by gift so that the first collection, or Dispose, can remove exactly
    // this listener.
    _giftTokens[gift] = gift->OnCollected.Subscribe([self](ChristmasGift* collected) {
        if (ChistmasGiftSpawner* spawner = self.Get()) spawner->OnGiftCollectedHandler(collected);
    });
}

// Clients that connect after the round started get no gifts; the event running later changes nothing.
void ChistmasGiftSpawner::SpawnGifts() {
    // Once a match: a gift list is never refilled.
    if (_gameplayManager != nullptr && _roundStartedToken != 0) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    // Zeroed so that a later Unsubscribe does not remove the same token again.
    _roundStartedToken = 0;
    if (_eventsManager == nullptr) _eventsManager = ServiceLocator::TryGet<CalendarEventsManager>();
    if (_eventsManager == nullptr) return;
    const DTO::ChristmasEvent* christmas = nullptr;
    for (const auto& evnt : _eventsManager->CurrentMatchEvents())
        if (evnt != nullptr && evnt->Type() == Enumerators::CalendarEventType::Christmas) {
            // The search ends at the first event of the Christmas type. Should the cast fail, the
            // pointer stays null and no gifts are placed.
            christmas = dynamic_cast<const DTO::ChristmasEvent*>(evnt.get());
            break;
        }
    if (christmas == nullptr) return;
    InitSpawnPoints();
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    if (runtime == nullptr) return;
    // The copy is what gets shuffled. Shuffling _spawnPoints itself would break the match between
    // list place and child index.
    std::vector<Engine::Ref<Engine::Transform>> points = _spawnPoints;
    for (const auto& connection : runtime->Connections()) {
        if (connection == nullptr) continue;
        const ConnectionId id = connection->Id();
        Extensions::ListExtensions::Shuffle(points);
        auto& list = _gifts[id.Number];
        list.clear();
        // A point is used at most once for a client, so the number of points caps the gifts: five
        // wanted on three points gives three. Different clients may get gifts at the same point.
        for (int i = 0; i < christmas->objectsOnTheMap && i < static_cast<int>(points.size()); ++i) {
            Engine::Transform* point = points[static_cast<std::size_t>(i)].Get();
            ChristmasGift* gift = CreateGift(point);
            // A gift that cannot be made is skipped without trying another point. A null point
            // also ends here, so the point is valid when its index is read below.
            if (gift == nullptr) continue;
            list.emplace_back(gift);
            // The trigger on the host ignores a gift without a client, so the owner has to be set
            // for the copy to be collectable.
            gift->Client = id;
            Listen(gift);
            // The child index is sent, not the loop counter: if the shuffle puts child 7 first,
            // the first event carries 7.
            CalendarEventObjectCreated::Post(id, EventReliability::ReliableOrdered, point->GetSiblingIndex());
        }
    }
}

void ChistmasGiftSpawner::OnObjectCreated(const CalendarEventObjectCreated& evnt) {
    // An event that arrives while another session is current is ignored, as it is in
    // OnObjectCollected.
    if (CurrentNetworkRuntime() != _runtime) return;
    InitSpawnPoints();
    const int index = evnt.SpawnPointIndex();
    // The index comes from the host, whose scene might hold more points than this one, so it is
    // checked before it is used on the list.
    if (index < 0 || index >= static_cast<int>(_spawnPoints.size())) {
        Engine::Debug::LogError("CalendarEventObjectCreated error: not enough spawn points! Index = " + std::to_string(index));
        return;
    }
    ChristmasGift* gift = CreateGift(_spawnPoints[static_cast<std::size_t>(index)].Get());
    if (gift == nullptr) return;
    _clientGifts.emplace_back(gift);
    Listen(gift);
}

// Runs on both sides as soon as a gift is touched. Dropping the listener and switching off the
// colliders makes a gift count once, even if the kart has several colliders or drives through
// again.
void ChistmasGiftSpawner::OnGiftCollectedHandler(ChristmasGift* gift) {
    if (gift == nullptr) return;
    if (auto it = _giftTokens.find(gift); it != _giftTokens.end()) {
        gift->OnCollected.Unsubscribe(it->second);
        _giftTokens.erase(it);
    }
    for (Engine::Collider* collider : gift->gameObject()->GetComponentsInChildren<Engine::Collider>()) collider->SetEnabled(false);
    // The client counts the gift and starts the spin without waiting; the rise and the hiding
    // follow when the host's collected event arrives.
    if (!IsHost()) {
        gift->Collect();
        return;
    }
    if (_gifts.count(gift->Client.Number) != 0) CollectGift(gift->Client, gift);
}

void ChistmasGiftSpawner::CollectGift(ConnectionId connection, ChristmasGift* gift) {
    Engine::Transform* point = gift->transform()->parent();
    // The parent is the point the gift was created under, so this is the same index the client
    // received when the gift was made.
    CalendarEventObjectCollected::Post(connection, EventReliability::ReliableOrdered, point != nullptr ? point->GetSiblingIndex() : 0);
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    PlayersRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->PlayersRegistry() : nullptr;
    MatchPlayerBehaviour* collector = nullptr;
    if (registry != nullptr && runtime != nullptr)
        for (const auto& ref : registry->Players()) {
            // The player is matched by the connection that controls its entity; expired references
            // and players without an entity are passed over.
            MatchPlayerBehaviour* player = ref.Get();
            if (player != nullptr && player->entity() != nullptr &&
                runtime->ControllerConnection(player->entity()->NetworkId()) == connection) {
                collector = player;
                break;
            }
        }
    // The client has been told by now, so a player who is not found costs the host's count but not
    // the client's animation.
    if (collector != nullptr)
        ++collector->Data().PlayerStatistics.christmasGiftsCollected;
    else
        Engine::Debug::LogError("Player who collected a christmas gift not found!");
    gift->gameObject()->SetActive(false);
}

void ChistmasGiftSpawner::OnObjectCollected(const CalendarEventObjectCollected& evnt) {
    if (CurrentNetworkRuntime() != _runtime) return;
    InitSpawnPoints();
    const int index = evnt.SpawnPointIndex();
    if (index < 0 || index >= static_cast<int>(_spawnPoints.size())) return;
    Engine::Transform* point = _spawnPoints[static_cast<std::size_t>(index)].Get();
    // A point without children has no gift to animate, so the event is dropped.
    if (point == nullptr || point->childCount() == 0) return;
    Engine::Transform* giftTransform = point->GetChild(0);
    ChristmasGift* gift = giftTransform->gameObject()->GetComponent<ChristmasGift>();
    if (gift == nullptr) return;
    Engine::Vector3 up = giftTransform->position();
    up.y += 5.0f;
    // The move and the shrink both take 0.2 seconds, so the gift rises 5 units while it dwindles
    // to nothing and is hidden at the end.
    Tweening::DOMove(giftTransform, up, 0.2f)->SetEase(Tweening::Ease::OutSine);
    // The object may be destroyed before the tween ends, so the callback holds a checked reference
    // to it.
    Engine::Ref<Engine::GameObject> object(gift->gameObject());
    Tweening::DOScale(giftTransform, 0.0f, 0.2f)->SetEase(Tweening::Ease::OutSine).OnComplete([object] {
        if (Engine::GameObject* go = object.Get()) go->SetActive(false);
    });
}

}  // namespace Marvane
