/*
 * Shows, hides and animates the widgets of a kart's panel. Init sets the starting state and, in
 * developer builds, subscribes to the toggle of opponents' names; after that, distance calls and
 * toggle calls both act on the label and the helmet, with IsActiveNameLabel deciding whether
 * distance may touch the label. The crown has its own path: a scale tween whose handle is kept, so
 * that the next request or the destruction can stop it. Widgets are fetched from their Refs and
 * tested for null, so a panel without one of them still works.
 */
#include "matchui/KartInfoPanelObjectsWrapper.h"

#include "backend/staticdata/DriverStaticDataContainer.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Vehicle.h"
#include "matchui/HealthBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#ifdef MARVANE_DEV_TOOLS
#include "app/devtools/DevToolsMainSettings.h"
#endif

namespace Marvane {

namespace {

void SetShown(Engine::Component* widget, bool value) {
    if (widget != nullptr) widget->gameObject()->SetActive(value);
}

Engine::RectTransform* RectOf(Engine::Component* widget) {
    return widget != nullptr ? dynamic_cast<Engine::RectTransform*>(widget->transform()) : nullptr;
}

}  // namespace

KartInfoPanelObjectsWrapper::~KartInfoPanelObjectsWrapper() { OnDestroyHandler(); }

void KartInfoPanelObjectsWrapper::Init(TarnwellKartPhysics::Vehicle* vehicle, int maxHealth) {
    if (HealthBar* bar = _healthBar.Get()) bar->maxHealthPoints = maxHealth;
    // Must come before ShowTopPlaceIcon(false), which starts shrinking a visible crown to 0. The
    // scale read here is what the crown grows back to.
    if (Engine::UI::Image* crown = _topPlaceIcon.Get()) _initialCrownScale = crown->transform()->localScale().x;
    ShowTopPlaceIcon(false);
    if (vehicle == nullptr) return;
    // Clearing the flag matters as much as hiding the label: SetActiveOnDistance would otherwise
    // show it again. Returning here also skips the toggle subscription and the helmet setup.
    if (vehicle->IsMyVehicle) {
        IsActiveNameLabel = false;
        SetShown(_nameLabel.Get(), false);
        return;
    }
    // The developer toggle of opponents' names exists only in developer builds.
#ifdef MARVANE_DEV_TOOLS
    Tools::Dev::DevToolsMainSettings::OnShowOpponentsNickNameChanged.Unsubscribe(_nickNamesToken);
    // The lambda holds a plain `this`, so the subscription must not outlive the wrapper;
    // OnDestroyHandler, which the destructor also runs, removes it.
    _nickNamesToken = Tools::Dev::DevToolsMainSettings::OnShowOpponentsNickNameChanged.Subscribe(
        [this](bool value) { SetActiveOpponentNickNames(value); });
#endif
    if (Engine::UI::Image* helmet = _helmetIcon.Get()) {
        const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
        const auto* suit = statics != nullptr
                               ? statics->DriverData().Get(static_cast<Enumerators::DriverSuit>(vehicle->SuitID))
                               : nullptr;
        // Without static data, a known suit or an outlined icon, the helmet keeps the sprite it
        // already has.
        if (suit != nullptr && suit->helmetIconOutlined) helmet->sprite = suit->helmetIconOutlined;
    }
    SetupHelmetIconPosition();
}

void KartInfoPanelObjectsWrapper::SetActiveOnDistance(bool value) {
    if (IsActiveNameLabel) SetShown(_nameLabel.Get(), value);
    SetShown(_healthBar.Get(), false);
    IsActive = value;
    SetShown(_helmetIcon.Get(), value);
}

// Storing the flag makes the choice last for the label: after false, SetActiveOnDistance leaves it
// hidden.
void KartInfoPanelObjectsWrapper::SetActiveOpponentNickNames(bool value) {
    IsActiveNameLabel = value;
    SetShown(_nameLabel.Get(), value);
    SetShown(_helmetIcon.Get(), value);
}

void KartInfoPanelObjectsWrapper::ShowTopPlaceIcon(bool value) {
    // Completing the old tween runs its OnComplete, so the activeSelf test below sees a settled
    // state. A show request during a shrink first finishes the hide, then finds the crown inactive
    // and grows it.
    if (Tweening::TweenHandle running = std::move(_crownAnimation); running && running->IsActive()) running->Kill(true);
    Engine::UI::Image* crown = _topPlaceIcon.Get();
    if (crown == nullptr || crown->gameObject()->activeSelf() == value) return;
    // Matters when growing, as an inactive crown could not be seen; when shrinking, the crown is
    // already active here.
    crown->gameObject()->SetActive(true);
    Engine::Ref<Engine::GameObject> object(crown->gameObject());
    auto tween = Tweening::DOScale(crown->transform(), value ? _initialCrownScale : 0.0f, CrownAnimationDuration);
    tween->SetEase(value ? Tweening::Ease::OutBounce : Tweening::Ease::InBounce);
    // A shrinking crown stays active until the tween ends. The Ref, unlike a raw pointer, lets the
    // callback skip a crown that is gone.
    tween->OnComplete([object, value] {
        if (Engine::GameObject* go = object.Get()) go->SetActive(value);
    });
    _crownAnimation = tween;
}

void KartInfoPanelObjectsWrapper::SetupHelmetIconPosition() {
    Engine::RectTransform* helmet = RectOf(_helmetIcon.Get());
    Engine::UI::Text* name = _nameLabel.Get();
    Engine::RectTransform* label = RectOf(name);
    // A non-null label implies a non-null name, so `name` needs no test of its own.
    if (helmet == nullptr || label == nullptr) return;
    const float characters = static_cast<float>(name->text.size());
    // With the helmet at 0, the label at 5 and 10 characters, the helmet lands at 0 + (5 - 0.2 *
    // 10) = 3.
    helmet->anchoredPosition.x = helmet->anchoredPosition.x + (label->anchoredPosition.x - 0.2f * characters);
}

void KartInfoPanelObjectsWrapper::OnDestroyHandler() {
#ifdef MARVANE_DEV_TOOLS
    Tools::Dev::DevToolsMainSettings::OnShowOpponentsNickNameChanged.Unsubscribe(_nickNamesToken);
    _nickNamesToken = 0;
#endif
    // Stops the crown without completing it. A second run, from the destructor after an explicit
    // call, finds an empty handle.
    if (Tweening::TweenHandle running = std::move(_crownAnimation); running && running->IsActive()) running->Kill(false);
}

}  // namespace Marvane
