/*
 * Checks how a kart's weapon slot and booster slot behave when they are equipped, fired, blocked
 * and updated from the network. The fixture sets up an app root, a small test catalogue and a kart
 * named Pilot, and the tests then drive a slot through the kart's item caster or by calling the
 * slot itself. Results are read from the slot's fields, from the casts that the catalogue items
 * record and from notices collected in order. Cooldowns run on simulated time, so a test has to
 * advance the clock before it can see one end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TweensKiller.h"
#include "backend/TitleDataApi.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/MatchPlayerData.h"
#include "match/WZStationsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::KartBooster;
using Marvane::KartWeapon;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

namespace {

class KartSlotTest : public MarvaneTest::GameKartFixture {
protected:
    // The app root and the catalogue exist before the kart is added, and the closing frame gives
    // the kart one update before a test body touches its slots.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        catalogue = MarvaneTest::CreateTestCatalogue();
        kart = AddKart({.myVehicle = true, .name = "Pilot"});
        Frame();
    }
    // The station flag is set through a static call rather than on the fixture, so it is cleared
    // here for the next test. This comes before the base teardown because it still needs the kart.
    void TearDown() override {
        Marvane::WZStationsController::SetLeftStationRecently(kart, false);
        GameKartFixture::TearDown();
    }
    TarnwellKartPhysics::ItemCaster* Caster() const { return kart->GetComponent<TarnwellKartPhysics::ItemCaster>(); }
    // Records the weapon slot's notices in order.
    void Listen(KartWeapon& weapon) {
        // The callbacks capture the fixture and are not unsubscribed, so call this once per
        // weapon: a second call would log each notice twice.
        weapon.OnChargesRanOutCallback.Subscribe([this] { log.push_back("ranOut"); });
        weapon.OnWeaponRemoved.Subscribe([this] { log.push_back("removed"); });
        weapon.OnShootCallback.Subscribe([this](float) { log.push_back("shot"); });
        weapon.OnWeaponEquipped.Subscribe([this] { log.push_back("equipped"); });
    }
    // A step of 1/32 s is exact in binary, so adding steps up brings no rounding drift. Checks
    // around a deadline still leave a margin of a few steps on both sides.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    MarvaneTest::TestCatalogue catalogue;
    Kart* kart = nullptr;
    std::vector<std::string> log;
};

TEST_F(KartSlotTest, FireEmptiesOnlyALimitedSlotAndAnEmptySlotOnlyReportsItsCharges) {
    KartWeapon& weapon = *kart->Weapon;
    Listen(weapon);
    // The slot is still empty here, so the press yields the single notice about charges and no
    // cast.
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    EXPECT_EQ(log, std::vector<std::string>{"ranOut"}) << "the own kart fires from the weapon button";
    EXPECT_TRUE(catalogue.weapon->casts.empty());

    log.clear();
    Caster()->GiveItem(catalogue.weapon, 1, false);
    ASSERT_EQ(weapon.Type, PowerupType::SodaLauncher);
    // Cleared a second time so that notices raised by the equip do not mix with those of the shot.
    log.clear();
    weapon.Shoot();
    EXPECT_EQ(catalogue.weapon->casts.size(), 1u);
    // The order matters to listeners: by the time the shot is announced, the removal and the spent
    // charges have already been reported.
    EXPECT_EQ(log, (std::vector<std::string>{"removed", "ranOut", "shot"}));
    EXPECT_EQ(weapon.Type, PowerupType::None);
    EXPECT_EQ(weapon.Props, nullptr);
    EXPECT_EQ(weapon.WeaponObject.Get(), nullptr);
    EXPECT_EQ(Caster()->CurrentItem, nullptr);

    log.clear();
    Caster()->GiveItem(catalogue.weapon, 1, true);
    // Each round fires once, is refused once and then waits 0.6 s, which is long enough for this
    // weapon to be ready again.
    for (int i = 0; i < 4; ++i) {
        weapon.Shoot();
        EXPECT_TRUE(weapon.IsCooldown());
        weapon.Shoot();  // refused while cooling down
        RunFor(0.6);
    }
    // One limited shot earlier plus four rounds makes 5. If the refused calls also cast, the count
    // would be 9.
    EXPECT_EQ(catalogue.weapon->casts.size(), 5u);
    EXPECT_EQ(weapon.Type, PowerupType::SodaLauncher) << "unlimited charges never empty the slot";
    EXPECT_EQ(weapon.Charges(), 1);
}

TEST_F(KartSlotTest, CustomCooldownsAndTheStationRule) {
    KartWeapon& weapon = *kart->Weapon;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    // A negative argument works on the weapon's own cooldown: the charge count drops to 0 and the
    // weapon is ready again within 0.6 s.
    weapon.StartCooldown(-1);
    EXPECT_TRUE(weapon.IsCooldown()) << "-1 spends one cooldown charge";
    EXPECT_EQ(weapon.Cooldown.CurrentCharges(), 0);
    RunFor(0.6);
    EXPECT_FALSE(weapon.IsCooldown());

    // A positive argument is a block in seconds. The weapon counts as cooling down although a
    // charge is present, so the charge count alone does not tell whether it can fire.
    weapon.StartCooldown(3);
    EXPECT_EQ(weapon.Cooldown.CurrentCharges(), 1) << "a custom block refills";
    // Brackets the 3 s block: still running at 2.9 s, over at 3.1 s.
    RunFor(2.9);
    EXPECT_TRUE(weapon.IsCooldown());
    RunFor(0.2);
    EXPECT_FALSE(weapon.IsCooldown());

    // Only the kart that left a station keeps its block.
    Kart* other = AddKart({.offset = {8, 0, 0}, .name = "Other"});
    struct Row {
        Kart* left;
        bool keepsBlock;
    } rows[] = {{kart, true}, {nullptr, false}, {other, false}};
    // Every row starts a fresh 3 s block, marks one kart or none as having left a station, and
    // equips again. The equip ends the block unless the marked kart is the one being equipped.
    for (const Row& row : rows) {
        weapon.StartCooldown(3);
        Marvane::WZStationsController::SetLeftStationRecently(row.left, true);
        Caster()->GiveItem(catalogue.weapon, 1, true);
        EXPECT_EQ(weapon.IsCooldown(), row.keepsBlock) << "left a station: " << (row.left ? row.left->KartName() : "none");
        // The flag and any block that was kept are cleared, so one row cannot influence the next.
        Marvane::WZStationsController::SetLeftStationRecently(row.left, false);
        weapon.Cooldown.Stop();
    }
}

TEST_F(KartSlotTest, TheNetworkValueOnAnotherPeersCopy) {
    KartWeapon& weapon = *kart->Weapon;
    // Dropping ownership turns this kart into a copy that takes its weapon from network values.
    kart->IsOwner = false;
    int equipped = 0;
    // This event is shared by all karts, hence the filter on the kart. The handler refers to
    // locals of this test, so it must be unsubscribed by its token before the test returns.
    auto token = KartWeapon::WeaponEquipped.Subscribe([&](Kart* k) { equipped += k == kart ? 1 : 0; });
    // None of these values equips anything: the id stays at -1, the value of an empty slot.
    for (int value : {0, 100, 255, 7000}) {
        weapon.UpdateFromNetwork(value);
        EXPECT_EQ(weapon.Id, -1) << value;
    }
    weapon.UpdateFromNetwork(static_cast<int>(PowerupType::SodaLauncher));
    EXPECT_EQ(weapon.Type, PowerupType::SodaLauncher);
    EXPECT_NE(weapon.WeaponObject.Get(), nullptr) << "the same kind is equipped, model included";
    EXPECT_EQ(equipped, 1);
    // Zero does not empty a held slot either; only the -1 below does.
    weapon.UpdateFromNetwork(0);
    EXPECT_EQ(weapon.Type, PowerupType::SodaLauncher);
    weapon.UpdateFromNetwork(-1);
    EXPECT_EQ(weapon.Type, PowerupType::None);
    EXPECT_EQ(weapon.Props, nullptr);
    EXPECT_EQ(weapon.WeaponObject.Get(), nullptr);

    weapon.UpdateFromNetwork(static_cast<int>(PowerupType::IceCannon));
    EXPECT_EQ(weapon.Type, PowerupType::IceCannon) << "a kind the catalogue lacks is still the owner's claim";
    EXPECT_EQ(weapon.Props, nullptr);
    weapon.Use();  // a replay without a record shows nothing and breaks nothing
    KartWeapon::WeaponEquipped.Unsubscribe(token);
}

TEST_F(KartSlotTest, GiveReportsAMissingKindAndAMissingKart) {
    kart->Weapon->Give(PowerupType::IceCannon, 1, "");
    EXPECT_TRUE(logs->Contains("Failed to give the weapon: IceCannon, it was not found! Kart = Pilot"));
    kart->Weapon->Give(PowerupType::SodaLauncher, 1, "");
    EXPECT_EQ(kart->Weapon->Type, PowerupType::SodaLauncher);

    // This caster sits on an object without a kart, so there is nowhere to attach a model and the
    // logged kart name is empty.
    auto* bare = Engine::GameObject::Create("Bare")->AddComponent<TarnwellKartPhysics::ItemCaster>();
    Frame();
    KartWeapon loose(bare, false);
    loose.Give(PowerupType::SodaLauncher, 1, "");
    EXPECT_TRUE(logs->Contains("Failed to give the weapon: SodaLauncher. Attachment slot not found! Kart = "));
    EXPECT_EQ(loose.Type, PowerupType::None);
}

TEST_F(KartSlotTest, EachKindHasItsShotSound) {
    using S = Marvane::SoundType;
    struct Row {
        PowerupType type;
        std::optional<S> sound;
    } rows[] = {
        {PowerupType::SodaLauncher, S::SodaLauncherShot},
        {PowerupType::PizzaShield, S::PizzaShieldShot},
        {PowerupType::RollerGrillArtillery, S::RollerGrillShot},
        {PowerupType::DonutMinesDispenser, S::DonutMinesDrop},
        {PowerupType::IceCannon, std::nullopt},
        {PowerupType::MachineGum, S::SodaLauncherShot},
        {PowerupType::PopcornShotgun, S::PopcornShotgunShot},
        {PowerupType::Nitro, std::nullopt},
    };
    // The sound depends on the kind alone, so no kart or slot is needed. Two kinds may share a
    // sound, and an empty optional means the kind has none.
    for (const Row& row : rows) EXPECT_EQ(KartWeapon::UseSound(row.type), row.sound) << static_cast<int>(row.type);
}

// A use shows the kind's effect at the model for 4 s, and the roller grill's and the donut
// dispenser's models hide the spent part and grow it back; a custom block restores them at once.
TEST_F(KartSlotTest, TheUseEffectAndTheReloadLooks) {
    engine->Scenes().RegisterTemplate("Puff", [](Engine::GameObject&) {});
    KartWeapon& weapon = *kart->Weapon;
    // The catalogue's one weapon is relabelled before it is given, because the slot takes its
    // kind, and with it the reload look, from the item.
    catalogue.weapon->powerupType = PowerupType::RollerGrillArtillery;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    weapon.Props->usageVFX = "Puff";
    weapon.Cooldown.Init(1.2f, 8.0f, 3, true);
    Engine::Transform* model = weapon.WeaponObject->transform();
    std::vector<Engine::Transform*> sausages;
    // Three sausages match the 3 passed to the cooldown. They are children of the model, and the
    // first one created is the first to be hidden.
    for (int i = 0; i < 3; ++i) sausages.push_back(Engine::GameObject::Create("Sausage", model)->transform());

    weapon.Shoot();
    Engine::GameObject* puff = Engine::GameObject::Find(Engine::SceneSystem::InstanceName("Puff"));
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->transform()->position(), model->position());
    Frame();
    Frame();
    EXPECT_EQ(sausages[0]->localScale(), Engine::Vector3::Zero()) << "the first sausage is spent";
    EXPECT_EQ(sausages[1]->localScale(), Engine::Vector3::One());
    RunFor(4.1);
    EXPECT_EQ(Engine::GameObject::Find(Engine::SceneSystem::InstanceName("Puff")), nullptr) << "the effect goes after 4 s";
    // 8 * 0.95 is 7.6 s after the shot; 4.1 s have already run, so 3.5 s remain.
    RunFor(8 * 0.95 - 4.1);
    EXPECT_EQ(sausages[0]->localScale(), Engine::Vector3::One()) << "regrown just before its charge returns";
    weapon.Shoot();
    Frame();
    Frame();
    ASSERT_EQ(sausages[0]->localScale(), Engine::Vector3::Zero());
    weapon.StartCooldown(3);
    // No frame runs between the block and this check, so the restore has to happen inside the call
    // itself.
    EXPECT_EQ(sausages[0]->localScale(), Engine::Vector3::One());

    catalogue.weapon->powerupType = PowerupType::DonutMinesDispenser;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    weapon.Cooldown.Init(2.0f, 0, 1, true);
    Engine::Transform* donut = Engine::GameObject::Create("Donut", weapon.WeaponObject->transform())->transform();
    donut->gameObject()->AddComponent<Marvane::TweensKiller>();
    weapon.Shoot();
    Frame();
    Frame();
    EXPECT_EQ(donut->localScale(), Engine::Vector3::Zero());
    // Still under the one second delay. The next 2.3 s bring the total to 3.2 s, by which time the
    // donut is back at full size.
    RunFor(0.9);
    EXPECT_EQ(donut->localScale(), Engine::Vector3::Zero()) << "it starts growing a second after the drop";
    RunFor(2.3);
    EXPECT_EQ(donut->localScale(), Engine::Vector3::One());
    weapon.Shoot();
    Frame();
    Frame();
    weapon.StartCooldown(3);
    EXPECT_EQ(donut->localScale(), Engine::Vector3::One());
}

TEST_F(KartSlotTest, ABoosterUseWithTheGhostPerkLengthensItsDurationOnceBeforeTheCast) {
    // The perk's value comes from title data, so it is loaded before the booster is used.
    Marvane::TitleDataMap titleData = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "Ghost", "Value": 2.5}]})"}};
    perks.OnGetTitleData(&titleData);
    Marvane::MatchPlayerData player;
    player.KartPerks = {Marvane::Enumerators::Perk::Ghost};
    // The kart only points at this local player, so the pointer is reset at the end of the test
    // before the local goes away.
    kart->PlayerData = &player;
    KartBooster& booster = *kart->Booster;
    std::vector<std::string> order;
    booster.OnRemoved.Subscribe([&] { order.push_back("removed"); });
    booster.OnCooldownExpired.Subscribe([&] { order.push_back("expired"); });
    booster.OnUsed.Subscribe([&](KartBooster*) { order.push_back("used"); });

    Caster()->GiveItem(catalogue.nitro, 1, true);
    order.clear();
    TarnwellKartPhysics::InputManager::PressBoosterMobile();
    ASSERT_EQ(catalogue.nitro->casts.size(), 1u);
    EXPECT_FLOAT_EQ(catalogue.nitro->casts[0].duration, 5.5f) << "3 s and the perk's 2.5 s, before the cast";
    EXPECT_EQ(booster.Type, PowerupType::None);
    EXPECT_TRUE(booster.IsCooldown);
    EXPECT_EQ(order, (std::vector<std::string>{"used", "removed"}));
    // The cooldown lasts as long as the lengthened effect: still running at 5.4 s, over at 5.6 s.
    RunFor(5.4);
    EXPECT_TRUE(booster.IsCooldown);
    RunFor(0.2);
    EXPECT_FALSE(booster.IsCooldown);
    EXPECT_EQ(order, (std::vector<std::string>{"used", "removed", "expired"}));

    // A replay carries the owner's lengthened value and adds nothing.
    auto replay = std::make_shared<Marvane::BoosterProperties>();
    replay->durationOrCooldown = 5.5f;
    booster.UpdateFromNetwork(static_cast<int>(PowerupType::Nitro));  // ignored: this peer owns the kart
    // Since the network value is ignored on the owner, the kind is set by hand to give the replay
    // something to use.
    booster.Type = PowerupType::Nitro;
    booster.UseWithProps(replay);
    ASSERT_EQ(catalogue.nitro->casts.size(), 2u);
    // Adding the perk a second time would give 8 s here.
    EXPECT_FLOAT_EQ(catalogue.nitro->casts[1].duration, 5.5f);
    kart->PlayerData = nullptr;
}

TEST_F(KartSlotTest, AnEquipEndsARunningCooldownAndAKindTheCatalogueLacksCastsNothing) {
    KartBooster& booster = *kart->Booster;
    int expired = 0;
    booster.OnCooldownExpired.Subscribe([&] { ++expired; });
    Caster()->GiveItem(catalogue.nitro, 1, true);
    // An equip reports an expiry even when no cooldown was running, so the count is 1 before the
    // first use.
    EXPECT_EQ(expired, 1);
    booster.Use();
    ASSERT_TRUE(booster.IsCooldown);
    Caster()->GiveItem(catalogue.nitro, 1, true);
    EXPECT_FALSE(booster.IsCooldown);
    EXPECT_EQ(expired, 2);
    // Longer than the nitro's own 3 s, so an end that was still scheduled would have shown up as a
    // third expiry.
    RunFor(4.0);
    EXPECT_EQ(expired, 2) << "the cancelled end does not come later";

    auto props = std::make_shared<Marvane::BoosterProperties>();
    props->durationOrCooldown = 2.0f;
    // Puts a kind with valid properties into the slot although no catalogue item backs it, so the
    // failure comes at the cast and not at the equip.
    booster.UpdateLocally(static_cast<int>(PowerupType::RepairKit), props);
    booster.Use();
    EXPECT_TRUE(logs->Contains("KART_BOOSTER->No booster item of type RepairKit for: Pilot"));
    EXPECT_EQ(booster.Type, PowerupType::None) << "the rest of the use runs";
    EXPECT_EQ(catalogue.nitro->casts.size(), 1u);

    // The previous use emptied the slot, so this one stops at the missing properties.
    booster.Use();
    EXPECT_TRUE(logs->Contains("KART_BOOSTER->Props is Null for: Pilot"));
}

}  // namespace
