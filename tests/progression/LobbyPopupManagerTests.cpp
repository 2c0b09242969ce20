#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/UpgradeKartLobbyPopupContext.h"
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

// A kart gathered to its unlock price but not assembled: its upgrade popup opens on the lobby,
// once in the run; a kart one part short and an assembled one bring none.
TEST_F(LobbyPopupQueue, AKartWithTheStrengthToBeAssembledIsAnnouncedOnceOnTheLobby) {
    using Marvane::Enumerators::KartId;
    Marvane::Contexts::UpgradeKartLobbyPopupContext::RegisterTemplate();
    const auto* karts = ::Model::StaticDatas::StaticDataLoader::Current();
    ASSERT_NE(karts, nullptr);
    auto unlock = [&](KartId id) { return karts->KartsData().Get(id)->unlockPriceParts; };
    auto& owned = Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->KartsDataContainer();
    owned.Get(KartId::SportKart2).partsCount = unlock(KartId::SportKart2);
    owned.Get(KartId::BattleKart2).partsCount = unlock(KartId::BattleKart2) - 1;
    owned.Get(KartId::OffTrackKart2).partsCount = unlock(KartId::OffTrackKart2);
    owned.Get(KartId::OffTrackKart2).bought = true;

    Open(DialogTypeId::DebugDialog, false, false, "another screen");
    EXPECT_EQ(notifications->GetLast(), nullptr) << "only the lobby announces";
    dialogs->CloseLast();
    dialogs->Open(DialogTypeId::LobbyDialog);
    Frame();
    EXPECT_EQ(notifications->GetDialoguesChain(), std::vector<DialogTypeId>{DialogTypeId::UpgradeKartLobbyPopup});
    auto* popup = dynamic_cast<Marvane::Contexts::UpgradeKartLobbyPopupContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);

    // Closed, and back on the lobby later: not announced again.
    popup->CloseClickHandler();
    Open(DialogTypeId::DebugDialog, false, false, "a screen again");
    dialogs->CloseLast();
    Frame();
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

}  // namespace
}  // namespace RewardScreensTest
