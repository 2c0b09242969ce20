#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "karts/KartInput.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/KartStateGuard.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/KartState.h"
#include "netschema/WeaponUsedEvent.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkKartEntityEventListener.h"
#include "netsession/NetworkManager.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "netsession/ProjectileProtocolToken.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "progression/PerksManager.h"
#include "support/GameKartFixture.h"

namespace {

using Engine::Vector3;
using Marvane::NetworkId;
using TarnwellKartPhysics::Kart;

// What the host hears of the match's combat events, with the connection that raised each.
class CombatListener : public Marvane::GlobalEventListener {
public:
    struct Heard {
        int typeId = 0;
        std::uint32_t raisedBy = 0;
        int type = 0;  // a collision's type, a damage's reason
        NetworkId actor;
    };
    std::vector<Heard> heard;
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void OnEvent(const Marvane::DamageEvent& e) override {
        heard.push_back({e.TypeId(), e.RaisedBy().Number, e.Reason(), e.DamageDealerId()});
    }
    void OnEvent(const Marvane::CollisionEvent& e) override {
        heard.push_back({e.TypeId(), e.RaisedBy().Number, e.Type(), e.Source()});
    }
    int Count(int typeId) const {
        int n = 0;
        for (const Heard& h : heard) n += h.typeId == typeId ? 1 : 0;
        return n;
    }
};
using KartPeer = MarvaneTest::PeerOf<CombatListener>;

// A host and its clients on the simulated network, all in one process and one physics world, on
// testground. Each peer has its own match services, which its copies of the karts take when they
// are set up, and the clients' copies are on a layer of their own that does not touch the host's,
// as if each peer had the map to itself.
class KartNetworkTest : public MarvaneTest::MatchSimNetFixture {
protected:
    static constexpr const char* Scene = "testground";
    static constexpr int ClientLayer = 10;
    static constexpr float kStep = 0.02f;

    struct PeerServices {
        Marvane::GameplayManager gameplay;
        Marvane::KartManager karts;
        Core::Managers::GameConfigManager config;
        Marvane::PerksManager perks;
    };
    struct Peer {
        std::unique_ptr<KartPeer> net;
        PeerServices services;
        // The peer's registry while another peer's is the process's.
        std::unique_ptr<Marvane::ServiceLocator> registry;
        bool client = false;
        Net::NetworkRuntime& operator*() { return *net->Runtime; }
        Net::NetworkRuntime* operator->() { return net->Runtime.get(); }
        CombatListener& Heard() { return *net->Listener; }
    };

    void SetUp() override {
        MatchSimNetFixture::SetUp();
        TarnwellKartPhysics::KartTemplate::Register(engine->Scenes());
        Engine::Random::InitState(7);
        ASSERT_NE(TarnwellKartPhysics::MapLoader::LoadAndBuild(Scene), nullptr);
        Engine::Physics::IgnoreLayerCollision(Engine::LayerMask::Kart, ClientLayer, true);
        // The in-match sender every kart posts through; the service itself listens to no runtime here.
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetEnabled(false);
        network->StartAsServer(false);
    }
    void TearDown() override {
        for (auto& peer : kartPeers) peer->net->Runtime->Shutdown();
        Frame(kStep);
        for (auto& peer : kartPeers) Marvane::KartStateGuard::Release(*peer->net->Runtime);
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        servicesOf = nullptr;
        Marvane::ServiceLocator::Exchange(std::move(outsideRegistry));
        kartPeers.clear();
        Engine::Physics::IgnoreLayerCollision(Engine::LayerMask::Kart, ClientLayer, false);
        MatchSimNetFixture::TearDown();
    }

    Peer& NewPeer(const std::string& name, bool client) {
        kartPeers.push_back(std::make_unique<Peer>());
        Peer& peer = *kartPeers.back();
        peer.net = std::make_unique<KartPeer>(name);
        // The game's tokens, among them the karts' attach token.
        Marvane::MatchSessionProperties::RegisterTokens(peer.net->Runtime->Tokens());
        peer.client = client;
        peer.registry = std::make_unique<Marvane::ServiceLocator>();
        peer.registry->Add<Marvane::GameplayManager>(&peer.services.gameplay);
        peer.registry->Add<Marvane::KartManager>(&peer.services.karts);
        peer.registry->Add<Core::Managers::GameConfigManager>(&peer.services.config);
        peer.registry->Add<Marvane::PerksManager>(&peer.services.perks);
        // The kart service follows the match mode, which gives it the mode's death controller.
        UseServicesOf(peer);
        peer.services.karts.Init();
        peer.services.gameplay.SetMode(Marvane::Enumerators::GameplayMode::Immortal);
        return peer;
    }
    Peer& StartKartHost() {
        Peer& host = NewPeer("Host", false);
        host->StartHost(Settings());
        Frame(kStep);
        host->SceneLoaded(Scene);
        Frame(kStep);
        return host;
    }
    Peer& JoinKartClient(const std::string& name) {
        Peer& client = NewPeer(name, true);
        client->StartClient(Settings());
        Frame(kStep);
        client->Connect(HostEndpoint(), std::make_shared<MarvaneTest::TestToken>(0, name));
        EXPECT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 5.0)) << name;
        client->SceneLoaded(Scene);
        Frame(kStep);
        return client;
    }

    // The process's registry is this peer's from now on: what its karts take at their set-up.
    void UseServicesOf(Peer& peer) {
        peer->MakeCurrent();
        if (servicesOf == &peer) return;
        std::unique_ptr<Marvane::ServiceLocator> previous = Marvane::ServiceLocator::Exchange(std::move(peer.registry));
        (servicesOf != nullptr ? servicesOf->registry : outsideRegistry) = std::move(previous);
        servicesOf = &peer;
    }
    void PutOnPeerLayer(Peer& peer, Kart& kart) {
        if (peer.client) MarvaneTest::PutOnLayer(*kart.gameObject(), ClientLayer);
    }

    // A kart this peer owns, made and set up as the kart creator does.
    Kart* Create(Peer& peer, const MarvaneTest::GameKartSpec& spec) {
        UseServicesOf(peer);
        Kart* kart = MarvaneTest::CreateGameKart(*peer, spec);
        if (kart != nullptr) PutOnPeerLayer(peer, *kart);
        return kart;
    }
    // This peer's copy of another peer's kart, once it has arrived, set up as the kart creator does.
    // The peer's services are the registry's while the copy arrives: its entity's behaviours
    // look theirs up when it attaches.
    Kart* CopyOn(Peer& peer, NetworkId id, const MarvaneTest::GameKartSpec& spec) {
        UseServicesOf(peer);
        EXPECT_TRUE(RunUntil([&] { return peer->FindEntity(id) != nullptr; }, 3.0, kStep)) << id.ToString();
        Net::NetworkEntity* entity = peer->FindEntity(id);
        if (entity == nullptr) return nullptr;
        Kart* kart = entity->gameObject()->GetComponent<Kart>();
        kart->IsOwner = entity->IsOwner();
        MarvaneTest::SetUpGameKart(*kart, spec);
        PutOnPeerLayer(peer, *kart);
        return kart;
    }
    void StartRounds() {
        for (auto& peer : kartPeers) {
            peer->net->Runtime->MakeCurrent();
            peer->services.gameplay.StartRound();
        }
    }
    // The kart's entity on whichever peer holds that copy.
    Net::NetworkEntity* EntityOf(const Kart& kart) {
        for (auto& peer : kartPeers)
            for (Net::NetworkEntity* e : peer->net->Runtime->Entities())
                if (e->gameObject() == kart.gameObject()) return e;
        return nullptr;
    }
    NetworkId IdOf(const Kart& kart) {
        Net::NetworkEntity* e = EntityOf(kart);
        return e != nullptr ? e->NetworkId() : NetworkId{};
    }
    Marvane::KartState* StateOf(const Kart& kart) {
        Net::NetworkEntity* e = EntityOf(kart);
        return e != nullptr ? e->GetState<Marvane::KartState>() : nullptr;
    }

    // A contact of `from` with `other`'s body, as the physics layer reports it.
    static Engine::Collision Contact(Kart& from, Kart& other, Vector3 relative) {
        auto* mine = from.rotator->gameObject()->GetComponent<Engine::BoxCollider>();
        auto* theirs = other.rotator->gameObject()->GetComponent<Engine::BoxCollider>();
        Engine::Collision c;
        c.collider = theirs;
        c.gameObject = theirs->gameObject();
        c.transform = theirs->transform();
        c.thisCollider = mine;
        c.relativeVelocity = relative;
        Engine::ContactPoint p;
        p.point = from.tr->position() + Vector3(0, 0, 1.5f);
        p.normal = Vector3(0, 0, -1);
        p.thisCollider = mine;
        p.otherCollider = theirs;
        c.contacts.push_back(p);
        return c;
    }

    static MarvaneTest::GameKartSpec Spec(const std::string& name, bool mine, Vector3 offset = {}) {
        MarvaneTest::GameKartSpec spec;
        spec.name = name;
        spec.myVehicle = mine;
        spec.offset = offset;
        return spec;
    }
    // A host with its bot and one client with its own kart, each kart copied to the other peer
    // and set up there, the round started on both.
    struct BotAndClient {
        Peer* host = nullptr;
        Peer* client = nullptr;
        Kart *bot = nullptr, *mine = nullptr, *botOnClient = nullptr, *mineOnHost = nullptr;
        bool Complete() const { return bot && mine && botOnClient && mineOnHost; }
    };
    BotAndClient StartBotAndClient(Vector3 mineOffset) {
        BotAndClient m;
        m.host = &StartKartHost();
        m.client = &JoinKartClient("A");
        m.bot = Create(*m.host, Spec("Bot", false));
        m.mine = Create(*m.client, Spec("Mine", true, mineOffset));
        if (m.bot == nullptr || m.mine == nullptr) return m;
        m.botOnClient = CopyOn(*m.client, IdOf(*m.bot), Spec("Bot", false));
        m.mineOnHost = CopyOn(*m.host, IdOf(*m.mine), Spec("Mine", false));
        StartRounds();
        return m;
    }
    Marvane::NetworkManager* network = nullptr;
    std::vector<std::unique_ptr<Peer>> kartPeers;
    Peer* servicesOf = nullptr;
    std::unique_ptr<Marvane::ServiceLocator> outsideRegistry;
};

// The wall-hit timer counts down only in the vehicle's full step: a copy that only keeps its
// ground contact leaves it where it was.
bool RunsFullStep(Kart& kart) { return kart.wallHitTime < 1.0f; }

TEST_F(KartNetworkTest, EachPeerRunsTheFullStepForWhatItSimulatesAndTheHostOnlyTheGroundCheckOfAClientsKart) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    EXPECT_TRUE(m.bot->IsBot);
    EXPECT_FALSE(m.mineOnHost->IsOwner);
    Frames(10, kStep);
    Kart *bot = m.bot, *mine = m.mine, *botOnClient = m.botOnClient, *mineOnHost = m.mineOnHost;

    for (Kart* kart : {bot, mine, botOnClient, mineOnHost}) kart->wallHitTime = 1.0f;
    Frames(5, kStep);
    EXPECT_TRUE(RunsFullStep(*mine)) << "the client's own kart, on the client";
    EXPECT_FALSE(RunsFullStep(*mineOnHost)) << "the client's kart, on the host";
    EXPECT_TRUE(RunsFullStep(*bot)) << "the host's bot, on the host";
    EXPECT_TRUE(RunsFullStep(*botOnClient)) << "the host's bot, on the client";
    // The ground check runs on the host's copy all the same.
    EXPECT_TRUE(mineOnHost->grounded);
}

TEST_F(KartNetworkTest, AClientsRamOnTheBotReachesTheHostAsOneDamageAndOneCollisionFromItsConnection) {
    BotAndClient m = StartBotAndClient({0, 0, -4});
    ASSERT_TRUE(m.Complete());
    Peer& host = *m.host;
    Peer& client = *m.client;
    Kart *mine = m.mine, *botOnClient = m.botOnClient;
    Frames(5, kStep);
    const int before = botOnClient->Health->CurrentValue();

    // 180 km/h straight into the bot at rest.
    mine->rb->SetVelocity(Vector3(0, 0, 30));
    mine->velMag = 30;
    // The kart's events go through its own peer, whichever runtime is current.
    host->MakeCurrent();
    mine->OnCollisionEnter(Contact(*mine, *botOnClient, Vector3(0, 0, 30)));
    EXPECT_LT(botOnClient->Health->CurrentValue(), before);
    const std::uint32_t clientNumber = client->ServerConnection()->Id().Number;
    ASSERT_TRUE(RunUntil([&] { return host.Heard().heard.size() >= 2; }, 2.0, kStep));
    Frames(10, kStep);

    CombatListener& heard = host.Heard();
    EXPECT_EQ(heard.Count(Marvane::DamageEvent::TypeIdValue), 1);
    EXPECT_EQ(heard.Count(Marvane::CollisionEvent::TypeIdValue), 1);
    for (const auto& h : heard.heard) {
        EXPECT_EQ(h.raisedBy, clientNumber);
        EXPECT_EQ(h.actor, IdOf(*mine));
    }
    const auto damage = std::find_if(heard.heard.begin(), heard.heard.end(),
                                     [](const auto& h) { return h.typeId == Marvane::DamageEvent::TypeIdValue; });
    ASSERT_NE(damage, heard.heard.end());
    EXPECT_EQ(damage->type, static_cast<int>(Marvane::DamageReasonId::RamKill));
    EXPECT_EQ(host->Policy().RejectionCount(client->ServerConnection()->Id()), 0);
}

TEST_F(KartNetworkTest, AClientsHealthAboveItsKartsMaximumIsClampedOnTheHostAndRelayedClamped) {
    Peer& host = StartKartHost();
    Peer& a = JoinKartClient("A");
    Peer& b = JoinKartClient("B");
    Kart* mine = Create(a, Spec("Mine", true));
    ASSERT_NE(mine, nullptr);
    Kart* onHost = CopyOn(host, IdOf(*mine), Spec("Mine", false));
    Kart* onB = CopyOn(b, IdOf(*mine), Spec("Mine", false));
    ASSERT_NE(onHost, nullptr);
    ASSERT_NE(onB, nullptr);
    StartRounds();
    Frames(10, kStep);
    const int maximum = onHost->Health->MaxValue();
    ASSERT_LT(maximum, 2000);

    // A modified client: it writes its state itself. A health within the maximum passes as it came.
    auto* behaviour = mine->GetComponent<Marvane::NetworkKartBehaviour>();
    auto* listener = mine->GetComponent<Marvane::NetworkKartEntityEventListener>();
    ASSERT_NE(behaviour, nullptr) << "the kart entity carries no network behaviour";
    ASSERT_NE(listener, nullptr) << "the kart entity carries no entity event listener";
    behaviour->invokeCallbacks = false;
    listener->invokeCallbacks = false;
    StateOf(*mine)->SetHealth(maximum - 30);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*onB)->Health() == maximum - 30; }, 2.0, kStep));
    EXPECT_EQ(StateOf(*onHost)->Health(), maximum - 30);

    // Past what the kart can hold: the host keeps and relays its maximum.
    StateOf(*mine)->SetHealth(2000);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*onB)->Health() != maximum - 30; }, 2.0, kStep));
    Frames(20, kStep);
    EXPECT_EQ(StateOf(*onHost)->Health(), maximum);
    EXPECT_EQ(StateOf(*onB)->Health(), maximum);
    EXPECT_EQ(StateOf(*mine)->Health(), 2000);
}

TEST_F(KartNetworkTest, TheOwnerWritesItsKartsValuesIntoTheStateTheOtherPeersSee) {
    Peer& host = StartKartHost();
    Peer& client = JoinKartClient("A");
    Kart* mine = Create(client, Spec("Mine", true));
    ASSERT_NE(mine, nullptr);
    Kart* onHost = CopyOn(host, IdOf(*mine), Spec("Mine", false));
    ASSERT_NE(onHost, nullptr);
    StartRounds();
    Frames(5, kStep);

    Marvane::DamageParameters hit(40, Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
    mine->Health->TakeDamage(hit);
    mine->Weapon->Id = 3;
    // A fresh kart's kinds reach the other peers only as kinds of their slots.
    mine->Booster->Id = static_cast<int>(Marvane::PowerupType::Nitro);
    mine->SetVehicleStatus(Kart::Status(true, true), 0);
    mine->rotator->SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    const Marvane::KartState& seen = *StateOf(*onHost);
    ASSERT_TRUE(RunUntil([&] { return seen.Weapon() == 3 && seen.Invincible(); }, 2.0, kStep));
    EXPECT_EQ(seen.Health(), mine->Health->CurrentValue());
    EXPECT_EQ(seen.Booster(), static_cast<int>(Marvane::PowerupType::Nitro));
    EXPECT_TRUE(seen.Active());
    EXPECT_TRUE(seen.CanMove());
    EXPECT_GT(std::fabs(Engine::Quaternion::Dot(seen.Rotation(), mine->rotator->localRotation())), 0.999f);
    EXPECT_NEAR(StateOf(*mine)->VelocityMagnitude(), mine->velMag, 1e-4f);

    mine->Weapon->Id = -1;
    mine->gameObject()->SetActive(false);
    ASSERT_TRUE(RunUntil([&] { return seen.Weapon() == -1 && !seen.Active(); }, 2.0, kStep));
}

// ---- The copies on the other peers -----------------------------------------------------------------

float AngleBetween(Engine::Quaternion a, Engine::Quaternion b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(Engine::Quaternion::Dot(a, b)))) * 57.29578f;
}

TEST_F(KartNetworkTest, ACopyTakesEveryReplicatedValueAndTheOwnerOnlyTheHealth) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Frames(10, kStep);
    Kart *bot = m.bot, *copy = m.botOnClient;
    // The bot's state written as a remote owner's would arrive: its own writes stay out of it.
    m.bot->GetComponent<Marvane::NetworkKartEntityEventListener>()->invokeCallbacks = false;
    m.bot->GetComponent<Marvane::NetworkKartBehaviour>()->SetEnabled(false);
    const int health = bot->Health->CurrentValue() - 25;
    Marvane::KartState& state = *StateOf(*bot);
    state.SetHealth(health);
    state.SetWeapon(static_cast<int>(Marvane::PowerupType::RollerGrillArtillery));
    state.SetBooster(static_cast<int>(Marvane::PowerupType::Invincibility));
    state.SetActive(false);
    state.SetInvincible(true);
    state.SetCanMove(false);
    ASSERT_TRUE(RunUntil([&] { return !StateOf(*copy)->CanMove() && StateOf(*copy)->Health() == health; }, 2.0, kStep));
    // The speed is smoothed on the copy: it follows a speed that keeps coming.
    for (int frame = 0; frame < 30; ++frame) {
        state.SetVelocityMagnitude(frame % 2 == 0 ? 33.0f : 33.1f);
        Frame(kStep);
    }

    struct Side {
        const char* what;
        Kart* kart;
        bool follows;
    };
    for (const Side& side : {Side{"the owner's kart", bot, false}, Side{"the copy", copy, true}}) {
        EXPECT_EQ(side.kart->Health->CurrentValue(), health) << side.what << ": health, on every peer";
        EXPECT_EQ(side.kart->Weapon->Id == 3, side.follows) << side.what << ": weapon";
        EXPECT_EQ(side.kart->Weapon->Type == Marvane::PowerupType::RollerGrillArtillery, side.follows) << side.what;
        EXPECT_EQ(side.kart->Booster->Id == 102, side.follows) << side.what << ": booster";
        EXPECT_EQ(side.kart->Booster->Type == Marvane::PowerupType::Invincibility, side.follows) << side.what;
        EXPECT_EQ(!side.kart->gameObject()->activeSelf(), side.follows) << side.what << ": active";
        EXPECT_EQ(side.kart->VehicleStatus.Invincible, side.follows) << side.what << ": invincible";
        EXPECT_EQ(!side.kart->VehicleStatus.CanMove, side.follows) << side.what << ": can move";
        EXPECT_EQ(std::fabs(side.kart->velMag - 33.0f) < 0.5f, side.follows) << side.what << ": speed " << side.kart->velMag;
    }
}

TEST_F(KartNetworkTest, ACopyFollowsItsOwnersPositionAndHeadingUnderLossAndJitter) {
    MatchSimNetFixture::network.SetConditions(Net::LinkConditions{0.05, 0.1, 0.1, 0.0});
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Kart *mine = m.mine, *copy = m.mineOnHost;
    Frames(30, kStep);
    const Vector3 start = copy->transform()->position();
    auto* input = mine->GetComponent<TarnwellKartPhysics::KartInput>();
    ASSERT_NE(input, nullptr);
    input->targetAccel = 1.0f;
    input->targetSteer = 0.3f;
    float farthest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Frame(kStep);
        // Behind by the playout delay, never by more than the owner covers in about half a second.
        const float behind = (copy->transform()->position() - mine->transform()->position()).Magnitude();
        farthest = std::max(farthest, behind);
    }
    EXPECT_GT((mine->transform()->position() - start).Magnitude(), 10.0f) << "the owner hardly moved";
    EXPECT_LT(farthest, std::max(4.0f, mine->velMag * 0.6f));
    // Held where it is: the copy comes to rest on the owner.
    input->targetAccel = 0.0f;
    input->targetSteer = 0.0f;
    mine->SetVehicleStatus(Kart::Status(false, false), 0);
    Frames(100, kStep);
    EXPECT_LT((copy->transform()->position() - mine->transform()->position()).Magnitude(), 0.3f);
    EXPECT_LT(AngleBetween(copy->rotator->rotation(), mine->rotator->rotation()), 2.0f);
}

// The owner's health comes back to it through the state's callback a frame after its step wrote
// it; a hit that lands in between (a damage event delivered before the callbacks run) must stay.
TEST_F(KartNetworkTest, OnTheOwnerAHitLandingBeforeItsOwnHealthComesBackStays) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Frames(10, kStep);
    Kart* bot = m.bot;
    const int health = bot->Health->CurrentValue();
    bot->Health->UpdateFromNetwork(health - 10);
    Frame(kStep);
    ASSERT_EQ(StateOf(*bot)->Health(), health - 10);
    bot->Health->UpdateFromNetwork(health - 30);
    Frames(3, kStep);
    EXPECT_EQ(bot->Health->CurrentValue(), health - 30);
    EXPECT_EQ(StateOf(*bot)->Health(), health - 30);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*m.botOnClient)->Health() == health - 30; }, 2.0, kStep));
    EXPECT_EQ(m.botOnClient->Health->CurrentValue(), health - 30);
}

TEST_F(KartNetworkTest, TheSlotsTakeOnlyTheirOwnKindsFromTheStateAndOnlyOnACopy) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    struct Case {
        bool weapon;
        int id;
        int heldAfter;  // on the copy, from a slot holding 3 (weapon) or 101 (booster)
    };
    const Case cases[] = {
        {true, 5, 5},      {true, 99, 99},   {true, -1, -1},    {true, 0, 3},
        {true, 100, 3},    {true, 255, 3},   {false, 104, 104}, {false, 100, 100},
        {false, 255, 255}, {false, -1, 101}, {false, 7, 101},   {false, 0, 101},
    };
    for (const Case& c : cases) {
        for (Kart* kart : {m.bot, m.botOnClient}) {
            const bool copy = kart == m.botOnClient;
            Marvane::KartItemSlot& slot = c.weapon ? static_cast<Marvane::KartItemSlot&>(*kart->Weapon)
                                                   : static_cast<Marvane::KartItemSlot&>(*kart->Booster);
            const int held = c.weapon ? 3 : 101;
            slot.Id = held;
            if (c.weapon) kart->Weapon->UpdateFromNetwork(c.id);
            else kart->Booster->UpdateFromNetwork(c.id);
            const int type = static_cast<int>(c.weapon ? kart->Weapon->Type : kart->Booster->Type);
            const std::string what = std::string(c.weapon ? "weapon " : "booster ") + std::to_string(c.id) +
                                     (copy ? " on the copy" : " on the owner");
            EXPECT_EQ(slot.Id, copy ? c.heldAfter : held) << what;
            if (copy && c.heldAfter == c.id) EXPECT_EQ(type, c.id) << what;
        }
    }
}

TEST_F(KartNetworkTest, ACopysHeadingTurnsAFifthOfTheWayTowardsTheOwnersEachFrame) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Frames(10, kStep);
    Kart *mine = m.mine, *copy = m.mineOnHost;
    auto* behaviour = copy->GetComponent<Marvane::NetworkKartBehaviour>();
    const Engine::Quaternion heading = Engine::Quaternion::Euler(0, 120, 0);
    mine->rotator->SetLocalRotation(heading);
    ASSERT_TRUE(RunUntil([&] { return AngleBetween(behaviour->TargetRotation(), heading) < 0.1f; }, 2.0, kStep));

    for (int frame = 0; frame < 6; ++frame) {
        const Engine::Quaternion before = copy->rotator->rotation();
        Frame(kStep);
        const Engine::Quaternion expected = Engine::Quaternion::Lerp(before, heading, 0.2f);
        EXPECT_LT(AngleBetween(copy->rotator->rotation(), expected), 0.05f) << "frame " << frame;
        EXPECT_GT(AngleBetween(before, heading), AngleBetween(copy->rotator->rotation(), heading)) << "frame " << frame;
    }
    Frames(40, kStep);
    EXPECT_LT(AngleBetween(copy->rotator->rotation(), heading), 0.5f);
    // The owner's own heading is what it steers, never the replicated one.
    EXPECT_LT(AngleBetween(mine->rotator->localRotation(), heading), 0.01f);
}

// What takes the callbacks that change a kart copy off: the round's end, the kart's death.
enum class CopyEnd { RoundFinished, Died };
class CopyEndTest : public KartNetworkTest, public ::testing::WithParamInterface<CopyEnd> {};

TEST_P(CopyEndTest, AfterItACopyTakesNoMoreHealthSlotsOrStatusButStillTurns) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Frames(10, kStep);
    Kart *bot = m.bot, *copy = m.botOnClient;
    auto* behaviour = copy->GetComponent<Marvane::NetworkKartBehaviour>();
    ASSERT_FALSE(behaviour->CallbacksRemoved());
    switch (GetParam()) {
        case CopyEnd::RoundFinished: m.client->services.gameplay.OnRoundFinished.Raise({}, {}); break;
        case CopyEnd::Died: {
            Marvane::DeathController* deaths = m.client->services.karts.DeathController();
            ASSERT_NE(deaths, nullptr);
            // Another kart's death leaves this copy as it was.
            deaths->OnDeath.Raise(m.mine);
            EXPECT_FALSE(behaviour->CallbacksRemoved());
            deaths->OnDeath.Raise(copy);
            break;
        }
    }
    EXPECT_TRUE(behaviour->CallbacksRemoved());

    const int health = copy->Health->CurrentValue();
    bot->Health->UpdateFromNetwork(bot->Health->CurrentValue() - 40);
    bot->Weapon->Id = 3;
    bot->SetVehicleStatus(Kart::Status(true, false), 0);
    const Engine::Quaternion heading = Engine::Quaternion::Euler(0, 75, 0);
    bot->rotator->SetLocalRotation(heading);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*copy)->Health() == health - 40; }, 2.0, kStep));
    Frames(60, kStep);
    EXPECT_EQ(copy->Health->CurrentValue(), health);
    EXPECT_EQ(copy->Weapon->Id, -1);
    EXPECT_FALSE(copy->VehicleStatus.Invincible);
    EXPECT_TRUE(copy->VehicleStatus.CanMove);
    EXPECT_LT(AngleBetween(copy->rotator->rotation(), heading), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ends, CopyEndTest, ::testing::Values(CopyEnd::RoundFinished, CopyEnd::Died),
                         [](const auto& info) {
                             return std::string(info.param == CopyEnd::Died ? "Died" : "RoundFinished");
                         });

struct HealthFixCase {
    const char* what;
    bool enabled;
    bool onHost;  // the host's copy of the client's kart, else the client's copy of the host's bot
    bool fixes;
};
class HealthFixTest : public KartNetworkTest, public ::testing::WithParamInterface<HealthFixCase> {};

TEST_P(HealthFixTest, OnlyTheHostBringsACopysHealthDownAtMostOncePerIntervalAndNeverUp) {
    const HealthFixCase& c = GetParam();
    Peer& host = StartKartHost();
    Peer& client = JoinKartClient("A");
    for (Peer* peer : {&host, &client}) {
        peer->services.config.HealthFixEnabled = c.enabled;
        peer->services.config.HealthFixInterval = 0.2f;
    }
    Kart* bot = Create(host, Spec("Bot", false));
    Kart* mine = Create(client, Spec("Mine", true, {0, 0, -8}));
    ASSERT_TRUE(bot && mine);
    Kart* copy = c.onHost ? CopyOn(host, IdOf(*mine), Spec("Mine", false)) : CopyOn(client, IdOf(*bot), Spec("Bot", false));
    ASSERT_NE(copy, nullptr);
    StartRounds();
    Frames(20, kStep);
    auto* behaviour = copy->GetComponent<Marvane::NetworkKartBehaviour>();
    EXPECT_EQ(behaviour->HealthFixEnabled(), c.enabled);
    EXPECT_FLOAT_EQ(behaviour->HealthCheckInterval(), 0.2f);
    Marvane::KartState& state = *StateOf(*copy);
    const int replicated = state.Health();

    // This peer's copy loses a point a frame for 2 s, as reported hits would lower it.
    std::vector<int> written;
    state.AddCallback("Health", [&] { written.push_back(state.Health()); }, &written);
    for (int frame = 0; frame < 100; ++frame) {
        copy->Health->UpdateFromNetwork(copy->Health->CurrentValue() - 1);
        Frame(kStep);
    }
    if (c.fixes) {
        // A fix per 0.2 s countdown and the frame that restarts it: every 11 frames of 0.02 s.
        EXPECT_GE(written.size(), 8u);
        EXPECT_LE(written.size(), 10u);
        for (std::size_t i = 1; i < written.size(); ++i) EXPECT_LT(written[i], written[i - 1]);
        EXPECT_LE(state.Health(), copy->Health->CurrentValue() + 11);
    } else {
        EXPECT_TRUE(written.empty()) << written.size() << " writes";
        EXPECT_EQ(state.Health(), replicated);
    }

    // Never upwards: a copy healed above the replicated health leaves the state as it is.
    Frame(kStep);
    written.clear();
    const int before = state.Health();
    copy->Health->UpdateFromNetwork(before + 20);
    Frames(40, kStep);
    EXPECT_TRUE(written.empty()) << written.size() << " writes";
    EXPECT_EQ(state.Health(), before);
    state.RemoveAllCallbacks(&written);
}

INSTANTIATE_TEST_SUITE_P(Peers, HealthFixTest,
                         ::testing::Values(HealthFixCase{"HostEnabled", true, true, true},
                                           HealthFixCase{"HostDisabled", false, true, false},
                                           HealthFixCase{"Client", true, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(KartNetworkTest, AWeaponOrBoosterUseOfAKartIsReplayedOnlyWhereItIsACopy) {
    BotAndClient m = StartBotAndClient({0, 0, -8});
    ASSERT_TRUE(m.Complete());
    Frames(10, kStep);
    // The host's copy holds the booster the owner's state named.
    m.mineOnHost->Booster->UpdateFromNetwork(static_cast<int>(Marvane::PowerupType::Nitro));
    std::map<Kart*, int> weaponUses, boosterUses;
    for (Kart* kart : {m.mine, m.mineOnHost}) kart->OnSoundAction.Subscribe([&weaponUses, kart](Kart*) { ++weaponUses[kart]; });
    const Engine::EventToken token = Marvane::KartBooster::BoosterUsed.Subscribe([&](Kart* kart) { ++boosterUses[kart]; });
    const NetworkId mine = IdOf(*m.mine);
    // The owner raises both for every peer, itself included, twice.
    (*m.client)->MakeCurrent();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Marvane::WeaponUsedEvent::Post(mine, Marvane::EntityEventTargets::Everyone, mine));
        EXPECT_TRUE(Marvane::BoosterUsedEvent::Post(mine, Marvane::EntityEventTargets::Everyone, mine, 4.0f));
    }
    Frames(30, kStep);
    Marvane::KartBooster::BoosterUsed.Unsubscribe(token);
    // The host's copy replayed each use; the owner played them already and took none.
    EXPECT_EQ(weaponUses[m.mineOnHost], 2);
    EXPECT_EQ(weaponUses[m.mine], 0);
    EXPECT_EQ(boosterUses[m.mineOnHost], 1) << "the first replay used the booster up";
    EXPECT_EQ(boosterUses[m.mine], 0);
    EXPECT_EQ(m.mineOnHost->Booster->Type, Marvane::PowerupType::None);
}

// ---- The host's checks of client karts ------------------------------------------------------------

using Guard = Marvane::KartStateGuard;

std::shared_ptr<Marvane::ClientProtocolToken> KartToken(int playerId, int kartId = 1, int skinId = 0) {
    auto token = std::make_shared<Marvane::ClientProtocolToken>();
    token->playerId = playerId;
    token->kartId = kartId;
    token->skinId = skinId;
    token->name = "A";
    return token;
}

class ClientKartCheckTest : public KartNetworkTest {
protected:
    static MarvaneTest::GameKartSpec TokenSpec(const std::string& name, std::shared_ptr<Net::IProtocolToken> token,
                                               Vector3 offset = {}) {
        MarvaneTest::GameKartSpec spec = Spec(name, false, offset);
        spec.token = std::move(token);
        return spec;
    }
    // A host whose session checks the clients' new entities, and two clients.
    void StartSession() {
        host = &StartKartHost();
        Marvane::ServerNetworkManager::InstallClientEntityCheck(**host);
        a = &JoinKartClient("A");
        b = &JoinKartClient("B");
        aId = (*host)->Connections().front()->Id();
        seat = static_cast<int>(aId.Number) - Marvane::ServerNetworkManager::FirstClientConnection;
    }
    Guard& HostGuard() { return Guard::Of(**host); }
    // The client A's kart of its own seat, with its copies on the host and on B.
    void SpawnAKart() {
        mine = Create(*a, TokenSpec("Mine", KartToken(seat)));
        ASSERT_NE(mine, nullptr);
        id = IdOf(*mine);
        onHost = CopyOn(*host, id, Spec("Mine", false));
        onB = CopyOn(*b, id, Spec("Mine", false));
        ASSERT_NE(onHost, nullptr);
        ASSERT_NE(onB, nullptr);
    }
    Marvane::KartState* HostState() { return (*host)->FindEntity(id)->GetState<Marvane::KartState>(); }
    Marvane::KartState* BState() { return (*b)->FindEntity(id)->GetState<Marvane::KartState>(); }
    // The owner's claims, as its kart holds them; its owner step writes them into the state.
    void Claim(int health, bool invincible, bool canMove) {
        mine->Health->UpdateFromNetwork(health);
        mine->VehicleStatus = {invincible, canMove};
        // A heading change, so that an update goes out whatever else changed.
        mine->rotator->SetLocalRotation(Engine::Quaternion::Euler(0, static_cast<float>(++turns), 0));
        Frames(15, kStep);
    }
    // The values every peer but the owner shows.
    void ExpectHeld(int health, bool invincible, bool canMove, const std::string& what) {
        for (Marvane::KartState* state : {HostState(), BState()}) {
            EXPECT_EQ(state->Health(), health) << what;
            EXPECT_EQ(state->Invincible(), invincible) << what;
            EXPECT_EQ(state->CanMove(), canMove) << what;
        }
    }

    Peer* host = nullptr;
    Peer* a = nullptr;
    Peer* b = nullptr;
    Marvane::ConnectionId aId;
    int seat = 0;
    Kart* mine = nullptr;
    Kart* onHost = nullptr;
    Kart* onB = nullptr;
    NetworkId id;
    int turns = 0;
};

TEST_F(ClientKartCheckTest, TheHostAdmitsOneKartOfTheClientsOwnSeatAndRefusesAndCountsTheRest) {
    StartSession();
    using R = Guard::KartRefusal;
    struct Case {
        const char* what;
        std::shared_ptr<Net::IProtocolToken> token;
        std::optional<R> refused;
        bool openSwitch = false;
        bool destroyLive = false;
    };
    const Case cases[] = {
        {"its own kart", KartToken(seat), std::nullopt},
        {"a second kart", KartToken(seat), R::SecondKart},
        {"a kart for another seat", KartToken(seat + 1), R::OtherSeat},
        {"a kart of an unknown id", KartToken(seat, 999), R::UnknownKart},
        {"a skin the kart does not have", KartToken(seat, 1, 999), R::UnknownSkin},
        {"a kart without a token", nullptr, R::NoToken},
        {"a switch inside its window", KartToken(seat), std::nullopt, true},
        {"a second switch in the same window", KartToken(seat), R::SecondKart},
        {"a fresh kart once the live one is gone", KartToken(seat), std::nullopt, false, true},
    };
    std::map<R, int> expected;
    int refusedTotal = 0;
    Kart* live = nullptr;
    int i = 0;
    for (const Case& c : cases) {
        if (c.openSwitch) HostGuard().OpenSwitchWindow(aId, 5.0f);
        if (c.destroyLive) {
            ASSERT_NE(live, nullptr);
            EntityOf(*live)->Destroy();
            Frames(25, kStep);
        }
        Kart* kart = Create(*a, TokenSpec(c.what, c.token, {4.0f * static_cast<float>(++i), 0, 0}));
        ASSERT_NE(kart, nullptr) << c.what;
        NetworkId kartId = IdOf(*kart);
        Frames(25, kStep);
        EXPECT_EQ((*host)->FindEntity(kartId) != nullptr, !c.refused) << c.what << ", on the host";
        EXPECT_EQ((*b)->FindEntity(kartId) != nullptr, !c.refused) << c.what << ", on B";
        if (c.refused) {
            ++expected[*c.refused];
            ++refusedTotal;
        } else {
            live = kart;
        }
        for (R why : {R::NoToken, R::OtherSeat, R::UnknownKart, R::UnknownSkin, R::SecondKart})
            EXPECT_EQ(HostGuard().Refusals(aId, why), expected[why]) << c.what;
    }
    EXPECT_EQ((*host)->EntityRejections(aId, Net::EntityRejection::RefusedByGame), refusedTotal);
}

// A client's projectile is credited to the kart its token names: the host takes it only when
// that kart is the sender's own, and counts the rest by kind.
TEST_F(ClientKartCheckTest, AProjectileIsAdmittedOnlyWhenItsTokenNamesAKartTheSenderOwns) {
    namespace Ids = Marvane::SpawnableEntityIds;
    engine->Scenes().RegisterTemplate(std::string(Ids::Names[Ids::SodaLauncherProjectile]), [](Engine::GameObject& root) {
        root.AddComponent<Marvane::SpawnedProjectile>()->powerupType = Marvane::PowerupType::SodaLauncher;
        root.AddComponent<Marvane::NetworkProjectileBehaviour>();
    });
    StartSession();
    SpawnAKart();
    const Marvane::ConnectionId bId = (*host)->Connections().back()->Id();
    Kart* theirs = Create(*b, TokenSpec("Theirs", KartToken(static_cast<int>(bId.Number) -
                                                            Marvane::ServerNetworkManager::FirstClientConnection)));
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(CopyOn(*host, IdOf(*theirs), Spec("Theirs", false)), nullptr);
    ASSERT_NE(CopyOn(*a, IdOf(*theirs), Spec("Theirs", false)), nullptr);

    using R = Guard::ProjectileRefusal;
    auto naming = [](std::uint64_t caster) {
        auto token = std::make_shared<Marvane::ProjectileProtocolToken>();
        token->casterNetworkId = caster;
        return token;
    };
    struct Case {
        const char* what;
        std::shared_ptr<Net::IProtocolToken> token;
        std::optional<R> refused;
    };
    const Case cases[] = {
        {"its own kart", naming(id.Value), std::nullopt},
        {"B's kart", naming(IdOf(*theirs).Value), R::NotOwnKart},
        {"no kart at all", naming(0), R::NotOwnKart},
        {"a kart's token instead", KartToken(seat), R::NoToken},
        {"no token", nullptr, R::NoToken},
        {"its own kart again", naming(id.Value), std::nullopt},
    };
    std::map<R, int> expected;
    int refusedTotal = (*host)->EntityRejections(aId, Net::EntityRejection::RefusedByGame);
    for (const Case& c : cases) {
        UseServicesOf(*a);
        Net::NetworkEntity* fired = (*a)->Instantiate(Ids::SodaLauncherProjectile, c.token);
        ASSERT_NE(fired, nullptr) << c.what;
        const NetworkId shot = fired->NetworkId();
        Frames(25, kStep);
        EXPECT_EQ((*host)->FindEntity(shot) != nullptr, !c.refused) << c.what << ", on the host";
        EXPECT_EQ((*b)->FindEntity(shot) != nullptr, !c.refused) << c.what << ", on B: not relayed";
        if (c.refused) {
            ++expected[*c.refused];
            ++refusedTotal;
        }
        for (R why : {R::NoToken, R::NotOwnKart}) EXPECT_EQ(HostGuard().Refusals(aId, why), expected[why]) << c.what;
    }
    EXPECT_EQ((*host)->EntityRejections(aId, Net::EntityRejection::RefusedByGame), refusedTotal);
    EXPECT_EQ(logs->Count("Refused a new projectile of connection"), 2) << "once per kind";
}

TEST_F(ClientKartCheckTest, AClaimedHealthRiseOrStatusPastTheSpawnWindowIsHeldAtTheHostsValueOnEveryOtherPeer) {
    StartSession();
    SpawnAKart();
    const int max = onHost->Health->MaxValue();
    ASSERT_TRUE(HostGuard().WindowOpen(id, Guard::WindowKind::Spawn));

    // Inside the spawn window the owner is frozen and invincible as it says.
    Claim(max, true, false);
    ExpectHeld(max, true, false, "inside the spawn window");
    Claim(max - 40, true, false);
    ExpectHeld(max - 40, true, false, "a hit inside the spawn window");

    // The owner never lets go of its protection: once the window is over the host takes it away.
    ASSERT_TRUE(RunUntil([&] { return !HostGuard().WindowOpen(id, Guard::WindowKind::Spawn); }, 8.0, kStep));
    Claim(max - 40, true, false);
    ExpectHeld(max - 40, false, true, "protection kept past the spawn window");
    Claim(max - 40, false, true);
    Claim(max - 40, true, false);
    ExpectHeld(max - 40, false, true, "protection claimed again");

    // A health rise the match does not explain.
    Claim(max, false, true);
    ExpectHeld(max - 40, false, true, "a health rise");
    Claim(max - 10, false, true);
    ExpectHeld(max - 40, false, true, "a smaller health rise");

    // The host's own downward fix of its copy is not what the owner said: the owner may still
    // report any value up to its own last one.
    HostState()->SetHealth(max - 70);
    Claim(max - 50, false, true);
    ExpectHeld(max - 50, false, true, "the owner's fall after the host's fix");

    EXPECT_EQ(HostGuard().Refusals(aId, Guard::Judged::Health), 2);
    EXPECT_EQ(HostGuard().Refusals(aId, Guard::Judged::Invincible), 2);
    EXPECT_EQ(HostGuard().Refusals(aId, Guard::Judged::CanMove), 2);
}

TEST_F(ClientKartCheckTest, EachKindOfWindowExplainsItsOwnChanges) {
    StartSession();
    SpawnAKart();
    const int max = onHost->Health->MaxValue();
    ASSERT_TRUE(RunUntil([&] { return !HostGuard().WindowOpen(id, Guard::WindowKind::Spawn); }, 8.0, kStep));
    using K = Guard::WindowKind;
    struct Case {
        K kind;
        bool health;  // a rise to full health
        bool status;  // frozen and invincible
    };
    const Case cases[] = {
        // A station's repair is one rise of its own, not its window's (WZStationsNetTest).
        {K::Death, false, true}, {K::Station, false, true}, {K::Revive, true, true},
        {K::Heal, true, false},  {K::Pickup, true, false},
    };
    int low = max - 20;
    for (const Case& c : cases) {
        const std::string what = "window " + std::to_string(static_cast<int>(c.kind));
        // A plain hit first, so that there is something to heal.
        Claim(low, false, true);
        ExpectHeld(low, false, true, what + ", before");
        HostGuard().OpenWindow(id, c.kind, 1.0f);
        Claim(max, true, false);
        ExpectHeld(c.health ? max : low, c.status, !c.status, what);
        // Past the window, the status goes back to the host's value.
        ASSERT_TRUE(RunUntil([&] { return !HostGuard().WindowOpen(id, c.kind); }, 3.0, kStep));
        Claim(max, true, false);
        ExpectHeld(c.health ? max : low, false, true, what + ", after");
        low -= 10;
    }
}


}  // namespace
