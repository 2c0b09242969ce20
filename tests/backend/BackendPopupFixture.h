/*
 * Extends the backend fixture with enough of the game's interface for a failed call to end in a
 * popup whose texts can be read and whose buttons can be pressed. SetUp fills the service
 * registry, initialises it, loads a scene with a dialog canvas and only then attaches the failure
 * handler. TearDown starts with the handler and disposes the registry before the maintenance
 * record that one of its services points to. The path helpers look up objects below a popup's
 * root.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/BackendErrorsHandler.h"
#include "backend/GameConfigManager.h"
#include "backend/GameMaintenance.h"
#include "backend/TitleDataManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ResourcePanelManager.h"

namespace MarvaneTest {

using Marvane::Dialogs::DialogTypeId;

// Exposes the inherited tutorial flag, so a test can switch the state without playing through a
// tutorial.
class PopupTestTutorialManager : public Marvane::TutorialManager {
public:
    void SetTutorial(bool on) { _isTutorial = on; }
};

// Lets a test put its own panel in place. Just the pointer is stored, so the panel must live as
// long as it is used.
class PopupTestResourcePanelManager : public Marvane::ResourcePanelManager {
public:
    void SetPanel(Marvane::ResourcePanelContext* panel) { _resourcePanel = panel; }
};

// A screen of the screen stack that does nothing of its own.
class PlainScreenContext : public Marvane::Dialogs::BaseDialogContext {};

// The function client on the fake HTTP client, and beside it the interface the backend's popups
// need: a registry holding the localisation service (the game's table, in English), the scene
// flow, both dialog stacks, the currency bar, the tutorial, the title-data service and the game
// configuration; a scene with a "DialogsCanvas" loaded through the engine; the core scene's popup
// canvas; the root's maintenance record; and the failure handler ticking on `tick`.
class BackendPopupFixture : public BackendTestFixture {
protected:
    static constexpr const char* SceneName = "BackendPopupTestScene";

    void SetUp() override {
        BackendTestFixture::SetUp();
        // Changes this one setting on a copy of the current configuration, so the access keys set
        // by the base fixture stay.
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        engine->maximumDeltaTime = 100;
        Engine::Screen::SetSize(1920, 1080);
        Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1920, 1080));
        // Event system and localisation state is static and would carry over between tests, so it
        // is reset both here and in TearDown.
        Engine::UI::EventSystem::Reset();
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        // A type no code opens stands for any screen.
        Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(DialogTypeId::DebugDialog),
                                            [](Engine::GameObject& root) { root.AddComponent<PlainScreenContext>(); });

        auto* registry = Marvane::ServiceLocator::Instance();
        localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        // Registered under the base type, so a lookup of ResourcePanelManager finds the test
        // subclass. The cast back is valid because the object was created as that subclass in this
        // very statement; the tutorial manager below works the same way.
        panels = static_cast<PopupTestResourcePanelManager*>(registry->AddOwned<Marvane::ResourcePanelManager>(
            std::make_unique<PopupTestResourcePanelManager>()));
        titleData = registry->AddOwned(std::make_unique<Marvane::TitleDataManager>());
        gameConfig = registry->AddOwned(std::make_unique<Core::Managers::GameConfigManager>());
        notifications = registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
        tutorial = static_cast<PopupTestTutorialManager*>(
            registry->AddOwned<Marvane::TutorialManager>(std::make_unique<PopupTestTutorialManager>()));
        // DataManager is a component and needs a game object to live on. It belongs to the
        // persistent scene, so the registry gets it through Add and not AddOwned.
        auto* dataObject = Engine::GameObject::CreateInScene("DataManager", engine->Scenes().PersistentScene());
        registry->Add<Marvane::DataManager>(dataObject->AddComponent<Marvane::DataManager>());

        // Kept outside the loaded scene, so the popup canvas survives the LoadScene call below.
        Engine::GameObject::DontDestroyOnLoad(Marvane::NotificationsCanvas::Create()->gameObject());
        // Comes after the last registration, so that a service can find the others while it
        // initialises.
        registry->InitServices();
        maintenance = std::make_unique<Marvane::GameMaintenance>();
        maintenance->Initialize();
        // Hands over a bare pointer; the fixture keeps ownership and must keep the record alive as
        // long as the registry's services.
        gameConfig->UseGameMaintenance(maintenance.get());
        // The builder has to be known under this name before LoadScene asks for it.
        engine->Scenes().RegisterBuilder(SceneName, [](Engine::Scene&) { Marvane::Dialogs::DialogViews::CreateDialogsCanvas(); });
        engine->Scenes().LoadScene(SceneName);
        Frame();

        handler = std::make_unique<Marvane::BackendErrorsHandler>();
        handler->UseUpdateEvent(&tick);
        handler->Init();
    }

    void TearDown() override {
        // The handler goes first, while the services and the tick event it was attached to still
        // exist.
        handler.reset();
        // Some tests dispose the registry themselves, hence the check.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        maintenance.reset();
        I18n::LocalizationSystem::ResetForTests();
        Engine::UI::EventSystem::Reset();
        BackendTestFixture::TearDown();
    }

    // Installs a map the way the minimum fetch does: the two keys' presence, Refresh without the
    // event, then the build check and, when it passes, the maintenance check. True when the build passed.
    bool InstallMinimum(const Marvane::TitleDataMap& map) {
        // Starts as an explicit object, because a default nlohmann::json is null and an empty map
        // would then be sent as null instead of {}.
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, value] : map) data[key] = value;
        Marvane::BackendSession::SignIn("p1", "token-A");
        titleData->FetchTitleData(nullptr, nullptr, true);
        // Answers the newest request, which must be the fetch just made; the result is read
        // straight after the reply, with no frame in between.
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Data", data}});
        return titleData->FetchedBuildVersion();
    }

    // A build number relative to the running one, as text: if the current build were 120,
    // Build(-1) would give "119".
    static std::string Build(int offset) {
        return std::to_string(Marvane::ApplicationExtensions::BuildNumber() + offset);
    }

    // Opens the plain screen that SetUp registered under DebugDialog.
    Marvane::Dialogs::BaseDialogContext* OpenScreen() { return dialogs->Open(DialogTypeId::DebugDialog, nullptr); }

    static Engine::Transform* At(Engine::Component* root, const std::string& path) { return root->transform()->Find(path); }
    static std::string TextAt(Engine::Component* root, const std::string& path) {
        Engine::Transform* t = At(root, path);
        auto* text = t ? t->gameObject()->GetComponent<Engine::UI::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Reads the object's own flag, not that of its parents; a path that leads nowhere counts as
    // inactive.
    static bool ActiveAt(Engine::Component* root, const std::string& path) {
        Engine::Transform* t = At(root, path);
        return t != nullptr && t->gameObject()->activeSelf();
    }
    static void Press(Engine::Component* root, const std::string& path) {
        Engine::Transform* t = At(root, path);
        auto* button = t ? t->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
        // A fatal assertion leaves just this helper, so the calling test carries on after a
        // missing button.
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }

    // The service pointers are borrowed from the registry and hold only until it is disposed.
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    PopupTestResourcePanelManager* panels = nullptr;
    Marvane::TitleDataManager* titleData = nullptr;
    Core::Managers::GameConfigManager* gameConfig = nullptr;
    Marvane::NotificationManager* notifications = nullptr;
    PopupTestTutorialManager* tutorial = nullptr;
    std::unique_ptr<Marvane::GameMaintenance> maintenance;
    // Declared before the handler, so it is still there when the handler is destroyed.
    Engine::Event<> tick;
    std::unique_ptr<Marvane::BackendErrorsHandler> handler;
};

}  // namespace MarvaneTest
