/*
 * Connects the spectator controls to the match: button clicks go to the spectator controller or
 * the match manager, drags go to the kart camera, and controller events come back to show the
 * controls and update the name. Awake makes the subscriptions, and the callbacks hold a Ref to
 * this component, which they test before use. The manager and controller are kept as raw pointers,
 * so OnDestroy compares them with what the service registry still returns before touching them.
 */
#include "matchui/SpectatorUI.h"

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "match/SpectatorModeController.h"
#include "matchui/DragArea.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

void Show(Engine::Component* widget, bool visible) {
    if (widget != nullptr) widget->gameObject()->SetActive(visible);
}

}  // namespace

void SpectatorUI::Awake() {
    _gameplayManager = OptionalService<GameplayManager>();
    if (_playerName != nullptr) _playerName->richText = false;
    Engine::Ref<SpectatorUI> self(this);
    if (_previous != nullptr)
        _previous->onClick.Subscribe([self] {
            if (SpectatorUI* ui = self.Get()) ui->OnPreviousClick();
        }, this);
    if (_next != nullptr)
        _next->onClick.Subscribe([self] {
            if (SpectatorUI* ui = self.Get()) ui->OnNextClick();
        }, this);
    if (_exit != nullptr)
        _exit->onClick.Subscribe([self] {
            if (SpectatorUI* ui = self.Get()) ui->OnExitClick();
        }, this);
    if (rearViewTog != nullptr) {
        rearViewTog->OnDragEvent.Subscribe([self](float delta) {
            if (SpectatorUI* ui = self.Get())
                if (TarnwellKartPhysics::KartCameraManager* camera = ui->Camera()) camera->ChangeXAxis(delta);
        }, this);
        rearViewTog->OnEndDragEvent.Subscribe([self] {
            if (SpectatorUI* ui = self.Get())
                if (TarnwellKartPhysics::KartCameraManager* camera = ui->Camera()) camera->EnableXAxisRecentering();
        }, this);
    }
    // The widget handlers above are wired even without a match service; the click handlers test
    // their pointers for that case.
    if (_gameplayManager == nullptr) return;
    _spectator = _gameplayManager->SpectatorModeController();
    // The kart camera may not exist yet. In that case _camera is filled when OnKartCameraFound
    // fires, and until then Camera() falls back to the static instance.
    if (TarnwellKartPhysics::KartCameraManager* camera = _gameplayManager->KartCamera())
        _camera = camera;
    else
        _cameraToken = _gameplayManager->OnKartCameraFound.Subscribe([self](TarnwellKartPhysics::KartCameraManager* found) {
            if (SpectatorUI* ui = self.Get()) ui->_camera = found;
        });
    if (_spectator == nullptr) return;
    _spectateToken = _spectator->OnSpectate.Subscribe([self] {
        if (SpectatorUI* ui = self.Get()) ui->SetState(true);
    });
    _kartChangedToken = _spectator->OnKartChanged.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
        if (SpectatorUI* ui = self.Get()) ui->OnKartChanged(kart);
    });
}

void SpectatorUI::SetState(bool visible) {
    Show(_previous, visible);
    Show(_next, visible);
    Show(_exit, visible);
    Show(_playerName, visible);
    Show(rearViewTog, visible);
}

// A null kart clears the name, so the label does not keep the previous player's.
void SpectatorUI::OnKartChanged(const TarnwellKartPhysics::Kart* kart) {
    if (_playerName != nullptr) _playerName->SetText(kart != nullptr ? kart->KartName() : std::string());
}

// The controller wraps the index both ways and moves the camera and the HUD to the player.
void SpectatorUI::OnPreviousClick() {
    if (_spectator != nullptr) _spectator->Previous();
}

void SpectatorUI::OnNextClick() {
    if (_spectator != nullptr) _spectator->Next();
}

void SpectatorUI::OnExitClick() {
    SetState(false);
    if (_gameplayManager != nullptr) _gameplayManager->FinishAndShowResults(false, false, true, false, false, false);
}

// Looked up at each call, since the Ref empties when the camera is destroyed. Callers must test
// the result for null, as the drag callbacks do.
TarnwellKartPhysics::KartCameraManager* SpectatorUI::Camera() const {
    return _camera.Get() != nullptr ? _camera.Get() : TarnwellKartPhysics::KartCameraManager::Instance();
}

void SpectatorUI::OnDestroy() {
    // The match service outlives the scene; its controller may already be gone at shutdown.
    if (_gameplayManager != nullptr && OptionalService<GameplayManager>() == _gameplayManager) {
        _gameplayManager->OnKartCameraFound.Unsubscribe(_cameraToken);
        // Reached only when the registry still holds the same manager, so it can be asked for its
        // controller. _spectator is merely compared here and is dereferenced only after it
        // matches.
        if (_spectator != nullptr && _gameplayManager->SpectatorModeController() == _spectator) {
            _spectator->OnSpectate.Unsubscribe(_spectateToken);
            _spectator->OnKartChanged.Unsubscribe(_kartChangedToken);
        }
    }
    _cameraToken = _spectateToken = _kartChangedToken = 0;
}

}  // namespace Marvane
