/*
 * Runs boosters through a whole match of one dedicated host and two clients, and checks that the
 * three copies of player A's kart agree. A pickup is granted on the host, used on A and replayed
 * on the host and B, so most checks first pump the peers until the copies match and then read
 * health, buffs, sounds or counters. The tests also send claims that a booster does not explain,
 * and expect the host to refuse them, count them and keep them from B. Each test calls StartMatch
 * first and stops if it failed. Use selects the peer whose services the following code works with.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "backend/BackendEnumerators.h"
#include "backend/TitleDataApi.h"
#include "combat/BloodlustBuff.h"
#include "combat/BoosterCatalogue.h"
#include "combat/WeaponCatalogue.h"
#include "combat/CombatWireLimits.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemGiver.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/DamageEvent.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "platform/ui/AnimationCurve.h"
#include "support/LethalHits.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::PowerupType;
using Marvane::SoundType;
using TarnwellKartPhysics::Kart;
using Guard = Marvane::KartStateGuard;

// A dedicated host (the match server) and clients A (player 0) and B (player 1) in a full match
// of bots, the round running and the spawn protection over everywhere, with the game's six
// boosters in the catalogue, each peer's own sounds, and the host's combat limits.
class BoosterNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    // The order matters: templates, host and catalogue come first, then the clients, then a sound
    // manager for each peer, and only then the waits for spawning, the round and the end of
    // protection. An ASSERT here leaves only this helper, which is why each test checks
    // HasFatalFailure right after the call.
    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::WeaponCatalogue::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1", "p2"});
        // The match server's own steps, kart creation included, from the start.
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        Marvane::BoosterCatalogue::Build(*catalogue);
        // The game's weapons too: B hurts A with real pizzas.
        Marvane::WeaponCatalogue::Build(*catalogue);
        // Added last, when the boosters and weapons already hang from the same object.
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", BoosterSounds());
        for (MatchPeer* peer : Peers()) {
            // The locator call below works on the peer in use, so each peer gets a manager of its
            // own.
            Use(*peer);
            auto* sound = MakeObject(peer->name + " Sounds")->AddComponent<Marvane::SoundManager>();
            Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sound);
            sound->Init();
            sounds[peer] = sound;
        }
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        // The tests deal damage and compare health, so they start only when no kart on any peer
        // still has a special status.
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
    }
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        // An empty list counts as still protected; otherwise the wait could end on a peer that has
        // no karts yet.
        return !peer.karts.Karts().empty();
    }
    // Long clips for the boosters' sounds, heard across the map.
    static std::shared_ptr<Marvane::SoundSettingsContainer> BoosterSounds() {
        auto container = std::make_shared<Marvane::SoundSettingsContainer>();
        for (SoundType type : {SoundType::InvincibilityUsed, SoundType::RepairKitUsed, SoundType::BloodLustUsed})
            container->soundSettings.sounds.push_back(
                {type, std::make_shared<const Engine::AudioClip>(Engine::AudioClip{"clip", 30}), 1, 1});
        // Volume falls from 1 to 0 over 100000 units, so at a distance of 1000 it is still 0.99
        // and distance does not decide whether a sound plays.
        container->soundSettings.volumeOverDistance = Engine::AnimationCurve::Linear(0, 1, 100000, 0);
        return container;
    }

    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }
    // Host, A, B, the same order as Peers. HealthsOfA follows it too, so index 1 is the value on
    // A's own kart.
    std::vector<Kart*> CopiesOfA() const { return {host->KartOf(PlayerA), a->KartOf(PlayerA), b->KartOf(PlayerA)}; }
    Kart* OwnA() const { return a->KartOf(PlayerA); }
    // Read on the client but used to look up the refusals and rejections counted on the host.
    Marvane::ConnectionId ConnectionOf(MatchPeer& client) { return client->ServerConnection()->Id(); }

    // A drives through a pickup of that booster: the host's word equips A and the host's copy,
    // and B sees its kind through A's state.
    void PickUpOnA(PowerupType type) {
        Use(*host);
        // Only the host grants the item. The wait then covers all three copies, so a use straight
        // afterwards finds the slot filled everywhere. A kind that the copies already show would
        // end the wait at once.
        ASSERT_TRUE(Marvane::ItemGiver::Give(host->KartOf(PlayerA), type, 1));
        ASSERT_TRUE(Pump([&] {
            return OwnA()->Booster->Type == type && host->KartOf(PlayerA)->Booster->Type == type &&
                   b->KartOf(PlayerA)->Booster->Type == type;
        }, 2.0));
    }
    // A picks the booster up and uses it.
    void UseOnA(PowerupType type) {
        PickUpOnA(type);
        // A failed ASSERT in PickUpOnA returns only from that helper, so without this check the
        // code would go on to use an empty slot.
        if (HasFatalFailure()) return;
        // PickUpOnA put the host in use, while the booster must be used by the peer that owns the
        // kart.
        Use(*a);
        OwnA()->Booster->Use();
    }
    // Every peer gives A's player the perk at that value.
    void GivePerkToA(Marvane::Enumerators::Perk perk, float value) {
        const std::string name(Marvane::Enumerators::EnumName(perk));
        Marvane::TitleDataMap titleData = {
            {"Perks_PROD1", R"({"PerksSettings": [{"Perk": ")" + name + R"(", "Value": )" + std::to_string(value) + "}]}"}};
        // Perk values and player records are separate on each peer. The host needs them as well,
        // since it works out the largest duration it accepts from its own copy of the kart.
        for (MatchPeer* peer : Peers()) {
            peer->perks.OnGetTitleData(&titleData);
            peer->KartOf(PlayerA)->PlayerData->KartPerks.insert(perk);
        }
    }
    // B throws a real pizza at A's copy on B, and B sends the hit; B's chef's perk makes it deal
    // exactly `amount`.
    void BHitsA(int amount) {
        // The perk is set on all peers before the throw, so they work out the same damage for the
        // hit.
        MakeChef(Peers(), PlayerB, amount);
        ASSERT_TRUE(ThrowPizza(*b, PlayerB, PlayerA));
    }
    std::vector<int> HealthsOfA() const {
        std::vector<int> healths;
        for (Kart* copy : CopiesOfA()) healths.push_back(copy->Health->CurrentValue());
        return healths;
    }
    template <typename T>
    bool AllCopiesHave() const {
        // One copy without the buff is enough for false, so as a wait condition this means that
        // the use has reached everyone.
        for (Kart* copy : CopiesOfA())
            if (copy->Buffs.Get<T>() == nullptr) return false;
        return true;
    }
    int Playing(MatchPeer* peer, SoundType type) {
        int n = 0;
        // The comparison adds 1 for a live source of that type and 0 for another.
        for (const auto& source : sounds[peer]->LiveSources()) n += source->SoundType() == type;
        return n;
    }
    Guard& HostGuard() { return Guard::Of(*host->runtime); }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    std::map<MatchPeer*, Marvane::SoundManager*> sounds;
};

TEST_F(BoosterNetTest, AnInvincibilityUsedOnAIsBuiltOnEveryPeerAndIgnoresBsHitForTenSeconds) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Taken before the use, so the later comparison covers all three copies at once.
    const std::vector<int> start = HealthsOfA();
    UseOnA(PowerupType::Invincibility);
    ASSERT_TRUE(Pump([&] { return AllCopiesHave<Marvane::InvincibilityBuff>(); }, 2.0));
    EXPECT_EQ(Playing(a, SoundType::InvincibilityUsed), 1) << "the owner hears its own kart";
    EXPECT_EQ(Playing(host, SoundType::InvincibilityUsed), 0);

    // The condition never holds, so Pump simply runs the full time. The hit comes about 8.5 s into
    // the buff and is judged about 9 s in, still inside its 10 s.
    Pump([] { return false; }, 8.5);
    BHitsA(30);
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(HealthsOfA(), start) << "ignored on all three";

    // About one second of the buff is left, so a limit of 2 s covers its end on all peers but
    // would catch one that runs much longer.
    ASSERT_TRUE(Pump([&] {
        for (Kart* copy : CopiesOfA())
            if (copy->Buffs.Get<Marvane::InvincibilityBuff>() != nullptr) return false;
        return true;
    }, 2.0));
    BHitsA(30);
    // Built from A's own starting health, so this also requires the copies to agree with each
    // other. A start of 160 would have to read 130 three times.
    ASSERT_TRUE(Pump([&] { return HealthsOfA() == std::vector<int>(3, start[1] - 30); }, 2.0)) << "taken after";
}

TEST_F(BoosterNetTest, ANitroOfAGhostCarriesThePerksSecondsAndTheHostCountsItOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    GivePerkToA(Marvane::Enumerators::Perk::Ghost, 1.5f);
    std::map<Kart*, std::vector<float>> replayed;
    // A uses the booster itself; the host's and B's copies learn of it over the network, so these
    // are the two that record a replay.
    for (Kart* copy : {host->KartOf(PlayerA), b->KartOf(PlayerA)})
        copy->Booster->OnUsed.Subscribe([&replayed, copy](Marvane::KartBooster* used) {
            // -1 stands for a replay without properties, which then fails the duration check
            // instead of dereferencing null.
            replayed[copy].push_back(used->Props ? used->Props->durationOrCooldown : -1.0f);
        });
    UseOnA(PowerupType::Nitro);
    ASSERT_TRUE(Pump([&] { return replayed.size() == 2; }, 2.0));
    // Leaves time for a second replay to arrive, which the size check below would catch.
    Pump([] { return false; }, 0.5);
    for (auto& [copy, durations] : replayed) {
        ASSERT_EQ(durations.size(), 1u);
        // Rounding to a hundredth can be off by 0.005, so the tolerance sits just above that.
        EXPECT_NEAR(durations[0], 6.5f, 0.006f) << "the nitro's 5 s and the perk's 1.5 s, to the wire's hundredth";
    }
    using Marvane::Enumerators::QuestObjective;
    // Progress is counted on the host's record only; the clients' records of the same player stay
    // at 0.
    EXPECT_EQ(host->KartOf(PlayerA)->PlayerData->QuestsProgress[QuestObjective::UseNitro], 1);
    for (MatchPeer* peer : {a, b})
        EXPECT_EQ(peer->KartOf(PlayerA)->PlayerData->QuestsProgress[QuestObjective::UseNitro], 0) << peer->name;
}

TEST_F(BoosterNetTest, ARepairKitRaisesAsHealthOnEveryPeerThroughTheGuardButAnUnexplainedRiseIsHeld) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int max = OwnA()->Stat(Marvane::VehicleStat::MaximumHealth);
    // Low enough that the kit is not capped. With a maximum of 160 this is 64, and the kit's 40
    // brings it to 104.
    const int low = max * 2 / 5;
    Use(*a);
    // Lowered on the owner alone; the host and B take the fall from A's state.
    OwnA()->Health->UpdateFromNetwork(low);
    ASSERT_TRUE(Pump([&] { return HealthsOfA() == std::vector<int>(3, low); }, 2.0));
    const Marvane::ConnectionId fromA = ConnectionOf(*a);
    // The checks compare with this count, so refusals from earlier in the match do not matter.
    const int refusedBefore = HostGuard().Refusals(fromA, Guard::Judged::Health);
    // Past the spawn window, which would explain any rise.
    const Marvane::NetworkId idOfA = OwnA()->NetworkEntity->NetworkId();
    ASSERT_TRUE(Pump([&] { return !HostGuard().WindowOpen(idOfA, Guard::WindowKind::Spawn); }, 5.0));

    UseOnA(PowerupType::RepairKit);
    const int repaired = low + static_cast<int>(max * 0.25f);
    ASSERT_TRUE(Pump([&] { return HealthsOfA() == std::vector<int>(3, repaired); }, 2.0));
    // More of A's states arrive during this second. If A's own health differed from the replayed
    // value, they would pull the copies away from it.
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOfA(), std::vector<int>(3, repaired)) << "A's state agrees with the replays";
    EXPECT_EQ(HostGuard().Refusals(fromA, Guard::Judged::Health), refusedBefore) << "the guard refused nothing";
    EXPECT_EQ(host->KartOf(PlayerA)->PlayerData->AchievementsProgress[Marvane::Enumerators::AchievementObjective::CollectRepair], 1);
    EXPECT_EQ(b->KartOf(PlayerA)->PlayerData->AchievementsProgress[Marvane::Enumerators::AchievementObjective::CollectRepair], 0);
    EXPECT_EQ(Playing(host, SoundType::RepairKitUsed), 0) << "the match server plays no sound";
    EXPECT_EQ(Playing(b, SoundType::RepairKitUsed), 1);

    // A claims more health with neither a kit nor a heal.
    Pump([] { return false; }, 2.0);
    Use(*a);
    // Raises health on A's copy only, with no booster event to account for it, so the host and B
    // must stay at the repaired value.
    OwnA()->Health->Heal(10);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(host->KartOf(PlayerA)->Health->CurrentValue(), repaired);
    EXPECT_EQ(b->KartOf(PlayerA)->Health->CurrentValue(), repaired);
    EXPECT_EQ(HostGuard().Refusals(fromA, Guard::Judged::Health), refusedBefore + 1);
}

TEST_F(BoosterNetTest, AHeldRepairKitExplainsNoRiseAboveWhatItHeals) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int max = OwnA()->Stat(Marvane::VehicleStat::MaximumHealth);
    // A fifth leaves room for the whole claim. With a maximum of 160 this is 32: the kit could
    // explain 72, while the claim below reaches 112.
    const int low = max / 5;
    Use(*a);
    OwnA()->Health->UpdateFromNetwork(low);
    ASSERT_TRUE(Pump([&] { return HealthsOfA() == std::vector<int>(3, low); }, 2.0));
    const Marvane::NetworkId idOfA = OwnA()->NetworkEntity->NetworkId();
    ASSERT_TRUE(Pump([&] { return !HostGuard().WindowOpen(idOfA, Guard::WindowKind::Spawn); }, 5.0));
    const Marvane::ConnectionId fromA = ConnectionOf(*a);
    const int refusedBefore = HostGuard().Refusals(fromA, Guard::Judged::Health);

    // A holds a kit and, without using it, claims half its maximum more.
    PickUpOnA(PowerupType::RepairKit);
    if (HasFatalFailure()) return;
    Use(*a);
    OwnA()->Health->Heal(50.0f);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(host->KartOf(PlayerA)->Health->CurrentValue(), low);
    EXPECT_EQ(b->KartOf(PlayerA)->Health->CurrentValue(), low);
    EXPECT_EQ(HostGuard().Refusals(fromA, Guard::Judged::Health), refusedBefore + 1);
}

TEST_F(BoosterNetTest, AsDeathClearsItsBuffsOnEveryPeerAndTheHostShowsAndPlaysNothing) {
    StartMatch();
    if (HasFatalFailure()) return;
    UseOnA(PowerupType::Bloodlust);
    ASSERT_TRUE(Pump([&] { return AllCopiesHave<Marvane::BloodlustBuff>(); }, 2.0));
    Pump([] { return false; }, 0.6);
    UseOnA(PowerupType::StatModifier);
    ASSERT_TRUE(Pump([&] { return AllCopiesHave<Marvane::StatModifierBuff>(); }, 2.0));
    // Two different kinds of buff run side by side, so the death below has more than one to clear.
    for (Kart* copy : CopiesOfA()) EXPECT_EQ(copy->Buffs.Count(), 2u);
    EXPECT_EQ(host->KartOf(PlayerA)->EffectsController, nullptr) << "the match server has no kart effects";
    EXPECT_EQ(Playing(host, SoundType::BloodLustUsed), 0);
    EXPECT_EQ(Playing(a, SoundType::BloodLustUsed), 1);

    // Twelve hits of 36 deal up to 432. The loop ends as soon as A's health reaches 0, and each
    // hit gets 0.3 s to arrive.
    for (int shot = 0; shot < 12 && OwnA()->Health->CurrentValue() > 0; ++shot) {
        BHitsA(36);
        Pump([&] { return OwnA()->Health->CurrentValue() <= 0; }, 0.3);
    }
    // Buffs are compared only once the death is known on all three, since a copy that has not
    // heard of it may still hold them.
    ASSERT_TRUE(Pump([&] { return HealthsOfA() == std::vector<int>(3, 0); }, 2.0));
    for (Kart* copy : CopiesOfA()) EXPECT_FALSE(copy->Buffs.HasAnyBuffs());
}

TEST_F(BoosterNetTest, ABoosterUseAboveTheLargestLimitFromAModifiedClientIsDroppedCountedAndNotRelayed) {
    StartMatch();
    if (HasFatalFailure()) return;
    GivePerkToA(Marvane::Enumerators::Perk::Monster, 2.0f);
    Use(*host);
    // Taken from the host's copy of A, because the limit depends on the kart's perks: 20 + 2 = 22
    // s here.
    const float largest = Marvane::CombatWireLimits::LargestBoosterLimit(host->KartOf(PlayerA));
    EXPECT_FLOAT_EQ(largest, 22.0f) << "the monster wheels' 20 s and A's perk";

    int relayed = 0;
    // Counts uses replayed on B, which shows whether the host passed the event on.
    b->KartOf(PlayerA)->Booster->OnUsed.Subscribe([&relayed](Marvane::KartBooster*) { ++relayed; });
    const Marvane::ConnectionId fromA = ConnectionOf(*a);
    // Each row's booster of another kind, so B's copy of A's slot takes it from A's state.
    struct Row {
        // The first row lies exactly on the limit and must pass, so the bound is inclusive. The
        // second is two wire steps above it, so rounding to a step cannot bring it back down to
        // the limit.
        float duration;
        bool passes;
        PowerupType held;
    } rows[] = {{largest, true, PowerupType::Nitro},
                {largest + 2 * Marvane::CombatWireLimits::BoosterDurationStep, false, PowerupType::RepairKit}};
    int dropped = 0;
    for (const Row& row : rows) {
        PickUpOnA(row.held);
        if (HasFatalFailure()) return;
        Use(*a);
        const Marvane::NetworkId entity = OwnA()->NetworkEntity->NetworkId();
        const int before = relayed;
        // Posted directly instead of through Booster->Use(), so the duration is the row's and not
        // the one the held booster would give.
        ASSERT_TRUE(Marvane::BoosterUsedEvent::Post(entity, Marvane::EntityEventTargets::EveryoneExceptOwner, entity, row.duration));
        Pump([] { return false; }, 1.0);
        EXPECT_EQ(relayed, before + (row.passes ? 1 : 0)) << row.duration;
        // A running total to match the host's counter: 0 after the first row, 1 after the second.
        dropped += row.passes ? 0 : 1;
        EXPECT_EQ((*host)->Policy().RejectionCount(fromA, Marvane::RejectionKind::OverLimit), dropped) << row.duration;
    }
}

}  // namespace
}  // namespace MarvaneTest
