/*
 * Switches a kart's nitro flames, shell, wheels and bloodlust particles, and sends and shows wreck
 * explosions. The effect references and InitializeNitro must be filled in before the switches have
 * anything to act on. Turning nitro on subscribes to the kart's NitroFinished event, which leads
 * back into SetNitroState(false) and its delayed switch-off. One sequence handle and one event
 * token hold that pending work, and Dispose gives up both. The explosion methods are static and
 * use no controller state.
 */
#include "karts/KartEffectsController.h"

#include <algorithm>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "netschema/KartExplosionEvent.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane {

namespace {
// Seconds an explosion copy lives at least, however short its cycle.
constexpr float EXPLOSION_MIN_LIFETIME = 5.0f;
}  // namespace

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
    // Both directions first cancel the pending switch-off and the subscription. Otherwise a boost
    // started within half a second of the last one would have its flames put out by the old timer,
    // and repeated switch-ons would stack up handlers.
    _nitroSequence = Utilities::KillSequence(_nitroSequence);
    LeaveNitroFinished();
    if (active) {
        SetNitroActive(true);
        // The handler captures this, so the token must be given up before the controller goes; the
        // destructor does so through Dispose.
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

void KartEffectsController::SetInvincibilityState(bool active) {
    if (Engine::Animator* shell = invincibility.Get()) shell->gameObject()->SetActive(active);
}

void KartEffectsController::SetMonsterWheelsState(bool active) {
    if (Engine::Animator* wheels = monsterWheels.Get()) wheels->gameObject()->SetActive(active);
}

void KartEffectsController::SetBloodLustState(bool active, float duration) {
    if (!_bloodLustInitialized) {
        FitBloodLust(duration);
        _bloodLustInitialized = true;
    }
    Engine::ParticleSystem* first = bloodLustPart.empty() ? nullptr : bloodLustPart.front().Get();
    if (first == nullptr) return;
    first->gameObject()->SetActive(active);
    // Stop comes before Play so that a buff renewed while its particles still run starts them
    // afresh.
    first->Stop();
    if (active) first->Play();
}

// The second system's cycle is the reference the particles were authored for; with fewer than
// two systems the first one is. A reference of 0 cannot be scaled, so the fit is left as it is.
void KartEffectsController::FitBloodLust(float duration) {
    Engine::ParticleSystem* reference = nullptr;
    if (bloodLustPart.size() >= 2) reference = bloodLustPart[1].Get();
    else if (!bloodLustPart.empty()) reference = bloodLustPart[0].Get();
    if (reference == nullptr || reference->main.duration <= 0) return;
    // The ratio is taken once, before the loop, because the loop also rescales the reference
    // itself. A 2 second reference and a 6 second buff give 3, so a part with a 1 second cycle
    // gets 3 seconds.
    const float scale = duration / reference->main.duration;
    for (const auto& part : bloodLustPart) {
        Engine::ParticleSystem* system = part.Get();
        if (system == nullptr) continue;
        system->Stop();
        system->main.duration *= scale;
        // Only a single constant lifetime is scaled; other modes keep their authored values.
        if (system->main.startLifetime.mode == Engine::ParticleSystem::MinMaxCurve::Mode::Constant)
            system->main.startLifetime.constant *= scale;
    }
}

void KartEffectsController::SetState(bool active, Engine::ParticleSystem* system) {
    if (system == nullptr) return;
    if (active) system->Play();
    else system->Stop();
}

void KartEffectsController::LeaveNitroFinished() {
    if (_nitroFinishedToken == 0) return;
    if (TarnwellKartPhysics::Kart* kart = _kart.Get()) kart->NitroFinished.Unsubscribe(_nitroFinishedToken);
    // Zero marks no subscription, so a second call returns at once. The token is cleared even when
    // the kart is already gone.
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

void KartEffectsController::SpawnExplosionVfx(Engine::Vector3 position) {
    if (NetworkManager::IsMatchmakingServer()) return;
    DataManager* data = OptionalService<DataManager>();
    const auto* staticData = data != nullptr ? data->StaticData() : nullptr;
    // A missing data manager or missing static data gives an empty name, which ends in the same
    // logged error as an unknown template.
    const std::string name = staticData != nullptr ? staticData->VFXData().general.kartExplosion : std::string();
    Engine::Engine* engine = Engine::Engine::Current();
    if (name.empty() || engine == nullptr || !engine->Scenes().HasTemplate(name)) {
        Engine::Debug::LogError("SetExplosionState: explosion is null (object not set in StaticData.VFXData.General.kartExplosion?)");
        return;
    }
    Engine::GameObject* copy = engine->Scenes().Instantiate(name);
    if (copy == nullptr) return;
    // Placed before it is activated and played, so the effect begins at the given position.
    copy->transform()->SetPosition(position);
    copy->SetActive(true);
    float lifetime = EXPLOSION_MIN_LIFETIME;
    if (auto* system = copy->GetComponent<Engine::ParticleSystem>()) {
        system->Play();
        // A 2 second cycle still lives 5 seconds, an 8 second one lives 8.
        lifetime = std::max(system->main.duration, EXPLOSION_MIN_LIFETIME);
    }
    // The weak reference covers a copy that something else destroys before the delay ends.
    Engine::Ref<Engine::GameObject> ref(copy);
    Utilities::DoActionDelayed(
        [ref] {
            if (Engine::GameObject* go = ref.Get()) Engine::Object::Destroy(go);
        },
        lifetime);
}

}  // namespace Marvane
