/*
 * Drives the dialog manager as the program would, by opening, closing, refreshing and changing
 * scenes, and compares the outcome with exact lists. Two records are kept: the test dialogs write
 * their own lifecycle calls to the shared journal, and Watch() collects the manager's notices in
 * `events`. Order matters in both, so moving a notice before or after a destroy in the manager
 * shows up here as a failure. Several tests clear a record, or call Watch() late, so that the
 * setup steps stay out of the expected list. The later tests cover the canvas the dialogs live on:
 * its visibility, sorting order, popup entrance and tablet scaling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/SafeArea.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using Marvane::Dialogs::DialogTypeId;

namespace {

// These three types are the ones the fixture registers templates for. The expected strings spell
// out their full names, so a test that opens A looks for "DebugDialog".
constexpr DialogTypeId A = DialogTypeId::DebugDialog;
constexpr DialogTypeId B = DialogTypeId::UserAuthenticationDialog;
constexpr DialogTypeId C = DialogTypeId::TutorialDialog;

class DialogStack : public DialogFixture {
protected:
    // Starts recording from this point on; dialogs opened earlier leave nothing in `events`. A
    // second call in one test would subscribe again and double the entries.
    void Watch() {
        dialogs->OnOpened.Subscribe([this](DialogTypeId t) { events.push_back("Opened " + Name(t)); });
        dialogs->OnClosed.Subscribe([this](DialogTypeId t) {
            events.push_back("Closed " + Name(t));
            // The close notice also goes to the journal, because its place between "Enable" and
            // "Destroy" can be checked only when all three are in one list.
            Journal().push_back("OnClosed " + Name(t));
        });
        dialogs->OnChanged.Subscribe([this] { events.push_back("Changed"); });
    }
    static std::string Name(DialogTypeId t) { return Marvane::Dialogs::DialogsTypes::ToString(t); }
    std::vector<std::string> events;
};

TEST_F(DialogStack, TheSceneCanvasIsFoundAtLoad) {
    ASSERT_NE(dialogs->Canvas(), nullptr);
    ASSERT_NE(dialogs->DialogsSafeArea(), nullptr);
    EXPECT_EQ(dialogs->Canvas()->gameObject()->name(), "DialogsCanvas");
    EXPECT_EQ(dialogs->Canvas()->sortingOrder, 50);
}

// CloseLast() is the close that brings the dialog below back. The event list also fixes a
// difference between the two directions: on opening, "Changed" comes before "Opened", while on
// closing, "Closed" comes before "Changed".
TEST_F(DialogStack, OpeningHidesTheDialogBelowAndClosingShowsItAgain) {
    Watch();
    auto* a = Open(A);
    auto* b = Open(B);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->Active());
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(b->transform()->parent(), dialogs->DialogsSafeArea()->transform());
    EXPECT_EQ(b->DialogType(), B);
    EXPECT_EQ(dialogs->GetLast(), b);
    Journal().clear();
    dialogs->CloseLast();
    // The notice comes first, then the dialog below shows, then the closed one goes.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnClosed UserAuthenticationDialog", "Enable DebugDialog",
                                                   "Destroy UserAuthenticationDialog"}));
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(events, (std::vector<std::string>{"Changed", "Opened DebugDialog", "Changed", "Opened UserAuthenticationDialog",
                                                "Closed UserAuthenticationDialog", "Changed"}));
    Frame();
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{A}));
}

// The flag that counts is the one on the dialog already open, not on the one being opened: A is
// persistent, B is not, and A stays active.
TEST_F(DialogStack, PersistentDialogStaysEnabledBelowANewOne) {
    auto* a = Open(A, true);
    Open(B);
    EXPECT_TRUE(a->Active());
}

// A was disabled when B opened, before the journal was cleared, so the "Disable DebugDialog" seen
// here is its second. A dialog's Disable() therefore has to cope with being called while already
// inactive. The persistent B gets no call, and the disabling is done before the new dialog's Init.
TEST_F(DialogStack, OpeningDisablesEveryNonPersistentDialogBelow) {
    auto* a = Open(A);
    auto* b = Open(B, true);
    Journal().clear();
    Open(C);
    EXPECT_FALSE(a->Active());
    EXPECT_TRUE(b->Active());
    // Walked from the top, already-disabled dialogs included.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Disable DebugDialog", "Init TutorialDialog"}));
}

// Removing B from between A and C leaves the top untouched, so A stays hidden under C and the
// chain, top first, goes from C, B, A to C, A.
TEST_F(DialogStack, ClosingOneTypeInTheMiddle) {
    auto* a = Open(A);
    Open(B);
    auto* c = Open(C);
    Watch();
    dialogs->CloseSpecificDialog(B);
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{C, A}));
    EXPECT_TRUE(c->Active());
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(events, (std::vector<std::string>{"Closed UserAuthenticationDialog", "Changed"}));
}

// Closing by type differs from CloseLast(): A becomes the last dialog but stays inactive. Code
// that relies on the lower dialog showing again depends on which of the two calls was used.
TEST_F(DialogStack, ClosingTheTopByTypeDoesNotEnableTheOneBelow) {
    auto* a = Open(A);
    Open(B);
    dialogs->CloseSpecificDialog(B);
    EXPECT_EQ(dialogs->GetLast(), a);
    EXPECT_FALSE(a->Active());
}

// Both calls act on each dialog of the type, not just the topmost. Refresh(A) raises one "Changed"
// for the pair; CloseSpecificDialog(A) raises "Closed" twice and then a single "Changed", which
// gives the four entries.
TEST_F(DialogStack, TwoOfOneTypeCloseAndRefreshTogether) {
    auto* first = Open(A, false, false, "first");
    auto* second = Open(A, false, false, "second");
    Watch();
    dialogs->Refresh(A);
    EXPECT_EQ(first->refreshes, 1);
    EXPECT_EQ(second->refreshes, 1);
    dialogs->CloseSpecificDialog(A);
    EXPECT_EQ(events, (std::vector<std::string>{"Changed", "Closed DebugDialog", "Closed DebugDialog", "Changed"}));
    EXPECT_EQ(dialogs->GetLast(), nullptr);
}

// On an empty stack the two calls together raise one "Changed" and no "Closed", and neither fails.
// With dialogs open, CloseAll() goes from the top down and destroys each dialog before its notice,
// the reverse of CloseLast(). No "Enable" appears, so lower dialogs don't flash up on the way.
TEST_F(DialogStack, CloseAllAndEmptyCases) {
    Watch();
    dialogs->CloseAll();
    dialogs->CloseLast();
    EXPECT_EQ(events, (std::vector<std::string>{"Changed"}));
    EXPECT_EQ(dialogs->GetLast(), nullptr);
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    Open(A);
    Open(B);
    events.clear();
    Journal().clear();
    dialogs->CloseAll();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Destroy UserAuthenticationDialog", "OnClosed UserAuthenticationDialog",
                                                   "Destroy DebugDialog", "OnClosed DebugDialog"}));
    EXPECT_EQ(events.back(), "Changed");
}

TEST_F(DialogStack, ChainIsTopFirst) {
    Open(A);
    Open(C);
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{C, A}));
}

// The safe area runs from x = 100 to 1820 on a screen 1920 wide. A dialog that ignores it is
// parented to the canvas itself, so its left corner lies at 0 and not at 100, while the ordinary
// one stays under the safe area.
TEST_F(DialogStack, IgnoringTheSafeAreaStretchesOverTheCanvas) {
    Engine::Screen::SetSafeArea(Engine::Rect(100, 0, 1720, 1080));
    engine->Scenes().LoadScene(SceneName);  // a notched screen: the new scene's safe area is inset
    auto* inside = Open(A);
    auto* over = Open(B, false, true);
    auto* overRect = static_cast<Engine::RectTransform*>(over->transform());
    EXPECT_EQ(over->transform()->parent(), dialogs->Canvas()->transform());
    // Anchors at 0 and 1 with zero offsets tie the edges to those of the parent, so the dialog
    // covers the canvas whatever its size.
    EXPECT_EQ(overRect->anchorMin, (Engine::Vector2{0, 0}));
    EXPECT_EQ(overRect->anchorMax, (Engine::Vector2{1, 1}));
    EXPECT_EQ(overRect->offsetMin(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(overRect->offsetMax(), (Engine::Vector2{0, 0}));
    Engine::Vector3 corners[4];
    overRect->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    static_cast<Engine::RectTransform*>(inside->transform())->GetWorldCorners(corners);
    EXPECT_EQ(inside->transform()->parent(), dialogs->DialogsSafeArea()->transform());
}

// With an additive load the dialog objects are still alive, so the reset can close both properly.
// Here the notice precedes the destroy, unlike in CloseAll(), and no "Changed" follows: listeners
// to OnChanged alone don't learn that the stack was emptied.
TEST_F(DialogStack, SceneChangeEmptiesTheStackFromTheTopWithoutAChangeNotice) {
    Open(A);
    Open(B);
    Watch();
    Journal().clear();
    engine->Scenes().RegisterBuilder("Overlay", [](Engine::Scene&) {});
    engine->Scenes().LoadScene("Overlay", Engine::LoadSceneMode::Additive);  // the dialogs' scene stays
    EXPECT_EQ(events, (std::vector<std::string>{"Closed UserAuthenticationDialog", "Closed DebugDialog"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnClosed UserAuthenticationDialog", "Destroy UserAuthenticationDialog",
                                                   "OnClosed DebugDialog", "Destroy DebugDialog"}));
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_FALSE(logs->Contains("Seems like some windows were already destroyed"));
}

// The reset raises "Closed" for the top entry and then stops at the destroyed object, so two lost
// dialogs yield one notice. The chain is still emptied and the manager picks up the new canvas,
// which is why Open(A) works again.
TEST_F(DialogStack, DialogsThatWentDownWithTheirSceneStopTheReset) {
    Open(A);
    Open(B);
    Watch();
    engine->Scenes().LoadScene(SceneName);  // a single load: the old scene's dialogs are gone first
    EXPECT_EQ(events, (std::vector<std::string>{"Closed UserAuthenticationDialog"}));
    EXPECT_TRUE(logs->Contains("Seems like some windows were already destroyed. _dialogsChain will be cleaned afterwards"));
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_NE(dialogs->Canvas(), nullptr);  // the new scene's canvas
    EXPECT_NE(Open(A), nullptr);
}

TEST_F(DialogStack, DialogsAlreadyGoneWithTheirSceneAreDroppedWithAWarning) {
    Open(A);
    Open(B);
    // Destroying the safe area takes both dialogs with it, as they are its children. Raising the
    // scene notice by hand then runs the reset without loading anything.
    Engine::Object::DestroyImmediate(dialogs->DialogsSafeArea()->gameObject());
    scenes->OnSceneChanged.Raise();
    EXPECT_TRUE(logs->Contains("Seems like some windows were already destroyed. _dialogsChain will be cleaned afterwards"));
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
}

// A scene without the canvas is logged, and the old entries are dropped all the same.
TEST_F(DialogStack, SceneWithoutDialogsCanvasIsReported) {
    engine->Scenes().RegisterBuilder("Empty", [](Engine::Scene&) {});
    Open(A);
    engine->Scenes().LoadScene("Empty");
    EXPECT_TRUE(logs->Contains("DialogsCanvas not found!"));
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
}

// A failed open returns null and must not disturb what is on screen: A is neither disabled nor
// removed from the chain.
TEST_F(DialogStack, MissingTemplateLeavesTheStackAlone) {
    // A number no dialog has: view templates are registered for the whole process, so any named
    // dialog may already have one when other tests ran first.
    const auto missing = static_cast<DialogTypeId>(999);
    auto* a = Open(A);
    EXPECT_EQ(dialogs->Open(missing), nullptr);
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{A}));
    EXPECT_TRUE(logs->Contains("Template '999' is not registered."));
}

// Hiding works through the canvas group and switches off input along with the alpha, so an
// invisible dialog can't catch taps meant for what lies beneath.
TEST_F(DialogStack, VisibilityAndCanvasOrder) {
    dialogs->SetVisibility(false);
    auto* group = dialogs->Canvas()->GetComponent<Engine::UI::CanvasGroup>();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    dialogs->SetVisibility(true);
    EXPECT_EQ(group->alpha, 1);
    dialogs->SetCanvasOrder(true);
    EXPECT_EQ(dialogs->Canvas()->sortingOrder, 120);
    dialogs->SetCanvasOrder(false);
    EXPECT_EQ(dialogs->Canvas()->sortingOrder, 50);
}

TEST_F(DialogStack, PopupEntranceAnimation) {
    auto* root = Engine::GameObject::Create("EventPopup", dialogs->DialogsSafeArea()->transform(), true);
    auto* background = root->AddComponent<Engine::UI::Image>();
    // Set before the call because AnimatePopup() takes the current alpha as the value to fade to,
    // then resets it to 0. The container grows from 0 to 1.2 in 0.3 s and settles at 1.0 by 0.5 s.
    background->color.a = 0.8f;
    auto* container = Engine::GameObject::Create("Container", root->transform(), true)->transform();
    Marvane::Dialogs::DialogManager::AnimatePopup(background, container);
    EXPECT_EQ(background->color.a, 0);
    EXPECT_EQ(container->localScale(), Engine::Vector3::Zero());
    Frame(0.3f);
    EXPECT_NEAR(container->localScale().x, 1.2f, 1e-4f);
    Frame(0.2f);
    EXPECT_NEAR(background->color.a, 0.8f, 1e-4f);
    EXPECT_NEAR(container->localScale().x, 1.0f, 1e-4f);
}

// The screen is 4:3 here, against 16:9 in the fixture. The size has to be set before the load,
// since the scaler is adapted as the scene comes up.
TEST_F(DialogStack, TabletScreensGetACanvasAdapterAtSceneLoad) {
    Engine::Screen::SetSize(2048, 1536);
    Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 2048, 1536));
    engine->Scenes().LoadScene(SceneName);
    auto* scaler = dialogs->Canvas()->GetComponent<Engine::UI::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, (Engine::Vector2{2048, 1440}));
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
}

}  // namespace
