/*
 * Checks how items are found, given and cast. The first tests fill an ItemManager by hand and look
 * items up by kind, buff id or class, and also cover a second manager in the scene. The others use
 * a kart with an ItemCaster: giving an item fills the weapon or the booster slot, and casting
 * passes the item a record of the kart's position, rotation and collider, from which a projectile
 * item places its object. Destroyed objects vanish with the next frame, so a Frame call stands
 * between a removal and its check.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "karts/SpawnedProjectileItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/CombatTestItems.h"
#include "support/EngineFixture.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

using Marvane::PowerupType;
using TarnwellKartPhysics::Item;
using TarnwellKartPhysics::ItemManager;
using TarnwellKartPhysics::Kart;

namespace {

using BuffedSoda = MarvaneTest::TestBuffApplier;

// Lookups need engine objects but no kart or round, so the bare engine fixture is enough.
class ItemCatalogueTest : public MarvaneTest::EngineFixture {};

TEST_F(ItemCatalogueTest, GetItemMatchesTheKindAndTheExactBuffId) {
    Engine::GameObject* root = Engine::GameObject::Create("ItemManager");
    // The root stays switched off while items are added and given their kind and id. Switching it
    // on further down starts the manager once everything is in place, and the checks follow
    // without a frame in between.
    root->SetActive(false);
    // Returns the pointer with its concrete type, so that the buff settings can still be set on
    // the result.
    auto addItem = [&](auto* item, PowerupType type) {
        item->powerupType = type;
        return item;
    };
    Item* plain = addItem(Engine::GameObject::Create("Soda", root->transform())->AddComponent<MarvaneTest::TestWeapon>(),
                          PowerupType::SodaLauncher);
    auto* slow = addItem(Engine::GameObject::Create("SodaSlow", root->transform())->AddComponent<BuffedSoda>(),
                         PowerupType::SodaLauncher);
    slow->settings.buffId = "slow";
    auto* upper = addItem(Engine::GameObject::Create("SodaUpper", root->transform())->AddComponent<BuffedSoda>(),
                          PowerupType::SodaLauncher);
    // Differs from the other id in the case of one letter, so that a lookup ignoring case would
    // return the wrong item.
    upper->settings.buffId = "Slow";
    Item* nitro = addItem(Engine::GameObject::Create("Nitro", root->transform())->AddComponent<MarvaneTest::TestNitro>(),
                          PowerupType::Nitro);
    auto* catalogue = root->AddComponent<ItemManager>();
    root->SetActive(true);
    ASSERT_EQ(ItemManager::Instance(), catalogue);
    ASSERT_EQ(catalogue->items.size(), 4u);

    // Kind and id must both match. "SLOW" fits neither spelling, and Nitro with "slow" finds
    // nothing although a soda launcher has that id.
    struct Row {
        PowerupType type;
        const char* buffId;
        Item* expected;
    } rows[] = {
        {PowerupType::SodaLauncher, "", plain},  {PowerupType::SodaLauncher, "slow", slow},
        {PowerupType::SodaLauncher, "Slow", upper}, {PowerupType::SodaLauncher, "SLOW", nullptr},
        {PowerupType::Nitro, "", nitro},         {PowerupType::Nitro, "slow", nullptr},
        {PowerupType::IceCannon, "", nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(catalogue->GetItem(row.type, row.buffId), row.expected)
            << static_cast<int>(row.type) << " '" << row.buffId << "'";
    // Two items have this class, and the one added first is returned. The nitro is found through
    // its base class BoosterItem, so a lookup by class also accepts derived items.
    EXPECT_EQ(catalogue->GetItem<BuffedSoda>(), slow);
    EXPECT_EQ(catalogue->GetItem<Marvane::BoosterItem>(), nitro);
    // The choice is random, so it is drawn repeatedly; one good draw would prove little.
    for (int i = 0; i < 20; ++i) EXPECT_NE(catalogue->GetRandomItem(), nullptr);
}

// The later manager gives way and the first stays the instance. Just the component is removed: its
// object is still there to be asked for it. Once the first one's object is destroyed, Instance
// gives null again and not a stale pointer.
TEST_F(ItemCatalogueTest, ADuplicateCatalogueRemovesItselfAndAnEmptyOneHasNoRandomItem) {
    auto* first = Engine::GameObject::Create("Catalogue")->AddComponent<ItemManager>();
    EXPECT_EQ(first->GetRandomItem(), nullptr);
    Engine::GameObject* second = Engine::GameObject::Create("SecondCatalogue");
    second->AddComponent<ItemManager>();
    Frame();
    EXPECT_EQ(ItemManager::Instance(), first);
    EXPECT_EQ(second->GetComponent<ItemManager>(), nullptr);
    EXPECT_TRUE(logs->Contains("Duplicate ItemManager Instance: SecondCatalogue, destroying the script!"));
    Engine::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(ItemManager::Instance(), nullptr);
}

// Karts with the two test kinds in the scene's catalogue.
class ItemCasterTest : public MarvaneTest::GameKartFixture {
protected:
    // The catalogue is in the scene before the kart is added, and one frame then lets both start
    // up before a test gives items.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<MarvaneTest::TestAppRoot>();
        catalogue = MarvaneTest::CreateTestCatalogue();
        kart = AddKart({.name = "Caster"});
        Frame();
    }
    TarnwellKartPhysics::ItemCaster* Caster() const { return kart->GetComponent<TarnwellKartPhysics::ItemCaster>(); }

    MarvaneTest::TestCatalogue catalogue;
    Kart* kart = nullptr;
};

TEST_F(ItemCasterTest, ASecondWeaponUnequipsTheFirstAndABoosterLeavesTheWeaponAlone) {
    // This weapon is handed to GiveItem directly. It differs from the first in kind, so the weapon
    // slot's type shows which of the two is held.
    auto* second = Engine::GameObject::Create("Second", catalogue.root->transform())->AddComponent<MarvaneTest::TestWeapon>();
    second->powerupType = PowerupType::MachineGum;
    Frame();
    TarnwellKartPhysics::ItemCaster* caster = Caster();
    caster->GiveItem(catalogue.weapon, 1, true);
    EXPECT_EQ(caster->CurrentItem, catalogue.weapon);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::SodaLauncher);
    ASSERT_NE(kart->Weapon->WeaponObject.Get(), nullptr);
    Engine::GameObject* firstModel = kart->Weapon->WeaponObject.Get();
    // The model hangs on the roof slot, or on the kart itself when the kart has no such slot.
    EXPECT_EQ(firstModel->transform()->parent(), kart->weaponSlotRoof ? kart->weaponSlotRoof->transform() : kart->transform());

    caster->GiveItem(second, 1, true);
    EXPECT_EQ(catalogue.weapon->unequips, 1) << "the held weapon's unequip runs";
    EXPECT_EQ(caster->CurrentItem, second);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::MachineGum);

    caster->GiveItem(catalogue.nitro, 1, true);
    // The booster has a slot of its own: CurrentItem goes on naming the held weapon, and no
    // further unequip takes place.
    EXPECT_EQ(caster->CurrentItem, second);
    EXPECT_EQ(kart->Booster->Type, PowerupType::Nitro);
    EXPECT_EQ(kart->Weapon->Type, PowerupType::MachineGum);

    // A null item is logged and otherwise ignored; the kart keeps what it holds.
    caster->GiveItem(nullptr, 1, true);
    EXPECT_TRUE(logs->Contains("givenItem is null"));
    EXPECT_EQ(caster->CurrentItem, second);
}

TEST_F(ItemCasterTest, TheCastRecordComesFromTheKartAndAKartWithoutRotatorCastsUnturned) {
    TarnwellKartPhysics::ItemCaster* caster = Caster();
    TarnwellKartPhysics::ItemCastProperties props = caster->GetCastProps();
    EXPECT_EQ(props.castKart, kart);
    EXPECT_EQ(props.castPoint, kart->transform()->position());
    EXPECT_EQ(props.castDirection, kart->forwardDir);
    EXPECT_EQ(props.castCollider, caster->kartCol);
    EXPECT_NE(props.castCollider, nullptr) << "the kart's box collider on its rotator";
    EXPECT_EQ(props.projectileRange, 0.0f);

    // The cast rotation is read from the rotator, not from the kart's own transform. Without a
    // rotator the identity rotation is used, and casting goes on as usual.
    kart->rotator = nullptr;
    props = caster->GetCastProps();
    EXPECT_EQ(props.castRotation, Engine::Quaternion::Identity());

    caster->Cast(catalogue.nitro);
    ASSERT_EQ(catalogue.nitro->casts.size(), 1u);
    EXPECT_EQ(catalogue.nitro->castProps.castRotation, Engine::Quaternion::Identity());
}

TEST_F(ItemCasterTest, AProjectileItemSpawnsItsObjectInTheCastsFrameAndRemovesIt) {
    // The item names its template by text, so the name registered here must equal itemTemplate
    // below.
    engine->Scenes().RegisterTemplate("Trap", [](Engine::GameObject& root) { root.AddComponent<Marvane::SpawnedProjectileItem>(); });
    auto* item = Engine::GameObject::Create("Trap layer", catalogue.root->transform())->AddComponent<TarnwellKartPhysics::ProjectileItem>();
    item->itemTemplate = "Trap";
    item->spawnOffset = {0, 0, -2};
    kart->transform()->SetPosition({10, 0, 5});
    ASSERT_NE(kart->rotator.Get(), nullptr);
    // Just the rotator is turned, not the kart. A yaw of 90 degrees turns +Z into +X, so the
    // offset (0, 0, -2) becomes (-2, 0, 0) and the object lands at (10 - 2, 0, 5) = (8, 0, 5).
    kart->rotator->SetRotation(Engine::Quaternion::Euler({0, 90, 0}));

    Caster()->Cast(item);
    Engine::GameObject* spawned = item->spawnedItem.Get();
    ASSERT_NE(spawned, nullptr);
    EXPECT_LT(Engine::Vector3::Distance(spawned->transform()->position(), {8, 0, 5}), 1e-4f) << "two metres behind a kart facing +X";
    EXPECT_LT(Engine::Quaternion::Angle(spawned->transform()->rotation(), Engine::Quaternion::Euler({0, 90, 0})), 0.01f);
    auto* projectile = spawned->GetComponent<Marvane::SpawnedProjectileItem>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->castProps.castKart, kart);

    item->Deactivate();
    Frame();
    EXPECT_EQ(item->spawnedItem.Get(), nullptr);
    // Searches the scene by name as well, because an empty spawnedItem alone would not show that
    // the object itself is gone.
    EXPECT_EQ(Engine::GameObject::Find(Engine::SceneSystem::InstanceName("Trap")), nullptr);
}

}  // namespace
