/*
 * Drives the built damage feedback views by direct calls and reads the outcome back from the
 * effect sets. ShowDamage plays one number set, and that set's first effect takes a text from a
 * pool and places it by an anchor. Played compares the sets' play counts with the counts it stored
 * last time, so its answer depends on when it was last called. Other tests step simulated time to
 * check expiry and spreading, feed camera views to the arrow, and build the views a second time to
 * see that the first controllers stay in charge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/KartHealth.h"
#include "matchui/DamageFeedbackViews.h"
#include "matchui/DamageIndicator.h"
#include "matchui/FeedbackController.h"
#include "matchui/FloatingTextController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::FloatingTextController;

// The scene's damage feedback as the gameplay scene builds it, without a HUD or a match.
class DamageFeedbackTest : public EngineFixture {
protected:
    // The base fixture comes first because the objects made here need its engine. The built views
    // are kept in a member so that tests can reach the arrow and the hub as well as the number
    // texts.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        built = Marvane::DamageFeedbackViews::Build(nullptr);
        texts = built.floatingTexts;
    }

    // The order must match the names in NameOf, since Played pairs the two by index. A set added
    // here without a name there would read past the end of that array.
    std::vector<Feedback::EffectSet*> NumberSets() const {
        return {texts->_targetDamageFeedback, texts->_targetCritDamageFeedback, texts->_selfDamageFeedback,
                texts->_selfDamageRamFeedback, texts->_zoneDamageFeedback};
    }
    static const char* NameOf(int index) {
        static const char* names[] = {"target", "crit", "self", "ram", "zone"};
        return names[index];
    }
    // Which set played since the last call, by name ("" for none, names joined for several).
    std::string Played() {
        // The stored counts start at 0, so the first call reports everything played since SetUp.
        // Two sets playing for one hit would give a joined name such as "selfram", which fails the
        // comparison with a single name.
        std::string played;
        const auto sets = NumberSets();
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (seen.size() <= i) seen.push_back(0);
            if (sets[i]->PlayCount() > seen[i]) played += NameOf(static_cast<int>(i));
            seen[i] = sets[i]->PlayCount();
        }
        return played;
    }
    // The static casts hold only while the first effect of the set is a floating number effect; an
    // empty set would make front() undefined.
    static Feedback::FloatingNumberPool* PoolOf(Feedback::EffectSet* set) {
        return static_cast<Feedback::FloatingNumberEffect*>(set->effects.front())->pool;
    }

    Marvane::DamageFeedbackViews::Built built;
    FloatingTextController* texts = nullptr;
    std::vector<int> seen;
};

// The rows 19, 20 and 21 pin the ram minimum as inclusive: 19 still plays "self" and 20 already
// plays "ram". The minimum matters only for the own kart, as a RamKill of 25 on another kart plays
// "target".
TEST_F(DamageFeedbackTest, TheNumberSetIsChosenByWhoWasHitTheReasonTheRamMinimumAndTheCriticalFlag) {
    ASSERT_EQ(FloatingTextController::InstanceIfAny(), texts);
    const struct {
        DamageReasonId reason;
        int damage;
        bool mine;
        bool critical;
        const char* set;
    } cases[] = {
        {DamageReasonId::RamKill, 19, true, false, "self"},
        {DamageReasonId::RamKill, 20, true, false, "ram"},
        {DamageReasonId::RamKill, 21, true, false, "ram"},
        {DamageReasonId::OutOfZone, 40, true, false, "zone"},
        {DamageReasonId::WeaponFromAnotherKart, 35, true, false, "self"},
        // The critical flag only counts for another kart.
        {DamageReasonId::WeaponFromAnotherKart, 35, true, true, "self"},
        {DamageReasonId::WeaponFromAnotherKart, 12, false, false, "target"},
        {DamageReasonId::RamKill, 25, false, false, "target"},
        {DamageReasonId::WeaponFromAnotherKart, 44, false, true, "crit"},
    };
    for (const auto& c : cases) {
        DamageParameters parameters(c.damage, DamageReason(c.reason));
        parameters.IsCriticalHit = c.critical;
        texts->ShowDamage(c.damage, parameters, c.mine);
        // Calling Played in each round also moves the stored counts on, so every row is judged
        // only by its own hit.
        EXPECT_EQ(Played(), c.set) << static_cast<int>(c.reason) << " " << c.damage << " mine " << c.mine;
    }
    // Each shown number reads the damage.
    const auto& crit = texts->_targetCritDamageFeedback->PlayedIntensities();
    // One row of the table is critical on another kart, so the crit set must have played once in
    // the whole run, with that row's 44.
    ASSERT_EQ(crit.size(), 1u);
    EXPECT_EQ(crit.front(), 44);
    Feedback::FloatingNumberPool* pool = PoolOf(texts->_targetCritDamageFeedback);
    ASSERT_EQ(pool->ShownCount(), 1);
}

TEST_F(DamageFeedbackTest, ANumberStartsAtItsAnchorAndShowsTheDamageFromItsPool) {
    DamageParameters parameters(27, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    texts->ShowDamage(27, parameters, false);
    Feedback::FloatingNumberPool* pool = PoolOf(texts->_targetDamageFeedback);
    auto* effect = static_cast<Feedback::FloatingNumberEffect*>(texts->_targetDamageFeedback->effects.front());
    const auto shown = effect->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->GetText(), "27");
    EXPECT_EQ(shown.front()->transform()->parent(), pool->transform());
    const auto* rect = dynamic_cast<Engine::RectTransform*>(shown.front()->transform());
    ASSERT_NE(rect, nullptr);
    // Only the height is compared with the anchor here; the spread test below compares both axes.
    EXPECT_EQ(rect->anchoredPosition.y, texts->_targetDamageAnchor->anchoredPosition.y);
    // Gone after its time, and its text is used again for the next number.
    Simulate(2.0);
    EXPECT_TRUE(effect->Shown().empty());
    texts->ShowDamage(8, parameters, false);
    // A pool size of 1 after two numbers shows that the expired text was taken again instead of a
    // second one being created.
    EXPECT_EQ(pool->Size(), 1);
    EXPECT_EQ(effect->Shown().front()->GetText(), "8");
}

// The window runs from the latest number, not from the first of a burst. The third number comes
// about 1.8 s after the first but 0.92 s after the second (0.9 plus two frames of 0.01), so it is
// still spread. The fourth comes 1.12 s after the third and sits on the anchor.
TEST_F(DamageFeedbackTest, NumbersWithinOneSecondOfTheLatestAreSpreadAndLaterOnesAreNot) {
    DamageParameters parameters(10, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    auto* effect = static_cast<Feedback::FloatingNumberEffect*>(texts->_selfDamageFeedback->effects.front());
    const Engine::Vector2 anchor = texts->_selfDamageAnchor->anchoredPosition;
    auto lastAt = [&] {
        // The last entry of Shown is taken as the newest number, because older ones may still be
        // visible at this point.
        const auto shown = effect->Shown();
        return dynamic_cast<Engine::RectTransform*>(shown.back()->transform())->anchoredPosition;
    };
    // Seconds since the previous number (frames of 0.1 s, so the window's edge falls between two).
    const struct {
        float after;
        bool spread;
    } cases[] = {{0, false}, {0.9f, true}, {0.9f, true}, {1.1f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        if (c.after > 0) Simulate(c.after, 0.1f);
        // SpreadText has to be read before ShowDamage, as showing a number opens the window and
        // makes it true whatever the case was.
        EXPECT_EQ(texts->SpreadText(), c.spread) << c.after;
        texts->ShowDamage(10, parameters, true);
        EXPECT_TRUE(texts->SpreadText());
        // The spread lands on the next frame.
        Frames(2, 0.01f);
        const Engine::Vector2 at = lastAt();
        if (c.spread)
            EXPECT_TRUE(at.x != anchor.x || at.y != anchor.y) << c.after;
        else
            EXPECT_TRUE(at.x == anchor.x && at.y == anchor.y) << c.after;
    }
    texts->CancelSpread();
    EXPECT_FALSE(texts->SpreadText());
}

TEST_F(DamageFeedbackTest, TheArrowTakesThePresetOfTheCameraViewAndItsInitialPlaceWithoutOne) {
    Marvane::DamageIndicationController* arrow = built.damageIndication;
    Engine::Transform* indicator = arrow->_damageIndicator->transform();
    const Engine::Vector3 initial = arrow->InitialPosition();
    using Type = Marvane::Enumerators::CameraViewType;
    // Each expected place is the initial position plus that preset's offset alone, so offsets must
    // not add up when one view follows another.
    for (const auto& preset : arrow->_presets) {
        arrow->CameraViewChanged(preset.CameraViewType);
        EXPECT_EQ(indicator->localPosition(), initial + preset.PositionOffset);
    }
    arrow->CameraViewChanged(Type::FarAway);
    // The arrow must be away from its initial place first, otherwise the check after None would
    // pass without anything having moved.
    ASSERT_NE(indicator->localPosition(), initial);
    arrow->CameraViewChanged(Type::None);
    EXPECT_EQ(indicator->localPosition(), initial) << "no preset for None";
    // One preset per offered view.
    EXPECT_EQ(arrow->_presets.size(), 3u);
}

TEST_F(DamageFeedbackTest, TheHubCarriesEverySetOthersPlayAndASecondControllerStepsAside) {
    Marvane::FeedbackController* hub = built.feedback;
    ASSERT_EQ(Marvane::FeedbackController::Instance(), hub);
    // Gathers the hub's effect sets by hand, so a new set that others play has to be added to this
    // list to be covered.
    for (Feedback::EffectSet* set : {hub->ZoneActivationFeedback, hub->AddPointsFeedback, hub->RaceBigMessageFeedback,
                                     hub->RaceStartCountdownFeedback, hub->RaceFinishCountdownFeedback, hub->RaceStartFadeFeedback,
                                     hub->ObjectiveTimerFeedback, hub->_decreaseHPLowFeedback, hub->_decreaseHPMediumFeedback,
                                     hub->_decreaseHPHighFeedback, hub->_increaseHPFeedback, hub->_zoomCameraFeedbacks,
                                     hub->_feedbackCameraShakeFallenDown})
        EXPECT_NE(set, nullptr);
    ASSERT_NE(hub->cameraZoom, nullptr);
    // A second scene's worth: the hub logs and goes, the numbers keep the first controller.
    Marvane::DamageFeedbackViews::Build(nullptr);
    // The log and the surviving instance are looked at after a frame has passed, not straight
    // after the second Build.
    Frame();
    EXPECT_EQ(logs->Count("FeedbackController Instance already exists!"), 1);
    EXPECT_EQ(Marvane::FeedbackController::Instance(), hub);
    EXPECT_EQ(FloatingTextController::InstanceIfAny(), texts);
    DamageParameters parameters(5, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    texts->ShowDamage(5, parameters, false);
    // The counts read here belong to the first build's sets, so "target" proves that those still
    // play after the second build.
    EXPECT_EQ(Played(), "target");
}

}  // namespace
}  // namespace MarvaneTest
