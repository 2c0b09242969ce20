/*
 * Plays a haptic pattern chosen by event type and then blocks further ones for a while. Init must
 * run before Vibrate, since it fills the pattern table and reads the stored switch; an event
 * without a table entry is ignored.
 */
#include "app/VibrationManager.h"

#include "app/Utilities.h"
#include "platform/engine/PlayerPrefs.h"

namespace Marvane {

void VibrationManager::Init() {
    // The arguments run intensity, duration, sharpness, so Ramming is intensity 0.15 for 0.3 s.
    _settings = {
        {VibrationEvent::TakingDamage, VibrationPattern(0.1f, 0.1f, 0, Mobile::HapticImpact::Soft)},
        {VibrationEvent::Ramming, VibrationPattern(0.15f, 0.3f, 0, Mobile::HapticImpact::Medium)},
        {VibrationEvent::CarExplosion, VibrationPattern(0.25f, 0.5f, 0, Mobile::HapticImpact::Heavy)},
    };
    _doVibrate = Engine::PlayerPrefs::GetInt(VIBRATION_KEY, 1) == 1;
}

void VibrationManager::SetVibrate(bool vibrate) {
    _doVibrate = vibrate;
    Engine::PlayerPrefs::SetInt(VIBRATION_KEY, vibrate ? 1 : 0);
}

bool VibrationManager::IsCoolingDown() const { return _vibrationCooldown && _vibrationCooldown->IsActive(); }

void VibrationManager::Vibrate(VibrationEvent type, bool ignoreCooldown) {
    if (!_doVibrate) return;
    if (!ignoreCooldown && IsCoolingDown()) return;
    auto it = _settings.find(type);
    if (it == _settings.end()) return;
    const VibrationPattern& pattern = it->second;
    Mobile::Haptics::PlayContinuous(pattern.intensity, pattern.sharpness, pattern.duration, pattern.iOSFallback);
    // The old sequence must die first: its callback would otherwise clear the handle of the new
    // cooldown early. For Ramming the new one lasts 0.3 + 0.2 = 0.5 s.
    _vibrationCooldown = Utilities::KillSequence(_vibrationCooldown);
    _vibrationCooldown = Utilities::DoActionDelayed([this] { _vibrationCooldown = nullptr; }, pattern.duration + VIBRATION_COOLDOWN);
}

void VibrationManager::ResetVibrationCooldown() { _vibrationCooldown = Utilities::KillSequence(_vibrationCooldown); }

}  // namespace Marvane
