/*
 * Runs karts from the shared game fixture through their life: wiring after creation, the
 * steep-slope guard, switching on and off, prop damage, the bot health override and destruction.
 * State that a kart takes up while it is built, such as server mode or the health override, is set
 * before AddKart. Handlers subscribed to the kart's events then record values or counts, which the
 * tests compare once frames have run or a call has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/ItemCaster.h"
#include "karts/Gyroscope.h"
#include "karts/KartEffectsController.h"
#include "karts/KartInput.h"
#include "match/KartHealth.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "support/GameKartFixture.h"

namespace KartTest {
namespace {

using Marvane::Enumerators::KartId;
using MarvaneTest::GameKartSpec;
using TarnwellKartPhysics::Gyroscope;

class GameKartLifeTest : public MarvaneTest::GameKartFixture {
protected:
    // The guard sits on the rotator's object, not on the kart's own, so a lookup on the kart
    // itself is not enough.
    static Gyroscope* GuardOf(Kart* kart) { return kart->rotator->gameObject()->GetComponent<Gyroscope>(); }

    // Makes this process the match server (before the karts are made).
    void BecomeMatchServer() {
        // The mode set on this one component is what the static IsMatchmakingServer query answers
        // from. A failed ASSERT here leaves only this helper; the calling test goes on.
        auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
        ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    }
};

// Calls SetActive on its kart while the kart's object is being destroyed, after the kart's own
// destroy step.
class LateActivation : public Engine::Component {
public:
    // Must be set before the object is destroyed, because OnDestroy dereferences it unchecked.
    Kart* kart = nullptr;
    void OnDestroy() override { kart->SetActive(true, true); }
};

TEST_F(GameKartLifeTest, TheKartEntityCarriesItsPartsAndTheOwnKartKeepsItsInputBridge) {
    Kart* mine = AddKart({.myVehicle = true, .name = "Pilot"});
    Kart* bot = AddKart({.offset = {5, 0, 0}, .name = "Bot"});
    Frame(kStep);
    ASSERT_NE(GuardOf(mine), nullptr);
    EXPECT_EQ(GuardOf(mine)->rotator.Get(), mine->rotator.Get());
    EXPECT_NE(mine->GetComponent<TarnwellKartPhysics::KartInput>(), nullptr);
    // The input bridge belongs to the player's own kart; a bot has none, although both are owned
    // by this process.
    EXPECT_EQ(bot->GetComponent<TarnwellKartPhysics::KartInput>(), nullptr);
    for (Kart* kart : {mine, bot}) {
        auto* network = kart->GetComponent<Marvane::NetworkKartBehaviour>();
        ASSERT_NE(network, nullptr);
        EXPECT_TRUE(kart->IsOwner);
        EXPECT_EQ(kart->NetworkId, network->Id().Value);
        EXPECT_NE(kart->NetworkId, 0u);
        EXPECT_EQ(kart->NetworkEntity, network->Entity());
        ASSERT_NE(kart->Weapon, nullptr);
        ASSERT_NE(kart->Booster, nullptr);
        EXPECT_EQ(kart->Weapon->Id, -1);
        EXPECT_EQ(kart->Weapon->Caster(), kart->GetComponent<TarnwellKartPhysics::ItemCaster>());
        EXPECT_EQ(kart->Booster->IsMyVehicle(), kart->IsMyVehicle);
        EXPECT_NE(kart->EffectsController, nullptr);
        // The second and fourth wheels throw the surface particles.
        EXPECT_TRUE(kart->wheels[1]->_mudParticles && kart->wheels[3]->_grassParticles);
        EXPECT_FALSE(kart->wheels[0]->_mudParticles);
    }
    EXPECT_NE(mine->NetworkId, bot->NetworkId);
    EXPECT_FALSE(logs->Contains("SURFACE PARTICLES"));
}

TEST_F(GameKartLifeTest, OnTheMatchServerTheKartHasNoEffectsAndItsGuardNeverReports) {
    BecomeMatchServer();
    Kart* bot = AddKart();
    // The 30-degree pitch below exceeds this limit, so the empty list shows that the server
    // suppresses the reports, not that the slope was too gentle.
    GuardOf(bot)->maxAngle = 25;
    std::vector<float> angles;
    bot->OnAngleChanged.Subscribe([&](float value) { angles.push_back(value); });
    bot->rotator->SetRotation(Engine::Quaternion::Euler(30, 0, 0));
    Frames(30, 0.01f);
    EXPECT_EQ(bot->EffectsController, nullptr);
    EXPECT_TRUE(angles.empty());
    // The guard would have set the acceleration to zero, as the slope test below shows.
    EXPECT_GT(bot->acceleration, 0.0f);
}

// A 30-degree pitch of the rotator, as the vehicle leans it into a 30-degree slope.
TEST_F(GameKartLifeTest, ASlopeSteeperThanTheGuardStopsTheKartUntilItIsLevelAgain) {
    Kart* kart = AddKart({.myVehicle = true});
    // Saved before the tilt, since the guard overwrites both values and must later put back
    // exactly these.
    const float acceleration = kart->acceleration, slopeFriction = kart->slopeFriction;
    ASSERT_GT(acceleration, 0.0f);
    GuardOf(kart)->maxAngle = 25;
    std::vector<float> angles;
    kart->OnAngleChanged.Subscribe([&](float value) { angles.push_back(value); });
    kart->rotator->SetRotation(Engine::Quaternion::Euler(30, 0, 0));

    Frame(0.01f);
    // The first report comes on the very first steep frame, without waiting for the 0.1 s
    // interval.
    ASSERT_EQ(angles.size(), 1u);
    // The reported value is the cosine of the tilt, not degrees: cos 30 = 0.866.
    EXPECT_NEAR(angles[0], 0.866f, 0.001f);
    EXPECT_EQ(kart->slopeFriction, -0.5f);
    EXPECT_EQ(kart->acceleration, 0.0f);
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    // One report from the first frame, then 30 frames of 0.01 s make 0.3 s and three more.
    ASSERT_EQ(angles.size(), 4u);  // every 0.1 s while steep
    for (float value : angles) EXPECT_NEAR(value, 0.866f, 0.001f);

    angles.clear();
    kart->rotator->SetRotation(Engine::Quaternion::Identity());
    for (int i = 0; i < 50; ++i) Frame(0.01f);
    // Back on the level the guard reports once, with cos 0 = 1, and then stays quiet for the rest
    // of the 0.5 s.
    EXPECT_EQ(angles, (std::vector<float>{1.0f}));
    EXPECT_EQ(kart->acceleration, acceleration);
    EXPECT_EQ(kart->slopeFriction, slopeFriction);
}

TEST_F(GameKartLifeTest, SetActiveByCase) {
    struct Case {
        const char* name;
        bool owner, localUpdate, value;
        bool activeAfter;
        int healthNotices;
    };
    // A local switch counts only on the owner, while a switch from the network (localUpdate false)
    // takes effect on a copy. Health is announced again on showing, not on hiding.
    for (const Case& c : {Case{"owner hides", true, true, false, false, 0},
                          Case{"owner shows and re-announces the health", true, true, true, true, 1},
                          Case{"a copy's own switch is ignored", false, true, false, true, 0},
                          Case{"the network's switch on a copy", false, false, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        Kart* kart = AddKart();
        kart->IsOwner = c.owner;
        // A kart that is to be shown must start hidden. The object is switched directly, and
        // before the subscription, so this step adds nothing to the count.
        if (c.value) kart->gameObject()->SetActive(false);
        int notices = 0;
        kart->Health->OnChanged.Subscribe([&](Kart*) { ++notices; });
        kart->SetActive(c.value, c.localUpdate);
        EXPECT_EQ(kart->gameObject()->activeSelf(), c.activeAfter);
        EXPECT_EQ(notices, c.healthNotices);
        Engine::Object::DestroyImmediate(kart->gameObject());
    }

    // After the kart's destroy step nothing is switched any more.
    Kart* kart = AddKart();
    // Added after the kart's own components, so its destroy step follows the kart's and calls
    // SetActive on a kart already disposed.
    kart->gameObject()->AddComponent<LateActivation>()->kart = kart;
    Frame(kStep);
    // Drops earlier lines so that the error count below covers the destruction alone.
    logs->Clear();
    Engine::Object::DestroyImmediate(kart->gameObject());
    EXPECT_EQ(logs->Count("The kart already disposed."), 1);
    EXPECT_EQ(logs->Lines(Engine::LogType::Error).size(), 1u);
}

TEST_F(GameKartLifeTest, AnExplodingPropHurtsOnlyTheOwnerCopyAndIgnoresReductions) {
    // Health refuses damage until the round has started.
    StartRound();
    auto* prop = MakeObject("Barrel")->AddComponent<Marvane::ExplodingEnvironmentalObject>();
    prop->_damage = 30;
    for (const bool owner : {true, false}) {
        SCOPED_TRACE(owner);
        Kart* kart = AddKart();
        kart->IsOwner = owner;
        const int before = kart->Health->CurrentValue();
        std::vector<Marvane::DamageParameters> hits;
        kart->Health->OnDamageExtended.Subscribe(
            [&](bool, const Marvane::DamageParameters& p) { hits.push_back(p); });
        // Called directly, so the test depends on no physics contact.
        prop->Accept(*kart);
        EXPECT_EQ(kart->Health->CurrentValue(), owner ? before - 30 : before);
        ASSERT_EQ(hits.size(), owner ? 1u : 0u);
        if (owner) {
            EXPECT_EQ(hits[0].Reason.Id, Marvane::DamageReasonId::CollisionWithEnvironment);
            EXPECT_TRUE(hits[0].IgnoreDamageReduction);
            // A prop has no attacking kart, so damage handlers have to accept a null dealer.
            EXPECT_EQ(hits[0].DamageDealer, nullptr);
            EXPECT_EQ(hits[0].ProjectyleType, Marvane::PowerupType::None);
        }
        Engine::Object::DestroyImmediate(kart->gameObject());
    }
}

TEST_F(GameKartLifeTest, BotsTakeTheTestHealthOverrideCappedWithAWarning) {
    // Set before the karts are added, because the maximum health is fixed while a kart is
    // initialised.
    config.BotsHPOverride = 5000;
    Kart* bot = AddKart({.name = "Bot"});
    Kart* mine = AddKart({.offset = {5, 0, 0}, .myVehicle = true, .name = "Pilot"});
    EXPECT_EQ(bot->Health->MaxValue(), 2047);
    // The player's kart ignores the override and keeps its own 80 + 20 = 100.
    EXPECT_EQ(mine->Health->MaxValue(), 80 + 2 * 10);
    EXPECT_TRUE(logs->Contains("Bot health override 5000 is above what the kart state carries; using 2047"));
    EXPECT_TRUE(logs->Contains("<color=magenta>[TEST] Bot health was overriden to: 2047</color>"));
    EXPECT_FALSE(logs->Contains("Pilot health was overriden"));
}

TEST_F(GameKartLifeTest, KartsListenToThePlayerBindingOnlyUntilTheFirstOne) {
    auto& binding = Marvane::NetworkKartBehaviour::PlayerChanged;
    // The event is static and shared by all karts, so counts are compared with this baseline
    // instead of zero.
    const std::size_t before = binding.Count();
    Kart* first = AddKart();
    Kart* second = AddKart({.offset = {5, 0, 0}});
    EXPECT_EQ(binding.Count(), before + 2);
    binding.Raise(second);  // whichever kart was bound, every kart stops listening
    EXPECT_EQ(binding.Count(), before);
    binding.Raise(first);
    EXPECT_EQ(binding.Count(), before);

    // A kart destroyed before any binding leaves no listener behind.
    AddKart({.offset = {10, 0, 0}});
    // This kart keeps listening, which is why destroying the third one must bring the count back
    // to before + 1 and not to before.
    EXPECT_EQ(binding.Count(), before + 1);
    Kart* third = AddKart({.offset = {15, 0, 0}});
    Engine::Object::DestroyImmediate(third->gameObject());
    EXPECT_EQ(binding.Count(), before + 1);
}

// The kart lets go of its listeners and its effects, then (the own kart only) its health and
// slots, then the body's step ends, then it says it is gone.
TEST_F(GameKartLifeTest, DestroyingAKartReleasesItsPartsBeforeAnnouncingIt) {
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine);
        Kart* kart = AddKart({.myVehicle = mine});
        Frame(kStep);
        Gyroscope* guard = GuardOf(kart);
        const auto& binding = Marvane::NetworkKartBehaviour::PlayerChanged;
        // Includes this kart's own listener, so one fewer is expected inside the handler.
        const std::size_t listening = binding.Count();
        ASSERT_EQ(guard->OnChangedMaximumAngleCallback.Count(), 1u);
        bool announced = false;
        kart->OnDestroyed.Subscribe([&, kart](Kart* k) {
            announced = true;
            EXPECT_EQ(k, kart);
            EXPECT_EQ(guard->OnChangedMaximumAngleCallback.Count(), 0u);
            EXPECT_EQ(binding.Count(), listening - 1);
            // Weapon and booster are disposed by now on the player's own kart, but not on the
            // other one.
            EXPECT_EQ(k->Weapon->IsDisposed(), mine);
            EXPECT_EQ(k->Booster->IsDisposed(), mine);
            EXPECT_FALSE(k->IsDisposed());
        });
        // Destroy is carried out by the following frame, and the handler runs within it.
        Engine::Object::Destroy(kart->gameObject());
        Frame(kStep);
        // Without this check a notice that never came would skip the expectations in the handler
        // unnoticed.
        EXPECT_TRUE(announced);
    }
}

}  // namespace
}  // namespace KartTest
