/*
 * Shows a kart's speed in two ways: a text label with its unit, and a bar of cells that change
 * colour at set speeds. Both get the own kart from KartManager's spawn event and sample it in
 * FixedUpdate; the label also follows the spectator controller's kart and the unit in the user's
 * settings. The label reaches the view through a bound property that is announced when its text
 * changes. The cells get their limits from SetKart, which recomputes them for each new kart.
 */
#include "matchui/SpeedIndicator.h"

#include <cmath>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/SpectatorModeController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Marvane {

// ---- SpeedIndicator -----------------------------------------------------------------------------

void SpeedIndicator::DeclareProperties(::Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("SpeedLabel", this, &SpeedIndicator::SpeedLabel);
}

// Rounding works on the converted value: 50 km/h becomes 31.07 and prints 31 mph, while 2.5 km/h
// prints 2 and 3.5 km/h prints 4.
std::string SpeedIndicator::Format(float speedKm, bool useKm) {
    // Single precision, as the label always was: 100 km/h reads 62 mph.
    const float speed = useKm ? speedKm : speedKm * MILES_FACTOR;
    // The default rounding mode rounds halves to even.
    const long shown = std::lrint(speed);
    return "<size=25>" + std::to_string(shown) + "</size> " + (useKm ? "km/h" : "mph");
}

// Does not rewrite the label; the next FixedUpdate with a live kart formats it in the new unit.
void SpeedIndicator::SetUseKm(bool useKm) {
    _useKm = useKm;
    _speedType = useKm ? "km/h" : "mph";
}

void SpeedIndicator::Awake() {
    Engine::Ref<SpeedIndicator> self(this);
    if (auto* data = OptionalService<DataManager>())
        if (::Model::User* user = data->CurrentUser()) {
            auto& settings = user->SettingsDataContainer();
            SetUseKm(settings.AdditionalSettings.useKm);
            settings.OnAdditionalSettingsChanged.Subscribe([self](const ::Model::AdditionalSettingsData& additional) {
                if (SpeedIndicator* indicator = self.Get()) indicator->SetUseKm(additional.useKm);
            }, this);
        }
    _kartManager = OptionalService<KartManager>();
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            // _spectator is read when the event fires, not when this is subscribed, so it may be
            // assigned further down in Awake.
            SpeedIndicator* indicator = self.Get();
            if (indicator == nullptr) return;
            // A spectator keeps the kart it watches.
            if (indicator->_spectator != nullptr && indicator->_spectator->IsSpectator) return;
            indicator->_kart = kart;
        }, this);
    if (auto* gameplay = OptionalService<GameplayManager>()) _spectator = gameplay->SpectatorModeController();
    if (_spectator != nullptr)
        _spectator->OnKartChanged.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (SpeedIndicator* indicator = self.Get()) indicator->_kart = kart;
        }, this);
    _woken = true;
}

void SpeedIndicator::FixedUpdate() {
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    if (kart == nullptr) return;
    SetSpeedLabel(Format(kart->SpeedKM(), _useKm));
}

void SpeedIndicator::SetSpeedLabel(std::string value) {
    // Called every physics step while there is a kart, so an unchanged text returns before the
    // notification. The name announced must match the one in DeclareProperties.
    if (value == _speedLabel) return;
    _speedLabel = std::move(value);
    OnPropertyChanged("SpeedLabel");
}

void SpeedIndicator::OnDestroy() {
    // Set at the end of Awake and cleared below, so a second call, or one without a wake, does
    // nothing.
    if (!_woken) return;
    // Each service is touched only while the registry still holds it.
    if (_kartManager != nullptr && OptionalService<KartManager>() == _kartManager) _kartManager->OnMyKartSpawned.UnsubscribeOwner(this);
    auto* gameplay = OptionalService<GameplayManager>();
    if (_spectator != nullptr && gameplay != nullptr && gameplay->SpectatorModeController() == _spectator)
        _spectator->OnKartChanged.UnsubscribeOwner(this);
    if (auto* data = OptionalService<DataManager>())
        if (::Model::User* user = data->CurrentUser()) user->SettingsDataContainer().OnAdditionalSettingsChanged.UnsubscribeOwner(this);
    _woken = false;
}

// ---- SpeedCell ----------------------------------------------------------------------------------

void SpeedCell::Start() {
    if (_image == nullptr) _image = GetComponent<Engine::UI::Image>();
}

void SpeedCell::SetSpeedLimit(float speed) { speedLimit = isMovingForward ? speed : -speed; }

void SpeedCell::UpdateColor(float v) {
    // A colour update may come before Start, so the image is looked up here too.
    if (_image == nullptr) _image = GetComponent<Engine::UI::Image>();
    if (_image == nullptr) return;
    // With a limit of 10, a forward cell lights at 10 and is normal at 9.9. With a limit of -4, a
    // reverse cell lights at -4.5 and goes normal at -3.5.
    if (isMovingForward) {
        _image->color = v >= speedLimit ? speedClr : normalClr;
    } else if (v < speedLimit) {
        _image->color = reverseSpeedClr;
    } else if (v > speedLimit) {
        _image->color = normalClr;
    }
}

// ---- SpeedIndicatorCells ------------------------------------------------------------------------

void SpeedIndicatorCells::Awake() {
    _kartManager = OptionalService<KartManager>();
    Engine::Ref<SpeedIndicatorCells> self(this);
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (SpeedIndicatorCells* cells = self.Get()) cells->SetKart(kart);
        }, this);
}

// Cells 0..4 light backwards from full reverse down; cells 5 up forward, the last at the
// maximum less the offset.
void SpeedIndicatorCells::SetKart(TarnwellKartPhysics::Kart* kart) {
    targetKart = kart;
    if (kart == nullptr) return;
    // The formula follows the cell's index but the sign follows its isMovingForward, so the first
    // five cells must be set to reverse and the rest to forward. With maxSpeed 50 and offset 0.1,
    // cell 5 gets 9.9 and cell 9 gets 49.9; the fifths assume five forward cells, as a cell 10
    // would get 59.9.
    for (std::size_t i = 0; i < speedCells.size(); ++i) {
        SpeedCell* cell = speedCells[i];
        if (cell == nullptr) continue;
        const float index = static_cast<float>(i);
        const float threshold = i < 5 ? offset + (kart->maxReverseSpeed / 5.0f) * (5.0f - index)
                                      : (kart->maxSpeed / 5.0f) * (index - 4.0f) - offset;
        cell->SetSpeedLimit(threshold);
    }
}

void SpeedIndicatorCells::FixedUpdate() {
    TarnwellKartPhysics::Kart* kart = targetKart.Get();
    if (kart == nullptr) return;
    for (SpeedCell* cell : speedCells)
        if (cell != nullptr) cell->UpdateColor(kart->velMagBasedOnDirection);
}

void SpeedIndicatorCells::OnDestroy() {
    if (_kartManager != nullptr && OptionalService<KartManager>() == _kartManager) _kartManager->OnMyKartSpawned.UnsubscribeOwner(this);
}

}  // namespace Marvane
