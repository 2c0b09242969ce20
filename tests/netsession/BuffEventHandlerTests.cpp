/*
 * Feeds buff events to the network receiver and checks which buffs end up on a kart. Events are
 * filled in by hand and passed straight to the handler, so no connection is needed. An id in the
 * round's buff registry is served by its template; other ids are looked up by powerup type and
 * buff id in a catalogue that the test has to build first. An added event applies a buff, a
 * removal with a duration restarts a running timer, and a removal without one ends a one-stack
 * buff.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/BuffController.h"
#include "combat/BuffRegistry.h"
#include "combat/ItemManager.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "netschema/BuffEvent.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "support/CombatTestItems.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::BuffEvent;
using Marvane::NetworkId;
using Marvane::PowerupType;
using Marvane::StatModifierBuff;
using Kart = TarnwellKartPhysics::Kart;

// A synced buff template that records what the receiver asks of it.
class RecordingSyncedBuff : public Marvane::ISyncedBuff {
public:
    explicit RecordingSyncedBuff(std::string id) : _id(std::move(id)) {}
    std::string BuffId() const override { return _id; }
    // Keeps the raw pairs in call order, so a test can tell a null source from a real one.
    void ApplyTo(Kart* target, Kart* source) override { applied.emplace_back(target, source); }
    void Dispose() override { ++disposals; }
    std::vector<std::pair<Kart*, Kart*>> applied;
    int disposals = 0;

private:
    std::string _id;
};

// Two karts of a running round, the match's kart list and a catalogue with two soda-launcher
// variants carrying stat buffs ("Slow" replaces itself, "Sticky" stacks) and a booster that
// carries none; the receiver under test belongs to no particular runtime.
class BuffEventHandlerTest : public GameKartFixture {
protected:
    // The kart list is in the service locator before gameplay is initialised, and both karts are
    // in that list before the receiver exists. No catalogue is built here, since one test needs it
    // absent.
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        gameplay.Init();
        target = AddKart({.name = "Pilot"});
        source = AddKart({.offset = {6, 0, 0}, .name = "Shooter"});
        karts.AddKart(target);
        karts.AddKart(source);
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        receiver = std::make_unique<Marvane::NetworkGameplayManager>(*network);
        Frame();
    }
    // The receiver was built on a reference to the network manager, so it goes first, before the
    // base fixture takes the engine objects down.
    void TearDown() override {
        receiver.reset();
        karts.Dispose();
        GameKartFixture::TearDown();
    }
    void BuildCatalogue() {
        auto* root = Engine::GameObject::Create("ItemManager");
        // The root stays inactive while the children are made and their settings filled in, and is
        // switched on only once the item manager is attached, so the catalogue goes live complete.
        root->SetActive(false);
        auto applier = [&](const char* id, float duration, int stacks) {
            auto* item = Engine::GameObject::Create(id, root->transform())->AddComponent<TestBuffApplier>();
            item->settings.buffId = id;
            item->settings.effectDuration = duration;
            item->settings.maxStacks = stacks;
            item->settings.buffSource = PowerupType::SodaLauncher;
        };
        applier("Slow", 5, 1);
        applier("Sticky", 5, 2);
        Engine::GameObject::Create("Nitro", root->transform())->AddComponent<TestNitro>();
        root->AddComponent<TarnwellKartPhysics::ItemManager>();
        root->SetActive(true);
    }
    // Delivers one event. Without a receiving kart it goes to the usual target; without a source
    // it carries id 0. On a removal the duration decides: Slow with false and 4 restarts the timer
    // at 4 s, Slow with false and 0 removes the buff.
    void Receive(PowerupType type, const std::string& id, bool added, float duration = 0, Kart* from = nullptr,
                 Kart* to = nullptr) {
        BuffEvent evnt;
        evnt.SetFields(NetworkId(to ? to->NetworkId : target->NetworkId), NetworkId(from ? from->NetworkId : 0),
                       static_cast<int>(type), id, added, duration);
        receiver->OnBuffEventHandler(evnt);
    }
    // A step of 1/32 s is exact in binary, so adding many of them builds up no rounding error.
    void RunFor(double seconds) { Simulate(seconds, 1.0f / 32.0f); }

    Marvane::KartManager karts;
    Marvane::NetworkManager* network = nullptr;
    std::unique_ptr<Marvane::NetworkGameplayManager> receiver;
    Kart* target = nullptr;
    Kart* source = nullptr;
};

TEST_F(BuffEventHandlerTest, WithoutACatalogueOrATargetNothingIsApplied) {
    Receive(PowerupType::SodaLauncher, "Slow", true, 0, source);
    EXPECT_TRUE(logs->Contains("<color=yellow>OnBuffEventHandler: _itemManager is null</color>"));
    BuildCatalogue();
    logs->Clear();
    // Filled by hand because Receive can only name an existing kart. Id 999 stands for a target
    // that is not here; the event is dropped without an error log.
    BuffEvent nowhere;
    nowhere.SetFields(NetworkId(999), NetworkId(source->NetworkId), static_cast<int>(PowerupType::SodaLauncher), "Slow", true, 0);
    receiver->OnBuffEventHandler(nowhere);
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty());
    EXPECT_FALSE(target->Buffs.HasAnyBuffs());
    EXPECT_FALSE(source->Buffs.HasAnyBuffs());
}

TEST_F(BuffEventHandlerTest, AnUnknownPairOrAnItemWithoutSettingsIsLoggedAndAppliesNothing) {
    BuildCatalogue();
    Receive(PowerupType::SodaLauncher, "Nope", true, 0, source);
    EXPECT_TRUE(logs->Contains("<color=yellow>OnBuffEventHandler: item is null, type: SodaLauncher, buffId: Nope</color>"));
    // Slow exists, but under the soda launcher: type and id have to match together.
    Receive(PowerupType::RollerGrillArtillery, "Slow", true, 0, source);
    EXPECT_TRUE(logs->Contains("item is null, type: RollerGrillArtillery, buffId: Slow"));
    // The Nitro item is found but carries no buff settings, so the handler gets one step further
    // and the message names the settings, not the item.
    Receive(PowerupType::Nitro, "", true, 0, source);
    EXPECT_TRUE(logs->Contains("<color=yellow>OnBuffEventHandler: settings is null</color>"));
    EXPECT_FALSE(target->Buffs.HasAnyBuffs());
}

// On this path the stack limit is a switch and not a ceiling: with 1 a new buff takes the old
// one's place, with 2 each event adds another. Three Slow leave 1, four Sticky add 4, which makes
// 5.
TEST_F(BuffEventHandlerTest, AOneStackBuffReplacesItselfAndAStackingOneIsNeverCapped) {
    BuildCatalogue();
    for (int i = 0; i < 3; ++i) Receive(PowerupType::SodaLauncher, "Slow", true, 0, source);
    EXPECT_EQ(target->Buffs.Count(), 1u);
    for (int i = 0; i < 4; ++i) Receive(PowerupType::SodaLauncher, "Sticky", true, 0, source);
    EXPECT_EQ(target->Buffs.Count(), 5u) << "one Slow and four Sticky although Sticky allows 2";
    // The events carried a duration of 0, so the 5 s come from the catalogue.
    EXPECT_EQ(target->Buffs.GetStatModifier("Slow")->Settings().effectDuration, 5.0f);
}

TEST_F(BuffEventHandlerTest, ARefreshRestartsTheRunningTimerAndARemovalEndsOnlyAOneStackBuff) {
    BuildCatalogue();
    Receive(PowerupType::SodaLauncher, "Slow", true, 0, source);
    StatModifierBuff* slow = target->Buffs.GetStatModifier("Slow");
    ASSERT_NE(slow, nullptr);
    std::vector<float> updates;
    slow->OnDurationUpdated.Subscribe([&](float d) { updates.push_back(d); });
    // The buff would end at 5 s. The refresh at 3 s gives it 4 s more, which moves the end to 7 s:
    // the check at 6.9 s still finds it, the one at 7.1 s does not.
    RunFor(3);
    Receive(PowerupType::SodaLauncher, "Slow", false, 4, source);
    EXPECT_EQ(updates, std::vector<float>{4.0f});
    EXPECT_EQ(target->Buffs.Count(), 1u);
    RunFor(3.9);
    // Comparing pointers shows that the refresh kept the same buff object.
    EXPECT_EQ(target->Buffs.GetStatModifier("Slow"), slow) << "5 s after the first, still running";
    RunFor(0.2);
    EXPECT_FALSE(target->Buffs.HasAnyBuffs());

    // A removal without a duration ends a one-stack buff and leaves a stacking one.
    Receive(PowerupType::SodaLauncher, "Slow", true, 0, source);
    Receive(PowerupType::SodaLauncher, "Sticky", true, 0, source);
    Receive(PowerupType::SodaLauncher, "Slow", false, 0, source);
    Receive(PowerupType::SodaLauncher, "Sticky", false, 0, source);
    EXPECT_EQ(target->Buffs.GetStatModifier("Slow"), nullptr);
    EXPECT_NE(target->Buffs.GetStatModifier("Sticky"), nullptr);
    EXPECT_EQ(target->Buffs.Count(), 1u);
}

TEST_F(BuffEventHandlerTest, ARegisteredIdIsBuiltByItsTemplateAndOnlyTheFreezeSlowGoesWithoutASource) {
    BuildCatalogue();
    auto beam = std::make_shared<RecordingSyncedBuff>("IceCannonWeaponBuff");
    auto area = std::make_shared<RecordingSyncedBuff>("IceCannonAreaBuff");
    gameplay.BuffRegistry()->Register(beam);
    gameplay.BuffRegistry()->Register(area);

    Receive(PowerupType::IceCannon, "IceCannonWeaponBuff", true, 0, nullptr);
    EXPECT_TRUE(logs->Contains("IceCannonWeaponBuff buff source is null! Failed to apply the buff to the Pilot"));
    EXPECT_TRUE(beam->applied.empty());
    // A freeze area outlives its owner's kart; its slow still reaches the target, with no source.
    Receive(PowerupType::IceCannon, "IceCannonAreaBuff", true, 0, nullptr);
    ASSERT_EQ(area->applied.size(), 1u);
    EXPECT_EQ(area->applied[0], std::make_pair(target, static_cast<Kart*>(nullptr)));

    Receive(PowerupType::IceCannon, "IceCannonAreaBuff", true, 0, source);
    ASSERT_EQ(area->applied.size(), 2u);
    EXPECT_EQ(area->applied[1], std::make_pair(target, source));
    Receive(PowerupType::IceCannon, "IceCannonAreaBuff", false, 0, source);
    EXPECT_EQ(area->applied.size(), 2u) << "a removal builds nothing";
    // Counted are the add without a source, the add with one and the plain removal. The refresh
    // further down has to leave the count at 3.
    EXPECT_EQ(area->disposals, 3) << "the template is disposed, holding no kart, before all but a refresh";

    // A refresh of a synced id restarts the target's stat buff of that id, when it has one.
    Marvane::BuffSettings slowSettings;
    slowSettings.buffId = "IceCannonAreaBuff";
    // The buff's own duration is 1, so an expiry near 2 can only come from the event.
    slowSettings.effectDuration = 1;
    auto* slow = target->Buffs.Add(std::make_shared<StatModifierBuff>(slowSettings));
    slow->Apply(target, nullptr);
    Receive(PowerupType::IceCannon, "IceCannonAreaBuff", false, 2, source);
    EXPECT_EQ(area->disposals, 3);
    EXPECT_NEAR(slow->GetExpirationTime(), 2.0f, 0.01f);
    EXPECT_FALSE(source->Buffs.HasAnyBuffs());
}

TEST_F(BuffEventHandlerTest, ARoundWithoutAnIceCannonRegistersNothingAndTheIceIdsReadAsItemBuffs) {
    BuildCatalogue();
    StartRound();
    EXPECT_TRUE(logs->Contains("BuffRegistry.Init: the item catalogue has no ice cannon; no synced buff registered"));
    EXPECT_EQ(gameplay.BuffRegistry()->Count(), 0u);
    // With the registry empty this id takes the item path and fails there, as the catalogue holds
    // no ice cannon.
    Receive(PowerupType::IceCannon, "IceCannonAreaBuff", true, 0, source);
    EXPECT_TRUE(logs->Contains("item is null, type: IceCannon, buffId: IceCannonAreaBuff"));
    EXPECT_FALSE(target->Buffs.HasAnyBuffs());
}

TEST_F(BuffEventHandlerTest, TheRegistryIsClearedAtEveryRoundStartAndAtTheFinish) {
    // Registered before the round starts, so that the count of 0 afterwards shows the start
    // clearing it.
    gameplay.BuffRegistry()->Register(std::make_shared<RecordingSyncedBuff>("IceCannonWeaponBuff"));
    ASSERT_NE(gameplay.BuffRegistry()->Get("IceCannonWeaponBuff"), nullptr);
    // The lookup is case-sensitive.
    EXPECT_EQ(gameplay.BuffRegistry()->Get("icecannonweaponbuff"), nullptr);
    StartRound();
    EXPECT_EQ(gameplay.BuffRegistry()->Count(), 0u);
    gameplay.BuffRegistry()->Register(std::make_shared<RecordingSyncedBuff>("IceCannonWeaponBuff"));
    gameplay.FinishRound();
    EXPECT_EQ(gameplay.BuffRegistry()->Count(), 0u);
}

}  // namespace
}  // namespace MarvaneTest
