/*
 * Turns a map file's "minimap" section into the scene objects of the match map. ReadArenaPicture
 * parses the section into an ArenaPicture, and Build uses that to create the camera, the
 * controller and both views, linking them by plain pointers. Kart, station and zone blips are not
 * made here: RegisterTemplates only stores recipes by name, and MapsController instantiates them
 * during the match. The order in which Build creates children matters, because the controller
 * later places blips by sibling index.
 */
#include "matchui/map/MapViews.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/UIObjects.h"
#include "combat/EnrivonmentMoodsController.h"
#include "combat/MapJson.h"
#include "karts/MapLoader.h"
#include "matchui/map/BigMap.h"
#include "matchui/map/MapCamera.h"
#include "matchui/map/MapTarget.h"
#include "matchui/map/MapsController.h"
#include "matchui/map/MiniMap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace Marvane::UI::Map {

namespace {

using Engine::GameObject;
using Engine::RectTransform;

// Returns null when the object has no RectTransform, so a caller that uses the result has to allow
// for that; the others only want the size set.
RectTransform* Rect(GameObject* object, float width, float height) {
    auto* rect = dynamic_cast<RectTransform*>(object->transform());
    if (rect != nullptr) rect->SetSizeDelta({width, height});
    return rect;
}

GameObject* Ui(const std::string& name, Engine::Transform* parent) { return GameObject::Create(name, parent, true); }

// A blip: its picture, its alpha group and its target component.
void Blip(GameObject& root, const char* sprite, float side, bool checkDistance, bool isPlayer) {
    if (dynamic_cast<RectTransform*>(root.transform()) != nullptr) Rect(&root, side, side);
    root.AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite(sprite, side, side);
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* target = root.AddComponent<MapTarget>();
    target->checkDistance = checkDistance;
    target->isPlayer = isPlayer;
}

// The caller stores the returned button in its view's resizeBtn. The offset is half the view's
// side: -150 on both axes for the 300 wide mini map, +450 for the 900 wide big map.
Engine::UI::Button* ResizeButton(const char* name, const char* sprite, Engine::Transform* parent, Engine::Vector2 at) {
    GameObject* object = Ui(name, parent);
    auto* rect = Rect(object, 64, 64);
    if (rect != nullptr) rect->SetAnchoredPosition(at);
    object->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite(sprite, 64, 64);
    return object->AddComponent<Engine::UI::Button>();
}

Engine::UI::Image* PlayerIcon(const char* sprite, Engine::Transform* targets) {
    GameObject* object = Ui("PlayerIcon", targets);
    Rect(object, 32, 32);
    auto* image = object->AddComponent<Engine::UI::Image>();
    image->sprite = Engine::UI::MakeSprite(sprite, 32, 32);
    return image;
}

}  // namespace

// A file that can't be opened, malformed JSON, a root that is no object and a missing section all
// end in the same default ArenaPicture, so the caller can't tell these cases apart.
MapViews::ArenaPicture MapViews::ReadArenaPicture(const std::string& map) {
    ArenaPicture arena;
    std::ifstream in(TarnwellKartPhysics::MapLoader::MapPath(map), std::ios::binary);
    if (!in) return arena;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions switched off, malformed text yields a discarded value, which the next line
    // turns into the defaults.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return arena;
    auto it = root.find("minimap");
    if (it == root.end() || !it->is_object()) return arena;
    const nlohmann::json& section = *it;
    arena.picture = MapJson::Get<std::string>(section, "picture", "");
    // The field's own initial value serves as the fallback, so the default of 1800 is written only
    // in the struct; cameraHeight does the same with 300.
    arena.pictureSize = MapJson::Get<float>(section, "pictureSize", arena.pictureSize);
    arena.center = MapJson::Vec(section.value("center", nlohmann::json()));
    // Must come after center has been read, since center is the fallback. With "center" at [10, 0,
    // 5] and no "pictureCenter", both end up at (10, 0, 5).
    arena.pictureCenter = MapJson::Vec(section.value("pictureCenter", nlohmann::json()), arena.center);
    arena.useRendererTexture = MapJson::Get<bool>(section, "useRendererTexture", false);
    arena.cameraHeight = MapJson::Get<float>(section, "cameraHeight", arena.cameraHeight);
    return arena;
}

// The HasTemplate checks make repeated calls harmless, so Build can call this each time. Without a
// running engine nothing is registered.
void MapViews::RegisterTemplates() {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr) return;
    auto& scenes = engine->Scenes();
    // Kart blips show only by their pings; stations and the zone stay up.
    if (!scenes.HasTemplate(KartTargetTemplate))
        scenes.RegisterTemplate(KartTargetTemplate, [](GameObject& root) { Blip(root, "MapKartBlip", 24, true, true); });
    if (!scenes.HasTemplate(StationTargetTemplate))
        scenes.RegisterTemplate(StationTargetTemplate, [](GameObject& root) { Blip(root, "MapStationBlip", 32, false, false); });
    // The side of 90 is also a measure: MapsController::SetZoneTarget divides the new blip's width
    // by mapSmallSize to get its scale, so changing it here changes the size of every zone on the
    // map.
    if (!scenes.HasTemplate(ZoneTargetTemplate))
        scenes.RegisterTemplate(ZoneTargetTemplate, [](GameObject& root) { Blip(root, "MapZoneBlip", 90, false, false); });
}

MapViews::Built MapViews::Build(const ArenaPicture& arena) {
    RegisterTemplates();
    Built built;
    // Every reference is set before anything here wakes.
    Engine::BuildScope scope;

    GameObject* cameraObject = GameObject::Create("MapCamera");
    // Only x and z come from the centre; its height is replaced by cameraHeight. The 90 degree
    // pitch turns the camera straight down on the arena.
    cameraObject->transform()->SetPositionAndRotation({arena.center.x, arena.cameraHeight, arena.center.z},
                                                      Engine::Quaternion::Euler(90, 0, 0));
    auto* camera = cameraObject->AddComponent<Engine::UI::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 30;
    auto* mapCamera = cameraObject->AddComponent<MapCamera>();
    mapCamera->useRendererTexture = arena.useRendererTexture;
    // Two markers are needed because the photograph and the prepared picture may be centred on
    // different world points. At the first round start the controller binds the picture in use to
    // its own marker.
    GameObject* center = GameObject::Create("MapCenter");
    center->transform()->SetPosition(arena.center);
    GameObject* pictureCenter = GameObject::Create("MapCenterForImage");
    pictureCenter->transform()->SetPosition(arena.pictureCenter);
    mapCamera->mapCenter = center->transform();
    mapCamera->mapCenterForImage = pictureCenter->transform();
    mapCamera->mapRenderTextureAsset = Engine::AssetReference(RenderTextureKey);
    built.camera = mapCamera;

    GameObject* root = Ui("Maps", nullptr);
    // The cast is used unchecked, which relies on Ui asking GameObject::Create for a
    // RectTransform.
    dynamic_cast<RectTransform*>(root->transform())->Stretch();
    auto* controller = root->AddComponent<MapsController>();
    controller->kartTargetTemplate = KartTargetTemplate;
    controller->wzStationTargetTemplate = StationTargetTemplate;
    controller->zoneTargetTemplate = ZoneTargetTemplate;
    // May find nothing; the mini map's mask then takes its default colour.
    controller->enrivMoodsController = Engine::FindObjectOfType<EnrivonmentMoodsController>(true);
    controller->mapCamera = mapCamera;

    GameObject* miniObject = Ui("MiniMap", root->transform());
    Rect(miniObject, MiniMapSide, MiniMapSide);
    auto* mini = miniObject->AddComponent<MiniMap>();
    GameObject* mask = Ui("Mask", miniObject->transform());
    Rect(mask, MiniMapSide, MiniMapSide);
    mini->maskImage = mask->AddComponent<Engine::UI::Image>();
    mini->maskImage->sprite = Engine::UI::MakeSprite("MiniMapMask", MiniMapSide, MiniMapSide);
    GameObject* miniTargets = Ui("Targets", miniObject->transform());
    // New blips are parented to the shown view's targetsParent, and SwitchMaps moves existing ones
    // between the two containers.
    mini->targetsParent = Rect(miniTargets, MiniMapSide, MiniMapSide);
    mini->mapsController = controller;
    mini->resizeBtn = ResizeButton("OpenBigMapBtn", "MapExpandIcon", miniObject->transform(), {-MiniMapSide / 2, -MiniMapSide / 2});

    // The two pictures lead the container, the own-kart icon ends it.
    GameObject* raw = Ui("MapRawImage", miniTargets->transform());
    Rect(raw, arena.pictureSize, arena.pictureSize);
    raw->AddComponent<Engine::UI::RawImage>();
    raw->AddComponent<Engine::UI::CanvasGroup>();
    // Both pictures are built in either mode. The controller activates one and deactivates the
    // other at the first round start, depending on the camera's useRendererTexture.
    controller->mapTargetRawImage = raw->AddComponent<MapTarget>();
    controller->mapTargetRawImage->checkDistance = false;
    GameObject* prepared = Ui("MapImage", miniTargets->transform());
    Rect(prepared, arena.pictureSize, arena.pictureSize);
    prepared->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite(arena.picture, arena.pictureSize, arena.pictureSize);
    prepared->AddComponent<Engine::UI::CanvasGroup>();
    controller->mapTargetImage = prepared->AddComponent<MapTarget>();
    controller->mapTargetImage->checkDistance = false;
    // Created third, so the container holds the photograph at index 0, the prepared picture at 1
    // and this icon at 2. SetKartTarget inserts at index 2 and counts on this order to land above
    // the pictures and below the icon.
    controller->playerMinimapImage = PlayerIcon("MapPlayerIcon", miniTargets->transform());

    GameObject* bigObject = Ui("BigMap", root->transform());
    // Matches the controller's initial state, in which _isMiniMap is true.
    bigObject->SetActive(false);
    Rect(bigObject, BigMapSide, BigMapSide);
    auto* big = bigObject->AddComponent<BigMap>();
    GameObject* bigTargets = Ui("Targets", bigObject->transform());
    big->targetsParent = Rect(bigTargets, BigMapSide, BigMapSide);
    big->mapsController = controller;
    big->resizeBtn = ResizeButton("CloseBigMapBtn", "MapCloseIcon", bigObject->transform(), {BigMapSide / 2, BigMapSide / 2});
    // The big container starts with just this icon; the picture and the blips arrive when
    // SwitchMaps(false) reparents them.
    controller->playerBigmapImage = PlayerIcon("MapPlayerIconBig", bigTargets->transform());

    controller->miniMap = mini;
    controller->bigMap = big;
    built.controller = controller;
    // Without a UIObjects instance the controller is reachable through the returned Built.
    if (UIObjects* objects = UIObjects::Instance()) objects->mapsController = controller;
    return built;
}

}  // namespace Marvane::UI::Map
