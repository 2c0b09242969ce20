/*
 * Checks the row of perk slots on the current-kart screen: how bought and locked slots look, what
 * a tap on each kind does, and when the row redraws. The fixture opens the real kart screen but
 * registers a small probe in place of the perks screen, so a tap can be followed up to the state
 * handed over. The records and the kart's data must exist before the screen opens, because the
 * slots are drawn from them.
 */
#include <gtest/gtest.h>

#include "GarageScreensFixture.h"
#include "garage/PerksGroup.h"
#include "garage/PerksInfoDialogState.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::PerkGroupItemContext;
using Marvane::Contexts::PerksGroup;
using Marvane::Enumerators::Perk;

// Keeps the state the perks screen was opened with.
class PerksScreenProbe : public Marvane::Dialogs::BaseDialogContext {
public:
    // Static because the dialog system creates the probe and the test has no instance to ask. It
    // shares ownership of the state, which therefore outlives the screen until TearDown resets it.
    static inline std::shared_ptr<Marvane::Dialogs::PerksInfoDialogState> last;

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override {
        // The cast gives null for any other state type, so the null check in the test covers both
        // a wrong type and a screen that was not opened.
        last = std::dynamic_pointer_cast<Marvane::Dialogs::PerksInfoDialogState>(state);
    }
};

// An owned kart (10 parts to assemble, 10 held: no perk to buy, so the group stands in for the
// action button) with one perk, its record named, and a locked slot record for None.
class PerksGroupTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        staticData->perksData.perkDatas = {{Perk::None, Engine::UI::MakeSprite("perk_none")},
                                           {Perk::Amped, Engine::UI::MakeSprite("perk_amped")},
                                           {Perk::Aquaman, Engine::UI::MakeSprite("perk_aquaman")}};
        AddKart(KartId::SportKart2, 10);
        Owned(KartId::SportKart2, 0, true).partsCount = 10;
        SetPerks(KartId::SportKart2, 1);
        // Registered before anything can open the perks screen, so opening it builds a bare object
        // with the probe.
        Engine::UI::ViewTemplates::Register("PerksInfoDialog",
                                            [](Engine::GameObject& root) { root.AddComponent<PerksScreenProbe>(); });
        screen = OpenCurrentKartOn(KartId::SportKart2);
        ASSERT_NE(screen, nullptr);
        group = screen->perksGroup.Get();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // screen and group without checking again.
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override {
        // Without this the state of one test would still be there in the next and could pass its
        // null check.
        PerksScreenProbe::last.reset();
        GarageScreensFixture::TearDown();
    }
    // Counts from 0, while the object names in the Press paths count from 1: Slot(0) is "Slot1".
    // An index out of range throws instead of reading past the end.
    PerkGroupItemContext* Slot(int i) { return group->perkItems.at(static_cast<std::size_t>(i)); }

    CurrentKartDialogContext* screen = nullptr;
    PerksGroup* group = nullptr;
};

TEST_F(PerksGroupTest, ABoughtPerkIsWhiteAndOpensThePerksScreenWhileLockedSlotsAreClear) {
    ASSERT_TRUE(screen->perksGroupContext->activeSelf());
    ASSERT_EQ(group->perkItems.size(), 3u);
    EXPECT_TRUE(Slot(0)->IsActive());
    EXPECT_EQ(Slot(0)->PerkColor(), Engine::Color::White());
    EXPECT_EQ(Slot(0)->PerkSprite()->name, "perk_amped");
    EXPECT_FALSE(Slot(0)->_locked->activeSelf());
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Slot(i)->IsActive());
        // A locked slot stays active so that it can be tapped. It draws the None sprite with zero
        // alpha, leaving the lock as the visible part.
        EXPECT_EQ(Slot(i)->PerkColor(), Engine::Color(0, 0, 0, 0));
        EXPECT_EQ(Slot(i)->PerkSprite()->name, "perk_none");
        EXPECT_TRUE(Slot(i)->_locked->activeSelf());
    }
    Press(screen, "PerksGroup/Slot1/Body");
    EXPECT_EQ(Screens().front(), DialogTypeId::PerksInfoDialog);
    ASSERT_NE(PerksScreenProbe::last, nullptr);
    EXPECT_EQ(PerksScreenProbe::last->KartId, KartId::SportKart2);
    EXPECT_EQ(PerksScreenProbe::last->PurchasedPerks, (std::vector<Perk>{Perk::Amped}));
}

TEST_F(PerksGroupTest, ALockedSlotShowsTheBubbleForThreeSecondsAndASecondTapRestartsIt) {
    Press(screen, "PerksGroup/Slot2/Body");
    EXPECT_TRUE(group->DescriptionShown());
    EXPECT_EQ(group->descriptionText->text, localization->GetTranslation("popup_bubble_unlock_perk_slot_text"));
    // A tap on a locked slot must not open the perks screen, so the kart screen is still in front.
    EXPECT_EQ(Screens().front(), DialogTypeId::CurrentKartDialog);
    Simulate(2);
    EXPECT_TRUE(group->DescriptionShown());
    Press(screen, "PerksGroup/Slot3/Body");
    Simulate(2);
    EXPECT_TRUE(group->DescriptionShown());  // 4 s after the first tap, 2 s after the second
    // This brings the wait to 3.2 s after the second tap, just past the three seconds.
    Simulate(1.2);
    EXPECT_FALSE(group->DescriptionShown());
}

// No frame runs between the change and the checks, so the redraw has to happen inside the event.
// The new perk takes the second slot and the third stays locked.
TEST_F(PerksGroupTest, APerksChangeRedrawsTheSlotsAtOnce) {
    User().PerksDataContainer().AddPerkLocal(KartId::SportKart2, Perk::Aquaman);
    EXPECT_EQ(Slot(1)->PerkColor(), Engine::Color::White());
    EXPECT_EQ(Slot(1)->PerkSprite()->name, "perk_aquaman");
    EXPECT_FALSE(Slot(1)->_locked->activeSelf());
    EXPECT_TRUE(Slot(2)->_locked->activeSelf());
}

TEST_F(PerksGroupTest, ACardNeitherOpenNorSelectedSwitchesEverySlotOff) {
    AddKart(KartId::BattleKart1, 100);
    Kart(KartId::BattleKart1, 5);
    // The first screen is closed and a frame run before the next opens. Both pointers are then
    // fetched anew, since the old ones belong to the closed screen.
    dialogs->CloseAll();
    Frame();
    screen = OpenCurrentKartOn(KartId::BattleKart1);
    group = screen->perksGroup.Get();
    // The kart holds 5 of 100 parts, so its card is neither open nor selected. UpdateView is
    // called directly with the list of the new screen to apply that state to the slots.
    group->UpdateView(screen->kartCardsContainerContext.Get());
    for (int i : {0, 1, 2}) EXPECT_FALSE(Slot(i)->IsActive()) << i;
}

}  // namespace
}  // namespace GarageTest
