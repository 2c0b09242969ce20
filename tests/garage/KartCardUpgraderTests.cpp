/*
 * Checks the perk bar on a kart card: the label, fill, colour and glow it derives from spare parts
 * and bought perks, and the moments at which it works them out again. A test first puts the kart,
 * its parts and its perks into the fixture's data, then builds a card and its view with MakeView
 * and reads the bar's values. Later changes reach the bar through the card's OnUpdate or the perks
 * container's OnChanged, so data altered after MakeView needs one of those events before it shows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GarageFixture.h"
#include "garage/GarageViews.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCartItemContext.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::KartCardSetup;
using Marvane::Contexts::KartCardStateId;
using Marvane::Contexts::KartCardUpgraderContext;
using Marvane::Contexts::KartCartItemContext;
using Marvane::Enumerators::UpgradeState;

// A kart that needs 12 parts (a perk step of 6) and its card view with the perk bar.
class KartCardUpgraderTest : public GarageFixture {
public:
    // The base set-up comes first because the helpers below work on its data. SportKart1 takes
    // squad place 0 and the selection, which leaves SportKart2 free for each test to own, fill
    // with parts or lock.
    void SetUp() override {
        GarageFixture::SetUp();
        SetAssemblePrice(1000);
        SetLevel(5);
        AddKart(KartId::SportKart2, 12);
        AddKart(KartId::SportKart1, 10);
        Owned(KartId::SportKart1, 0, true);
    }

    // Builds the card model first, then its view, and binds the two while the build scope is still
    // open. Every call replaces both card and view, so a pointer kept from an earlier call no
    // longer matches these fields. Kart data and perks belong before the call.
    KartCardUpgraderContext* MakeView() {
        KartCardSetup setup(staticData->kartStaticData.Get(KartId::SportKart2), &staticData->kartStaticData.kartCardSettings,
                            Marvane::Contexts::KartCardBackgroundStyleId::EvenNotEven, 0, nullptr, nullptr);
        card = std::make_shared<KartCartItemContext>(std::move(setup));
        Engine::BuildScope scope;
        view = Engine::UI::ViewTemplates::Instantiate(Marvane::Garage::GarageViews::KartCardTemplate, MakeObject("List")->transform());
        view->AddComponent<Binding::TemplateContext>()->Set(card.get(), card);
        return view->GetComponentInChildren<KartCardUpgraderContext>(true);
    }

    // Shared ownership here keeps the card alive after its view is destroyed, which the last test
    // relies on.
    std::shared_ptr<KartCartItemContext> card;
    Engine::GameObject* view = nullptr;
};

// Assembly uses 12 of the 21 parts, so 9 are left for perks. The first perk costs half of 12,
// giving "9/6" and a fill of 9 / 6 = 1.5; the fill is not capped at 1.
TEST_F(KartCardUpgraderTest, PartsBeyondTheAssemblyCountTowardsTheFirstPerk) {
    Owned(KartId::SportKart2).partsCount = 21;
    SetPerks(KartId::SportKart2, 0);
    auto* upgrader = MakeView();
    ASSERT_NE(upgrader, nullptr);
    EXPECT_EQ(card->KartUpgrader.Get(), upgrader);
    EXPECT_EQ(upgrader->UpgradePossibilityState, UpgradeState::CanUpgrade);
    EXPECT_EQ(upgrader->UpgradePriceParts(), 6);
    EXPECT_EQ(upgrader->UserUpgradeParts(), 9);
    EXPECT_EQ(upgrader->BarLabel(), "9/6");
    EXPECT_FLOAT_EQ(upgrader->FilledPercent(), 1.5f);
    EXPECT_TRUE(upgrader->IsShowGlow());
    EXPECT_EQ(upgrader->FillColor(), CanUpgradeFill);
    EXPECT_TRUE(upgrader->IsShowFillBar());
    EXPECT_FALSE(upgrader->IsActiveUpgradedIndicator());
    // The values above come straight from the bar, while the text component is read after a frame
    // has run.
    Frame();
    auto* label = upgrader->transform()->Find("Bar/BarLabel")->gameObject()->GetComponent<Engine::UI::Text>();
    EXPECT_EQ(label->text, "9/6");
}

// The price is cumulative: the second perk stands at 2 * 6 = 12 spare parts. The label counts
// within the current step instead, so 9 spare parts less the 6 already used read "3/6", half full.
TEST_F(KartCardUpgraderTest, ABoughtPerkRaisesTheNextMilestone) {
    Owned(KartId::SportKart2).partsCount = 21;
    SetPerks(KartId::SportKart2, 1);
    auto* upgrader = MakeView();
    EXPECT_EQ(upgrader->UpgradePossibilityState, UpgradeState::CannotUpgrade);
    EXPECT_EQ(upgrader->UpgradePriceParts(), 12);
    EXPECT_EQ(upgrader->BarLabel(), "3/6");
    EXPECT_FLOAT_EQ(upgrader->FilledPercent(), 0.5f);
    EXPECT_FALSE(upgrader->IsShowGlow());
    EXPECT_EQ(upgrader->FillColor(), DefaultFill);
    EXPECT_TRUE(upgrader->IsActiveUpgradedIndicator());
    EXPECT_EQ(upgrader->UpgradeIndicator()->name, "perk_active_1");
    EXPECT_EQ(upgrader->PurchasedPerks.size(), 1u);
}

// A step is 13 / 2 = 6 in whole numbers. With 5 parts against 13 the spare count would be -8, and
// the label and fill must stop at zero rather than go negative.
TEST_F(KartCardUpgraderTest, StepsRoundDownAndShortPartsReadZero) {
    staticData->kartStaticData.Get(KartId::SportKart2)->unlockPriceParts = 13;
    Owned(KartId::SportKart2).partsCount = 5;
    SetPerks(KartId::SportKart2, 0);
    auto* upgrader = MakeView();
    EXPECT_EQ(upgrader->BarLabel(), "0/6");
    EXPECT_FLOAT_EQ(upgrader->FilledPercent(), 0.0f);
    EXPECT_EQ(upgrader->UpgradePossibilityState, UpgradeState::CannotUpgrade);
}

// There are 60 - 12 = 48 spare parts, far more than a step, so the bar is hidden because three
// perks complete the kart and not for lack of parts.
TEST_F(KartCardUpgraderTest, EveryPerkBoughtHidesTheBar) {
    Owned(KartId::SportKart2).partsCount = 60;
    SetPerks(KartId::SportKart2, 3);
    auto* upgrader = MakeView();
    EXPECT_EQ(upgrader->UpgradePossibilityState, UpgradeState::CompletelyUpgraded);
    EXPECT_FALSE(upgrader->IsShowFillBar());
    EXPECT_EQ(upgrader->UpgradeIndicator()->name, "perk_active_3");
}

// Runs three reasons for a locked card in turn: too few parts, too low a level, and a kart that is
// not for sale. The unary plus turns each lambda into a plain function pointer, giving the list
// one element type.
TEST_F(KartCardUpgraderTest, CardsThatCannotBeAssembledYetLeaveTheBarUntouched) {
    for (auto change : {+[](KartCardUpgraderTest& t) { t.Kart(KartId::SportKart2, 5); },
                        +[](KartCardUpgraderTest& t) {
                            t.Kart(KartId::SportKart2, 20);
                            t.SetLevel(1);
                            t.staticData->kartStaticData.Get(KartId::SportKart2)->unlockLevel = 3;
                        },
                        +[](KartCardUpgraderTest& t) {
                            // The changes add up over the loop. Level 5 lifts the level 3 lock
                            // left by the previous round, so availability alone decides this one.
                            t.Kart(KartId::SportKart2, 20);
                            t.SetLevel(5);
                            t.staticData->kartStaticData.Get(KartId::SportKart2)->availableToPurchase = false;
                        }}) {
        change(*this);
        SetPerks(KartId::SportKart2, 1);
        auto* upgrader = MakeView();
        // The comparison uses the order of the enum: CannotUnlock and the values after it count as
        // locked. Inserting or moving a state there changes what this line accepts.
        EXPECT_GE(card->GetKartCardStateId(), KartCardStateId::CannotUnlock);
        EXPECT_EQ(upgrader->UpgradePossibilityState, UpgradeState::None);
        EXPECT_FALSE(upgrader->IsShowFillBar());
        EXPECT_FALSE(upgrader->IsShowGlow());
        EXPECT_FLOAT_EQ(upgrader->FilledPercent(), 0.0f);
        EXPECT_EQ(upgrader->BarLabel(), "");
        EXPECT_EQ(upgrader->FillColor(), Engine::Color::White());
        EXPECT_FALSE(upgrader->IsActiveUpgradedIndicator());
        EXPECT_EQ(upgrader->UpgradeIndicator(), nullptr);
        // A locked card must not gain a listener either, or a later card refresh would reach a bar
        // that was left at its defaults.
        EXPECT_EQ(card->OnUpdate.Count(), 0u);
    }
}

// A card waiting for assembly already shows "9/6", and its bar listens for one more refresh. The
// first update after assembly recomputes the numbers and drops that listener.
TEST_F(KartCardUpgraderTest, AnAssembledKartIsRecomputedOnceAfterItsCardRefreshes) {
    Kart(KartId::SportKart2, 21);
    SetPerks(KartId::SportKart2, 0);
    SetCoins(1000);
    auto* upgrader = MakeView();
    ASSERT_EQ(card->GetKartCardStateId(), KartCardStateId::CanBuy);
    EXPECT_EQ(upgrader->BarLabel(), "9/6");

    Kart(KartId::SportKart2, 21, true);
    // Perks change without notice, so only the assembly recompute can show them.
    User().PerksDataContainer().userPerkDatas[KartId::SportKart2].purchasedPerks = {Marvane::Enumerators::Perk(1)};
    card->Update(false);
    EXPECT_EQ(upgrader->BarLabel(), "3/6");
    User().PerksDataContainer().userPerkDatas[KartId::SportKart2].purchasedPerks.clear();
    // Clearing the perks would give "9/6" if the bar recomputed again; the unchanged "3/6" shows
    // that the listener has gone.
    card->Update(false);
    EXPECT_EQ(upgrader->BarLabel(), "3/6");
    EXPECT_EQ(card->OnUpdate.Count(), 1u);  // only the visibility handler is left
}

TEST_F(KartCardUpgraderTest, PerkChangesRecomputeAndThePreviewedSquadButtonTakesTheBarsPlace) {
    Owned(KartId::SportKart2).partsCount = 21;
    SetPerks(KartId::SportKart2, 0);
    auto* upgrader = MakeView();
    SetPerks(KartId::SportKart2, 1);
    // Raising the event by hand drives the recompute without a card update: one bought perk takes
    // 6 of the 9 spare parts.
    User().PerksDataContainer().OnChanged.Raise();
    EXPECT_EQ(upgrader->BarLabel(), "3/6");

    card->Update(true);  // previewed, and the squad has room: the add button shows instead
    EXPECT_TRUE(card->IsShowSquadButton());
    EXPECT_FALSE(upgrader->IsShowFillBar());
    card->Update(false);
    EXPECT_TRUE(upgrader->IsShowFillBar());
}

// SetPerks is left out on purpose, so the kart has no perks record. The bar then counts as if no
// perk were bought.
TEST_F(KartCardUpgraderTest, AKartWithoutPerksDataKeepsItsNumbersAndWarns) {
    Owned(KartId::SportKart2).partsCount = 21;
    auto* upgrader = MakeView();
    EXPECT_TRUE(logs->Contains("SportKart2 doesn't have perks data!!!"));
    EXPECT_EQ(upgrader->BarLabel(), "9/6");
}

TEST_F(KartCardUpgraderTest, ADestroyedBarLetsGoOfTheCardAndThePerks) {
    Owned(KartId::SportKart2).partsCount = 21;
    SetPerks(KartId::SportKart2, 0);
    MakeView();
    ASSERT_EQ(card->OnUpdate.Count(), 1u);
    // Other objects may listen to the perks as well, so the test compares with the count taken
    // before destruction and expects exactly one fewer.
    const std::size_t perkListeners = User().PerksDataContainer().OnChanged.Count();
    Engine::Object::Destroy(view);
    Frame();
    EXPECT_EQ(card->OnUpdate.Count(), 0u);
    EXPECT_EQ(User().PerksDataContainer().OnChanged.Count(), perkListeners - 1);
    EXPECT_FALSE(card->KartUpgrader);
    // Updating the card once more must work without touching the destroyed bar.
    card->Update(false);
}

}  // namespace
}  // namespace GarageTest
