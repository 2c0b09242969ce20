#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "app/AppModel.h"
#include "app/dialogs/DialogTestFixture.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "backend/RewardItemContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ProgressionViews.h"

namespace RewardScreensTest {

using DialogTest::DialogTypeId;
using Marvane::RewardItemContent;
using Marvane::Enumerators::StoreItemContentType;

inline RewardItemContent Content(StoreItemContentType type, int quantity,
                                 std::optional<Marvane::Enumerators::KartId> kart = std::nullopt) {
    RewardItemContent content;
    content.type = type;
    content.quantity = quantity;
    content.kartId = kart;
    return content;
}

inline std::vector<RewardItemContent> Coins(int count) {
    std::vector<RewardItemContent> contents;
    for (int i = 0; i < count; ++i) contents.push_back(Content(StoreItemContentType::Coins, 100 + i));
    return contents;
}

// An application root that only hosts the deferred calls: none of the start-up it runs in the game.
class RoutineHostRoot : public Marvane::Model::AppModel {
public:
    void Start() override {}
    void OnDestroy() override {}

protected:
    void AwakeImpl() override {}
};

// The dialog world with an application root for the deferred calls, the reward screens' templates, a plain lobby, the authored static data
// (a copy of the test's own, in use while it runs), and a signed-in player whose refreshes go to
// a FakeHttpClient the test answers.
class RewardScreensFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        http = std::make_unique<MarvaneTest::FakeHttpClient>();
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        auth = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
        auth->Init();
        staticData = std::make_unique<Model::StaticDatas::StaticData>();
        std::string error;
        ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                                     *staticData, error))
            << error;
        Model::StaticDatas::StaticDataLoader::SetCurrent(staticData.get());
        Engine::GameObject::CreateInScene("AppModel", engine->Scenes().PersistentScene())->AddComponent<RoutineHostRoot>();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        Engine::UI::ViewTemplates::Register(
            Marvane::Dialogs::DialogsTypes::ToString(DialogTest::DialogTypeId::LobbyDialog),
            [](Engine::GameObject& root) { root.AddComponent<DialogTest::TestDialogContext>(); });
    }

    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        DialogFixture::TearDown();
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        http.reset();
    }

    // The last unanswered request whose address names `what`; none past the end.
    std::size_t Pending(const std::string& what) const {
        for (std::size_t i = http->sent.size(); i-- > 0;)
            if (!http->sent[i].finished && http->sent[i].request.url.find(what) != std::string::npos) return i;
        return http->sent.size();
    }
    // How many requests named `what` were sent, answered or not.
    int Sent(const std::string& what) const {
        int count = 0;
        for (const auto& s : http->sent)
            if (s.request.url.find(what) != std::string::npos) ++count;
        return count;
    }
    // Answers the pending request named `what`, then runs a frame.
    void Reply(const std::string& what, const nlohmann::json& data, int code = 200) {
        std::size_t index = Pending(what);
        ASSERT_LT(index, http->sent.size()) << "no request to " << what;
        http->ReplyEnvelope(index, code, data);
        Frame();
    }

    // The player refreshes sent so far.
    std::vector<std::size_t> Refreshes() const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < http->sent.size(); ++i)
            if (http->sent[i].request.url.find("GetPlayerCombinedInfo") != std::string::npos) found.push_back(i);
        return found;
    }

    std::unique_ptr<MarvaneTest::FakeHttpClient> http;
    std::unique_ptr<Model::StaticDatas::StaticData> staticData;
    Marvane::UserAuthenticationManager* auth = nullptr;

    // A press of the primary pointer, seen by the next frame.
    void Tap() {
        Engine::UI::Input::PressPointer();
        Frame();
    }

    template <typename T>
    static T* At(Engine::Component* root, const std::string& path) {
        Engine::Transform* at = root->transform()->Find(path);
        return at ? at->gameObject()->GetComponent<T>() : nullptr;
    }
    static Engine::GameObject* ObjectAt(Engine::Component* root, const std::string& path) {
        Engine::Transform* at = root->transform()->Find(path);
        return at ? at->gameObject() : nullptr;
    }
    static bool Press(Engine::Component* root, const std::string& path) {
        auto* button = At<Engine::UI::Button>(root, path);
        if (!button) return false;
        button->Press();
        return true;
    }
};

}  // namespace RewardScreensTest
