#include "karts/KartEffectsController.h"

#include "app/Utilities.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "app/MissingParts.h"
#include "netschema/KartExplosionEvent.h"

namespace Marvane {

KartEffectsController::KartEffectsController(TarnwellKartPhysics::Kart* kart) : _kart(kart) {}

KartEffectsController::~KartEffectsController() { Dispose(); }

void KartEffectsController::InitializeNitro(const std::vector<Engine::Animator*>& nitro) {
    _nitro.assign(nitro.begin(), nitro.end());
    SetNitroActive(false);
}

void KartEffectsController::SetNitroActive(bool value) {
    for (const auto& flame : _nitro)
        if (Engine::Animator* animator = flame.Get()) animator->gameObject()->SetActive(value);
}

bool KartEffectsController::IsNitroActive() const {
    Engine::Animator* first = _nitro.empty() ? nullptr : _nitro.front().Get();
    return first != nullptr && first->gameObject()->activeSelf();
}

void KartEffectsController::SetNitroState(bool active) {
    _nitroSequence = Utilities::KillSequence(_nitroSequence);
    LeaveNitroFinished();
    if (active) {
        SetNitroActive(true);
        if (TarnwellKartPhysics::Kart* kart = _kart.Get())
            _nitroFinishedToken = kart->NitroFinished.Subscribe([this] { NitroFinishedHandler(); });
        return;
    }
    for (const auto& flame : _nitro)
        if (Engine::Animator* animator = flame.Get()) animator->SetTrigger("End");
    // The switch-off holds the flames and the kart weakly: a kart destroyed meanwhile leaves
    // nothing to run.
    _nitroSequence = Utilities::DoActionDelayed(
        [nitro = _nitro, kart = _kart] {
            if (!kart) return;
            for (const auto& flame : nitro)
                if (Engine::Animator* animator = flame.Get()) animator->gameObject()->SetActive(false);
        },
        NITRO_OFF_DELAY);
}

void KartEffectsController::LeaveNitroFinished() {
    if (_nitroFinishedToken == 0) return;
    if (TarnwellKartPhysics::Kart* kart = _kart.Get()) kart->NitroFinished.Unsubscribe(_nitroFinishedToken);
    _nitroFinishedToken = 0;
}

void KartEffectsController::Dispose() {
    _nitroSequence = Utilities::KillSequence(_nitroSequence);
    LeaveNitroFinished();
}

void KartEffectsController::SendExplosionEvent(Engine::Vector3 position) {
    KartExplosionEvent* evnt = KartExplosionEvent::Create(EventTargets::Everyone, EventReliability::ReliableOrdered);
    if (evnt == nullptr) return;
    evnt->SetPosition(position);
    evnt->Send();
}

// The explosion effect itself comes with the kart effects' content.
void KartEffectsController::SpawnExplosionVfx(Engine::Vector3 /*position*/) {
    LogMissingPartOnce("KartEffectsController.SpawnExplosionVfx");
}

}  // namespace Marvane
