/*
 * Picks the effect set for a hit, places it at an anchor and plays it with the damage as
 * intensity. AwakeImpl resolves the rects, moves the sets next to their anchors and subscribes to
 * the round start, which puts the world's number pools under the HUD. ShowDamage also raises a
 * spread flag for a short time. FloatingTextOffset reads that flag when a number is enabled and
 * shifts the number if others were shown just before.
 */
#include "matchui/FloatingTextController.h"

#include <cmath>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/WorldObjects.h"
#include "matchui/HUDDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/feedback/FeedbackEffects.h"

#ifdef MARVANE_DEV_TOOLS
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/ui/Input.h"
#endif

namespace Marvane {

// Null both for an absent set and for one whose transform is not a RectTransform; ShowDamage then
// plays the set without moving it.
Engine::RectTransform* FloatingTextController::RectOf(Feedback::EffectSet* set) {
    return set != nullptr ? dynamic_cast<Engine::RectTransform*>(set->transform()) : nullptr;
}

void FloatingTextController::AwakeImpl() {
    // A copy that lost the instance slot stays out of the way.
    if (_instance.Get() != this) return;
    _gameplayManager = OptionalService<GameplayManager>();
    if (_gameplayManager != nullptr) {
        Engine::Ref<FloatingTextController> self(this);
        _roundToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
            if (FloatingTextController* controller = self.Get()) controller->OnRoundStarted();
        });
    }
    _targetRect = RectOf(_targetDamageFeedback);
    _targetCritRect = RectOf(_targetCritDamageFeedback);
    _selfRect = RectOf(_selfDamageFeedback);
    _selfRamRect = RectOf(_selfDamageRamFeedback);
    if (_targetDamageFeedback == nullptr || _targetDamageAnchor == nullptr)
        Engine::Debug::LogError("FloatingTextController: the target damage set or its anchor is missing");
    // ShowDamage copies the anchor's anchored position, which describes the same spot only under
    // the same parent.
    if (_targetDamageFeedback != nullptr && _targetDamageAnchor != nullptr)
        _targetDamageFeedback->transform()->SetParent(_targetDamageAnchor->parent(), false);
    if (_selfDamageFeedback != nullptr && _selfDamageAnchor != nullptr)
        _selfDamageFeedback->transform()->SetParent(_selfDamageAnchor->parent(), false);
}

void FloatingTextController::OnRoundStarted() {
    auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance();
    WorldObjects* world = _gameplayManager != nullptr ? _gameplayManager->WorldObjects() : nullptr;
    // Without the HUD or the world objects the pools stay where they are; nothing here tries again
    // before the next round start.
    if (hud == nullptr || world == nullptr) return;
    for (const auto& ref : world->FloatingTexts) {
        Feedback::FloatingNumberPool* pool = ref.Get();
        if (pool == nullptr) continue;
        Engine::Transform* at = pool->transform();
        at->SetParent(hud->transform(), false);
        // After reparenting, scale and position are reset, and the rect is stretched from corner
        // to corner with no margin, so the pool covers the same area as the HUD.
        at->SetLocalScale(Engine::Vector3::One());
        at->SetLocalPosition(Engine::Vector3::Zero());
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(at)) {
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetAnchoredPosition({0, 0});
            rect->SetSizeDelta({0, 0});
        }
    }
}

void FloatingTextController::ShowDamage(int damage, const DamageParameters& parameters, bool isMyVehicle) {
    Feedback::EffectSet* set = nullptr;
    Engine::RectTransform* rect = nullptr;
    Engine::RectTransform* anchor = nullptr;
    if (isMyVehicle) {
        anchor = _selfDamageAnchor;
        if (parameters.Reason.Id == DamageReasonId::OutOfZone) {
            set = _zoneDamageFeedback;
            // A ram kill for 20 takes the ram set; one for 19 falls through to the plain self set.
            rect = _selfRect;
        } else if (parameters.Reason.Id == DamageReasonId::RamKill && damage >= MIN_DAMAGE_FOR_RAM_ICON) {
            set = _selfDamageRamFeedback;
            rect = _selfRamRect;
        } else {
            set = _selfDamageFeedback;
            rect = _selfRect;
        }
    } else {
        anchor = _targetDamageAnchor;
        // For dealt damage only the critical flag decides; the reason plays no part.
        if (parameters.IsCriticalHit) {
            set = _targetCritDamageFeedback;
            rect = _targetCritRect;
        } else {
            set = _targetDamageFeedback;
            rect = _targetRect;
        }
    }
    if (rect != nullptr && anchor != nullptr) rect->SetAnchoredPosition(anchor->anchoredPosition);
    if (set != nullptr) {
        set->Intensity = static_cast<float>(damage);
        set->Play();
    }

    // Raised after Play, so a number enabled during that call still sees the earlier state and the
    // first of a burst is not pushed aside.
    _spreadText = true;
    // Each hit restarts the timeout: hits at 0 s and 0.6 s keep the flag up until 1.6 s. Without
    // the kill, the first timer would clear it at 1 s.
    _spreadTimer = Utilities::KillSequence(_spreadTimer);
    Engine::Ref<FloatingTextController> self(this);
    _spreadTimer = Utilities::DoActionDelayed(
        [self] {
            if (FloatingTextController* controller = self.Get()) controller->CancelSpread();
        },
        TEXT_SPREAD_TIMEOUT);
}

#ifdef MARVANE_DEV_TOOLS
void FloatingTextController::Update() {
    // The test hit is shown as dealt damage of a random amount and changes no kart's health.
    if (!Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::Keypad0)) return;
    auto* karts = OptionalService<KartManager>();
    DamageParameters parameters(Engine::Random::Range(3, 50), DamageReason(DamageReasonId::WeaponFromAnotherKart));
    parameters.DamageDealer = karts != nullptr ? karts->MyKart() : nullptr;
    parameters.ProjectyleType = PowerupType::PopcornShotgun;
    ShowDamage(parameters.Damage, parameters, false);
}
#endif

void FloatingTextController::OnDestroy() {
    _spreadTimer = Utilities::KillSequence(_spreadTimer);
    // The kept pointer is compared with the registered manager before it is used, since the
    // manager may be gone by now.
    if (_gameplayManager != nullptr && OptionalService<GameplayManager>() == _gameplayManager)
        _gameplayManager->OnRoundStarted.Unsubscribe(_roundToken);
    _roundToken = 0;
    if (_instance.Get() == this) _instance.Reset();
}

void FloatingTextOffset::OnEnable() {
    const FloatingTextController* controller = FloatingTextController::InstanceIfAny();
    if (controller == nullptr || !controller->SpreadText()) return;
    Engine::Ref<FloatingTextOffset> self(this);
    // The flag is read now, but the move waits a frame, so a position set while the number is
    // being shown is not written over it. The object may vanish meanwhile, hence the test of the
    // reference.
    Utilities::DoActionNextFrame([self] {
        FloatingTextOffset* offset = self.Get();
        if (offset == nullptr) return;
        const Engine::Vector3 u = Engine::Random::OnUnitSphere();
        Engine::Transform* at = offset->transform();
        // With radius 3 and spacing 1, x lies between -3 and 3 and y between -2 and 4. The move is
        // subtracted below, so the number shifts between 2 up and 4 down, mostly downwards.
        const Engine::Vector3 move(u.x * offset->spreadRadius, u.y * offset->spreadRadius + offset->spreadSpacing, 0);
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(at))
            rect->SetAnchoredPosition(rect->anchoredPosition - Engine::Vector2(move.x, move.y));
        else
            at->SetLocalPosition(at->localPosition() - move);
    });
}

}  // namespace Marvane
