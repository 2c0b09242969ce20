/*
 * Drives the combat HUD's aim marker, weapon button and buff panel through a networked match whose
 * host and two clients run together in the test process. Tests that need a match call StartMatch,
 * give a kart a weapon and pump frames until the HUD, the weapon slot or another peer's copy shows
 * the expected state. Use selects the peer that the next lookups and actions belong to, so it
 * precedes weapon grants and shots. A failed ASSERT inside StartMatch or GiveA ends only that
 * helper, so HasFatalFailure tells the test whether to go on. The last two tests build a bare
 * marker without a match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BoosterCatalogue.h"
#include "combat/BuffPanel.h"
#include "combat/CombatHud.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/ItemCatalogues.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/SodaLauncher.h"
#include "combat/SpawnedProjectile.h"
#include "combat/WeaponAimUI.h"
#include "combat/WeaponButton.h"
#include "combat/WeaponCatalogue.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "match/DeathController.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using Marvane::WeaponAimUI;
using TarnwellKartPhysics::Kart;

// A dedicated host and clients A (player 0) and B (player 1) in a full match of bots, with the
// game's weapons in the catalogue. A has the combat HUD on a 1920 x 1080 screen and the match
// camera following its kart; the tests read the HUD's view models.
class CombatHudMatchTest : public MatchFixture {
protected:
    // The ids KartOf takes: A joins as p1 and B as p2.
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    // The loader's settings outlive a single test, so the saved records go back before the base
    // teardown runs. Otherwise a record erased by one test would be missing in the next.
    void TearDown() override {
        Model::StaticDatas::StaticDataLoader::Current()->hudSettingData = _hudSettings;
        MatchFixture::TearDown();
    }

    // The order is fixed: templates and host, the item catalogue, the clients, then the HUD and
    // the camera object, and only then the spawn. The HUD must exist and be subscribed to before a
    // weapon is given, so that shows and hides count from the first event.
    void StartMatch() {
        Engine::Screen::SetSize(1920, 1080);
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::ItemCatalogues::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1", "p2"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        // The object stays inactive while Build fills it, so its components wake with the
        // catalogue complete.
        catalogue->SetActive(false);
        Marvane::ItemCatalogues::Build(*catalogue);
        catalogue->SetActive(true);
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        Use(*a);
        hud = Marvane::CombatHud::Build();
        aim = hud->weaponAim;
        ASSERT_NE(aim, nullptr);
        // Counting the events lets a test tell a marker that is merely visible from one that
        // raised its show exactly once. The fixture is passed as the owner of both subscriptions.
        aim->OnAimShow.Subscribe([this] { ++shows; }, this);
        aim->OnAimHide.Subscribe([this] { ++hides; }, this);
        Engine::GameObject* cameraObject = MakeObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        a->camera = TarnwellKartPhysics::KartCameraContent::Build(*cameraObject);
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        // The round's start alone isn't enough, as karts may still carry a vehicle status then.
        // Each peer holds its own copies, so the wait covers all three.
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
        // The weapons send their hits through the network service's in-match handler, which
        // sends each on the runtime of the kart it names; its own runtime never runs.
        networkService->StartAsServer(false);
        ASSERT_NE(networkService->Gameplay(), nullptr);
        networkService->Gameplay()->UseRuntime(&idle);
        Use(*a);
        // The kart can be looked up only after the spawn, and the camera needs it as its target.
        // The half second at the end gives the camera time to settle before points on the screen
        // are compared.
        own = a->KartOf(PlayerA);
        ASSERT_NE(own, nullptr);
        a->camera->Initialize(own, true);
        Run(0.5);
    }

    // An empty list counts as still protected, so a peer that has no karts yet keeps the wait
    // going. Null references are skipped.
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
    // B's kart, on B, stands `ahead` metres in front of A's kart and `aside` to its right, as A's
    // rotator faces; true once A's copy of B is there too.
    bool PlaceB(float ahead, float aside) {
        const Kart* shooter = a->KartOf(PlayerA);
        Engine::Vector3 forward = shooter->rotator->forward();
        forward.y = 0;
        forward = forward.Normalized();
        // Forward is flattened and normalised again first, so a tilted kart doesn't shorten the
        // distance. Right is forward turned by a quarter: facing (0, 0, 1) gives (1, 0, 0), so 25
        // ahead and 3 aside puts B 25 m along z and 3 m along x from A.
        const Engine::Vector3 right{forward.z, 0, -forward.x};
        const Engine::Vector3 spot = shooter->transform()->position() + forward * ahead + right * aside;
        // The move is made on B's own peer and reaches A through the network, which is why the
        // wait below watches A's copy. B is the last peer selected here, so callers select A again
        // before they act for it.
        Use(*b);
        Kart* mine = b->KartOf(PlayerB);
        mine->transform()->SetPosition(spot);
        // Body and transform are set together and the velocity is cleared, so the physics step
        // doesn't carry the kart off the spot.
        if (Engine::Rigidbody* body = mine->rb.Get()) {
            body->SetPosition(spot);
            body->SetVelocity(Engine::Vector3::Zero());
        }
        return Pump([&] { return (a->KartOf(PlayerB)->transform()->position() - spot).Magnitude() < 0.5f; }, 3.0);
    }
    // The weapon goes through the ItemCaster of A's own kart, and the HUD reacts within the call,
    // so tests check the marker straight afterwards without running a frame.
    void GiveA(PowerupType type) {
        Use(*a);
        auto* item = TarnwellKartPhysics::ItemManager::Instance()->GetItem(type);
        ASSERT_NE(item, nullptr);
        own->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(item, 10, true);
    }
    // Without an InputManager the event is raised directly, so the subscribers hear of the change
    // either way.
    static void LookBack(bool on) {
        if (auto* input = TarnwellKartPhysics::InputManager::Instance.Get())
            input->SetLookBack(on);
        else
            TarnwellKartPhysics::InputManager::OnLookBackChanged.Raise(on);
    }
    // Searches the fixture's own copy of the settings, not the loader's, so a record a test has
    // erased there is still found here. The pointer leads into that copy and is null for a kind
    // without a record.
    const Marvane::Contexts::HUD::WeaponAimData* Record(PowerupType type) const {
        for (const auto& record : _hudSettings.weaponAimData)
            if (record.Type == type) return &record;
        return nullptr;
    }
    // Where a world point is on A's screen, in canvas units.
    Engine::Vector2 OnScreen(Engine::Vector3 world) const {
        // The camera answers in pixels while the marker's position is in canvas units, so both
        // axes are divided by the marker's scale factor. With a factor of 1.25, pixel 1200 becomes
        // 960 units.
        const Engine::Vector3 pixels = a->camera->Camera()->WorldToScreenPoint(world);
        return {pixels.x / aim->ScaleFactor(), pixels.y / aim->ScaleFactor()};
    }
    Engine::Vector3 RestingPoint() const {
        // Where the marker belongs while it isn't placed on a target: a fixed distance along the
        // rotator's forward, tilt included, unlike the flattened direction in PlaceB.
        return own->rotator->position() + own->rotator->forward() * WeaponAimUI::RestingDistance;
    }
    Engine::Transform* BOnA() const { return a->KartOf(PlayerB)->transform(); }
    // The host's first bot, its copy on A's peer, and A's own kart 12 m in front of it, facing
    // away; true once the host's copy of A is there too. A's peer is current afterwards.
    bool PlaceAAheadOfAHostBot(Kart*& bot) {
        bot = nullptr;
        // Takes the first bot on the host's list. With no bot there, the result is false and the
        // reference stays null.
        for (const auto& ref : host->karts.Karts())
            if (ref && ref->IsBot) {
                bot = ref.Get();
                break;
            }
        if (bot == nullptr) return false;
        Engine::Vector3 forward = bot->rotator->forward();
        forward.y = 0;
        const Engine::Vector3 spot = bot->transform()->position() + forward.Normalized() * 12.0f;
        Use(*a);
        own->transform()->SetPosition(spot);
        if (Engine::Rigidbody* body = own->rb.Get()) {
            body->SetPosition(spot);
            body->SetVelocity(Engine::Vector3::Zero());
        }
        // The host's copy is a different object from own, so it is recognised by its network id.
        // The wait ends once that copy is within half a metre of the spot.
        const std::uint64_t id = own->NetworkId;
        const bool there = Pump([&] {
            for (const auto& ref : host->karts.Karts())
                if (ref && ref->NetworkId == id) return (ref->transform()->position() - spot).Magnitude() < 0.5f;
            return false;
        }, 3.0);
        Use(*a);
        return there;
    }
    // The condition is never met, so Pump runs for the whole time and its result says nothing.
    void Run(double seconds) { Pump([] { return false; }, seconds); }

    // Filled by StartMatch; the tests that build a bare marker leave these null.
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Kart* own = nullptr;
    Marvane::CombatHud* hud = nullptr;
    WeaponAimUI* aim = nullptr;
    int shows = 0, hides = 0;
    // A member rather than a local of StartMatch, because the in-match handler is handed its
    // address and the match goes on after StartMatch returns.
    Net::NetworkRuntime idle;
    // The content's records, put back after a test that took one away.
    Model::StaticDatas::HUDSettingObject _hudSettings = Model::StaticDatas::StaticDataLoader::Current()->hudSettingData;
};

// Follows one lock from the marker on A, through the can that takes over its target, to the health
// of B's kart on all three peers.
TEST_F(CombatHudMatchTest, AnEnemyInTheConeLocksTheMarkerAndTheNextSodaCanHomesOnItOnEveryPeer) {
    StartMatch();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(aim->Visible()) << "no weapon yet";
    GiveA(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(aim->Visible());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(aim->Sprite(), Record(PowerupType::SodaLauncher)->AimTextureDefault);

    // Ahead and to the side: a can fired straight would pass it by.
    ASSERT_TRUE(PlaceB(25.0f, 3.0f));
    Use(*a);
    ASSERT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5)) << "found within a few frames";
    // The slot has its target already; the extra time is for the marker to get there before its
    // position is compared.
    Run(0.5);
    EXPECT_EQ(own->Weapon->CurrentTarget, BOnA());
    EXPECT_EQ(aim->Sprite(), Record(PowerupType::SodaLauncher)->AimTextureActive);
    // The two distances work as a pair: within 15 units of the target and more than 40 from the
    // resting point, so a marker that stayed at rest or stopped halfway fails.
    EXPECT_LT((aim->AnchoredPosition() - OnScreen(BOnA()->position())).Magnitude(), 15.0f)
        << "the marker sits on the target";
    EXPECT_GT((aim->AnchoredPosition() - OnScreen(RestingPoint())).Magnitude(), 40.0f) << "and not ahead";

    // The can takes the marker's target when it spawns; every peer sees its copy curve to B.
    const std::vector<int> start{host->KartOf(PlayerB)->Health->CurrentValue(), a->KartOf(PlayerB)->Health->CurrentValue(),
                                 b->KartOf(PlayerB)->Health->CurrentValue()};
    // Origin and sideways axis are taken before the shot, so the can's drift is measured against
    // the direction A faced when firing, even if the kart moves afterwards.
    const Engine::Vector3 from = own->transform()->position();
    Engine::Vector3 forward = own->rotator->forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Engine::Vector3 right{forward.z, 0, -forward.x};
    own->Weapon->Shoot();
    // IsOwner leaves out cans that other peers own, so the one found is A's.
    Net::NetworkEntity* can = nullptr;
    for (Net::NetworkEntity* entity : (*a)->Entities())
        if (entity->IsOwner() && entity->TemplateName() == Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::SodaLauncherProjectile])
            can = entity;
    ASSERT_NE(can, nullptr);
    // The id is copied because the entity may be gone after its hit, while the id can still be
    // looked up on each peer.
    const Marvane::NetworkId id = can->NetworkId();
    ASSERT_EQ(can->gameObject()->GetComponent<Marvane::SpawnedProjectile>()->Target.Get(), BOnA());
    // Every peer's map is its own: the can meets only A's copies of the karts.
    PutOnLayer(*can->gameObject(), own->gameObject()->layer());
    // A can flying straight stays near 0 along the sideways axis; one that homes on B, 3 m aside,
    // has to pass 1.5, half that distance. The widest value is kept because the last one may be
    // lost with the copy. The condition stays false so that the full 1.5 seconds are sampled, and
    // a peer without a copy in some frame is skipped.
    float widestOnHost = 0, widestOnB = 0;
    Pump([&] {
        for (auto [peer, widest] : {std::pair{host, &widestOnHost}, std::pair{b, &widestOnB}})
            if (Net::NetworkEntity* copy = (*peer)->FindEntity(id); copy != nullptr && copy->gameObject() != nullptr) {
                const Engine::Vector3 offset = copy->gameObject()->transform()->position() - from;
                *widest = std::max(*widest, Engine::Vector3::Dot(offset, right));
            }
        return false;
    }, 1.5);
    EXPECT_GT(widestOnHost, 1.5f) << "the host's copy turned towards B";
    EXPECT_GT(widestOnB, 1.5f) << "B's copy turned towards B";
    EXPECT_LT(a->KartOf(PlayerB)->Health->CurrentValue(), start[1]) << "the can hit B";
    // A's copy of B was checked at once, since that is where the can struck. The host and B get
    // two more seconds for the lower health to arrive over the network.
    ASSERT_TRUE(Pump([&] {
        return host->KartOf(PlayerB)->Health->CurrentValue() < start[0] && b->KartOf(PlayerB)->Health->CurrentValue() < start[2];
    }, 2.0)) << "and every peer agrees";
}

// For this weapon a lock changes the sprite but not the position, so the slot's target, the sprite
// and the place on the screen are checked separately.
TEST_F(CombatHudMatchTest, ThePopcornMarkerRestsAheadThoughItsTargetIsSet) {
    StartMatch();
    if (HasFatalFailure()) return;
    GiveA(PowerupType::PopcornShotgun);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PlaceB(10.0f, 4.0f));
    Use(*a);
    ASSERT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5));
    Run(0.5);
    EXPECT_EQ(aim->Sprite(), Record(PowerupType::PopcornShotgun)->AimTextureActive) << "locked, and shown so";
    const Engine::Vector2 ahead = OnScreen(RestingPoint());
    const Engine::Vector2 target = OnScreen(BOnA()->position());
    // Without this gap the next check could pass by coincidence. With the points over 100 units
    // apart, a marker within 10 of the resting one is more than 90 from the target.
    ASSERT_GT((ahead - target).Magnitude(), 100.0f) << "the two points are told apart on the screen";
    EXPECT_LT((aim->AnchoredPosition() - ahead).Magnitude(), 10.0f);
}

TEST_F(CombatHudMatchTest, LookingBackHidesTheMarkerAndClearsTheTargetAndTheHudRestartsItsRoutine) {
    StartMatch();
    if (HasFatalFailure()) return;
    GiveA(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PlaceB(10.0f, 2.0f));
    Use(*a);
    ASSERT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5));

    // Giving the weapon has already raised a show, so the counters are compared with their values
    // here rather than with 0.
    const int shown = shows, hidden = hides;
    LookBack(true);
    // No frame runs between the event and these checks: the event itself hides the marker, empties
    // the slot and stops the aiming.
    EXPECT_FALSE(aim->Visible());
    EXPECT_EQ(own->Weapon->CurrentTarget, nullptr);
    EXPECT_FALSE(aim->IsAiming());
    EXPECT_EQ(hides, hidden + 1);
    // B still stands in front, so a search that kept running would fill the slot again during this
    // wait.
    Run(0.3);
    EXPECT_EQ(own->Weapon->CurrentTarget, nullptr) << "no search while looking back";
    LookBack(false);
    EXPECT_TRUE(aim->Visible());
    EXPECT_EQ(shows, shown + 1);
    EXPECT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5));

    // Hidden with the HUD, the routine stops; shown again, it searches again.
    hud->Hide();
    EXPECT_FALSE(aim->IsAiming());
    // Cleared by hand, so the test doesn't count on Hide to do it, and a routine still running
    // would be caught writing the target again.
    own->Weapon->CurrentTarget = nullptr;
    Run(0.2);
    EXPECT_EQ(own->Weapon->CurrentTarget, nullptr);
    hud->Show();
    EXPECT_TRUE(aim->IsAiming());
    EXPECT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5));
}

TEST_F(CombatHudMatchTest, AKindWithoutAnAimRecordShowsNothingAndRaisesNoShow) {
    // The record must go before StartMatch builds the HUD. It is erased from the loader's live
    // settings, and TearDown puts it back from the fixture's copy.
    auto& records = Model::StaticDatas::StaticDataLoader::Current()->hudSettingData.weaponAimData;
    std::erase_if(records, [](const auto& record) { return record.Type == PowerupType::MachineGum; });
    StartMatch();
    if (HasFatalFailure()) return;
    // B is placed first, so an empty slot later can't be put down to having no enemy in front.
    ASSERT_TRUE(PlaceB(10.0f, 2.0f));
    GiveA(PowerupType::MachineGum);
    if (HasFatalFailure()) return;
    Run(0.3);
    EXPECT_FALSE(aim->Visible());
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(aim->IsAiming());
    EXPECT_EQ(own->Weapon->CurrentTarget, nullptr) << "and the slot gets no target from the marker";

    // A kind with a record shows at once.
    GiveA(PowerupType::SodaLauncher);
    EXPECT_TRUE(aim->Visible());
    EXPECT_EQ(shows, 1);
}

// Death clears the target and stops the routine. Neither the wait nor the revive starts it again;
// the next weapon given does.
TEST_F(CombatHudMatchTest, AfterTheOwnKartsDeathTheMarkerStaysHiddenUntilTheNextWeapon) {
    StartMatch();
    if (HasFatalFailure()) return;
    GiveA(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(aim->Visible());
    Use(*a);
    Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    own->Health->TakeDamage(lethal);
    ASSERT_TRUE(Pump([&] { return !aim->Visible(); }, 3.0)) << "hidden at the death";
    EXPECT_EQ(own->Weapon->CurrentTarget, nullptr);
    EXPECT_FALSE(aim->IsAiming());
    // The recap's continue, as its popup gives it: the kart is revived at a station.
    Run(3.0);
    EXPECT_FALSE(aim->Visible());
    Use(*a);
    // The cast gives null for another kind of death controller, and the assert then ends the test
    // before Revive is called.
    auto* lives = dynamic_cast<Marvane::DeathControllerImmortal*>(a->karts.DeathController());
    ASSERT_NE(lives, nullptr);
    lives->Revive(a->karts.MyKart());
    Run(1.0);
    EXPECT_FALSE(aim->Visible()) << "through the revive";
    EXPECT_FALSE(aim->IsAiming());
    Use(*a);
    // GiveA works through own, so the kart is looked up again instead of assuming that the revive
    // kept the same object.
    own = a->KartOf(PlayerA);
    ASSERT_NE(own, nullptr);
    GiveA(PowerupType::SodaLauncher);
    EXPECT_TRUE(aim->Visible()) << "the next weapon";
    EXPECT_TRUE(aim->IsAiming());
}

TEST_F(CombatHudMatchTest, ASodaShotThroughTheButtonCountsItsCooldownDownAndFillsTheButton) {
    StartMatch();
    if (HasFatalFailure()) return;
    auto* soda = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::SodaLauncher>();
    ASSERT_NE(soda, nullptr);
    // Set on the catalogue's item before the weapon is given, so the shot starts a cooldown of 2.5
    // s. After 1.25 s the fill is then 1.25 / 2.5 = 0.5.
    soda->_sodaLauncherSettings.cooldown = 2.5f;
    Marvane::WeaponButton* button = hud->weaponButton;
    EXPECT_FALSE(button->Interactable());
    GiveA(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(button->Interactable());

    const auto cans = [&] {
        // Each entity adds 1 if it is a soda can that A owns and 0 otherwise, so other peers' cans
        // don't disturb the count.
        int n = 0;
        for (Net::NetworkEntity* entity : (*a)->Entities())
            n += entity->IsOwner() && entity->TemplateName() == Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::SodaLauncherProjectile];
        return n;
    };
    // No frame runs before the fill is read, so the cast, the countdown's first text and the
    // locking of the button all have to happen within the press.
    button->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(cans(), 1) << "the press fired the own kart's can";
    EXPECT_EQ(button->CountdownText(), "2.5");
    EXPECT_FALSE(button->Interactable());
    EXPECT_FLOAT_EQ(button->Fill(), 0);
    Run(1.25);
    // A tolerance of 0.03 is 0.075 s of the cooldown, room for the frame on which the wait ends.
    // For the same reason the text is checked only for its length of three, as in 1.2 or 1.3.
    // About 1.25 s then remain, and the next wait allows 1.5.
    EXPECT_NEAR(button->Fill(), 0.5f, 0.03f);
    EXPECT_EQ(button->CountdownText().size(), 3u) << button->CountdownText();
    EXPECT_TRUE(Pump([&] { return button->Interactable(); }, 1.5)) << "interactable again at the end";
    EXPECT_FALSE(button->CountdownVisible());
    EXPECT_FLOAT_EQ(button->Fill(), 1);
}

// The search writes the slot's target on one frame in three; between two searches a cleared
// target stays cleared, and the marker rests ahead meanwhile.
TEST_F(CombatHudMatchTest, TheMarkerSearchesForItsTargetEveryThirdFrame) {
    StartMatch();
    if (HasFatalFailure()) return;
    GiveA(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PlaceB(10.0f, 2.0f));
    Use(*a);
    ASSERT_TRUE(Pump([&] { return own->Weapon->CurrentTarget == BOnA(); }, 0.5));
    // Clearing the target before each frame makes a filled slot mean that this very frame
    // searched. Twelve frames hold four searches whatever the phase: if the first falls on frame
    // 1, the others fall on 4, 7 and 10. The expected 4 depends on an interval of 3, so the two
    // have to change together.
    std::vector<int> searched;
    for (int frame = 0; frame < 12; ++frame) {
        own->Weapon->CurrentTarget = nullptr;
        Frame();
        if (own->Weapon->CurrentTarget == BOnA()) searched.push_back(frame);
    }
    ASSERT_EQ(searched.size(), 4u) << "one frame in three of twelve";
    for (std::size_t i = 1; i < searched.size(); ++i)
        EXPECT_EQ(searched[i] - searched[i - 1], WeaponAimUI::RAYCAST_FRAMES_INTERVAL) << "frame " << searched[i];
}

// A host bot's soda can hits A's own kart: the slow arrives from the host, and A's panel shows
// the soda's buff icon with the slow's seconds, counts down in tenths and empties at its end.
TEST_F(CombatHudMatchTest, ASodaCanFromAHostBotShowsItsSlowOnThePanelUntilItEnds) {
    StartMatch();
    if (HasFatalFailure()) return;
    const auto* soda = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::SodaLauncher>();
    ASSERT_NE(soda, nullptr);
    const float duration = soda->_buffSettings.effectDuration;
    // This also protects the count of tenths further down, which subtracts 2 in an unsigned type:
    // above one second the product is at least 10, so the bound is 8 or more and can't wrap.
    ASSERT_GT(duration, 1.0f);
    const auto* icons = Model::StaticDatas::StaticDataLoader::Current()->PowerupIcons().Find(PowerupType::SodaLauncher);
    ASSERT_NE(icons, nullptr);
    Kart* bot = nullptr;
    ASSERT_TRUE(PlaceAAheadOfAHostBot(bot));
    Marvane::BuffPanel* panel = hud->buffPanel;
    ASSERT_NE(panel, nullptr);
    for (auto* item : panel->pool) ASSERT_FALSE(item->IsBusy);
    std::vector<std::string> texts;
    // Subscribed before the shot, so the first text isn't missed. The loop variable is captured by
    // value because it changes with each pass.
    for (auto* item : panel->pool)
        item->PropertyChanged.Subscribe([&, item](Binding::INotifyPropertyChanged*, const Binding::PropertyChangedEventArgs& e) {
            if (e.PropertyName == "CountdownText") texts.push_back(item->CountdownText());
        }, this);
    const int health = own->Health->CurrentValue();

    Use(*host);
    // The bot is the host's, so the item is looked up and the shot fired with the host selected.
    bot->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(
        TarnwellKartPhysics::ItemManager::Instance()->GetItem(PowerupType::SodaLauncher), 10, true);
    bot->Weapon->Shoot();
    // The host's can meets the host's copies only.
    for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
        if (root->GetComponent<Marvane::SpawnedProjectile>() != nullptr && root->layer() == 0)
            PutOnLayer(*root, bot->gameObject()->layer());
    // The can's flight and contact are the host's: its frames run as the host's until A's own
    // kart has the slow.
    const std::string slow = soda->_buffSettings.buffId;
    ASSERT_TRUE(Pump([&] { return own->Buffs.GetStatModifier(slow) != nullptr; }, 3.0))
        << "the slow reached A's own kart; its health " << own->Health->CurrentValue() << " from " << health;
    Use(*a);
    // The panel's items are pooled, so one counts as shown only when it is busy and its object is
    // active. Null means the panel is empty.
    const auto shown = [&]() -> Marvane::BuffPanelItem* {
        for (auto* item : panel->pool)
            if (item->IsBusy && item->gameObject()->activeSelf()) return item;
        return nullptr;
    };
    ASSERT_NE(shown(), nullptr) << "shown as it arrives";
    EXPECT_LT(own->Health->CurrentValue(), health) << "with the can's damage";
    // The pointer is kept because shown gives null once the slow has ended, while the emptied item
    // still has to be read for its text.
    Marvane::BuffPanelItem* item = shown();
    EXPECT_EQ(item->Icon(), icons->buffIcon);
    char start[16];
    // One decimal and a trailing s, so a length of 3 gives 3.0s.
    std::snprintf(start, sizeof start, "%.1fs", duration);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), start) << "the slow's whole length when it arrives";
    Pump([&] { return shown() == nullptr; }, duration + 1.0);
    // The handlers write into the local list of texts, so they are removed before it goes out of
    // scope.
    for (auto* entry : panel->pool) entry->PropertyChanged.UnsubscribeOwner(this);
    EXPECT_EQ(shown(), nullptr) << "empty at the slow's end";
    EXPECT_EQ(item->CountdownText(), "");
    std::vector<std::string> counted;
    // Blank texts are dropped because std::stof throws on an empty string.
    for (const std::string& text : texts)
        if (!text.empty()) counted.push_back(text);
    // A slow of 3 s passes through about 30 tenths, and at least 28 must have been announced; the
    // two spare ones leave room at the ends. Each text must be strictly below the one before it,
    // so no tenth may come twice. std::stof reads the number and stops at the s.
    EXPECT_GE(counted.size(), static_cast<std::size_t>(duration * 10) - 2) << "tenths";
    for (std::size_t i = 1; i < counted.size(); ++i) EXPECT_LT(std::stof(counted[i]), std::stof(counted[i - 1])) << counted[i];
}

// The marker's resting place is the screen centre in canvas units; the factor follows the
// canvas scaler, on a tablet from a reference widened to the screen.
TEST_F(CombatHudMatchTest, TheMarkerRestsAtTheScreenCentreInCanvasUnits) {
    // A match of 1 scales by height and 0 by width. On 2400 x 1080 with a reference of 1920 x
    // 1080, width gives 2400 / 1920 = 1.25 and a centre of 1200 / 1.25 = 960 and 540 / 1.25 = 432,
    // while height gives a factor of 1 and the centre stays at 1200 and 540. On the tablet, 1200 /
    // 1440 turns pixels 800 and 600 into 960 and 720 units.
    struct Case {
        int width, height;
        Engine::Vector2 reference;
        float match;
        float factor;
        Engine::Vector2 centre;
    } cases[] = {
        {2400, 1080, {1920, 1080}, 1, 1.0f, {1200, 540}},
        {2400, 1080, {1920, 1080}, 0, 1.25f, {960, 432}},
        {1920, 1080, {1920, 1080}, 1, 1.0f, {960, 540}},
        // A tablet: the reference becomes (1600, 1440) whatever the scaler holds.
        {1600, 1200, {800, 600}, 1, 1200.0f / 1440.0f, {960, 720}},
    };
    for (const Case& c : cases) {
        Engine::Screen::SetSize(c.width, c.height);
        Engine::GameObject* canvas = MakeObject("Canvas");
        // Held inactive until the scaler's values and the marker's image are set, so the widget
        // starts with both in place.
        canvas->SetActive(false);
        canvas->AddComponent<Engine::UI::Canvas>();
        auto* scaler = canvas->AddComponent<Engine::UI::CanvasScaler>();
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        auto* marker = Engine::GameObject::Create("Aim", canvas->transform(), true);
        auto* widget = marker->AddComponent<WeaponAimUI>();
        widget->_aimImage = Engine::GameObject::Create("AimImage", marker->transform(), true)->AddComponent<Engine::UI::Image>();
        canvas->SetActive(true);
        EXPECT_NEAR(widget->ScaleFactor(), c.factor, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(widget->AnchoredPosition().x, c.centre.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(widget->AnchoredPosition().y, c.centre.y, 0.01f) << c.width << "x" << c.height;
        EXPECT_FALSE(widget->Visible());
    }
    // The screen size is a static setting that outlasts the loop, so it returns to the size
    // StartMatch uses.
    Engine::Screen::SetSize(1920, 1080);
}

TEST_F(CombatHudMatchTest, AMarkerWithoutItsImageNamesItselfOnceAndStaysInert) {
    Engine::GameObject* marker = MakeObject("WeaponAim");
    // The component is added while the object is inactive and _aimImage is left unset, so the
    // widget meets the missing image when it is activated and logs it then.
    marker->SetActive(false);
    auto* widget = marker->AddComponent<WeaponAimUI>();
    marker->SetActive(true);
    EXPECT_TRUE(widget->IsInert());
    EXPECT_EQ(logs->Count("'WeaponAim' has no aim image"), 1);
    // No match runs here to raise these events, so the handlers are called directly. An inert
    // widget has to take both without showing itself or logging a second time.
    widget->OnWeaponEquippedHandler();
    widget->OnLookBackChangedHandler(false);
    EXPECT_FALSE(widget->Visible());
    EXPECT_EQ(logs->Count("'WeaponAim' has no aim image"), 1);
}

}  // namespace
}  // namespace MarvaneTest
