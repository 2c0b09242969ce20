#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RewardScreensFixture.h"
#include "app/ServiceLocator.h"
#include "progression/LobbyPopupManager.h"

namespace RewardScreensTest {
namespace {

using DialogTest::TestDialogState;

// The lobby popup queue over the dialog world, whose lobby is a plain test screen.
class LobbyPopupQueue : public RewardScreensFixture {
protected:
    void AddServices(Marvane::ServiceLocator& registry) override {
        queue = registry.AddOwned(std::make_unique<Marvane::LobbyPopupManager>());
    }
    void Add(DialogTypeId id, const std::string& tag) {
        auto state = std::make_shared<TestDialogState>();
        state->tag = tag;
        queue->AddPopup({id, state});
    }
    std::string TopTag() const {
        auto* top = dynamic_cast<DialogTest::TestDialogContext*>(notifications->GetLast());
        return top ? top->Name() : "";
    }

    Marvane::LobbyPopupManager* queue = nullptr;
};

TEST_F(LobbyPopupQueue, QueuedPopupsOpenInOrderOnceTheLobbyIsOnTopOutsideTheTutorial) {
    dialogs->Open(DialogTypeId::LobbyDialog);
    Open(DialogTypeId::DebugDialog, false, false, "other screen");
    Add(DialogTypeId::UserAuthenticationDialog, "first");
    Add(DialogTypeId::TutorialDialog, "second");
    // Another screen over the lobby: they wait.
    Open(DialogTypeId::TutorialDialog, false, false, "third screen");
    EXPECT_EQ(notifications->GetLast(), nullptr);

    // Back on the lobby, but in the tutorial: they still wait.
    tutorial->SetTutorial(true);
    dialogs->CloseLast();
    dialogs->CloseLast();
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_EQ(queue->Popups().size(), 2u);

    tutorial->SetTutorial(false);
    Open(DialogTypeId::DebugDialog, false, false, "a screen again");
    dialogs->CloseLast();
    Frame();
    EXPECT_EQ(notifications->GetDialoguesChain(),
              (std::vector<DialogTypeId>{DialogTypeId::TutorialDialog, DialogTypeId::UserAuthenticationDialog}));
    EXPECT_EQ(TopTag(), "second");
    EXPECT_TRUE(queue->Popups().empty());

    // Emptied: the next change opens nothing more.
    Open(DialogTypeId::DebugDialog, false, false, "later");
    dialogs->CloseLast();
    EXPECT_EQ(notifications->GetDialoguesChain().size(), 2u);
}

}  // namespace
}  // namespace RewardScreensTest
