/*
 * Reapplies the curve on each update, so a changed settings object takes effect on the next frame;
 * the curve and the distance readout work independently, each skipped when its inputs are absent.
 */
#include "app/sound/AudioVolumeTester.h"

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/engine/Transform.h"

void AudioVolumeTester::Awake() {
    _source = GetComponent<Engine::AudioSource>();
    _kartManager = Marvane::OptionalService<Marvane::KartManager>();
}

void AudioVolumeTester::Update() {
    Engine::AudioSource* source = _source.Get();
    if (source && settings) {
        const auto& curve = settings->soundSettings.volumeOverDistance;
        source->maxDistance = curve.LastKeyTime();
        source->rolloffMode = Engine::AudioRolloffMode::Custom;
        source->SetCustomCurve(curve);
    }
    // Without a kart the last measured distance stays.
    if (_kartManager)
        if (auto* kart = _kartManager->MyKart())
            distanceToPlayer = Engine::Vector3::Distance(transform()->position(), kart->transform()->position());
}
