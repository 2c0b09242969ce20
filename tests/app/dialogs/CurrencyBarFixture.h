#pragma once

#include <memory>

#include "DialogTestFixture.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/FlyingResourceElementAnimator.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Scene.h"

namespace DialogTest {

// The dialog world plus what the currency bar and the item-info popup use: the store and
// sign-in services, the sound service with the three counting sounds, and the menu scene's
// real bar ("ResourcePanelCanvas" with the bar and its flying-icon animator), built on demand.
class CurrencyBarFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        shop = registry->AddOwned(std::make_unique<Core::Managers::ShopManager>());
        auth = registry->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());

        auto clip = [](const char* name) { return std::make_shared<const Engine::AudioClip>(Engine::AudioClip{name, 1}); };
        auto settings = std::make_shared<Marvane::SoundSettingsContainer>();
        settings->soundSettings.sounds = {
            {Marvane::SoundType::CurrencyCountingSingle, clip("count_single"), 1, 0},
            {Marvane::SoundType::CurrencyCountingMedium, clip("count_medium"), 1, 0},
            {Marvane::SoundType::CurrencyCountingHuge, clip("count_huge"), 1, 0},
        };
        Engine::AssetDelivery::AddAsset<Marvane::SoundSettingsContainer>("sound/SoundSettingsContainer_Client", settings);
        auto* soundObject = Engine::GameObject::CreateInScene("SoundManager", engine->Scenes().PersistentScene());
        sound = soundObject->AddComponent<Marvane::SoundManager>();
        registry->Add<Marvane::SoundManager>(sound);
        sound->Init();
        for (int i = 0; i < 10 && !sound->Settings(); ++i) Frame();
        ASSERT_NE(sound->Settings(), nullptr);
    }

    // The bar as the menu scene has it, found by the resource-panel service.
    Marvane::ResourcePanelContext* MakeBar() {
        Marvane::ResourcePanelViews::CreateResourcePanelCanvas();
        panels->OnSceneChanged();
        return panels->ResourcePanel();
    }

    Model::UserGameResourceContainer& Wallet() {
        return Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->GameResourceContainer();
    }

    int Sounds(Marvane::SoundType type) const {
        int n = 0;
        for (const auto& s : sound->LiveSources()) n += s->SoundType() == type;
        return n;
    }

    Core::Managers::ShopManager* shop = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
    Marvane::SoundManager* sound = nullptr;
};

}  // namespace DialogTest
