#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "matchui/RaceResultsDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netschema/MatchEnded.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"

namespace {

using Marvane::SceneType;
using TarnwellKartPhysics::Kart;

// The program's core scene, and a client's match in a map scene: this peer's own player, past the
// tutorial, with the karts it drove in the map scene, and the host's MatchEnded to end it.
class RaceResultsAfterTheMatch : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
        dialogs = Marvane::ServiceLocator::Get<Marvane::Dialogs::DialogManager>();
        gameplay->OnRaceResultsShown.Subscribe([this] { ++resultsShown; });
    }
    void TearDown() override {
        runtime.reset();
        CoreSceneFixture::TearDown();
    }

    void StartMatch() {
        ASSERT_FALSE(Marvane::ServiceLocator::Get<Marvane::TutorialManager>()->IsTutorial());
        runtime = std::make_unique<MarvaneTest::FakeNetworkRuntime>(Marvane::PeerRole::Client);
        network->running = true;
        // The boot's own load of the main scene first, then the map, as a matched client goes.
        ASSERT_TRUE(FramesUntil([&] { return !scenes->IsLoading(); }, 300));
        // Loaded at once, as the host's scene sync would activate it; it arrives as the match's scene.
        scenes->LoadScene(Marvane::SceneName::BiomeDesert);
        scenes->SetCurrentScene(SceneType::Gameplay);
        ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }, 300)) << Logged();
        // A zone, so the objectives keep the round going until the host ends it.
        Engine::GameObject* map = MakeObject("Map");
        MakeObject("Zone", map->transform())->AddComponent<TarnwellKartPhysics::MapMarker>()->kind = "zone";
        Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
        gameplay->InitializeControllers();
        me = MakeObject("Me")->AddComponent<Marvane::MatchPlayerBehaviour>();
        gameplay->PlayersRegistry()->Add(me);
        gameplay->PlayersRegistry()->InitializeMyPlayer(me);
        gameplay->StartRound();
    }
    Kart* DriveKart(int damage, int kills) {
        Kart* kart = MakeObject("Kart")->AddComponent<Kart>();
        me->Bind(kart);
        kart->Statistics.AddDamageDealt(damage);
        kart->Statistics.AddVehicleDestroyed(kills);
        return kart;
    }
    std::string Logged() const {
        std::string all;
        for (const std::string& line : logs->Lines()) all += line + "\n";
        return all;
    }
    static std::string TextAt(Engine::Component* screen, const std::string& path) {
        Engine::Transform* at = screen->transform()->Find(path);
        auto* text = at != nullptr ? at->gameObject()->GetComponent<Engine::UI::Text>() : nullptr;
        return text != nullptr ? text->text : "<missing " + path + ">";
    }

    Marvane::GameplayManager* gameplay = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    std::unique_ptr<MarvaneTest::FakeNetworkRuntime> runtime;
    Marvane::MatchPlayerBehaviour* me = nullptr;
    int resultsShown = 0;
};

// The first kart is wrecked mid-match and the second is still driven at the end; the results
// open only after the map scene, and both karts with it, are gone.
TEST_F(RaceResultsAfterTheMatch, TheMainScenesResultsShowWhatThePlayersKartsDidAfterTheMatchSceneFreedThem) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    Kart* wreck = DriveKart(40, 1);
    Engine::Ref<Kart> last(DriveKart(25, 2));
    Engine::Object::Destroy(wreck->gameObject());
    Frame();

    auto* listener = MakeObject("Events")->AddComponent<Marvane::NetworkInGameEventListener>();
    Marvane::MatchEnded ended;
    ended.SetLeaderboard(R"(["0_1_99_False"])");
    listener->OnEvent(ended);
    ASSERT_TRUE(FramesUntil([&] { return resultsShown > 0; }, 400));
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Main);
    EXPECT_FALSE(last) << "the match scene took the karts with it";

    auto* screen = dynamic_cast<Marvane::Contexts::RaceResultsDialogContext*>(dialogs->GetLast());
    ASSERT_NE(screen, nullptr) << "the results screen is on top";
    EXPECT_EQ(TextAt(screen, "Statistics/VehicleDestroyed"), "3");
    EXPECT_EQ(TextAt(screen, "Statistics/DamageDealt"), "65");
}

}  // namespace
