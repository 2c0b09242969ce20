/*
 * Covers the warning shown to players without an outside account before they go on as guests. Each
 * round stores a login type, asks for the warning and reads from a journal which of the two
 * callbacks ran. Guests must get a popup and answer it with a button, while linked players are
 * answered at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignInTestFixture.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "menus/GuestWarningPopup.h"

namespace {

using Marvane::GuestWarningPopup;
using Marvane::Dialogs::ConfirmationDialogContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::AccountLoginType;
using Marvane::Enumerators::KartId;

class GuestWarning : public SignInTest::SignInFixture {
protected:
    // No login is represented by deleting the saved data, not by storing None. The saver is a
    // temporary in both branches, so the saved type has to live outside it for the popup to find
    // it.
    void Show(AccountLoginType saved) {
        if (saved == AccountLoginType::None)
            Marvane::LoginTypeSaver().DeleteLoginData();
        else
            Marvane::LoginTypeSaver().SaveAccountLoginType(saved);
        GuestWarningPopup::TryShowWarning([this] { journal.push_back("accept"); }, [this] { journal.push_back("decline"); });
    }
    // Null when the last notification is of another type, which is why PressOnPopup checks it.
    ConfirmationDialogContext* Popup() const { return dynamic_cast<ConfirmationDialogContext*>(notifications->GetLast()); }
    void PressOnPopup(const std::string& path) {
        auto* popup = Popup();
        // A failed assertion leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_NE(popup, nullptr);
        popup->transform()->Find(path)->gameObject()->GetComponent<Engine::UI::Button>()->Press();
    }

    std::vector<std::string> journal;
};

TEST_F(GuestWarning, AGuestIsWarnedAndChoosesToLinkOrContinue) {
    // Two kinds of guest times two buttons make four rounds. The journal is emptied for each, and
    // the exact chain of one dialog shows that no popup is left from the round before.
    for (AccountLoginType guest : {AccountLoginType::None, AccountLoginType::DeviceId}) {
        for (const char* button : {"Panel/Buttons/ConfirmContent/ConfirmButton", "Panel/Buttons/CancelButton"}) {
            SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(guest)) + " " + button);
            journal.clear();
            Show(guest);
            ASSERT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::ConfirmationDialog}));
            EXPECT_TRUE(journal.empty());
            auto* popup = Popup();
            EXPECT_EQ(popup->ContentText(), "You are playing as a guest. Link your account to keep your progress.");
            EXPECT_EQ(popup->ConfirmButtonText(), "Link account");
            EXPECT_EQ(popup->CancelButtonText(), "Continue");

            PressOnPopup(button);
            Frame();
            EXPECT_TRUE(notifications->GetDialoguesChain().empty());
            // The expected callback follows from the path: the first contains "Confirm" and means
            // accept, the cancel path does not and means decline.
            const bool confirm = std::string(button).find("Confirm") != std::string::npos;
            EXPECT_EQ(journal, (std::vector<std::string>{confirm ? "accept" : "decline"}));
        }
    }
}

TEST_F(GuestWarning, APlayerWithAnOutsideAccountDeclinesAtOnceWithoutAPopup) {
    for (AccountLoginType kind : {AccountLoginType::Google, AccountLoginType::Apple, AccountLoginType::FaceBook}) {
        journal.clear();
        // The decline must be in the journal as soon as Show returns, exactly once, with no frame
        // run.
        Show(kind);
        EXPECT_TRUE(notifications->GetDialoguesChain().empty());
        EXPECT_EQ(journal, (std::vector<std::string>{"decline"}));
    }
    // Missing callbacks are fine.
    GuestWarningPopup::TryShowWarning(nullptr, nullptr);
}

TEST_F(GuestWarning, TheStarterKartsAreExcluded) {
    // The whole set is compared, so an added kart fails as much as a missing one.
    EXPECT_EQ(GuestWarningPopup::EXCLUDED_KARTS,
              (std::set<KartId>{KartId::BattleKart1, KartId::OffTrackKart1, KartId::SportKart1}));
}

}  // namespace
