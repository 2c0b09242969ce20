/*
 * Checks which hits and rams a client reports as telemetry, in a match of a dedicated host and two
 * clients. SetUp joins the clients, registers the data and analytics services while A is current,
 * and waits until the round runs and A's karts are unprotected. Each test then damages or drives
 * karts as A sees them and reads the event names and JSON back from the service's pool. Use picks
 * the peer that the following calls work on, so the tests switch to B to ask for its player and
 * back to A before they act.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "combat/InvincibilityBuff.h"
#include "combat/PizzaShieldBuff.h"
#include "karts/Kart.h"
#include "platform/physics/Rigidbody.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "support/MatchFixture.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/PostponedEventsPool.h"

namespace MarvaneTest {
namespace {

using TarnwellKartPhysics::Kart;

// A dedicated host and two clients; client A has the analytics service and a player who allows
// telemetry. Signed out of the backend, the service keeps its events in its pool.
class KartAnalyticsNetTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        StartDedicatedHost({"p1", "p2"});
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2");
        // A has to be current before the locator is asked for, so that the services registered
        // below are A's.
        Use(*a);
        auto* registry = Marvane::ServiceLocator::Instance();
        auto* data = MakeObject("A Data")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
        data->CurrentUser()->AnalyticsSettingsContainer().IsActiveTelemetry = true;
        analytics = registry->AddOwned(std::make_unique<Marvane::AnalyticsManager>());
        analytics->Init();
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && Unprotected(*a); }, 10.0));
    }
    // True once each kart in the peer's list has its default status. Null references are skipped,
    // and an empty list gives false, so a wait on this cannot end before there are karts.
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
    // Flattens the pool into event names in pool order, since one request can hold several events.
    // Reading takes nothing out, so the counts add up over the hits of a test.
    std::vector<std::string> Pooled() const {
        std::vector<std::string> names;
        for (const auto& entry : analytics->Pool().Telemetry())
            for (const auto& event : entry.request.Events) names.push_back(event.Name);
        return names;
    }

    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Marvane::AnalyticsManager* analytics = nullptr;
};

TEST_F(KartAnalyticsNetTest, TheOwnKartsProjectileHitIsAWeaponHitAndAHitWithoutAProjectileIsNone) {
    Use(*b);
    // A finds its copy of B's kart by player id, and the id is asked for while B is current.
    const int playerB = b->Registry().MyPlayerData()->PlayerId;
    Use(*a);
    Kart* mine = a->karts.MyKart();
    Kart* other = a->KartOf(playerB);
    ASSERT_TRUE(mine && other);
    ASSERT_TRUE(mine->IsMyVehicle);

    // The reason and the dealer are those of a weapon hit, but no projectile type is set; that
    // alone keeps the event away.
    Marvane::DamageParameters rammed(5, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    rammed.DamageDealer = other;
    mine->Health->TakeDamage(rammed);
    EXPECT_TRUE(Pooled().empty()) << "no projectile, no weapon hit";

    Marvane::DamageParameters shot(5, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    shot.DamageDealer = other;
    shot.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    mine->Health->TakeDamage(shot);
    ASSERT_EQ(Pooled(), std::vector<std::string>{"WeaponHit"});
    // The pool was just shown to hold a single event, so the last entry's first event is the
    // WeaponHit.
    const std::string payload = analytics->Pool().Telemetry().back().request.Events[0].PayloadJSON;
    EXPECT_NE(payload.find("\"weaponId\":\"SodaLauncher\""), std::string::npos) << payload;

    // Another peer's kart taking the same hit reports nothing.
    other->Health->TakeDamage(shot);
    EXPECT_EQ(Pooled().size(), 1u);
}

// A hit the own kart shrugs off (a pizza slice, then an invincibility) is a DamageIgnored naming
// what stopped it; another peer's kart shrugging one off reports nothing.
TEST_F(KartAnalyticsNetTest, TheOwnKartsIgnoredHitsAreDamageIgnoredWithWhatStoppedThem) {
    Use(*b);
    const int playerB = b->Registry().MyPlayerData()->PlayerId;
    Use(*a);
    Kart* mine = a->karts.MyKart();
    Kart* other = a->KartOf(playerB);
    ASSERT_TRUE(mine && other);

    Marvane::DamageParameters shot(5, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    shot.DamageDealer = other;
    shot.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    shot.AirProjectileHit = true;
    mine->Buffs.Add(std::make_shared<Marvane::PizzaShieldBuff>(1, 100.0f))->Apply(mine, nullptr);
    EXPECT_EQ(mine->Health->TakeDamage(shot), 0);
    mine->Buffs.Add(std::make_shared<Marvane::InvincibilityBuff>(5.0f, true))->Apply(mine, nullptr);
    EXPECT_EQ(mine->Health->TakeDamage(shot), 0);

    std::vector<std::string> types;
    for (const auto& entry : analytics->Pool().Telemetry())
        for (const auto& event : entry.request.Events) {
            EXPECT_EQ(event.Name, "DamageIgnored");
            // The marker is 8 characters long, so the value starts at at + 8 and runs to the next
            // quote: "type":"Pizza" yields Pizza. A payload without the field adds nothing, and
            // the comparison after the loop then fails on the missing entry.
            const auto at = event.PayloadJSON.find("\"type\":\"");
            if (at != std::string::npos)
                types.push_back(event.PayloadJSON.substr(at + 8, event.PayloadJSON.find('"', at + 8) - at - 8));
        }
    EXPECT_EQ(types, (std::vector<std::string>{"Pizza", "InvincibilityWZ"}));

    other->Buffs.Add(std::make_shared<Marvane::InvincibilityBuff>(5.0f, false))->Apply(other, nullptr);
    other->Health->TakeDamage(shot);
    EXPECT_EQ(Pooled().size(), 2u);
}

// The own kart driven into another player's kart on open ground rams it: one VehicleRammed with
// both karts' types and the target's player.
TEST_F(KartAnalyticsNetTest, TheOwnKartRammingAnotherPlayersKartIsAVehicleRammed) {
    Use(*b);
    Kart* theirs = b->karts.MyKart();
    ASSERT_NE(theirs, nullptr);
    const int playerB = b->Registry().MyPlayerData()->PlayerId;
    Use(*a);
    Kart* mine = a->karts.MyKart();
    Kart* copy = a->KartOf(playerB);
    ASSERT_TRUE(mine && copy);
    const Engine::Vector3 spot = mine->rb->position();
    const Engine::Vector3 ahead = mine->rotator->forward();
    // Worked out once, so the point where B's kart is held and the line the own kart drives along
    // stay the same through the test.
    const Engine::Vector3 target = spot + ahead * 8.0f;
    // B's kart stands still ahead of the own kart, as A sees it.
    auto hold = [&] {
        theirs->rb->SetPosition(target);
        theirs->rb->SetVelocity({});
    };
    // The position is set on B's own kart, and A's copy has to catch up over the network. Driving
    // off before the copy is within 0.3 of the target could miss it.
    ASSERT_TRUE(Pump([&] {
        hold();
        return Engine::Vector3::Distance(copy->rb->position(), target) < 0.3f;
    }, 5.0));

    int rams = 0;
    const auto token = mine->OnVehicleRammed.Subscribe([&](const TarnwellKartPhysics::KartRammingParam&) { ++rams; });
    mine->SetAccel(1);
    // The speed is renewed until the first ram and not after it, so the kart is not pushed into a
    // second one. At 25 the gap of 8 closes in about a third of a second, well within the limit of
    // 3.0.
    EXPECT_TRUE(Pump([&] {
        hold();
        if (rams > 0) return true;
        mine->rb->SetVelocity(ahead * 25.0f);
        return false;
    }, 3.0));
    // The handler refers to the local counter, so it is removed before that goes out of scope.
    // EXPECT_TRUE does not leave the test, so a wait that ran out gets here too.
    mine->OnVehicleRammed.Unsubscribe(token);
    mine->SetAccel(0);
    ASSERT_EQ(rams, 1);
    ASSERT_EQ(Pooled(), std::vector<std::string>{"VehicleRammed"});
    const std::string payload = analytics->Pool().Telemetry().back().request.Events[0].PayloadJSON;
    EXPECT_NE(payload.find("\"targetId\":\"" + copy->PlayerData->BackendId + "\""), std::string::npos) << payload;
    // With an empty id the search above would look for an empty targetId and prove little, so the
    // id itself is checked as well.
    EXPECT_FALSE(copy->PlayerData->BackendId.empty());
}

}  // namespace
}  // namespace MarvaneTest
