/*
 * Puts a small world-space panel above a kart and keeps it readable from the viewing camera. Build
 * creates the widgets, Initialize ties them to a vehicle through its name and damage events, and
 * LateUpdate then hides, shows, scales and turns the panel every frame. Both halves meet in
 * _objects, which holds the widgets, and _vehicle, which the event handlers and the frame step
 * read. On the matchmaking server Initialize switches the panel off before binding anything.
 */
#include "matchui/KartInfoPanel.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "backend/PlayerNameValidation.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/SpectatorModeController.h"
#include "matchui/HealthBar.h"
#include "netsession/NetworkManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Marvane {

KartInfoPanel* KartInfoPanel::Build(Engine::GameObject& kart) {
    Engine::GameObject* root = Engine::GameObject::Create("InfoPanel", kart.transform(), true);
    Views::Rect(root)->sizeDelta = {300, 120};
    root->transform()->SetLocalPosition({0, 2.2f, 0});
    // Brings the 300 by 120 layout down to 3 by 1.2 units in the kart's local space.
    root->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    root->AddComponent<Engine::UI::Canvas>()->renderMode = Engine::UI::RenderMode::WorldSpace;
    root->AddComponent<Engine::UI::CanvasGroup>();
    auto* panel = root->AddComponent<KartInfoPanel>();
    panel->_objects._nameLabel = Views::Label(*root, "NameLabel", {20, 0}, {240, 50}, 32);
    panel->_objects._helmetIcon = Views::Picture(*root, "HelmetIcon", {-110, 0}, {48, 48});
    Engine::UI::Image* crown = Views::Picture(*root, "TopPlaceIcon", {0, 60}, {64, 48});
    crown->gameObject()->SetActive(false);
    panel->_objects._topPlaceIcon = crown;
    Engine::GameObject* bar = Views::Child(*root, "HealthBar", {0, -40}, {240, 16});
    auto* health = bar->AddComponent<HealthBar>();
    auto* fill = bar->AddComponent<Engine::UI::Image>();
    fill->type = Engine::UI::Image::Type::Filled;
    fill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    health->bar = bar->AddComponent<Feedback::ProgressBar>();
    health->bar->fill = fill;
    bar->SetActive(false);
    panel->_objects._healthBar = health;
    return panel;
}

KartInfoPanel* KartInfoPanel::Of(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr || kart->gameObject() == nullptr) return nullptr;
    return kart->gameObject()->GetComponentInChildren<KartInfoPanel>(true);
}

// The panel grows with distance to offset perspective, within limits: up to 18 units the factor is
// 1, at 22.5 it is 1.25, and from 27 on it stays 1.5.
float KartInfoPanel::ScaleFactor(float distance) { return std::clamp(distance / 18.0f, 1.0f, 1.5f); }

void KartInfoPanel::Initialize(TarnwellKartPhysics::Vehicle* vehicle) {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    if (NetworkManager::IsMatchmakingServer()) {
        if (auto* canvas = GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(false);
        SetEnabled(false);
        return;
    }
    _displayHealthBar = false;
    _vehicle = vehicle;
    _startScale = transform()->localScale();

    Unsubscribe();
    if (vehicle != nullptr) {
        // The callbacks hold this handle instead of a bare pointer and do nothing when it no
        // longer yields a panel.
        Engine::Ref<KartInfoPanel> self(this);
        auto showName = [self](TarnwellKartPhysics::Vehicle* named) {
            KartInfoPanel* panel = self.Get();
            if (panel == nullptr || named == nullptr) return;
            if (Engine::UI::Text* label = panel->_objects._nameLabel.Get())
                label->SetText(PlayerNameValidation::Truncate(named->KartName()));
        };
        _nameToken = vehicle->OnNameChanged.Subscribe(showName);
        // The event reports later changes only, so the present name is written once by hand.
        showName(vehicle);
        // A vehicle that is not a kart, or a kart without health, gets only its name shown.
        if (auto* kart = dynamic_cast<TarnwellKartPhysics::Kart*>(vehicle); kart != nullptr && kart->Health) {
            _objects.Init(kart, kart->Health->MaxValue());
            _damageToken = kart->Health->OnDamage.Subscribe([self](TarnwellKartPhysics::Kart*, int) {
                if (KartInfoPanel* panel = self.Get()) panel->OnHealthChanged();
            });
            OnHealthChanged();
        }
    }
    _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
}

// Reads the current health afresh instead of subtracting the reported damage, so the bar can't
// drift from the real value.
void KartInfoPanel::OnHealthChanged() {
    if (!_displayHealthBar) return;
    auto* kart = dynamic_cast<TarnwellKartPhysics::Kart*>(_vehicle.Get());
    if (HealthBar* bar = _objects._healthBar.Get(); bar != nullptr && kart != nullptr && kart->Health)
        bar->UpdateHealthBar(kart->Health->CurrentValue(), false);
}

void KartInfoPanel::Unsubscribe() {
    if (TarnwellKartPhysics::Vehicle* vehicle = _vehicle.Get()) {
        if (_nameToken != 0) vehicle->OnNameChanged.Unsubscribe(_nameToken);
        if (auto* kart = dynamic_cast<TarnwellKartPhysics::Kart*>(vehicle); kart != nullptr && kart->Health && _damageToken != 0)
            kart->Health->OnDamage.Unsubscribe(_damageToken);
    }
    // Zero means not subscribed, so a repeated call finds nothing to remove. The tokens are
    // cleared even when the vehicle is already gone.
    _nameToken = 0;
    _damageToken = 0;
}

void KartInfoPanel::ShowTopPlaceIcon(bool value) {
    SpectatorModeController* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    // While spectating, only requests to show the icon are dropped; hiding still goes through.
    if (value && spectator != nullptr && spectator->IsSpectator) return;
    _objects.ShowTopPlaceIcon(value);
}

void KartInfoPanel::SetAsSpectated(bool value) {
    // Fades the panel by alpha and leaves the active state to LateUpdate, which would otherwise
    // switch it back on by distance.
    if (Engine::UI::CanvasGroup* group = _canvasGroup.Get()) group->alpha = value ? 0.0f : 1.0f;
}

Engine::Transform* KartInfoPanel::CameraTransform() const {
    // A camera set on the panel takes precedence over the match camera; with neither, the result
    // is null and LateUpdate hides the panel.
    if (Engine::Transform* given = camera.Get()) return given;
    TarnwellKartPhysics::KartCameraManager* match = _gameplayManager != nullptr ? _gameplayManager->KartCamera() : nullptr;
    return match != nullptr ? match->transform() : nullptr;
}

void KartInfoPanel::LateUpdate() {
    TarnwellKartPhysics::Vehicle* vehicle = _vehicle.Get();
    Engine::Transform* eye = CameraTransform();
    // Players don't see a panel over their own vehicle.
    if ((vehicle != nullptr && vehicle->IsMyVehicle) || eye == nullptr) {
        _objects.SetActiveOnDistance(false);
        return;
    }
    const float distance = Engine::Vector3::Distance(eye->position(), transform()->position());
    if (distance >= SHOW_DISTANCE_THRESHOLD) {
        _objects.SetActiveOnDistance(false);
        return;
    }
    if (!_objects.IsActive) _objects.SetActiveOnDistance(true);
    // Scales from the stored start scale, not the current one, so the factor doesn't compound from
    // frame to frame.
    transform()->SetLocalScale(_startScale * ScaleFactor(distance));
    const Engine::Vector3 angles = eye->eulerAngles();
    // Copies the camera's yaw and roll but drops its pitch, so the panel doesn't tip when the
    // camera looks down: camera angles (30, 90, 0) give (0, 90, 0).
    transform()->SetEulerAngles({0.0f, angles.y, angles.z});
}

void KartInfoPanel::OnDestroy() {
    // Removes the callbacks so that the vehicle's events keep no entries for a destroyed panel.
    Unsubscribe();
    _objects.OnDestroyHandler();
}

}  // namespace Marvane
