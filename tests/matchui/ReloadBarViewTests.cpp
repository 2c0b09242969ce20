/*
 * Joins one client to a dedicated host and checks what the client's reload bar shows as its own
 * kart changes weapons, shoots and leaves stations. Each test calls StartMatch first, since it
 * fills the pointers that the other helpers and the tests use. Give and Shoot then act on the own
 * kart's weapon, whose events reach the bar, and Fill and Text read back what the bar displays.
 * Some tests raise the events directly instead, to pick the exact duration. Time passes only while
 * Pump runs, so checks straight after a call see the bar before any countdown has advanced.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/CombatHud.h"
#include "combat/ItemCatalogues.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/WeaponAimUI.h"
#include "karts/Kart.h"
#include "match/WZStationsController.h"
#include "matchui/ReloadBarView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/i18n/NumberFormat.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using Marvane::UI::ReloadBarView;
using TarnwellKartPhysics::Kart;

// A client's own kart on a dedicated host, the game's weapons in the catalogue, and the combat
// HUD with the reload bar built on the client before the karts spawn.
class ReloadBarViewTest : public MatchFixture {
protected:
    // A failed ASSERT in a helper returns from that helper only, so each test checks
    // HasFatalFailure after calling one and stops before it uses a null pointer.
    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::ItemCatalogues::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1"});
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        // Kept inactive while Build fills it, so the manager goes live only with its catalogue in
        // place.
        catalogue->SetActive(false);
        Marvane::ItemCatalogues::Build(*catalogue);
        catalogue->SetActive(true);
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        combat = Marvane::CombatHud::Build();
        ASSERT_NE(combat->weaponAim, nullptr);
        bar = ReloadBarView::Build(combat->weaponAim->transform()->parent(), combat->weaponAim);
        ASSERT_TRUE(RunUntilSpawned());
        // The own kart is looked up only after the round has started on the client, when its
        // player data can name it.
        ASSERT_TRUE(Pump([&] { return client->gameplay.RoundStarted(); }, 5.0));
        Use(*client);
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->Weapon, nullptr);
    }
    void Give(PowerupType type) {
        Use(*client);
        auto* item = TarnwellKartPhysics::ItemManager::Instance()->GetItem(type);
        ASSERT_NE(item, nullptr);
        own->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(item, 10, true);
    }
    // Fires once the slot may fire again.
    void Shoot() {
        // Waits out a reload still running from an earlier shot. If it outlasts ten seconds, the
        // helper returns without firing.
        ASSERT_TRUE(Pump([&] { return !own->Weapon->IsCooldown(); }, 10.0));
        Use(*client);
        own->Weapon->Shoot();
    }
    // The condition is never true, so Pump runs for the full time and its result is of no
    // interest.
    void Run(double seconds) { Pump([] { return false; }, seconds); }
    float Fill() const { return bar->_barFiller->fillAmount(); }
    const std::string& Text() const { return bar->_reloadText->text; }
    // Formats with one decimal, as the bar's text does: 2.5 gives "2.5".
    static std::string Tenths(float seconds) { return I18n::FormatNumber("{0:F1}", seconds); }

    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    Marvane::CombatHud* combat = nullptr;
    ReloadBarView* bar = nullptr;
};

TEST_F(ReloadBarViewTest, ShotsShowTheChargesLeftAndTheLastOneCountsTheReloadDownWithALinearFill) {
    StartMatch();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(bar->IsShown()) << "no weapon";
    // The machine gum's magazine holds several charges (the soda launcher's holds one).
    Give(PowerupType::MachineGum);
    if (HasFatalFailure()) return;
    Marvane::CompositeCooldown& cooldown = own->Weapon->Cooldown;
    const int magazine = cooldown.Charges;
    // With a single charge the loop below would not run, and the partial fills would go unchecked.
    ASSERT_GE(magazine, 2) << "the content's machine gum";
    EXPECT_FALSE(bar->IsShown()) << "a full magazine";
    EXPECT_EQ(bar->SubscribedWeapon(), own->Weapon);

    // Stops with one charge left. For a magazine of 3, left goes 2 then 1, and the fill should
    // read 2/3 then 1/3.
    for (int left = magazine - 1; left > 0; --left) {
        Shoot();
        if (HasFatalFailure()) return;
        ASSERT_EQ(cooldown.CurrentCharges(), left);
        EXPECT_TRUE(bar->IsShown());
        EXPECT_FLOAT_EQ(Fill(), static_cast<float>(left) / static_cast<float>(magazine));
        EXPECT_FALSE(bar->IsCountingDown());
    }

    Shoot();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cooldown.CurrentCharges(), 0);
    // Read before any more time is pumped, so it still equals the value the bar's text was made
    // from.
    const float reload = cooldown.RemainingCooldown();
    ASSERT_GT(reload, 0.5f);
    EXPECT_TRUE(bar->IsCountingDown());
    EXPECT_EQ(Text(), Tenths(reload));
    EXPECT_FLOAT_EQ(Fill(), 0);

    // Halfway the fill is halfway and the text has counted the time down.
    Run(reload / 2);
    // The fill grows from 0 to 1 while the text falls: a 2 second reload would show about 0.5 and
    // "1.0" here. The margins allow for frame steps and for rounding to one decimal.
    EXPECT_NEAR(Fill(), 0.5f, 0.05f);
    EXPECT_NEAR(std::stof(Text()), reload / 2, 0.15f);
    // About half the reload remains, so a limit of the whole reload leaves plenty of slack.
    ASSERT_TRUE(Pump([&] { return !bar->IsCountingDown(); }, reload));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(Text(), "");
    EXPECT_FLOAT_EQ(Fill(), 1);
}

TEST_F(ReloadBarViewTest, AWeaponOutsideTheReloadSetHidesTheBarAndIsNotFollowed) {
    StartMatch();
    if (HasFatalFailure()) return;
    Give(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    Shoot();
    if (HasFatalFailure()) return;
    // The bar has to be visible first, or finding it hidden after the switch would prove nothing.
    ASSERT_TRUE(bar->IsShown());

    Give(PowerupType::PizzaShield);
    if (HasFatalFailure()) return;
    ASSERT_EQ(own->Weapon->Type, PowerupType::PizzaShield);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(bar->SubscribedWeapon(), nullptr);
    // The slot's events no longer reach the bar.
    own->Weapon->Cooldown.OnChargesChanged.Raise(1);
    own->Weapon->OnShootCallback.Raise(3.0f);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(bar->IsCountingDown());
    // Nor does leaving a station.
    client->gameplay.WZStationsController()->OnLeaveWZStation.Raise(3.0f);
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(ReloadBarViewTest, LeavingAStationCountsTheInvincibilityDownEvenWithChargesLeft) {
    StartMatch();
    if (HasFatalFailure()) return;
    Give(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    // With a full magazine no reload is pending, so the countdown below can come only from the
    // station event.
    ASSERT_EQ(own->Weapon->Cooldown.CurrentCharges(), own->Weapon->Cooldown.Charges);
    ASSERT_GT(own->Weapon->Cooldown.CurrentCharges(), 0);
    Marvane::WZStationsController* stations = client->gameplay.WZStationsController();
    ASSERT_NE(stations, nullptr);
    stations->OnLeaveWZStation.Raise(2.5f);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_TRUE(bar->IsCountingDown());
    EXPECT_EQ(Text(), "2.5");
    EXPECT_FLOAT_EQ(Fill(), 0);
    ASSERT_TRUE(Pump([&] { return !bar->IsCountingDown(); }, 3.0));
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(ReloadBarViewTest, TheBarRidesUnderTheAimMarkerWhileItIsShown) {
    StartMatch();
    if (HasFatalFailure()) return;
    Marvane::WeaponAimUI* aim = combat->weaponAim;
    Engine::Transform* holder = bar->_barHolder->transform();
    EXPECT_EQ(holder->parent(), bar->_defaultParent);
    Give(PowerupType::SodaLauncher);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(aim->Visible());
    EXPECT_EQ(holder->parent(), aim->_aimImage->transform());
    // The offset is local to the aim image, so the bar moves along with the marker.
    EXPECT_EQ(holder->localPosition(), (Engine::Vector3{bar->_aimPosOffset.x, bar->_aimPosOffset.y, 0}));

    // A countdown keeps running when the marker hides and the bar goes home.
    client->gameplay.WZStationsController()->OnLeaveWZStation.Raise(2.0f);
    // The move home is checked with no frame in between, so hiding the marker must reparent the
    // bar at once.
    aim->HideAim();
    EXPECT_EQ(holder->parent(), bar->_defaultParent);
    EXPECT_EQ(holder->localPosition(), Engine::Vector3::Zero());
    EXPECT_TRUE(bar->IsCountingDown());
    Run(0.5);
    // 2.0 seconds less the 0.5 just run; a countdown restarted or paused by the move would show
    // another number.
    EXPECT_EQ(Text(), "1.5");
}

}  // namespace
}  // namespace MarvaneTest
