#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Scene.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"
#include "progression/LootboxItem.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/ProgressionViews.h"
#include "progression/ResourcePanelManager.h"
#include "standin/StandinDatabase.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::Enumerators::GameResourceId;
using Marvane::Enumerators::KartRarity;
using Marvane::Enumerators::StoreItemContentType;

// A signed-in client of a stand-in whose kart-part draws are seeded, with the store, the player
// mirror and the screen stack of a menu scene.
class LootboxStandinTest : public StandinClientFixture {
protected:
    static constexpr const char* SceneName = "LootboxStandinScene";

    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin({"--draw-seed", "1"}));
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Engine::UI::Input::ResetForTests();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::ResourcePanelManager>());
        registry->AddOwned(std::make_unique<Marvane::TutorialManager>());
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = Engine::GameObject::CreateInScene("DataManager", engine->Scenes().PersistentScene())
                   ->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
        engine->Scenes().RegisterBuilder(SceneName, [](Engine::Scene&) { Marvane::Dialogs::DialogViews::CreateDialogsCanvas(); });
        engine->Scenes().LoadScene(SceneName);
        Frame();
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        StandinClientFixture::TearDown();
    }

    void WaitForReplies() { StandinClientFixture::WaitForReplies(20); }

    void SignIn() {
        playerId = SignInNewAccount("lootbox-" + std::to_string(::getpid()));
        ASSERT_FALSE(playerId.empty());
        data->CurrentUser()->backendPlayerId = playerId;
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'HC', 80)", {playerId},
                                     error))
            << error;
        bool refreshed = false;
        data->UpdateUserData([&](const auto&) { refreshed = true; }, nullptr);
        WaitForReplies();
        ASSERT_TRUE(refreshed);
    }

    void Tap() {
        Engine::UI::Input::PressPointer();
        Frame();
    }

    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    std::string playerId;
};

TEST_F(LootboxStandinTest, ABoughtLootBoxGrantsDrawnPartsAndItsOpeningRevealsThemOneByOne) {
    ASSERT_NO_FATAL_FAILURE(SignIn());
    shop.GetCatalogItemsFromBackend({});
    shop.GetStoreItems();
    WaitForReplies();
    const GameBackend::StoreItem* box = shop.GetStoreItem("LootboxMedium");
    ASSERT_NE(box, nullptr);

    // The shop's loot-box tile opens the box before the purchase and hands the contents over after it.
    Marvane::Lootbox handle(shop.GetCatalogItem("LootboxMedium"),
                            std::make_shared<Marvane::LootboxOpeningState>("LootboxMedium", std::nullopt, true, nullptr,
                                                                           nullptr));
    Marvane::Contexts::LootboxOpeningContext* opening = handle.Open();
    ASSERT_NE(opening, nullptr);

    std::vector<Marvane::RewardItemContent> granted;
    bool ended = false;
    shop.MakePurchase(*box, [&](const auto& content) { granted = content; }, [&] { ended = true; });
    WaitForReplies();
    ASSERT_TRUE(ended);
    ASSERT_FALSE(granted.empty());

    // 300 coins first, then parts: ten of each drawn kart per template, four common and two rare.
    EXPECT_EQ(granted.front().type, StoreItemContentType::Coins);
    EXPECT_EQ(granted.front().quantity, 300);
    std::map<KartRarity, int> parts;
    for (std::size_t i = 1; i < granted.size(); ++i) {
        ASSERT_EQ(granted[i].type, StoreItemContentType::KartParts) << i;
        ASSERT_TRUE(granted[i].kartId.has_value());
        const auto* kart = Model::StaticDatas::StaticDataLoader::Current()->KartsData().Get(*granted[i].kartId);
        ASSERT_NE(kart, nullptr);
        parts[kart->rarity] += granted[i].quantity;
    }
    EXPECT_EQ(parts[KartRarity::Common], 40);
    EXPECT_EQ(parts[KartRarity::Rare], 20);
    EXPECT_EQ(data->CurrentUser()->GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 300);
    EXPECT_EQ(data->CurrentUser()->GameResourceContainer().GetCount(GameResourceId::HardCurrency), 0);
    // With this seed two of the six templates drew the same kart: six contents in all.
    ASSERT_EQ(granted.size(), 6u);

    handle.SetContent(granted);
    ASSERT_EQ(opening->GridItems().size(), 6u);
    EXPECT_EQ(opening->GridItems()[0]->transform()->parent(),
              opening->transform()->Find("Summary/ContainerBig/ScrollView/Viewport/Content/Items"));
    auto counter = [&] { return opening->transform()->Find("Counter/Text")->gameObject()->GetComponent<Engine::UI::Text>()->text; };
    EXPECT_EQ(opening->CurrentPanel(), Marvane::LootboxPanelType::Main);
    EXPECT_EQ(counter(), "6");
    opening->OnOpenButtonClickHandler();
    EXPECT_EQ(opening->CurrentPanel(), Marvane::LootboxPanelType::Opening);
    EXPECT_EQ(counter(), "5");
    for (int hidden = 4; hidden >= 0; --hidden) {
        Tap();
        EXPECT_EQ(counter(), std::to_string(hidden));
    }
    Tap();
    EXPECT_EQ(opening->CurrentPanel(), Marvane::LootboxPanelType::Summary);
}

}  // namespace
}  // namespace MarvaneTest
