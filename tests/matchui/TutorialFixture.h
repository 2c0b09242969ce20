#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "support/TestAppRoot.h"
#include "app/AppModel.h"
#include "app/dialogs/DialogTestFixture.h"
#include "backend/BackendSession.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace TutorialTest {

// The network service with the single-player flag under the test's control.
class TestNetwork : public Marvane::NetworkManager {
public:
    // Off by default; a test turns it on to pass for a single-player match.
    bool singlePlayer = false;
    bool IsSinglePlayer() const override { return singlePlayer; }
};

// The dialog world with the tutorial service of the program, the shop, match and sign-in
// services beside it, the application root, a recording analytics service, and player "P1"
// signed in with a loaded, empty inventory; backend calls go to a FakeHttpClient.
class TutorialFixture : public DialogTest::DialogFixture {
protected:
    // The registry owns these services. The members only point at them, so they must not be
    // deleted here or used once the registry has let them go.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        gameplay = registry.AddOwned(std::make_unique<Marvane::GameplayManager>());
        auth = registry.AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
    }

    void SetUp() override {
        // Made before the base class sets up and released after it has torn down, so the fake
        // client is in place for as long as the services exist.
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        DialogFixture::SetUp();
        // Preferences are static and would carry over from one test to the next, so they are
        // cleared here and reset again in TearDown.
        Engine::PlayerPrefs::ResetForTests();
        Engine::PlayerPrefs::DeleteAll();
        auto* rootObject = MakeObject("AppModel");
        // Keeps the application root alive if a test changes the scene.
        Engine::GameObject::DontDestroyOnLoad(rootObject);
        root = rootObject->AddComponent<MarvaneTest::TestAppRoot>();
        network = MakeObject("NetworkManager")->AddComponent<TestNetwork>();
        Marvane::BackendSession::SignIn("P1", "token-P1", std::nullopt, "ticket-P1");
        User().backendPlayerId = "P1";
        // An empty inventory is not the same as none: until one is applied the shop returns null
        // for it, and after this call it returns a list without items.
        shop->ApplyUserInventory({});
    }

    void TearDown() override {
        Marvane::BackendSession::ForgetAllCredentials();
        DialogFixture::TearDown();
        Engine::PlayerPrefs::ResetForTests();
        http.reset();
    }

    ::Model::User& User() const { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }

    // Replaces what the player had and does not add to it. Items get an id and nothing else.
    void GiveInventory(std::vector<std::string> itemIds) {
        Core::Managers::ShopManager::Inventory inventory;
        for (auto& id : itemIds) {
            GameBackend::ItemInstance item;
            item.ItemId = id;
            inventory.push_back(item);
        }
        shop->ApplyUserInventory(inventory);
    }

    // Null when no dialog is open, and also when the last one is of another type.
    Marvane::TutorialInfoDialogContext* Message() const {
        return dynamic_cast<Marvane::TutorialInfoDialogContext*>(notifications->GetLast());
    }
    // Null when the start, the child or the component is missing. Tests that use the result at
    // once rely on the path being right.
    template <typename T>
    static T* Find(Engine::Component* under, const std::string& path) {
        Engine::Transform* at = under ? under->transform()->Find(path) : nullptr;
        return at ? at->gameObject()->GetComponent<T>() : nullptr;
    }

    // The bodies sent to backend paths containing `path`, in order.
    std::vector<std::string> SentTo(const std::string& path) const {
        // The path may stand anywhere in the address, so a short one can match several calls.
        std::vector<std::string> bodies;
        for (const auto& sent : http->sent)
            if (sent.request.url.find(path) != std::string::npos) bodies.push_back(sent.request.body);
        return bodies;
    }

    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
    MarvaneTest::TestAppRoot* root = nullptr;
    TestNetwork* network = nullptr;
};

}  // namespace TutorialTest
