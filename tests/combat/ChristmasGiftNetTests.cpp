/*
 * Runs a dedicated host and two clients in one process and checks which gifts each peer holds, who
 * may collect them and who hears of it. StartMatch sets up the calendar, the peers, their spawners
 * and the listeners, in that order, and returns once the round has begun. The tests then look
 * gifts up by spawn point and deliver trigger contacts by hand, so the client's side and the
 * host's side of one collection are separate steps. Use(peer) comes before work done on a peer's
 * behalf. Two limits of the spawner are checked at the end without a match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/TitleDataApi.h"
#include "combat/ChistmasGiftSpawner.h"
#include "combat/ChristmasGift.h"
#include "karts/Kart.h"
#include "match/MatchPlayerData.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/GlobalEventListener.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/Connection.h"
#include "platform/physics/Collider.h"
#include "progression/CalendarEventsManager.h"
#include "support/EngineFixture.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::ChistmasGiftSpawner;
using Marvane::ChristmasGift;
using TarnwellKartPhysics::Kart;

// What a client hears of its gift events.
class HeardGifts : public Marvane::GlobalEventListener {
public:
    int created = 0;
    int collected = 0;
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void OnEvent(const Marvane::CalendarEventObjectCreated&) override { ++created; }
    void OnEvent(const Marvane::CalendarEventObjectCollected&) override { ++collected; }
};

// A dedicated host and clients A (player 0) and B (player 1) in a full match of bots. Every peer
// has the map's gift spawner: 6 points high above the map's centre (out of the bots' way, with
// no ground below to snap to) and two gift looks. The host's calendar runs Christmas with 10
// gifts a player unless a test says otherwise.
class ChristmasGiftNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;
    static constexpr int Points = 6;

    // An ASSERT in here leaves only this method, not the test that called it. That is why each
    // test checks HasFatalFailure() straight after the call; without it the test would go on with
    // null peers or spawners.
    void StartMatch(bool christmas = true) {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        // These two names are the ones Spawner() lists in giftTemplates, so they are registered
        // before the first spawner is built.
        for (const char* look : {"GiftRed", "GiftGreen"})
            engine->Scenes().RegisterTemplate(look, [](Engine::GameObject& root) {
                auto* trigger = root.AddComponent<Engine::SphereCollider>();
                trigger->SetRadius(1);
                trigger->SetTrigger(true);
                root.AddComponent<ChristmasGift>();
            });
        host = &StartDedicatedHost({"p1", "p2"});
        Use(*host);
        // The calendar is added while the host is in use and filled before a client joins, so the
        // event is already running when the round starts. With christmas false it stays empty at
        // that moment.
        Marvane::ServiceLocator::Instance()->Add<Marvane::CalendarEventsManager>(&calendar);
        if (christmas) RunChristmas();
        spawners[host] = Spawner(*host);
        a = &JoinClient("p1", Roster(18));
        Use(*a);
        spawners[a] = Spawner(*a);
        // The listener is bound before the karts spawn and the round starts; bound later, it could
        // miss created events and the totals of 6 would fail.
        heardA = MakeObject("A Heard")->AddComponent<HeardGifts>();
        (*a)->BindListener(*heardA);
        b = &JoinClient("p2", Roster(18, 7));
        Use(*b);
        spawners[b] = Spawner(*b);
        heardB = MakeObject("B Heard")->AddComponent<HeardGifts>();
        (*b)->BindListener(*heardB);
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        // The predicate is never true, so this pumps the full half second and gives the created
        // events time to reach both clients after the round has started.
        Pump([] { return false; }, 0.5);
        Use(*host);
        // The host files its gift copies under a connection id. Each client knows its own id from
        // its server connection, so matching the two gives the keys that GiftsOf needs.
        for (const auto& connection : (*host)->Connections()) {
            if (connection->Id() == (*a)->ServerConnection()->Id()) fromA = connection->Id();
            if (connection->Id() == (*b)->ServerConnection()->Id()) fromB = connection->Id();
        }
        ASSERT_FALSE(fromA.IsNone());
        ASSERT_FALSE(fromB.IsNone());
    }
    // A spawner lets go of its peer's services when it goes, so it goes before them.
    void TearDown() override {
        for (auto& [peer, spawner] : spawners) Engine::Object::DestroyImmediate(spawner->gameObject());
        spawners.clear();
        MatchFixture::TearDown();
    }
    // The calendar is asked which events are active and the answer is handed back to it as the
    // active ones. The size check confirms that the JSON was read and its one event taken.
    void RunChristmas() {
        Marvane::TitleDataMap titleData = {{"CalendarEvents_PROD1",
                                   R"([{"$type": "Marvane.DTO.ChristmasEvent", "objectsOnTheMap": 10,
                                        "Dates": [{"startDate": "2025-12-20 00:00", "endDate": "2026-01-10 00:00"}]}])"}};
        calendar.OnGetTitleData(&titleData);
        calendar.SetActiveEvents(calendar.GetActiveEventsString());
        ASSERT_EQ(calendar.CurrentMatchEvents().size(), 1u);
    }
    ChistmasGiftSpawner* Spawner(MatchPeer& peer) {
        Engine::GameObject* object = MakeObject(peer.name + " Gifts");
        // The points lie 6 apart and centred on zero: i = 0 gives x = -15, i = 5 gives x = 15.
        // With a trigger radius of 1 no two gifts overlap.
        for (int i = 0; i < Points; ++i)
            MakeObject("GiftPoint" + std::to_string(i), object->transform())
                ->transform()
                ->SetPosition({6.0f * i - 15, 80, 0});
        // Inactive while it is put together, so the spawner starts with its points and templates
        // already in place.
        object->SetActive(false);
        auto* spawner = object->AddComponent<ChistmasGiftSpawner>();
        spawner->giftTemplates = {"GiftRed", "GiftGreen"};
        object->SetActive(true);
        return spawner;
    }
    // A gift is a child of its point, so the parent's sibling index is the point's index. Two
    // gifts on one point collapse into one entry, so a test that must rule that out also checks
    // the number of gifts.
    static std::set<int> PointsOf(const std::vector<ChristmasGift*>& gifts) {
        std::set<int> points;
        for (const ChristmasGift* gift : gifts) points.insert(gift->transform()->parent()->GetSiblingIndex());
        return points;
    }
    // The spawner holds references that can go empty when a gift is destroyed; those are left out.
    static std::vector<ChristmasGift*> Own(const ChistmasGiftSpawner& spawner) {
        std::vector<ChristmasGift*> gifts;
        for (const auto& ref : spawner.ClientGifts())
            if (ref) gifts.push_back(ref.Get());
        return gifts;
    }
    // Peer's gift at that point: on a client its own, on the host the copy of that client.
    ChristmasGift* GiftAt(MatchPeer& peer, int point, Marvane::ConnectionId client = {}) {
        // The client id matters only for the host, which keeps one set of copies per client. For a
        // client peer it is ignored. If the point has no gift the result is null, which Touch
        // reports as a failure.
        const std::vector<ChristmasGift*> gifts = &peer == host ? spawners[host]->GiftsOf(client) : Own(*spawners[&peer]);
        for (ChristmasGift* gift : gifts)
            if (gift->transform()->parent()->GetSiblingIndex() == point) return gift;
        return nullptr;
    }
    // Calls the trigger handler directly with one of the kart's colliders, so no kart has to reach
    // the points 80 up, and the contact happens on this peer alone.
    void Touch(MatchPeer& peer, ChristmasGift* gift, Kart* kart) {
        Use(peer);
        ASSERT_NE(gift, nullptr);
        ASSERT_NE(kart, nullptr);
        gift->OnTriggerEnter(*kart->GetComponentInChildren<Engine::Collider>());
    }
    // Each peer keeps its own statistics for a player, so the same player can have different
    // counts on A and on the host until both have seen the contact.
    int CountOf(MatchPeer& peer, int player) { return peer.KartOf(player)->PlayerData->PlayerStatistics.christmasGiftsCollected; }
    // A bot is a kart with player data that belongs to neither A nor B.
    Kart* BotOn(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && ref->PlayerData != nullptr && ref.Get() != peer.KartOf(PlayerA) && ref.Get() != peer.KartOf(PlayerB))
                return ref.Get();
        return nullptr;
    }

    Marvane::CalendarEventsManager calendar;
    std::map<MatchPeer*, ChistmasGiftSpawner*> spawners;
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    HeardGifts* heardA = nullptr;
    HeardGifts* heardB = nullptr;
    // The two clients' connection ids, as the host knows them.
    Marvane::ConnectionId fromA, fromB;
};

TEST_F(ChristmasGiftNetTest, EachClientGetsItsOwnGiftsOnePerPointAddressedToItAlone) {
    StartMatch();
    if (HasFatalFailure()) return;
    const std::set<int> all = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(PointsOf(spawners[host]->GiftsOf(fromA)), all) << "6 points give 6 gifts of the 10";
    EXPECT_EQ(PointsOf(spawners[host]->GiftsOf(fromB)), all);
    // The set comparison above would not notice a second gift on a point; this count would.
    EXPECT_EQ(spawners[host]->GiftsOf(fromA).size(), 6u);
    for (MatchPeer* peer : {a, b}) {
        SCOPED_TRACE(peer->name);
        const std::vector<ChristmasGift*> own = Own(*spawners[peer]);
        EXPECT_EQ(own.size(), 6u);
        EXPECT_EQ(PointsOf(own), all);
    }
    EXPECT_EQ(heardA->created, 6) << "none of B's";
    EXPECT_EQ(heardB->created, 6);
    // The host's copies carry the id of the client they belong to, while a client's own gifts
    // carry none.
    for (ChristmasGift* gift : spawners[host]->GiftsOf(fromA)) EXPECT_EQ(gift->Client, fromA);
    for (ChristmasGift* gift : Own(*spawners[a])) EXPECT_TRUE(gift->Client.IsNone());
}

TEST_F(ChristmasGiftNetTest, AsOwnGiftCountsAtOnceOnAAndOnTheHostWhichTellsAAloneAndTheGiftRisesAndShrinks) {
    StartMatch();
    if (HasFatalFailure()) return;
    constexpr int point = 2;
    ChristmasGift* onA = GiftAt(*a, point);
    ChristmasGift* onHost = GiftAt(*host, point, fromA);
    // Later checks compare against these starting counts, so they test the change and not an
    // absolute number.
    const int countA = CountOf(*a, PlayerA), countHost = CountOf(*host, PlayerA);
    const float height = onA->transform()->position().y;

    Touch(*a, onA, a->KartOf(PlayerA));
    EXPECT_TRUE(onA->IsCollected);
    EXPECT_EQ(CountOf(*a, PlayerA), countA + 1) << "at once on A";
    Touch(*a, onA, a->KartOf(PlayerA));
    EXPECT_EQ(CountOf(*a, PlayerA), countA + 1) << "once";
    const Engine::Quaternion turned = onA->transform()->rotation();
    Frame(kStep);
    EXPECT_NE(onA->transform()->rotation(), turned) << "spinning";

    // The contact on A changed only A's peer. The host counts the gift when its own copy is
    // touched, and A hears of the collection after that.
    Touch(*host, onHost, host->KartOf(PlayerA));
    EXPECT_EQ(CountOf(*host, PlayerA), countHost + 1);
    EXPECT_FALSE(onHost->gameObject()->activeSelf());
    ASSERT_TRUE(Pump([&] { return heardA->collected == 1; }, 2.0));
    const double heardAt = Engine::Time::RealtimeSinceStartup();
    float highest = height;
    ASSERT_TRUE(Pump([&] {
        // The height is sampled on each pass because the rise is over by the time the gift turns
        // inactive. From a height of 80 the peak should be 85.
        highest = std::max(highest, onA->transform()->position().y);
        return !onA->gameObject()->activeSelf();
    }, 1.0)) << "shrunk away";
    // The animation gets 0.2 s from the moment A heard, plus two steps, since both the start and
    // the end are noticed only at a step.
    EXPECT_LE(Engine::Time::RealtimeSinceStartup() - heardAt, 0.2 + 2 * kStep);
    EXPECT_NEAR(highest, height + 5, 0.05f) << "risen 5 m";
    EXPECT_NEAR(onA->transform()->localScale().x, 0.0f, 1e-4f);
    EXPECT_EQ(heardB->collected, 0);
    EXPECT_TRUE(GiftAt(*b, point)->gameObject()->activeSelf());
    EXPECT_FALSE(GiftAt(*host, point, fromB)->IsCollected);
}

TEST_F(ChristmasGiftNetTest, OnTheHostAsKartOverBsGiftDoesNothingAndABotNeverCollects) {
    StartMatch();
    if (HasFatalFailure()) return;
    Kart* botOnHost = BotOn(*host);
    Kart* botOnA = BotOn(*a);
    ASSERT_NE(botOnHost, nullptr);
    ASSERT_NE(botOnA, nullptr);
    const int countA = CountOf(*host, PlayerA), countB = CountOf(*host, PlayerB);
    // Four wrong pairings: on the host, A's kart on B's gift and a bot on A's gift; on A, a bot
    // and then B's kart on A's own gifts.
    Touch(*host, GiftAt(*host, 1, fromB), host->KartOf(PlayerA));
    Touch(*host, GiftAt(*host, 1, fromA), botOnHost);
    Touch(*a, GiftAt(*a, 1), botOnA);
    Touch(*a, GiftAt(*a, 3), a->KartOf(PlayerB));
    // Time for a wrongly sent collected event to arrive, so that the zero total at the end means
    // something.
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(CountOf(*host, PlayerA), countA);
    EXPECT_EQ(CountOf(*host, PlayerB), countB);
    EXPECT_FALSE(GiftAt(*a, 1)->IsCollected);
    EXPECT_FALSE(GiftAt(*a, 3)->IsCollected);
    EXPECT_TRUE(GiftAt(*host, 1, fromB)->gameObject()->activeSelf());
    EXPECT_EQ(heardA->collected + heardB->collected, 0);
}

TEST_F(ChristmasGiftNetTest, WithoutChristmasAtRoundStartThereAreNoGiftsEvenIfItStartsLater) {
    StartMatch(false);
    if (HasFatalFailure()) return;
    Use(*host);
    // Both clients' rounds have already started here, so the event comes too late for this match.
    RunChristmas();
    Pump([] { return false; }, 1.0);
    EXPECT_TRUE(spawners[host]->GiftsOf(fromA).empty());
    EXPECT_TRUE(Own(*spawners[a]).empty());
    EXPECT_TRUE(Own(*spawners[b]).empty());
    EXPECT_EQ(heardA->created + heardB->created, 0);
}

// An index travels in one byte: a spawner of 300 points keeps its first 256, with an error
// naming its scene, and a created event beyond its points is refused.
class GiftSpawnerTest : public EngineFixture {};

TEST_F(GiftSpawnerTest, ASpawnerOf300PointsIsCutTo256WithItsError) {
    Engine::GameObject* object = MakeObject("Gifts");
    for (int i = 0; i < 300; ++i) MakeObject("GiftPoint" + std::to_string(i), object->transform());
    auto* spawner = object->AddComponent<ChistmasGiftSpawner>();
    Frame();
    ASSERT_EQ(spawner->SpawnPoints().size(), 256u);
    // Indices 0 to 255 are kept, 255 being the largest value one byte holds.
    EXPECT_EQ(spawner->SpawnPoints().back()->gameObject()->name(), "GiftPoint255");
    const std::string scene = engine->Scenes().GetActiveScene()->name();
    EXPECT_TRUE(logs->Contains("ChistmasGiftSpawner: the scene " + scene + " has 300 gift points; only the first 256 are used"));
    EXPECT_EQ(logs->Count("gift points"), 1);

    // A client's spawner of 10 points told of point 12.
    Engine::GameObject* small = MakeObject("SmallGifts");
    for (int i = 0; i < 10; ++i) MakeObject("GiftPoint" + std::to_string(i), small->transform());
    auto* client = small->AddComponent<ChistmasGiftSpawner>();
    auto* created = static_cast<Marvane::CalendarEventObjectCreated*>(Marvane::CalendarEventObjectCreated::StaticDescriptor().Take());
    // The ten points have indices 0 to 9, so 12 lies past the end.
    created->SetSpawnPointIndex(12);
    client->OnObjectCreated(*created);
    // The event was taken by hand from its descriptor, so the test gives it back once the handler
    // has returned.
    created->Release();
    EXPECT_TRUE(logs->Contains("CalendarEventObjectCreated error: not enough spawn points! Index = 12"));
    EXPECT_TRUE(client->ClientGifts().empty());
}

}  // namespace
}  // namespace MarvaneTest
