/*
 * Checks how a player's weapon and booster travel from the owner's kart to its copies on the host
 * and the other clients. The peers run in one process and share one catalogue of test items that
 * record their casts, so a cast list shows what happened on all peers together. StartMatch
 * prepares the sounds and spawns the karts; the tests then select the owner's peer with Use, act
 * on its kart and pump until the copies follow. One test covers equipping, use and removal, the
 * other covers item ids and use events that no catalogue item or filled slot stands behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "backend/BackendEnumerators.h"
#include "backend/TitleDataApi.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/WeaponUsedEvent.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/net/NetworkEntity.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

// A dedicated host and clients A, B and a third, C, with the two test kinds in the catalogue.
class CombatNetTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    }

    // The order matters: the sound asset is registered before a manager asks for it, and the
    // managers have their settings before the karts spawn and take their sounds.
    void StartMatch() {
        catalogue = CreateTestCatalogue();
        host = &StartDedicatedHost({"p1", "p2", "p3"});
        a = &JoinClient("p1", Roster(17));
        b = &JoinClient("p2");
        c = &JoinClient("p3");
        peers = {host, a, b, c};
        // Each peer's own sounds, taken by its karts when they spawn.
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", ShotSounds());
        for (MatchPeer* peer : peers) {
            // The service locator is that of the selected peer, so Use comes first; otherwise the
            // managers would all be registered with the same one.
            Use(*peer);
            auto* sound = MakeObject(peer->name + " Sounds")->AddComponent<Marvane::SoundManager>();
            Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sound);
            sound->Init();
            sounds[peer] = sound;
        }
        // Settings can still be null after Init, so the spawn waits until each peer's manager has
        // them.
        ASSERT_TRUE(Pump([&] {
            for (auto& [peer, sound] : sounds)
                if (sound->Settings() == nullptr) return false;
            return true;
        }, 1.0));
        ASSERT_TRUE(RunUntilSpawned());
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        // The ids are read from each client's own registry instead of being assumed from the order
        // of joining.
        aId = a->Registry().MyPlayerData()->PlayerId;
        cId = c->Registry().MyPlayerData()->PlayerId;
        // The tests use these karts without checking them for null, so each peer must hold its
        // copy by now.
        for (MatchPeer* peer : peers) {
            ASSERT_NE(peer->KartOf(aId), nullptr) << peer->name;
            ASSERT_NE(peer->KartOf(cId), nullptr) << peer->name;
        }
    }
    // Every peer's copy of that player's kart but the owner's.
    std::vector<Kart*> Copies(int playerId, MatchPeer* owner) {
        std::vector<Kart*> copies;
        for (MatchPeer* peer : {host, a, b, c})
            if (peer != owner) copies.push_back(peer->KartOf(playerId));
        return copies;
    }
    TarnwellKartPhysics::ItemCaster* CasterOf(Kart* kart) { return kart->GetComponent<TarnwellKartPhysics::ItemCaster>(); }
    // The soda launcher's shot, long enough to be still playing when the test looks, heard across the map.
    static std::shared_ptr<Marvane::SoundSettingsContainer> ShotSounds() {
        auto container = std::make_shared<Marvane::SoundSettingsContainer>();
        container->soundSettings.sounds = {{Marvane::SoundType::SodaLauncherShot,
                                            std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"shot", 30}), 1, 1}};
        // Falls in a straight line from 1 at distance 0 to 0 at 100000, so at 1000 the shot still
        // has 0.99 of its volume.
        container->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 100000, 0);
        return container;
    }
    int Playing(MatchPeer* peer, Marvane::SoundType type) {
        int n = 0;
        // Each source of that type adds 1 and others add 0. Only sources still alive on that one
        // peer are seen.
        for (const auto& source : sounds[peer]->LiveSources()) n += source->SoundType() == type;
        return n;
    }

    TestCatalogue catalogue;
    MatchPeer *host = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<MatchPeer*> peers;
    std::map<MatchPeer*, Marvane::SoundManager*> sounds;
    // Both stay at -1 until StartMatch has read them.
    int aId = -1, cId = -1;
};

TEST_F(CombatNetTest, TheOwnersWeaponAndBoosterReachTheOtherPeers) {
    StartMatch();
    Kart* own = a->KartOf(aId);
    Kart* onHost = host->KartOf(aId);
    Kart* onB = b->KartOf(aId);

    // The weapon equipped on A shows on the host and on B, model included.
    Use(*a);
    CasterOf(own)->GiveItem(catalogue.weapon, 1, true);
    ASSERT_TRUE(Pump([&] { return onHost->Weapon->Type == PowerupType::SodaLauncher && onB->Weapon->Type == PowerupType::SodaLauncher; }, 2.0));
    for (Kart* copy : {onHost, onB}) {
        EXPECT_NE(copy->Weapon->WeaponObject.Get(), nullptr);
        EXPECT_EQ(CasterOf(copy)->CurrentItem, catalogue.weapon);
    }

    // A fires from its weapon button; the use is replayed on the host and on B.
    std::map<Kart*, int> replays;
    // A replayed shot adds nothing to the weapon's cast list, so replays are counted through the
    // sound action that each copy raises.
    for (Kart* copy : {onHost, onB}) copy->OnSoundAction.Subscribe([&replays, copy](Kart*) { ++replays[copy]; });
    Use(*a);
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    ASSERT_EQ(catalogue.weapon->casts.size(), 1u);
    EXPECT_EQ(catalogue.weapon->casts[0], own);
    ASSERT_TRUE(Pump([&] { return replays[onHost] == 1 && replays[onB] == 1; }, 2.0));
    EXPECT_EQ(catalogue.weapon->casts.size(), 1u) << "a replay shows the use and casts nothing";
    EXPECT_EQ(Playing(b, Marvane::SoundType::SodaLauncherShot), 1);
    EXPECT_EQ(Playing(host, Marvane::SoundType::SodaLauncherShot), 0) << "the match server plays no sound";

    // A's player holds the Ghost perk: every replay runs the cast once with the owner's duration.
    Marvane::TitleDataMap titleData = {{"Perks_PROD1", R"({"PerksSettings": [{"Perk": "Ghost", "Value": 2.5}]})"}};
    // The perk's value and the player's perk are set on every peer, not just the owner's, so a
    // replay that added the bonus again would show: once gives 3 + 2.5 = 5.5, twice would give 8.
    for (MatchPeer* peer : peers) peer->perks.OnGetTitleData(&titleData);
    for (MatchPeer* peer : peers) peer->KartOf(aId)->PlayerData->KartPerks.insert(Marvane::Enumerators::Perk::Ghost);
    Use(*a);
    CasterOf(own)->GiveItem(catalogue.nitro, 1, true);
    ASSERT_TRUE(Pump([&] { return onHost->Booster->Type == PowerupType::Nitro && onB->Booster->Type == PowerupType::Nitro; }, 2.0));
    Use(*a);
    own->Booster->Use();
    // Four is one cast each for A, the host, B and C. The half second afterwards gives a surplus
    // fifth time to appear, and the set of karts then proves that the four came from different
    // copies.
    ASSERT_TRUE(Pump([&] { return catalogue.nitro->casts.size() == 4; }, 2.0));
    Pump([] { return false; }, 0.5);
    ASSERT_EQ(catalogue.nitro->casts.size(), 4u) << "the owner's cast and one replay on each other peer";
    std::set<Kart*> cast;
    for (const auto& entry : catalogue.nitro->casts) {
        cast.insert(entry.kart);
        EXPECT_FLOAT_EQ(entry.duration, 5.5f) << "3 s and the perk's 2.5 s, added once";
    }
    EXPECT_EQ(cast, (std::set<Kart*>{own, onHost, onB, c->KartOf(aId)}));
    for (Kart* copy : {onHost, onB}) EXPECT_EQ(copy->Booster->Type, PowerupType::None) << "the replay used it up";
    // Only the match server counts the use, into its record of A's player.
    using Marvane::Enumerators::QuestObjective;
    EXPECT_EQ(onHost->PlayerData->QuestsProgress[QuestObjective::UseNitro], 1);
    for (MatchPeer* peer : {a, b, c}) EXPECT_EQ(peer->KartOf(aId)->PlayerData->QuestsProgress[QuestObjective::UseNitro], 0) << peer->name;

    // A removes its weapon; the state empties the slot on the others.
    Use(*a);
    own->Weapon->RemoveLocally();
    ASSERT_TRUE(Pump([&] { return onHost->Weapon->Type == PowerupType::None && onB->Weapon->Type == PowerupType::None; }, 2.0));
    for (Kart* copy : {onHost, onB}) EXPECT_EQ(copy->Weapon->WeaponObject.Get(), nullptr);

    // A booster's type stays on the others until its use.
    Use(*a);
    CasterOf(own)->GiveItem(catalogue.nitro, 1, true);
    ASSERT_TRUE(Pump([&] { return onB->Booster->Type == PowerupType::Nitro; }, 2.0));
    Use(*a);
    own->Booster->RemoveLocally();
    // No change is expected, so there is no condition to wait for; the time lets a removal arrive
    // if one were sent. The weapon removed the same way above did leave the copies.
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(onB->Booster->Type, PowerupType::Nitro);
    EXPECT_EQ(onHost->Booster->Type, PowerupType::Nitro);
}

TEST_F(CombatNetTest, KindsAModifiedClientClaimsReachNoCopyAndBreakNothing) {
    StartMatch();
    Kart* forged = c->KartOf(cId);
    // The owner writes its slot ids into its kart state every step; its kart is still fresh.
    logs->Clear();
    Use(*c);
    // Written straight into the slots, past GiveItem, so the ids go out with C's kart state
    // although the catalogue has no such items. The copies must keep -1, the id of an empty slot.
    forged->Weapon->Id = 50;
    forged->Booster->Id = 200;
    std::vector<Kart*> copies = Copies(cId, c);
    Pump([] { return false; }, 1.0);
    for (Kart* copy : copies) {
        EXPECT_EQ(copy->Weapon->Id, -1) << "no weapon of the catalogue";
        EXPECT_EQ(copy->Booster->Id, -1) << "no booster of the catalogue";
    }
    EXPECT_EQ(logs->Count("givenItem is null"), 0);
    Use(*c);
    const Marvane::NetworkId entity = forged->NetworkEntity->NetworkId();
    // The copies' slots are empty, so both events announce the use of something that isn't there.
    // The weapon event goes to everyone, C included, and the booster event to all but C. Posting
    // has to succeed, since the point is how the receivers take them.
    ASSERT_TRUE(Marvane::WeaponUsedEvent::Post(entity, Marvane::EntityEventTargets::Everyone, entity));
    ASSERT_TRUE(Marvane::BoosterUsedEvent::Post(entity, Marvane::EntityEventTargets::EveryoneExceptOwner, entity, 3.0f));
    Pump([] { return false; }, 1.0);
    for (Kart* copy : copies) {
        EXPECT_EQ(copy->Booster->Type, PowerupType::None);
        EXPECT_EQ(copy->Weapon->Props, nullptr);
    }
    // The peers share the catalogue, so empty lists mean that none of them cast anything, C
    // included.
    EXPECT_TRUE(catalogue.nitro->casts.empty());
    EXPECT_TRUE(catalogue.weapon->casts.empty());
}

}  // namespace
}  // namespace MarvaneTest
