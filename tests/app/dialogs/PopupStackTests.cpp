/*
 * Sets out the rules of the popup stack: which popups stay enabled, what closing one removes, and
 * in which order the effects happen. Tests open popups with the fixture's Popup helper and compare
 * GetDialoguesChain, which lists the top first. The order of effects is read from the shared
 * Journal, where Enable and Destroy lines meet the close notices added by Watch. Tests that
 * compare the journal clear it just before the step they examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netsession/NetworkManager.h"
#include "platform/ui/Canvas.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using Marvane::Dialogs::DialogTypeId;

namespace {

// Three distinct types, so the chain shows which popup was removed. Journal lines use the full
// type names, so closing B reads "OnClosed UserAuthenticationDialog".
constexpr DialogTypeId A = DialogTypeId::DebugDialog;
constexpr DialogTypeId B = DialogTypeId::UserAuthenticationDialog;
constexpr DialogTypeId C = DialogTypeId::TutorialDialog;

class PopupStack : public DialogFixture {
protected:
    void Watch() {
        notifications->OnClosed.Subscribe([](DialogTypeId t) {
            Journal().push_back("OnClosed " + Marvane::Dialogs::DialogsTypes::ToString(t));
        });
    }
};

TEST_F(PopupStack, PopupsLiveOnThePopupCanvasAndSurviveSceneChanges) {
    auto* a = Popup(A, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), notifications->Canvas());
    engine->Scenes().LoadScene(SceneName);
    Frame();
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(notifications->GetLast(), a);
}

// The popup below is enabled before the top one is destroyed, and OnClosed comes last, so a
// listener already finds the stack in its new state. Closing an empty stack does nothing.
TEST_F(PopupStack, CloseLastEnablesTheOneBelowThenDestroysThenReports) {
    Watch();
    auto* a = Popup(A, "a");
    Popup(B, "b");
    EXPECT_FALSE(a->Active());
    Journal().clear();
    notifications->CloseLast();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Enable a", "Destroy b", "OnClosed UserAuthenticationDialog"}));
    EXPECT_TRUE(a->Active());
    notifications->CloseLast();
    notifications->CloseLast();  // empty: nothing
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(PopupStack, OpenedWithoutDisablingThePreviousUnmarkedOnesStayEnabled) {
    auto* a = Popup(A, "a");
    // The false argument keeps the previous popup enabled. With the default, a would be disabled,
    // as in the test above.
    auto* b = Popup(B, "b", false);
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(b->Active());
}

TEST_F(PopupStack, MarkedPopupsHideOlderMarkedOnesRegardlessOfTheFlag) {
    // Must come before the popups are opened, since they are expected to have the marked context
    // type. Opening a marked popup then hides an older marked one even when the flag says not to.
    RegisterTestDialogs(true);
    auto* first = Popup<MarkedTestDialogContext>(A, "first");
    auto* second = Popup<MarkedTestDialogContext>(A, "second", false);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->Active());
    EXPECT_TRUE(second->Active());
}

TEST_F(PopupStack, AnUnmarkedPopupStaysEnabledUnderAMarkedOneOpenedWithoutDisabling) {
    auto* unmarked = Popup(A, "unmarked");
    // Registered only after the first popup is open, which leaves that one unmarked and so outside
    // the hiding rule.
    RegisterTestDialogs(true);
    auto* marked = Popup<MarkedTestDialogContext>(B, "marked", false);
    EXPECT_TRUE(unmarked->Active());
    EXPECT_TRUE(marked->Active());
}

TEST_F(PopupStack, ClosingOneTypeWithAndWithoutEnablingTheNewTop) {
    for (bool enable : {true, false}) {
        auto* a = Popup(A, "a");
        Popup(B, "b");
        auto* c = Popup(C, "c");
        c->Disable();  // so the effect of the flag shows
        // Removes B from the middle of the stack. The flag decides only whether the popup now on
        // top, c, is enabled, and a stays disabled either way.
        notifications->CloseSpecificDialog(B, enable);
        EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{C, A})) << enable;
        EXPECT_EQ(c->Active(), enable);
        EXPECT_FALSE(a->Active());
        // Empties the stack, so the second pass starts from the same state as the first.
        notifications->CloseSpecificDialog(A);
        notifications->CloseSpecificDialog(C);
    }
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(PopupStack, ClosingOneGivenPopupUnderAnother) {
    Watch();
    auto* a = Popup(A, "a");
    auto* b = Popup(B, "b");
    auto* c = Popup(C, "c", false);  // b stays enabled under c
    Journal().clear();
    notifications->Close(b);
    // There is no Enable line: b was not on top, so removing it hands nothing over, even though a
    // was disabled when b opened.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Destroy b", "OnClosed UserAuthenticationDialog"}));
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{C, A}));
    EXPECT_TRUE(c->Active());
    EXPECT_FALSE(a->Active());  // nobody else's state changes
    Journal().clear();
    notifications->Close(c);  // the top: the same as CloseLast
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Enable a", "Destroy c", "OnClosed TutorialDialog"}));
    notifications->Close(c);  // no longer on the stack: nothing
    EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{A}));
}

// The handler compares the top of the stack with the popup it is given while the notice is being
// raised, so a listener may use GetLast at that moment.
TEST_F(PopupStack, OpenedIsRaisedOnceThePopupIsOnTheStack) {
    bool seenOnStack = true;
    notifications->OnOpened.Subscribe([&](DialogTypeId, Marvane::Dialogs::BaseDialogContext* d) {
        seenOnStack = notifications->GetLast() == d;
    });
    Popup(A, "a");
    EXPECT_TRUE(seenOnStack);  // the opened notice comes after the push
}

TEST_F(PopupStack, MatchServerOpensNothingAndSwitchesThePopupCanvasOff) {
    // The command line has to be set before the network manager's Init. The assertion after it
    // confirms that the process counts as a match server, without which the null results below
    // would prove nothing.
    Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode", "-nographics"});
    auto* network = Engine::GameObject::Create("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->Init();
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    EXPECT_EQ(Popup(A, "a"), nullptr);
    EXPECT_EQ(notifications->Open(DialogTypeId::ErrorDialog), nullptr);
    auto* canvas = Marvane::NotificationsCanvas::Create();
    EXPECT_FALSE(canvas->canvas()->enabled());
}

}  // namespace
