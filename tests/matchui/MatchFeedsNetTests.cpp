/*
 * Plays one kill through a dedicated server and two clients and compares what each peer ends up
 * displaying. Every peer is equipped with its own data and notification manager, the clients also
 * with a kill feed, and frames are then pumped until the hit has reached the host and the kill has
 * come back to both feeds. Lookups such as ServiceLocator::Instance() name no peer, so Use(peer)
 * has to select one before its services are looked up or its display is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogViews.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "matchui/BattleNotificationDialogContext.h"
#include "matchui/BattleNotificationDialogState.h"
#include "matchui/BattleNotificationManager.h"
#include "matchui/KillFeedContainer.h"
#include "matchui/KillFeedItem.h"
#include "matchui/MatchFeedsViews.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/LethalHits.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::KillEventTypeId;
using TarnwellKartPhysics::Kart;
using UI::BattleNotification::BattleNotificationManager;

// A dedicated match server and two clients, each peer with the battle notifications and its
// player's data, each client with its HUD's kill feed, built before the karts spawn.
class MatchFeedsNetTest : public MatchFixture {
protected:
    // The kill comes from a real pizza.
    bool UsesWeapons() const override { return true; }
    // What Equip set up for one peer, as non-owning pointers. feed stays null for a peer without a
    // HUD, so the host's must not be dereferenced.
    struct Feeds {
        BattleNotificationManager* notifications = nullptr;
        Marvane::KillFeedContainer* feed = nullptr;
        Marvane::DataManager* data = nullptr;
    };

    // The app root and the dialogs canvas are made once for the whole test, not per peer, and
    // before any Equip call brings up a notification manager.
    void SetUp() override {
        MatchFixture::SetUp();
        MakeObject("Root")->AddComponent<TestAppRoot>();
        Marvane::Dialogs::DialogViews::CreateDialogsCanvas();
    }

    // Selects the peer, then registers localization, data and notifications in that order.
    // OnSceneChanged is called by hand; the toast view is not there on return, so the test waits
    // for it on the clients.
    Feeds Equip(MatchPeer& peer, bool hud) {
        Use(peer);
        Feeds feeds;
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        feeds.data = MakeObject(peer.name + " Data")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(feeds.data);
        feeds.data->Init();
        feeds.notifications = registry->AddOwned(std::make_unique<BattleNotificationManager>());
        feeds.notifications->Init();
        feeds.notifications->OnSceneChanged();
        if (hud) {
            Engine::GameObject* root = Engine::GameObject::Create(peer.name + " HUD", nullptr, true);
            root->AddComponent<Engine::UI::Canvas>();
            feeds.feed = Marvane::MatchFeedsViews::Build(root->transform()).killFeed;
        }
        return feeds;
    }
    static Kart* CopyOn(const MatchPeer& peer, std::uint64_t id) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && ref->NetworkId == id) return ref.Get();
        return nullptr;
    }
    // A fixture member outlives the test body and TearDown, so the handler given its address
    // through UseRuntime points at a live object during both.
    Net::NetworkRuntime idle;

    // True once no kart on this peer has a status other than the default one. An empty kart list
    // gives false, so a wait on this cannot succeed before the karts spawn.
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
};

TEST_F(MatchFeedsNetTest, AKillFromOneClientsKartOnAnothersShowsInBothFeedsWithPointsAndAToastOnlyForTheKiller) {
    MatchPeer& host = StartDedicatedHost({"pA", "pB"});
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Feeds onHost = Equip(host, false);
    MatchPeer& a = JoinClient("pA", Roster(18));
    Feeds onA = Equip(a, true);
    MatchPeer& b = JoinClient("pB");
    Feeds onB = Equip(b, true);
    ASSERT_TRUE(RunUntilSpawned());
    // The host decides whether the hit kills, so its kart copies must have lost their protection,
    // besides both clients having started the round.
    ASSERT_TRUE(Pump([&] { return a.gameplay.RoundStarted() && b.gameplay.RoundStarted() && Unprotected(host); }, 10.0));
    ASSERT_TRUE(Pump([&] { return onA.notifications->View() != nullptr && onB.notifications->View() != nullptr; }, 1.0));
    // Changed on B only, and after its view has loaded, so a missing toast there comes from the
    // filter and not from a missing view.
    onB.data->CurrentUser()->SettingsDataContainer().AdditionalSettings.showAllBattleNotifications = false;

    ASSERT_TRUE(Pump([&] { return Unprotected(host) && Unprotected(a) && Unprotected(b); }, 8.0));
    // What the host sends on its own (its kills) goes through the network service's in-match
    // handler; tied to a runtime that never runs, it takes none of the received events.
    networkService->StartAsServer(false);
    ASSERT_NE(networkService->Gameplay(), nullptr);
    networkService->Gameplay()->UseRuntime(&idle);

    // Killer and victim are each taken from their owner's peer. The name checks further down
    // compare a row only with karts of the same peer.
    Use(a);
    const int playerA = a.Registry().MyPlayerData()->PlayerId;
    Kart* killerOnA = a.karts.MyKart();
    Use(b);
    const int playerB = b.Registry().MyPlayerData()->PlayerId;
    Kart* victimOnB = b.karts.MyKart();
    ASSERT_TRUE(killerOnA && victimOnB);
    // Applied to all three peers, since the throw starts on A while the death is decided on the
    // host.
    MakeLethalThrower({&host, &a, &b}, playerA);

    // A's pizza hits B's kart on A, which sends the hit on; the host's copy of B's kart dies of it,
    // and the host classifies the kill (the match's first: Kill and FirstBlood) and sends it to all.
    Use(a);
    Kart* victimOnA = a.KartOf(playerB);
    ASSERT_NE(victimOnA, nullptr);
    ASSERT_TRUE(ThrowPizza(a, playerA, playerB));
    // Waiting for both feeds covers the whole trip to the host and back, and makes the later
    // front() calls valid.
    ASSERT_TRUE(Pump([&] { return !onA.feed->Items().empty() && !onB.feed->Items().empty(); }, 3.0));

    Use(a);
    // The expected amount is for Kill alone: the row adds nothing for FirstBlood, though this kill
    // counts as both.
    const int points = Model::StaticDatas::StaticDataLoader::Current()
                           ->GamePlayProcess()
                           .GetKillPoints({KillEventTypeId::Kill}, victimOnA, killerOnA, true)
                           .Total();
    Marvane::KillFeedItem* rowOnA = onA.feed->Items().front().Get();
    EXPECT_EQ(rowOnA->killerName->text, killerOnA->KartName().substr(0, 12));
    EXPECT_EQ(rowOnA->victimName->text, victimOnA->KartName().substr(0, 12));
    // The points text sits inside a block, and it is that parent object which is switched on or
    // off.
    EXPECT_TRUE(rowOnA->trophiesAmount->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(rowOnA->trophiesAmount->text, "+" + std::to_string(points));
    auto* toastOnA = onA.notifications->View();
    ASSERT_NE(toastOnA->State(), nullptr) << "the killer's own toast";
    ASSERT_TRUE(toastOnA->State()->KillEvent.has_value());
    EXPECT_EQ(toastOnA->State()->KillEvent->KillEvent, KillEventTypeId::Kill) << "the kill first, then its first blood";
    EXPECT_TRUE(toastOnA->_pointsPanel->activeSelf());

    Use(b);
    Marvane::KillFeedItem* rowOnB = onB.feed->Items().front().Get();
    EXPECT_EQ(rowOnB->victimName->text, victimOnB->KartName().substr(0, 12));
    EXPECT_FALSE(rowOnB->trophiesAmount->transform()->parent()->gameObject()->activeSelf()) << "not B's kill";
    // A null state means no toast is showing. The queue is checked as well, because a filtered
    // kill must not wait there for later.
    EXPECT_EQ(onB.notifications->View()->State(), nullptr) << "show-all off: another player's kill";
    EXPECT_EQ(onB.notifications->QueuedCount(), 0u);

    Use(host);
    EXPECT_EQ(onHost.notifications->View(), nullptr) << "the match server builds no view";
    EXPECT_EQ(onHost.notifications->QueuedCount(), 0u);
}

}  // namespace
}  // namespace MarvaneTest
