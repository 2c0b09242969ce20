/*
 * Builds a solo match in the lives mode and gives tests handles on its station, lives, popups and
 * karts. StartSolo must run first, since the other methods that read the match or the station go
 * through pointers it sets. It starts the match, then adds the app services, the user's karts and
 * the station, and at last runs frames until no kart has a spawn status left.
 */
#include "support/LivesMatchFixture.h"

#include <algorithm>
#include <memory>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/WZStation.h"
#include "match/WZStationsController.h"
#include "matchui/DeathRecapViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/TestAppRoot.h"
#include "support/TestStation.h"

namespace MarvaneTest {

using Marvane::Enumerators::KartId;
using TarnwellKartPhysics::Kart;

void LivesMatchFixture::StartSolo() {
    // The karts take the items at their wake.
    catalogue = CreateTestCatalogue();
    Marvane::DeathRecapViews::RegisterAll();
    solo = &StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(19));
    // The services registered below go into whichever locator is in place, so the solo peer's must
    // be there.
    Use(*solo);
    Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    auto* registry = Marvane::ServiceLocator::Instance();
    registry->AddOwned(std::make_unique<Marvane::SceneManager>())->SetCurrentScene(Marvane::SceneType::Gameplay);
    dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
    registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
    Marvane::NotificationsCanvas::Create();
    popups = registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
    popups->Init();
    auto* data = Engine::GameObject::Create("Data")->AddComponent<Marvane::DataManager>();
    registry->Add<Marvane::DataManager>(data);
    data->Init();
    for (KartId id : {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1}) {
        auto kart = std::make_shared<Model::UserKartData>(id);
        kart->bought = kart->favourite = true;
        data->CurrentUser()->KartsDataContainer().Karts.push_back(kart);
    }
    // The station and the controller are both given the address of the same settings, which are a
    // fixture member and so outlast this call.
    station = MakeTestStation("Station", {400, 0, 400}, &stationSettings);
    stations()->Init(&stationSettings);
    ASSERT_EQ(stations()->Stations().size(), 1u);
    // The test catalogue's weapon in the second slot, after a booster.
    ASSERT_TRUE(station->SetSlotIDs({static_cast<int>(Marvane::PowerupType::Nitro),
                                     static_cast<int>(Marvane::PowerupType::SodaLauncher),
                                     static_cast<int>(Marvane::PowerupType::RepairKit)}));
    // Waits up to 8 seconds; a hit during the spawn protection would not test what a later one
    // does.
    ASSERT_TRUE(Pump(
        [&] {
            for (const auto& ref : solo->karts.Karts())
                if (ref && !ref->VehicleStatus.IsDefault()) return false;
            return true;
        },
        8.0));
}

Marvane::WZStationsController* LivesMatchFixture::stations() { return solo->gameplay.WZStationsController(); }

// None when the match's death controller is of another kind than the lives mode's.
Marvane::DeathControllerImmortal* LivesMatchFixture::lives() {
    return dynamic_cast<Marvane::DeathControllerImmortal*>(solo->karts.DeathController());
}

Kart* LivesMatchFixture::FirstBot() {
    // List entries can be empty references, and a bot without a player is passed over.
    for (const auto& ref : solo->karts.Karts())
        if (ref && ref->IsBot && ref->Player != nullptr) return ref.Get();
    return nullptr;
}

// The dealer decides the reason: with one it is a weapon hit that names its projectile, without
// one it is zone damage with no projectile type set.
void LivesMatchFixture::Kill(Kart* kart, Kart* dealer) {
    Marvane::DamageParameters hit(5000, Marvane::DamageReason(dealer != nullptr ? Marvane::DamageReasonId::WeaponFromAnotherKart
                                                                                : Marvane::DamageReasonId::OutOfZone));
    hit.DamageDealer = dealer;
    if (dealer != nullptr) hit.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    kart->Health->TakeDamage(hit);
}

// Without exit points the answer stays at 1e9, so a check for a short distance fails.
float LivesMatchFixture::DistanceToExit(const Kart* kart) const {
    float best = 1e9f;
    for (Engine::Transform* point : station->spawnPointsContainer->Children())
        best = std::min(best, Engine::Vector3::Distance(kart->transform()->position(), point->position()));
    return best;
}

}  // namespace MarvaneTest
