/*
 * Drives the garage screen and the drag handle of the current-kart screen with simulated clicks,
 * pointer events and frames, then checks the dialog stack, the player's kart data and the
 * animation values. SetUp gives the player a squad kart, an owned kart outside the squad and a
 * kart not owned, so a pick can be told apart by ownership. The tests of a pick open the
 * current-kart screen first and the garage over it, because the pick closes the garage and is
 * shown on the screen below. The drag tests keep the release apart from the moves, so values can
 * be read in mid-drag.
 */
#include <gtest/gtest.h>

// Before the engine class, whose name hides the engine namespace in this header.
#include "platform/ui/ScrollRect.h"

#include <memory>
#include <vector>

#include "GarageScreensFixture.h"
#include "garage/DialogDrag.h"
#include "garage/GarageDialogState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::DialogDrag;
using Marvane::Contexts::KartCardsFilter;

class GarageScreenTest : public GarageScreensFixture {
protected:
    void SetUp() override {
        GarageScreensFixture::SetUp();
        // The static karts go in before a screen is opened. Their three different types let a type
        // filter leave exactly one card.
        AddKart(KartId::SportKart1, 10);
        AddKart(KartId::OffTrackKart1, 10, KartRarity::Common, KartTypeId::Offroad);
        AddKart(KartId::BattleKart1, 10, KartRarity::Common, KartTypeId::Battle);
        // SportKart1 holds squad place 0, so the next kart to join gets place 1. BattleKart1 below
        // has 3 of its 10 parts and stays not owned.
        Owned(KartId::SportKart1, 0, true);
        Owned(KartId::OffTrackKart1);
        Kart(KartId::BattleKart1, 3);
    }
    // Gives nullptr when the opened dialog is not the garage. With no state the garage has no
    // squad place to fill.
    GarageDialogContext* OpenGarage(Marvane::Dialogs::DialogStatePtr state = nullptr) {
        auto* screen = dynamic_cast<GarageDialogContext*>(dialogs->Open(DialogTypeId::GarageDialog, state));
        Frame();
        return screen;
    }
    // The group sits on the canvas of the dialogs, so its alpha fades them together, the garage
    // included.
    Engine::UI::CanvasGroup* DialogsCanvasGroup() const { return dialogs->Canvas()->GetComponent<Engine::UI::CanvasGroup>(); }
    // The handle of the open current-kart screen, its resting point on screen, and the drag.
    DialogDrag* Handle(CurrentKartDialogContext* screen) {
        return Find(screen, "GarageHandle")->GetComponent<DialogDrag>();
    }
    // Drags the handle upwards by `distance` pixels in steps, without letting go.
    Engine::Vector2 DragUp(DialogDrag* handle, float distance) {
        const Engine::Vector2 start = CenterOf(handle->gameObject());
        Engine::UI::EventSystem::PointerDown(0, start);
        // Four moves let a threshold be met during the drag: for 60 the pointer stops at 15, 30,
        // 45 and 60. A negative distance drags down.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            Engine::UI::EventSystem::PointerMove(0, {start.x, start.y + distance * static_cast<float>(i) / steps});
        // The pointer's last position, for PointerUp, so that the release adds no movement of its
        // own.
        return {start.x, start.y + distance};
    }
    // Reads the object being dragged, which need not be the one that carries the DialogDrag
    // component.
    float HandleY(DialogDrag* handle) const { return handle->dragObject->anchoredPosition.y; }
};

// The expected cell is the height less both paddings and the gaps between rows, divided by the
// rows, then held between 180 and 230. For the last case below, 720 - 20 - 2 * 20 = 660, and 660 /
// 3 = 220.
struct CellCase {
    float height;
    int rows;
    float spacing;
    int top, bottom;
    float cell;
};

TEST_F(GarageScreenTest, CellsFillTheGridsHeightWithinTheirBounds) {
    auto* screen = OpenGarage();
    ASSERT_NE(screen, nullptr);
    Engine::UI::GridLayoutGroup* grid = screen->gridLayoutGroup.Get();
    const CellCase cases[] = {
        {1000, 4, 10, 20, 20, 230},  // 232.5 clamped
        {600, 4, 10, 20, 20, 180},   // 132.5 clamped
        {900, 3, 20, 10, 10, 230},   // 280 clamped
        {450, 3, 20, 10, 10, 180},   // 130 clamped
        {720, 3, 20, 10, 10, 220},   // kept
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.height);
        static_cast<Engine::RectTransform*>(grid->transform())->SetSizeDelta({1800, c.height});
        grid->constraintCount = c.rows;
        grid->spacing = {20, c.spacing};
        grid->padding.top = c.top;
        grid->padding.bottom = c.bottom;
        // SetCellSize works from the grid's current values, so the size, rows, spacing and padding
        // must be set before it.
        screen->SetCellSize();
        EXPECT_FLOAT_EQ(screen->CellHeight(), c.cell);
        EXPECT_FLOAT_EQ(grid->cellSize.y, c.cell);
    }
}

TEST_F(GarageScreenTest, TheGridShowsEveryCardInRowsOfThree) {
    auto* screen = OpenGarage();
    auto* list = screen->kartCardsContainerContext.Get();
    EXPECT_EQ(list->KartItems().Count(), 3u);
    EXPECT_EQ(CardOf(list, KartId::SportKart1)->Setup().BackgroundStyleId, Marvane::Contexts::KartCardBackgroundStyleId::EachThree);
    Find(screen, "Filters/BattleToggle")->GetComponent<Engine::UI::Toggle>()->SetIsOn(true);
    EXPECT_EQ(list->Filter().kartTypeIds, (std::vector<KartTypeId>{KartTypeId::Battle}));
    EXPECT_TRUE(CardOf(list, KartId::BattleKart1)->IsActive());
    // The filtered card is still found: the list hides it but keeps it in KartItems. If it were
    // removed, CardOf would give nullptr here.
    EXPECT_FALSE(CardOf(list, KartId::SportKart1)->IsActive());
}

TEST_F(GarageScreenTest, FromAnEmptySquadPlaceAnOwnedKartJoinsTheSquadAndIsShown) {
    auto* current = OpenCurrentKart();
    KartCardsFilter squad;
    // The favourite filter is what tells the garage that it was opened from an empty squad place.
    squad.isFavourite = true;
    auto* garage = OpenGarage(std::make_shared<Marvane::Dialogs::GarageDialogState>(squad));
    ASSERT_NE(garage, nullptr);
    int added = 0;
    // Adding the bool counts additions only; a removal would add 0.
    garage->kartCardsContainerContext->OnAddedToSquad.Subscribe([&added](KartCartItemContext*, bool on) { added += on; }, this);
    CardOf(garage->kartCardsContainerContext.Get(), KartId::OffTrackKart1)->OnClicked();
    Frame();
    const auto* kart = User().KartsDataContainer().Find(KartId::OffTrackKart1);
    EXPECT_TRUE(kart->favourite);
    EXPECT_EQ(kart->favouriteIndex, 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    EXPECT_EQ(current->CurrentPreviewKart()->id, KartId::OffTrackKart1);
    EXPECT_EQ(current->SquadLabel(), "2/3");
}

TEST_F(GarageScreenTest, FromAnEmptySquadPlaceAKartNotOwnedIsOnlyShown) {
    auto* current = OpenCurrentKart();
    KartCardsFilter squad;
    squad.isFavourite = true;
    auto* garage = OpenGarage(std::make_shared<Marvane::Dialogs::GarageDialogState>(squad));
    CardOf(garage->kartCardsContainerContext.Get(), KartId::BattleKart1)->OnClicked();
    Frame();
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::BattleKart1)->favourite);
    // The one favourite left is SportKart1 from SetUp.
    EXPECT_EQ(User().KartsDataContainer().FavoriteKarts().size(), 1u);
    EXPECT_EQ(current->CurrentPreviewKart()->id, KartId::BattleKart1);
}

TEST_F(GarageScreenTest, OpenedWithoutASquadPlaceAPickAddsNothing) {
    auto* current = OpenCurrentKart();
    auto* garage = OpenGarage();
    CardOf(garage->kartCardsContainerContext.Get(), KartId::OffTrackKart1)->OnClicked();
    Frame();
    EXPECT_FALSE(User().KartsDataContainer().Find(KartId::OffTrackKart1)->favourite);
    EXPECT_EQ(current->CurrentPreviewKart()->id, KartId::OffTrackKart1);
}

TEST_F(GarageScreenTest, AShortDragLeavesTheGarageClosedAndEverythingReturns) {
    auto* current = OpenCurrentKart();
    DialogDrag* handle = Handle(current);
    const float rest = HandleY(handle);
    // One pixel short of the 60 that opens the garage.
    const Engine::Vector2 end = DragUp(handle, 59);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
    EXPECT_FLOAT_EQ(HandleY(handle), rest + 59);
    // The fade follows the share of the distance covered, so at 59 the alpha is about 0.017.
    EXPECT_NEAR(DialogsCanvasGroup()->alpha, 1 - 59.0f / 60, 1e-5);
    Engine::UI::EventSystem::PointerUp(0, end);
    // The return is animated: still under way after 0.1 s, finished by 0.25 s.
    Simulate(0.1);
    EXPECT_GT(HandleY(handle), rest);
    EXPECT_LT(DialogsCanvasGroup()->alpha, 1);
    Simulate(0.15);
    EXPECT_FLOAT_EQ(HandleY(handle), rest);
    EXPECT_FLOAT_EQ(DialogsCanvasGroup()->alpha, 1);
}

TEST_F(GarageScreenTest, ADragToTheDistanceOpensTheGarageSlidingInFullyOpaque) {
    auto* current = OpenCurrentKart();
    DialogDrag* handle = Handle(current);
    const float rest = HandleY(handle);
    int opened = 0;
    // Subscribed before the drag, because the event comes during the moves and not at the release.
    handle->OnOpen.Subscribe([&opened](DialogTypeId type) { opened += type == DialogTypeId::GarageDialog; });
    const Engine::Vector2 end = DragUp(handle, 60);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(Screens().front(), DialogTypeId::GarageDialog);
    auto* garage = dynamic_cast<GarageDialogContext*>(dialogs->GetLast());
    auto* rect = static_cast<Engine::RectTransform*>(garage->transform());
    const float place = garage->BaseYPosition();
    // The garage starts its slide 800 above its place, while the handle and the alpha are already
    // back to normal.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, place + 800);
    EXPECT_FLOAT_EQ(HandleY(handle), rest);
    EXPECT_FLOAT_EQ(DialogsCanvasGroup()->alpha, 1);
    Engine::UI::EventSystem::PointerUp(0, end);
    // Checked after every frame, since the release must not start a fade under the sliding garage.
    // Six frames of 0.05 s make 0.3 s, with the slide still running; the 0.2 s after them finish
    // it.
    for (int i = 0; i < 6; ++i) {
        Frame(0.05f);
        EXPECT_FLOAT_EQ(DialogsCanvasGroup()->alpha, 1);
    }
    EXPECT_GT(rect->anchoredPosition.y, place);
    Simulate(0.2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, place);
    EXPECT_FLOAT_EQ(DialogsCanvasGroup()->alpha, 1);
}

TEST_F(GarageScreenTest, DraggingDownNeverMovesTheHandleBelowItsRest) {
    auto* current = OpenCurrentKart();
    DialogDrag* handle = Handle(current);
    const float rest = HandleY(handle);
    const Engine::Vector2 end = DragUp(handle, -80);
    EXPECT_FLOAT_EQ(HandleY(handle), rest);
    EXPECT_FLOAT_EQ(DialogsCanvasGroup()->alpha, 1);
    Engine::UI::EventSystem::PointerUp(0, end);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
}

TEST_F(GarageScreenTest, AManualHandleRaisesItsEventInsteadOfOpening) {
    auto* current = OpenCurrentKart();
    DialogDrag* handle = Handle(current);
    handle->openManually = true;
    int asked = 0;
    handle->OnOpenManually.Subscribe([&asked](DialogTypeId) { ++asked; });
    // The argument is evaluated first, so the whole drag, 10 past the opening distance, runs
    // before the release.
    Engine::UI::EventSystem::PointerUp(0, DragUp(handle, 70));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Screens(), (std::vector<DialogTypeId>{DialogTypeId::CurrentKartDialog}));
}

}  // namespace
}  // namespace GarageTest
