#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollRect.h"

#include "GarageFixture.h"
#include "app/dialogs/DialogTestFixture.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogContext.h"
#include "garage/CurrentKartDialogState.h"
#include "garage/GarageDialogContext.h"
#include "garage/KartCardsContainerContext.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "progression/ProgressionViews.h"

namespace GarageTest {

using Marvane::Contexts::CurrentKartActionButtonContext;
using Marvane::Contexts::CurrentKartDialogContext;
using Marvane::Contexts::GarageDialogContext;
using Marvane::Contexts::KartCardStateId;
using Marvane::Contexts::KartCartItemContext;
using Marvane::Dialogs::DialogTypeId;

// The dialog world of the screens (both stacks live, the shared popups, the success popup and
// the garage's templates) with the garage's static data and mirror: a player with a squad of
// three places, level 5, the assembly price 1000 and nothing else.
class GarageScreensFixture : public DialogTest::DialogFixture, public GarageWorld {
protected:
    void SetUp() override {
        MakeStaticData();
        DialogFixture::SetUp();
        dataManager = Marvane::ServiceLocator::Get<Marvane::DataManager>();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::ProgressionViews::RegisterAll();
        Marvane::Garage::GarageViews::RegisterTemplates();
        User().NumberOfStationKartSlots = 3;
        User().KartsDataContainer().Karts.clear();
        SetAssemblePrice(1000);
        SetLevel(5);
        // The perks lesson is tested on its own; elsewhere it would take the strip over.
        User().TutorialDataContainer().SetPerkTutorialIsDone();
    }
    void TearDown() override {
        DialogFixture::TearDown();
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
    }
    void AddServices(Marvane::ServiceLocator& registry) override {
        registry.AddOwned(std::make_unique<Marvane::TitleDataManager>());
        perksManager = registry.AddOwned(std::make_unique<Marvane::PerksManager>());
        registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }

    CurrentKartDialogContext* OpenCurrentKart(Marvane::Dialogs::DialogStatePtr state = nullptr) {
        auto* screen = dynamic_cast<CurrentKartDialogContext*>(dialogs->Open(DialogTypeId::CurrentKartDialog, state));
        Frame();
        return screen;
    }
    CurrentKartDialogContext* OpenCurrentKartOn(KartId kart) {
        return OpenCurrentKart(std::make_shared<Marvane::Dialogs::CurrentKartDialogState>(kart));
    }

    static Engine::GameObject* Find(Engine::Component* root, const std::string& path) {
        Engine::Transform* found = root->transform()->Find(path);
        return found ? found->gameObject() : nullptr;
    }
    // The screen point at the middle of `go`'s rectangle.
    static Engine::Vector2 CenterOf(Engine::GameObject* go) {
        Engine::Vector3 corners[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // Taps the middle of the object at `path` under `root`.
    void Press(Engine::Component* root, const std::string& path) {
        Engine::GameObject* go = Find(root, path);
        ASSERT_NE(go, nullptr) << path;
        Engine::UI::EventSystem::Tap(CenterOf(go));
        Frame();
    }
    static KartCartItemContext* CardOf(Marvane::Contexts::KartCardsContainerContext* list, KartId id) {
        for (const auto& card : list->KartItems())
            if (card->KartId() == id) return card.get();
        return nullptr;
    }
    // Top first.
    std::vector<DialogTypeId> Popups() const { return notifications->GetDialoguesChain(); }
    // Top first.
    std::vector<DialogTypeId> Screens() const { return dialogs->GetDialoguesChain(); }
};

}  // namespace GarageTest
