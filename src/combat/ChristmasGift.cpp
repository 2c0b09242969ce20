/*
 * Detects the kart that may collect a gift and shows the collected state, while the spawner
 * decides what a collection means. OnTriggerEnter raises OnCollected on the client or the host; on
 * a client the spawner answers by calling Collect. That sets the flag Update waits for, adds to
 * the local player's statistics and asks for a notification.
 */
#include "combat/ChristmasGift.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/BattleNotificationManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Marvane {

namespace {

constexpr float SnapCastLength = 20.0f;
constexpr float SnapHeight = 0.5f;

}  // namespace

// Settles the gift 0.5 above the ground found within 20 units below its point: ground at height 3
// puts it at 3.5. Without a hit it stays where it was created. Trigger volumes do not count as
// ground.
void ChristmasGift::Start() {
    Engine::RaycastHit hit;
    const int ground = 1 << Engine::LayerMask::NameToLayer("Default");
    if (Engine::Physics::Raycast(transform()->position(), Engine::Vector3::Down(), hit, SnapCastLength, ground,
                                 Engine::QueryTriggerInteraction::Ignore))
        transform()->SetPosition(hit.point + Engine::Vector3::Up() * SnapHeight);
}

void ChristmasGift::Update() {
    // Scaling by the frame time keeps the spin at two turns a second; a frame of 0.02 seconds
    // turns it 14.4 degrees.
    if (IsCollected) transform()->Rotate(Engine::Vector3(0, SpinSpeed * Engine::Time::DeltaTime(), 0));
}

// The rise and shrink tweens started by the spawner work on this transform and must not outlive
// it.
void ChristmasGift::OnDestroy() { Tweening::TweenManager::KillByTarget(transform()); }

// The client's own kart collects its gifts at once; on the host a copy reacts only to the kart
// of the client it belongs to. Bots own no client connection, so they never collect.
void ChristmasGift::OnTriggerEnter(Engine::Collider& other) {
    TarnwellKartPhysics::Kart* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform());
    if (kart == nullptr) return;
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    // The client case has to come first: Client is none there, so the host's checks below would
    // turn the kart away.
    if (kart->IsMyVehicle && runtime != nullptr && runtime->IsClient()) {
        OnCollected.Raise(this);
        return;
    }
    if (Client.IsNone() || runtime == nullptr || !runtime->IsServer() || kart->NetworkEntity == nullptr) return;
    // Copies for several clients can lie at one point on the host, so the kart's owner is compared
    // with the gift's client before anything is raised.
    if (runtime->OwnerConnection(kart->NetworkEntity->NetworkId()) != Client) return;
    OnCollected.Raise(this);
}

void ChristmasGift::Collect() {
    // Set before the lookups, so the gift spins even when there is no local player; in that case
    // the count and the notification are skipped.
    IsCollected = true;
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    PlayersRegistry* registry = gameplay != nullptr ? gameplay->PlayersRegistry() : nullptr;
    MatchPlayerBehaviour* me = registry != nullptr ? registry->MyPlayer() : nullptr;
    if (me == nullptr) {
        Engine::Debug::LogWarning("MyPlayer already disposed!");
        return;
    }
    ++me->Data().PlayerStatistics.christmasGiftsCollected;
    if (auto* notifications = OptionalService<::UI::BattleNotification::BattleNotificationManager>()) {
        ::UI::BattleNotification::BattleNotificationState request;
        auto* karts = ServiceLocator::TryGet<KartManager>();
        request.EventSource = karts != nullptr ? karts->MyKart() : nullptr;
        request.EventItemInteraction = Enumerators::CalendarEventType::Christmas;
        notifications->Add(request);
    }
}

}  // namespace Marvane
