/*
 * Checks the mini map, the big map, the map camera's photograph and the zone icons in a simulated
 * station match. MapTest builds the map views, places karts, then raises game events or switches
 * maps and reads positions, colours and alpha back from the map targets. Positions scale by half
 * the container's width divided by the map's half-extent in metres. MapTutorialTest repeats the
 * build with the tutorial service present, and ZoneItemViewTest drives one icon by starting
 * objectives and a countdown together. Time moves in steps of kStep, so fades and blinks are
 * sampled at known moments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/UIObjects.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "matchui/Countdown.h"
#include "matchui/ZoneItemView.h"
#include "matchui/map/BigMap.h"
#include "matchui/map/MapCamera.h"
#include "matchui/map/MapTarget.h"
#include "matchui/map/MapViews.h"
#include "matchui/map/MapsController.h"
#include "matchui/map/MiniMap.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Selectable.h"
#include "support/StationFixture.h"

namespace MarvaneTest {
namespace {

using Engine::Vector3;
using Marvane::Objective;
using Marvane::Enumerators::ObjectiveType;
using Marvane::UI::Map::MapsController;
using Marvane::UI::Map::MapTarget;
using Marvane::UI::Map::MapViews;
using TarnwellKartPhysics::Kart;

// Records, for every render of a camera, its orthographic size and where the frame went.
class RecordingRenderer : public Engine::ScriptableRenderer {
public:
    struct Render {
        float orthographicSize;
        std::string target;
    };
    std::vector<Render> renders;

    void Setup(Engine::ScriptableRenderContext&, Engine::RenderingData& data) override {
        renders.push_back({data.camera->orthographicSize, data.targetTexture});
    }
    // Left empty: nothing is drawn, as the tests need just the record made in Setup.
    void SetupLights(Engine::ScriptableRenderContext&, Engine::RenderingData&) override {}
    void FinishRendering(Engine::ScriptableRenderContext&) override {}
};

// The single-player station match with the match map built as the gameplay scene builds it: the
// own kart at the origin, the bot the test moves, two stations far off; the map's controller
// starts after the round has started, and the own kart then spawns again, as after a respawn.
class MapTest : public StationFixture {
protected:
    // Registers the tutorial service for subclasses that ask for it; with the default Tutorial()
    // nothing is added here.
    void AddServices() override {
        if (!Tutorial()) return;
        tutorial.SetIsTutorial(true);
        Marvane::ServiceLocator::Instance()->Add<Marvane::TutorialManager>(&tutorial);
    }
    void TearDown() override {
        // playerTran is static and outlives the test, so it is cleared to keep this test's kart
        // out of the next one.
        Marvane::UI::Map::Map::playerTran.Reset();
        StationFixture::TearDown();
    }
    virtual bool Tutorial() const { return false; }

    // The views with the mini container `miniSide` wide and the mini map's half-extent `smallSize`.
    void BuildMaps(bool photograph = false, float miniSide = MapViews::MiniMapSide, float smallSize = 30) {
        // The order matters: the controllers and UIObjects exist before the views are built, and
        // the sizes and renderer are set before the first frame runs. That frame lets the map
        // controller start; SetMyKart after it plays the own kart's respawn.
        gameplay.InitializeControllers();
        Marvane::UIObjects::Create();
        MapViews::ArenaPicture arena;
        arena.picture = "MinimapTest";
        arena.useRendererTexture = photograph;
        const MapViews::Built built = MapViews::Build(arena);
        maps = built.controller;
        camera = built.camera;
        if (camera->Cam() != nullptr) camera->Cam()->renderer = renderer;
        maps->mapSmallSize = smallSize;
        maps->miniMap->targetsParent->SetSizeDelta({miniSide, miniSide});
        Stand(kart, {0, 0, 0});
        // Far outside the map's range, so the bot plays no part until a test moves it.
        Stand(bot, {0, 0, 500});
        Frame(kStep);
        karts.SetMyKart(kart);
        Frame(kStep);
    }
    void Stand(Kart* k, Vector3 at) {
        // Kinematic, so that physics leaves the kart where the test puts it.
        k->rb->SetKinematic(true);
        k->transform()->SetPosition(at);
    }
    MapTarget* BlipOf(Kart* k) const {
        for (const auto& ref : maps->mapTargets)
            if (ref && ref->targetTransform.Get() == k->transform()) return ref.Get();
        return nullptr;
    }
    static Engine::Vector2 At(MapTarget* target) {
        return dynamic_cast<Engine::RectTransform*>(target->transform())->anchoredPosition;
    }
    // Compares red, green and blue to within 0.02, about 5 steps of 255; alpha is left out, as
    // fades are checked through the group.
    static bool Near(Engine::Color a, Engine::Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    }
    void Run(double seconds) { Simulate(seconds, kStep); }

    Marvane::TutorialManager tutorial;
    MapsController* maps = nullptr;
    Marvane::UI::Map::MapCamera* camera = nullptr;
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
};

TEST_F(MapTest, BlipsArePlacedNorthUpAroundTheOwnKartAndThePictureScrollsTheOtherWay) {
    // 400 wide makes 200 units from centre to edge, over 40 m: 5 units per metre.
    BuildMaps(false, 400, 40);
    ASSERT_TRUE(maps->miniMap->gameObject()->activeSelf()) << "shown from the round start";
    MapTarget* picture = maps->mapTargets.front().Get();
    ASSERT_EQ(picture, maps->mapTargetImage) << "the prepared picture leads the list";
    EXPECT_FALSE(maps->mapTargetRawImage->gameObject()->activeSelf());
    MapTarget* blip = BlipOf(bot);
    ASSERT_NE(blip, nullptr);

    Stand(bot, {0, 0, 20});
    // A kart's blip comes up on a sound, so the bot makes one before its position is read.
    bot->OnSoundAction.Raise(bot);
    Frame(kStep);
    EXPECT_NEAR(At(blip).x, 0, 1e-3);
    EXPECT_NEAR(At(blip).y, 100, 1e-3) << "20 m north on 200 units per 40 m";
    EXPECT_NEAR(At(picture).y, 0, 1e-3);

    // The kart moves 10 m east and 5 m north. At 5 units per metre the picture shifts the opposite
    // way to (-50, -25), and the bot, now at (-10, 15) relative to the kart, lands on (-50, 75).
    Stand(kart, {10, 0, 5});
    Frame(kStep);
    EXPECT_NEAR(At(picture).x, -50, 1e-3) << "the arena moves under the fixed own-kart icon";
    EXPECT_NEAR(At(picture).y, -25, 1e-3);
    EXPECT_NEAR(At(blip).x, -50, 1e-3);
    EXPECT_NEAR(At(blip).y, 75, 1e-3);

    Stand(kart, {0, 0, 0});
    // 900 / 2 = 450 units over 1500 m is 0.3 units per metre, so the bot at 20 m lands on 6.
    maps->bigMap->targetsParent->SetSizeDelta({900, 900});
    maps->mapBigSize = 1500;
    maps->SwitchMaps(false);
    bot->OnSoundAction.Raise(bot);
    Frame(kStep);
    EXPECT_NEAR(At(blip).y, 6, 1e-3) << "450 units per 1500 m on the big map";
}

TEST_F(MapTest, AKartBlipShowsOnlyOnAPingWithinRangeFlashingRedThenFadesOut) {
    BuildMaps();
    MapTarget* blip = BlipOf(bot);
    ASSERT_NE(blip, nullptr);
    // Slightly longer than the 2 s fade-out, so it has ended.
    Run(2.1);
    EXPECT_FALSE(blip->gameObject()->activeSelf()) << "a new kart blip fades out at once";

    // Near but silent: never shown.
    Stand(bot, {0, 0, 10});
    Run(3.0);
    EXPECT_FALSE(blip->gameObject()->activeSelf());

    // Firing beyond the range: at most a trace, then off.
    Stand(bot, {0, 0, 100});
    bot->OnSoundAction.Raise(bot);
    // The peak over the whole run is kept, because a short flash would be gone by the last frame.
    float brightest = 0;
    for (int i = 0; i < 110; ++i) {
        Frame(kStep);
        brightest = std::max(brightest, blip->Group()->alpha);
    }
    EXPECT_LT(brightest, 0.1f);
    EXPECT_FALSE(blip->gameObject()->activeSelf());

    Stand(bot, {0, 0, 50});
    bot->OnSoundAction.Raise(bot);
    auto* image = blip->GetComponent<Engine::UI::Image>();
    // Timeline from the ping: 0.15 s is the middle of a 0.3 s fade-in, 0.35 s is just past it with
    // full alpha, 1.35 s is about half way through the 2 s fade-out, and 2.45 s is after its end.
    Run(0.15);
    EXPECT_TRUE(blip->gameObject()->activeSelf());
    EXPECT_TRUE(Near(image->color, Engine::Color(1, 0.3f, 0.3f))) << "the ping colour at half the fade-in";
    Run(0.2);
    EXPECT_NEAR(blip->Group()->alpha, 1.0f, 0.05f);
    EXPECT_TRUE(Near(image->color, blip->InitialColor())) << "and back";
    Run(1.0);
    EXPECT_GT(blip->Group()->alpha, 0.2f);
    EXPECT_LT(blip->Group()->alpha, 0.8f) << "half way through the 2 s fade-out";
    EXPECT_TRUE(blip->gameObject()->activeSelf());
    Run(1.1);
    EXPECT_FLOAT_EQ(blip->Group()->alpha, 0.0f);
    EXPECT_FALSE(blip->gameObject()->activeSelf());
}

TEST_F(MapTest, KartsBoundLaterGetOneBlipEachAndLoseItWhenDestroyed) {
    BuildMaps();
    const std::size_t before = maps->mapTargets.size();
    Kart* late = AddKart({.offset = {-8, 0, 0}, .name = "Late"});
    // Three events, one new blip: the repeat for the same kart and the one for the own kart must
    // add nothing.
    Marvane::NetworkKartBehaviour::PlayerChanged.Raise(late);
    Marvane::NetworkKartBehaviour::PlayerChanged.Raise(late);
    Marvane::NetworkKartBehaviour::PlayerChanged.Raise(kart);
    ASSERT_EQ(maps->mapTargets.size(), before + 1) << "one blip, and none for the own kart";
    MapTarget* blip = BlipOf(late);
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->transform()->GetSiblingIndex(), 2) << "after the two pictures";
    EXPECT_TRUE(blip->isPlayer);

    Engine::GameObject* blipObject = blip->gameObject();
    // A Ref turns false once its object is destroyed, which the bare pointer can't show.
    Engine::Ref<Engine::GameObject> blipRef(blipObject);
    Engine::Object::Destroy(late->gameObject());
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(maps->mapTargets.size(), before);
    EXPECT_FALSE(blipRef) << "its blip is destroyed";
    bot->OnSoundAction.Raise(bot);
    Frame(kStep);
}

TEST_F(MapTest, TheZoneBlipIsSizedByTheZonesRadius) {
    // Size and position use different scales. The blip is 20 m across at 3 units per metre, so 60
    // units, while its centre lies 30 m east at 5 units per metre, so 150. With radius 4 the size
    // becomes 8 times 3 = 24.
    BuildMaps(false, MapViews::MiniMapSide, 30);
    Engine::GameObject* zoneObject = MakeObject("Zone");
    zoneObject->transform()->SetPosition({30, 0, 0});
    auto* zone = zoneObject->AddComponent<Marvane::ObjectiveZone>();
    zone->radius = 10;
    Objective objective;
    objective.type = ObjectiveType::ReachZone;
    objective.zone = zone;
    gameplay.ObjectivesController()->OnObjectiveStarted.Raise(objective);
    MapTarget* blip = maps->ZoneTarget();
    ASSERT_NE(blip, nullptr);
    auto* rect = dynamic_cast<Engine::RectTransform*>(blip->transform());
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 60) << "a 90-unit template over 30 m: 3 units per metre";
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 60);
    Frame(kStep);
    EXPECT_NEAR(At(blip).x, 150, 1e-3) << "30 m east at 5 units per metre";

    zone->radius = 4;
    gameplay.ObjectivesController()->OnObjectiveStarted.Raise(objective);
    EXPECT_EQ(maps->ZoneTarget(), blip) << "one zone blip for the match";
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 24);
}

TEST_F(MapTest, TheBigMapTakesEveryBlipAndDyingRespawningOrLeavingAStationReturnToTheMiniMap) {
    BuildMaps();
    std::vector<bool> switched;
    // true stands for the mini map, so opening the big map and closing it again records false,
    // then true.
    maps->OnSwitchedMap.Subscribe([&](bool mini) { switched.push_back(mini); });

    maps->miniMap->resizeBtn->Press();
    ASSERT_FALSE(maps->IsMiniMap());
    EXPECT_TRUE(maps->bigMap->gameObject()->activeSelf());
    EXPECT_FALSE(maps->miniMap->gameObject()->activeSelf());
    for (const auto& ref : maps->mapTargets) EXPECT_EQ(ref->transform()->parent(), maps->bigMap->targetsParent);
    Engine::Transform* bigTargets = maps->bigMap->targetsParent;
    EXPECT_EQ(bigTargets->GetChild(bigTargets->childCount() - 1), maps->playerBigmapImage->transform()) << "drawn on top";
    maps->bigMap->resizeBtn->Press();
    EXPECT_TRUE(maps->IsMiniMap());
    for (const auto& ref : maps->mapTargets) EXPECT_EQ(ref->transform()->parent(), maps->miniMap->targetsParent);
    Engine::Transform* miniTargets = maps->miniMap->targetsParent;
    EXPECT_EQ(miniTargets->GetChild(0), maps->mapTargetRawImage->transform()) << "drawn beneath everything";
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));

    struct Case {
        const char* name;
        std::function<void()> event;
    };
    const Case cases[] = {
        {"own kart died", [&] { kart->Health->OnDie.Raise(kart, bot); }},
        {"own kart spawned", [&] { karts.SetMyKart(kart); }},
        {"left a station", [&] { controller()->OnLeaveWZStation.Raise(3.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        maps->SwitchMaps(false);
        // Cleared after the big map is opened, so the list holds just what the event caused.
        switched.clear();
        c.event();
        EXPECT_TRUE(maps->IsMiniMap());
        EXPECT_EQ(switched, (std::vector<bool>{true}));
    }
    // Closed already: nothing to switch.
    switched.clear();
    maps->TryDisableBigMap();
    EXPECT_TRUE(switched.empty());
}

TEST_F(MapTest, InAStationAreaTheBigMapClosesTheStationScreenAndTheMiniMapReopensIt) {
    BuildMaps();
    // Standing in the area opens the station dialog, which the big map then has to close.
    Place(kart, stationA->transform()->position());
    ASSERT_TRUE(controller()->IsDialogOpen());
    maps->SwitchMaps(false);
    EXPECT_FALSE(controller()->IsDialogOpen());
    maps->SwitchMaps(true);
    EXPECT_TRUE(controller()->IsDialogOpen());

    // Out of the area the map no longer opens it.
    Place(kart, {0, 0, 0});
    ASSERT_FALSE(controller()->IsDialogOpen());
    maps->SwitchMaps(false);
    maps->SwitchMaps(true);
    EXPECT_FALSE(controller()->IsDialogOpen());
}

TEST_F(MapTest, TheMaskTakesTheDefaultBoundsColourWithoutMoods) {
    BuildMaps();
    const Engine::Color mask = maps->miniMap->maskImage->color;
    EXPECT_TRUE(Near(mask, Engine::Color(1.0f, 212 / 255.0f, 145 / 255.0f)));
}

TEST_F(MapTest, ThePhotographHasTheRenderTexturesSizeAndIsTakenAtTheWideSize) {
    BuildMaps(true);
    Frame(kStep);
    ASSERT_NE(camera->GetTextureMap(), nullptr);
    EXPECT_EQ(camera->GetTextureMap()->width, 1024) << "content/rendertextures/MapCamera";
    EXPECT_EQ(camera->GetTextureMap()->height, 1024);
    EXPECT_EQ(camera->GetTextureMap()->readRect.width, 1024.0f);
    EXPECT_EQ(camera->GetTextureMap()->applies, 1);
    // The first render has the wide size and goes to the texture the picture is read from; the
    // second goes to the texture named MapCamera, which stays the camera's target.
    ASSERT_EQ(renderer->renders.size(), 2u) << "into a temporary texture, then into the map's own";
    EXPECT_EQ(renderer->renders[0].orthographicSize, 2000);
    EXPECT_EQ(renderer->renders[0].target, camera->GetTextureMap()->readFrom);
    EXPECT_EQ(renderer->renders[1].target, "MapCamera");
    EXPECT_EQ(Engine::UI::RenderTexture::TemporaryCount(), 0) << "the temporary texture is let go";
    EXPECT_EQ(camera->Cam()->targetTexture, "MapCamera");

    karts.SetMyKart(kart);
    EXPECT_EQ(camera->GetCameraSize(), 30) << "the mini map's size once the own kart is there";
    EXPECT_FALSE(camera->gameObject()->activeSelf());
}

TEST_F(MapTest, WithAPhotographTheStationsGetBlipsAndTheRawImageLeads) {
    // The controller starts in the same frame as the photograph; the round-start step takes it.
    BuildMaps(true);
    ASSERT_EQ(maps->mapTargets.front().Get(), maps->mapTargetRawImage);
    EXPECT_FALSE(maps->mapTargetImage->gameObject()->activeSelf());
    int stations = 0;
    // A total of two fits one blip per station; the picture and the kart blips follow other
    // transforms.
    for (const auto& ref : maps->mapTargets)
        if (ref->targetTransform.Get() == stationA->transform() || ref->targetTransform.Get() == stationB->transform()) ++stations;
    EXPECT_EQ(stations, 2);
    EXPECT_EQ(Marvane::UIObjects::Instance()->mapsController.Get(), maps);
}

TEST_F(MapTest, ASecondMapCameraRemovesItself) {
    BuildMaps();
    Engine::GameObject* second = MakeObject("SecondMapCamera");
    second->AddComponent<Engine::UI::Camera>();
    // The extra camera is detected as soon as the component is added, as the log is read before a
    // frame runs; Instance() keeps pointing to the first.
    second->AddComponent<Marvane::UI::Map::MapCamera>();
    EXPECT_EQ(logs->Count("MapCamera extra instance destroyed!"), 1);
    Frame(kStep);
    EXPECT_EQ(Marvane::UI::Map::MapCamera::Instance(), camera);
}

// Flips the one switch that AddServices reads, so the whole map is built with the tutorial service
// present.
class MapTutorialTest : public MapTest {
protected:
    bool Tutorial() const override { return true; }
};

TEST_F(MapTutorialTest, InTheTutorialNoMapPhotographOrZoneIconIsShown) {
    // A photograph is asked for on purpose, so an empty render list shows that the tutorial held
    // it back.
    BuildMaps(true);
    Frames(3, kStep);
    EXPECT_FALSE(maps->gameObject()->activeSelf());
    EXPECT_FALSE(camera->gameObject()->activeSelf());
    EXPECT_EQ(camera->GetTextureMap(), nullptr);
    EXPECT_TRUE(renderer->renders.empty());

    Engine::GameObject* icon = MakeObject("ZoneIcon");
    Marvane::UI::ZoneItemView::Build(*icon);
    auto* view = icon->GetComponent<Marvane::UI::ZoneItemView>();
    // The icon gets no zone or countdown here; one frame is enough for it to switch both images
    // off.
    Frame(kStep);
    EXPECT_FALSE(view->_background->enabled());
    EXPECT_FALSE(view->_filler->enabled());
}

// One zone icon on the match's objectives and a countdown the test drives, as the zone panel
// hands them out; reach objectives of 60 s (the default reach time).
class ZoneItemViewTest : public StationFixture {
protected:
    // zone is the number the icon stands for, counted from 1. Init comes before the first frame,
    // so the icon knows its zone and countdown when that frame runs.
    void Start(int zone) {
        gameplay.InitializeControllers();
        Engine::GameObject* countdownObject = MakeObject("Countdown");
        countdown = countdownObject->AddComponent<Marvane::Countdown>();
        Engine::GameObject* icon = MakeObject("ZoneIcon");
        Marvane::UI::ZoneItemView::Build(*icon);
        view = icon->GetComponent<Marvane::UI::ZoneItemView>();
        view->Init(zone, countdown);
        Frame(kStep);
    }
    // Raises the start event and then starts the countdown, both with the same length, so the
    // icon's phase and the time left agree.
    void Begin(ObjectiveType type, int seconds) {
        Objective objective;
        objective.type = type;
        objective.duration = seconds;
        gameplay.ObjectivesController()->OnObjectiveStarted.Raise(objective);
        countdown->StartCountdown(static_cast<float>(seconds));
    }
    Marvane::Countdown* countdown = nullptr;
    Marvane::UI::ZoneItemView* view = nullptr;
};

TEST_F(ZoneItemViewTest, IconTwoIsEmptyDuringZoneOneFillsInItsReachBlinksAtTheEndOfItsStayAndIsFilledAfter) {
    // The objectives carry no zone number, so icon 2 has to count them: the first reach and stay
    // belong to zone 1, the second pair to zone 2, the third to zone 3.
    Start(2);
    Begin(ObjectiveType::ReachZone, 60);
    Simulate(5, kStep);
    EXPECT_TRUE(view->IsEmpty());
    Begin(ObjectiveType::StayInZone, 30);
    Simulate(5, kStep);
    EXPECT_TRUE(view->IsEmpty()) << "zone 1 is not this icon's";

    Begin(ObjectiveType::ReachZone, 60);
    EXPECT_TRUE(view->_filler->enabled());
    EXPECT_EQ(view->_filler->sprite, view->_inProgressSprite);
    EXPECT_EQ(view->_background->sprite, view->_emptySprite);
    // A fill tolerance of 1e-4 over 60 s is 0.006 s, so the fill has to stand for 15 elapsed
    // seconds almost exactly.
    Simulate(15.02, kStep);
    EXPECT_NEAR(view->_filler->fillAmount(), 15.0f / 60.0f, 1e-4) << "15 of the 60 reach seconds";
    Simulate(15.0, kStep);
    EXPECT_NEAR(view->_filler->fillAmount(), 0.5f, 1e-4);

    Begin(ObjectiveType::StayInZone, 30);
    EXPECT_FALSE(view->_filler->enabled());
    EXPECT_EQ(view->_background->sprite, view->_inProgressSprite);
    // 19.5 of 30 s leaves 10.5 s, still outside the blink window. The next 1.5 s bring it to 9 s,
    // where the alpha must be below 1.
    Simulate(19.5, kStep);
    EXPECT_FLOAT_EQ(view->_background->color.a, 1.0f) << "no blink with more than 10 s left";
    Simulate(1.0, kStep);
    Simulate(0.5, kStep);
    EXPECT_LT(view->_background->color.a, 1.0f) << "blinking over the last 10 s";

    // The stay is cut off during a blink, so the icon must reset its alpha as well as change its
    // sprite.
    Begin(ObjectiveType::ReachZone, 60);
    EXPECT_EQ(view->_background->sprite, view->_filledSprite);
    EXPECT_FALSE(view->_filler->enabled());
    EXPECT_FLOAT_EQ(view->_background->color.a, 1.0f) << "the filled icon at its whole alpha";
    Begin(ObjectiveType::StayInZone, 30);
    EXPECT_EQ(view->_background->sprite, view->_filledSprite) << "done for the match";
}

}  // namespace
}  // namespace MarvaneTest
