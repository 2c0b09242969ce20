/*
 * Drives the currency bar through a real wallet, dialog stack and tutorial flag, then checks both
 * the values the bar reports and the texts and objects in its view. The fixture fills the wallet
 * before it makes the bar, so each test starts from balances of 150 and 7. Tests then change one
 * source, such as the open dialogs, the signed-in user or the loaded scene, and read the bar
 * again. The last test loads scenes itself and asks the panel service which bar it finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurrencyBarFixture.h"
#include "platform/ui/Text.h"

using namespace DialogTest;
using Marvane::Enumerators::GameResourceId;

namespace {

class ResourcePanel : public CurrencyBarFixture {
protected:
    // The base set-up has to run first because the wallet is used right after it. Both credits
    // come before MakeBar, so the bar must pick up existing balances when it is made instead of
    // waiting for a change. The fatal assertion stops a test from running with a null bar.
    void SetUp() override {
        CurrencyBarFixture::SetUp();
        Wallet().Add(GameResourceId::SoftCurrency, 150);
        Wallet().Add(GameResourceId::HardCurrency, 7);
        bar = MakeBar();
        ASSERT_NE(bar, nullptr);
    }
    std::string Shown(const std::string& group) const {
        Engine::Transform* t = bar->transform()->Find(group + "/Amount");
        return t ? t->gameObject()->GetComponent<Engine::UI::Text>()->text : "<none>";
    }
    Marvane::ResourcePanelContext* bar = nullptr;
};

TEST_F(ResourcePanel, BackButtonShowsForEveryTopScreenButTheLobby) {
    enum class Act { OpenLobby, OpenOther, CloseTop };
    struct Step {
        const char* what;
        Act act;
        DialogTypeId type;
        bool backShown;
    };
    const std::vector<Step> steps = {
        {"lobby alone", Act::OpenLobby, DialogTypeId::LobbyDialog, false},
        {"a screen above the lobby", Act::OpenOther, DialogTypeId::DebugDialog, true},
        {"back to the lobby", Act::CloseTop, {}, false},
        {"empty stack", Act::CloseTop, {}, false},
        {"another screen alone", Act::OpenOther, DialogTypeId::TutorialDialog, true},
    };
    // The lobby has no view here; a test view stands in for it.
    Engine::UI::ViewTemplates::Register("LobbyDialog", [](Engine::GameObject& root) { root.AddComponent<TestDialogContext>(); });
    // The steps share one dialog stack, so their order matters. The stack goes lobby, then lobby
    // with a debug screen, then lobby, then empty, then tutorial alone. The last step shows that
    // the button depends on which screen is on top, not on how many are open.
    for (const Step& step : steps) {
        if (step.act == Act::CloseTop)
            dialogs->CloseLast();
        else
            Open(step.type);
        EXPECT_EQ(bar->BackButtonEnable(), step.backShown) << step.what;
        // The property and the view object are checked separately, so a right value that never
        // reaches the button still fails.
        EXPECT_EQ(bar->transform()->Find("BackButton")->gameObject()->activeSelf(), step.backShown) << step.what;
    }
}

TEST_F(ResourcePanel, BackButtonClosesTheTopScreenEvenInTheTutorial) {
    Open(DialogTypeId::DebugDialog, false, false, "first");
    Open(DialogTypeId::TutorialDialog, false, false, "second");
    // The tutorial starts after both screens are open, so the flag is set at the moment of the
    // click. Only "second" may close, which leaves the debug screen in the chain.
    tutorial->SetTutorial(true);
    bar->OnBackButtonClicked();
    EXPECT_EQ(dialogs->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::DebugDialog}));
}

TEST_F(ResourcePanel, ShopAndSettingsButtonsOpenTheirScreensOnceAndNotInTheTutorial) {
    std::vector<std::string> opened;
    dialogs->OnOpened.Subscribe([&](DialogTypeId id) { opened.push_back(Marvane::Dialogs::DialogsTypes::ToString(id)); });
    for (const char* name : {"ShopDialog", "SettingsDialog"})
        Engine::UI::ViewTemplates::Register(name, [](Engine::GameObject& root) { root.AddComponent<TestDialogContext>(); });

    // During the tutorial all three handlers must return without opening anything, so the
    // subscriber records nothing.
    tutorial->SetTutorial(true);
    bar->OnSoftCurrencyAddClicked();
    bar->OnHardCurrencyAddClicked();
    bar->OnSettingsButtonClick();
    EXPECT_TRUE(opened.empty());

    tutorial->SetTutorial(false);
    // Both add buttons lead to the same shop. The first click opens it and the second finds it on
    // top, so the list holds one entry and not two.
    bar->OnSoftCurrencyAddClicked();
    bar->OnHardCurrencyAddClicked();  // the shop is on top already
    EXPECT_EQ(opened, (std::vector<std::string>{"ShopDialog"}));
    bar->OnSettingsButtonClick();
    bar->OnHardCurrencyAddClicked();  // the shop is no longer on top
    EXPECT_EQ(opened, (std::vector<std::string>{"ShopDialog", "SettingsDialog", "ShopDialog"}));
}

TEST_F(ResourcePanel, BalancesFollowTheWalletAlsoWhileHidden) {
    EXPECT_EQ(bar->SoftCurrency(), 150);
    EXPECT_EQ(bar->HardCurrency(), 7);
    EXPECT_EQ(Shown("SoftCurrency"), "150");
    EXPECT_EQ(Shown("HardCurrency"), "7");

    // The wallet changes while the bar is disabled: 150 + 50 = 200 and 7 - 2 = 5. After Enable
    // both the properties and the texts must show these values, with no further wallet change to
    // trigger a refresh.
    bar->Disable();
    Wallet().Add(GameResourceId::SoftCurrency, 50);
    EXPECT_TRUE(Wallet().Subtract(GameResourceId::HardCurrency, 2));
    bar->Enable();
    EXPECT_EQ(bar->SoftCurrency(), 200);
    EXPECT_EQ(bar->HardCurrency(), 5);
    EXPECT_EQ(Shown("SoftCurrency"), "200");
    EXPECT_EQ(Shown("HardCurrency"), "5");
}

TEST_F(ResourcePanel, AfterSignOutAndSignInItFollowsOnlyTheNewPlayersWallet) {
    auto* data = Marvane::ServiceLocator::Get<Marvane::DataManager>();
    // Signing out must detach the bar from the wallet. The 1000 added next would otherwise make it
    // show 1150; it keeps the last value, 150.
    auth->OnLogout.Raise();
    Wallet().Add(GameResourceId::SoftCurrency, 1000);  // the old player's wallet, ignored now
    EXPECT_EQ(bar->SoftCurrency(), 150);

    data->ResetUser();
    // The new user's wallet gets its 42 before the login event, so the bar has to read current
    // balances when it attaches. The 3 added afterwards checks the other path, a change arriving
    // through the new subscription.
    Wallet().Add(GameResourceId::HardCurrency, 42);
    auth->OnLoginSucceded.Raise();
    EXPECT_EQ(bar->SoftCurrency(), 0);
    EXPECT_EQ(bar->HardCurrency(), 42);
    Wallet().Add(GameResourceId::SoftCurrency, 3);
    EXPECT_EQ(bar->SoftCurrency(), 3);
}

TEST_F(ResourcePanel, AMirrorReplacedWithoutSignOutIsLeftAloneWhenTheBarGoes) {
    // The replaced wallet is gone; destroying the bar must not reach into it.
    Marvane::ServiceLocator::Get<Marvane::DataManager>()->ResetUser();
    // The frame after Destroy lets the removal finish before the new wallet is changed. That
    // change must not reach the destroyed bar, and the service must report null instead of a stale
    // pointer.
    Engine::Object::Destroy(bar->gameObject());
    Frame();
    Wallet().Add(GameResourceId::SoftCurrency, 5);
    EXPECT_EQ(panels->ResourcePanel(), nullptr);
}

TEST_F(ResourcePanel, ServiceFindsTheBarAfterEverySceneChangeAndNoneWithoutTheCanvas) {
    engine->Scenes().RegisterBuilder("MenuWithHiddenBar", [](Engine::Scene&) {
        Marvane::Dialogs::DialogViews::CreateDialogsCanvas();
        Engine::GameObject* canvas = Marvane::ResourcePanelViews::CreateResourcePanelCanvas();
        // The panel is switched off while the scene is being built, so the service has to find a
        // bar whose object is inactive.
        canvas->transform()->Find("SafeArea/ResourcePanel")->gameObject()->SetActive(false);
    });
    engine->Scenes().RegisterBuilder("Race", [](Engine::Scene&) { Marvane::Dialogs::DialogViews::CreateDialogsCanvas(); });

    engine->Scenes().LoadScene("MenuWithHiddenBar");
    Frames(2);
    Marvane::ResourcePanelContext* hidden = panels->ResourcePanel();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());

    // This scene has a dialogs canvas but no resource canvas, so the bar from the previous scene
    // must be forgotten. Loading the menu again then checks that the lookup recovers after a null
    // result.
    engine->Scenes().LoadScene("Race");
    Frames(2);
    EXPECT_EQ(panels->ResourcePanel(), nullptr);

    engine->Scenes().LoadScene("MenuWithHiddenBar");
    Frames(2);
    EXPECT_NE(panels->ResourcePanel(), nullptr);
}

}  // namespace
