/*
 * Exercises the terms dialog through its buttons: the text and link it shows, the order of effects
 * on accept, and that closing it accepts nothing. Acceptance lives in two places, a flag on the
 * player's data and an integer preference on the device, and the tests watch both. The terms
 * address comes from a configuration replaced for each test and reset afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/dialogs/DialogTestFixture.h"
#include "backend/model/User.h"
#include "menus/MenuViews.h"
#include "menus/TermsDialogContext.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

using DialogTest::DialogFixture;
using Marvane::Dialogs::DialogTypeId;
using UI::Contexts::Terms::TermsDialogContext;
using UI::Contexts::Terms::TermsDialogState;

class TermsDialog : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::Contexts::MenuViews::RegisterAll();
        // Starts from a default configuration, so the terms address is the one value that differs
        // from the defaults.
        Marvane::AppConfig config;
        config.TermsUrl = "https://example.org/terms";
        Marvane::AppConfig::SetCurrent(config);
    }
    void TearDown() override {
        Marvane::AppConfig::Reset();
        DialogFixture::TearDown();
    }

    // Both actions may be null. The result is null if the manager opens nothing or a dialog of
    // another type, so a test that uses it without a check relies on the open succeeding.
    TermsDialogContext* Open(std::function<void()> confirm, std::function<void()> decline = nullptr) {
        return dynamic_cast<TermsDialogContext*>(
            dialogs->Open(DialogTypeId::TermsDialog, std::make_shared<TermsDialogState>(std::move(confirm), std::move(decline))));
    }
    // Expects the path to exist: a renamed node crashes here on a null transform and does not show
    // up as a failed expectation.
    static Engine::UI::Button* ButtonAt(TermsDialogContext* dialog, const std::string& path) {
        return dialog->transform()->Find(path)->gameObject()->GetComponent<Engine::UI::Button>();
    }
    // A preference that was never stored reads as 0, the same as not accepted.
    static int Accepted() { return Engine::PlayerPrefs::GetInt(TermsDialogContext::TERMS_OF_SERVICE_ACCEPTED, 0); }
    ::Model::User* User() const {
        return Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser();
    }
};

TEST_F(TermsDialog, ShowsTheSentenceWithTheTermsLinkAndFadesInAfterLayout) {
    auto* dialog = Open(nullptr);
    ASSERT_NE(dialog, nullptr);
    const std::string expected =
        "By playing you accept the <link=\"https://example.org/terms\"><color=#4896FF><u>Terms of Service</link></color></u>.";
    EXPECT_EQ(dialog->TextLabel(), expected);
    // The label is ready as soon as the dialog opens, but the text component, its parsed links and
    // the full alpha are checked only once a frame has run.
    Frame();
    auto* text = dialog->transform()->Find("Panel/Content/Text")->gameObject()->GetComponent<Engine::UI::Text>();
    EXPECT_EQ(text->text, expected);
    ASSERT_EQ(text->Links().size(), 1u);
    EXPECT_EQ(dialog->canvasGroup->alpha, 1.0f);
}

TEST_F(TermsDialog, AcceptClosesMarksTheTermsRunsTheConfirmThenStoresTheDevicePreference) {
    std::vector<std::string> journal;
    auto* dialog = Open([&] {
        journal.push_back("confirm");
        // These checks run inside the press, so they pin the order: the dialog is gone and the
        // player's flag is set, while the device preference still reads 0.
        EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
        EXPECT_TRUE(User()->TermsDataContainer().IsAcceptedTerms());
        EXPECT_EQ(Accepted(), 0);  // stored after the confirm action
    });
    Frame();
    // Shows that opening the dialog sets nothing, so the flag seen in the confirm action comes
    // from the press.
    ASSERT_FALSE(User()->TermsDataContainer().IsAcceptedTerms());
    ButtonAt(dialog, "Panel/AcceptButton")->Press();

    // Also proves that the confirm action ran, exactly once; without it the expectations inside
    // the lambda could be skipped unnoticed.
    EXPECT_EQ(journal, (std::vector<std::string>{"confirm"}));
    EXPECT_EQ(Accepted(), 1);
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    // Kept on the device: the next start skips the dialog before sign-in.
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Accepted(), 1);
}

TEST_F(TermsDialog, CloseOnlyClosesOrDeclines) {
    bool confirmed = false;
    auto* dialog = Open([&] { confirmed = true; });
    ButtonAt(dialog, "Panel/CloseButton")->Press();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(Accepted(), 0);
    EXPECT_FALSE(User()->TermsDataContainer().IsAcceptedTerms());

    int declines = 0;
    // The second dialog has a decline action and no confirm, and is closed through the handler
    // itself instead of the button.
    dialog = Open(nullptr, [&] { ++declines; });
    dialog->OnCloseButtonClick();
    EXPECT_EQ(declines, 1);
    EXPECT_EQ(Accepted(), 0);
}

}  // namespace
