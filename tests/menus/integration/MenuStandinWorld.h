#pragma once

#include <functional>
#include <memory>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "progression/ResourcePanelManager.h"

namespace MarvaneTest {

// The menus' services in the registry of a client that talks to a stand-in.
struct MenuStandinWorld {
    Marvane::DataManager* data = nullptr;
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;

    // Registers the data, language, scene, both dialog stacks, currency bar and tutorial services,
    // then what `more` adds, then the caller's shop and sign-in services; initialises them and
    // loads `sceneName`, a scene holding only the dialog layer.
    static MenuStandinWorld Build(Engine::Engine& engine, const char* sceneName, Core::Managers::ShopManager& shop,
                                  Marvane::UserAuthenticationManager& authentication,
                                  const std::function<void(Marvane::ServiceLocator&)>& more = {}) {
        MenuStandinWorld world;
        auto* registry = Marvane::ServiceLocator::Instance();
        world.data = Engine::GameObject::CreateInScene("DataManager", engine.Scenes().PersistentScene())
                         ->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(world.data);
        world.localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        world.dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        world.popups = registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
        registry->AddOwned(std::make_unique<Marvane::ResourcePanelManager>());
        registry->AddOwned(std::make_unique<Marvane::TutorialManager>());
        if (more) more(*registry);
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        Engine::GameObject::DontDestroyOnLoad(Marvane::NotificationsCanvas::Create()->gameObject());
        registry->InitServices();
        engine.Scenes().RegisterBuilder(sceneName, [](Engine::Scene&) { Marvane::Dialogs::DialogViews::CreateDialogsCanvas(); });
        engine.Scenes().LoadScene(sceneName);
        return world;
    }
};

}  // namespace MarvaneTest
