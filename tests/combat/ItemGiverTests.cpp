/*
 * Follows weapon pickups on the host through their life: creation, set-up time, touch, and the
 * drop of a held weapon when it is replaced or its kart dies. A touch goes from the giver's
 * trigger through a network event to the kart's weapon or booster slot, which is why frames must
 * pass before the result is read. Drops come back as new givers in the gameplay scene's list of
 * world objects, and the tests find them there. Givers destroy themselves, so they are watched
 * through Ref where they may disappear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/KartWeapon.h"
#include "combat/KartBooster.h"
#include "combat/PowerupsController.h"
#include "karts/Kart.h"
#include "match/GameplaySettings.h"
#include "match/KartHealth.h"
#include "match/WorldObjects.h"
#include "matchui/PowerupCountdownPanel.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PowerupProtocolToken.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "netsession/NetworkPowerupBehaviour.h"
#include "platform/net/NetworkEntity.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::ItemGiver;
using Marvane::PowerupsController;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

namespace {

// The host of a single-player match on testground with the content's giver templates, the test
// catalogue (a soda launcher, a roller grill and a nitro) and the test's own drop settings.
class ItemGiverTest : public MarvaneTest::GameKartFixture {
protected:
    // The gameplay scene is initialised before the test's settings replace its own. Tokens, giver
    // templates and the event listener are in place before the first giver is made, since a giver
    // is a network entity whose pickup travels as an event.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        gameplay.Init();
        Frame();
        Marvane::GameplaySettings settings;
        // The five values all differ, so a check that reads the wrong setting gives a wrong number
        // instead of passing by chance.
        settings.powerupSetupTime = 2;
        settings.dropWeaponOnDeathSetupTime = 4;
        settings.dropWeaponOnDeathLifetime = 7;
        settings.dropWeaponOnDeathHeight = 6;
        settings.dropWeaponOnDeathDuration = 3;
        gameplay.SetSettings(settings);
        catalogue = MarvaneTest::CreateTestCatalogue();
        Marvane::MatchSessionProperties::RegisterTokens(runtime->Tokens());
        Marvane::ItemGiverTemplates::Register(engine->Scenes(),
                                              Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        auto* listener = MakeObject("Listener")->AddComponent<Marvane::NetworkInGameEventListener>();
        listener->UseRuntime(runtime.get());
        kart = AddKart({.myVehicle = true, .name = "Driver"});
        Frame();
    }

    // The offset counts from the kart's current position. The tests place pickups metres away, so
    // the kart does not collect them by accident.
    ItemGiver* Giver(PowerupType type, Engine::Vector3 offset, std::shared_ptr<Net::IProtocolToken> token = nullptr) {
        return PowerupsController::CreateGiver(type, kart->transform()->position() + offset, std::move(token),
                                               runtime.get());
    }
    // Uses a suicide as the reason, so no second kart is needed, and damage far above the kart's
    // health.
    void Kill() {
        Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
        kart->Health->TakeDamage(lethal);
    }
    Engine::Collider* KartCollider() const { return kart->GetComponentInChildren<Engine::Collider>(); }
    // The kart touches the pickup; the host's event reaches the kart on the next frames.
    void Touch(ItemGiver* giver) {
        // The trigger callback is called by hand, so the kart's distance does not matter. The
        // giver may be gone afterwards; callers must not use the plain pointer again unless a Ref
        // still holds.
        giver->OnTriggerEnter(*KartCollider());
        Frames(2);
    }
    TarnwellKartPhysics::ItemCaster* Caster() const { return kart->GetComponent<TarnwellKartPhysics::ItemCaster>(); }
    // Skips entries whose giver was destroyed or is of another kind. The list order is kept, and
    // the tests rely on that when they take back() as the newest drop.
    std::vector<ItemGiver*> GiversOf(PowerupType type) const {
        std::vector<ItemGiver*> found;
        for (auto& ref : gameplay.WorldObjects()->Powerups)
            if (ItemGiver* giver = ref.Get(); giver != nullptr && giver->powerupType == type) found.push_back(giver);
        return found;
    }

    MarvaneTest::TestCatalogue catalogue;
    Marvane::TutorialManager tutorial;
    Kart* kart = nullptr;
};

TEST_F(ItemGiverTest, APickupIsReadyAfterItsSetupAndATouchBeforeGivesNothing) {
    StartRound();
    ItemGiver* giver = Giver(PowerupType::SodaLauncher, {20, 0, 0});
    ASSERT_NE(giver, nullptr);
    Engine::Ref<ItemGiver> ref(giver);
    EXPECT_FALSE(giver->CanBeGiven());
    // 1.9 s is just short of the 2 s set-up. The early touch must neither consume the pickup nor
    // give the weapon, and the next 0.2 s pass the limit.
    Simulate(1.9);
    Touch(giver);
    EXPECT_TRUE(ref) << "a pickup in its set-up stays";
    EXPECT_EQ(kart->Weapon->Type, PowerupType::None);
    Simulate(0.2);
    EXPECT_TRUE(giver->CanBeGiven());

    Touch(giver);
    EXPECT_FALSE(ref);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::SodaLauncher);
    const auto* record = PowerupsController::FindTemplate(PowerupType::SodaLauncher);
    ASSERT_NE(record, nullptr);
    // The giver was created without a charge count, so the charges have to come from the template
    // of its kind.
    EXPECT_EQ(kart->Weapon->Charges(), record->charges);
}

TEST_F(ItemGiverTest, APickupBeforeTheRoundOrForADeadKartGivesNothingButATypeWithoutAnItemIsStillConsumed) {
    // Before the round.
    PowerupsController::PickUp(kart, PowerupType::SodaLauncher, 3);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::None);
    StartRound();

    // A kind the catalogue lacks: taken, nothing equipped.
    ItemGiver* ice = Giver(PowerupType::IceCannon, {20, 0, 0});
    Engine::Ref<ItemGiver> iceRef(ice);
    // Skips the set-up wait, so that the refusal to give anything cannot come from a pickup that
    // is not ready.
    ice->SetReadyState(true);
    Touch(ice);
    EXPECT_FALSE(iceRef);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::None);

    // A dead kart still consumes the pickup and is given nothing.
    ItemGiver* soda = Giver(PowerupType::SodaLauncher, {-20, 0, 0});
    Engine::Ref<ItemGiver> sodaRef(soda);
    soda->SetReadyState(true);
    // The kart dies after the pickup is made ready and before the touch, so the dead kart is the
    // one reason left for getting nothing.
    Kill();
    ASSERT_FALSE(kart->Health->IsAlive());
    Touch(soda);
    EXPECT_FALSE(sodaRef);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::None);
}

// A drop needs a weapon taken over another weapon, charges left in the held one and no tutorial.
// The rows after the first each change one of these: no charges, a booster instead of a weapon, or
// the tutorial switched on.
TEST_F(ItemGiverTest, ANewWeaponDropsTheHeldOneWithChargesLeftAndABoosterNever) {
    StartRound();
    struct Case {
        const char* name;
        int heldCharges;
        PowerupType taken;
        bool tutorial;
        bool drops;
    };
    const Case cases[] = {
        {"a weapon over one with charges", 2, PowerupType::RollerGrillArtillery, false, true},
        {"a weapon over an empty one", 0, PowerupType::RollerGrillArtillery, false, false},
        {"a booster", 2, PowerupType::Nitro, false, false},
        {"the tutorial replaces without a drop", 2, PowerupType::RollerGrillArtillery, true, false},
    };
    Marvane::ServiceLocator::Instance()->Add<Marvane::TutorialManager>(&tutorial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial.SetIsTutorial(c.tutorial);
        // Each case starts again from the soda launcher, whatever the case before left in the
        // slot. The charges are then set separately, as 0 is one of the values tested.
        Caster()->GiveItem(catalogue.weapon, 3, true);
        kart->Weapon->SetCharges(c.heldCharges);
        // Pickups dropped by earlier cases stay in the world, so the growth is compared and not
        // the total.
        const std::size_t before = GiversOf(PowerupType::SodaLauncher).size();
        PowerupsController::PickUp(kart, c.taken, 1);
        const auto dropped = GiversOf(PowerupType::SodaLauncher);
        ASSERT_EQ(dropped.size(), before + (c.drops ? 1 : 0));
        if (c.drops) {
            ItemGiver* giver = dropped.back();
            EXPECT_LT(giver->CountdownLeft(), 0) << "a replaced weapon has no lifetime";
            const auto* token = dynamic_cast<const Marvane::PowerupProtocolToken*>(
                giver->GetComponent<Marvane::NetworkPowerupBehaviour>()->entity()->AttachToken().get());
            ASSERT_NE(token, nullptr);
            // The flag is set here although no kart died, so it marks a dropped weapon in general.
            // What tells a replaced weapon from a death drop is the missing lifetime.
            EXPECT_TRUE(token->droppedOnDeath);
            EXPECT_FALSE(token->HasLifetime());
        }
        if (c.taken == PowerupType::Nitro) {
            EXPECT_EQ(kart->Weapon->Type, PowerupType::SodaLauncher);
            EXPECT_EQ(kart->Booster->Type, PowerupType::Nitro);
        } else {
            EXPECT_EQ(kart->Weapon->Type, c.taken);
        }
    }
    tutorial.SetIsTutorial(false);
}

TEST_F(ItemGiverTest, AWeaponDroppedOnDeathIsTossedCountsDownAndIsRemovedByTheHost) {
    StartRound();
    Caster()->GiveItem(catalogue.weapon, 3, true);
    // What the host's death handling does for a victim.
    kart->Weapon->Drop(true);
    const auto dropped = GiversOf(PowerupType::SodaLauncher);
    ASSERT_EQ(dropped.size(), 1u);
    ItemGiver* giver = dropped.front();
    Engine::Ref<ItemGiver> ref(giver);
    const Engine::Vector3 snapped = giver->FixedPosition();
    // A zero vector means that no snap has taken place, so this must hold before the height is
    // measured.
    ASSERT_NE(snapped, Engine::Vector3{});
    // Snapped 2.2 m above the ground under the drop.
    Engine::RaycastHit ground;
    // Looks straight down for up to 10 m and ignores triggers, so that the pickup's own trigger or
    // another one is not taken for the ground.
    ASSERT_TRUE(Engine::Physics::Raycast(snapped, Engine::Vector3::Down(), ground, 10, 1,
                                         Engine::QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(snapped.y - ground.point.y, ItemGiver::SnapHeight, 1e-3);

    auto* panel = giver->GetComponentInChildren<Marvane::PowerupCountdownPanel>(true);
    ASSERT_NE(panel, nullptr);
    // The countdown starts from the 7 s lifetime in the test's settings.
    EXPECT_FLOAT_EQ(panel->Countdown(), 7);
    EXPECT_TRUE(panel->text->gameObject()->activeSelf());

    // Up 6 m in 1.8 s (out-sine), down in 1.2 s (in-sine) to 0.5 m above the snapped point.
    Simulate(0.9, 0.01f);
    // Halfway through the climb the out-sine curve gives 6 * sin(45 degrees), about 4.24 m. Small
    // steps of 0.01 s keep the position close to the curve.
    EXPECT_NEAR(giver->transform()->position().y - snapped.y, 6 * std::sin(0.5 * M_PI / 2), 0.15);
    Simulate(0.9, 0.01f);
    EXPECT_NEAR(giver->transform()->position().y - snapped.y, 6, 0.05);
    Simulate(0.6, 0.01f);
    // At 2.4 s half of the descent is over. It covers 6 - 0.5 = 5.5 m, and in-sine leaves 5.5 *
    // cos(45 degrees), about 3.89 m, above the landing height.
    EXPECT_NEAR(giver->transform()->position().y - (snapped.y + 0.5f), 5.5 * std::cos(0.5 * M_PI / 2), 0.15);
    Simulate(0.7, 0.01f);
    // The steps add up to 3.1 s, just after the 3 s toss, so the pickup has come to rest.
    EXPECT_NEAR(giver->transform()->position().y, snapped.y + ItemGiver::DropLandingHeight, 1e-3);

    // Ready after 4 s; at 7 s it shrinks for 0.3 s and the host removes it.
    EXPECT_FALSE(giver->CanBeGiven());
    Simulate(1.0, 0.01f);
    EXPECT_TRUE(giver->CanBeGiven());
    // 4.1 s have passed, and the 2.9 s left are shown as 3.
    EXPECT_EQ(panel->text->GetText(), "3");
    Simulate(2.8, 0.01f);
    ASSERT_TRUE(ref);
    // At 6.9 s the pickup still has its full size. At 7.1 s it is shrinking, and at 7.4 s the 0.3
    // s shrink is over and the object gone.
    EXPECT_FLOAT_EQ(giver->transform()->localScale().x, 1.0f);
    Simulate(0.2, 0.01f);
    ASSERT_TRUE(ref);
    EXPECT_LT(giver->transform()->localScale().x, 1.0f);
    Simulate(0.3, 0.01f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(GiversOf(PowerupType::SodaLauncher).empty());
}

// The pickups are kept well apart, so the snap checks at the start do not count as neighbours in
// the drop checks at the end.
TEST_F(ItemGiverTest, DropItemIsRefusedWhereMoreThanOnePickupStandsAndTheSnapOnlyRunsOnTheHostDuringTheRound) {
    ItemGiver* early = Giver(PowerupType::SodaLauncher, {20, 5, 0});
    Frame();
    EXPECT_EQ(early->FixedPosition(), Engine::Vector3{});
    early->FixPosition();
    EXPECT_EQ(early->FixedPosition(), Engine::Vector3{}) << "no snap before the round";
    StartRound();
    early->FixPosition();
    EXPECT_NE(early->FixedPosition(), Engine::Vector3{});
    ItemGiver* high = Giver(PowerupType::SodaLauncher, {40, 30, 0});
    // The pickup hangs 30 m up, beyond the reach of the snap, so its fixed position stays at zero
    // even during the round.
    high->FixPosition();
    EXPECT_EQ(high->FixedPosition(), Engine::Vector3{}) << "no ground within 10 m";

    ItemGiver* first = Giver(PowerupType::Nitro, {-20, 0, 0});
    Frame();
    first->DropItem(PowerupType::SodaLauncher, 2);
    Frame();
    auto sodas = GiversOf(PowerupType::SodaLauncher);
    // Three are expected: the two made above for the snap checks and the one just dropped.
    ASSERT_EQ(sodas.size(), 3u);
    EXPECT_EQ(sodas.back()->charges, 2);
    EXPECT_NEAR((sodas.back()->transform()->position() - first->transform()->position()).Magnitude(), 1.0f, 1e-3);
    // The first drop found one pickup nearby, the nitro itself, and was allowed. The dropped soda
    // launcher, 1 m away, now makes two, so this call adds nothing.
    first->DropItem(PowerupType::SodaLauncher, 2);
    Frame();
    EXPECT_EQ(GiversOf(PowerupType::SodaLauncher).size(), 3u) << "two pickups within 3 m already";
}

}  // namespace
