/*
 * Plays the real game through its window with mouse and keyboard: accepting the terms, signing in
 * as a guest, naming the player and visiting the lobby's screens. Each step clicks an object found
 * by name, waits for the dialog it should open and lets it settle before the next capture or
 * click. Dialogs are waited for with ASSERT, because every later step needs the screen before it.
 */
#include <gtest/gtest.h>

#include "draw/DesktopGame.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {

using DrawTest::DialogTypeId;
using SignInByMouse = DrawTest::DesktopGame;
using SignInByMouseAfterTheTutorial = DrawTest::DesktopGameAfterTheTutorial;

TEST_F(SignInByMouse, AcceptingTheTermsAndPlayingAsAGuestReachesTheLobby) {
    ASSERT_TRUE(WaitForDialog(DialogTypeId::TermsDialog)) << "the terms never opened";
    Run(1.5);  // its fade-in
    {
        const DrawTest::Picture frame = DrawTest::Capture();
        Engine::GameObject* panel = FindActive("Panel", "TermsDialog(Clone)");
        ASSERT_NE(panel, nullptr);
        // A third of the area is enough, because the text and the button cover part of the panel's
        // own tint.
        EXPECT_GT(PanelPixels(frame, panel, Render::UiBatch::TintFor("Panel")), Area(panel) / 3);
        EXPECT_GT(TextPixels(frame, FindActive("Text", "TermsDialog(Clone)")), 200) << "the terms' sentence";
        EXPECT_GT(TextPixels(frame, FindActive("AcceptButton")), 50) << "the accept button's label";
        ExpectLooksLikeReference(frame, "terms");
    }

    ClickOn(FindActive("AcceptButton"));
    ASSERT_TRUE(WaitForDialog(DialogTypeId::AuthorizationDialog)) << "no sign-in screen after the terms";
    Run(1.0);
    {
        const DrawTest::Picture frame = DrawTest::Capture();
        Engine::GameObject* guest = FindActive("GuestButton");
        ASSERT_NE(guest, nullptr);
        EXPECT_GT(PanelPixels(frame, guest, Render::UiBatch::TintFor("GuestButton")), Area(guest) / 4);
        EXPECT_GT(TextPixels(frame, guest), 50) << "the guest button's label";
        ExpectLooksLikeReference(frame, "signin");
    }

    ClickOn(FindActive("GuestButton"));
    ASSERT_TRUE(WaitForDialog(DialogTypeId::LobbyDialog, 60)) << "the guest never reached the lobby";
    Run(1.0);
    // The capture comes after the settling run, so that the picture compared is not one of a
    // dialog still fading in.
    ExpectLooksLikeReference(DrawTest::Capture(), "lobby");
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey("TermsOfServiceAccepted"));
}

TEST_F(SignInByMouse, InTheLobbyTheNewPlayerOpensTheProfileAndTypesANickname) {
    // A fatal failure inside a helper only returns from the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(SignInAsGuest());

    // A new guest's first lesson: its message, tapped away, asks for the profile.
    DismissMessage();
    ClickOn(FindActive("ProfileButton"));
    ASSERT_TRUE(WaitForDialog(DialogTypeId::ProfileDialog)) << "the profile button opened nothing";
    Run(1.0);
    Engine::GameObject* nameField = FindActive("NameField");
    ASSERT_NE(nameField, nullptr);
    auto* field = nameField->GetComponent<Engine::UI::InputField>();
    DismissMessage();  // the lesson's next message: the name field
    ClickOn(nameField);
    // Keys and text go to the focused field, so typing without the focus would test nothing.
    ASSERT_TRUE(field->isFocused());
    // Clears the name already in the field: each press removes one character, and presses beyond
    // an empty field change nothing. A name longer than 40 characters would leave a rest in front
    // of the new one.
    for (int i = 0; i < 40; ++i) Desktop::Window::PushKey("Backspace", true);
    Frame(1.0f / 30.0f);
    // Two separate text events must join into one name.
    Desktop::Window::PushText("Kart");
    Desktop::Window::PushText("Ace");
    Frame(1.0f / 30.0f);
    EXPECT_EQ(field->text(), "KartAce");
    // The field's value and the text component that draws it are separate, so both are checked.
    EXPECT_EQ(field->textComponent->text, "KartAce") << "the field shows what was typed";
    Frame(1.0f / 30.0f);
    EXPECT_GT(TextPixels(DrawTest::Capture(), FindActive("TextArea", "NameField")), 100);

    // Return ends the edit, as the lesson waits for.
    Desktop::Window::PushKey("Return", true);
    Frame(1.0f / 30.0f);
    EXPECT_FALSE(field->isFocused());
    // Ending the edit keeps the typed name.
    EXPECT_EQ(field->text(), "KartAce");
}

}  // namespace

namespace {

// The cases share one signed-in session, so each has to end in the lobby, where the next case
// finds its button.
TEST_F(SignInByMouseAfterTheTutorial, EachLobbyScreenOpensByItsButtonAndItsBackButtonLeadsBackToTheLobby) {
    ASSERT_NO_FATAL_FAILURE(SignInAsGuest());
    struct ScreenCase {
        const char* button;
        DialogTypeId screen;
        // The object the back button is found under: the screen's own, or the resource panel's.
        const char* backUnder;
    };
    const ScreenCase cases[] = {
        {"ShopButton", DialogTypeId::ShopDialog, "ResourcePanel"},
        {"DailyQuestButton", DialogTypeId::DailyQuestsDialog, "ResourcePanel"},
        {"SettingsButton", DialogTypeId::SettingsDialog, "SettingsDialog(Clone)"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.button);
        ClickOn(FindActive(c.button));
        ASSERT_TRUE(WaitForDialog(c.screen, 10)) << "the button opened no screen";
        Run(1.0);
        // The name alone does not say which back button is meant, so the search is limited to the
        // object it sits under.
        Engine::GameObject* back = FindActive("BackButton", c.backUnder);
        ASSERT_NE(back, nullptr);
        ClickOn(back);
        ASSERT_TRUE(WaitForDialog(DialogTypeId::LobbyDialog, 10)) << "back did not return to the lobby";
        // Gives the lobby time to settle before the next button is clicked.
        Run(0.5);
    }
}

}  // namespace
