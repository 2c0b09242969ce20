#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/BoosterCatalogue.h"
#include "combat/CombatWireLimits.h"
#include "combat/ItemGiver.h"
#include "combat/KartWeapon.h"
#include "combat/ItemManager.h"
#include "combat/SpawnedProjectile.h"
#include "combat/StatModifier.h"
#include "combat/WeaponCatalogue.h"
#include "netsession/NetworkManager.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netschema/BuffEvent.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/DamageEvent.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/engine/Transform.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::NetworkId;
using Marvane::PowerupType;
using Marvane::RejectionKind;
using TarnwellKartPhysics::Kart;
namespace Ids = Marvane::SpawnableEntityIds;

// What a peer hears of the hits and buffs the host relays.
class HeardCombat : public Marvane::GlobalEventListener {
public:
    int damages = 0;
    int buffs = 0;
    int gifts = 0;
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void OnEvent(const Marvane::DamageEvent&) override { ++damages; }
    void OnEvent(const Marvane::BuffEvent&) override { ++buffs; }
    void OnEvent(const Marvane::CalendarEventObjectCreated&) override { ++gifts; }
    void OnEvent(const Marvane::CalendarEventObjectCollected&) override { ++gifts; }
};

// A dedicated host with clients A (player 0) and B (player 1) in a full match of bots. A sends
// what a modified client could; the host's policy judges it, and B hears what was relayed. The
// catalogue's soda launcher and donut dispenser carry their debuffs, beside the six boosters.
class CombatPolicyNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;
    static constexpr const char* SodaBuff = "SodaSlow";
    static constexpr const char* DonutBuff = "DonutSticky";
    static constexpr const char* BeamBuff = "IceCannonWeaponBuff";
    static constexpr const char* AreaBuff = "IceCannonAreaBuff";

    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        RegisterStandInProjectile();
        host = &StartDedicatedHost({"p1", "p2"});
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        Marvane::BoosterCatalogue::Build(*catalogue);
        // The game's weapons, so that A's kart can hold the shotgun as a pickup gives it.
        Marvane::WeaponCatalogue::Build(*catalogue);
        auto* soda = MakeObject("Soda", catalogue->transform())->AddComponent<TestBuffApplier>();
        soda->settings.buffId = SodaBuff;
        auto* donut = MakeObject("Donut", catalogue->transform())->AddComponent<TestBuffApplier>();
        donut->powerupType = PowerupType::DonutMinesDispenser;
        donut->settings.buffId = DonutBuff;
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        heard = MakeObject("B Heard")->AddComponent<HeardCombat>();
        (*b)->BindListener(*heard);
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        fromA = (*a)->ServerConnection()->Id();
        ownKart = IdOf(a->KartOf(PlayerA));
        bKart = IdOf(a->KartOf(PlayerB));
        for (const auto& ref : host->karts.Karts())
            if (ref && ref->IsBot) {
                botKart = IdOf(ref.Get());
                break;
            }
        ASSERT_FALSE(botKart.IsNone());
    }
    // A projectile template where the content has none yet: the entity and its flight state.
    void RegisterStandInProjectile() {
        const std::string name(Ids::Names[Ids::SodaLauncherProjectile]);
        if (engine->Scenes().HasTemplate(name)) return;
        engine->Scenes().RegisterTemplate(name, [](Engine::GameObject& root) {
            root.AddComponent<Marvane::SpawnedProjectile>()->powerupType = PowerupType::SodaLauncher;
            root.AddComponent<Marvane::NetworkProjectileBehaviour>();
        });
    }
    // The game's own hits (a mine's activator) go through the network service's in-match handler,
    // which sends each on the runtime of the kart it names; its own runtime never runs.
    void SendHitsThroughTheGameplayHandler() {
        networkService->StartAsServer(false);
        ASSERT_NE(networkService->Gameplay(), nullptr);
        networkService->Gameplay()->UseRuntime(&idle);
    }
    // Until no kart of any peer is in its spawn protection.
    bool RunUntilUnprotected() {
        return Pump([&] {
            for (MatchPeer* peer : {host, a, b}) {
                if (peer->karts.Karts().empty()) return false;
                for (const auto& ref : peer->karts.Karts())
                    if (ref && !ref->VehicleStatus.IsDefault()) return false;
            }
            return true;
        }, 8.0);
    }
    std::vector<int> HealthsOf(int player) const {
        std::vector<int> healths;
        for (MatchPeer* peer : {host, a, b}) healths.push_back(peer->KartOf(player)->Health->CurrentValue());
        return healths;
    }
    std::shared_ptr<Marvane::ProjectileProtocolToken> OwnToken() const {
        auto token = std::make_shared<Marvane::ProjectileProtocolToken>();
        token->casterNetworkId = ownKart.Value;
        return token;
    }
    static NetworkId IdOf(const Kart* kart) { return kart != nullptr ? kart->NetworkEntity->NetworkId() : NetworkId{}; }

    // A fires a can from its own kart; the host has it once this returns.
    Net::NetworkEntity* FireProjectile() {
        Use(*a);
        auto token = std::make_shared<Marvane::ProjectileProtocolToken>();
        token->casterNetworkId = ownKart.Value;
        // High above the kart: a can of the authored template ends on the first solid it touches.
        const Kart* own = a->KartOf(PlayerA);
        const Engine::Vector3 above = (own != nullptr ? own->transform()->position() : Engine::Vector3{}) + Engine::Vector3(0, 30, 0);
        Net::NetworkEntity* shot = (*a)->Instantiate(Ids::SodaLauncherProjectile, token, above);
        if (shot == nullptr) return nullptr;
        const NetworkId id = shot->NetworkId();
        return Pump([&] { return (*host)->FindEntity(id) != nullptr; }, 2.0) ? shot : nullptr;
    }

    // A has a shot of every weapon behind its hits on the bot: the host parks the bot beside A's
    // kart, A's kart holds the popcorn shotgun from a pickup of the host and runs its ice beam,
    // and A fires a projectile of each projectile weapon above the bot.
    void ArmAAgainstTheBot() {
        Use(*host);
        Kart* bot = nullptr;
        for (const auto& ref : host->karts.Karts())
            if (ref && IdOf(ref.Get()) == botKart) bot = ref.Get();
        ASSERT_NE(bot, nullptr);
        // The rows' hits would kill it and its revive bring a new kart: it takes none of them.
        bot->SetVehicleStatus(Kart::Status(true, true), 60.0f);
        const Engine::Vector3 place = host->KartOf(PlayerA)->transform()->position() + Engine::Vector3{3, 0, 0};
        bot->transform()->SetPosition(place);
        if (Engine::Rigidbody* body = bot->rb.Get()) {
            body->SetPosition(place);
            body->SetVelocity(Engine::Vector3{});
        }
        ASSERT_TRUE(Marvane::ItemGiver::Give(host->KartOf(PlayerA), PowerupType::PopcornShotgun, 1));
        ASSERT_TRUE(Pump([&] { return host->KartOf(PlayerA)->Weapon->Type == PowerupType::PopcornShotgun; }, 3.0));
        Use(*a);
        std::vector<NetworkId> shots;
        // Apart from each other: a shot ends on the first solid it touches, another shot too.
        float apart = 0;
        for (int id : {Ids::DonutMinesDispenserProjectile, Ids::PizzaShieldProjectile, Ids::RollerGrillArtilleryProjectile,
                       Ids::SodaLauncherProjectile, Ids::MachineGumItemProjectile}) {
            Net::NetworkEntity* shot = (*a)->Instantiate(id, OwnToken(), place + Engine::Vector3(apart, 30, 0));
            apart += 4.0f;
            ASSERT_NE(shot, nullptr) << Ids::Names[static_cast<std::size_t>(id)];
            // Each hangs where it was made, as a shot the hits came from stands there at its hit.
            if (auto* flying = shot->gameObject()->GetComponent<Marvane::SpawnedProjectile>()) {
                flying->IsActive = false;
                if (Engine::Rigidbody* body = flying->Body()) body->SetKinematic(true);
            }
            shots.push_back(shot->NetworkId());
        }
        ASSERT_TRUE(Pump([&] {
            for (NetworkId id : shots)
                if ((*host)->FindEntity(id) == nullptr) return false;
            return true;
        }, 2.0));
        Pump([] { return false; }, 0.5);
    }

    void SendHit(NetworkId target, NetworkId dealer, PowerupType type, int amount, bool ignoreReduction = false) {
        Use(*a);
        ASSERT_TRUE(Marvane::DamageEvent::Post(Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered,
                                               target, dealer, amount, false, static_cast<int>(type), ignoreReduction,
                                               static_cast<int>(Marvane::DamageReasonId::WeaponFromAnotherKart)));
    }
    void SendBuff(NetworkId target, NetworkId source, PowerupType type, const std::string& id, bool added = true,
                  float duration = 0.0f) {
        Use(*a);
        ASSERT_TRUE(Marvane::BuffEvent::Post(Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered,
                                             target, source, static_cast<int>(type), id, added, duration));
    }

    // A sends a gift event as only the host may, to everyone, past the sending side's own rule.
    template <typename E>
    void SendGift(int point) {
        Use(*a);
        auto* evnt = static_cast<E*>(E::StaticDescriptor().Take());
        evnt->SetRouting(static_cast<int>(Marvane::EventTargets::Everyone), Marvane::ConnectionId{},
                         Marvane::EventReliability::ReliableOrdered, NetworkId{});
        evnt->SetSpawnPointIndex(point);
        (*a)->Send(evnt);
    }

    struct Row {
        std::string what;
        std::function<void()> send;
        bool passes;
    };
    // Each row on its own: a passing one reaches B once and is counted nowhere; a dropped one is
    // counted once and B never hears it.
    void Judge(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            const int heardBefore = heard->damages + heard->buffs + heard->gifts;
            const int droppedBefore = (*host)->Policy().RejectionCount(fromA);
            row.send();
            Pump([] { return false; }, 0.5);
            EXPECT_EQ(heard->damages + heard->buffs + heard->gifts - heardBefore, row.passes ? 1 : 0) << row.what << ": relayed";
            EXPECT_EQ((*host)->Policy().RejectionCount(fromA) - droppedBefore, row.passes ? 0 : 1) << row.what << ": counted";
        }
    }

    Net::NetworkRuntime idle;
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    HeardCombat* heard = nullptr;
    Marvane::ConnectionId fromA;
    NetworkId ownKart, bKart, botKart;
};

// A's player holds no perk: with A's kart as dealer no perk counts. Without a dealer every perk
// counts as held, so the soda may be critical.
TEST_F(CombatPolicyNetTest, EachWeaponsHitPassesAtItsLimitWithAndWithoutADealerAndDropsOnePointAbove) {
    StartMatch();
    if (HasFatalFailure()) return;
    struct Limit {
        PowerupType type;
        int withDealer, withoutDealer;
    } limits[] = {
        {PowerupType::SodaLauncher, 10, 20},        {PowerupType::PizzaShield, 90, 90},
        {PowerupType::RollerGrillArtillery, 15, 15}, {PowerupType::DonutMinesDispenser, 36, 36},
        {PowerupType::IceCannon, 10, 10},           {PowerupType::MachineGum, 10, 10},
        {PowerupType::PopcornShotgun, 7, 7},
    };
    // A dealer-less hit comes from a projectile that outlived its caster's kart (or a freeze area
    // inside the beam's window); a pellet of a gone caster hits nobody.
    ArmAAgainstTheBot();
    if (HasFatalFailure()) return;
    std::vector<Row> rows;
    for (const Limit& limit : limits) {
        const std::string name = Marvane::PowerupName(limit.type);
        const bool dealerless = limit.type != PowerupType::PopcornShotgun;
        // The ice hits come inside the window of a beam.
        if (limit.type == PowerupType::IceCannon)
            rows.push_back({"the beam", [&] { SendBuff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff); }, true});
        rows.push_back({name + " at its limit", [&, limit] { SendHit(botKart, ownKart, limit.type, limit.withDealer); }, true});
        rows.push_back({name + " one above", [&, limit] { SendHit(bKart, ownKart, limit.type, limit.withDealer + 1); }, false});
        rows.push_back({name + " without a dealer at its limit",
                        [&, limit] { SendHit(botKart, NetworkId{}, limit.type, limit.withoutDealer); }, dealerless});
        rows.push_back({name + " without a dealer one above",
                        [&, limit] { SendHit(botKart, NetworkId{}, limit.type, limit.withoutDealer + 1); }, false});
    }
    rows.push_back({"a pizza throw without a shield", [&] { SendHit(botKart, ownKart, PowerupType::PizzaShield, 0); }, true});
    Judge(rows);
}

TEST_F(CombatPolicyNetTest, TheBuffPairsOfTheTablePassAndEveryOtherPairIsDropped) {
    StartMatch();
    if (HasFatalFailure()) return;
    const float slow = Marvane::CombatWireLimits::IceSlowSeconds();
    Judge({
        {"a soda debuff an item carries", [&] { SendBuff(bKart, ownKart, PowerupType::SodaLauncher, SodaBuff); }, true},
        {"a donut debuff an item carries", [&] { SendBuff(botKart, ownKart, PowerupType::DonutMinesDispenser, DonutBuff); }, true},
        {"the beam on A's own kart", [&] { SendBuff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff); }, true},
        {"the slow on B", [&] { SendBuff(bKart, ownKart, PowerupType::IceCannon, AreaBuff); }, true},
        {"the slow refreshed at its duration", [&] { SendBuff(bKart, ownKart, PowerupType::IceCannon, AreaBuff, false, slow); }, true},
        {"the stat booster's pair",
         [&] {
             const auto* stats = TarnwellKartPhysics::ItemManager::Instance()->GetItem<StatModifier>();
             ASSERT_NE(stats, nullptr);
             SendBuff(ownKart, ownKart, PowerupType::StatModifier, stats->_buffSettings.buffId);
         },
         false},
        {"a soda id no item carries", [&] { SendBuff(bKart, ownKart, PowerupType::SodaLauncher, "Frozen"); }, false},
        {"the beam on B", [&] { SendBuff(bKart, ownKart, PowerupType::IceCannon, BeamBuff); }, false},
        {"the slow on A's own kart", [&] { SendBuff(ownKart, ownKart, PowerupType::IceCannon, AreaBuff); }, false},
        {"a slow above its setting",
         [&] { SendBuff(bKart, ownKart, PowerupType::IceCannon, AreaBuff, false, slow + 0.5f); }, false},
    });
}

// A's kart goes (a switch, a revive into a fresh kart): its freeze areas still tick without a
// dealer while the window after its last beam lasts.
TEST_F(CombatPolicyNetTest, DealerlessIceTicksPassInsideTheWindowAfterTheLastBeamAndAreDroppedAfter) {
    StartMatch();
    if (HasFatalFailure()) return;
    const float window = Marvane::CombatWireLimits::IceAreaWindowSeconds();
    Judge({
        {"a tick before any beam", [&] { SendHit(bKart, NetworkId{}, PowerupType::IceCannon, 8); }, false},
        {"the beam", [&] { SendBuff(ownKart, ownKart, PowerupType::IceCannon, BeamBuff); }, true},
        {"a tick inside the window", [&] { SendHit(bKart, NetworkId{}, PowerupType::IceCannon, 8); }, true},
        {"a slow without a source inside the window",
         [&] { SendBuff(bKart, NetworkId{}, PowerupType::IceCannon, AreaBuff); }, true},
        {"a soda hit without a dealer", [&] { SendHit(bKart, NetworkId{}, PowerupType::SodaLauncher, 8); }, false},
    });
    Pump([] { return false; }, window);
    Judge({{"a tick after the window", [&] { SendHit(bKart, NetworkId{}, PowerupType::IceCannon, 8); }, false}});
}

// The kill-all cheat is sent only by a host: a client's copy is forged, in any build.
TEST_F(CombatPolicyNetTest, AWeaponHitThatIgnoresTheDamageReductionNeverPassesTheHostNotEvenAsTheKillAllCheat) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int cheat = Marvane::ReceiveRules::KillAllBotsDamage;
    Judge({
        {"a soda hit ignoring the reduction", [&] { SendHit(botKart, ownKart, PowerupType::SodaLauncher, 8, true); }, false},
        {"the kill-all hit", [&] { SendHit(botKart, ownKart, PowerupType::PizzaShield, cheat, true); }, false},
    });
}

// Each of the game's projectile templates (the gameplay scene registers them), created by A for
// its own kart, is admitted by the host and reaches B, counted nowhere.
TEST_F(CombatPolicyNetTest, EachProjectileTemplateOfTheGameCreatedByItsOwnerPasses) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    const Kart* own = a->KartOf(PlayerA);
    ASSERT_NE(own, nullptr);
    const int layer = own->gameObject()->layer();
    const int refusedBefore = (*host)->EntityRejections(fromA, Net::EntityRejection::RefusedByGame);
    struct Shot {
        int id;
        NetworkId entity;
    };
    std::vector<Shot> shots;
    float x = 0;
    for (int id : Ids::Projectiles) {
        // High above the kart and apart, on A's layer: nothing meets anything while it travels.
        x += 4.0f;
        const Engine::Vector3 at = own->transform()->position() + Engine::Vector3(x, 60, 0);
        Net::NetworkEntity* shot = (*a)->Instantiate(id, OwnToken(), at);
        ASSERT_NE(shot, nullptr) << Ids::Names[id];
        ASSERT_NE(shot->gameObject()->GetComponent<Marvane::SpawnedProjectile>(), nullptr) << Ids::Names[id];
        PutOnLayer(*shot->gameObject(), layer);
        shots.push_back({id, shot->NetworkId()});
    }
    std::set<std::uint64_t> onHost, onB;
    Pump([&] {
        for (const Shot& shot : shots) {
            if ((*host)->FindEntity(shot.entity) != nullptr) onHost.insert(shot.entity.Value);
            if ((*b)->FindEntity(shot.entity) != nullptr) onB.insert(shot.entity.Value);
        }
        return onHost.size() == shots.size() && onB.size() == shots.size();
    }, 3.0);
    for (const Shot& shot : shots) {
        EXPECT_EQ(onHost.count(shot.entity.Value), 1u) << Ids::Names[shot.id] << " on the host";
        EXPECT_EQ(onB.count(shot.entity.Value), 1u) << Ids::Names[shot.id] << " relayed to B";
    }
    EXPECT_EQ((*host)->EntityRejections(fromA, Net::EntityRejection::RefusedByGame), refusedBefore);
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA), 0);
}

// The game's ground mine deals its own fixed hit through its activator: the host takes it from
// the mine's owner and every peer applies it once.
TEST_F(CombatPolicyNetTest, TheGiftEventsAClientPostsAreDroppedCountedAndNotRelayed) {
    StartMatch();
    if (HasFatalFailure()) return;
    Judge({
        {"a gift placed by A", [&] { SendGift<Marvane::CalendarEventObjectCreated>(3); }, false},
        {"a gift collected by A", [&] { SendGift<Marvane::CalendarEventObjectCollected>(3); }, false},
    });
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA, RejectionKind::HostOnlyEvent), 2);
}

TEST_F(CombatPolicyNetTest, ARealMinesActivatorHitPasses) {
    StartMatch();
    if (HasFatalFailure()) return;
    SendHitsThroughTheGameplayHandler();
    if (HasFatalFailure()) return;
    Marvane::WeaponCatalogueRecord record;
    std::string error;
    ASSERT_TRUE(Marvane::WeaponCatalogue::Read(record, error)) << error;
    const int mineDamage = record.GroundDonutMine.damage;
    ASSERT_GT(mineDamage, 0);
    ASSERT_TRUE(RunUntilUnprotected());
    const std::vector<int> start = HealthsOf(PlayerB);
    ASSERT_EQ(start, std::vector<int>(3, start[0]));
    ASSERT_GT(start[0], mineDamage);
    const int heardBefore = heard->damages;

    // Dropped onto B's copy on A, on A's layer.
    Use(*a);
    const Kart* target = a->KartOf(PlayerB);
    Net::NetworkEntity* mine = (*a)->Instantiate(Ids::GroundDonutMineProjectile, OwnToken(),
                                                 target->transform()->position() + Engine::Vector3(0, 1.5f, 0));
    ASSERT_NE(mine, nullptr);
    PutOnLayer(*mine->gameObject(), a->KartOf(PlayerA)->gameObject()->layer());
    ASSERT_TRUE(Pump([&] { return HealthsOf(PlayerB)[1] < start[1]; }, 3.0)) << "the mine hit B's copy on A";
    EXPECT_EQ(start[1] - HealthsOf(PlayerB)[1], mineDamage);
    EXPECT_TRUE(Pump([&] { return HealthsOf(PlayerB) == std::vector<int>(3, start[0] - mineDamage); }, 3.0))
        << HealthsOf(PlayerB)[0] << " " << HealthsOf(PlayerB)[1] << " " << HealthsOf(PlayerB)[2];
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(HealthsOf(PlayerB), std::vector<int>(3, start[0] - mineDamage)) << "once";
    EXPECT_EQ(heard->damages - heardBefore, 1) << "B heard the one hit";
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA), 0);
}

}  // namespace
}  // namespace MarvaneTest
