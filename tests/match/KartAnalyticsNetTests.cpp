#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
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
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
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
    const int playerB = b->Registry().MyPlayerData()->PlayerId;
    Use(*a);
    Kart* mine = a->karts.MyKart();
    Kart* other = a->KartOf(playerB);
    ASSERT_TRUE(mine && other);
    ASSERT_TRUE(mine->IsMyVehicle);

    Marvane::DamageParameters rammed(5, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    rammed.DamageDealer = other;
    mine->Health->TakeDamage(rammed);
    EXPECT_TRUE(Pooled().empty()) << "no projectile, no weapon hit";

    Marvane::DamageParameters shot(5, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    shot.DamageDealer = other;
    shot.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    mine->Health->TakeDamage(shot);
    ASSERT_EQ(Pooled(), std::vector<std::string>{"WeaponHit"});
    const std::string payload = analytics->Pool().Telemetry().back().request.Events[0].PayloadJSON;
    EXPECT_NE(payload.find("\"weaponId\":\"SodaLauncher\""), std::string::npos) << payload;

    // Another peer's kart taking the same hit reports nothing.
    other->Health->TakeDamage(shot);
    EXPECT_EQ(Pooled().size(), 1u);
}

}  // namespace
}  // namespace MarvaneTest
