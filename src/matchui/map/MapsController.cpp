/*
 * Keeps one list of blips in step with the match and shows it in either the mini map or the big
 * map. Start subscribes to the kart and gameplay services; the round start then picks the arena
 * picture and adds blips for karts and stations, and later events add, ping, move or remove them.
 * SwitchMaps reparents the same blips instead of keeping a set for each view. Handlers capture a
 * weak copy of _alive next to this, and OnDestroy expires it before unsubscribing, so a late event
 * does not reach a dead controller.
 */
#include "matchui/map/MapsController.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "match/WZStation.h"
#include "match/WZStationsController.h"
#include "matchui/map/BigMap.h"
#include "matchui/map/MapCamera.h"
#include "matchui/map/MapTarget.h"
#include "matchui/map/MiniMap.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RenderTexture.h"

namespace Marvane::UI::Map {

using TarnwellKartPhysics::Kart;

MapsController::MapsController() {
    // Raising needs no check for listeners.
    OnSwitchedMap.Subscribe([](bool) {});
}

Map* MapsController::ShownMap() const {
    if (_isMiniMap) return miniMap;
    return bigMap;
}

// In the tutorial the object switches itself off before it subscribes to anything, so no blips are
// ever made there.
void MapsController::Start() {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) {
        gameObject()->SetActive(false);
        return;
    }
    // The lambdas hold this as a raw pointer, and the weak pointer tells them whether it may still
    // be used. The this passed after each lambda is the owner key that UnsubscribeOwner looks for.
    std::weak_ptr<int> alive = _alive;
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe(
            [this, alive](Kart* kart) {
                if (!alive.expired()) OnMyKartSpawnedHandler(kart);
            },
            this);
    if (_gameplayManager != nullptr) {
        BindStations(_gameplayManager->WZStationsController());
        // If the round began before this component started, its event has already been raised, so
        // the handler is called directly.
        if (_gameplayManager->RoundStarted()) OnRoundStartedHandler();
        // Also at every later round start: the round's objectives and stations are made anew.
        _gameplayManager->OnRoundStarted.Subscribe(
            [this, alive] {
                if (!alive.expired()) OnRoundStartedHandler();
            },
            this);
    }
    if (miniMap != nullptr) miniMap->SetKoefsMapRatioToCamera();
}

// Called from Start and at each round start. The same controller again is ignored, which avoids a
// second subscription. The old pointer is dereferenced only while the manager still hands it out,
// because a replaced controller may already be gone.
void MapsController::BindStations(WZStationsController* stations) {
    if (stations == _stations) return;
    if (_stations != nullptr && _gameplayManager != nullptr && _gameplayManager->WZStationsController() == _stations)
        _stations->OnLeaveWZStation.UnsubscribeOwner(this);
    _stations = stations;
    if (stations == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    stations->OnLeaveWZStation.Subscribe(
        [this, alive](float seconds) {
            if (!alive.expired()) OnLeaveWzStationHandler(seconds);
        },
        this);
}

// Gives null without a view, an engine, the template or an instance, so callers must check. The
// blip goes into the view shown at that moment, and adding it to mapTargets is left to the caller;
// without that, SwitchMaps would leave it behind.
MapTarget* MapsController::Create(const std::string& templateName) {
    Map* shown = ShownMap();
    Engine::Engine* engine = Engine::Engine::Current();
    if (shown == nullptr || engine == nullptr || !engine->Scenes().HasTemplate(templateName)) return nullptr;
    Engine::GameObject* object = engine->Scenes().Instantiate(templateName, shown->targetsParent);
    if (object == nullptr) return nullptr;
    auto* target = object->GetComponent<MapTarget>();
    // Blips from MapViews' templates already carry a MapTarget; this covers a template that
    // doesn't.
    if (target == nullptr) target = object->AddComponent<MapTarget>();
    return target;
}

// Runs at every round start. Stations and objectives are rebound each time, while the picture, the
// kart blips and the PlayerChanged subscription are set up once, guarded by _roundStartDone.
void MapsController::OnRoundStartedHandler() {
    if (_gameplayManager != nullptr) BindStations(_gameplayManager->WZStationsController());
    if (!mapCamera) mapCamera = MapCamera::Instance();
    MapCamera* camera = mapCamera.Get();
    std::weak_ptr<int> alive = _alive;
    if (!_roundStartDone) {
        _roundStartDone = true;
        const bool photograph = camera != nullptr && camera->useRendererTexture;
        MapTarget* picture = nullptr;
        if (photograph) {
            if (mapTargetRawImage != nullptr) {
                mapTargetRawImage->gameObject()->SetActive(true);
                if (auto* raw = mapTargetRawImage->GetComponent<Engine::UI::RawImage>()) {
                    // The texture is handed over by name: the camera's texture map if there is
                    // one, otherwise its render texture.
                    if (camera->GetTextureMap())
                        raw->texture = camera->GetTextureMap()->name;
                    else if (camera->mapRenderTexture)
                        raw->texture = camera->mapRenderTexture->name;
                }
                mapTargetRawImage->SetTransform(camera->mapCenter.Get());
            }
            if (mapTargetImage != nullptr) mapTargetImage->gameObject()->SetActive(false);
            picture = mapTargetRawImage;
        } else {
            if (mapTargetRawImage != nullptr) mapTargetRawImage->gameObject()->SetActive(false);
            if (mapTargetImage != nullptr) {
                mapTargetImage->gameObject()->SetActive(true);
                mapTargetImage->SetTransform(camera != nullptr ? camera->mapCenterForImage.Get() : nullptr);
            }
            picture = mapTargetImage;
        }
        // Inserted at the front to keep the arena picture first in the list, so SwitchMaps also
        // reparents it before the other blips.
        if (picture != nullptr) mapTargets.insert(mapTargets.begin(), Engine::Ref<MapTarget>(picture));

        if (!NetworkManager::IsMatchmakingServer() && _kartManager != nullptr) {
            const std::vector<Engine::Ref<Kart>> karts = _kartManager->Karts();
            for (const auto& kart : karts)
                if (kart) SetKartTarget(kart.Get());
        }
        // Karts already present were handled by the loop above, and this brings the later ones.
        // The event is static and doesn't belong to this scene object, so OnDestroy has to
        // unsubscribe from it. Subscribing outside the one-time block would add another handler
        // each round.
        NetworkKartBehaviour::PlayerChanged.Subscribe(
            [this, alive](Kart* kart) {
                if (!alive.expired()) SetKartTarget(kart);
            },
            this);
        // A prepared picture shows the stations already.
        if (photograph && _stations != nullptr)
            for (WZStation* station : _stations->Stations()) {
                if (station == nullptr) continue;
                MapTarget* blip = Create(wzStationTargetTemplate);
                // A missing view or template would fail for the remaining stations too, so the
                // loop gives up.
                if (blip == nullptr) break;
                blip->SetTransform(station->transform());
                mapTargets.emplace_back(blip);
            }
    }
    ObjectivesController* objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    // An unchanged controller is already subscribed; subscribing again would run SetZoneTarget
    // twice for each objective.
    if (objectives != _objectives) {
        if (_objectives != nullptr && _gameplayManager->ObjectivesController() == _objectives)
            _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
        _objectives = objectives;
        if (objectives != nullptr)
            objectives->OnObjectiveStarted.Subscribe(
                [this, alive](Objective& objective) {
                    if (!alive.expired()) SetZoneTarget(objective);
                },
                this);
    }
    // MiniMap::Awake hid the view, and this is where it appears. It is left alone while the big
    // map is shown.
    if (miniMap != nullptr && _isMiniMap) miniMap->gameObject()->SetActive(true);
}

// Moves the blips first, then shows one view and hides the other, and raises the event last, so
// listeners see the final state.
void MapsController::SwitchMaps(bool isMiniMap) {
    _isMiniMap = isMiniMap;
    Map* shown = isMiniMap ? static_cast<Map*>(miniMap) : static_cast<Map*>(bigMap);
    Map* hidden = isMiniMap ? static_cast<Map*>(bigMap) : static_cast<Map*>(miniMap);
    if (shown != nullptr && shown->targetsParent != nullptr) {
        for (const auto& ref : mapTargets)
            if (MapTarget* target = ref.Get()) target->transform()->SetParent(shown->targetsParent, false);
        // The reparented blips were appended behind the icon, so it has to be moved to the end
        // again.
        if (Engine::UI::Image* icon = isMiniMap ? playerMinimapImage : playerBigmapImage) icon->transform()->SetAsLastSibling();
        if (mapTargetRawImage != nullptr) mapTargetRawImage->transform()->SetAsFirstSibling();
    }
    if (shown != nullptr) shown->gameObject()->SetActive(true);
    if (hidden != nullptr) hidden->gameObject()->SetActive(false);
    OnSwitchedMap.Raise(isMiniMap);
}

// Does nothing while the mini map is shown, so spawn, death and leaving a station can all call it
// without raising OnSwitchedMap needlessly.
void MapsController::TryDisableBigMap() {
    if (!_isMiniMap) SwitchMaps(true);
}

void MapsController::SetActiveMaps(bool on) { gameObject()->SetActive(on); }

// The own kart is skipped because each view has a fixed icon for it.
void MapsController::SetKartTarget(Kart* kart) {
    if (kart == nullptr || kart->IsMyVehicle) return;
    // A kart bound to its player again keeps its one blip.
    for (const auto& ref : mapTargets)
        if (MapTarget* target = ref.Get(); target != nullptr && target->targetTransform.Get() == kart->transform()) return;
    MapTarget* blip = Create(kartTargetTemplate);
    if (blip == nullptr) return;
    // In the mini map as built, the children are photograph 0, prepared picture 1 and own icon 2.
    // The new blip starts at the end, moves to 2 and pushes the icon to 3.
    blip->transform()->SetSiblingIndex(2);
    blip->SetTransform(kart->transform());
    mapTargets.emplace_back(blip);
    std::weak_ptr<int> alive = _alive;
    kart->OnSoundAction.Subscribe(
        [this, alive](Kart* k) {
            if (!alive.expired()) OnSoundActionHandler(k);
        },
        this);
    kart->OnDestroyed.Subscribe(
        [this, alive](Kart* k) {
            if (!alive.expired()) RemoveKartTarget(k);
        },
        this);
    // Remembered so that OnDestroy can unsubscribe from karts that outlive this controller.
    _kartsHeard.emplace_back(kart);
}

// Finds the blip by comparing transforms and stops at the first match, since SetKartTarget allows
// one blip for each kart.
void MapsController::OnSoundActionHandler(Kart* kart) {
    if (kart == nullptr) return;
    for (const auto& ref : mapTargets) {
        MapTarget* target = ref.Get();
        if (target == nullptr || target->targetTransform.Get() != kart->transform()) continue;
        if (target->ActiveBehavior() != nullptr) target->ActiveBehavior()->SetActive(true, false);
        return;
    }
}

void MapsController::RemoveKartTarget(Kart* kart) {
    if (kart == nullptr) return;
    kart->OnSoundAction.UnsubscribeOwner(this);
    kart->OnDestroyed.UnsubscribeOwner(this);
    // Also sweeps out references to karts that have since been destroyed.
    std::erase_if(_kartsHeard, [kart](const Engine::Ref<Kart>& ref) { return ref.Get() == nullptr || ref.Get() == kart; });
    auto it = std::find_if(mapTargets.begin(), mapTargets.end(), [kart](const Engine::Ref<MapTarget>& ref) {
        return ref.Get() != nullptr && ref->targetTransform.Get() == kart->transform();
    });
    if (it == mapTargets.end()) return;
    // The pointer is taken out before the erase, which invalidates the iterator.
    MapTarget* target = it->Get();
    mapTargets.erase(it);
    Engine::Object::Destroy(target->gameObject());
}

// One zone blip serves all objectives: the first call creates it, and later calls retarget and
// resize it.
void MapsController::SetZoneTarget(Objective& objective) {
    if (!_zoneTarget) {
        MapTarget* blip = Create(zoneTargetTemplate);
        if (blip == nullptr) return;
        _zoneTarget = blip;
        auto* rect = dynamic_cast<Engine::RectTransform*>(blip->transform());
        // Measured once, while the blip still has its template width; after the resize below the
        // width would no longer be a fixed reference. With width 90 and mapSmallSize 30 the factor
        // is 3, so a zone of radius 20 gets a side of 20 * 2 * 3 = 120. A mapSmallSize of 0 gives
        // factor 0 instead of a division by zero.
        _zoneSizeKoef = rect != nullptr && mapSmallSize > 0 ? rect->rect().width / mapSmallSize : 0;
        mapTargets.emplace_back(blip);
    }
    MapTarget* zone = _zoneTarget.Get();
    ObjectiveZone* objectiveZone = objective.zone.Get();
    // An objective without a zone leaves the blip on its previous target and size.
    if (objectiveZone == nullptr) return;
    zone->SetTransform(objectiveZone->transform());
    const float side = objectiveZone->radius * 2 * _zoneSizeKoef;
    if (zone->rectTransform != nullptr) zone->rectTransform->SetSizeDelta({side, side});
}

void MapsController::OnMyKartSpawnedHandler(Kart* kart) {
    if (kart == nullptr) return;
    // Dropping the previous kart's handler first keeps a kart that spawns again from being
    // subscribed twice.
    if (Kart* previous = _myKart.Get(); previous != nullptr && previous->Health) previous->Health->OnDie.UnsubscribeOwner(this);
    _myKart = kart;
    // A static member of Map, so both views read the same player transform.
    Map::playerTran = kart->transform();
    TryDisableBigMap();
    if (!kart->Health) return;
    std::weak_ptr<int> alive = _alive;
    kart->Health->OnDie.Subscribe(
        [this, alive](Kart* me, Kart*) {
            if (!alive.expired()) OnDiedMyKartHandler(me);
        },
        this);
}

void MapsController::OnDiedMyKartHandler(Kart* me) {
    // The next OnMyKartSpawned subscribes afresh.
    if (me != nullptr && me->Health) me->Health->OnDie.UnsubscribeOwner(this);
    TryDisableBigMap();
}

void MapsController::OnLeaveWzStationHandler(float) { TryDisableBigMap(); }

void MapsController::OnDestroy() {
    // Comes first, so handlers still registered anywhere see an expired pointer from here on.
    _alive.reset();
    mapTargets.clear();
    // Looked up again: the services may go before the scene does.
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    if (gameplay != nullptr) {
        gameplay->OnRoundStarted.UnsubscribeOwner(this);
        // The cached pointers are compared with what the manager returns now and used only on a
        // match, as they may point to controllers of an earlier round.
        if (_objectives != nullptr && gameplay->ObjectivesController() == _objectives) _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
        if (_stations != nullptr && gameplay->WZStationsController() == _stations) _stations->OnLeaveWZStation.UnsubscribeOwner(this);
    }
    if (auto* karts = ServiceLocator::TryGet<KartManager>()) karts->OnMyKartSpawned.UnsubscribeOwner(this);
    NetworkKartBehaviour::PlayerChanged.UnsubscribeOwner(this);
    for (const auto& ref : _kartsHeard)
        if (Kart* kart = ref.Get()) {
            kart->OnSoundAction.UnsubscribeOwner(this);
            kart->OnDestroyed.UnsubscribeOwner(this);
        }
    if (Kart* own = _myKart.Get(); own != nullptr && own->Health) own->Health->OnDie.UnsubscribeOwner(this);
    _objectives = nullptr;
    _stations = nullptr;
}

}  // namespace Marvane::UI::Map
