#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Image;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
class EnrivonmentMoodsController;
class GameplayManager;
class KartManager;
class ObjectivesController;
class WZStationsController;
struct Objective;
}  // namespace Marvane

namespace Marvane::UI::Map {

class BigMap;
class Map;
class MapCamera;
class MapTarget;
class MiniMap;

// The match map of the HUD: the mini map and the big map over one list of blips (the arena
// picture, other karts, stations, the objective zone), switched between by the maps' buttons.
// A client's alone, and off in the tutorial.
class MapsController : public Engine::Component {
public:
    MapsController();

    // Raised after every switch with whether the mini map is now shown.
    Engine::Event<bool> OnSwitchedMap;
    // World half-extents (metres) the mini map and the big map show.
    float mapSmallSize = 30;
    float mapBigSize = 1500;
    // Source of the mask colour; may be none.
    Engine::Ref<EnrivonmentMoodsController> enrivMoodsController;
    MiniMap* miniMap = nullptr;
    BigMap* bigMap = nullptr;
    // The fixed own-kart icon in the middle of each view.
    Engine::UI::Image* playerMinimapImage = nullptr;
    Engine::UI::Image* playerBigmapImage = nullptr;
    // Blip template names.
    std::string kartTargetTemplate;
    std::string wzStationTargetTemplate;
    std::string zoneTargetTemplate;
    // The arena picture: the camera's photograph, or a prepared picture.
    MapTarget* mapTargetRawImage = nullptr;
    MapTarget* mapTargetImage = nullptr;
    // Every blip of both views, the arena picture first, in creation order.
    std::vector<Engine::Ref<MapTarget>> mapTargets;
    Engine::Ref<MapCamera> mapCamera;

    void SwitchMaps(bool isMiniMap);
    // Back to the mini map when the big map is shown.
    void TryDisableBigMap();
    // Shows or hides the whole map.
    void SetActiveMaps(bool on);
    bool IsMiniMap() const { return _isMiniMap; }
    MapCamera* GetMapCamera() const { return mapCamera.Get(); }
    // The view being shown.
    Map* ShownMap() const;
    MapTarget* ZoneTarget() const { return _zoneTarget.Get(); }

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnRoundStartedHandler();
    void OnMyKartSpawnedHandler(TarnwellKartPhysics::Kart* kart);
    void OnDiedMyKartHandler(TarnwellKartPhysics::Kart* me);
    void OnLeaveWzStationHandler(float);
    void SetKartTarget(TarnwellKartPhysics::Kart* kart);
    void SetZoneTarget(Objective& objective);
    void OnSoundActionHandler(TarnwellKartPhysics::Kart* kart);
    void RemoveKartTarget(TarnwellKartPhysics::Kart* kart);
    MapTarget* Create(const std::string& templateName);
    void BindStations(WZStationsController* stations);

    Engine::Ref<MapTarget> _zoneTarget;
    float _zoneSizeKoef = 0;
    bool _isMiniMap = true;
    bool _roundStartDone = false;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    WZStationsController* _stations = nullptr;
    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    std::vector<Engine::Ref<TarnwellKartPhysics::Kart>> _kartsHeard;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::UI::Map
